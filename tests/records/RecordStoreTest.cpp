#include "RecordFixtures.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include "data/Records.h"

using namespace RecordFixtures;

class RecordStoreTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        addType(db(), QStringLiteral("入院记录"), QStringLiteral("1"), QStringLiteral("无内容"));
        addRecord(db(), QStringLiteral("1001"), QStringLiteral("入院记录"), QStringLiteral("1"),
                  QStringLiteral("第一版"), QStringLiteral("2026-12-01 10:00:00"));
    }
    Records::SaveRequest request(Records::SaveKind kind, const QString& text, int seq)
    {
        Records::SaveRequest q;
        q.patId = QStringLiteral("1001");
        q.medType = QStringLiteral("入院记录");
        q.text = text;
        q.kind = kind;
        q.operatorName =
            kind == Records::SaveKind::Author ? QStringLiteral("吴医生") : QStringLiteral("周主任");
        q.now = QStringLiteral("2026-12-02 08:00:00");
        q.expectedSaveSeq = seq;
        return q;
    }
};

TEST_P(RecordStoreTest, author_and_superior_saves_write_their_own_columns_and_keep_history)
{
    auto r =
        Records::save(db(), request(Records::SaveKind::Author, QStringLiteral("第二版 O'Neil"), 0));
    ASSERT_EQ(int(r.status), int(Records::SaveResult::Status::Saved));
    EXPECT_EQ(column(db(), QStringLiteral("MedNote")), QStringLiteral("第二版 O'Neil"));
    EXPECT_EQ(column(db(), QStringLiteral("LastDateTime")), QStringLiteral("2026-12-02 08:00:00"));
    EXPECT_TRUE(column(db(), QStringLiteral("SuperiorDoc")).isEmpty());

    r = Records::save(db(),
                      request(Records::SaveKind::Superior, QStringLiteral("第三版"), r.newSaveSeq));
    ASSERT_EQ(int(r.status), int(Records::SaveResult::Status::Saved));
    EXPECT_EQ(column(db(), QStringLiteral("SuperiorDoc")), QStringLiteral("周主任"));
    EXPECT_EQ(column(db(), QStringLiteral("SupSaveDataTime")),
              QStringLiteral("2026-12-02 08:00:00"));
    EXPECT_EQ(column(db(), QStringLiteral("SaveSeq")), QStringLiteral("2"));
    // Neither save touches what printing, submission and locking own.
    EXPECT_EQ(column(db(), QStringLiteral("MarkState")), QStringLiteral("1"));

    const auto history =
        Sql::rows(db(), QStringLiteral("SELECT MedNote, ReplacedBy, SaveSeq FROM EH_MedNoteHistory "
                                       "ORDER BY id"));
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(Sql::text(history[0], QStringLiteral("MedNote")), QStringLiteral("第一版"));
    EXPECT_EQ(Sql::text(history[0], QStringLiteral("ReplacedBy")), QStringLiteral("吴医生"));
    EXPECT_EQ(Sql::text(history[1], QStringLiteral("MedNote")), QStringLiteral("第二版 O'Neil"));
    EXPECT_EQ(Sql::text(history[1], QStringLiteral("ReplacedBy")), QStringLiteral("周主任"));
}

TEST_P(RecordStoreTest, a_save_based_on_an_older_version_is_refused_and_names_who_saved)
{
    // Two workstations opened the record at SaveSeq 0; the first one saves.
    QSqlDatabase other = database().openSecond(QStringLiteral("ws2"));
    auto first =
        Records::save(other, request(Records::SaveKind::Superior, QStringLiteral("主任的修改"), 0));
    ASSERT_EQ(int(first.status), int(Records::SaveResult::Status::Saved));
    auto second =
        Records::save(db(), request(Records::SaveKind::Author, QStringLiteral("我的修改"), 0));
    EXPECT_EQ(int(second.status), int(Records::SaveResult::Status::Conflict));
    EXPECT_EQ(second.conflictBy, QStringLiteral("周主任"));
    EXPECT_EQ(second.conflictAt, QStringLiteral("2026-12-02 08:00:00"));
    EXPECT_EQ(column(db(), QStringLiteral("MedNote")), QStringLiteral("主任的修改"));
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("SELECT count(*) FROM EH_MedNoteHistory")).toInt(),
              1);
}

TEST_P(RecordStoreTest, admission_time_condition_that_matches_nothing_saves_nothing)
{
    Records::SaveRequest q = request(Records::SaveKind::Superior, QStringLiteral("改"), 0);
    q.requireInDate = QStringLiteral("2025-01-01 00:00:00");
    EXPECT_EQ(int(Records::save(db(), q).status), int(Records::SaveResult::Status::NoRow));
    EXPECT_EQ(column(db(), QStringLiteral("MedNote")), QStringLiteral("第一版"));
    q.requireInDate = QStringLiteral("2026-12-01 09:30:00");
    EXPECT_EQ(int(Records::save(db(), q).status), int(Records::SaveResult::Status::Saved));
}

TEST_P(RecordStoreTest, reading_locking_submitting_and_printing)
{
    const Records::Document d =
        Records::readDocument(db(), QStringLiteral("1001"), QStringLiteral("入院记录"));
    ASSERT_TRUE(d.found);
    EXPECT_EQ(d.useDate.size(), 19);
    EXPECT_EQ(d.regDate, QStringLiteral("2026-12-01 10:00:00"));
    EXPECT_EQ(d.inDate, QStringLiteral("2026-12-01 09:30:00"));
    const Records::Type t = Records::readOfferedType(db(), QStringLiteral("入院记录"));
    ASSERT_TRUE(t.found);
    EXPECT_EQ(t.limit, QStringLiteral("1"));
    EXPECT_EQ(*t.completionHours, 24);
    EXPECT_FALSE(Records::readOfferedType(db(), QStringLiteral("不存在")).found);

    Records::lock(db(), QStringLiteral("1001"), QStringLiteral("入院记录"));
    Records::lock(db(), QStringLiteral("1001"), QStringLiteral("入院记录"));
    EXPECT_EQ(column(db(), QStringLiteral("RW")), QStringLiteral("R"));

    EXPECT_EQ(Records::submit(db(), QStringLiteral("1001"), QStringLiteral("2026-01-01 00:00:00"),
                              QStringLiteral("入院记录")),
              0);
    EXPECT_EQ(Records::submit(db(), QStringLiteral("1001"), QStringLiteral("2026-12-01 09:30:00"),
                              QStringLiteral("入院记录")),
              1);
    EXPECT_EQ(column(db(), QStringLiteral("Submit")), QStringLiteral("1"));

    Records::markPrinted(db(), QStringLiteral("1001"), QStringLiteral("入院记录"),
                         QStringLiteral("吴医生"), QStringLiteral("2026-12-03 08:00:00"),
                         QString());
    EXPECT_EQ(column(db(), QStringLiteral("MarkState")), QStringLiteral("1"));
    Records::markPrinted(db(), QStringLiteral("1001"), QStringLiteral("入院记录"),
                         QStringLiteral("吴医生"), QStringLiteral("2026-12-03 09:00:00"),
                         QStringLiteral("2"));
    EXPECT_EQ(column(db(), QStringLiteral("MarkState")), QStringLiteral("2"));
    EXPECT_EQ(column(db(), QStringLiteral("LastPrnDataTime")),
              QStringLiteral("2026-12-03 09:00:00"));
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordStoreTest, testing::ValuesIn(allEngines()), EngineName());

TEST(RecordLatenessTest, creation_time_plus_hours_against_the_database_clock)
{
    struct Case
    {
        const char* now;
        const char* created;
        std::optional<int> hours;
        bool late;
        const char* deadline = "";
    };
    const Case cases[] = {
        {"2026-12-02 10:00:01", "2026-12-01 10:00:00", 24, true},
        {"2026-12-02 10:00:00", "2026-12-01 10:00:00", 24, false},
        {"2026-12-01 18:00:01", "2026-12-01 10:00:00", 8, true},
        {"2027-01-01 00:00:00", "2026-12-01 10:00:00", std::nullopt, false},
        {"2027-01-01 00:00:00", "", 24, false},
        // A limit stored as a date-time is the deadline itself, whenever the record was made.
        {"2026-12-05 08:00:01", "2026-12-05 08:00:00", std::nullopt, true, "2026-12-05 08:00:00"},
        {"2026-12-05 08:00:00", "2026-11-01 08:00:00", std::nullopt, false, "2026-12-05 08:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Records::isLate(QString::fromUtf8(c.now), QString::fromUtf8(c.created), c.hours,
                                  QString::fromUtf8(c.deadline)),
                  c.late)
            << c.now;
}

// Other programs write the limit into the same column as a date-time; the integer column of a
// PostgreSQL database cannot hold one, SQLite's can.
TEST_P(RecordStoreTest, a_completion_time_stored_as_a_date_time_is_read_as_the_deadline)
{
    if (GetParam() != ConnectionSettings::Engine::SQLite)
        GTEST_SKIP() << "only SQLite keeps a date-time in this column";
    Sql::exec(db(),
              QStringLiteral("UPDATE EH_MedType SET CompletionTime = '2026-12-05 08:00:00' "
                             "WHERE MedType = ?"),
              {QStringLiteral("入院记录")});
    const Records::Type t = Records::readOfferedType(db(), QStringLiteral("入院记录"));
    EXPECT_FALSE(t.completionHours);
    EXPECT_EQ(t.completionDeadline, QStringLiteral("2026-12-05 08:00:00"));
}

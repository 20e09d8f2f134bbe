/*
 * Tests Records, the storage layer for medical notes, on every engine from allEngines(). It covers
 * saves checked against an expected SaveSeq, the history table, conflicts between connections, the
 * admission-time condition, reading documents and types, locking, submitting, printing and
 * isOwnSave. Each test starts from one admission type and one record of patient 1001 at SaveSeq 0.
 * request() builds a save whose operator follows its kind and whose time is fixed. Two tests run
 * real concurrent connections on threads to check that a save racing another is reported as a
 * conflict naming who saved, never as a database error. RecordLatenessTest checks isLate without a
 * database.
 */
#include "../data/Fixtures.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include "data/Database.h"
#include "data/Records.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <barrier>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

using namespace Fixtures;

class RecordStoreTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skipped test has no database to seed.
        if (IsSkipped())
            return;
        addType(db(), QStringLiteral("入院记录"), QStringLiteral("1"), QStringLiteral("无内容"));
        addRecord(db(), QStringLiteral("1001"), QStringLiteral("入院记录"), QStringLiteral("1"),
                  QStringLiteral("第一版"), QStringLiteral("2026-12-01 10:00:00"));
    }
    // expectedSaveSeq is the version the save is based on; author saves are made by the attending
    // doctor, superior saves by the level-9 superior, both at one fixed time.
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
    // The apostrophe in the text must be stored exactly as given.
    auto r =
        Records::save(db(), request(Records::SaveKind::Author, QStringLiteral("第二版 O'Neil"), 0));
    ASSERT_EQ(int(r.status), int(Records::SaveResult::Status::Saved));
    EXPECT_EQ(column(db(), QStringLiteral("MedNote")), QStringLiteral("第二版 O'Neil"));
    // An author save sets LastDateTime and leaves the superior columns empty.
    EXPECT_EQ(column(db(), QStringLiteral("LastDateTime")), QStringLiteral("2026-12-02 08:00:00"));
    EXPECT_TRUE(column(db(), QStringLiteral("SuperiorDoc")).isEmpty());

    // Based on the version the first save returned, so it is not stale.
    r = Records::save(db(),
                      request(Records::SaveKind::Superior, QStringLiteral("第三版"), r.newSaveSeq));
    ASSERT_EQ(int(r.status), int(Records::SaveResult::Status::Saved));
    EXPECT_EQ(column(db(), QStringLiteral("SuperiorDoc")), QStringLiteral("周主任"));
    EXPECT_EQ(column(db(), QStringLiteral("SupSaveDataTime")),
              QStringLiteral("2026-12-02 08:00:00"));
    // Each successful save adds one to SaveSeq: 0, then 1, then 2.
    EXPECT_EQ(column(db(), QStringLiteral("SaveSeq")), QStringLiteral("2"));
    // Neither save touches what printing, submission and locking own.
    EXPECT_EQ(column(db(), QStringLiteral("MarkState")), QStringLiteral("1"));

    // History holds one row per save, with the text that was replaced and who replaced it, in save
    // order.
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
    // Both saves are based on version 0; the second connection saves first and wins.
    auto first =
        Records::save(other, request(Records::SaveKind::Superior, QStringLiteral("主任的修改"), 0));
    ASSERT_EQ(int(first.status), int(Records::SaveResult::Status::Saved));
    auto second =
        Records::save(db(), request(Records::SaveKind::Author, QStringLiteral("我的修改"), 0));
    // The stale save is refused and reports the winner's name and time from the superior columns.
    EXPECT_EQ(int(second.status), int(Records::SaveResult::Status::Conflict));
    EXPECT_EQ(second.conflictBy, QStringLiteral("周主任"));
    EXPECT_EQ(second.conflictAt, QStringLiteral("2026-12-02 08:00:00"));
    EXPECT_EQ(column(db(), QStringLiteral("MedNote")), QStringLiteral("主任的修改"));
    // The refused save adds no history row.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("SELECT count(*) FROM EH_MedNoteHistory")).toInt(),
              1);
}

TEST_P(RecordStoreTest, admission_time_condition_that_matches_nothing_saves_nothing)
{
    Records::SaveRequest q = request(Records::SaveKind::Superior, QStringLiteral("改"), 0);
    // An admission time that matches no record yields NoRow and leaves the text unchanged; the
    // matching time then saves.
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
    // 19 characters is the length of a year-month-day hour:minute:second timestamp.
    EXPECT_EQ(d.useDate.size(), 19);
    EXPECT_EQ(d.regDate, QStringLiteral("2026-12-01 10:00:00"));
    EXPECT_EQ(d.inDate, QStringLiteral("2026-12-01 09:30:00"));
    const Records::Type t = Records::readOfferedType(db(), QStringLiteral("入院记录"));
    ASSERT_TRUE(t.found);
    // Mode 1 is read as limited, with a 24-hour completion limit and no deadline.
    EXPECT_TRUE(t.limited);
    EXPECT_EQ(*t.completionHours, 24);
    EXPECT_FALSE(Records::readOfferedType(db(), QStringLiteral("不存在")).found);

    // Locking twice leaves the same state as once.
    Records::lock(db(), QStringLiteral("1001"), QStringLiteral("入院记录"));
    Records::lock(db(), QStringLiteral("1001"), QStringLiteral("入院记录"));
    EXPECT_EQ(column(db(), QStringLiteral("RW")), QStringLiteral("R"));

    // submit returns 0 when the admission time matches nothing and 1 when it names the record.
    EXPECT_EQ(Records::submit(db(), QStringLiteral("1001"), QStringLiteral("2026-01-01 00:00:00"),
                              QStringLiteral("入院记录")),
              0);
    EXPECT_EQ(Records::submit(db(), QStringLiteral("1001"), QStringLiteral("2026-12-01 09:30:00"),
                              QStringLiteral("入院记录")),
              1);
    EXPECT_EQ(column(db(), QStringLiteral("Submit")), QStringLiteral("1"));

    // An empty mark state leaves MarkState as it was; the second call sets both the state and the
    // last print time.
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

// The reads find a record by its type name trimmed; a name handed on with trailing blanks must
// save and submit that same record, and leave history that recognises the save as its own.
TEST_P(RecordStoreTest, a_type_name_with_trailing_blanks_saves_and_submits_the_record_it_names)
{
    const QString padded = QStringLiteral("入院记录  ");
    Records::SaveRequest q = request(Records::SaveKind::Author, QStringLiteral("第二版"), 0);
    q.medType = padded;
    // The padded name finds the record on reading, so the save and submit below must reach that
    // same row.
    ASSERT_TRUE(Records::readDocument(db(), q.patId, padded).found);
    const Records::SaveResult r = Records::save(db(), q);
    ASSERT_EQ(int(r.status), int(Records::SaveResult::Status::Saved));
    EXPECT_EQ(column(db(), QStringLiteral("MedNote")), QStringLiteral("第二版"));
    // History stores the trimmed type name, and isOwnSave still recognises the padded request as
    // the save made.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("SELECT MedType FROM EH_MedNoteHistory")).toString(),
              QStringLiteral("入院记录"));
    EXPECT_TRUE(Records::isOwnSave(db(), q));

    EXPECT_EQ(Records::submit(db(), QStringLiteral("1001"), QStringLiteral("2026-12-01 09:30:00"),
                              padded),
              1);
    EXPECT_EQ(column(db(), QStringLiteral("Submit")), QStringLiteral("1"));
}

TEST_P(RecordStoreTest, a_save_while_another_workstation_is_writing_waits_and_names_who_saved)
{
    // The other workstation is in the middle of its save - it has written, not yet committed -
    // when this one reads the record. This save must wait for it and then be refused with the
    // other's name, never fail with the engine's lock error.
    const ConnectionSettings settings = database().settings();
    std::promise<void> writing;
    QString otherError;
    // Errors are collected into strings inside the thread instead of escaping it; the promise is
    // set on failure too, so the main thread never waits forever.
    std::thread other([&] {
        const QString name = QStringLiteral("writer_%1").arg(QCoreApplication::applicationPid());
        try {
            QSqlDatabase own = Database::open(settings, false, name);
            Transaction t(own);
            // The direct update writes no history row, which is why the count checked at the end
            // stays 0.
            Sql::exec(own, QStringLiteral(
                               "UPDATE EH_MedNote SET MedNote = '主任的修改', SaveSeq = 1, "
                               "SuperiorDoc = '周主任', SupSaveDataTime = '2026-12-02 07:59:00'"));
            // The promise is set after the write and before the commit, and the commit follows a
            // second later, so the save below starts while the row is written but uncommitted.
            writing.set_value();
            std::this_thread::sleep_for(std::chrono::seconds(1));
            t.commit();
        } catch (const DbError& e) {
            otherError = e.text();
            writing.set_value();
        }
        // The connection object went out of scope with the try block, so the named connection is
        // no longer in use when it is closed.
        Database::close(name);
    });
    writing.get_future().wait();
    Records::SaveResult r;
    QString error;
    try {
        // Based on version 0 while the other writer moves the record to 1, so once it waits out
        // that commit it must come back as Conflict.
        r = Records::save(db(), request(Records::SaveKind::Author, QStringLiteral("我的修改"), 0));
    } catch (const DbError& e) {
        error = e.text();
    }
    other.join();
    ASSERT_EQ(otherError, QString());
    EXPECT_EQ(error, QString());
    EXPECT_EQ(int(r.status), int(Records::SaveResult::Status::Conflict));
    EXPECT_EQ(r.conflictBy, QStringLiteral("周主任"));
    EXPECT_EQ(r.conflictAt, QStringLiteral("2026-12-02 07:59:00"));
    EXPECT_EQ(column(db(), QStringLiteral("MedNote")), QStringLiteral("主任的修改"));
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("SELECT count(*) FROM EH_MedNoteHistory")).toInt(),
              0);
}

TEST_P(RecordStoreTest, saves_at_the_same_moment_leave_one_winner_and_tell_the_other_who_saved)
{
    // Two workstations, each with its own connection, save the record at the same moment, round
    // after round, both based on the version they read. One wins; the other must be told that
    // somebody saved in between - never the engine's own lock error.
    constexpr int Rounds = 100;
    const ConnectionSettings settings = database().settings();
    struct Outcome
    {
        Records::SaveResult::Status status = Records::SaveResult::Status::NoRow;
        QString conflictBy;
        QString error;
    };
    std::vector<std::array<Outcome, 2>> outcomes(Rounds);
    QString openError;
    // Each round passes the barrier twice: once so both saves start together, once so both finish
    // before either starts the next round.
    std::barrier together(2);
    auto workstation = [&](int who) {
        const QString name =
            QStringLiteral("race_%1_%2").arg(QCoreApplication::applicationPid()).arg(who);
        try {
            QSqlDatabase own = Database::open(settings, false, name);
            for (int round = 0; round < Rounds; ++round) {
                const auto kind =
                    who == 0 ? Records::SaveKind::Author : Records::SaveKind::Superior;
                // Exactly one save wins each round and adds one, so after round r the record is at
                // version r+1 and both sides of round r+1 build on round r's result.
                const auto q =
                    request(kind, QStringLiteral("第%1轮，%2号工作站").arg(round).arg(who), round);
                together.arrive_and_wait();
                try {
                    const Records::SaveResult r = Records::save(own, q);
                    outcomes[round][who].status = r.status;
                    outcomes[round][who].conflictBy = r.conflictBy;
                } catch (const DbError& e) {
                    outcomes[round][who].error = e.text();
                }
                together.arrive_and_wait(); // both finished before either reads again
            }
        } catch (const DbError& e) {
            openError = e.text();
            // A thread that fails to open leaves the barrier so the other is not left waiting for
            // it.
            together.arrive_and_drop();
        }
        Database::close(name);
    };
    std::thread first(workstation, 0), second(workstation, 1);
    first.join();
    second.join();
    ASSERT_TRUE(openError.isEmpty()) << openError.toStdString();
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        const auto& [a, b] = outcomes[round];
        EXPECT_EQ(a.error, QString());
        EXPECT_EQ(b.error, QString());
        QList<int> statuses{int(a.status), int(b.status)};
        // Sorted, the pair must be exactly one Saved and one Conflict, whichever station won.
        std::sort(statuses.begin(), statuses.end());
        EXPECT_EQ(statuses, (QList<int>{int(Records::SaveResult::Status::Saved),
                                        int(Records::SaveResult::Status::Conflict)}));
        const Outcome& loser = a.status == Records::SaveResult::Status::Conflict ? a : b;
        EXPECT_FALSE(loser.conflictBy.isEmpty()) << "the refusal names who saved";
    }
    // One winner in each of the rounds leaves SaveSeq equal to the round count.
    EXPECT_EQ(column(db(), QStringLiteral("SaveSeq")).toInt(), Rounds);
}

TEST_P(RecordStoreTest, a_save_counts_as_stored_only_when_the_record_is_exactly_its_result)
{
    // After a broken connection the program asks whether its save was stored. Each row changes
    // one thing about the save that was stored; none of them is that save.
    struct Case
    {
        const char* name;
        std::function<void(Records::SaveRequest&)> change;
        bool own;
    };
    const QList<Case> cases = {
        {"the save itself", [](Records::SaveRequest&) {}, true},
        {"other text", [](Records::SaveRequest& q) { q.text = QStringLiteral("别的内容"); }, false},
        {"other operator",
         [](Records::SaveRequest& q) { q.operatorName = QStringLiteral("郑同事"); }, false},
        {"other time",
         [](Records::SaveRequest& q) { q.now = QStringLiteral("2026-12-02 08:00:01"); }, false},
        {"other kind",
         [](Records::SaveRequest& q) {
             q.kind = q.kind == Records::SaveKind::Author ? Records::SaveKind::Superior
                                                          : Records::SaveKind::Author;
         },
         false},
        {"based on another version", [](Records::SaveRequest& q) { q.expectedSaveSeq = 1; }, false},
    };
    for (Records::SaveKind kind : {Records::SaveKind::Author, Records::SaveKind::Superior}) {
        SCOPED_TRACE(kind == Records::SaveKind::Author ? "author" : "superior");
        // Each kind starts from version 0 with empty history and cleared save columns so its own
        // save is the only one.
        Sql::exec(db(), QStringLiteral("DELETE FROM EH_MedNoteHistory"));
        Sql::exec(db(),
                  QStringLiteral("UPDATE EH_MedNote SET SaveSeq = 0, MedNote = '第一版', "
                                 "LastDateTime = '', SuperiorDoc = '', SupSaveDataTime = ''"));
        const Records::SaveRequest mine = request(kind, QStringLiteral("我的修改"), 0);
        // Before the save nothing matches the request.
        EXPECT_FALSE(Records::isOwnSave(db(), mine)) << "not saved yet";
        ASSERT_EQ(int(Records::save(db(), mine).status), int(Records::SaveResult::Status::Saved));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Each case copies the stored save and changes one field; only the unchanged copy
            // matches.
            Records::SaveRequest q = mine;
            c.change(q);
            EXPECT_EQ(Records::isOwnSave(db(), q), c.own);
        }
        // Somebody saved on top of it: the record no longer stands as this save left it.
        Records::SaveRequest later =
            request(Records::SaveKind::Superior, QStringLiteral("主任改"), 1);
        later.now = QStringLiteral("2026-12-02 09:00:00");
        ASSERT_EQ(int(Records::save(db(), later).status), int(Records::SaveResult::Status::Saved));
        EXPECT_FALSE(Records::isOwnSave(db(), mine));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordStoreTest, testing::ValuesIn(allEngines()), EngineName());

TEST(RecordLatenessTest, creation_time_plus_hours_against_the_database_clock)
{
    // Lateness is creation time plus the limit in hours against the database's current time; a
    // deadline string, when given, is the deadline itself.
    struct Case
    {
        const char* now;
        const char* created;
        std::optional<int> hours;
        bool late;
        const char* deadline = "";
    };
    // One second past creation plus 24 hours is late, exactly at that moment is not; 8 hours works
    // the same; no limit or no creation time is never late; with a deadline only the deadline
    // counts.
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
    // The date-time cannot be written on the other engines, whose column is an integer.
    if (GetParam() != ConnectionSettings::Engine::SQLite)
        GTEST_SKIP() << "only SQLite keeps a date-time in this column";
    Sql::exec(db(),
              QStringLiteral("UPDATE EH_MedType SET CompletionTime = '2026-12-05 08:00:00' "
                             "WHERE MedType = ?"),
              {QStringLiteral("入院记录")});
    const Records::Type t = Records::readOfferedType(db(), QStringLiteral("入院记录"));
    // A date-time in the column gives no hours and is read as the deadline instead.
    EXPECT_FALSE(t.completionHours);
    EXPECT_EQ(t.completionDeadline, QStringLiteral("2026-12-05 08:00:00"));
}

/*
 * Tests the worklist of records that still need attention. WorklistRules::classify turns one
 * WorklistQuery::Row, the database clock in wall seconds and a draft flag into an optional Item
 * with a State and seconds left; timeText and stateText render that Item. build filters rows by
 * the viewer's name and level, drops the ones classify rejects, and orders the rest.
 * Worklist::load reads rows for a department from a database and returns the built items.
 * dueRecord is the base row each rules case changes, and the database tests follow records through
 * Records save, submit, lock and markPrinted, plus a draft written by Drafts.
 */
#include "../data/Fixtures.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include "core/DateTimeText.h"
#include "data/Records.h"
#include "records/Drafts.h"
#include "records/Worklist.h"
#include "records/WorklistRules.h"

using namespace Fixtures;
using WorklistRules::State;

namespace {

// A record of a 24-hour type created at 2026-12-10 08:00, nearly empty, of 吴医生 (level 7).
WorklistQuery::Row dueRecord()
{
    WorklistQuery::Row r;
    r.patNo = 1;
    r.patId = QStringLiteral("1001");
    r.patName = QStringLiteral("陈建华");
    r.mainDoctor = QStringLiteral("吴医生");
    r.doctorLevel = QStringLiteral("7");
    r.medType = QStringLiteral("入院记录");
    r.traces = QStringLiteral("1");
    r.regDate = QStringLiteral("2026-12-10 08:00:00");
    r.plainLength = 0;
    r.typeFound = true;
    r.limit = QStringLiteral("1");
    // Twenty-four completion hours from regDate put the deadline at 2026-12-11 08:00:00. Limit "1"
    // switches the limit on, and plainLength 0 leaves the record unwritten.
    r.completionHours = 24;
    return r;
}

} // namespace

// The database's clock decides: the same record read at different times of that clock.
TEST(WorklistRulesTest, states_and_time_left_as_the_database_clock_moves)
{
    // change edits the base row, and an empty state means classify returns no item. secondsLeft is
    // the deadline minus now, negative once overdue.
    struct Case
    {
        const char* name;
        std::function<void(WorklistQuery::Row&)> change;
        const char* now;
        std::optional<State> state;
        qint64 secondsLeft;
        const char* timeText;
    };
    const auto none = [](WorklistQuery::Row&) {};
    // Worked examples: at 07:40 on the 11th the deadline is 1200 seconds away, shown as 0 hours 20
    // minutes. The deadline second itself is still Due. At 10:00 on the 13th the record is 2 days
    // and 2 hours past 08:00 on the 11th. 199 plain characters still counts as unwritten, while
    // 200 is done.
    const QList<Case> cases = {
        {"just created", none, "2026-12-10 08:00:00", State::Due, 24 * 3600, "剩余 1天0小时"},
        {"twenty minutes left", none, "2026-12-11 07:40:00", State::Due, 1200, "剩余 0小时20分"},
        {"at the limit itself", none, "2026-12-11 08:00:00", State::Due, 0, "剩余 0小时0分"},
        {"one second past", none, "2026-12-11 08:00:01", State::Overdue, -1, "超时 0小时0分"},
        {"two days past", none, "2026-12-13 10:00:00", State::Overdue, -(2 * 86400 + 7200),
         "超时 2天2小时"},
        {"nearly empty counts as unwritten", [](auto& r) { r.plainLength = 199; },
         "2026-12-12 00:00:00", State::Overdue, -16 * 3600, "超时 16小时0分"},
        {"written is done", [](auto& r) { r.plainLength = 200; }, "2026-12-12 00:00:00",
         std::nullopt, 0, ""},
        {"no limit on the type", [](auto& r) { r.limit = QStringLiteral("0"); },
         "2026-12-12 00:00:00", std::nullopt, 0, ""},
        {"type gone", [](auto& r) { r.typeFound = false; }, "2026-12-12 00:00:00", std::nullopt, 0,
         ""},
        {"limit stored as the deadline",
         [](auto& r) {
             // Without completionHours the stored deadline is used: 12:00 against a clock of 11:00
             // leaves 3600 seconds.
             r.completionHours.reset();
             r.completionDeadline = QStringLiteral("2026-12-10 12:00:00");
         },
         "2026-12-10 11:00:00", State::Due, 3600, "剩余 1小时0分"},
        {"locked whatever it holds",
         [](auto& r) {
             // A locked record is Locked whatever its length. secondsLeft still counts to the
             // deadline, 23 hours at 09:00, and timeText is empty.
             r.rw = QStringLiteral("R");
             r.plainLength = 5000;
         },
         "2026-12-10 09:00:00", State::Locked, 23 * 3600, ""},
        {"submitted, not reviewed",
         [](auto& r) {
             // A mode 7 record submitted at 09:00 with no superior save waits for review, with
             // zero seconds left and no time text.
             r.traces = QStringLiteral("7");
             r.plainLength = 800;
             r.submit = QStringLiteral("1");
             r.submitTime = QStringLiteral("2026-12-10 09:00:00");
         },
         "2026-12-10 10:00:00", State::AwaitingReview, 0, ""},
        {"submitted, reviewed after",
         [](auto& r) {
             r.traces = QStringLiteral("7");
             r.plainLength = 800;
             r.submit = QStringLiteral("1");
             r.submitTime = QStringLiteral("2026-12-10 09:00:00");
             // A superior save at 09:30, after the 09:00 submission, counts as the review and
             // drops the record.
             r.superiorDoc = QStringLiteral("周主任");
             r.supSaveDataTime = QStringLiteral("2026-12-10 09:30:00");
         },
         "2026-12-10 10:00:00", std::nullopt, 0, ""},
        {"superior saved before submission: still waiting",
         [](auto& r) {
             r.traces = QStringLiteral("7");
             r.plainLength = 800;
             r.submit = QStringLiteral("1");
             r.submitTime = QStringLiteral("2026-12-10 09:00:00");
             // A superior save at 08:30 predates the 09:00 submission, so the record still waits.
             r.superiorDoc = QStringLiteral("周主任");
             r.supSaveDataTime = QStringLiteral("2026-12-10 08:30:00");
         },
         "2026-12-10 10:00:00", State::AwaitingReview, 0, ""},
        {"saved after its print",
         [](auto& r) {
             // A save at 09:10 after a 09:00 print lists the record as changed since print.
             r.plainLength = 800;
             r.lastPrnName = QStringLiteral("吴医生");
             r.lastPrnDataTime = QStringLiteral("2026-12-10 09:00:00");
             r.lastDateTime = QStringLiteral("2026-12-10 09:10:00");
         },
         "2026-12-10 10:00:00", State::ChangedSincePrint, 0, ""},
        {"printed, edits of it unsaved here",
         [](auto& r) {
             // A print with no last save time, classified with the draft flag set, gives
             // PrintedUnsaved.
             r.plainLength = 800;
             r.lastPrnName = QStringLiteral("吴医生");
             r.lastPrnDataTime = QStringLiteral("2026-12-10 09:20:00");
         },
         "2026-12-10 10:00:00", State::PrintedUnsaved, 0, ""},
        {"printed after its last save",
         [](auto& r) {
             // A save at 09:10 before the 09:20 print leaves nothing to list.
             r.plainLength = 800;
             r.lastPrnName = QStringLiteral("吴医生");
             r.lastPrnDataTime = QStringLiteral("2026-12-10 09:20:00");
             r.lastDateTime = QStringLiteral("2026-12-10 09:10:00");
         },
         "2026-12-10 10:00:00", std::nullopt, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorklistQuery::Row row = dueRecord();
        c.change(row);
        // A draft of the record counts only together with a print.
        const bool draft =
            c.state == State::PrintedUnsaved || std::string(c.name) == "just created";
        // The draft flag is also set for the just-created row, whose expectation stays Due. This
        // shows that a draft without a print changes nothing.
        const std::optional<WorklistRules::Item> item = WorklistRules::classify(
            row, DateTimeText::wallSeconds(QString::fromLatin1(c.now)), draft);
        ASSERT_EQ(item.has_value(), c.state.has_value());
        if (!item)
            continue;
        EXPECT_EQ(int(item->state), int(*c.state));
        EXPECT_EQ(item->secondsLeft, c.secondsLeft);
        EXPECT_EQ(WorklistRules::timeText(*item), QString::fromUtf8(c.timeText));
        // red() is expected only for Locked and Overdue.
        EXPECT_EQ(item->red(), *c.state == State::Locked || *c.state == State::Overdue);
    }
}

TEST(WorklistRulesTest, scope_order_and_overdue_count)
{
    const auto row = [](const char* doctor, const char* level, const char* bed, const char* reg) {
        WorklistQuery::Row r = dueRecord();
        r.mainDoctor = QString::fromUtf8(doctor);
        r.doctorLevel = QString::fromLatin1(level);
        r.bedNumber = QString::fromLatin1(bed);
        r.regDate = QString::fromLatin1(reg);
        return r;
    };
    // Deadlines are regDate plus 24 hours measured against 06:00 on the 11th. For example, the
    // second row's deadline of 08:00 on the 10th is 22 hours past.
    const QList<WorklistQuery::Row> rows = {
        row("吴医生", "7", "1", "2026-12-10 08:00:00"), // 2 h left
        row("吴医生", "7", "2", "2026-12-09 08:00:00"), // 22 h over
        row("郑同事", "7", "3", "2026-12-10 07:00:00"), // 1 h left, a colleague's
        row("孙主治", "8", "4", "2026-12-09 20:00:00"), // 10 h over, a senior's
        row("钱医师", "", "5", "2026-12-09 20:00:00"),  // a doctor who is no user here
    };
    const QString now = QStringLiteral("2026-12-11 06:00:00");
    struct Case
    {
        const char* viewer;
        const char* level;
        QStringList beds;
    };
    // A level-7 viewer sees only his own rows. Levels 8 and 9 see the level-7 rows and the level-8
    // row. The row whose doctor has an empty level appears for no viewer, and a viewer with an
    // empty level sees nothing. The order is by secondsLeft, most overdue first: -22 h, -10 h, +1
    // h, +2 h.
    const QList<Case> cases = {
        {"吴医生", "7", {"2", "1"}},
        {"郑同事", "7", {"3"}},
        {"孙主治", "8", {"2", "4", "3", "1"}},
        {"周主任", "9", {"2", "4", "3", "1"}},
        {"周主任", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.viewer) + " " + c.level);
        const QList<WorklistRules::Item> items = WorklistRules::build(
            rows, {QString::fromUtf8(c.viewer), QString::fromLatin1(c.level), {}}, now);
        QStringList beds;
        for (const WorklistRules::Item& i : items)
            beds << i.row.bedNumber;
        EXPECT_EQ(beds, c.beds);
        // overdueCount must equal the number of items with negative secondsLeft.
        EXPECT_EQ(WorklistRules::overdueCount(items),
                  int(std::count_if(items.begin(), items.end(),
                                    [](const auto& i) { return i.secondsLeft < 0; })));
    }
}

// The worklist read from a database: lengths kept by saves, records measured once, submissions
// and reviews seen through the columns the workflow writes.
class WorklistTest : public DbTest
{
protected:
    void SetUp() override
    {
        // The same engine-skip guard as the version history fixture: a skipped engine seeds
        // nothing.
        DbTest::SetUp();
        if (IsSkipped())
            return;
        const QString office = QStringLiteral("心内科");
        addUser(db(), office, QStringLiteral("吴医生"), QString(), QStringLiteral("7"));
        addUser(db(), office, QStringLiteral("周主任"), QString(), QStringLiteral("9"));
        addPatient(db(), QStringLiteral("1001"), QStringLiteral("陈建华"), office,
                   QStringLiteral("吴医生"), QStringLiteral("0"));
        // The second patient's admission record is created like the first one, yet it is expected
        // in none of the loaded lists.
        addPatient(db(), QStringLiteral("1002"), QStringLiteral("出院者"), office,
                   QStringLiteral("吴医生"), QStringLiteral("9"));
        addType(db(), QStringLiteral("入院记录"), QStringLiteral("1"), QString());
        addType(db(), QStringLiteral("讨论记录"), QStringLiteral("7"), QString(),
                QStringLiteral("0"));
        // Created an hour before the database's now: 23 hours left.
        const QString created = QDateTime::currentDateTime().addSecs(-3600).toString(
            QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        addRecord(db(), QStringLiteral("1001"), QStringLiteral("入院记录"), QStringLiteral("1"),
                  QStringLiteral("无内容"), created);
        // The discussion record starts with 300 plain characters, which is what load is later
        // expected to measure and store.
        addRecord(db(), QStringLiteral("1001"), QStringLiteral("讨论记录"), QStringLiteral("7"),
                  documentText(QString(300, QChar(0x75c5))), created);
        addRecord(db(), QStringLiteral("1002"), QStringLiteral("入院记录"), QStringLiteral("1"),
                  QStringLiteral("无内容"), created);
    }
    // The viewer is given as name, level and an empty third part, and the department is fixed.
    QList<WorklistRules::Item> load(const char* who, const char* level)
    {
        return Worklist::load(db(), QStringLiteral("心内科"),
                              {QString::fromUtf8(who), QString::fromLatin1(level), {}});
    }
    // Writes each item as patId/medType/state text, so one comparison checks membership, order and
    // state at once.
    static QStringList listed(const QList<WorklistRules::Item>& items)
    {
        QStringList out;
        for (const auto& i : items)
            out << i.row.patId + QLatin1Char('/') + i.row.medType + QLatin1Char('/') +
                       WorklistRules::stateText(i);
        return out;
    }
};

TEST_P(WorklistTest, lists_due_and_waiting_records_and_follows_saves_and_submissions)
{
    // Only the empty admission record is listed. The bounds of more than 22 and at most 23 hours
    // allow for the seconds between seeding the record and loading it.
    QList<WorklistRules::Item> items = load("吴医生", "7");
    EXPECT_EQ(listed(items), QStringList{QStringLiteral("1001/入院记录/待书写")});
    ASSERT_EQ(items.size(), 1);
    EXPECT_GT(items[0].secondsLeft, 22 * 3600);
    EXPECT_LE(items[0].secondsLeft, 23 * 3600);
    // The discussion was measured once and its length kept.
    EXPECT_EQ(column(db(), QStringLiteral("PlainLength"), QStringLiteral("1001"),
                     QStringLiteral("讨论记录")),
              QStringLiteral("300"));

    // A save keeps its length: written through, the record leaves the list.
    Records::SaveRequest q;
    q.patId = QStringLiteral("1001");
    q.medType = QStringLiteral("入院记录");
    q.text = documentText(QString(250, QChar(0x5199)));
    q.operatorName = QStringLiteral("吴医生");
    q.now = QStringLiteral("2026-12-10 09:00:00");
    // A plainLength of 250 is past the 200-character threshold from the rules test, so the saved
    // record leaves the list.
    q.plainLength = 250;
    ASSERT_EQ(Records::save(db(), q).status, Records::SaveResult::Status::Saved);
    EXPECT_EQ(listed(load("吴医生", "7")), QStringList());

    // Submitted: waiting for the superior, seen by both; his save is the review.
    ASSERT_EQ(Records::submit(db(), QStringLiteral("1001"), QStringLiteral("2026-12-01 09:30:00"),
                              QStringLiteral("讨论记录")),
              1);
    const QStringList waiting{QStringLiteral("1001/讨论记录/已提交，待上级审阅")};
    EXPECT_EQ(listed(load("吴医生", "7")), waiting);
    EXPECT_EQ(listed(load("周主任", "9")), waiting);
    // The review copies the first request and changes the record, the kind, the operator and the
    // time. The superior's save is then expected to empty his list.
    Records::SaveRequest review = q;
    review.medType = QStringLiteral("讨论记录");
    review.kind = Records::SaveKind::Superior;
    review.operatorName = QStringLiteral("周主任");
    review.now =
        QDateTime::currentDateTime().addSecs(60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_EQ(Records::save(db(), review).status, Records::SaveResult::Status::Saved);
    EXPECT_EQ(listed(load("周主任", "9")), QStringList());
}

TEST_P(WorklistTest, a_lock_makes_the_record_red_and_an_unreadable_text_is_not_kept_measured)
{
    // The admission record is locked, and the discussion's text is replaced by a string that does
    // not parse, with its stored length cleared.
    Records::lock(db(), QStringLiteral("1001"), QStringLiteral("入院记录"));
    Sql::exec(db(),
              QStringLiteral("UPDATE EH_MedNote SET MedNote = ?, PlainLength = NULL WHERE "
                             "PatId = ? AND MedType = ?"),
              {QStringLiteral("<broken"), QStringLiteral("1001"), QStringLiteral("讨论记录")});
    // The locked record is listed with the overdue-locked state text and counts in overdueCount.
    // The discussion with the unreadable text is not listed, and its PlainLength stays NULL
    // instead of a measured length being stored.
    const QList<WorklistRules::Item> items = load("周主任", "9");
    EXPECT_EQ(listed(items), QStringList{QStringLiteral("1001/入院记录/已超时锁定")});
    EXPECT_EQ(WorklistRules::overdueCount(items), 1);
    EXPECT_TRUE(Sql::scalar(db(),
                            QStringLiteral("SELECT PlainLength FROM EH_MedNote WHERE PatId = ? "
                                           "AND MedType = ?"),
                            {QStringLiteral("1001"), QStringLiteral("讨论记录")})
                    .isNull());
}

// Unsaved edits of a printed record, kept as a draft at this workstation, list it for their writer.
TEST_P(WorklistTest, a_printed_record_with_a_draft_is_listed_for_the_draft_s_writer)
{
    // The discussion is printed under the author's name, and a draft of it is then written by the
    // same author. The printed-with-unsaved-draft state shows only in the author's list; the
    // level-9 viewer still sees just the due admission record.
    Records::markPrinted(db(), QStringLiteral("1001"), QStringLiteral("讨论记录"),
                         QStringLiteral("吴医生"), QStringLiteral("2000-01-01 00:00:00"),
                         QStringLiteral("2"));
    ASSERT_TRUE(Drafts::write({QStringLiteral("1001"), QStringLiteral("讨论记录"),
                               QStringLiteral("吴医生"), QStringLiteral("2026-12-13 08:00:00"), 0,
                               documentText(QStringLiteral("改了一半"))}));
    EXPECT_EQ(listed(load("吴医生", "7")),
              (QStringList{QStringLiteral("1001/入院记录/待书写"),
                           QStringLiteral("1001/讨论记录/已打印，有未保存的修改（草稿）")}));
    EXPECT_EQ(listed(load("周主任", "9")), QStringList{QStringLiteral("1001/入院记录/待书写")});
}

// Runs every WorklistTest once per database engine from allEngines, each instance named by
// EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, WorklistTest, testing::ValuesIn(allEngines()), EngineName());

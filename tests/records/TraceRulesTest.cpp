/*
 * Checks TraceRules::decide. For a moment (When: Open, Edit, or Setup after printing) and a Facts
 * value, it returns an Outcome: an ordered list of Actions such as tracking on or off, trace
 * colours, black insertions, lock, unlock, refusal and messages, plus a levelError text. describe
 * flattens an Outcome into space-separated words, so each expectation is one string in which order
 * matters. facts mirrors the save-rules helper and adds the last printer, the superior doctor, the
 * submission state and the time lock. Further tests cover mode names parsed to digits,
 * revisionLabel, and missing ranks.
 */
#include "support/QtPrinters.h"

#include "records/TraceRules.h"

#include <gtest/gtest.h>

using namespace TraceRules;

namespace {

// Ranks of the table rows: the doctor is level 8; the operator is 9 (superior), 8 and the
// attending doctor (author), 8 and somebody else (same level), or 7 (junior).
enum Who
{
    Sup,
    Aut,
    Same,
    Jun
};

// Printer, superior, submission and rw default to empty strings, and only an rw that parses to
// TimeLock::Locked sets locked. Submission keeps the parsed value rather than a flag. The mode 7
// Open rows show that "" and "0" lead to different outcomes: nothing for the empty one, off for
// "0".
Facts facts(const char* mode, Who who, const char* printed = "", const char* superior = "",
            const char* submit = "", const char* rw = "")
{
    Facts f;
    f.mode = RecordStates::traceMode(QString::fromUtf8(mode));
    f.ownLevel = who == Sup   ? QStringLiteral("9")
                 : who == Jun ? QStringLiteral("7")
                              : QStringLiteral("8");
    f.doctorLevel = QStringLiteral("8");
    f.author = who == Aut;
    f.lastPrnName = QString::fromUtf8(printed);
    f.superiorDoc = QString::fromUtf8(superior);
    f.submission = RecordStates::submission(QString::fromUtf8(submit));
    f.locked = RecordStates::timeLock(QString::fromUtf8(rw)) == RecordStates::TimeLock::Locked;
    return f;
}

// Each Step becomes one word, in action order. TrackAsLabel reads label+on, Message carries its
// text after say:, and an Outcome with no actions gives an empty string. Example: Edit on a mode 1
// record by a Same operator yields a Refuse then a Message, printed as refuse say: followed by the
// text.
QString describe(const Outcome& o)
{
    QStringList parts;
    for (const Action& a : o.actions) {
        switch (a.step) {
        case Step::TrackAsLabel:
            parts << QStringLiteral("label+on");
            break;
        case Step::TrackOn:
            parts << QStringLiteral("on");
            break;
        case Step::TrackOff:
            parts << QStringLiteral("off");
            break;
        case Step::TraceColours:
            parts << QStringLiteral("colour");
            break;
        case Step::BlackInsertions:
            parts << QStringLiteral("black");
            break;
        case Step::Lock:
            parts << QStringLiteral("lock");
            break;
        case Step::Unlock:
            parts << QStringLiteral("unlock");
            break;
        case Step::Refuse:
            parts << QStringLiteral("refuse");
            break;
        case Step::Message:
            parts << QStringLiteral("say:") + a.text;
            break;
        case Step::SetLabel:
            parts << QStringLiteral("label");
            break;
        }
    }
    return parts.join(QLatin1Char(' '));
}

// One expectation: the moment passed to decide, the facts, and the describe() string the Outcome
// must produce.
struct Row
{
    When when;
    Facts f;
    const char* expected;
};

} // namespace

TEST(TraceRulesTest, every_row_of_the_three_tables)
{
    // The plain refusal shared by the Edit rows in modes 1, 5 and 6 where a non-author without
    // superior rank tries to edit.
    const char* deny = "refuse say:您无权编辑此病历!";
    // Open rows set the display state when a record is loaded, and Edit rows run before each
    // change. In the Edit rows a lock comes before its refusal message. Every Setup row starts
    // with label, whatever follows. Rows expecting an empty string mean decide does nothing for
    // those facts.
    const Row rows[] = {
        // At open.
        {When::Open, facts("1", Sup), "label+on"},
        {When::Open, facts("1", Aut, "张医生"), "label+on colour"},
        {When::Open, facts("1", Aut, "", "周主任"), "label+on colour"},
        {When::Open, facts("1", Aut), "off"},
        {When::Open, facts("1", Same), ""},
        {When::Open, facts("1", Jun), ""},
        {When::Open, facts("2", Jun), "off"},
        {When::Open, facts("3", Aut), "unlock"},
        {When::Open, facts("3", Sup), "lock"},
        {When::Open, facts("4", Jun), "label+on black"},
        {When::Open, facts("5", Sup), "off"},
        {When::Open, facts("5", Aut), "off"},
        {When::Open, facts("5", Same), "lock"},
        {When::Open, facts("5", Jun), "lock"},
        {When::Open, facts("6", Sup), "label+on"},
        {When::Open, facts("6", Aut, "", "周主任"), "label+on colour"},
        {When::Open, facts("6", Aut), "off"},
        {When::Open, facts("6", Aut, "张医生"), ""}, // printed but never saved by a superior
        {When::Open, facts("7", Aut, "", "", "0"), "off"},
        {When::Open, facts("7", Sup, "", "", "1"), "label+on"},
        {When::Open, facts("7", Aut, "", "", "1"), "lock"},
        {When::Open, facts("7", Same, "", "", "1"), "lock"},
        {When::Open, facts("7", Jun, "", "", "1"), "lock"},
        {When::Open, facts("7", Aut, "", "", ""), ""},
        // Before each edit.
        {When::Edit, facts("1", Sup), "on"},
        {When::Edit, facts("1", Aut, "张医生"), "on colour"},
        {When::Edit, facts("1", Aut), "off"},
        {When::Edit, facts("1", Same), deny},
        {When::Edit, facts("1", Jun), deny},
        {When::Edit, facts("2", Jun), "off"},
        {When::Edit, facts("3", Sup), "lock refuse say:私有状态,您无权编辑此病历!"},
        {When::Edit, facts("3", Aut), "unlock"},
        {When::Edit, facts("4", Same), "on black"},
        {When::Edit, facts("5", Sup), "off"},
        {When::Edit, facts("5", Aut), "off"},
        {When::Edit, facts("5", Same), deny},
        {When::Edit, facts("5", Jun), deny},
        {When::Edit, facts("6", Sup), "on"},
        {When::Edit, facts("6", Aut, "", "周主任"), "on colour"},
        {When::Edit, facts("6", Aut, "张医生"), "off"},
        {When::Edit, facts("6", Same), deny},
        {When::Edit, facts("6", Jun), deny},
        {When::Edit, facts("7", Aut, "", "", "0"), "off"},
        {When::Edit, facts("7", Sup, "", "", "1"), "label+on"},
        {When::Edit, facts("7", Aut, "", "", "1"),
         "lock refuse say:此病历已经提交，您不能进行修改!"},
        {When::Edit, facts("7", Same, "", "", "1"),
         "lock refuse say:此病历已经提交，您不能进行修改!"},
        {When::Edit, facts("7", Jun, "", "", "1"),
         "lock refuse say:此病历已经提交，您不能进行修改!"},
        {When::Edit, facts("7", Aut), ""},
        // Locked by the time limit: for everybody one refusal, the lock's, and never a second box.
        {When::Edit, facts("1", Aut, "", "", "", "R"),
         "lock refuse say:您已超过规定时间，请与管理员联系！"},
        {When::Edit, facts("3", Same, "", "", "", "R"),
         "lock refuse say:您已超过规定时间，请与管理员联系！"},
        {When::Edit, facts("6", Same, "", "", "", "R"),
         "lock refuse say:您已超过规定时间，请与管理员联系！"},
        {When::Edit, facts("4", Sup, "", "", "", "R"),
         "lock refuse say:您已超过规定时间，请与管理员联系！"},
        // The set-up command after printing.
        {When::Setup, facts("1", Sup), "label on"},
        {When::Setup, facts("1", Jun), "label say:您无权编辑此病历!"},
        {When::Setup, facts("1", Aut, "张医生"), "label on colour"},
        {When::Setup, facts("1", Aut), "label off"},
        {When::Setup, facts("1", Same), "label say:您无权编辑此病历!"},
        {When::Setup, facts("2", Sup), "label off"},
        {When::Setup, facts("4", Aut), "label on black"},
        {When::Setup, facts("3", Same), "label lock"},
        {When::Setup, facts("3", Aut), "label unlock"},
        {When::Setup, facts("5", Sup), "label off"},
        {When::Setup, facts("5", Aut), "label off"},
        {When::Setup, facts("5", Jun), "label say:您无权编辑此病历!"},
        {When::Setup, facts("6", Sup), "label on"},
        {When::Setup, facts("6", Aut, "", "周主任"), "label on colour"},
        {When::Setup, facts("6", Aut), "label off"},
        {When::Setup, facts("6", Same), "label say:您无权编辑此病历!"},
        {When::Setup, facts("7", Aut, "", "", "1"), "label"},
    };
    // The When value is shown as its integer, followed by mode, the operator's level, and author
    // when set.
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(int(r.when)) + " mode " +
                     RecordStates::text(r.f.mode).toStdString() + " levels " +
                     r.f.ownLevel.toStdString() + (r.f.author ? " author" : ""));
        // Comparing the whole describe() string checks both which actions are produced and their
        // order.
        EXPECT_EQ(describe(decide(r.when, r.f)), QString::fromUtf8(r.expected));
    }
}

// Mode names given as words parse to the same modes as their digits 1 to 4, and decide also
// accepts a mode given by name. revisionLabel trims the name and joins it to the number with a
// colon, so a space-padded name and "2" give name:2.
TEST(TraceRulesTest, mode_names_and_labels)
{
    using RecordStates::text;
    using RecordStates::traceMode;
    EXPECT_EQ(text(traceMode(QStringLiteral("高位留痕"))), QStringLiteral("1"));
    EXPECT_EQ(text(traceMode(QStringLiteral("全不留痕"))), QStringLiteral("2"));
    EXPECT_EQ(text(traceMode(QStringLiteral("私有状态"))), QStringLiteral("3"));
    EXPECT_EQ(text(traceMode(QStringLiteral("全部留痕"))), QStringLiteral("4"));
    EXPECT_EQ(describe(decide(When::Setup, facts("全部留痕", Jun))),
              QStringLiteral("label on black"));
    EXPECT_EQ(revisionLabel(QStringLiteral(" 周主任 "), QStringLiteral("2")),
              QStringLiteral("周主任:2"));
}

// With the doctor's level cleared, Edit refuses with a levelError naming the doctor's rank, while
// Open only locks. A non-numeric operator level instead gives a levelError about the operator's
// own level.
TEST(TraceRulesTest, missing_rank_refuses_in_words_instead_of_failing)
{
    Facts f = facts("1", Aut);
    f.doctorLevel.clear(); // the attending doctor is not a user of the operator's department
    const Outcome edit = decide(When::Edit, f);
    EXPECT_TRUE(edit.refused());
    EXPECT_TRUE(edit.levelError.contains(QStringLiteral("主治医师")));
    const Outcome open = decide(When::Open, f);
    EXPECT_EQ(describe(open), QStringLiteral("lock"));
    // A level that is a word rather than a number is expected to fail the rank check with a
    // levelError about the operator's own level.
    f.ownLevel = QStringLiteral("主任");
    EXPECT_TRUE(decide(When::Edit, f).levelError.contains(QStringLiteral("您的级别")));
    // Modes that do not look at ranks go on without them.
    f.mode = RecordStates::TraceMode::Untraced;
    EXPECT_FALSE(decide(When::Edit, f).refused());
}

/*
 * Checks SaveRules::plan. It takes a Facts value describing a record's trace mode, the operator's
 * rank against the attending doctor's, authorship, lateness, submission, plain-text length and
 * time limit, and turns it into a Plan. The Plan holds a kind, whether to ask about lateness,
 * whether the admission time is required, and a refusal message. The facts helper builds each case
 * from short strings so the table reads as rows of mode, operator and flags. Each row is run
 * through plan, and every Plan field is compared with the row.
 */
#include "support/QtPrinters.h"

#include "records/SaveRules.h"

#include <gtest/gtest.h>

using namespace SaveRules;
using Kind = Plan::Kind;

namespace {

// Operator roles as facts() turns them into ranks against a doctor fixed at level 8: Sup gives 9,
// Jun gives 7, and every other value gives 8. Only Aut is marked as the author, so Other8NotAuthor
// maps exactly like Same.
enum Who
{
    Sup,
    Aut,
    Same,
    Jun,
    Other8NotAuthor
};

// The defaults describe a timely, unsubmitted record of 50 plain characters under a time limit.
// Only a submit string that RecordStates::submission parses as Submitted sets submitted. Example:
// facts("1", Aut, true, "", 101) is a late author with 101 characters, which the table expects to
// save without asking, while 100 characters still asks.
Facts facts(const char* mode, Who who, bool late = false, const char* submit = "", int length = 50,
            const char* limit = "1")
{
    Facts f;
    f.mode = RecordStates::traceMode(QString::fromUtf8(mode));
    f.ownLevel = who == Sup   ? QStringLiteral("9")
                 : who == Jun ? QStringLiteral("7")
                              : QStringLiteral("8");
    f.doctorLevel = QStringLiteral("8");
    f.author = who == Aut;
    f.submitted =
        RecordStates::submission(QString::fromUtf8(submit)) == RecordStates::Submission::Submitted;
    f.late = late;
    f.plainLength = length;
    f.limited = RecordStates::limited(QString::fromUtf8(limit));
    return f;
}

// One expectation: the facts handed to plan and every Plan field it must produce. The message is
// UTF-8 and is empty where no refusal text is expected.
struct Row
{
    Facts f;
    Kind kind;
    bool askLate;
    bool requireInDate;
    const char* message;
};

} // namespace

TEST(SaveRulesTest, the_mode_table)
{
    const Row rows[] = {
        // 1, 5, 6: refuse equals and juniors, author saves own (late asks), superior never asks.
        {facts("1", Same), Kind::Refuse, false, false, "您无权保存此病历!"},
        {facts("1", Jun), Kind::Refuse, false, false, "您无权保存此病历!"},
        {facts("1", Aut), Kind::AuthorSave, false, false, ""},
        {facts("1", Aut, true), Kind::AuthorSave, true, false, ""},
        {facts("1", Aut, true, "", 101), Kind::AuthorSave, false, false,
         ""}, // long enough: no question
        {facts("1", Aut, true, "", 100), Kind::AuthorSave, true, false, ""},
        {facts("1", Aut, true, "", 500, "0"), Kind::AuthorSave, true, false, ""}, // no limit: asks
        {facts("1", Sup, true), Kind::SuperiorSave, false, false, ""},
        {facts("5", Same), Kind::Refuse, false, false, "您无权保存此病历!"},
        {facts("6", Sup), Kind::SuperiorSave, false, false, ""},
        {facts("6", Aut, true), Kind::AuthorSave, true, false, ""},
        // 2: anyone; a colleague's save in time also needs the admission time.
        {facts("2", Jun), Kind::SuperiorSave, false, true, ""},
        {facts("2", Jun, true), Kind::SuperiorSave, true, false, ""},
        {facts("2", Aut), Kind::AuthorSave, false, false, ""},
        {facts("2", Aut, true), Kind::AuthorSave, true, false, ""},
        // 3: private.
        {facts("3", Aut, true), Kind::AuthorSave, true, false, ""},
        {facts("3", Sup), Kind::Refuse, false, false, "私有状态,您无权保存此病历!"},
        // 4: like 2 without the admission time.
        {facts("4", Jun), Kind::SuperiorSave, false, false, ""},
        {facts("4", Aut), Kind::AuthorSave, false, false, ""},
        // 7 before submission: author or anybody else, always asking when late.
        {facts("7", Aut, true, "0", 500), Kind::AuthorSave, true, false, ""},
        {facts("7", Jun, true, "", 500), Kind::SuperiorSave, true, false, ""},
        {facts("7", Jun, false, "0"), Kind::SuperiorSave, false, false, ""},
        // 7 after submission: only superiors.
        {facts("7", Aut, false, "1"), Kind::Refuse, false, false, "您无权保存此病历!"},
        {facts("7", Same, false, "1"), Kind::Refuse, false, false, "您无权保存此病历!"},
        {facts("7", Sup, true, "1", 500), Kind::SuperiorSave, true, false, ""},
        // Anything else saves nothing.
        {facts("9", Aut), Kind::Nothing, false, false, ""},
        {facts("", Aut), Kind::Nothing, false, false, ""},
    };
    // SCOPED_TRACE labels a failure with mode, rank, author and late, so a mismatch points to its
    // row. Kinds are compared as int values.
    for (const Row& r : rows) {
        SCOPED_TRACE("mode " + RecordStates::text(r.f.mode).toStdString() + " level " +
                     r.f.ownLevel.toStdString() + (r.f.author ? " author" : "") +
                     (r.f.late ? " late" : ""));
        const Plan p = plan(r.f);
        EXPECT_EQ(int(p.kind), int(r.kind));
        EXPECT_EQ(p.askLate, r.askLate);
        EXPECT_EQ(p.requireInDate, r.requireInDate);
        EXPECT_EQ(p.message, QString::fromUtf8(r.message));
    }
}

// The rank comparison needs the attending doctor's level. With it cleared, mode 1 refuses with a
// message naming that doctor's rank instead of deciding by an empty level.
TEST(SaveRulesTest, attending_doctor_without_a_rank_here_is_refused_in_words)
{
    Facts f = facts("1", Aut);
    // An empty doctorLevel stands for an attending doctor who has no rank recorded for this
    // operator.
    f.doctorLevel.clear();
    const Plan p = plan(f);
    EXPECT_EQ(int(p.kind), int(Kind::Refuse));
    EXPECT_TRUE(p.message.contains(QStringLiteral("主治医师")));
    f.mode = RecordStates::TraceMode::Untraced; // ranks do not matter there
    EXPECT_EQ(int(plan(f).kind), int(Kind::AuthorSave));
}

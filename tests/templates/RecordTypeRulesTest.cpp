/*
 * Checks the pure decision functions add and remove on hand-built AddFacts and DeleteFacts, with
 * no database. add gives a step and a message; remove gives a refusal or a question, plus whether
 * to reselect the patient's node after a refusal or a cancel. Ranks are compared as integers, so
 * "10" outranks "9". A rank that is not an integer is refused with words naming the rank and the
 * action.
 */
#include "support/QtPrinters.h"

#include "core/WorkContext.h"
#include "templates/RecordTypeRules.h"

#include <gtest/gtest.h>

using namespace RecordTypeRules;

TEST(RecordTypeRulesTest, who_may_add_types)
{
    using Step = AddPlan::Step;
    struct Case
    {
        const char* name;
        AddFacts facts;
        Step step;
        QString message;
    };
    const QString wu = QStringLiteral("吴医生"), zhou = QStringLiteral("周主任");
    // As the cases use them, the facts are patient id, operator, attending doctor, the operator's
    // rank and the doctor's rank. Blanks around the id and names are ignored. A same-rank
    // colleague gets Nothing and no message, while a junior is refused.
    const QList<Case> cases = {
        {"no patient", {QString(), wu, wu, "7", "7"}, Step::Refuse, NoPatient},
        {"attending doctor", {"1001", wu, wu, "7", "7"}, Step::OpenDialog, {}},
        {"attending doctor, blanks around",
         {" 1001 ", " 吴医生", "吴医生 ", "7", "7"},
         Step::OpenDialog,
         {}},
        {"superior", {"1001", zhou, wu, "9", "7"}, Step::OpenDialog, {}},
        // Ranks are numbers: as text "10" would sort below "9".
        {"two-digit superior", {"1001", zhou, wu, "10", "9"}, Step::OpenDialog, {}},
        {"junior", {"1001", wu, zhou, "9", "10"}, Step::Refuse, NoRightOnPatient},
        {"colleague of the same rank",
         {"1001", QStringLiteral("郑同事"), wu, "7", "7"},
         Step::Nothing,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AddPlan plan = add(c.facts);
        EXPECT_EQ(plan.step, c.step);
        EXPECT_EQ(plan.message, c.message);
    }
}

TEST(RecordTypeRulesTest, a_rank_that_is_no_number_is_refused_in_words)
{
    for (const auto& [own, doctor] :
         {std::pair{"七", "7"}, std::pair{"7", ""}, std::pair{"", "7"}, std::pair{"7.5", "7"}}) {
        SCOPED_TRACE(std::string(own) + "/" + doctor);
        const AddPlan plan = add({"1001", "周主任", "吴医生", own, doctor});
        EXPECT_EQ(plan.step, AddPlan::Step::Refuse);
        EXPECT_TRUE(plan.message.contains(QStringLiteral("级别"))) << plan.message.toStdString();
        EXPECT_TRUE(plan.message.contains(QStringLiteral("增加病历类型")));
    }
}

namespace {
// Facts for deleting a doctor's admission record of patient 1001, whose attending doctor is fixed.
// The deletion switch is on and trace mode is 1; the callers choose the operator and both ranks.
DeleteFacts deleting(const QString& operatorName, const QString& own, const QString& doctor)
{
    DeleteFacts f;
    f.medType = QStringLiteral("入院记录");
    f.documentKind = QStringLiteral("医");
    f.patId = QStringLiteral("1001");
    f.selectedNode = QStringLiteral("入院记录");
    f.operatorName = operatorName;
    f.mainDoctor = QStringLiteral("吴医生");
    f.ownLevel = own;
    f.doctorLevel = doctor;
    f.traceMode = QStringLiteral("1");
    f.deleteParameter = QStringLiteral("是");
    return f;
}
} // namespace

TEST(RecordTypeRulesTest, who_may_delete_a_record)
{
    // The two questions differ only by the blank line before the type: the attending doctor's own
    // question has one more \r.
    const QString otherQuestion =
        QStringLiteral("确定要删除吗？\r\r    住院号:1001\r    病历类型:入院记录\r");
    const QString ownQuestion =
        QStringLiteral("确定要删除吗？\r\r    住院号:1001\r\r    病历类型:入院记录\r");
    // refusal is the expected refusal text. question is what is asked when the deletion is
    // allowed. The flags say whether the patient is reselected after a refusal or after a cancel.
    struct Case
    {
        const char* name;
        std::function<void(DeleteFacts&)> change;
        QString refusal;
        bool reselectAfterRefusal;
        QString question;
        bool reselectAfterCancel;
    };
    // A record printed by anyone is refused in trace mode 4. In mode 1 a record the attending
    // doctor printed is refused, and in mode 2 it is not. Only a superior's cancel reselects the
    // node. Rank 9 over a rank-10 doctor is refused.
    const QList<Case> cases = {
        {"no record chosen",
         [](DeleteFacts& f) { f.medType = WorkContext::NoTypeSelected; },
         NoTypeToDelete,
         false,
         {},
         false},
        {"nurse's document",
         [](DeleteFacts& f) { f.documentKind = QStringLiteral("护"); },
         NurseDocument,
         false,
         {},
         false},
        {"attending doctor, never printed", [](DeleteFacts&) {}, {}, false, ownQuestion, false},
        {"attending doctor, printed, mode 1",
         [](DeleteFacts& f) { f.lastPrnName = QStringLiteral("吴医生"); },
         PrintedRecord,
         true,
         {},
         false},
        {"attending doctor, printed, mode 4",
         [](DeleteFacts& f) {
             f.lastPrnName = QStringLiteral("周主任");
             f.traceMode = QStringLiteral("4");
         },
         PrintedRecord,
         true,
         {},
         false},
        {"attending doctor, printed, mode 2",
         [](DeleteFacts& f) {
             f.lastPrnName = QStringLiteral("吴医生");
             f.traceMode = QStringLiteral("2");
         },
         {},
         false,
         ownQuestion,
         false},
        {"superior, parameter on",
         [](DeleteFacts& f) {
             f.operatorName = QStringLiteral("周主任");
             f.ownLevel = QStringLiteral("9");
         },
         {},
         false,
         otherQuestion,
         true},
        {"two-digit superior over a one-digit doctor",
         [](DeleteFacts& f) {
             f.operatorName = QStringLiteral("周主任");
             f.ownLevel = QStringLiteral("10");
             f.doctorLevel = QStringLiteral("9");
         },
         {},
         false,
         otherQuestion,
         true},
        {"one-digit doctor over a two-digit attending doctor",
         [](DeleteFacts& f) {
             f.operatorName = QStringLiteral("周主任");
             f.ownLevel = QStringLiteral("9");
             f.doctorLevel = QStringLiteral("10");
         },
         NoRightToDelete,
         false,
         {},
         false},
        {"colleague of the same rank",
         [](DeleteFacts& f) { f.operatorName = QStringLiteral("郑同事"); },
         NoRightToDelete,
         false,
         {},
         false},
        {"superior, parameter off",
         [](DeleteFacts& f) {
             f.operatorName = QStringLiteral("周主任");
             f.ownLevel = QStringLiteral("9");
             f.deleteParameter = QStringLiteral("否");
         },
         NoRightToDelete,
         false,
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the attending doctor at rank 7 over a doctor at rank 7, and change
        // alters only what the case names.
        DeleteFacts f =
            deleting(QStringLiteral("吴医生"), QStringLiteral("7"), QStringLiteral("7"));
        c.change(f);
        const DeletePlan plan = remove(f);
        EXPECT_EQ(plan.refusal, c.refusal);
        EXPECT_EQ(plan.reselectAfterRefusal, c.reselectAfterRefusal);
        EXPECT_EQ(plan.question, c.question);
        EXPECT_EQ(plan.reselectAfterCancel, c.reselectAfterCancel);
    }
}

TEST(RecordTypeRulesTest, deleting_with_a_rank_that_is_no_number_says_so)
{
    DeleteFacts f = deleting(QStringLiteral("周主任"), QStringLiteral("主任"), QStringLiteral("7"));
    const DeletePlan plan = remove(f);
    EXPECT_TRUE(plan.question.isEmpty());
    // A non-integer rank ends in a refusal that says so, and no question is asked.
    EXPECT_TRUE(plan.refusal.contains(QStringLiteral("不是整数"))) << plan.refusal.toStdString();
}

TEST(RecordTypeRulesTest, the_deletion_switch_is_compared_as_stored)
{
    DeleteFacts f = deleting(QStringLiteral("周主任"), QStringLiteral("9"), QStringLiteral("7"));
    // The trailing blank is not trimmed, so the switch reads as not on and a higher-ranked
    // superior is refused.
    f.deleteParameter = QStringLiteral("是 ");
    EXPECT_EQ(remove(f).refusal, NoRightToDelete);
}

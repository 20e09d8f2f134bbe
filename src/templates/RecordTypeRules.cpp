/*
 * Decides, from copies of the work context, whether the operator may add record types to a patient
 * or delete the selected record, and which refusal or question goes with the answer. addFacts and
 * deleteFacts copy the context's fields into value structs, and add and remove read only those
 * structs, so neither needs a window or a database. Both rules rest on compareLevels, which parses
 * the two ranks as whole numbers before comparing them, and on isAuthor, which matches the
 * operator against the attending doctor.
 */
#include "templates/RecordTypeRules.h"

#include "core/WorkContext.h"
#include "data/RecordStates.h"

namespace RecordTypeRules {

namespace {

// Trims first, so " 7 " parses as 7; empty or non-numeric text returns false, and toInt has then
// written 0 to *out.
bool toLevel(const QString& text, int* out)
{
    bool ok = false;
    *out = text.trimmed().toInt(&ok);
    return ok;
}

// Both names are trimmed, then compared exactly.
bool isAuthor(const QString& operatorName, const QString& mainDoctor)
{
    return operatorName.trimmed() == mainDoctor.trimmed();
}

} // namespace

// The operator's rank is checked first, so when both ranks are bad only its message is given.
// Example: "10" against "9" gives order 1, "9" against "9" gives 0, and "x" against "9" gives
// order 0 with a problem that quotes "x" and the action.
LevelOrder compareLevels(const QString& ownLevel, const QString& doctorLevel, const QString& action)
{
    int own = 0, doctor = 0;
    if (!toLevel(ownLevel, &own))
        return {0, QStringLiteral("您的级别“%1”未设置或不是整数，不能%2，请与管理员联系。")
                       .arg(ownLevel.trimmed(), action)};
    if (!toLevel(doctorLevel, &doctor))
        return {0, QStringLiteral("找不到主管医生在本科室的级别（或不是整数），不能%1，"
                                  "请与管理员联系。")
                       .arg(action)};
    return {own < doctor ? -1 : (own > doctor ? 1 : 0), {}};
}

AddFacts addFacts(const WorkContext& ctx)
{
    return {ctx.PatId(), ctx.Operator, ctx.MainDoctor(), ctx.OperatorLevel, ctx.MainDoctorLevel};
}

AddPlan add(const AddFacts& f)
{
    using Step = AddPlan::Step;
    // Without a patient nothing else is checked, not even the ranks.
    if (f.patId.trimmed().isEmpty())
        return {Step::Refuse, NoPatient};
    const LevelOrder levels =
        compareLevels(f.ownLevel, f.doctorLevel, QStringLiteral("为此病人增加病历类型"));
    if (!levels.problem.isEmpty())
        return {Step::Refuse, levels.problem};
    // The rank test comes before the author test, so an operator ranked below the stored rank of
    // the attending doctor is refused even when the names match.
    if (levels.order < 0)
        return {Step::Refuse, NoRightOnPatient};
    // A senior, or the attending doctor at equal rank, gets the dialog; another doctor of equal
    // rank falls through to Nothing.
    if (levels.order > 0 || isAuthor(f.operatorName, f.mainDoctor))
        return {Step::OpenDialog, {}};
    return {Step::Nothing, {}};
}

DeleteFacts deleteFacts(const WorkContext& ctx, const QString& deleteParameter)
{
    DeleteFacts f;
    f.medType = ctx.MedType;
    f.documentKind = ctx.DocumentKind;
    f.patId = ctx.PatId();
    f.selectedNode = ctx.SelectedNode;
    f.operatorName = ctx.Operator;
    f.mainDoctor = ctx.MainDoctor();
    f.ownLevel = ctx.OperatorLevel;
    f.doctorLevel = ctx.MainDoctorLevel;
    f.lastPrnName = ctx.LastPrnName;
    f.traceMode = ctx.TraceMode;
    f.deleteParameter = deleteParameter;
    return f;
}

DeletePlan remove(const DeleteFacts& f)
{
    DeletePlan plan;
    // The checks run in a fixed order: no type, then a nurse's document, then the split between
    // author and colleague; the first refusal found is returned.
    if (f.medType == WorkContext::NoTypeSelected) {
        plan.refusal = NoTypeToDelete;
        return plan;
    }
    // Only a kind stored exactly as "医" passes; any other kind, an empty one included, is refused
    // as a nurse's document.
    if (f.documentKind != QStringLiteral("医")) {
        plan.refusal = NurseDocument;
        return plan;
    }
    if (!isAuthor(f.operatorName, f.mainDoctor)) {
        // Another doctor deletes only where the installation allows it, and only as a superior.
        // The switch is compared as stored: "是 " leaves it off.
        if (f.deleteParameter != QStringLiteral("是")) {
            plan.refusal = NoRightToDelete;
            return plan;
        }
        const LevelOrder levels =
            compareLevels(f.ownLevel, f.doctorLevel, QStringLiteral("删除此病历"));
        // A missing rank shows its own problem text; a colleague of equal or lower rank gets the
        // plain no-right refusal.
        if (!levels.problem.isEmpty() || levels.order <= 0) {
            plan.refusal = levels.problem.isEmpty() ? NoRightToDelete : levels.problem;
            return plan;
        }
        // The colleague's question has one line break between the two fields where the author's
        // has two, and only this path asks for the node to be chosen again after a cancel.
        plan.question = QStringLiteral("确定要删除吗？\r\r    住院号:") + f.patId +
                        QStringLiteral("\r    病历类型:") + f.selectedNode + QLatin1Char('\r');
        plan.reselectAfterCancel = true;
        return plan;
    }
    // The attending doctor: a record of a type that keeps its printed form is kept once printed.
    using RecordStates::TraceMode;
    // When a print name is recorded and the stored mode maps to SuperiorsTraced or AllTraced, the
    // delete is refused and the node is chosen again; any other mode, or an empty print name, goes
    // on to the question.
    const TraceMode mode = RecordStates::traceMode(f.traceMode);
    if (!f.lastPrnName.trimmed().isEmpty() &&
        (mode == TraceMode::SuperiorsTraced || mode == TraceMode::AllTraced)) {
        plan.refusal = PrintedRecord;
        plan.reselectAfterRefusal = true;
        return plan;
    }
    plan.question = QStringLiteral("确定要删除吗？\r\r    住院号:") + f.patId +
                    QStringLiteral("\r\r    病历类型:") + f.selectedNode + QLatin1Char('\r');
    return plan;
}

} // namespace RecordTypeRules

/*
 * Decides permissions from plain strings. Save, delete and rename compare the trimmed creator with
 * the trimmed operator. Use and panel checks test RecordFacts in a fixed order and return the
 * message of the first check that fails.
 */
#include "templates/TemplateRules.h"

#include "core/WorkContext.h"

namespace TemplateRules {

bool isAdministrator(const QString& operatorName, const QString& office)
{
    // Names are unique per department only: a "Manager" of a ward is not the administrator.
    return operatorName.trimmed() == QLatin1String("Manager") &&
           office.trimmed() == QStringLiteral("信息科");
}

QString saveRefusal(ListKind list, const QString& creator, const QString& operatorName,
                    const QString& office)
{
    // On the reference list the creator plays no part: only the administrator may save.
    if (list == ListKind::Reference)
        return isAdministrator(operatorName, office) ? QString() : NoRightToChangeReference;
    // Trimmed, so a creator stored as "张三 " still matches "张三".
    return creator.trimmed() == operatorName.trimmed() ? QString() : NoRightToChange;
}

QString deleteRefusal(const QString& creator, const QString& operatorName)
{
    return creator.trimmed() == operatorName.trimmed() ? QString() : NoRightToDelete;
}

QString renameRefusal(const QString& creator, const QString& operatorName)
{
    return creator.trimmed() == operatorName.trimmed() ? QString() : NoRightToRename;
}

RecordFacts recordFacts(const WorkContext& ctx, bool recordReadOnly)
{
    RecordFacts f;
    f.operatorName = ctx.Operator;
    f.mainDoctor = ctx.MainDoctor();
    f.selectedNode = ctx.SelectedNode;
    f.medType = ctx.MedType;
    // The open request names the record in the editor; it is emptied whenever the record closes.
    f.recordOpen = !ctx.OpenRequest().trimmed().isEmpty();
    f.recordReadOnly = recordReadOnly;
    return f;
}

namespace {
// A record counts as chosen only if it is open, a type is selected, and the node is non-empty and
// holds no full-width colon "：".
bool recordChosen(const RecordFacts& f)
{
    return f.recordOpen && f.medType != WorkContext::NoTypeSelected &&
           !f.selectedNode.trimmed().isEmpty() && !f.selectedNode.contains(QStringLiteral("："));
}
} // namespace

// The main-doctor check comes first, so another doctor gets that refusal even when nothing is
// shown.
QString useRefusal(const RecordFacts& f, bool templateShown)
{
    if (f.operatorName.trimmed() != f.mainDoctor.trimmed())
        return OnlyMainDoctorUses;
    if (!recordChosen(f))
        return WrongSelection;
    // An empty editor would leave the record empty.
    if (!templateShown)
        return NoTemplateShown;
    if (f.recordReadOnly)
        return ReadOnlyRecord;
    return {};
}

// Unlike useRefusal there is no main-doctor check, so any operator may add the template sheet; the
// record check precedes the owner check.
QString panelRefusal(const RecordFacts& f, const QString& owner)
{
    if (!recordChosen(f))
        return ChooseRecordFirst;
    if (owner.trimmed().isEmpty())
        return ChooseOwner;
    if (f.recordReadOnly)
        return ReadOnlyRecord;
    return {};
}

} // namespace TemplateRules

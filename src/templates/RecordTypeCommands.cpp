/*
 * Runs the add and delete record-type commands for the main window. RecordTypeRules decides from
 * the current context, RecordTypes changes the database, and MainWindowCommands then rebuilds the
 * patient tree and shows the cards. The object keeps references to the context, the window and the
 * editor, so all three must outlive it.
 */
#include "templates/RecordTypeCommands.h"

#include "core/MainWindowCommands.h"
#include "core/Messages.h"
#include "core/WorkContext.h"
#include "data/RecordTypes.h"
#include "data/SystemParams.h"
#include "editor/DocumentEditor.h"
#include "templates/RecordTypeRules.h"

#include <QAction>

RecordTypeCommands::RecordTypeCommands(QSqlDatabase db, WorkContext& ctx,
                                       MainWindowCommands& window, DocumentEditor& record)
    : m_db(std::move(db)), m_ctx(ctx), m_window(window), m_record(record)
{}

void RecordTypeCommands::addTypes(const std::function<bool()>& chooseTypes)
{
    // Refuse shows its message. Only OpenDialog calls chooseTypes, whose true result means types
    // were added and the tree needs rebuilding.
    const RecordTypeRules::AddPlan plan = RecordTypeRules::add(RecordTypeRules::addFacts(m_ctx));
    using Step = RecordTypeRules::AddPlan::Step;
    if (plan.step == Step::Refuse) {
        Messages::info(plan.message);
        return;
    }
    if (plan.step != Step::OpenDialog || !chooseTypes())
        return;
    m_window.rebuildPatientTree();
    showCards();
}

bool RecordTypeCommands::addChosen(const QSqlDatabase& db, const WorkContext& ctx,
                                   const QStringList& types)
{
    RecordTypes::NewRecords who;
    who.patId = ctx.PatId();
    who.patName = ctx.PatName;
    who.inDate = ctx.InDate;
    who.operatorName = ctx.Operator;
    who.mainDoctor = ctx.MainDoctor();
    who.mainNarrative = ctx.MainNarrative;
    int added = 0;
    try {
        // Failures are caught here and shown as a warning with the reason; the caller only gets
        // false.
        added = RecordTypes::addRecords(db, who, types);
    } catch (const DbError& e) {
        Messages::warn(QStringLiteral("增加病历类型失败!\r\r    原因:") + e.text() +
                       QLatin1Char('\r'));
        return false;
    }
    // Adding zero records is reported as nothing chosen and returns false.
    if (added < 1) {
        Messages::info(NothingChosen);
        return false;
    }
    Messages::info(QStringLiteral("增加病历类型成功\r\r    您选择了【%1】条病历类型").arg(added));
    return true;
}

void RecordTypeCommands::deleteType()
{
    // The parameter matters only to a doctor other than the attending one, but reading it first
    // keeps the decision in one place.
    const auto parameter = Messages::catchDbError(
        [&] { return SystemParams::raw(m_db, SystemParams::DeleteRecordType); });
    // If the parameter cannot be read, the command ends.
    if (!parameter)
        return;
    const RecordTypeRules::DeletePlan plan =
        RecordTypeRules::remove(RecordTypeRules::deleteFacts(m_ctx, *parameter));
    // Kept before any message or deletion, so the same patient node is selected again at the end.
    const QString patientNode = m_ctx.ParentNode;
    if (!plan.refusal.isEmpty()) {
        Messages::info(plan.refusal);
        if (plan.reselectAfterRefusal)
            m_window.selectNode(patientNode);
        return;
    }
    // On cancel, the plan decides whether the patient node is selected again.
    if (!Messages::ask(plan.question)) {
        if (plan.reselectAfterCancel)
            m_window.selectNode(patientNode);
        return;
    }
    const auto deleted = Messages::catchDbError(
        [&] { return RecordTypes::deleteRecord(m_db, m_ctx.PatId(), m_ctx.SelectedNode); });
    if (!deleted)
        return;
    // The record in the editor is the one deleted: its unsaved edits went with it, so leaving it
    // asks nothing more.
    m_record.NotifySaved();
    m_window.rebuildPatientTree();
    // If no row was deleted, the user gets a warning, but the tree and cards are still refreshed.
    if (*deleted > 0)
        Messages::info(RecordTypeRules::Deleted);
    else
        Messages::warn(QStringLiteral("没有找到此病历，可能已被删除。"));
    showCards();
    m_window.selectNode(patientNode);
}

// If the window has no locate action, nothing happens.
void RecordTypeCommands::showCards()
{
    // The rebuilt tree shows the cards; the card of the patient is brought into view.
    if (QAction* locate = m_window.toolAction(Command::LocateCard))
        locate->trigger();
}

/*
 * Wires three main-window commands, each opening a modal dialog that lives until it closes, and
 * gives two helpers for the editor's context menu. The command lambdas copy the database handle
 * and the parent pointer but hold the work context and editor by reference, so those must outlive
 * the window's commands.
 */
#include "templates/WritingAids.h"

#include "core/MainWindowCommands.h"
#include "core/WorkContext.h"
#include "editor/DocumentEditor.h"
#include "templates/SmallTemplateMaintenance.h"
#include "templates/SmallTemplatePicker.h"
#include "templates/TreatmentPlanViewer.h"
#include "templates/WritingAssistantDialog.h"

#include <QApplication>
#include <QClipboard>

namespace WritingAids {

void connect(MainWindowCommands& window, QSqlDatabase db, WorkContext& ctx, DocumentEditor& editor,
             QWidget* parent)
{
    window.onCommand(Command::WritingAssistant, [db, &ctx, &editor, parent] {
        WritingAssistantDialog dialog(db, ctx, editor, parent);
        dialog.exec();
    });
    window.onCommand(Command::TreatmentPlans, [db, &ctx, parent] {
        TreatmentPlanViewer viewer(db, ctx, parent);
        viewer.exec();
    });
    window.onCommand(Command::SmallTemplates,
                     [db, &ctx, &editor, parent] { pickSmallTemplate(db, ctx, editor, parent); });
}

void pickSmallTemplate(QSqlDatabase db, WorkContext& ctx, DocumentEditor& editor, QWidget* parent)
{
    SmallTemplatePicker picker(std::move(db), ctx, editor, parent);
    picker.exec();
}

void saveSelectionAsSmallTemplate(QSqlDatabase db, WorkContext& ctx, DocumentEditor& editor,
                                  QWidget* parent)
{
    // The save-as mode is put into the shared context before the maintenance dialog is created.
    ctx.SmallTemplateAction = SmallTemplateBook::SaveAs;
    // Without a selection nothing is copied, and whatever the clipboard held before is no part
    // of the record: the new item then starts empty.
    QString selection;
    // Copy returning 0 is taken as a copied selection, whose text is then read from the clipboard.
    if (editor.Copy() == 0) {
        selection = QApplication::clipboard()->text();
        // The scratch text changes only when a selection was copied.
        ctx.ScratchText = selection;
    }
    SmallTemplateMaintenance dialog(std::move(db), ctx, selection, parent);
    dialog.exec();
}

} // namespace WritingAids

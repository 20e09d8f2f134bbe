/*
 * Binds the main window's template commands to their dialogs and returns a new TemplatePanel.
 * Every command opens its dialog modally with exec and a new object each time, so TemplateWindow's
 * static search text is all that carries over between openings.
 */
#include "templates/TemplateWindows.h"

#include "core/MainWindowCommands.h"
#include "core/Messages.h"
#include "core/WorkContext.h"
#include "editor/DocumentEditor.h"
#include "templates/NewTemplateDialog.h"
#include "templates/RecordTypeCommands.h"
#include "templates/RecordTypesDialog.h"
#include "templates/TemplateCreation.h"
#include "templates/TemplatePanel.h"
#include "templates/TemplateWindow.h"

#include <memory>

namespace TemplateWindows {

QWidget* connect(MainWindowCommands& window, QSqlDatabase db, WorkContext& ctx,
                 DocumentEditor& record, QWidget* parent)
{
    // Shared by the two record-type handlers, so it lives as long as either handler is kept.
    auto types = std::make_shared<RecordTypeCommands>(db, ctx, window, record);
    window.onCommand(Command::AddRecordTypes, [types, db, &ctx, parent] {
        // addTypes gets a callback that builds and runs the dialog only when called, reporting
        // whether it was accepted.
        types->addTypes([&] {
            RecordTypesDialog dialog(db, ctx, parent);
            return dialog.exec() == QDialog::Accepted;
        });
    });
    window.onCommand(Command::DeleteRecordTypes, [types] { types->deleteType(); });
    window.onCommand(Command::Templates, [db, &ctx, &record, parent] {
        // A new window is built for each command and destroyed when exec returns.
        TemplateWindow templates(db, ctx, record, parent);
        templates.setWindowState(Qt::WindowMaximized);
        templates.exec();
    });
    window.onCommand(Command::SaveAsTemplate, [db, &ctx, &record, parent] {
        const QString refusal = TemplateCreation::saveAsRefusal(ctx, record);
        // An empty refusal means the record may become a template; any other text is shown and no
        // dialog opens.
        if (!refusal.isEmpty()) {
            Messages::info(refusal);
            return;
        }
        NewTemplateDialog dialog(db, ctx, record, parent);
        dialog.exec();
    });
    return new TemplatePanel(db, ctx, record, parent);
}

} // namespace TemplateWindows

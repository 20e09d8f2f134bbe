/*
 * Binds five main-window commands to their windows. System settings opens the maintenance window;
 * each of the other four builds a modal dialog on the stack and runs it with exec. The lambdas
 * capture ctx by reference, so the WorkContext must outlive the window's command handlers; db is
 * copied into each lambda.
 */
#include "admin/AdminWindows.h"

#include "admin/PasswordDialogs.h"
#include "admin/SmallDialogs.h"
#include "admin/SystemMaintenanceWindow.h"
#include "core/MainWindowCommands.h"
#include "core/WorkContext.h"

namespace AdminWindows {

void connect(MainWindowCommands& window, QSqlDatabase db, WorkContext& ctx, QWidget* parent)
{
    window.onCommand(Command::SystemSettings,
                     [db, &ctx, parent] { SystemMaintenanceWindow::open(db, ctx, parent); });
    window.onCommand(Command::ChangePassword, [db, &ctx, parent] {
        ChangePasswordDialog dialog(db, ctx, parent);
        dialog.exec();
    });
    window.onCommand(Command::HospitalName, [parent] {
        HospitalNameDialog dialog(parent);
        dialog.exec();
    });
    window.onCommand(Command::UsageNotes, [parent] {
        UsageNotesDialog dialog(parent);
        dialog.exec();
    });
    window.onCommand(Command::About, [parent] {
        AboutBox box(parent);
        box.exec();
    });
}

} // namespace AdminWindows

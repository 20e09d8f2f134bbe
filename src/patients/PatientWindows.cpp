/*
 * Registers main-window command handlers; each builds its window on the stack and runs it modally
 * with exec(), so every command gets a new window. The three patient-window modes share one lambda
 * and one lazily created input-method source.
 */
#include "patients/PatientWindows.h"

#include "core/MainWindowCommands.h"
#include "core/WorkContext.h"
#include "patients/ArchiveWindow.h"
#include "patients/InputMethods.h"
#include "patients/PatientWindow.h"
#include "patients/TransferWindow.h"

#include <memory>

namespace PatientWindows {

void connect(MainWindowCommands& window, QSqlDatabase db, WorkContext& ctx, const PatIdRules& rules,
             QWidget* parent)
{
    // Asked for the workstation's input methods once, when a patient window first needs them.
    auto inputMethods = std::make_shared<std::unique_ptr<InputMethodSource>>();
    // The shared_ptr wraps the unique_ptr so that copies of this lambda in all three handlers
    // share one source: the first to run fills it and the rest reuse it. window and ctx are
    // captured by reference, so both must outlive the registered commands.
    const auto patientWindow = [&window, db, &ctx, rules, parent,
                                inputMethods](PatientWindow::Mode mode) {
        if (!*inputMethods)
            *inputMethods = systemInputMethods();
        PatientWindow w(mode, db, ctx, rules, window, **inputMethods, parent);
        w.exec();
    };
    window.onCommand(Command::Register,
                     [patientWindow] { patientWindow(PatientWindow::Mode::Register); });
    window.onCommand(Command::ChangePatient,
                     [patientWindow] { patientWindow(PatientWindow::Mode::Change); });
    window.onCommand(Command::DeleteRegistration,
                     [patientWindow] { patientWindow(PatientWindow::Mode::Delete); });
    window.onCommand(Command::Transfer, [&window, db, &ctx, rules, parent] {
        TransferWindow w(db, ctx, rules, window, parent);
        w.exec();
    });
    // Archive and unarchive share one handler body and differ only in the direction, which is
    // captured by value.
    for (const auto& [command, direction] :
         {std::pair{Command::Archive, ArchiveWindow::Direction::Archive},
          std::pair{Command::Unarchive, ArchiveWindow::Direction::Unarchive}}) {
        window.onCommand(command, [&window, db, &ctx, rules, parent, direction] {
            ArchiveWindow w(direction, db, ctx, rules, window, parent);
            w.exec();
        });
    }
}

} // namespace PatientWindows

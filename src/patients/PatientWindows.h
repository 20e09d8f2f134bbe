#pragma once

#include "data/SystemParams.h"

#include <QSqlDatabase>

class MainWindowCommands;
class QWidget;
class WorkContext;

// The main window's commands that register, change, delete, transfer, archive and un-archive
// patients: each opens its window modally, created anew for every opening.
namespace PatientWindows {

void connect(MainWindowCommands& window, QSqlDatabase db, WorkContext& ctx, const PatIdRules& rules,
             QWidget* parent);

} // namespace PatientWindows

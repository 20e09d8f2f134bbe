#pragma once

#include "core/MainWindowCommands.h"
#include "data/SystemParams.h"

#include <QSqlDatabase>

class QWidget;

// The query commands of the main window: the three searches of "综合查询", each with the
// order-sheet window behind its "医嘱打印".
namespace QueryWindows {

void connect(MainWindowCommands& window, QSqlDatabase db, const PatIdRules& rules, QWidget* parent);

// The hospital's full name for printed sheets: the configured name, which is kept without its
// final "院"; empty when none is configured.
QString hospitalName();

} // namespace QueryWindows

#pragma once

#include <QSqlDatabase>

class MainWindowCommands;
class QWidget;
class WorkContext;

// The main window's entries of system maintenance, passwords and the small dialogs: 系统 →
// "系统设置" and "修改密码", 帮助 → "关于", and the toolbar's "医院名称" and "使用须知".
namespace AdminWindows {

void connect(MainWindowCommands& window, QSqlDatabase db, WorkContext& ctx, QWidget* parent);

} // namespace AdminWindows

#pragma once

#include <QSqlDatabase>

class DocumentEditor;
class MainWindowCommands;
class QWidget;
class WorkContext;

// The main window's record types and templates: the commands "增加类型", "删除类型",
// "模板管理" and "存为模板", and the template panel at its right edge.
namespace TemplateWindows {

// Connects the commands. `record` is the main window's editor. Returns the template panel for
// the main window to place at its right edge.
QWidget* connect(MainWindowCommands& window, QSqlDatabase db, WorkContext& ctx,
                 DocumentEditor& record, QWidget* parent);

} // namespace TemplateWindows

#pragma once

#include <QSqlDatabase>

class DocumentEditor;
class MainWindowCommands;
class QWidget;
class WorkContext;

// The writing aids' windows, opened from the main window and the editor's context menu.
namespace WritingAids {

// 病历 → 书写助手, 工具 → 诊疗方案 and 系统 → 系统维护 → 维护小模板.
void connect(MainWindowCommands& window, QSqlDatabase db, WorkContext& ctx, DocumentEditor& editor,
             QWidget* parent);

// "调用小模板": the picker, inserting into the record open in `editor`.
void pickSmallTemplate(QSqlDatabase db, WorkContext& ctx, DocumentEditor& editor, QWidget* parent);
// "存为小模板": the record's selection becomes a new small template.
void saveSelectionAsSmallTemplate(QSqlDatabase db, WorkContext& ctx, DocumentEditor& editor,
                                  QWidget* parent);

} // namespace WritingAids

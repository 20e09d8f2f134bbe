#pragma once

#include "core/MainWindowCommands.h"

#include <QObject>
#include <QSqlDatabase>
#include <functional>

class DocumentEditor;
class QAction;
class QComboBox;
class QMenu;
class QToolBar;
class QWidget;
class RecordSession;
class WorkContext;

// The editing commands of the open record: the menus 编辑, 视图, 插入, 格式, 表格, 工具 and
// 文件 → 页面设置 / 打印文件, the formatting toolbar, the font, size and zoom boxes and the
// editor's context menu. Rights are not checked here: every change passes the editor's edit check.
class RecordCommands : public QObject
{
    Q_OBJECT
public:
    RecordCommands(QSqlDatabase db, WorkContext& ctx, DocumentEditor& editor,
                   RecordSession& session, QWidget* window);

    // Connects the window's editing commands (menu entries and toolbar buttons) and enables them.
    void connectMenus(MainWindowCommands& window);
    // The formatting toolbar (picture buttons) and the boxes of the record toolbar.
    QToolBar* buildFormatBar(QWidget* parent);
    // The font name, font size, record type and zoom boxes, in that order.
    void addBoxesTo(QToolBar* recordBar, QWidget* typeBox);

    // "打印文件": the checks, then the print window.
    void printRecord();
    // The context menu of the editor, built by the program.
    void showContextMenu(const QPoint& globalPosition);

    QComboBox* fontNameBox() const { return m_fontName; }
    QComboBox* fontSizeBox() const { return m_fontSize; }
    QComboBox* zoomBox() const { return m_zoom; }

private:
    void addListButton(QToolBar* bar);
    void pasteAsCurrentFormat();
    void convertToPlainText();
    void copyToScratch();
    void insertSymbol();
    void insertWardRoundHeading();

    QSqlDatabase m_db;
    WorkContext& m_ctx;
    DocumentEditor& m_editor;
    RecordSession& m_session;
    QWidget* m_window;
    QComboBox* m_fontName = nullptr;
    QComboBox* m_fontSize = nullptr;
    QComboBox* m_zoom = nullptr;
    QAction* m_horizontalRuler = nullptr;
    QAction* m_verticalRuler = nullptr;
};

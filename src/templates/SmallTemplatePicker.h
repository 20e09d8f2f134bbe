#pragma once

#include "templates/SmallTemplateBook.h"

#include <QDialog>
#include <QSqlDatabase>

class DocumentEditor;
class SmallTemplateBrowser;
class QAction;
class WorkContext;

// "小模板": the outlines and items of an owner; "确定" inserts the text box's text, as the writer
// may have edited it, at the caret of the open record.
class SmallTemplatePicker : public QDialog
{
    Q_OBJECT
public:
    SmallTemplatePicker(QSqlDatabase db, WorkContext& ctx, DocumentEditor& editor,
                        QWidget* parent = nullptr);

    SmallTemplateBrowser* browser() const { return m_browser; }
    QAction* okAction() const { return m_ok; }
    QAction* maintainAction() const { return m_maintain; }

    // "确定": inserts and closes; a refused insertion leaves the picker open with its text.
    void insert();
    // "维护": the maintenance dialog, then the operator's outlines again.
    void maintain();

private:
    QSqlDatabase m_db;
    WorkContext& m_ctx;
    DocumentEditor& m_editor;
    SmallTemplateBook m_book;
    SmallTemplateBrowser* m_browser;
    QAction* m_ok;
    QAction* m_maintain;
};

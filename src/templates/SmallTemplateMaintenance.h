#pragma once

#include "templates/SmallTemplateBook.h"

#include <QDateTime>
#include <QDialog>
#include <QSqlDatabase>
#include <functional>

class PlainTextBox;
class QAction;
class QComboBox;
class QStackedWidget;
class SmallTemplateBrowser;
class WorkContext;

// "维护小模板": adds, changes and deletes small templates. Its mode comes from
// WorkContext.SmallTemplateAction: "模板维护" opens on the browse pane; "存为模板" opens at once on
// a new item holding the text it is given (the record's selection) and closes once it is saved.
class SmallTemplateMaintenance : public QDialog
{
    Q_OBJECT
public:
    SmallTemplateMaintenance(QSqlDatabase db, const WorkContext& ctx, const QString& newText,
                             QWidget* parent = nullptr);

    bool isSaveAs() const { return m_saveAs; }
    bool isAdding() const;

    // "增加", "保存", "删除", "取消".
    void startNew();
    void save();
    void remove();
    void cancelNew();

    SmallTemplateBrowser* browser() const { return m_browser; }
    QComboBox* newOutlineBox() const { return m_newOutline; }
    QComboBox* newNameBox() const { return m_newName; }
    QComboBox* newOwnerBox() const { return m_newOwner; }
    PlainTextBox* newTextBox() const { return m_newText; }
    QAction* action(const QString& caption) const;

    // The clock new items are numbered by; tests set their own.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    QWidget* buildNewPane();
    void showBrowse();

    SmallTemplateBook m_book;
    bool m_saveAs;
    QStackedWidget* m_panes;
    SmallTemplateBrowser* m_browser;
    QComboBox* m_newOutline;
    QComboBox* m_newName;
    QComboBox* m_newOwner;
    PlainTextBox* m_newText;
    QAction* m_delete;
    QAction* m_cancel;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};

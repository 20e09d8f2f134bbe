#pragma once

#include "templates/WritingHelpBook.h"

#include <QDateTime>
#include <QDialog>
#include <QSqlDatabase>
#include <functional>

class DocumentEditor;
class PlainTextBox;
class QAction;
class QLineEdit;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class WorkContext;

// "书写助手": snippets under keywords, by owner; "引用" puts the shown text in place of every
// "{keyword}" of the open record. The dialog stays open, so that several keywords are filled in a
// row.
class WritingAssistantDialog : public QDialog
{
    Q_OBJECT
public:
    WritingAssistantDialog(QSqlDatabase db, const WorkContext& ctx, DocumentEditor& editor,
                           QWidget* parent = nullptr);

    WritingHelpBook::Scope scope() const;
    void setScope(WritingHelpBook::Scope scope);
    // "刷新": the keyword tree of the chosen owner.
    void rebuildTree();
    void clickNode(QTreeWidgetItem* node);
    // The toolbar's commands.
    void startNew();
    void saveNew();
    void startChange();
    void finishChange();
    void remove();
    void fill();

    QTreeWidget* tree() const { return m_tree; }
    QLineEdit* keywordBox() const { return m_keyword; }
    QLineEdit* descriptionBox() const { return m_description; }
    PlainTextBox* textBox() const { return m_text; }
    QString number() const { return m_number; }
    QAction* action(const QString& caption) const;
    QAction* finishChangeAction() const { return m_finishChange; }
    bool isChanging() const;

    // The clock new snippets are numbered by; tests set their own.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    void setChanging(bool changing);

    WritingHelpBook m_book;
    DocumentEditor& m_editor;
    QRadioButton* m_own;
    QRadioButton* m_department;
    QRadioButton* m_hospital;
    QTreeWidget* m_tree;
    QLineEdit* m_keyword;
    QLineEdit* m_description;
    PlainTextBox* m_text;
    QString m_number; // the chosen snippet's, kept out of sight
    QAction* m_new;
    QAction* m_saveNew;
    QAction* m_delete;
    QAction* m_change;
    QAction* m_finishChange;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};

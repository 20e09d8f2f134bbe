#pragma once

#include "templates/TreatmentPlanLibrary.h"

#include <QDialog>
#include <QSqlDatabase>

class QAction;
class QComboBox;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class WorkContext;

// "诊疗方案": the plans of a medicine kind by unit and disease, read only; text is copied from the
// text box with the clipboard. Those who administer the ward also find "导入" here.
class TreatmentPlanViewer : public QDialog
{
    Q_OBJECT
public:
    TreatmentPlanViewer(QSqlDatabase db, const WorkContext& ctx, QWidget* parent = nullptr);

    // The tree of the chosen kind.
    void rebuildTree();
    void clickNode(QTreeWidgetItem* node);
    // "导入": a folder of plans.
    void importFrom(const QString& folder);

    QComboBox* kindBox() const { return m_kind; }
    QTreeWidget* tree() const { return m_tree; }
    QPlainTextEdit* textBox() const { return m_text; }
    QAction* importAction() const { return m_import; }

private:
    void chooseFolder();

    TreatmentPlanLibrary m_library;
    QComboBox* m_kind;
    QTreeWidget* m_tree;
    QPlainTextEdit* m_text;
    QAction* m_import;
};

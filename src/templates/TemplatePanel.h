#pragma once

#include "data/Templates.h"

#include <QSqlDatabase>
#include <QWidget>

class DataGrid;
class DocumentEditor;
class QComboBox;
class QLineEdit;
class QPushButton;
class RowsModel;
class WorkContext;

// The slide-out panel "模板列表" at the main window's right edge: the templates of an owner; a
// click adds one to the open record as the sheet "模板", filled with the patient's data, and
// "取消模板" takes it out again. The handle stays at the edge; clicking it slides the panel out
// (which loads the list) and in.
class TemplatePanel : public QWidget
{
    Q_OBJECT
public:
    TemplatePanel(QSqlDatabase db, const WorkContext& ctx, DocumentEditor& record,
                  QWidget* parent = nullptr);

    // The grid's columns.
    enum Column
    {
        Name,
        Type,
        Created,
        Number
    };

    QWidget* handle() const { return m_handle; }
    QComboBox* ownerBox() const { return m_owner; }
    QLineEdit* searchBox() const { return m_search; }
    DataGrid* grid() const { return m_grid; }
    QPushButton* cancelButton() const { return m_cancel; }

    bool isOut() const;
    // Slides the panel out (loading the list) or in.
    void slide(bool out);
    // Loads the list of the chosen owner; with no owner chosen the list stays as it is.
    void load();
    // A click on a row as the grid shows it.
    void clickRow(int row);
    // "取消模板".
    void cancelTemplate();

private:
    QSqlDatabase m_db;
    const WorkContext& m_ctx;
    DocumentEditor& m_record;
    DocumentEditor* m_buffer;
    QWidget* m_handle;
    QWidget* m_body;
    QComboBox* m_owner;
    QLineEdit* m_search;
    QPushButton* m_cancel;
    RowsModel* m_model;
    DataGrid* m_grid;
};

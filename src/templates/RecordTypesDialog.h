#pragma once

#include <QDialog>
#include <QSet>
#include <QSqlDatabase>
#include <QStringList>

class DataGrid;
class QLineEdit;
class QPushButton;
class RowsModel;
class WorkContext;

// "病历类型": the record types the selected patient does not have yet. The types ticked in the
// column "选择" become his records on "保存".
class RecordTypesDialog : public QDialog
{
    Q_OBJECT
public:
    RecordTypesDialog(QSqlDatabase db, const WorkContext& ctx, QWidget* parent = nullptr);

    // The columns of the grid.
    enum Column
    {
        Chosen,
        TypeName,
        Owner,
        Number
    };

    DataGrid* grid() const { return m_grid; }
    QLineEdit* searchBox() const { return m_search; }
    QPushButton* saveButton() const { return m_save; }

    // Ticks or unticks the row of the grid as it is shown.
    void toggle(int row);
    // The ticked types, in the order listed.
    QStringList chosen() const;
    // "保存": adds the ticked types; closes when any was added.
    void save();

private:
    void load();
    void search(const QString& text);

    QSqlDatabase m_db;
    const WorkContext& m_ctx;
    RowsModel* m_model;
    DataGrid* m_grid;
    QLineEdit* m_search;
    QPushButton* m_save;
    QSet<int> m_ticked; // rows of the model
};

#pragma once

#include <QDialog>
#include <QSqlDatabase>

class DataGrid;
class QTextEdit;
class RowsModel;
class WorkContext;

// The notes written on a record returned to the ward, for the selected patient. Nothing is written.
class ReturnedNoteDialog : public QDialog
{
    Q_OBJECT
public:
    ReturnedNoteDialog(QSqlDatabase db, const WorkContext& ctx, QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    QTextEdit* memo() const { return m_memo; }
    void showNote(int row);

private:
    DataGrid* m_grid;
    RowsModel* m_model;
    QTextEdit* m_memo;
    int m_noteColumn = -1;
};

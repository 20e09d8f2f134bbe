#pragma once

#include <QSqlDatabase>
#include <QWidget>

class DataGrid;
class DocumentEditor;
class QSplitter;
class RowsModel;
class WorkContext;

// The page of other records to read while writing: the records of the operator's patients in a
// grid, the one clicked shown read-only beside it. "复制" puts its selected text in the scratch
// text for pasting into the open record.
class ReferencePage : public QWidget
{
    Q_OBJECT
public:
    ReferencePage(QSqlDatabase db, WorkContext& ctx, QWidget* parent = nullptr);

    void load(const QString& office, const QString& doctor);
    // Shows the record of a row of the grid (as shown).
    void showRow(int row);
    // Copies the viewer's selection into the scratch text (and the clipboard).
    void copySelection();

    DataGrid* grid() const { return m_grid; }
    DocumentEditor* viewer() const { return m_viewer; }

private:
    // 主诉 can be long; the other columns are short.
    static constexpr int MaxColumnWidth = 180;
    void fitGrid();

    QSqlDatabase m_db;
    WorkContext& m_ctx;
    DataGrid* m_grid;
    RowsModel* m_model;
    DocumentEditor* m_viewer;
    QSplitter* m_splitter;
};

#pragma once

#include "ui/GridProxyModel.h"
#include "ui/PendingEdits.h"
#include "ui/PickList.h"

#include <QColor>
#include <QHash>
#include <QTableView>

class GridFooter;
class GridItemDelegate;
class GridPrinter;
class GroupedHeaderView;
class PendingEditsModel;
class QPrinter;

// The program's one data grid. A window hands it a model (a query's, a QSqlTableModel, or any
// in-memory table) and sets titles, widths, pick lists, a footer and printing; the grid never
// touches the database itself.
//
// Column numbers are always the model's columns. Row numbers are the grid's rows as shown (after
// sorting and filtering); sourceRow() turns one into the model's row.
//
// Read-only list with a footer:
//     grid->setSourceModel(model);
//     grid->setFooterText(0, "总计：");
//     grid->setFooterRowCount(1);
//     grid->fitColumns();
//
// Batch editing: edits, new rows and deletions stay in the grid until save(); cancel() drops
// them; the model is written only by the GridSaver (or, without one, directly).
//     grid->setReadOnly(false);
//     grid->setSaver(&saver);
//     grid->setPickList(3, PickList({{"主任医师", 9}, {"副主任医师", 9}, {"主治医师", 8}}));
//     grid->appendRow({{1, patId}});
//     if (!grid->save()) Messages::error(grid->lastError());
//
// Printing: grid->setPrintTitle("综合查询"); grid->printPreview(); or grid->exportPdf(path).
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // The grid does not own the model. Pending edits of a previous model are dropped.
    void setSourceModel(QAbstractItemModel* model);
    QAbstractItemModel* sourceModel() const;

    // --- columns
    void setColumnTitle(int column, const QString& title);
    // One title per column from the first; "血压|上午" puts the column under the group title
    // "血压", shared by neighbouring columns naming the same group.
    void setColumnTitles(const QStringList& titles);
    void addColumnGroup(const QString& title, int firstColumn, int lastColumn);
    QString columnTitle(int column) const;
    void setColumnReadOnly(int column, bool readOnly = true);
    void setColumnWidths(const QList<int>& widths);
    // Widens or narrows every shown column to its titles, cells and footer text; `maxWidth`
    // (pixels, 0 for none) keeps a column of long texts from pushing the others off screen.
    void fitColumns(int maxWidth = 0);
    // Qt date-time format for a date column, e.g. "yyyy-MM-dd".
    void setDateFormat(int column, const QString& format);
    // An input mask for the column's editor (QLineEdit syntax, e.g. "9999-99-99;_"); a cell left
    // with nothing but the mask's separators is stored as empty text.
    void setInputMask(int column, const QString& mask);
    // A read-only grid (the default) starts no editor; an editable one still keeps read-only
    // columns.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    void setWholeRowSelection(bool wholeRow);

    // --- pick lists
    void setPickList(int column, const PickList& list);
    // For lists that depend on the row: called with the cell (in model()) about to be shown or
    // edited.
    void setPickListProvider(int column, GridProxyModel::PickListProvider provider);
    void clearPickList(int column);

    // --- filtering (client side; sorting is by clicking a title, or sortByColumn())
    // Shows only rows where a searched column's shown text contains `text`; empty shows all.
    void setFilterText(const QString& text);
    QString filterText() const;
    // The columns searched; empty (the default) searches every shown column.
    void setFilterColumns(const QList<int>& columns);

    // --- footer row
    void setFooterText(int column, const QString& text);
    // The column shows the number of rows in view (filtered, without rows marked deleted).
    void setFooterRowCount(int column);
    void setFooterColor(const QColor& color);
    void clearFooter();
    QString footerText(int column) const;
    // Rows in view that are not marked for deletion.
    int rowCount() const;

    // --- values of the rows in view
    int sourceRow(int row) const;
    QVariant value(int row, int column) const; // stored value
    QString shownText(int row, int column) const;
    bool setValue(int row, int column, const QVariant& stored);
    int currentRow() const;

    // --- batch editing
    void setSaver(GridSaver* saver);
    // Appends a row with the given stored values (column -> value), makes it current and
    // returns its row.
    int appendRow(const QHash<int, QVariant>& values = {});
    // Marks the row for deletion (a new row just goes). False when there is no such row.
    bool deleteRow(int row);
    bool deleteCurrentRow() { return deleteRow(currentRow()); }
    // Rows marked for deletion are hidden (default) or shown struck out until saved.
    void setDeletedRowsHidden(bool hidden);
    bool hasPendingChanges() const;
    // Writes the pending edits through the saver. On failure returns false, keeps every edit
    // and leaves the reason in lastError().
    bool save();
    QString lastError() const { return m_lastError; }
    void cancel();

    // --- printing
    void setPrintTitle(const QString& title) { m_printTitle = title; }
    // "{page}", "{pages}" and "{date}" are replaced; default "第 {page} 页  共 {pages} 页".
    void setPageFooter(const QString& format) { m_pageFooter = format; }
    // Prints the rows and columns in view on A4, turned to landscape when the columns need it.
    bool print(QPrinter* printer);
    bool exportPdf(const QString& path);
    // Opens the print preview, from which the user prints.
    void printPreview();

    // --- keyboard
    // Enter goes on to the next cell (and the next row after the last column), as on a form.
    void setEnterMovesToNextCell(bool on);
    void moveToNextCell();

    GroupedHeaderView* groupedHeader() const { return m_header; }
    GridFooter* footer() const { return m_footer; }
    GridProxyModel* gridModel() const { return m_proxy; }

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

signals:
    void pendingChangesChanged(bool pending);
    void rowCountChanged(int rows);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void updateGeometries() override;

private:
    using QTableView::setModel;

    struct FooterCell
    {
        QString text;
        bool count = false;
    };

    QList<int> shownColumns() const;
    QWidget* openEditor() const;
    void applyFilter();
    void refreshFooter();
    void layoutFooter();
    void restoreSort();
    GridPrinter makePrinter() const;
    bool printPrepared(QPrinter* printer) const;

    PendingEditsModel* m_edits;
    GridProxyModel* m_proxy;
    GroupedHeaderView* m_header;
    GridItemDelegate* m_delegate;
    GridFooter* m_footer = nullptr;
    GridSaver* m_saver = nullptr;
    ModelSaver m_modelSaver;
    QHash<int, FooterCell> m_footerCells;
    QList<int> m_filterColumns;
    QString m_filterText;
    QString m_lastError;
    QString m_printTitle;
    QString m_pageFooter = QStringLiteral("第 {page} 页  共 {pages} 页");
    bool m_readOnly = true;
    bool m_enterMoves = false;
    int m_lastRowCount = -1;
};

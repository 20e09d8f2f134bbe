// Tables at the caret. Every change is a command: the host sees it, the mode applies, a
// read-only table refuses it, and it is one undo step. Nothing may make a table the stored form
// could not read back: its limits on rows, columns, cells and nesting hold here too.
#include "editor/internal/EditorOperations.h"

#include "editor/internal/DocumentXml.h"
#include "editor/internal/EditController.h"
#include "editor/internal/EditorDocument.h"
#include "editor/internal/PageLayout.h"
#include "editor/internal/RevisionEditing.h"
#include "editor/internal/SheetText.h"
#include "editor/internal/TextMarks.h"

#include <QTextCursor>
#include <QTextTable>

namespace {

// Counts rows times columns for this frame if it is a table, then recurses into child frames, so
// cells of nested tables count as well.
int cellsIn(const QTextFrame* frame)
{
    int cells = 0;
    if (auto* table = qobject_cast<const QTextTable*>(frame))
        cells += table->rows() * table->columns();
    for (const QTextFrame* child : frame->childFrames())
        cells += cellsIn(child);
    return cells;
}

// Sums cells over every sheet, so the cell limit checked by the commands is for the whole
// document, not one table or sheet.
int documentCells(const EditorDocument& document)
{
    int cells = 0;
    for (int i = 0; i < document.sheetCount(); ++i)
        cells += cellsIn(document.sheet(i)->rootFrame());
    return cells;
}

// Counts the tables enclosing the cursor, from its current frame outward; 0 outside any table, 2
// inside a table within a table.
int nesting(const QTextCursor& cursor)
{
    int depth = 0;
    for (QTextFrame* frame = cursor.currentFrame(); frame; frame = frame->parentFrame()) {
        if (qobject_cast<QTextTable*>(frame))
            ++depth;
    }
    return depth;
}

// Column widths after a column is added at `at` (as wide as its neighbour) or removed from it.
// Percentages are scaled back to the table's width; fixed widths simply add up.
QList<QTextLength> widenedColumns(const QList<QTextLength>& widths, int at, bool insert)
{
    // With no constraints the table has no column widths to keep, so nothing is changed.
    if (widths.isEmpty())
        return widths;
    QList<QTextLength> result = widths;
    if (insert) {
        // The copy comes from the column at `at`, or from the last column when `at` is past the
        // end; it is inserted at `at` clamped to 0..size, so an index one past the end appends.
        const QTextLength copy = result[std::clamp(at, 0, int(result.size()) - 1)];
        result.insert(std::clamp(at, 0, int(result.size())), copy);
    } else if (at >= 0 && at < result.size()) {
        result.removeAt(at);
    }
    // Example: [50%, 50%] with a column inserted at 1 becomes [50%, 50%, 50%]; before is 100 and
    // after is 150, so each is scaled by 100/150 to 33.3%. Removing the first of [25%, 25%, 50%]
    // gives 100/75 and [33.3%, 66.7%].
    double before = 0;
    double after = 0;
    for (const QTextLength& w : widths)
        before += w.type() == QTextLength::PercentageLength ? w.rawValue() : 0;
    for (const QTextLength& w : result)
        after += w.type() == QTextLength::PercentageLength ? w.rawValue() : 0;
    // Scaling happens only when both lists hold some percentage; a removal that leaves no
    // percentage column, or fixed-only widths, leaves the values as they are.
    if (before > 0 && after > 0) {
        for (QTextLength& w : result) {
            if (w.type() == QTextLength::PercentageLength)
                w = QTextLength(QTextLength::PercentageLength, w.rawValue() * before / after);
        }
    }
    return result;
}

// True when the cells hold text other than the current author's own tracked insertions: a tracked
// deletion must then leave it struck out rather than take the cells away.
bool cellsHoldOthersText(QTextTable* table, int row, int rows, int column, int columns,
                         const EditAuthor& who)
{
    QTextDocument* text = table->document();
    // Every grid position is visited, so a merged cell is checked once per position it covers;
    // that only repeats work, since the first foreign character ends the search.
    for (int r = row; r < row + rows; ++r) {
        for (int c = column; c < column + columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            for (int i = cell.firstPosition(); i < cell.lastPosition(); ++i) {
                // Table structure and paragraph separators hold no author's text and are skipped.
                if (RevisionEditing::isStructural(text, i) ||
                    text->characterAt(i) == QChar::ParagraphSeparator)
                    continue;
                const RevisionRecord* record =
                    who.table->find(TextMarks::revisionOf(RevisionEditing::formatAt(text, i)));
                // Text already marked deleted counts as neither own nor foreign: striking it again
                // adds nothing.
                const bool own =
                    record && record->kind == RevisionKind::Insert && record->author == who.name;
                const bool deleted = record && record->kind == RevisionKind::Delete;
                if (!own && !deleted)
                    return true;
            }
        }
    }
    return false;
}

// Strikes out the text of the cells, from the last so that earlier positions stay put.
void strikeCells(QTextTable* table, int row, int rows, int column, int columns, EditAuthor& who)
{
    for (int r = row + rows - 1; r >= row; --r) {
        for (int c = column + columns - 1; c >= column; --c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // Only the cell anchored at (r, c) is struck, so a cell spanning several grid
            // positions is struck once and not once per position.
            if (cell.row() == r && cell.column() == c)
                RevisionEditing::removeRange(table->document(), cell.firstPosition(),
                                             cell.lastPosition(), who);
        }
    }
}

} // namespace

QTextTable* EditorOperations::caretTable(int* row, int* rows, int* column, int* columns) const
{
    // The caret's cursor is only read here; the command later works on its own cursor and looks
    // the table up again.
    const QTextCursor cursor = m_caret->cursor();
    QTextTable* table = cursor.currentTable();
    if (!table)
        return nullptr;
    // A selection across cells gives the selected block of cells; otherwise the span of the single
    // cell under the caret is used, so a merged cell reports its full rows and columns.
    if (cursor.hasComplexSelection()) {
        cursor.selectedTableCells(row, rows, column, columns);
    } else {
        const QTextTableCell cell = table->cellAt(cursor);
        *row = cell.row();
        *column = cell.column();
        *rows = cell.rowSpan();
        *columns = cell.columnSpan();
    }
    return table;
}

// The cell range is taken from the caret before the command starts and handed to `change` together
// with the table at the command's cursor.
int EditorOperations::tableCommand(
    const QString& name, const std::function<bool(QTextTable*, int, int, int, int)>& change)
{
    int row = 0, rows = 0, column = 0, columns = 0;
    if (!caretTable(&row, &rows, &column, &columns))
        return 1;
    bool done = false;
    const int failed = atCaret(
        name, [&](QTextCursor& c) { done = change(c.currentTable(), row, rows, column, columns); });
    // 1 when the command itself failed or when `change` turned the edit down by returning false.
    return failed || !done ? 1 : 0;
}

int EditorOperations::InsertTable(int rows, int columns)
{
    // Columns are checked before the widths are built, which keeps 100.0 / columns away from zero
    // and the width list bounded; rows and the other limits are left to the overload.
    if (columns < 1 || columns > DocumentXml::MaxTableColumns)
        return 1;
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderBrush(Qt::black);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setCellSpacing(0);
    // Single collapsed black borders with no spacing, a padding converted by PageUnits::toPixels,
    // full width and equal percentage columns: four columns get 25% each.
    format.setCellPadding(PageUnits::toPixels(10));
    format.setBorderCollapse(true);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints(
        QList<QTextLength>(columns, QTextLength(QTextLength::PercentageLength, 100.0 / columns)));
    return InsertTable(rows, columns, format);
}

int EditorOperations::InsertTable(int rows, int columns, const QTextTableFormat& format)
{
    // The row and column bounds are tested before the product rows * columns is formed, so
    // short-circuiting keeps that product within the limits' range; nesting adds one for the new
    // table itself.
    if (rows < 1 || columns < 1 || rows > DocumentXml::MaxTableRows ||
        columns > DocumentXml::MaxTableColumns ||
        documentCells(*m_document) + rows * columns > DocumentXml::MaxTableCells ||
        nesting(m_caret->cursor()) + 1 > DocumentXml::MaxTableDepth) {
        return 1;
    }
    return atCaret(QStringLiteral("InsertTable"), [&](QTextCursor& c) {
        QTextTable* table = c.insertTable(rows, columns, format);
        // The caret moves into the first cell of the new table, so typing goes straight into the
        // table.
        c = table->cellAt(0, 0).firstCursorPosition();
    });
}

int EditorOperations::InsertRowBefore()
{
    return tableCommand(
        QStringLiteral("InsertRowBefore"), [&](QTextTable* t, int r, int, int, int) {
            // Each new row adds one cell per column to the document's total.
            if (t->rows() + 1 > DocumentXml::MaxTableRows ||
                documentCells(*m_document) + t->columns() > DocumentXml::MaxTableCells)
                return false;
            t->insertRows(r, 1);
            return true;
        });
}

int EditorOperations::InsertRowAfter()
{
    return tableCommand(
        QStringLiteral("InsertRowAfter"), [&](QTextTable* t, int r, int n, int, int) {
            if (t->rows() + 1 > DocumentXml::MaxTableRows ||
                documentCells(*m_document) + t->columns() > DocumentXml::MaxTableCells)
                return false;
            // r + n is the row after the last selected row, so the new row goes below the whole
            // selection or below a cell spanning several rows.
            t->insertRows(r + n, 1);
            return true;
        });
}

int EditorOperations::DeleteRow()
{
    EditAuthor who = m_controller->author();
    return tableCommand(QStringLiteral("DeleteRow"), [&](QTextTable* t, int r, int n, int, int) {
        // Under tracked changes rows holding anyone else's text stay and are struck out; rows
        // holding only the author's own tracked insertions are removed outright, as when tracking
        // is off.
        if (who.tracking && cellsHoldOthersText(t, r, n, 0, t->columns(), who)) {
            // The rows stay with their text struck out; accepting the revisions empties them.
            strikeCells(t, r, n, 0, t->columns(), who);
            return true;
        }
        t->removeRows(r, n);
        return true;
    });
}

int EditorOperations::InsertColumnBefore()
{
    return tableCommand(
        QStringLiteral("InsertColumnBefore"), [&](QTextTable* t, int, int, int c, int) {
            // A new column adds one cell per row to the document's total.
            if (t->columns() + 1 > DocumentXml::MaxTableColumns ||
                documentCells(*m_document) + t->rows() > DocumentXml::MaxTableCells)
                return false;
            QTextTableFormat f = t->format();
            // The widths are computed from the format as it stands before insertColumns and
            // written back afterwards, so the scaled list replaces whatever the insertion leaves
            // in the format.
            f.setColumnWidthConstraints(widenedColumns(f.columnWidthConstraints(), c, true));
            t->insertColumns(c, 1);
            t->setFormat(f);
            return true;
        });
}

int EditorOperations::InsertColumnAfter()
{
    return tableCommand(
        QStringLiteral("InsertColumnAfter"), [&](QTextTable* t, int, int, int c, int n) {
            if (t->columns() + 1 > DocumentXml::MaxTableColumns ||
                documentCells(*m_document) + t->rows() > DocumentXml::MaxTableCells)
                return false;
            QTextTableFormat f = t->format();
            // c + n is the column after the last selected one, so the copied width is that
            // neighbour's, or the last column's when the selection ends at the right edge.
            f.setColumnWidthConstraints(widenedColumns(f.columnWidthConstraints(), c + n, true));
            t->insertColumns(c + n, 1);
            t->setFormat(f);
            return true;
        });
}

int EditorOperations::DeleteColumn()
{
    EditAuthor who = m_controller->author();
    return tableCommand(QStringLiteral("DeleteColumn"), [&](QTextTable* t, int, int, int c, int n) {
        if (who.tracking && cellsHoldOthersText(t, 0, t->rows(), c, n, who)) {
            strikeCells(t, 0, t->rows(), c, n, who);
            return true;
        }
        QTextTableFormat f = t->format();
        QList<QTextLength> widths = f.columnWidthConstraints();
        // Each removal takes out the column now at index c, so n passes drop columns c..c+n-1 and
        // rescale the percentages after each one.
        for (int i = 0; i < n; ++i)
            widths = widenedColumns(widths, c, false);
        f.setColumnWidthConstraints(widths);
        // Once every column is removed the table itself goes, so the saved format is only written
        // back when some columns remain.
        const bool wholeTable = n >= t->columns();
        t->removeColumns(c, n);
        if (!wholeTable)
            t->setFormat(f);
        return true;
    });
}

int EditorOperations::MergeTable()
{
    // Merging needs a selection across cells; a caret inside a single cell returns 1 without
    // starting a command.
    if (!m_caret->cursor().hasComplexSelection())
        return 1;
    return tableCommand(QStringLiteral("MergeTable"),
                        [&](QTextTable* t, int r, int n, int c, int m) {
                            t->mergeCells(r, c, n, m);
                            return true;
                        });
}

int EditorOperations::SplitTable()
{
    return tableCommand(QStringLiteral("SplitTable"),
                        [&](QTextTable* t, int r, int n, int c, int m) {
                            // Only a cell or selection spanning more than one row or column can be
                            // split; the cell at the selection's top-left corner goes back to 1 by
                            // 1.
                            if (n <= 1 && m <= 1)
                                return false;
                            t->splitCell(r, c, 1, 1);
                            return true;
                        });
}

int EditorOperations::EqualRowHeights()
{
    int row = 0, rows = 0, column = 0, columns = 0;
    QTextTable* table = caretTable(&row, &rows, &column, &columns);
    if (!table)
        return 1;
    // Row heights come from the body's page layout only when the caret is in the active sheet's
    // body; a table in a header or footer gets an empty list and the command returns 1.
    const std::vector<double> heights =
        m_document->activeSheetText() == m_caret->story()
            ? m_document->activeSheetText()->pageLayout()->rowHeights(table)
            : std::vector<double>();
    if (heights.empty())
        return 1;
    // Every row is raised to the tallest: with heights 20, 35 and 28 each cell gets a minimum of
    // 35, and a cell spanning two rows gets 70. The whole table is set, not just the selection.
    const double tallest = *std::max_element(heights.begin(), heights.end());
    return tableCommand(QStringLiteral("EqualRowHeights"), [&](QTextTable* t, int, int, int, int) {
        for (int r = 0; r < t->rows(); ++r) {
            for (int c = 0; c < t->columns(); ++c) {
                QTextTableCell cell = t->cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue;
                QTextCharFormat f = cell.format();
                f.setProperty(TextMarks::CellMinHeight, tallest * cell.rowSpan());
                cell.setFormat(f);
            }
        }
        return true;
    });
}

int EditorOperations::EqualColumnWidths()
{
    return tableCommand(
        QStringLiteral("EqualColumnWidths"), [&](QTextTable* t, int, int, int, int) {
            QTextTableFormat f = t->format();
            const int n = t->columns();
            // Every column gets an equal share of the table width regardless of the selection:
            // three columns get 33.3% each. The table has at least one column, so n is never zero.
            f.setColumnWidthConstraints(
                QList<QTextLength>(n, QTextLength(QTextLength::PercentageLength, 100.0 / n)));
            t->setFormat(f);
            return true;
        });
}

int EditorOperations::SetTableFormat(const QTextTableFormat& format)
{
    return tableCommand(QStringLiteral("SetTableFormat"), [&](QTextTable* t, int, int, int, int) {
        QTextTableFormat f = t->format();
        // merge overlays only the properties set in `format`, so everything else the table had is
        // kept.
        f.merge(format);
        t->setFormat(f);
        return true;
    });
}

int EditorOperations::ConvertCell()
{
    return tableCommand(
        QStringLiteral("ConvertCell"), [&](QTextTable* t, int r, int n, int c, int m) {
            // A toggle over the selected range: when every position already holds a field cell the
            // mark is cleared from all, otherwise it is set on all. Example: two of three cells
            // marked results in all three marked.
            bool allFields = true;
            for (int row = r; row < r + n; ++row) {
                for (int col = c; col < c + m; ++col)
                    allFields = allFields && TextMarks::isFieldCell(t->cellAt(row, col).format());
            }
            for (int row = r; row < r + n; ++row) {
                for (int col = c; col < c + m; ++col) {
                    QTextTableCell cell = t->cellAt(row, col);
                    // Positions covered by a merged cell are skipped, so each cell's format is
                    // written once, at its anchor.
                    if (cell.row() != row || cell.column() != col)
                        continue;
                    QTextCharFormat f = cell.format();
                    if (allFields)
                        f.clearProperty(TextMarks::FieldCell);
                    else
                        f.setProperty(TextMarks::FieldCell, true);
                    cell.setFormat(f);
                }
            }
            return true;
        });
}

int EditorOperations::SetTableReadOnly(bool readOnly)
{
    int row = 0, rows = 0, column = 0, columns = 0;
    if (!caretTable(&row, &rows, &column, &columns))
        return 1;
    bool done = false;
    // atCaret is called directly, with its third argument set to true, instead of going through
    // tableCommand; the table is taken from the command's cursor.
    const int failed = atCaret(
        QStringLiteral("SetTableReadOnly"),
        [&](QTextCursor& c) {
            QTextTable* table = c.currentTable();
            QTextTableFormat f = table->format();
            if (readOnly)
                f.setProperty(TextMarks::ReadOnlyTable, true);
            else
                f.clearProperty(TextMarks::ReadOnlyTable);
            table->setFormat(f);
            done = true;
        },
        true);
    return failed || !done ? 1 : 0;
}

/*
 * Tests DocumentEditor's table commands on a 3 x 3 table of the letters a to i, comparing a
 * compact text picture of the cells after each command and again after Undo. Each entry in the
 * Cases table sets a caret or a cell selection with caretIn or cellsFrom and runs one command.
 * shape draws the grid, and widthSum checks that the column percentages still total 100. Further
 * tests cover commands that must fail, the size limits of stored tables, tracked row deletion,
 * equal widths and heights, cells converted to form cells, and read-only tables in both document
 * modes.
 */
#include "EditorTesting.h"
#include "support/QtPrinters.h"

#include "editor/internal/EditorInternals.h"
#include "editor/internal/PageLayout.h"
#include "editor/internal/SheetText.h"

#include <QTest>
#include <QTextTable>
#include <functional>
#include <gtest/gtest.h>

using namespace EditorTesting;

namespace {

QTextTable* firstTable(DocumentEditor& e)
{
    // Only the first child frame of the root frame is checked, cast to a table; the result is null
    // when there is none, which shape shows as "no table".
    const auto frames = sheet(e)->rootFrame()->childFrames();
    return frames.isEmpty() ? nullptr : qobject_cast<QTextTable*>(frames.front());
}

// A 3 x 3 table whose cells hold "a" to "i", between two paragraphs.
QTextTable* letters(DocumentEditor& e)
{
    // The paragraph before the table means position 0 lies outside the table, which the failure
    // test relies on.
    fill(e, QStringLiteral("前"));
    e.InsertTable(3, 3);
    QTextTable* table = firstTable(e);
    const QString text = QStringLiteral("abcdefghi");
    for (int i = 0; i < 9; ++i)
        table->cellAt(i / 3, i % 3).firstCursorPosition().insertText(text.mid(i, 1));
    // Clearing the stacks makes the single Undo in each case undo the command and not the filling.
    sheet(e)->clearUndoRedoStacks();
    return table;
}

void caretIn(DocumentEditor& e, int row, int column)
{
    EditorInternals::view(e)->setTextCursor(
        firstTable(e)->cellAt(row, column).firstCursorPosition());
}

void cellsFrom(DocumentEditor& e, int row, int column, int lastRow, int lastColumn)
{
    QTextTable* table = firstTable(e);
    QTextCursor cursor = table->cellAt(row, column).firstCursorPosition();
    // An anchor in one cell and a position in another make Qt treat the selection as a rectangle
    // of cells.
    cursor.setPosition(table->cellAt(lastRow, lastColumn).lastPosition(), QTextCursor::KeepAnchor);
    EditorInternals::view(e)->setTextCursor(cursor);
}

// Rows separated by '/', cells by '|'; a cell covered by a merged one shows as '<' (by the cell
// to its left) or '^' (by the cell above).
QString shape(QTextTable* table)
{
    if (!table)
        return QStringLiteral("no table");
    QStringList rows;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // The row is checked before the column, so a cell covered from above and to the left
            // shows as '^'. Merging (0, 0) to (1, 1) gives "a b+d e|<|c/^|^|f": (0, 1) keeps its
            // row and shows '<', while (1, 0) and (1, 1) show '^'.
            if (cell.row() != r) {
                cells << QStringLiteral("^");
            } else if (cell.column() != c) {
                cells << QStringLiteral("<");
            } else {
                QTextCursor text(table->document());
                text.setPosition(cell.firstPosition());
                text.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
                // selectedText marks block breaks with U+2029; turning them into '+' shows where a
                // merged cell holds several paragraphs.
                cells << text.selectedText().replace(QChar::ParagraphSeparator, u'+');
            }
        }
        rows << cells.join(u'|');
    }
    return rows.join(u'/');
}

double widthSum(QTextTable* table)
{
    double sum = 0;
    // The raw values are summed without checking their type; the tests expect percentages that
    // total 100.
    for (const QTextLength& w : table->format().columnWidthConstraints())
        sum += w.rawValue();
    return sum;
}

struct TableCase
{
    const char* name;
    std::function<int(DocumentEditor&)> run;
    const char* shape;                        // of the table afterwards
    // The default is the untouched letters table; a case that changes the table before its command
    // supplies its own picture.
    const char* before = "a|b|c/d|e|f/g|h|i"; // and once the command is undone
};

const TableCase Cases[] = {
    {"InsertRowBefore",
     [](DocumentEditor& e) {
         caretIn(e, 1, 1);
         return e.InsertRowBefore();
     },
     "a|b|c/||/d|e|f/g|h|i"},
    {"InsertRowAfter",
     [](DocumentEditor& e) {
         caretIn(e, 1, 1);
         return e.InsertRowAfter();
     },
     "a|b|c/d|e|f/||/g|h|i"},
    {"DeleteRow",
     [](DocumentEditor& e) {
         caretIn(e, 1, 1);
         return e.DeleteRow();
     },
     "a|b|c/g|h|i"},
    {"DeleteRowsOfACellSelection",
     [](DocumentEditor& e) {
         // The selection covers rows 0 and 1, so both rows are deleted.
         cellsFrom(e, 0, 0, 1, 1);
         return e.DeleteRow();
     },
     "g|h|i"},
    {"InsertColumnBefore",
     [](DocumentEditor& e) {
         caretIn(e, 0, 0);
         return e.InsertColumnBefore();
     },
     "|a|b|c/|d|e|f/|g|h|i"},
    {"InsertColumnAfter",
     [](DocumentEditor& e) {
         caretIn(e, 0, 2);
         return e.InsertColumnAfter();
     },
     "a|b|c|/d|e|f|/g|h|i|"},
    {"DeleteColumn",
     [](DocumentEditor& e) {
         caretIn(e, 2, 1);
         return e.DeleteColumn();
     },
     "a|c/d|f/g|i"},
    {"MergeTableJoinsTheSelectedCells",
     [](DocumentEditor& e) {
         cellsFrom(e, 0, 0, 1, 1);
         return e.MergeTable();
     },
     "a b+d e|<|c/^|^|f/g|h|i"},
    {"SplitTableUndoesAMerge",
     [](DocumentEditor& e) {
         // The merge is made directly on the QTextTable and the stacks are cleared, so Undo goes
         // back to this merged row and not to the letters.
         firstTable(e)->mergeCells(1, 0, 1, 3);
         sheet(e)->clearUndoRedoStacks();
         caretIn(e, 1, 0);
         return e.SplitTable();
     },
     "a|b|c/d e f||/g|h|i", "a|b|c/d e f|<|</g|h|i"},
    {"DeletingTheLastRowsRemovesTheTable",
     [](DocumentEditor& e) {
         // Deleting every row removes the whole table, so firstTable returns null.
         cellsFrom(e, 0, 0, 2, 2);
         return e.DeleteRow();
     },
     "no table"},
};

class TableCommand : public ::testing::TestWithParam<TableCase>
{
};

TEST_P(TableCommand, leaves_the_expected_cells)
{
    auto editor = makeEditor();
    letters(*editor);
    // Each command returns 0 on success.
    ASSERT_EQ(GetParam().run(*editor), 0);
    EXPECT_EQ(shape(firstTable(*editor)), QString::fromUtf8(GetParam().shape));
    // Widths are checked only while a table remains. The number of width constraints must match
    // the number of columns, so column inserts and deletes keep the constraints in step.
    if (QTextTable* table = firstTable(*editor)) {
        EXPECT_NEAR(widthSum(table), 100, 0.01);
        EXPECT_EQ(table->format().columnWidthConstraints().size(), table->columns());
    }
    editor->Undo();
    EXPECT_EQ(shape(firstTable(*editor)), QString::fromUtf8(GetParam().before));
}

INSTANTIATE_TEST_SUITE_P(Cases, TableCommand, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Tables, commands_outside_a_table_or_with_nothing_to_do_fail)
{
    auto editor = makeEditor();
    letters(*editor);
    // Position 0 is in the paragraph before the table, so the table commands have no table to act
    // on.
    setCaret(*editor, 0);
    EXPECT_NE(editor->InsertRowAfter(), 0);
    EXPECT_NE(editor->DeleteColumn(), 0);
    caretIn(*editor, 0, 0);
    EXPECT_NE(editor->MergeTable(), 0); // one cell, no cell selection
    EXPECT_NE(editor->SplitTable(), 0); // not a merged cell
    EXPECT_EQ(shape(firstTable(*editor)), "a|b|c/d|e|f/g|h|i");
}

// A table the stored form could not read back must not be made in the first place.
TEST(Tables, a_table_beyond_the_stored_forms_limits_is_refused)
{
    auto editor = makeEditor();
    // Zero rows, 65 columns and 10001 rows are refused.
    EXPECT_NE(editor->InsertTable(0, 3), 0);
    EXPECT_NE(editor->InsertTable(3, 65), 0);
    EXPECT_NE(editor->InsertTable(10001, 1), 0);
    // With the caret left in each new table, every further 1 x 1 table goes into the previous
    // table's cell. Eight levels are accepted, the ninth is refused, and the result must still
    // load from its stored text.
    for (int depth = 1; depth <= 8; ++depth)
        ASSERT_EQ(editor->InsertTable(1, 1), 0) << depth;
    EXPECT_NE(editor->InsertTable(1, 1), 0);
    EXPECT_EQ(editor->LoadFromText(editor->SaveToText()), 0);
}

TEST(Tables, tracked_row_deletion_strikes_others_text_and_keeps_the_row)
{
    auto editor = makeEditor();
    letters(*editor);
    editor->SetRevisionMode(true);
    caretIn(*editor, 1, 0);
    ASSERT_EQ(editor->DeleteRow(), 0);
    EXPECT_EQ(shape(firstTable(*editor)), "a|b|c/d|e|f/g|h|i");
    // The text of row 1 was not written under revision mode, so it is struck out instead of
    // removed. GetPlainText leaves it out, and the three empty lines stand for that row's cells.
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("前\na\nb\nc\n\n\n\ng\nh\ni\n"));
    editor->AcceptAllRevisions();
    // Accepting the deletion empties the cells but keeps the row.
    EXPECT_EQ(shape(firstTable(*editor)), "a|b|c/||/g|h|i");
}

TEST(Tables, tracked_deletion_of_a_row_of_ones_own_text_removes_it)
{
    auto editor = makeEditor();
    letters(*editor);
    editor->SetRevisionMode(true);
    caretIn(*editor, 1, 0);
    editor->InsertRowAfter();
    caretIn(*editor, 2, 0);
    // The new row holds only this user's own tracked text, so DeleteRow takes the row out
    // completely and the original shape comes back.
    editor->InsertText(QStringLiteral("新"));
    ASSERT_EQ(editor->DeleteRow(), 0);
    EXPECT_EQ(shape(firstTable(*editor)), "a|b|c/d|e|f/g|h|i");
}

TEST(Tables, equal_column_widths_and_row_heights)
{
    auto editor = makeEditor();
    letters(*editor);
    caretIn(*editor, 0, 0);
    editor->SetTableFormat([] {
        QTextTableFormat f;
        f.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 60),
                                     QTextLength(QTextLength::PercentageLength, 20),
                                     QTextLength(QTextLength::PercentageLength, 20)});
        return f;
    }());
    // The 60/20/20 split becomes three equal columns of 33.33 percent each.
    ASSERT_EQ(editor->EqualColumnWidths(), 0);
    for (const QTextLength& w : firstTable(*editor)->format().columnWidthConstraints())
        EXPECT_NEAR(w.rawValue(), 100.0 / 3, 0.001);

    caretIn(*editor, 1, 1);
    // Line breaks make cell (1, 1) three lines tall, so row 1 is more than twice the height of row
    // 0 before the heights are equalised.
    editor->InsertText(QStringLiteral("一\n二\n三"));
    PageLayout* layout = EditorInternals::document(*editor).activeSheetText()->pageLayout();
    auto heights = layout->rowHeights(firstTable(*editor));
    ASSERT_EQ(heights.size(), 3u);
    ASSERT_GT(heights[1], heights[0] * 2);
    ASSERT_EQ(editor->EqualRowHeights(), 0);
    heights = layout->rowHeights(firstTable(*editor));
    EXPECT_NEAR(heights[0], heights[1], 0.01);
    EXPECT_NEAR(heights[2], heights[1], 0.01);
}

// The fields-only mode leaves form cells open for writing and everything else closed.
TEST(Tables, converted_cells_take_text_in_the_fields_only_mode)
{
    auto editor = makeEditor();
    letters(*editor);
    caretIn(*editor, 1, 1);
    // ConvertCell makes cell (1, 1) a form cell, the only cell that accepts text in FieldsOnly
    // mode; cell (1, 2) refuses.
    ASSERT_EQ(editor->ConvertCell(), 0);
    editor->SetDocumentMode(DocumentMode::FieldsOnly);
    caretIn(*editor, 1, 1);
    EXPECT_EQ(editor->InsertText(QStringLiteral("写")), 0);
    caretIn(*editor, 1, 2);
    EXPECT_NE(editor->InsertText(QStringLiteral("写")), 0);
    EXPECT_EQ(shape(firstTable(*editor)), "a|b|c/d|写e|f/g|h|i");

    editor->SetDocumentMode(DocumentMode::Free);
    caretIn(*editor, 1, 1);
    // A second ConvertCell on the same cell turns it back, so FieldsOnly refuses it again.
    ASSERT_EQ(editor->ConvertCell(), 0);
    editor->SetDocumentMode(DocumentMode::FieldsOnly);
    caretIn(*editor, 1, 1);
    EXPECT_NE(editor->InsertText(QStringLiteral("再")), 0);
}

struct ReadOnlyEdit
{
    const char* name;
    std::function<void(DocumentEditor&)> run;
};

// Each entry tries a different way to change the table. The test compares SaveToText before and
// after, so entries that ignore the return value are judged by their effect.
const ReadOnlyEdit ReadOnlyEdits[] = {
    {"TypedKey",
     [](DocumentEditor& e) {
         caretIn(e, 1, 1);
         QTest::keyClick(EditorInternals::view(e), 'x');
     }},
    {"Backspace",
     [](DocumentEditor& e) {
         QTextCursor c = firstTable(e)->cellAt(1, 1).lastCursorPosition();
         EditorInternals::view(e)->setTextCursor(c);
         QTest::keyClick(EditorInternals::view(e), Qt::Key_Backspace);
     }},
    {"InsertText",
     [](DocumentEditor& e) {
         caretIn(e, 0, 0);
         e.InsertText(QStringLiteral("插"));
     }},
    {"SetBold",
     [](DocumentEditor& e) {
         cellsFrom(e, 0, 0, 1, 1);
         e.SetBold(true);
     }},
    {"DeleteAcrossTheTable",
     [](DocumentEditor& e) {
         // The selection runs from 0 to the end of the document, so it covers the paragraph and
         // the whole table.
         select(e, 0, sheet(e)->characterCount() - 1);
         QTest::keyClick(EditorInternals::view(e), Qt::Key_Delete);
     }},
    {"InsertRow",
     [](DocumentEditor& e) {
         caretIn(e, 0, 0);
         e.InsertRowAfter();
     }},
    {"DeleteColumn",
     [](DocumentEditor& e) {
         caretIn(e, 0, 0);
         e.DeleteColumn();
     }},
    {"MergeCells",
     [](DocumentEditor& e) {
         cellsFrom(e, 0, 0, 1, 1);
         e.MergeTable();
     }},
    {"ConvertCell",
     [](DocumentEditor& e) {
         caretIn(e, 0, 0);
         e.ConvertCell();
     }},
};

class ReadOnlyTable : public ::testing::TestWithParam<ReadOnlyEdit>
{
};

TEST_P(ReadOnlyTable, refuses_the_edit_in_every_mode)
{
    for (DocumentMode mode : {DocumentMode::Free, DocumentMode::FieldsOnly}) {
        auto editor = makeEditor();
        letters(*editor);
        caretIn(*editor, 0, 0);
        // Cell (0, 0) is made a form cell first, so FieldsOnly mode has a writable cell in the
        // table and read-only must still win over it.
        ASSERT_EQ(editor->ConvertCell(), 0);
        ASSERT_EQ(editor->SetTableReadOnly(true), 0);
        editor->SetDocumentMode(mode);
        const QString before = editor->SaveToText();
        GetParam().run(*editor);
        EXPECT_EQ(editor->SaveToText(), before) << "mode " << int(mode);
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, ReadOnlyTable, ::testing::ValuesIn(ReadOnlyEdits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Tables, a_read_only_table_can_be_made_writable_again)
{
    auto editor = makeEditor();
    letters(*editor);
    caretIn(*editor, 0, 0);
    ASSERT_EQ(editor->SetTableReadOnly(true), 0);
    // With the caret in cell (0, 0), the insert is refused while the table is read-only and
    // accepted once it is writable, putting "x" before "a".
    EXPECT_NE(editor->InsertText(QStringLiteral("x")), 0);
    ASSERT_EQ(editor->SetTableReadOnly(false), 0);
    EXPECT_EQ(editor->InsertText(QStringLiteral("x")), 0);
    EXPECT_EQ(shape(firstTable(*editor)), "xa|b|c/d|e|f/g|h|i");
}

} // namespace

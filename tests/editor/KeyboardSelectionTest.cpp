#include "EditorTesting.h"
#include "support/QtPrinters.h"

#include <QTest>
#include <QTextTable>
#include <gtest/gtest.h>

using namespace EditorTesting;

// Extending a selection with Shift and the arrow keys next to and inside a table. A QTextCursor
// crossing a table's edge takes in the whole table; a record's section after its header table
// must not lose every header cell to one Shift+Left and a Delete.
namespace {

// "ab", a 2 x 2 table (项目 结果 / 体温 36.5), then "ef" on its own line.
class KeyboardSelection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor = makeEditor();
        editor->show();
        fill(*editor, QStringLiteral("ab"));
        QTextCursor cursor(sheet(*editor));
        cursor.movePosition(QTextCursor::End);
        table = cursor.insertTable(2, 2);
        const char* cells[] = {"项目", "结果", "体温", "36.5"};
        for (int i = 0; i < 4; ++i)
            table->cellAt(i / 2, i % 2)
                .firstCursorPosition()
                .insertText(QString::fromUtf8(cells[i]));
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("ef"));
        sheet(*editor)->clearUndoRedoStacks();
        rawBefore = raw(*editor);
    }

    int afterTable() const { return table->lastPosition() + 1; }
    void press(Qt::Key key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(EditorInternals::view(*editor), key, Qt::ShiftModifier);
    }
    QTextCursor selection() const { return EditorInternals::view(*editor)->textCursor(); }
    // The cells a cell selection covers, as "row,column+rows x columns"; the selected text of a
    // selection within one cell or outside tables.
    QString selected() const
    {
        const QTextCursor c = selection();
        if (!c.hasComplexSelection())
            return c.selectedText();
        int row, rows, column, columns;
        c.selectedTableCells(&row, &rows, &column, &columns);
        return QStringLiteral("cells %1,%2+%3x%4").arg(row).arg(column).arg(rows).arg(columns);
    }
    bool holdsWholeTable() const
    {
        const QTextCursor c = selection();
        return c.selectionStart() < table->firstPosition() &&
               c.selectionEnd() > table->lastPosition();
    }

    std::unique_ptr<DocumentEditor> editor;
    QTextTable* table = nullptr;
    QString rawBefore;
};

} // namespace

TEST_F(KeyboardSelection, shift_left_after_a_table_then_delete_strikes_only_the_last_cell)
{
    editor->SetRevisionMode(true);
    setCaret(*editor, afterTable());
    press(Qt::Key_Left);
    EXPECT_FALSE(holdsWholeTable());
    EXPECT_EQ(selected(), QStringLiteral("36.5"));
    QTest::keyClick(EditorInternals::view(*editor), Qt::Key_Delete);
    EXPECT_EQ(raw(*editor), rawBefore);
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("ab\n项目\n结果\n体温\n\nef"));
}

TEST_F(KeyboardSelection, from_beside_a_table_each_direction_enters_the_nearest_cell)
{
    const int after = afterTable();
    const int before = 2; // the end of "ab"
    // The cell is the one the caret alone would move into.
    const struct
    {
        const char* name;
        int caret;
        Qt::Key key;
        const char* cell;
    } cases[] = {
        {"left from after", after, Qt::Key_Left, "36.5"},
        {"up from after", after, Qt::Key_Up, "36.5"},
        {"right from before", before, Qt::Key_Right, "项目"},
        {"down from before", 0, Qt::Key_Down, "项目"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setCaret(*editor, c.caret);
        press(c.key);
        EXPECT_FALSE(holdsWholeTable());
        EXPECT_EQ(selected(), QString::fromUtf8(c.cell));
    }
}

TEST_F(KeyboardSelection, goes_on_cell_by_cell_and_stops_at_the_tables_edge)
{
    setCaret(*editor, afterTable());
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    EXPECT_EQ(selected(), QStringLiteral("cells 1,0+1x2"));
    press(Qt::Key_Up);
    EXPECT_EQ(selected(), QStringLiteral("cells 0,0+2x2"));
    // Further keys never leave the table to take it in whole.
    press(Qt::Key_Left, 12);
    press(Qt::Key_Up, 3);
    EXPECT_FALSE(holdsWholeTable());
    EXPECT_GE(selection().selectionStart(), table->firstPosition());

    // Delete then clears the selected cells and keeps the table.
    editor->SetRevisionMode(true);
    QTest::keyClick(EditorInternals::view(*editor), Qt::Key_Delete);
    EXPECT_EQ(raw(*editor), rawBefore);
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("ab\n\n\n\n\nef"));
    EXPECT_EQ(table->rows(), 2);
}

TEST_F(KeyboardSelection, a_selection_of_text_beside_a_table_stops_at_its_edge)
{
    // "e" selected backwards from after it: the next Shift+Left would take in the whole table.
    select(*editor, afterTable() + 1, afterTable());
    press(Qt::Key_Left);
    EXPECT_EQ(selected(), QStringLiteral("e"));
    // From inside the last cell, Shift+Right stays in the table.
    setCaret(*editor, table->cellAt(1, 1).lastPosition());
    press(Qt::Key_Right, 2);
    EXPECT_FALSE(holdsWholeTable());
    EXPECT_FALSE(selection().hasSelection());
    // Selecting to the end of the document on purpose still takes in everything.
    setCaret(*editor, 0);
    QTest::keyClick(EditorInternals::view(*editor), Qt::Key_End,
                    Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(holdsWholeTable());
}

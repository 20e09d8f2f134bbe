/*
 * Checks that text arriving by routes other than plain typing is still tracked: input method
 * commits, Ctrl+V, direct paste, drop, Ctrl+X, and deletions that cross table cells. Events and
 * key clicks go to the editor's view, and results are read with raw() and marks(). Because raw()
 * keeps struck text, a tracked deletion leaves raw() unchanged while GetPlainText drops it. The
 * table tests build "ab", a 1 x 2 table and "ef" with tableDocument, whose raw form "ab[c[d]ef"
 * puts c at 3, d at 5 and e at 7.
 */
#include "EditorTesting.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>
#include <QTextTable>
#include <gtest/gtest.h>

using namespace EditorTesting;

// The places where tracking is known to slip in editors: text from an input method, paste and
// drop, cut, and deletions that cross paragraphs and table cells.
namespace {

// An event carrying only a commit string, as an input method sends when composition ends.
void commit(DocumentEditor& e, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(EditorInternals::view(e), &event);
}

// An event with preedit text and no attributes: composition in progress, nothing committed.
void preedit(DocumentEditor& e, const QString& text)
{
    QInputMethodEvent event(text, {});
    QApplication::sendEvent(EditorInternals::view(e), &event);
}

// "ab" before a 1 x 2 table holding "c" and "d", then "ef".
QTextTable* tableDocument(DocumentEditor& e)
{
    fill(e, QStringLiteral("ab"));
    QTextCursor cursor(sheet(e));
    cursor.movePosition(QTextCursor::End);
    QTextTable* table = cursor.insertTable(1, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("c"));
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("d"));
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("ef"));
    // Clearing the undo stacks keeps building the table from counting as an undo step.
    sheet(e)->clearUndoRedoStacks();
    return table;
}

// Selects both cells, which Qt turns into a cell selection.
void selectCells(DocumentEditor& e, QTextTable* table)
{
    // A fatal ASSERT in this void helper returns only from the helper, not from the calling test.
    QTextCursor cursor = table->cellAt(0, 0).firstCursorPosition();
    cursor.setPosition(table->cellAt(0, 1).lastCursorPosition().position(),
                       QTextCursor::KeepAnchor);
    ASSERT_TRUE(cursor.hasComplexSelection());
    EditorInternals::view(e)->setTextCursor(cursor);
}

class InputTraps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor = makeEditor();
        QApplication::clipboard()->clear();
    }
    std::unique_ptr<DocumentEditor> editor;
};

TEST_F(InputTraps, input_method_commit_is_tracked)
{
    fill(*editor, QStringLiteral("患者"));
    editor->SetRevisionMode(true);
    commit(*editor, QStringLiteral("头痛"));
    EXPECT_EQ(raw(*editor), QStringLiteral("患者头痛"));
    EXPECT_EQ(marks(*editor), "..ii");
}

TEST_F(InputTraps, composing_changes_nothing_and_the_commit_replaces_the_selection)
{
    fill(*editor, QStringLiteral("原文"));
    editor->SetRevisionMode(true);
    select(*editor, 0, 2);
    const QString before = editor->SaveToText();
    // Composition must not touch the selection; only the commit strikes "原文" and puts "新" after
    // the struck text, giving "ddi".
    preedit(*editor, QStringLiteral("xin"));
    EXPECT_EQ(editor->SaveToText(), before);
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("原文"));
    commit(*editor, QStringLiteral("新"));
    EXPECT_EQ(raw(*editor), QStringLiteral("原文新"));
    EXPECT_EQ(marks(*editor), "ddi");
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("新"));
}

TEST_F(InputTraps, paste_over_a_selection_is_tracked)
{
    fill(*editor, QStringLiteral("Hello world"));
    editor->SetRevisionMode(true);
    QApplication::clipboard()->setText(QStringLiteral("Bye"));
    select(*editor, 0, 5);
    // Ctrl+V over "Hello" strikes it and inserts "Bye" after it: five 'd', three 'i', six
    // unmarked.
    QTest::keyClick(EditorInternals::view(*editor), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(raw(*editor), "HelloBye world");
    EXPECT_EQ(marks(*editor), "dddddiii......");
}

TEST_F(InputTraps, pasted_formatting_is_kept_and_marked)
{
    fill(*editor, QStringLiteral("ab"));
    editor->SetRevisionMode(true);
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<b>粗</b>"));
    QApplication::clipboard()->setMimeData(data);
    setCaret(*editor, 1);
    // The view's paste is called directly with HTML only; the inserted character keeps its bold
    // and is still marked as an insertion.
    EditorInternals::view(*editor)->pasteClipboard();
    EXPECT_EQ(raw(*editor), QStringLiteral("a粗b"));
    EXPECT_EQ(marks(*editor), ".i.");
    EXPECT_EQ(RevisionEditing::formatAt(sheet(*editor), 1).fontWeight(), QFont::Bold);
}

TEST_F(InputTraps, cut_is_a_tracked_deletion_and_fills_the_clipboard)
{
    fill(*editor, QStringLiteral("Hello world"));
    editor->SetRevisionMode(true);
    // Cutting "world" (6..11) fills the clipboard while the text stays in place struck out.
    select(*editor, 6, 11);
    QTest::keyClick(EditorInternals::view(*editor), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "world");
    EXPECT_EQ(raw(*editor), "Hello world");
    EXPECT_EQ(marks(*editor), "......ddddd");
}

TEST_F(InputTraps, drop_is_tracked)
{
    editor->show();
    fill(*editor, QStringLiteral("ab"));
    editor->SetRevisionMode(true);
    QTextCursor at(sheet(*editor));
    at.setPosition(1);
    // The drop point is the centre of the caret rectangle at position 1, so "拖" lands between "a"
    // and "b".
    const QPoint point = EditorInternals::view(*editor)->cursorRect(at).center();
    QMimeData data;
    data.setText(QStringLiteral("拖"));
    EXPECT_TRUE(EditorInternals::view(*editor)->dropData(&data, point));
    EXPECT_EQ(raw(*editor), QStringLiteral("a拖b"));
    EXPECT_EQ(marks(*editor), ".i.");
}

TEST_F(InputTraps, deleting_across_table_cells_strikes_their_text_and_keeps_the_table)
{
    QTextTable* table = tableDocument(*editor);
    editor->SetRevisionMode(true);
    selectCells(*editor, table);
    QTest::keyClick(EditorInternals::view(*editor), Qt::Key_Delete);
    // Only c and d are struck (3 and 5); the cell markers stay, so plain text keeps a line per
    // cell boundary, and accepting leaves an empty 1 x 2 table.
    EXPECT_EQ(raw(*editor), "ab[c[d]ef");
    EXPECT_EQ(marks(*editor), "...d.d...");
    EXPECT_EQ(editor->GetPlainText(), "ab\n\n\nef");
    editor->AcceptAllRevisions();
    EXPECT_EQ(raw(*editor), "ab[[]ef");
    EXPECT_EQ(table->rows(), 1);
    EXPECT_EQ(table->columns(), 2);
}

TEST_F(InputTraps, deleting_from_before_a_table_to_after_it_never_merges_cells)
{
    QTextTable* table = tableDocument(*editor);
    editor->SetRevisionMode(true);
    // Range 1..8 runs from after "a" to before "f" across the whole table; tracked Backspace
    // strikes b, c, d and e and leaves the structural characters unmarked.
    select(*editor, 1, 8);
    QTest::keyClick(EditorInternals::view(*editor), Qt::Key_Backspace);
    EXPECT_EQ(raw(*editor), "ab[c[d]ef");
    EXPECT_EQ(marks(*editor), ".d.d.d.d.");
    EXPECT_EQ(editor->GetPlainText(), "a\n\n\nf");
    editor->AcceptAllRevisions();
    EXPECT_EQ(raw(*editor), "a[[]f");
    EXPECT_EQ(table->columns(), 2);
}

TEST_F(InputTraps, pasting_over_a_cell_selection_strikes_the_cells_and_inserts_in_the_first)
{
    QTextTable* table = tableDocument(*editor);
    editor->SetRevisionMode(true);
    QApplication::clipboard()->setText(QStringLiteral("Z"));
    selectCells(*editor, table);
    // "c" is struck, "Z" goes into the first cell after it, and "d" is struck, giving
    // "...di.d...".
    QTest::keyClick(EditorInternals::view(*editor), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(raw(*editor), "ab[cZ[d]ef");
    EXPECT_EQ(marks(*editor), "...di.d...");
}

TEST_F(InputTraps, backspace_at_the_start_of_a_cell_leaves_the_cell_boundary_alone)
{
    QTextTable* table = tableDocument(*editor);
    // Runs untracked then tracked; the raw text is the same on both passes because neither
    // Backspace removes anything.
    for (bool tracking : {false, true}) {
        editor->SetRevisionMode(tracking);
        EditorInternals::view(*editor)->setTextCursor(table->cellAt(0, 1).firstCursorPosition());
        QTest::keyClick(EditorInternals::view(*editor), Qt::Key_Backspace);
        EXPECT_EQ(raw(*editor), "ab[c[d]ef");
        EXPECT_EQ(table->columns(), 2);
    }
}

TEST_F(InputTraps, untracked_deletion_of_a_whole_table_removes_it)
{
    tableDocument(*editor);
    // Without tracking, the same span 1..8 removes b, the whole table and e, leaving "af".
    select(*editor, 1, 8);
    QTest::keyClick(EditorInternals::view(*editor), Qt::Key_Delete);
    EXPECT_EQ(raw(*editor), "af");
}

} // namespace

/*
 * Tests that the paged layout of a sheet stays correct. After an edit, a layout updated
 * incrementally or resumed from a partial pass must match a full relayout line for line and page
 * for page. Pagination must keep lines, table rows, pushed pictures, page breaks and tall headers
 * within the right page's text area. Helpers reach the active sheet's PageLayout, fill the sheet
 * with paragraphs and tables, and reduce a layout to a text signature of every line's position and
 * width. Every edit in Edits runs under both the incremental and the partial suites.
 */
#include "EditorTesting.h"
#include "support/QtPrinters.h"

#include "editor/internal/EditorInternals.h"
#include "editor/internal/ListMarkers.h"
#include "editor/internal/PageLayout.h"
#include "editor/internal/SheetText.h"

#include <QTextBlock>
#include <QTextList>
#include <QTextTable>
#include <functional>
#include <gtest/gtest.h>

using namespace EditorTesting;

namespace {

// The building block for paragraphs: fillPages uses it twice per paragraph, and several edits
// insert repeats of it.
const QString Line34 =
    QStringLiteral("患者三年前无明显诱因出现头痛，以双侧颞部为主，呈搏动性胀痛，每次持续数");

// The active sheet's paged text. layoutOf returns its PageLayout, which the tests drive directly
// through ensureLayout and ensureLayoutTo.
SheetText* pages(DocumentEditor& e)
{
    return EditorInternals::document(e).activeSheetText();
}

PageLayout* layoutOf(DocumentEditor& e)
{
    return pages(e)->pageLayout();
}

// Every line of the sheet as "block:line y x width", to compare two layouts of the same text.
QString signature(QTextDocument* text)
{
    QString out;
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // Line positions are made absolute by adding the block layout's position. They are
            // printed with two decimals, so two layouts are compared at that precision.
            out += QStringLiteral("%1:%2 %3 %4 %5\n")
                       .arg(block.blockNumber())
                       .arg(i)
                       .arg(layout->position().y() + line.y(), 0, 'f', 2)
                       .arg(layout->position().x() + line.x(), 0, 'f', 2)
                       .arg(line.width(), 0, 'f', 2);
        }
    }
    return out;
}

// Five pages or so: paragraphs of three lines, a table after every tenth.
void fillPages(DocumentEditor& e, int paragraphs = 60)
{
    QTextCursor cursor(sheet(e));
    for (int p = 0; p < paragraphs; ++p) {
        // A block is inserted before every paragraph except the first, so the sheet has no empty
        // leading paragraph.
        if (p > 0)
            cursor.insertBlock();
        // The paragraph number keeps each paragraph's text distinct.
        cursor.insertText(Line34.repeated(2) + QString::number(p));
        // p % 10 == 5 puts a 2x3 table after paragraphs 5, 15, 25 and so on, which makes six
        // tables for 60 paragraphs.
        if (p % 10 == 5) {
            QTextTable* table = cursor.insertTable(2, 3);
            table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("检验结果"));
            // insertTable leaves the cursor in the table's first cell; moving to End continues the
            // text after the table.
            cursor.movePosition(QTextCursor::End);
        }
    }
    // Clearing the undo history keeps the fill out of the UndoneEdit case, whose undo must revert
    // only its own insertion.
    sheet(e)->clearUndoRedoStacks();
}

QTextCursor at(DocumentEditor& e, int position)
{
    QTextCursor cursor(sheet(e));
    cursor.setPosition(position);
    return cursor;
}

struct Edit
{
    const char* name;
    std::function<void(DocumentEditor&)> apply;
};

// Each edit exercises a different kind of layout change: within one line, adding lines, splitting
// and joining blocks, tables, deletions, font size, page breaks, undo, lists and repeated header
// rows.
const Edit Edits[] = {
    {"CharacterWithinALine", [](DocumentEditor& e) { at(e, 10).insertText(QStringLiteral("字")); }},
    {"TextThatAddsALine", [](DocumentEditor& e) { at(e, 10).insertText(Line34.repeated(2)); }},
    {"ParagraphBreak", [](DocumentEditor& e) { at(e, 40).insertBlock(); }},
    {"JoinedParagraphs",
     [](DocumentEditor& e) {
         // Deleting the character before block 3 removes the separator, which joins block 3 to
         // block 2.
         QTextCursor c = at(e, sheet(e)->findBlockByNumber(3).position());
         c.deletePreviousChar();
     }},
    {"TableInsertedOnPageTwo",
     [](DocumentEditor& e) { at(e, sheet(e)->characterCount() / 3).insertTable(4, 2); }},
    {"TallerTableRow",
     [](DocumentEditor& e) {
         // The first child frame is the table after paragraph 5. Its first row grows by several
         // lines and a second paragraph.
         auto* table = qobject_cast<QTextTable*>(sheet(e)->rootFrame()->childFrames().front());
         QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
         cell.insertText(Line34.repeated(3));
         cell.insertBlock();
         cell.insertText(QStringLiteral("第二段"));
     }},
    {"PageOfTextDeleted",
     [](DocumentEditor& e) {
         QTextCursor c = at(e, 5);
         // Selects from position 5 to a fifth of the text, roughly a page's worth, and removes it.
         c.setPosition(sheet(e)->characterCount() / 5, QTextCursor::KeepAnchor);
         c.removeSelectedText();
     }},
    {"LargerFont",
     [](DocumentEditor& e) {
         QTextCursor c = at(e, 0);
         c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
         QTextCharFormat big;
         big.setFontPointSize(26);
         c.mergeCharFormat(big);
     }},
    {"PageBreakBefore",
     [](DocumentEditor& e) {
         QTextBlockFormat format;
         format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
         // Block 8 and everything after it must start on a new page.
         at(e, sheet(e)->findBlockByNumber(8).position()).mergeBlockFormat(format);
     }},
    {"UndoneEdit",
     [](DocumentEditor& e) {
         at(e, 60).insertText(Line34.repeated(4));
         // The insertion and its undo must leave the layout as it was; any stale lines from the
         // insertion would show in the signature.
         sheet(e)->undo();
     }},
    {"ParagraphsBecomeAList",
     [](DocumentEditor& e) {
         QTextCursor c = at(e, sheet(e)->findBlockByNumber(2).position());
         c.setPosition(sheet(e)->findBlockByNumber(6).position(), QTextCursor::KeepAnchor);
         // The selection ends at the start of block 6, so blocks 2 through 6 become one list.
         c.createList(ListMarkers::formatFor(ListMarkers::ChineseParen, 1));
     }},
    {"ListItemGoesALevelDeeper",
     [](DocumentEditor& e) {
         QTextCursor c = at(e, sheet(e)->findBlockByNumber(2).position());
         c.setPosition(sheet(e)->findBlockByNumber(6).position(), QTextCursor::KeepAnchor);
         QTextList* list = c.createList(ListMarkers::formatFor(ListMarkers::Decimal, 1));
         // The list is laid out before block 4 leaves it, so the later change is a relayout of
         // lines that are already positioned.
         layoutOf(e)->ensureLayout();
         const QTextBlock third = sheet(e)->findBlockByNumber(4);
         list->remove(third);
         // Block 4 gets its own bullet list at level 3, deeper than the rest.
         at(e, third.position()).createList(ListMarkers::formatFor(ListMarkers::Bullet, 3));
     }},
    {"HeaderRowRepeated",
     [](DocumentEditor& e) {
         QTextCursor c = at(e, sheet(e)->findBlockByNumber(1).position());
         // A 60-row table is taller than a page, so its one header row repeats on the following
         // pages.
         QTextTable* tall = c.insertTable(60, 2);
         QTextTableFormat format = tall->format();
         format.setHeaderRowCount(1);
         tall->setFormat(format);
     }},
};

class IncrementalLayout : public ::testing::TestWithParam<Edit>
{
};

// Stopping early must never leave a layout that a full pass would lay out differently.
TEST_P(IncrementalLayout, equals_a_full_layout_after_the_edit)
{
    auto editor = makeEditor();
    fillPages(*editor);
    // A full layout comes first, so the edit's relayout is an incremental one.
    layoutOf(*editor)->ensureLayout();
    GetParam().apply(*editor);
    layoutOf(*editor)->ensureLayout();
    const QString incremental = signature(sheet(*editor));
    const int incrementalPages = layoutOf(*editor)->pageCount();
    // Marking the whole text dirty forces the full relayout that serves as the reference.
    sheet(*editor)->markContentsDirty(0, sheet(*editor)->characterCount());
    layoutOf(*editor)->ensureLayout();
    EXPECT_EQ(incremental, signature(sheet(*editor)));
    EXPECT_EQ(incrementalPages, layoutOf(*editor)->pageCount());
}

INSTANTIATE_TEST_SUITE_P(Edits, IncrementalLayout, ::testing::ValuesIn(Edits),
                         [](const auto& info) { return std::string(info.param.name); });

// The same edits while only the first page is laid out, the rest still to come: before that
// point or after it, the finished layout must be the one a full pass gives.
class PartialLayout : public ::testing::TestWithParam<Edit>
{
protected:
    void expectSameAsFullLayout(DocumentEditor& e)
    {
        layoutOf(e)->ensureLayout();
        const QString incremental = signature(sheet(e));
        const int incrementalPages = layoutOf(e)->pageCount();
        sheet(e)->markContentsDirty(0, sheet(e)->characterCount());
        layoutOf(e)->ensureLayout();
        EXPECT_EQ(incremental, signature(sheet(e)));
        EXPECT_EQ(incrementalPages, layoutOf(e)->pageCount());
    }
};

TEST_P(PartialLayout, edit_of_a_freshly_loaded_text_equals_a_full_layout)
{
    auto editor = makeEditor();
    fillPages(*editor);
    // Lays out only as far as the bottom of page one's text area; isComplete confirms that the
    // rest is still pending.
    layoutOf(*editor)->ensureLayoutTo(layoutOf(*editor)->bodyBottom(0));
    ASSERT_FALSE(layoutOf(*editor)->isComplete());
    GetParam().apply(*editor);
    expectSameAsFullLayout(*editor);
}

// Here the first pass stops among paragraphs that an earlier edit only moved down, with another
// change waiting further on: the layout must come back to the moved paragraphs even where the
// second edit changes nothing after itself.
TEST_P(PartialLayout, edit_while_earlier_text_is_still_moving_equals_a_full_layout)
{
    auto editor = makeEditor();
    fillPages(*editor);
    layoutOf(*editor)->ensureLayout();
    // The first edit, near the start, moves everything after it down. The second, near the end, is
    // still waiting when the partial pass below stops at page one.
    at(*editor, 5).insertText(Line34.repeated(2));
    at(*editor, sheet(*editor)->characterCount() - 3).insertText(QStringLiteral("字"));
    layoutOf(*editor)->ensureLayoutTo(layoutOf(*editor)->bodyBottom(0));
    ASSERT_FALSE(layoutOf(*editor)->isComplete());
    GetParam().apply(*editor);
    expectSameAsFullLayout(*editor);
}

INSTANTIATE_TEST_SUITE_P(Edits, PartialLayout, ::testing::ValuesIn(Edits),
                         [](const auto& info) { return std::string(info.param.name); });

// No line may be cut by a page break: each lies within the text area of one page.
TEST(Pagination, every_line_lies_within_one_pages_text_area)
{
    auto editor = makeEditor();
    // 120 paragraphs give at least eight pages and well over 300 lines to check.
    fillPages(*editor, 120);
    const PageLayout* layout = layoutOf(*editor);
    ASSERT_GE(layout->pageCount(), 8);
    int lines = 0;
    for (QTextBlock block = sheet(*editor)->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* l = block.layout();
        for (int i = 0; i < l->lineCount(); ++i) {
            const double top = l->position().y() + l->lineAt(i).y();
            const double bottom = top + l->lineAt(i).height();
            // Each line's page is taken from its top, and its bottom must not pass that page's
            // body bottom; 0.01 allows for rounding.
            const int page = layout->pageAt(top);
            EXPECT_GE(top, layout->bodyTop(page) - 0.01) << block.blockNumber();
            EXPECT_LE(bottom, layout->bodyBottom(page) + 0.01) << block.blockNumber();
            ++lines;
        }
    }
    EXPECT_GT(lines, 300);
}

TEST(Pagination, a_table_row_that_would_cross_a_break_starts_on_the_next_page)
{
    auto editor = makeEditor();
    // Lines until just above the bottom of page one, then a row of three lines.
    QTextCursor cursor(sheet(*editor));
    const PageLayout* layout = layoutOf(*editor);
    // Adds one-line paragraphs until the text spills onto a second page.
    while (layout->pageCount() == 1) {
        cursor.insertText(QStringLiteral("一行"));
        cursor.insertBlock();
    }
    // Two blocks back from the empty block the loop ended in, the table goes in just above the
    // bottom of page one.
    cursor.movePosition(QTextCursor::PreviousBlock);
    cursor.movePosition(QTextCursor::PreviousBlock);
    cursor.movePosition(QTextCursor::EndOfBlock);
    QTextTable* table = cursor.insertTable(1, 2);
    QTextCursor cell = table->cellAt(0, 1).firstCursorPosition();
    cell.insertText(QStringLiteral("第一行"));
    cell.insertBlock();
    cell.insertText(QStringLiteral("第二行"));
    cell.insertBlock();
    cell.insertText(QStringLiteral("第三行"));
    layout->ensureLayout();

    // Both cells' first positions must lie on page index 1, at the same top and within 10 of the
    // text area's top, which shows that the row moved as a whole.
    const QRectF first = layout->caretRect(table->cellAt(0, 0).firstPosition());
    const QRectF second = layout->caretRect(table->cellAt(0, 1).firstPosition());
    const int page = layout->pageAt(first.top());
    EXPECT_EQ(page, 1);
    EXPECT_EQ(layout->pageAt(second.top()), page);
    EXPECT_DOUBLE_EQ(first.top(), second.top());
    EXPECT_LT(first.top() - layout->bodyTop(page), 10);
}

TEST(Pagination, a_row_taller_than_a_page_is_split_between_its_lines)
{
    auto editor = makeEditor();
    QTextCursor cursor(sheet(*editor));
    QTextTable* table = cursor.insertTable(1, 2);
    QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
    // Eighty lines in one cell make the row far taller than a page.
    for (int i = 0; i < 80; ++i) {
        cell.insertText(Line34);
        cell.insertBlock();
    }
    const PageLayout* layout = layoutOf(*editor);
    EXPECT_GE(layout->pageCount(), 2);
    const QRectF last = layout->caretRect(table->cellAt(0, 0).lastPosition());
    EXPECT_GE(layout->pageAt(last.top()), 1);
    // The cell's last line sits on a later page, still inside that page's text area.
    EXPECT_LE(last.bottom(), layout->bodyBottom(layout->pageAt(last.top())) + 0.01);
    // The other cell of the row starts at the row's top on page one.
    EXPECT_EQ(layout->pageAt(layout->caretRect(table->cellAt(0, 1).firstPosition()).top()), 0);
}

// A picture too tall for the rest of a page moves to the next one with its line, while its
// paragraph's first line stays behind: the caret and clicks must go by the picture's line.
TEST(Pagination, a_picture_pushed_to_the_next_page_is_found_where_its_line_is)
{
    auto editor = makeEditor();
    QTextCursor cursor(sheet(*editor));
    const PageLayout* layout = layoutOf(*editor);
    std::vector<int> starts;
    // starts records where each one-line paragraph begins, so that the last two can be removed
    // afterwards.
    while (layout->pageCount() == 1) {
        starts.push_back(cursor.position());
        cursor.insertText(QStringLiteral("一行"));
        cursor.insertBlock();
    }
    // Room for one line at the bottom of page one: the picture's paragraph starts there with a
    // full line of text, and the picture follows on its second line.
    cursor.setPosition(starts[starts.size() - 2], QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    ASSERT_EQ(layout->pageCount(), 1);
    // A full line plus two characters makes the paragraph wrap, so the picture lands on its second
    // line.
    cursor.insertText(Line34 + Line34.left(2));
    QImage picture(200, 300, QImage::Format_ARGB32);
    picture.fill(Qt::darkRed);
    QTextImageFormat image;
    // The picture goes into the sheet's picture store, and the image format refers to it by the
    // name that add returns.
    image.setName(pages(*editor)->pictures()->add(picture));
    image.setWidth(200);
    image.setHeight(300);
    const int picturePosition = cursor.position();
    cursor.insertImage(image);
    layout->ensureLayout();

    const QTextBlock block = sheet(*editor)->findBlock(picturePosition);
    const QRectF pictureLine = layout->caretRect(picturePosition);
    // The block's bounding rect starts on page index 0, while the picture's line is on page index
    // 1.
    EXPECT_EQ(layout->pageAt(layout->blockBoundingRect(block).top()), 0);
    EXPECT_EQ(layout->pageAt(pictureLine.top()), 1);
    const QPointF onPicture(pictureLine.left() + 100, pictureLine.top() + pictureLine.height() / 2);
    const int hit = layout->hitTest(onPicture, Qt::FuzzyHit);
    // A fuzzy hit on the picture's middle may resolve to the position before or after it.
    EXPECT_TRUE(hit == picturePosition || hit == picturePosition + 1) << hit;
}

TEST(Pagination, a_page_break_before_a_paragraph_starts_a_new_page)
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("第一页\n第二页"));
    QTextBlockFormat format;
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    // The first paragraph has three characters and a separator at 3, so position 5 is in the
    // second paragraph, which gets the break.
    at(*editor, 5).mergeBlockFormat(format);
    const PageLayout* layout = layoutOf(*editor);
    EXPECT_EQ(layout->pageCount(), 2);
    EXPECT_EQ(layout->pageOfPosition(5), 1);
}

// A header taller than the top margin pushes the text down on every page.
TEST(Pagination, a_tall_header_moves_the_text_area_down)
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("正文"));
    const double before = layoutOf(*editor)->geometry().body.top();
    editor->InsertHeader();
    // Six header paragraphs make the header taller than the top margin.
    for (int i = 0; i < 6; ++i) {
        editor->InsertText(QStringLiteral("页眉"));
        editor->InsertParagraphBreak();
    }
    const double after = layoutOf(*editor)->geometry().body.top();
    EXPECT_GT(after, before);
    EXPECT_GE(after, pages(*editor)->headerRect().bottom());
}

} // namespace

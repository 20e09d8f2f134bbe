/*
 * Tests the page view of a shown DocumentEditor: zoom values and the fit modes, caret movement and
 * clicks across a page break, and editing of the header. shownEditor gives a visible 900 x 800
 * widget, so the viewport and page rectangles have real sizes. twoPages fills sixty numbered lines
 * and uses PageLayout to find where page two starts. Positions are checked against pageRect in
 * viewport coordinates and against the Gap margin.
 */
#include "EditorTesting.h"
#include "support/QtPrinters.h"

#include "editor/internal/EditorInternals.h"
#include "editor/internal/PageLayout.h"

#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace EditorTesting;

namespace {

// The fit-mode checks expect Gap on each side of a page.
constexpr int Gap = 16; // the view's margin around pages

std::unique_ptr<DocumentEditor> shownEditor()
{
    auto editor = makeEditor();
    editor->resize(900, 800);
    editor->show();
    return editor;
}

// Two pages of numbered lines; the first line of page two is returned.
int twoPages(DocumentEditor& e)
{
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("第%1行病程记录\n").arg(i, 2, 10, QChar(u'0'));
    fill(e, text);
    const PageLayout* layout = EditorInternals::document(e).activeSheetText()->pageLayout();
    for (QTextBlock b = sheet(e)->begin(); b.isValid(); b = b.next()) {
        // Pages are counted from 0, so this finds the first block on the second page; -1 means the
        // text stayed on one page.
        if (layout->pageOfPosition(b.position()) == 1)
            return b.position();
    }
    return -1;
}

struct ZoomCase
{
    int value;
    bool accepted;
};

// 2, 3 and 4 are accepted while 1, 5 and 9 are refused, so accepted values do not form one range.
// 501 and negative values are refused as well.
const ZoomCase Zooms[] = {{400, true},  {300, true},  {200, true}, {100, true}, {75, true},
                          {50, true},   {25, true},   {10, true},  {2, true},   {3, true},
                          {4, true},    {0, false},   {1, false},  {5, false},  {9, false},
                          {501, false}, {-100, false}};

class Zoom : public ::testing::TestWithParam<ZoomCase>
{
};

TEST_P(Zoom, takes_the_values_of_the_zoom_box_only)
{
    auto editor = shownEditor();
    // Starting from 75 shows that a refused value leaves the zoom unchanged.
    editor->SetZoom(75);
    EXPECT_EQ(editor->SetZoom(GetParam().value) == 0, GetParam().accepted);
    EXPECT_EQ(editor->GetZoom(), GetParam().accepted ? GetParam().value : 75);
}

INSTANTIATE_TEST_SUITE_P(Values, Zoom, ::testing::ValuesIn(Zooms));

TEST(ZoomModes, fit_the_page_as_their_names_say)
{
    auto editor = shownEditor();
    EditorView* view = EditorInternals::view(*editor);
    const QSize port = view->viewport()->size();
    // Expected widths are scaled by the logical DPI relative to 96.
    const double dpi = view->logicalDpiX() / 96.0;

    editor->SetZoom(100);
    const double natural = view->pageRect(0).width();
    EXPECT_NEAR(natural, 793.7 * dpi, 1);
    editor->SetZoom(200);
    EXPECT_NEAR(view->pageRect(0).width(), 2 * natural, 1);

    editor->SetZoom(EditorView::PageWidth);
    // Page-width mode makes the page as wide as the viewport minus Gap on both sides.
    EXPECT_NEAR(view->pageRect(0).width(), view->viewport()->width() - 2 * Gap, 1);

    editor->SetZoom(EditorView::WholePage);
    const QRectF whole = view->pageRect(0);
    EXPECT_LE(whole.height(), port.height() - 2 * Gap + 1);
    EXPECT_LE(whole.width(), port.width() - 2 * Gap + 1);
    // Whole-page mode fits the page inside the margins, and the tighter dimension fills its space
    // to within 1%.
    EXPECT_NEAR(std::max(whole.height() / (port.height() - 2 * Gap),
                         whole.width() / (port.width() - 2 * Gap)),
                1, 0.01);

    twoPages(*editor);
    editor->SetZoom(EditorView::TwoPages);
    const QRectF left = view->pageRect(0);
    const QRectF right = view->pageRect(1);
    // In two-page mode the pages share a top edge, the second sits to the right of the first, and
    // it still fits in the viewport.
    EXPECT_DOUBLE_EQ(left.top(), right.top());
    EXPECT_GT(right.left(), left.right());
    EXPECT_LE(right.right(), port.width());
}

TEST(Caret, moves_across_a_page_break_with_the_arrow_keys)
{
    auto editor = shownEditor();
    const int firstOnPageTwo = twoPages(*editor);
    ASSERT_GT(firstOnPageTwo, 0);
    const QTextBlock last = sheet(*editor)->findBlock(firstOnPageTwo).previous();
    // The caret goes two characters into the last block of page one, so Down has to cross the page
    // break.
    setCaret(*editor, last.position() + 2);
    ASSERT_EQ(EditorInternals::view(*editor)->currentPage(), 0);
    QTest::keyClick(EditorInternals::view(*editor), Qt::Key_Down);
    EXPECT_EQ(EditorInternals::view(*editor)->textCursor().block().position(), firstOnPageTwo);
    EXPECT_EQ(EditorInternals::view(*editor)->currentPage(), 1);
    // The caret is drawn on page two, and the view scrolled to show it.
    const QRect caret = EditorInternals::view(*editor)->cursorRect();
    EXPECT_TRUE(EditorInternals::view(*editor)->pageRect(1).contains(caret.center()));
    EXPECT_TRUE(EditorInternals::view(*editor)->viewport()->rect().contains(caret));

    // A selection made with Shift spans the break.
    QTest::keyClick(EditorInternals::view(*editor), Qt::Key_Up, Qt::ShiftModifier);
    const QTextCursor selection = EditorInternals::view(*editor)->textCursor();
    const PageLayout* layout = EditorInternals::document(*editor).activeSheetText()->pageLayout();
    EXPECT_EQ(layout->pageOfPosition(selection.selectionStart()), 0);
    EXPECT_EQ(layout->pageOfPosition(selection.selectionEnd()), 1);
}

TEST(Caret, a_click_puts_it_where_the_text_is_on_that_page)
{
    auto editor = shownEditor();
    const int firstOnPageTwo = twoPages(*editor);
    EditorView* view = EditorInternals::view(*editor);
    // pageRect is in viewport coordinates, so adding the scroll value turns it into content
    // coordinates; the top of page two then ends up Gap below the top of the viewport.
    view->verticalScrollBar()->setValue(int(view->pageRect(1).top()) +
                                        view->verticalScrollBar()->value() - Gap);
    QTextCursor target(sheet(*editor));
    target.setPosition(firstOnPageTwo + 3);
    const QPoint at = view->cursorRect(target).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(view->textCursor().position(), firstOnPageTwo + 3);
    EXPECT_EQ(view->currentPage(), 1);
}

TEST(HeaderEditing, a_double_click_on_the_header_edits_it_and_escape_leaves_it)
{
    auto editor = shownEditor();
    fill(*editor, QStringLiteral("正文"));
    EditorView* view = EditorInternals::view(*editor);
    const QRectF page = view->pageRect(0);
    // The point is halfway across the first page, 60 units down scaled by the zoom, inside the
    // header area.
    const QPoint inHeader =
        (page.topLeft() + QPointF(page.width() / 2, 60 * view->scale())).toPoint();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, inHeader);
    ASSERT_EQ(view->story(), EditorView::Story::Header);
    QTest::keyClicks(view, "abc");
    const SheetText* pages = EditorInternals::document(*editor).activeSheetText();
    EXPECT_EQ(pages->header()->toPlainText(), "abc");
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("正文"));
    // Undo reverts the header edit and leaves the body untouched.
    editor->Undo();
    EXPECT_EQ(pages->header()->toPlainText(), "");
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(view->story(), EditorView::Story::Body);
    QTest::keyClicks(view, "d");
    // After Escape, typing goes back to the body, after its last character.
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("正文d"));
}

// The header is part of the record: read-only means read-only there too.
TEST(HeaderEditing, header_edits_are_shown_to_the_host_and_obey_the_mode)
{
    auto editor = shownEditor();
    editor->InsertHeader();
    editor->SetDocumentMode(DocumentMode::ReadOnly);
    int seen = 0;
    QObject::connect(editor.get(), &DocumentEditor::BeforeEdit, [&](EditRequest*) { ++seen; });
    QTest::keyClicks(EditorInternals::view(*editor), "x");
    // BeforeEdit is still raised once for the keystroke in read-only mode, but the header stays
    // blank.
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(EditorInternals::document(*editor).activeSheetText()->header()->isBlank());
}

// The placeholder fill and accepting revisions reach the header and footer as well.
TEST(HeaderEditing, placeholder_fill_and_acceptance_reach_header_and_footer)
{
    auto editor = makeEditor();
    editor->InsertHeader();
    editor->InsertText(QStringLiteral("{医院名称} 住院病历"));
    editor->InsertFooter();
    editor->SetRevisionMode(true);
    // The header text was written untracked and the footer text is tracked, so ReplaceAll is shown
    // reaching both kinds of text and the body.
    editor->InsertText(QStringLiteral("{医院名称}"));
    editor->CloseHeaderFooter();
    editor->SetRevisionMode(false);
    fill(*editor, QStringLiteral("{医院名称}"));
    EXPECT_EQ(
        editor->ReplaceAll(QStringLiteral("{医院名称}"), QStringLiteral("青州市第一人民医院")), 0);
    const SheetText* pages = EditorInternals::document(*editor).activeSheetText();
    EXPECT_EQ(pages->header()->toPlainText(), QStringLiteral("青州市第一人民医院 住院病历"));
    EXPECT_EQ(pages->footer()->toPlainText(), QStringLiteral("青州市第一人民医院"));
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("青州市第一人民医院"));

    editor->SetRevisionMode(true);
    editor->InsertFooter();
    QTextCursor all(pages->footer());
    all.select(QTextCursor::Document);
    EditorInternals::view(*editor)->setTextCursor(all);
    editor->DeleteSelection();
    // A tracked deletion keeps the footer text until AcceptAllRevisions removes it.
    ASSERT_EQ(pages->footer()->toPlainText(), QStringLiteral("青州市第一人民医院"));
    editor->AcceptAllRevisions();
    EXPECT_TRUE(pages->footer()->isBlank());
}

} // namespace

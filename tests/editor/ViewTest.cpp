#include "EditorTesting.h"
#include "support/QtPrinters.h"

#include "editor/PageLayout.h"

#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace EditorTesting;

namespace {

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
    const PageLayout* layout = e.document().activeSheetText()->pageLayout();
    for (QTextBlock b = sheet(e)->begin(); b.isValid(); b = b.next()) {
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

const ZoomCase Zooms[] = {{400, true},  {300, true},  {200, true}, {100, true}, {75, true},
                          {50, true},   {25, true},   {10, true},  {2, true},   {3, true},
                          {4, true},    {0, false},   {1, false},  {5, false},  {9, false},
                          {501, false}, {-100, false}};

class Zoom : public ::testing::TestWithParam<ZoomCase>
{
};

TEST_P(Zoom, TakesTheValuesOfTheZoomBoxOnly)
{
    auto editor = shownEditor();
    editor->SetZoom(75);
    EXPECT_EQ(editor->SetZoom(GetParam().value) == 0, GetParam().accepted);
    EXPECT_EQ(editor->GetZoom(), GetParam().accepted ? GetParam().value : 75);
}

INSTANTIATE_TEST_SUITE_P(Values, Zoom, ::testing::ValuesIn(Zooms));

TEST(ZoomModes, FitThePageAsTheirNamesSay)
{
    auto editor = shownEditor();
    EditorView* view = editor->view();
    const QSize port = view->viewport()->size();
    const double dpi = view->logicalDpiX() / 96.0;

    editor->SetZoom(100);
    const double natural = view->pageRect(0).width();
    EXPECT_NEAR(natural, 793.7 * dpi, 1);
    editor->SetZoom(200);
    EXPECT_NEAR(view->pageRect(0).width(), 2 * natural, 1);

    editor->SetZoom(EditorView::PageWidth);
    EXPECT_NEAR(view->pageRect(0).width(), view->viewport()->width() - 2 * Gap, 1);

    editor->SetZoom(EditorView::WholePage);
    const QRectF whole = view->pageRect(0);
    EXPECT_LE(whole.height(), port.height() - 2 * Gap + 1);
    EXPECT_LE(whole.width(), port.width() - 2 * Gap + 1);
    EXPECT_NEAR(std::max(whole.height() / (port.height() - 2 * Gap),
                         whole.width() / (port.width() - 2 * Gap)),
                1, 0.01);

    twoPages(*editor);
    editor->SetZoom(EditorView::TwoPages);
    const QRectF left = view->pageRect(0);
    const QRectF right = view->pageRect(1);
    EXPECT_DOUBLE_EQ(left.top(), right.top());
    EXPECT_GT(right.left(), left.right());
    EXPECT_LE(right.right(), port.width());
}

TEST(Caret, MovesAcrossAPageBreakWithTheArrowKeys)
{
    auto editor = shownEditor();
    const int firstOnPageTwo = twoPages(*editor);
    ASSERT_GT(firstOnPageTwo, 0);
    const QTextBlock last = sheet(*editor)->findBlock(firstOnPageTwo).previous();
    setCaret(*editor, last.position() + 2);
    ASSERT_EQ(editor->view()->currentPage(), 0);
    QTest::keyClick(editor->view(), Qt::Key_Down);
    EXPECT_EQ(editor->view()->textCursor().block().position(), firstOnPageTwo);
    EXPECT_EQ(editor->view()->currentPage(), 1);
    // The caret is drawn on page two, and the view scrolled to show it.
    const QRect caret = editor->view()->cursorRect();
    EXPECT_TRUE(editor->view()->pageRect(1).contains(caret.center()));
    EXPECT_TRUE(editor->view()->viewport()->rect().contains(caret));

    // A selection made with Shift spans the break.
    QTest::keyClick(editor->view(), Qt::Key_Up, Qt::ShiftModifier);
    const QTextCursor selection = editor->view()->textCursor();
    const PageLayout* layout = editor->document().activeSheetText()->pageLayout();
    EXPECT_EQ(layout->pageOfPosition(selection.selectionStart()), 0);
    EXPECT_EQ(layout->pageOfPosition(selection.selectionEnd()), 1);
}

TEST(Caret, AClickPutsItWhereTheTextIsOnThatPage)
{
    auto editor = shownEditor();
    const int firstOnPageTwo = twoPages(*editor);
    EditorView* view = editor->view();
    view->verticalScrollBar()->setValue(int(view->pageRect(1).top()) +
                                        view->verticalScrollBar()->value() - Gap);
    QTextCursor target(sheet(*editor));
    target.setPosition(firstOnPageTwo + 3);
    const QPoint at = view->cursorRect(target).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(view->textCursor().position(), firstOnPageTwo + 3);
    EXPECT_EQ(view->currentPage(), 1);
}

TEST(HeaderEditing, ADoubleClickOnTheHeaderEditsItAndEscapeLeavesIt)
{
    auto editor = shownEditor();
    fill(*editor, QStringLiteral("正文"));
    EditorView* view = editor->view();
    const QRectF page = view->pageRect(0);
    const QPoint inHeader =
        (page.topLeft() + QPointF(page.width() / 2, 60 * view->scale())).toPoint();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, inHeader);
    ASSERT_EQ(view->story(), EditorView::Story::Header);
    QTest::keyClicks(view, "abc");
    const SheetText* pages = editor->document().activeSheetText();
    EXPECT_EQ(pages->header()->toPlainText(), "abc");
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("正文"));
    editor->Undo();
    EXPECT_EQ(pages->header()->toPlainText(), "");
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(view->story(), EditorView::Story::Body);
    QTest::keyClicks(view, "d");
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("正文d"));
}

// The header is part of the record: read-only means read-only there too.
TEST(HeaderEditing, HeaderEditsAreShownToTheHostAndObeyTheMode)
{
    auto editor = shownEditor();
    editor->InsertHeader();
    editor->SetDocumentMode(DocumentMode::ReadOnly);
    int seen = 0;
    QObject::connect(editor.get(), &DocumentEditor::BeforeEdit, [&](EditRequest*) { ++seen; });
    QTest::keyClicks(editor->view(), "x");
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(editor->document().activeSheetText()->header()->isBlank());
}

// The placeholder fill and accepting revisions reach the header and footer as well.
TEST(HeaderEditing, PlaceholderFillAndAcceptanceReachHeaderAndFooter)
{
    auto editor = makeEditor();
    editor->InsertHeader();
    editor->InsertText(QStringLiteral("{医院名称} 住院病历"));
    editor->InsertFooter();
    editor->SetRevisionMode(true);
    editor->InsertText(QStringLiteral("{医院名称}"));
    editor->CloseHeaderFooter();
    editor->SetRevisionMode(false);
    fill(*editor, QStringLiteral("{医院名称}"));
    EXPECT_EQ(
        editor->ReplaceAll(QStringLiteral("{医院名称}"), QStringLiteral("青州市第一人民医院")), 0);
    const SheetText* pages = editor->document().activeSheetText();
    EXPECT_EQ(pages->header()->toPlainText(), QStringLiteral("青州市第一人民医院 住院病历"));
    EXPECT_EQ(pages->footer()->toPlainText(), QStringLiteral("青州市第一人民医院"));
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("青州市第一人民医院"));

    editor->SetRevisionMode(true);
    editor->InsertFooter();
    QTextCursor all(pages->footer());
    all.select(QTextCursor::Document);
    editor->view()->setTextCursor(all);
    editor->DeleteSelection();
    ASSERT_EQ(pages->footer()->toPlainText(), QStringLiteral("青州市第一人民医院"));
    editor->AcceptAllRevisions();
    EXPECT_TRUE(pages->footer()->isBlank());
}

} // namespace

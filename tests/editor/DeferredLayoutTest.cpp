// A long record opened in a shown editor lays out the pages in sight before the window is drawn
// and the rest from the event loop. Whatever depends on all pages must still never see half a
// layout, and edits made meanwhile must come out as if the whole had been laid out first.
#include "EditorTesting.h"
#include "support/QtPrinters.h"

#include "editor/internal/EditorInternals.h"
#include "editor/internal/InlineObjects.h"
#include "editor/internal/PageLayout.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <functional>
#include <gtest/gtest.h>

using namespace EditorTesting;

namespace {

const QString Chief = QStringLiteral("李主任:2");
const QString Prose =
    QStringLiteral("患者三年前无明显诱因出现头痛，以双侧颞部为主，呈搏动性胀痛，每次持续数");
const QString LastWords = QStringLiteral("医师签名：王医生");

// About fifteen pages: a footer "第 n 页 共 m 页", paragraphs of prose, every third one the chief's
// tracked insertion, and a last paragraph to look for.
const QString& longRecord()
{
    static const QString text = [] {
        DocumentEditor e;
        e.SetUserName(Chief);
        e.SetRevisionInsertColor(Chief, 174111);
        e.InsertFooter();
        e.InsertText(QStringLiteral("第"));
        e.InsertPageNumber();
        e.InsertText(QStringLiteral("页 共"));
        e.InsertPageCount();
        e.InsertText(QStringLiteral("页"));
        e.CloseHeaderFooter();
        for (int p = 0; p < 180; ++p) {
            e.SetRevisionMode(p % 3 == 0);
            e.InsertText(Prose.repeated(2) + QString::number(p) + u'\n');
        }
        e.SetRevisionMode(false);
        e.InsertText(LastWords);
        return e.SaveToText();
    }();
    return text;
}

// The page count of the record laid out all at once.
int fullPageCount()
{
    static const int pages = [] {
        DocumentEditor e;
        e.LoadFromText(longRecord());
        return e.GetPageCount();
    }();
    return pages;
}

PageLayout* layoutOf(DocumentEditor& e)
{
    return EditorInternals::document(e).activeSheetText()->pageLayout();
}

// Opening as the record window does: loaded into the shown editor, and drawn once.
std::unique_ptr<DocumentEditor> openShown()
{
    auto editor = makeEditor();
    editor->show();
    EXPECT_EQ(editor->LoadFromText(longRecord()), 0);
    EditorInternals::view(*editor)->viewport()->grab();
    return editor;
}

// Lets the event loop finish the layout and draw what changed; no clock is involved.
void processEventsUntilLaidOut(DocumentEditor& e)
{
    for (int i = 0; i < 100000 && !layoutOf(e)->isComplete(); ++i)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Every line of the sheet as "block:line y x", to compare two layouts of the same text.
QString signature(QTextDocument* text)
{
    QString out;
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            out += QStringLiteral("%1:%2 %3 %4\n")
                       .arg(block.blockNumber())
                       .arg(i)
                       .arg(layout->position().y() + line.y(), 0, 'f', 2)
                       .arg(layout->position().x() + line.x(), 0, 'f', 2);
        }
    }
    return out;
}

QString relaidOut(DocumentEditor& e)
{
    sheet(e)->markContentsDirty(0, sheet(e)->characterCount());
    layoutOf(e)->ensureLayout();
    return signature(sheet(e));
}

int pdfPages(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    process.waitForFinished(60000);
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                           .match(QString::fromUtf8(process.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

TEST(DeferredLayout, the_first_pages_are_drawn_at_once_and_the_rest_follows_from_the_event_loop)
{
    auto editor = openShown();
    EditorView* view = EditorInternals::view(*editor);
    ASSERT_GT(fullPageCount(), 10);
    // Drawing laid out the first pages only.
    EXPECT_FALSE(layoutOf(*editor)->isComplete());
    EXPECT_LT(view->pageCount(), fullPageCount());

    processEventsUntilLaidOut(*editor);
    ASSERT_TRUE(layoutOf(*editor)->isComplete());
    EXPECT_EQ(view->pageCount(), fullPageCount());
    // The view drew itself again by itself, with the footer's page count now right.
    EXPECT_EQ(InlineObjects::paintState().pageCount, fullPageCount());
    // The scroll range reaches the last page.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    EXPECT_EQ(view->pageAt(QPoint(view->viewport()->width() / 2, view->viewport()->height() - 20),
                           nullptr),
              fullPageCount() - 1);
}

TEST(DeferredLayout, loading_into_a_hidden_editor_lays_nothing_out)
{
    auto editor = makeEditor();
    ASSERT_EQ(editor->LoadFromText(longRecord()), 0);
    EXPECT_FALSE(layoutOf(*editor)->isComplete());
    EXPECT_EQ(sheet(*editor)->lastBlock().layout()->lineCount(), 0);
}

// Right after opening, before the event loop has run, whatever needs every page gets the whole
// document.
struct WholeDocumentCall
{
    const char* name;
    std::function<void(DocumentEditor&)> check;
};

const WholeDocumentCall WholeDocumentCalls[] = {
    {"PageCount", [](DocumentEditor& e) { EXPECT_EQ(e.GetPageCount(), fullPageCount()); }},
    {"ExportPdf",
     [](DocumentEditor& e) {
         if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
             GTEST_SKIP() << "poppler-utils are not installed";
         QTemporaryDir dir;
         const QString path = dir.filePath(QStringLiteral("record.pdf"));
         ASSERT_EQ(e.ExportPdf(path), 0);
         EXPECT_EQ(pdfPages(path), fullPageCount());
     }},
    {"PrintedPageCountField",
     [](DocumentEditor& e) {
         renderPage(e, 0);
         EXPECT_EQ(InlineObjects::paintState().pageCount, fullPageCount());
     }},
    {"CaretPutAtTheEnd",
     [](DocumentEditor& e) {
         setCaret(e, sheet(e)->characterCount() - 1);
         EXPECT_EQ(EditorInternals::view(e)->currentPage(), fullPageCount() - 1);
         EXPECT_TRUE(EditorInternals::view(e)->viewport()->rect().contains(
             EditorInternals::view(e)->cursorRect()));
     }},
    {"ControlEnd",
     [](DocumentEditor& e) {
         QTest::keyClick(EditorInternals::view(e), Qt::Key_End, Qt::ControlModifier);
         EXPECT_EQ(EditorInternals::view(e)->textCursor().position(),
                   sheet(e)->characterCount() - 1);
         EXPECT_EQ(EditorInternals::view(e)->currentPage(), fullPageCount() - 1);
         EXPECT_TRUE(EditorInternals::view(e)->viewport()->rect().contains(
             EditorInternals::view(e)->cursorRect()));
     }},
    {"FindOnTheLastPage",
     [](DocumentEditor& e) {
         ASSERT_EQ(e.Find(LastWords), 0);
         EXPECT_EQ(EditorInternals::view(e)->textCursor().selectedText(), LastWords);
         EXPECT_EQ(EditorInternals::view(e)->currentPage(), fullPageCount() - 1);
         EXPECT_TRUE(EditorInternals::view(e)->viewport()->rect().contains(
             EditorInternals::view(e)->cursorRect()));
     }},
};

class WholeDocument : public ::testing::TestWithParam<WholeDocumentCall>
{
};

TEST_P(WholeDocument, is_laid_out_before_a_call_that_needs_it)
{
    auto editor = openShown();
    ASSERT_FALSE(layoutOf(*editor)->isComplete());
    GetParam().check(*editor);
}

INSTANTIATE_TEST_SUITE_P(Calls, WholeDocument, ::testing::ValuesIn(WholeDocumentCalls),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeferredLayout, typing_while_the_pages_below_are_laid_out_keeps_text_and_layout_right)
{
    auto editor = openShown();
    setCaret(*editor, 0);
    EditorInternals::view(*editor)->setFocus();
    // A slice of background layout may run between any two keys.
    for (const char* key : {"a", "b", "c"}) {
        QTest::keyClicks(EditorInternals::view(*editor), QString::fromLatin1(key));
        QCoreApplication::processEvents();
    }
    QTest::keyClick(EditorInternals::view(*editor), Qt::Key_Return);
    QInputMethodEvent typed;
    typed.setCommitString(Prose.repeated(3));
    QApplication::sendEvent(EditorInternals::view(*editor), &typed);
    EditorInternals::view(*editor)->viewport()->grab();
    ASSERT_FALSE(layoutOf(*editor)->isComplete());
    processEventsUntilLaidOut(*editor);

    EXPECT_TRUE(editor->GetPlainText().startsWith(QStringLiteral("abc\n") + Prose.repeated(3) +
                                                  Prose.repeated(2) + u'0'));
    EXPECT_TRUE(editor->GetPlainText().endsWith(LastWords));
    const QString afterTyping = signature(sheet(*editor));
    const int shownPages = EditorInternals::view(*editor)->pageCount();
    EXPECT_EQ(afterTyping, relaidOut(*editor));
    EXPECT_EQ(shownPages, editor->GetPageCount());
}

// The author colours lie over marked text right after loading; the other paragraphs are left
// exactly as they were, with their own colours, and nothing is laid out for it.
TEST(RevisionColours, after_loading_lie_on_marked_text_only)
{
    DocumentEditor source;
    source.SetUserName(Chief);
    source.SetRevisionInsertColor(Chief, 174111);
    source.InsertText(QStringLiteral("普通一段\n"));
    source.SetRevisionMode(true);
    source.InsertText(QStringLiteral("主任补充\n"));
    source.SetRevisionMode(false);
    QTextCursor red(sheet(source));
    red.movePosition(QTextCursor::End);
    QTextCharFormat own;
    own.setForeground(QColor(200, 0, 0));
    red.insertText(QStringLiteral("自有红字"), own);
    source.InsertText(QStringLiteral("\n尾段"));
    const QString stored = source.SaveToText();

    auto editor = makeEditor();
    ASSERT_EQ(editor->LoadFromText(stored), 0);
    EXPECT_FALSE(layoutOf(*editor)->isComplete());
    const QStringList paragraphs = {QStringLiteral("普通一段"), QStringLiteral("主任补充"),
                                    QStringLiteral("自有红字"), QStringLiteral("尾段")};
    ASSERT_EQ(sheet(*editor)->blockCount(), paragraphs.size());
    for (QTextBlock block = sheet(*editor)->begin(); block.isValid(); block = block.next()) {
        SCOPED_TRACE(block.text().toStdString());
        ASSERT_EQ(block.text(), paragraphs[block.blockNumber()]);
        const auto ranges = block.layout()->formats();
        if (block.blockNumber() == 1) {
            ASSERT_EQ(ranges.size(), 1);
            EXPECT_EQ(ranges.front().start, 0);
            EXPECT_EQ(ranges.front().length, 4);
            EXPECT_EQ(ranges.front().format.foreground().color(), QColor(31, 168, 2));
        } else {
            EXPECT_TRUE(ranges.isEmpty());
        }
    }
    EXPECT_EQ(
        RevisionEditing::formatAt(sheet(*editor), sheet(*editor)->findBlockByNumber(2).position())
            .foreground()
            .color(),
        QColor(200, 0, 0));
    EXPECT_EQ(editor->SaveToText(), stored);

    // Accepting takes the colours away with the marks.
    editor->AcceptAllRevisions();
    EXPECT_TRUE(sheet(*editor)->findBlockByNumber(1).layout()->formats().isEmpty());
}

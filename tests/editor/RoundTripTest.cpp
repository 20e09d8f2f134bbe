/*
 * Builds documents of many kinds, saves each to the stored text and loads that text into a fresh
 * editor, which must save exactly the same text again. Each RoundTripCase pairs a build step with
 * extra checks on the loaded copy. The parameterised test also compares visible text, raw text and
 * marks, requires the loaded copy to be unmodified, and loads the text again with a blank
 * appended. A separate test requires that a format shared by many runs is stored once.
 */
#include "EditorTesting.h"
#include "support/QtPrinters.h"

#include <QImage>
#include <QTextBlock>
#include <QTextTable>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

using namespace EditorTesting;

namespace {

struct RoundTripCase
{
    const char* name;
    // Writes into a fresh editor through cursors or editor calls; its effect is judged only
    // through what gets saved and loaded.
    std::function<void(DocumentEditor&)> build;
    // Checks on the document read back, beyond the stored text being identical.
    std::function<void(DocumentEditor&)> check;
};

// Build steps use this cursor to append after whatever the active sheet already holds.
QTextCursor endOf(DocumentEditor& editor)
{
    QTextCursor cursor(sheet(editor));
    cursor.movePosition(QTextCursor::End);
    return cursor;
}

QTextCharFormat formatOfChar(DocumentEditor& editor, int position)
{
    return RevisionEditing::formatAt(sheet(editor), position);
}

const RoundTripCase Cases[] = {
    {"EmptyDocument", [](DocumentEditor&) {},
     [](DocumentEditor& e) {
         EXPECT_EQ(e.GetSheetNames(), QStringList{"sheet1"});
         EXPECT_EQ(e.GetPlainText(), "");
     }},
    {"ChineseAndOtherUnicode",
     [](DocumentEditor& e) {
         fill(e, QStringLiteral("入院记录：患者张三，男，45岁。\n主诉 😷 Ω ﬁ\u00a0end"));
     },
     [](DocumentEditor& e) {
         EXPECT_EQ(e.GetPlainText(),
                   QStringLiteral("入院记录：患者张三，男，45岁。\n主诉 😷 Ω ﬁ end"));
     }},
    {"CharactersXmlCannotCarry",
     [](DocumentEditor& e) {
         // The control character 0x01, the non-character U+FFFE and the lone surrogate U+D800
         // cannot stand as XML characters. Even so, they must come back unchanged, along with
         // markup characters and percent escapes.
         fill(e, QStringLiteral("a<b>&c\"d'%25%u0001") + QChar(0x01) + QChar(0xFFFE) +
                     QChar(0xD800) + QStringLiteral("\tz"));
     },
     [](DocumentEditor& e) {
         EXPECT_EQ(e.GetPlainText(), QStringLiteral("a<b>&c\"d'%25%u0001") + QChar(0x01) +
                                         QChar(0xFFFE) + QChar(0xD800) + QStringLiteral("\tz"));
     }},
    {"CharacterFormats",
     [](DocumentEditor& e) {
         QTextCursor c = endOf(e);
         QTextCharFormat f;
         f.setFontFamilies({QStringLiteral("Noto Serif CJK SC")});
         f.setFontPointSize(10.5);
         f.setFontWeight(QFont::Bold);
         f.setFontItalic(true);
         f.setFontUnderline(true);
         f.setForeground(QColor(31, 168, 2));
         // 粗体 takes positions 0 and 1, so the superscript 2 sits at 2 and the subscript x at 3,
         // which are the positions the checks read.
         c.insertText(QStringLiteral("粗体"), f);
         QTextCharFormat sup;
         sup.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
         c.insertText(QStringLiteral("2"), sup);
         QTextCharFormat sub;
         sub.setVerticalAlignment(QTextCharFormat::AlignSubScript);
         sub.setBackground(Qt::yellow);
         c.insertText(QStringLiteral("x"), sub);
     },
     [](DocumentEditor& e) {
         const QTextCharFormat f = formatOfChar(e, 0);
         EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{"Noto Serif CJK SC"});
         EXPECT_EQ(f.fontPointSize(), 10.5);
         EXPECT_EQ(f.fontWeight(), QFont::Bold);
         EXPECT_TRUE(f.fontItalic());
         EXPECT_TRUE(f.fontUnderline());
         EXPECT_EQ(f.foreground().color(), QColor(31, 168, 2));
         EXPECT_EQ(formatOfChar(e, 2).verticalAlignment(), QTextCharFormat::AlignSuperScript);
         EXPECT_EQ(formatOfChar(e, 3).verticalAlignment(), QTextCharFormat::AlignSubScript);
         EXPECT_EQ(formatOfChar(e, 3).background().color(), QColor(Qt::yellow));
     }},
    {"ParagraphFormats",
     [](DocumentEditor& e) {
         QTextCursor c = endOf(e);
         QTextBlockFormat centered;
         centered.setAlignment(Qt::AlignHCenter);
         centered.setTopMargin(12);
         centered.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
         c.setBlockFormat(centered);
         c.insertText(QStringLiteral("标题"));
         QTextBlockFormat indented;
         indented.setTextIndent(24);
         indented.setLeftMargin(8.25);
         c.insertBlock(indented);
         c.insertText(QStringLiteral("正文"));
         // This last insertBlock leaves an empty third paragraph, which the check counts as block
         // three.
         c.insertBlock(); // an empty last paragraph
     },
     [](DocumentEditor& e) {
         const QTextBlock first = sheet(e)->begin();
         EXPECT_EQ(first.blockFormat().alignment(), Qt::AlignHCenter);
         EXPECT_EQ(first.blockFormat().lineHeight(), 150);
         EXPECT_EQ(first.next().blockFormat().textIndent(), 24);
         EXPECT_EQ(first.next().blockFormat().leftMargin(), 8.25);
         EXPECT_EQ(sheet(e)->blockCount(), 3);
     }},
    {"TableWithMergedCellsAndNestedTable",
     [](DocumentEditor& e) {
         QTextCursor c = endOf(e);
         c.insertText(QStringLiteral("前"));
         QTextTableFormat tf;
         tf.setBorder(1);
         tf.setCellPadding(2);
         tf.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 30),
                                       QTextLength(QTextLength::PercentageLength, 30),
                                       QTextLength(QTextLength::PercentageLength, 40)});
         QTextTable* t = c.insertTable(3, 3, tf);
         // Row 0 becomes one cell across all three columns, and cells (1,1) to (2,2) become one
         // two-by-two cell. The nested table goes into that merged cell after its paragraphs a and
         // b.
         t->mergeCells(0, 0, 1, 3);
         t->mergeCells(1, 1, 2, 2);
         t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("姓名"));
         t->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("性别"));
         QTextCursor inner = t->cellAt(1, 1).firstCursorPosition();
         inner.insertText(QStringLiteral("a"));
         inner.insertBlock();
         inner.insertText(QStringLiteral("b"));
         QTextTable* nested = inner.insertTable(1, 2);
         nested->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("n"));
         QTextTableCellFormat cf;
         cf.setBackground(QColor(200, 200, 255));
         cf.setTopPadding(3);
         t->cellAt(2, 0).setFormat(cf);
         c.movePosition(QTextCursor::End);
         c.insertText(QStringLiteral("后"));
     },
     [](DocumentEditor& e) {
         QTextTable* t = nullptr;
         // The nested table lives inside a cell, so the root frame's only table child is the outer
         // one; the loop keeps the cast of the last child frame.
         for (QTextFrame* f : sheet(e)->rootFrame()->childFrames())
             t = qobject_cast<QTextTable*>(f);
         ASSERT_NE(t, nullptr);
         EXPECT_EQ(t->rows(), 3);
         EXPECT_EQ(t->columns(), 3);
         EXPECT_EQ(t->cellAt(0, 0).columnSpan(), 3);
         EXPECT_EQ(t->cellAt(1, 1).rowSpan(), 2);
         EXPECT_EQ(t->cellAt(1, 1).columnSpan(), 2);
         EXPECT_EQ(t->cellAt(2, 0).format().background().color(), QColor(200, 200, 255));
         EXPECT_EQ(t->format().columnWidthConstraints().size(), 3);
         EXPECT_EQ(e.GetPlainText(), QStringLiteral("前\n姓名\n性别\na\nb\n\nn\n\n\n后"));
     }},
    {"Image",
     [](DocumentEditor& e) {
         QImage image(4, 3, QImage::Format_ARGB32);
         image.fill(QColor(10, 20, 30, 200));
         // The pixels live in a document resource named img-1, and the image character refers to
         // that name. The check reads the pixels back from a fresh editor, so the picture data
         // must travel in the stored text.
         sheet(e)->addResource(QTextDocument::ImageResource, QUrl("img-1"), image);
         QTextImageFormat f;
         f.setName(QStringLiteral("img-1"));
         f.setWidth(40);
         QTextCursor c = endOf(e);
         c.insertText(QStringLiteral("图"));
         // The image character follows 图, so it sits at position 1.
         c.insertImage(f);
     },
     [](DocumentEditor& e) {
         const QTextCharFormat f = formatOfChar(e, 1);
         ASSERT_TRUE(f.isImageFormat());
         EXPECT_EQ(f.toImageFormat().width(), 40);
         const QImage image =
             sheet(e)->resource(QTextDocument::ImageResource, QUrl("img-1")).value<QImage>();
         ASSERT_EQ(image.size(), QSize(4, 3));
         EXPECT_EQ(image.pixelColor(2, 2), QColor(10, 20, 30, 200));
     }},
    {"RevisionMarksAndAuthorColours",
     [](DocumentEditor& e) {
         fill(e, QStringLiteral("主诉头痛三天"));
         e.SetRevisionMode(true);
         e.SetRevisionInsertColor(QStringLiteral("A:1"), 174111);
         e.SetRevisionDeleteColor(QStringLiteral("A:1"), 255);
         // 剧烈 goes in at 2, making 主诉剧烈头痛三天. Positions 4 to 6 cover 头痛, which the delete then
         // strikes, giving marks ..iidd.. and visible text 主诉剧烈三天.
         setCaret(e, 2);
         e.InsertText(QStringLiteral("剧烈"));
         select(e, 4, 6);
         QTextCursor c = EditorInternals::view(e)->textCursor();
         EditorInternals::controller(e).remove(c, EditController::Reach::NextCharacter,
                                               Qt::Key_Delete, {});
     },
     [](DocumentEditor& e) {
         EXPECT_EQ(marks(e), "..iidd..");
         EXPECT_EQ(e.GetPlainText(), QStringLiteral("主诉剧烈三天"));
         const auto colors =
             EditorInternals::document(e).revisions().colorsOf(QStringLiteral("A:1"));
         EXPECT_EQ(colors.insertColor, 174111);
         EXPECT_EQ(colors.deleteColor, 255);
         const int id = TextMarks::revisionOf(formatOfChar(e, 2));
         const RevisionRecord* r = EditorInternals::document(e).revisions().find(id);
         ASSERT_NE(r, nullptr);
         EXPECT_EQ(r->author, "A:1");
         // The record's first time must come back as FixedTime, so time stamps survive the trip.
         EXPECT_EQ(r->first, FixedTime);
     }},
    {"FieldRuns",
     [](DocumentEditor& e) {
         fill(e, QStringLiteral("姓名："));
         // The field run starts at 3, right after the three characters of 姓名：, and position 2
         // stays an ordinary run.
         e.InsertField(QStringLiteral("name"), QStringLiteral("____"));
     },
     [](DocumentEditor& e) {
         EXPECT_TRUE(TextMarks::isField(formatOfChar(e, 3)));
         EXPECT_EQ(formatOfChar(e, 3).property(TextMarks::FieldName).toString(), "name");
         EXPECT_FALSE(TextMarks::isField(formatOfChar(e, 2)));
     }},
    {"SeveralSheetsSecondActive",
     [](DocumentEditor& e) {
         fill(e, QStringLiteral("第一页"));
         EditorInternals::document(e).appendSheet(EditorDocument::newSheetDocument(),
                                                  QStringLiteral("模板"));
         // After appendSheet the new sheet is active, so fill writes there, and the loaded copy
         // must keep that sheet active.
         fill(e, QStringLiteral("模板内容"));
     },
     [](DocumentEditor& e) {
         EXPECT_EQ(e.GetSheetNames(), (QStringList{"sheet1", "模板"}));
         EXPECT_EQ(e.GetActiveSheetName(), "模板");
         EXPECT_EQ(e.GetPlainText(), "模板内容");
     }},
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
};

TEST_P(RoundTrip, loading_what_was_saved_reproduces_the_document_exactly)
{
    auto original = makeEditor();
    GetParam().build(*original);
    const QString saved = original->SaveToText();

    auto loaded = makeEditor();
    ASSERT_EQ(loaded->LoadFromText(saved), 0);
    // Saving the loaded copy must reproduce the saved text character for character, so no format,
    // record or attribute may be lost or numbered differently.
    EXPECT_EQ(loaded->SaveToText(), saved);
    EXPECT_EQ(loaded->GetPlainText(), original->GetPlainText());
    EXPECT_EQ(raw(*loaded), raw(*original));
    EXPECT_EQ(marks(*loaded), marks(*original));
    EXPECT_FALSE(loaded->IsModified());
    GetParam().check(*loaded);

    // The program stores the text with a blank appended.
    auto padded = makeEditor();
    // One appended blank must be accepted on loading and must not be written back.
    ASSERT_EQ(padded->LoadFromText(saved + QStringLiteral(" ")), 0);
    EXPECT_EQ(padded->SaveToText(), saved);
}

INSTANTIATE_TEST_SUITE_P(Documents, RoundTrip, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoundTripFormats, each_format_is_stored_once_however_many_runs_use_it)
{
    auto editor = makeEditor();
    QTextCursor c(sheet(*editor));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // The loop inserts 100 runs that alternate between two formats. The bold format must appear
    // only once in the stored text, as weight 700, however many runs use it.
    for (int i = 0; i < 50; ++i) {
        c.insertText(QStringLiteral("plain "), QTextCharFormat());
        c.insertText(QStringLiteral("bold "), bold);
    }
    const QString saved = editor->SaveToText();
    EXPECT_EQ(saved.count(QStringLiteral("weight=\"700\"")), 1);
}

} // namespace

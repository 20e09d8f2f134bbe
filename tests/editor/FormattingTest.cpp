/*
 * Exercises the editor's public formatting, clipboard, find and insert commands. Each test builds
 * an editor on the fixed clock, fills untracked text, selects a range and calls a command, where 0
 * means done and anything else refused. Results are read back through charAt and the first block's
 * format, and refusals or undo are checked by comparing SaveToText snapshots taken before the
 * call. Two suites are parameterised: font size codes, and the formatting commands run over
 * another author's tracked insertion, checked with marks().
 */
#include "EditorTesting.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <functional>
#include <gtest/gtest.h>

using namespace EditorTesting;

namespace {

// Reads the character format through RevisionEditing::formatAt, the same accessor marks() uses to
// find a character's revision id.
QTextCharFormat charAt(DocumentEditor& e, int position)
{
    return RevisionEditing::formatAt(sheet(e), position);
}

// value is what SetFontSize is given: -1 to -14 are named codes, other values are taken as points.
struct SizeCode
{
    double value;
    double points; // 0: refused
};

// For example, -9 gives 10.5 points and 42 gives 42. The refused set includes zero, -15 past the
// last code, the non-integral code -1.5, 0.5 and 2000, while 624 is accepted.
const SizeCode SizeCodes[] = {
    {-1, 26},     {-2, 24},   {-3, 22},   {-4, 18},   {-5, 16},   {-6, 15}, {-7, 14},  {-8, 12},
    {-9, 10.5},   {-10, 9},   {-11, 7.5}, {-12, 6.5}, {-13, 5.5}, {-14, 5}, {42, 42},  {37, 37},
    {10.5, 10.5}, {624, 624}, {0, 0},     {-15, 0},   {-1.5, 0},  {0.5, 0}, {2000, 0},
};

class FontSize : public ::testing::TestWithParam<SizeCode>
{
};

TEST_P(FontSize, named_codes_and_points_size_the_selection)
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("病历正文"));
    select(*editor, 1, 3);
    const QString before = editor->SaveToText();
    const int result = editor->SetFontSize(GetParam().value);
    // FontSizePoints is static, so the mapping is checked on its own, apart from the selection.
    EXPECT_EQ(DocumentEditor::FontSizePoints(GetParam().value), GetParam().points);
    // A refused value must return non-zero and leave the stored text as it was, with no partial
    // change.
    if (GetParam().points == 0) {
        EXPECT_NE(result, 0);
        EXPECT_EQ(editor->SaveToText(), before);
        return;
    }
    ASSERT_EQ(result, 0);
    // The selection 1..3 covers characters 1 and 2; character 0 must not gain a point size
    // property at all, not merely keep a different size.
    EXPECT_EQ(charAt(*editor, 1).fontPointSize(), GetParam().points);
    EXPECT_EQ(charAt(*editor, 2).fontPointSize(), GetParam().points);
    EXPECT_FALSE(charAt(*editor, 0).hasProperty(QTextFormat::FontPointSize));
}

INSTANTIATE_TEST_SUITE_P(Codes, FontSize, ::testing::ValuesIn(SizeCodes));

// name labels the generated test; run issues the command and returns its status; applied judges
// the format at character 2 and the first block's format.
struct Formatting
{
    const char* name;
    std::function<int(DocumentEditor&)> run;
    std::function<bool(const QTextCharFormat&, const QTextBlockFormat&)> applied;
};

// SetScript takes 1 for superscript and 2 for subscript; SetAlignment takes 1 for centred and 2
// for right.
const Formatting Formats[] = {
    {"SetFontName", [](DocumentEditor& e) { return e.SetFontName(QStringLiteral("黑体")); },
     [](const QTextCharFormat& c, const QTextBlockFormat&) {
         return c.fontFamilies().toStringList() == QStringList{QStringLiteral("黑体")};
     }},
    {"SetBold", [](DocumentEditor& e) { return e.SetBold(true); },
     [](const QTextCharFormat& c, const QTextBlockFormat&) {
         return c.fontWeight() == QFont::Bold;
     }},
    {"SetItalic", [](DocumentEditor& e) { return e.SetItalic(true); },
     [](const QTextCharFormat& c, const QTextBlockFormat&) { return c.fontItalic(); }},
    {"SetUnderline", [](DocumentEditor& e) { return e.SetUnderline(true); },
     [](const QTextCharFormat& c, const QTextBlockFormat&) { return c.fontUnderline(); }},
    {"Superscript", [](DocumentEditor& e) { return e.SetScript(1); },
     [](const QTextCharFormat& c, const QTextBlockFormat&) {
         return c.verticalAlignment() == QTextCharFormat::AlignSuperScript;
     }},
    {"Subscript", [](DocumentEditor& e) { return e.SetScript(2); },
     [](const QTextCharFormat& c, const QTextBlockFormat&) {
         return c.verticalAlignment() == QTextCharFormat::AlignSubScript;
     }},
    {"Centred", [](DocumentEditor& e) { return e.SetAlignment(1); },
     [](const QTextCharFormat&, const QTextBlockFormat& b) {
         return b.alignment() == Qt::AlignHCenter;
     }},
    {"Right", [](DocumentEditor& e) { return e.SetAlignment(2); },
     [](const QTextCharFormat&, const QTextBlockFormat& b) {
         return b.alignment() == Qt::AlignRight;
     }},
    {"FirstLineIndent",
     [](DocumentEditor& e) {
         // Only the indent and proportional line height are set, and applied reads back just those
         // two fields.
         QTextBlockFormat f;
         f.setTextIndent(32);
         f.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
         return e.SetParagraphFormat(f);
     },
     [](const QTextCharFormat&, const QTextBlockFormat& b) {
         return b.textIndent() == 32 && b.lineHeight() == 150;
     }},
};

class FormatCommand : public ::testing::TestWithParam<Formatting>
{
};

// Formatting a tracked insertion of another doctor keeps his mark: the run stays his.
TEST_P(FormatCommand, applies_to_the_selection_keeps_marks_and_is_one_undo_step)
{
    // Starting as B:1 makes "修订" a tracked insertion by B:1; switching to A:1 afterwards makes
    // marks() show it in upper case, hence "..II".
    auto editor = makeEditor(QStringLiteral("B:1"));
    fill(*editor, QStringLiteral("前文"));
    editor->SetRevisionMode(true);
    editor->InsertText(QStringLiteral("修订"));
    editor->SetUserName(QStringLiteral("A:1"));
    const QString before = editor->SaveToText();
    const QString marksBefore = marks(*editor);
    // The range 1..3 spans the untracked "文" and the tracked "修", so the command crosses a mark
    // boundary.
    select(*editor, 1, 3);
    ASSERT_EQ(GetParam().run(*editor), 0);
    EXPECT_TRUE(GetParam().applied(charAt(*editor, 2), sheet(*editor)->begin().blockFormat()));
    // Formatting must leave revision marks as they were: it is neither a new insertion nor a
    // change of author.
    EXPECT_EQ(marks(*editor), marksBefore);
    EXPECT_EQ(marks(*editor), "..II");
    // One Undo must restore the snapshot taken after the insertion, so the command has to be a
    // single undo step.
    ASSERT_EQ(editor->Undo(), 0);
    EXPECT_EQ(editor->SaveToText(), before);
}

// The generator uses each entry's name, so generated tests read as Formats/SetBold and so on.
INSTANTIATE_TEST_SUITE_P(Formats, FormatCommand, ::testing::ValuesIn(Formats),
                         [](const auto& info) { return std::string(info.param.name); });

// The menu entry 正常 clears bold, italic, underline and scripts at once.
TEST(Formatting, normal_clears_every_emphasis)
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("重点"));
    select(*editor, 0, 2);
    editor->SetBold(true);
    editor->SetItalic(true);
    editor->SetUnderline(true);
    editor->SetScript(1);
    editor->SetScript(0);
    editor->SetBold(false);
    editor->SetItalic(false);
    editor->SetUnderline(false);
    const QTextCharFormat f = charAt(*editor, 1);
    // Only "not bold" is required, so any other weight passes.
    EXPECT_NE(f.fontWeight(), QFont::Bold);
    EXPECT_FALSE(f.fontItalic());
    EXPECT_FALSE(f.fontUnderline());
    EXPECT_EQ(f.verticalAlignment(), QTextCharFormat::AlignNormal);
}

TEST(Formatting, a_format_chosen_without_a_selection_waits_for_the_next_typed_text)
{
    // After fill the caret sits at the end with no selection, so both commands succeed yet must
    // leave stored text identical to a freshly filled editor.
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("普通"));
    ASSERT_EQ(editor->SetBold(true), 0);
    ASSERT_EQ(editor->SetFontSize(-3), 0);
    EXPECT_EQ(editor->SaveToText(), [] {
        auto plain = makeEditor();
        fill(*plain, QStringLiteral("普通"));
        return plain->SaveToText();
    }());
    // The typed "x" lands at position 2 and takes the pending format: bold and 22 points from code
    // -3, while character 1 stays as it was.
    QTest::keyClicks(EditorInternals::view(*editor), "x");
    EXPECT_EQ(charAt(*editor, 2).fontWeight(), QFont::Bold);
    EXPECT_EQ(charAt(*editor, 2).fontPointSize(), 22);
    EXPECT_NE(charAt(*editor, 1).fontWeight(), QFont::Bold);
}

TEST(Formatting, out_of_range_arguments_change_nothing)
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("文字"));
    select(*editor, 0, 2);
    const QString before = editor->SaveToText();
    // Script 3, alignments -1 and 4 and a name of blanks only are each refused, and none leaves a
    // trace in the stored text.
    EXPECT_NE(editor->SetScript(3), 0);
    EXPECT_NE(editor->SetAlignment(-1), 0);
    EXPECT_NE(editor->SetAlignment(4), 0);
    EXPECT_NE(editor->SetFontName(QStringLiteral("  ")), 0);
    EXPECT_EQ(editor->SaveToText(), before);
}

class Clipboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor = makeEditor();
        // Clears the system clipboard so no data from an earlier test can be pasted.
        QApplication::clipboard()->clear();
    }
    std::unique_ptr<DocumentEditor> editor;
};

// Copied text reads as the record does: a struck-out word must not come back as plain text
// wherever it is pasted.
TEST_F(Clipboard, copy_leaves_tracked_deletions_out)
{
    // Deleting "三" (2..3) under tracking keeps it in the text struck out; copying 0..4 must then
    // give "头痛天", and pasting into an untracked editor gives three unmarked characters.
    fill(*editor, QStringLiteral("头痛三天"));
    editor->SetRevisionMode(true);
    select(*editor, 2, 3);
    QTest::keyClick(EditorInternals::view(*editor), Qt::Key_Delete);
    select(*editor, 0, 4);
    ASSERT_EQ(editor->Copy(), 0);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    EXPECT_EQ(data->text(), QStringLiteral("头痛天"));
    auto other = makeEditor();
    other->Paste();
    EXPECT_EQ(raw(*other), QStringLiteral("头痛天"));
    EXPECT_EQ(marks(*other), "...");
}

TEST_F(Clipboard, paste_plain_takes_the_format_at_the_caret)
{
    // The clipboard takes ownership of the mime data. PastePlain puts plain "粗体" at position 1
    // without bold; Paste then inserts at the caret, now at 3, using the HTML, so character 3 is
    // bold.
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<b>粗体</b>"));
    data->setText(QStringLiteral("粗体"));
    QApplication::clipboard()->setMimeData(data);
    fill(*editor, QStringLiteral("前"));
    ASSERT_EQ(editor->PastePlain(), 0);
    EXPECT_NE(charAt(*editor, 1).fontWeight(), QFont::Bold);
    ASSERT_EQ(editor->Paste(), 0);
    EXPECT_EQ(raw(*editor), QStringLiteral("前粗体粗体"));
    EXPECT_EQ(charAt(*editor, 3).fontWeight(), QFont::Bold);
}

TEST_F(Clipboard, cut_and_delete_selection_are_tracked_deletions)
{
    // Cut puts "一" on the clipboard yet keeps it struck in the text, and DeleteSelection strikes
    // "三", giving "d.d." and plain text "二四".
    fill(*editor, QStringLiteral("一二三四"));
    editor->SetRevisionMode(true);
    select(*editor, 0, 1);
    ASSERT_EQ(editor->Cut(), 0);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("一"));
    select(*editor, 2, 3);
    ASSERT_EQ(editor->DeleteSelection(), 0);
    EXPECT_EQ(marks(*editor), "d.d.");
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("二四"));
    // With a bare caret and no selection, both DeleteSelection and Copy are refused.
    setCaret(*editor, 4);
    EXPECT_NE(editor->DeleteSelection(), 0);
    EXPECT_NE(editor->Copy(), 0);
}

TEST(Find, finds_the_next_occurrence_wraps_around_and_skips_struck_text)
{
    // The first "头痛" (0..2) is struck, so Find from 0 lands on the second at 3, and searching
    // again wraps past the end back to 3, skipping the struck one.
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("头痛，头痛，Headache"));
    editor->SetRevisionMode(true);
    select(*editor, 0, 2);
    QTest::keyClick(EditorInternals::view(*editor), Qt::Key_Delete);
    setCaret(*editor, 0);
    ASSERT_EQ(editor->Find(QStringLiteral("头痛")), 0);
    EXPECT_EQ(EditorInternals::view(*editor)->textCursor().selectionStart(), 3);
    ASSERT_EQ(editor->Find(QStringLiteral("头痛")), 0);
    EXPECT_EQ(EditorInternals::view(*editor)->textCursor().selectionStart(), 3);
    // Without the second argument "headache" matches "Headache"; with true the same lower-case
    // search is refused.
    EXPECT_EQ(editor->Find(QStringLiteral("headache")), 0);
    EXPECT_NE(editor->Find(QStringLiteral("headache"), true), 0);
    EXPECT_NE(editor->Find(QStringLiteral("发热")), 0);
}

TEST(Inserts, date_and_paragraph_break_are_tracked_insertions)
{
    auto editor = makeEditor();
    editor->SetRevisionMode(true);
    // InsertDate uses the real current date, not the fixed clock, so the expectation is built from
    // QDate::currentDate.
    ASSERT_EQ(editor->InsertDate(), 0);
    ASSERT_EQ(editor->InsertParagraphBreak(), 0);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(editor->GetPlainText(), today + u'\n');
    // marks() gives one letter per stored character, the paragraph break included: a ten-character
    // date gives eleven 'i'.
    EXPECT_EQ(marks(*editor), QString(today.size() + 1, u'i'));
}

} // namespace

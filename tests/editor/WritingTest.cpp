// The operations a program writes whole pages with: exact paragraph and table formats, caret
// moves, and tracked edits as of a given time.
#include "EditorTesting.h"
#include "support/QtPrinters.h"

#include "editor/HeadlessDocument.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextTable>
#include <gtest/gtest.h>

using namespace EditorTesting;

namespace {

// Only the root frame's first child frame is looked at. The result is null when the document has
// no child frames, and also when that frame is not a table, because qobject_cast yields null. That
// is why each caller asserts on it before use.
QTextTable* firstTable(DocumentEditor& e)
{
    const QList<QTextFrame*> frames = sheet(e)->rootFrame()->childFrames();
    return frames.isEmpty() ? nullptr : qobject_cast<QTextTable*>(frames.front());
}

// Sets only a point size of 16 and bold. The tests tell newly typed text apart from older runs by
// whether it carries that point size at all.
QTextCharFormat heading()
{
    QTextCharFormat f;
    f.setFontPointSize(16);
    f.setFontWeight(QFont::Bold);
    return f;
}

TEST(Writing, replaced_paragraph_formats_lose_what_they_do_not_set_and_typing_takes_the_char_format)
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("甲"));
    QTextBlockFormat spaced;
    spaced.setTopMargin(6);
    spaced.setAlignment(Qt::AlignRight);
    // The top margin and right alignment exist so the replacement below has properties to drop.
    ASSERT_EQ(editor->SetParagraphFormat(spaced), 0);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    QTextCursor mark(sheet(*editor));
    // The italic goes onto the block's char format through a separate cursor, not through the
    // editor. The later check then shows that the replacement removed it.
    mark.setBlockCharFormat(italic);

    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // The replacement comes before any typing, so the character inserted next lands at position 1,
    // after the existing one, and picks up the new char format.
    ASSERT_EQ(editor->ReplaceParagraphFormat(centred, heading()), 0);
    ASSERT_EQ(editor->InsertText(QStringLiteral("乙")), 0);

    const QTextBlock block = sheet(*editor)->begin();
    EXPECT_EQ(block.blockFormat().alignment(), Qt::AlignHCenter);
    // The margin must be absent, not reset to zero: a replaced format keeps nothing that the given
    // format does not set.
    EXPECT_FALSE(block.blockFormat().hasProperty(QTextFormat::BlockTopMargin));
    EXPECT_EQ(block.charFormat().fontPointSize(), 16);
    EXPECT_FALSE(block.charFormat().hasProperty(QTextFormat::FontItalic));
    // The text there keeps its run; what is typed next takes the new format.
    EXPECT_FALSE(
        RevisionEditing::formatAt(sheet(*editor), 0).hasProperty(QTextFormat::FontPointSize));
    // Position 1 is the character just typed, so it must carry both properties of heading().
    // Position 0 is the older run and has neither.
    EXPECT_EQ(RevisionEditing::formatAt(sheet(*editor), 1).fontPointSize(), 16);
    EXPECT_EQ(RevisionEditing::formatAt(sheet(*editor), 1).fontWeight(), QFont::Bold);

    // The stored form carries the replaced formats exactly.
    const QString stored = editor->SaveToText();
    // Loading the stored text and saving again must give identical text. If the loader dropped or
    // added anything to the replaced formats, the two strings would differ.
    DocumentEditor loaded;
    ASSERT_EQ(loaded.LoadFromText(stored), 0);
    EXPECT_EQ(loaded.SaveToText(), stored);
}

TEST(Writing, replaced_formats_of_a_selection_reach_every_paragraph_and_leave_the_runs)
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("一\n二\n三"));
    // Each paragraph is one character plus a separator, so paragraphs start at 0, 2 and 4. The
    // selection end at 3 falls inside the second paragraph, so the first two are affected and the
    // third is not.
    select(*editor, 0, 3); // 一 and 二
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    ASSERT_EQ(editor->ReplaceParagraphFormat(right, heading()), 0);
    QList<Qt::Alignment> alignments;
    for (QTextBlock b = sheet(*editor)->begin(); b.isValid(); b = b.next())
        alignments << b.blockFormat().alignment();
    // The third paragraph was outside the selection. Its alignment was never set and reads back as
    // AlignLeft.
    EXPECT_EQ(alignments, (QList<Qt::Alignment>{Qt::AlignRight, Qt::AlignRight, Qt::AlignLeft}));
    // These are the first characters of the three paragraphs. None of them gains a point size, so
    // the replacement changes paragraph formats but not the runs inside them. The streamed i names
    // the failing position.
    for (int i : {0, 2, 4})
        EXPECT_FALSE(
            RevisionEditing::formatAt(sheet(*editor), i).hasProperty(QTextFormat::FontPointSize))
            << i;
}

TEST(Writing, a_table_in_a_given_format_keeps_it_and_the_caret_starts_in_its_first_cell)
{
    auto editor = makeEditor();
    QTextTableFormat format;
    format.setBorder(0);
    format.setCellPadding(1);
    format.setCellSpacing(0);
    format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 30),
                                      QTextLength(QTextLength::PercentageLength, 70)});
    // The table goes into an empty document, and the caret is left in cell (0,0). The text typed
    // next therefore lands there, which the check on the first cell confirms.
    ASSERT_EQ(editor->InsertTable(2, 2, format), 0);
    ASSERT_EQ(editor->InsertText(QStringLiteral("姓名")), 0);

    QTextTable* table = firstTable(*editor);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->format().border(), 0);
    EXPECT_EQ(table->format().cellPadding(), 1);
    // The whole 30/70 percentage list is compared, so both the order and the kind of each width
    // must survive.
    EXPECT_EQ(table->format().columnWidthConstraints(), format.columnWidthConstraints());
    EXPECT_EQ(table->cellAt(0, 0).firstCursorPosition().block().text(), QStringLiteral("姓名"));

    DocumentEditor loaded;
    ASSERT_EQ(loaded.LoadFromText(editor->SaveToText()), 0);
    // The table format must survive the stored form unchanged: saving after a load gives back the
    // same text.
    EXPECT_EQ(loaded.SaveToText(), editor->SaveToText());
    // The stored form's limits hold for a given format too.
    EXPECT_NE(editor->InsertTable(10001, 1, format), 0);
    // Zero columns is refused just as too many rows is. Any nonzero result counts as a refusal
    // here.
    EXPECT_NE(editor->InsertTable(1, 0, format), 0);
}

TEST(Writing, the_caret_moves_through_the_cells_in_row_order_and_on_below_the_table)
{
    auto editor = makeEditor();
    ASSERT_EQ(editor->InsertTable(2, 2), 0);
    const QStringList texts = {"a", "b", "c", "d"};
    // Right after insertion the caret sits in the first cell, so the first text is typed without a
    // move. Each later text first takes NextCell, filling the cells in the order a, b on row 0,
    // then c, d on row 1.
    for (const QString& text : texts) {
        if (text != texts.first()) {
            ASSERT_EQ(editor->MoveCaret(QTextCursor::NextCell), 0) << text.toStdString();
        }
        ASSERT_EQ(editor->InsertText(text), 0);
    }
    // NextCell from the last cell is refused rather than wrapping round. End then takes the caret
    // to the paragraph below the table.
    EXPECT_NE(editor->MoveCaret(QTextCursor::NextCell), 0) << "past the last cell";
    ASSERT_EQ(editor->MoveCaret(QTextCursor::End), 0);
    ASSERT_EQ(editor->InsertText(QStringLiteral("below")), 0);
    // End is refused when the caret is already at the end. The Find test below shows that NoMove
    // with a count of 0 succeeds, so the result does not simply mean that nothing moved.
    EXPECT_NE(editor->MoveCaret(QTextCursor::End), 0) << "already there";
    // A negative count is refused.
    EXPECT_NE(editor->MoveCaret(QTextCursor::Left, -1), 0);

    QTextTable* table = firstTable(*editor);
    ASSERT_TRUE(table);
    QStringList cells;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            cells << table->cellAt(r, c).firstCursorPosition().block().text();
    // Reading the cells row by row gives back the typed texts in order, which confirms the
    // row-major order of NextCell.
    EXPECT_EQ(cells, texts);
    // The text typed after End lands in the last block, which lies after the table rather than in
    // its last cell.
    EXPECT_EQ(sheet(*editor)->lastBlock().text(), QStringLiteral("below"));
}

// Find selects; dropping the selection leaves the caret after the occurrence, where a program
// adds to a text without replacing any of it.
TEST(Writing, dropping_the_selection_of_a_find_leaves_the_caret_after_the_occurrence)
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("甲乙丁，甲乙丁"));
    // With tracking on, the insertion gets a mark, and the mark string shows exactly where the
    // caret stood.
    editor->SetRevisionMode(true);
    ASSERT_EQ(editor->MoveCaret(QTextCursor::Start), 0);
    // Searching from the start selects only the first occurrence, at position 1. The occurrence
    // after the comma is left alone.
    ASSERT_EQ(editor->Find(QStringLiteral("乙")), 0);
    // NoMove with a count of 0 drops the selection and leaves the caret at the selection's end,
    // position 2, so the character is inserted there.
    ASSERT_EQ(editor->MoveCaret(QTextCursor::NoMove, 0), 0);
    ASSERT_EQ(editor->InsertText(QStringLiteral("丙")), 0);
    EXPECT_EQ(raw(*editor), QStringLiteral("甲乙丙丁，甲乙丁"));
    // There is one mark per character of the raw text. The i at index 2 is the tracked insertion,
    // and the dots are plain text.
    EXPECT_EQ(marks(*editor), QStringLiteral("..i....."));
}

// Moving the caret changes no text: the host is not asked and a read-only document allows it.
TEST(Writing, moving_the_caret_is_no_edit)
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("甲乙"));
    editor->SetDocumentMode(DocumentMode::ReadOnly);
    int asked = 0;
    // The counter rises on every BeforeEdit signal, so any move that asked the host would show up
    // as a nonzero count.
    QObject::connect(editor.get(), &DocumentEditor::BeforeEdit, [&](EditRequest*) { ++asked; });
    // Both moves succeed in a read-only document, because a move is not refused as an edit.
    EXPECT_EQ(editor->MoveCaret(QTextCursor::Start), 0);
    EXPECT_EQ(editor->MoveCaret(QTextCursor::Right), 0);
    EXPECT_EQ(asked, 0);
}

TEST(Writing, tracked_edits_carry_the_given_time_until_the_clock_is_given_back)
{
    auto editor = makeEditor(QStringLiteral("王医师:1"));
    editor->SetRevisionMode(true);
    const QDateTime then(QDate(2025, 12, 30), QTime(14, 20, 0));
    // A valid time replaces the clock for the tracked edits that follow.
    ASSERT_EQ(editor->SetRevisionTime(then), 0);
    ASSERT_EQ(editor->InsertText(QStringLiteral("甲")), 0);
    // An invalid QDateTime gives the clock back.
    ASSERT_EQ(editor->SetRevisionTime(QDateTime()), 0);
    // The one-second margin lets the check pass even if the recorded time drops fractions of a
    // second.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    ASSERT_EQ(editor->InsertText(QStringLiteral("乙")), 0);

    const auto& records = EditorInternals::document(*editor).revisions().records();
    // Each insertion has its own record, so there are two in all.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records.begin()->second.first, then);
    // In the container's order, the first record holds the fixed time both as its first time and
    // as its last time.
    EXPECT_EQ(records.begin()->second.last, then);
    EXPECT_GE(std::next(records.begin())->second.first, before);
}

// The calls a program writes a record with, in either kind of document: a title, a table of
// the patient's data filled cell by cell, formatted text, a picture, the patient's data filled
// in, then a superior's tracked corrections at a later time and in his colours.
template <class Document> void writeRecord(Document& d, const QString& picture)
{
    // Both documents use the same fixed time instead of the clock, so they can store identical
    // text even though they are written a moment apart.
    const QDateTime written(QDate(2024, 3, 5), QTime(9, 0, 0));
    ASSERT_EQ(d.NewDocument(), 0);
    d.SetUserName(QStringLiteral("吴医生:1"));
    // Tracking is off while the record is first written, so that part is plain text. A superior's
    // edits are tracked later.
    d.SetRevisionMode(false);
    d.SetRevisionTime(written);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    ASSERT_EQ(d.ReplaceParagraphFormat(centred, heading()), 0);
    ASSERT_EQ(d.InsertText(QStringLiteral("入院记录")), 0);
    ASSERT_EQ(d.InsertParagraphBreak(), 0);
    // Empty formats after the break stop the table and the body text from inheriting the heading's
    // centring and size.
    ASSERT_EQ(d.ReplaceParagraphFormat(QTextBlockFormat(), QTextCharFormat()), 0);
    QTextTableFormat grid;
    grid.setBorder(1);
    grid.setCellPadding(2);
    grid.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    ASSERT_EQ(d.InsertTable(2, 2, grid), 0);
    // The first cell holds a placeholder. The ReplaceAll after the body fills it in, which shows
    // that replacement reaches inside a table cell.
    const char* cells[] = {"姓名：{姓名}", "性别：男", "科室：心内科", "床号：12"};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            ASSERT_EQ(d.MoveCaret(QTextCursor::NextCell), 0);
        }
        ASSERT_EQ(d.InsertText(QString::fromUtf8(cells[i])), 0);
    }
    // End leaves the last cell for the paragraph below the table, where the body text is typed.
    ASSERT_EQ(d.MoveCaret(QTextCursor::End), 0);
    ASSERT_EQ(d.SetFontName(QStringLiteral("宋体")), 0);
    ASSERT_EQ(d.SetFontSize(-8), 0);
    ASSERT_EQ(d.SetBold(true), 0);
    ASSERT_EQ(d.InsertText(QStringLiteral("主诉：")), 0);
    ASSERT_EQ(d.SetBold(false), 0);
    ASSERT_EQ(d.InsertText(QStringLiteral("胸痛3天。")), 0);
    // The picture is inserted at the caret, after the body text.
    ASSERT_EQ(d.InsertPicture(picture), 0);
    ASSERT_EQ(d.ReplaceAll(QStringLiteral("{姓名}"), QStringLiteral("陈建华")), 0);

    const QString superior = QStringLiteral("周主任:1");
    d.SetUserName(superior);
    d.SetRevisionMode(true);
    // The corrections are dated 3600 seconds, one hour, after the first writing.
    d.SetRevisionTime(written.addSecs(3600));
    ASSERT_EQ(d.SetRevisionInsertColor(superior, 174111), 0);
    ASSERT_EQ(d.SetRevisionDeleteColor(superior, 174111), 0);
    ASSERT_EQ(d.MoveCaret(QTextCursor::Start), 0);
    ASSERT_EQ(d.Find(QStringLiteral("主诉：")), 0);
    // Find, then a drop of the selection, puts the caret just after the found label. The inserted
    // words therefore sit between the label and the complaint, which the headless test checks.
    ASSERT_EQ(d.MoveCaret(QTextCursor::NoMove, 0), 0);
    ASSERT_EQ(d.InsertText(QStringLiteral("反复")), 0);
    // This runs with tracking on, under the second author and the later time.
    ASSERT_EQ(d.ReplaceAll(QStringLiteral("3天"), QStringLiteral("3年")), 0);
}

// Demo records and fixtures are written without a window; they must come out as an editor
// writes them, and take further edits where an editor would put them.
TEST(Writing, a_headless_document_stores_what_an_editor_stores_for_the_same_calls)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("ecg.png"));
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    // The picture must be a real file on disk for InsertPicture to read. The temporary folder is
    // removed when the test ends.
    ASSERT_TRUE(image.save(picture));

    DocumentEditor editor;
    HeadlessDocument headless;
    // ASSERT inside the helper returns only from the helper. ASSERT_NO_FATAL_FAILURE stops the
    // test as well, so a half-written document is never compared.
    ASSERT_NO_FATAL_FAILURE(writeRecord(editor, picture));
    ASSERT_NO_FATAL_FAILURE(writeRecord(headless, picture));
    EXPECT_TRUE(editor.GetPlainText().contains(QStringLiteral("主诉：反复胸痛3年。")));
    // The stored text is the strictest comparison. The checks after it cover what each kind of
    // document reports directly.
    EXPECT_EQ(headless.SaveToText(), editor.SaveToText());
    EXPECT_EQ(headless.GetPlainText(), editor.GetPlainText());
    EXPECT_EQ(headless.GetPageCount(), editor.GetPageCount());
    EXPECT_EQ(headless.GetRevisionAuthors(), editor.GetRevisionAuthors());

    // Loaded again, both take the next words at the start of the text.
    const QString stored = editor.SaveToText();
    ASSERT_EQ(editor.LoadFromText(stored), 0);
    ASSERT_EQ(headless.LoadFromText(stored), 0);
    // After a load, both documents put the caret at the start, so the same insertion must again
    // give the same stored text.
    ASSERT_EQ(editor.InsertText(QStringLiteral("复印件")), 0);
    ASSERT_EQ(headless.InsertText(QStringLiteral("复印件")), 0);
    EXPECT_EQ(headless.SaveToText(), editor.SaveToText());
}

} // namespace

// The operations a program writes whole pages with: exact paragraph and table formats, caret
// moves, and tracked edits as of a given time.
#include "EditorTesting.h"
#include "support/QtPrinters.h"

#include <QTextBlock>
#include <QTextTable>
#include <gtest/gtest.h>

using namespace EditorTesting;

namespace {

QTextTable* firstTable(DocumentEditor& e)
{
    const QList<QTextFrame*> frames = sheet(e)->rootFrame()->childFrames();
    return frames.isEmpty() ? nullptr : qobject_cast<QTextTable*>(frames.front());
}

QTextCharFormat heading()
{
    QTextCharFormat f;
    f.setFontPointSize(16);
    f.setFontWeight(QFont::Bold);
    return f;
}

TEST(Writing, ReplacedParagraphFormatsLoseWhatTheyDoNotSetAndTypingTakesTheCharFormat)
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("甲"));
    QTextBlockFormat spaced;
    spaced.setTopMargin(6);
    spaced.setAlignment(Qt::AlignRight);
    ASSERT_EQ(editor->SetParagraphFormat(spaced), 0);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    QTextCursor mark(sheet(*editor));
    mark.setBlockCharFormat(italic);

    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    ASSERT_EQ(editor->ReplaceParagraphFormat(centred, heading()), 0);
    ASSERT_EQ(editor->InsertText(QStringLiteral("乙")), 0);

    const QTextBlock block = sheet(*editor)->begin();
    EXPECT_EQ(block.blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_FALSE(block.blockFormat().hasProperty(QTextFormat::BlockTopMargin));
    EXPECT_EQ(block.charFormat().fontPointSize(), 16);
    EXPECT_FALSE(block.charFormat().hasProperty(QTextFormat::FontItalic));
    // The text there keeps its run; what is typed next takes the new format.
    EXPECT_FALSE(
        RevisionEditing::formatAt(sheet(*editor), 0).hasProperty(QTextFormat::FontPointSize));
    EXPECT_EQ(RevisionEditing::formatAt(sheet(*editor), 1).fontPointSize(), 16);
    EXPECT_EQ(RevisionEditing::formatAt(sheet(*editor), 1).fontWeight(), QFont::Bold);

    // The stored form carries the replaced formats exactly.
    const QString stored = editor->SaveToText();
    DocumentEditor loaded;
    ASSERT_EQ(loaded.LoadFromText(stored), 0);
    EXPECT_EQ(loaded.SaveToText(), stored);
}

TEST(Writing, ReplacedFormatsOfASelectionReachEveryParagraphAndLeaveTheRuns)
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("一\n二\n三"));
    select(*editor, 0, 3); // 一 and 二
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    ASSERT_EQ(editor->ReplaceParagraphFormat(right, heading()), 0);
    QList<Qt::Alignment> alignments;
    for (QTextBlock b = sheet(*editor)->begin(); b.isValid(); b = b.next())
        alignments << b.blockFormat().alignment();
    EXPECT_EQ(alignments, (QList<Qt::Alignment>{Qt::AlignRight, Qt::AlignRight, Qt::AlignLeft}));
    for (int i : {0, 2, 4})
        EXPECT_FALSE(
            RevisionEditing::formatAt(sheet(*editor), i).hasProperty(QTextFormat::FontPointSize))
            << i;
}

TEST(Writing, ATableInAGivenFormatKeepsItAndTheCaretStartsInItsFirstCell)
{
    auto editor = makeEditor();
    QTextTableFormat format;
    format.setBorder(0);
    format.setCellPadding(1);
    format.setCellSpacing(0);
    format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 30),
                                      QTextLength(QTextLength::PercentageLength, 70)});
    ASSERT_EQ(editor->InsertTable(2, 2, format), 0);
    ASSERT_EQ(editor->InsertText(QStringLiteral("姓名")), 0);

    QTextTable* table = firstTable(*editor);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->format().border(), 0);
    EXPECT_EQ(table->format().cellPadding(), 1);
    EXPECT_EQ(table->format().columnWidthConstraints(), format.columnWidthConstraints());
    EXPECT_EQ(table->cellAt(0, 0).firstCursorPosition().block().text(), QStringLiteral("姓名"));

    DocumentEditor loaded;
    ASSERT_EQ(loaded.LoadFromText(editor->SaveToText()), 0);
    EXPECT_EQ(loaded.SaveToText(), editor->SaveToText());
    // The stored form's limits hold for a given format too.
    EXPECT_NE(editor->InsertTable(10001, 1, format), 0);
    EXPECT_NE(editor->InsertTable(1, 0, format), 0);
}

TEST(Writing, TheCaretMovesThroughTheCellsInRowOrderAndOnBelowTheTable)
{
    auto editor = makeEditor();
    ASSERT_EQ(editor->InsertTable(2, 2), 0);
    const QStringList texts = {"a", "b", "c", "d"};
    for (const QString& text : texts) {
        if (text != texts.first()) {
            ASSERT_EQ(editor->MoveCaret(QTextCursor::NextCell), 0) << text.toStdString();
        }
        ASSERT_EQ(editor->InsertText(text), 0);
    }
    EXPECT_NE(editor->MoveCaret(QTextCursor::NextCell), 0) << "past the last cell";
    ASSERT_EQ(editor->MoveCaret(QTextCursor::End), 0);
    ASSERT_EQ(editor->InsertText(QStringLiteral("below")), 0);
    EXPECT_NE(editor->MoveCaret(QTextCursor::End), 0) << "already there";
    EXPECT_NE(editor->MoveCaret(QTextCursor::Left, -1), 0);

    QTextTable* table = firstTable(*editor);
    ASSERT_TRUE(table);
    QStringList cells;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            cells << table->cellAt(r, c).firstCursorPosition().block().text();
    EXPECT_EQ(cells, texts);
    EXPECT_EQ(sheet(*editor)->lastBlock().text(), QStringLiteral("below"));
}

// Find selects; dropping the selection leaves the caret after the occurrence, where a program
// adds to a text without replacing any of it.
TEST(Writing, DroppingTheSelectionOfAFindLeavesTheCaretAfterTheOccurrence)
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("甲乙丁，甲乙丁"));
    editor->SetRevisionMode(true);
    ASSERT_EQ(editor->MoveCaret(QTextCursor::Start), 0);
    ASSERT_EQ(editor->Find(QStringLiteral("乙")), 0);
    ASSERT_EQ(editor->MoveCaret(QTextCursor::NoMove, 0), 0);
    ASSERT_EQ(editor->InsertText(QStringLiteral("丙")), 0);
    EXPECT_EQ(raw(*editor), QStringLiteral("甲乙丙丁，甲乙丁"));
    EXPECT_EQ(marks(*editor), QStringLiteral("..i....."));
}

// Moving the caret changes no text: the host is not asked and a read-only document allows it.
TEST(Writing, MovingTheCaretIsNoEdit)
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("甲乙"));
    editor->SetDocumentMode(DocumentMode::ReadOnly);
    int asked = 0;
    QObject::connect(editor.get(), &DocumentEditor::BeforeEdit, [&](EditRequest*) { ++asked; });
    EXPECT_EQ(editor->MoveCaret(QTextCursor::Start), 0);
    EXPECT_EQ(editor->MoveCaret(QTextCursor::Right), 0);
    EXPECT_EQ(asked, 0);
}

TEST(Writing, TrackedEditsCarryTheGivenTimeUntilTheClockIsGivenBack)
{
    auto editor = makeEditor(QStringLiteral("王医师:1"));
    editor->SetRevisionMode(true);
    const QDateTime then(QDate(2025, 12, 30), QTime(14, 20, 0));
    ASSERT_EQ(editor->SetRevisionTime(then), 0);
    ASSERT_EQ(editor->InsertText(QStringLiteral("甲")), 0);
    ASSERT_EQ(editor->SetRevisionTime(QDateTime()), 0);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    ASSERT_EQ(editor->InsertText(QStringLiteral("乙")), 0);

    const auto& records = editor->document().revisions().records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records.begin()->second.first, then);
    EXPECT_EQ(records.begin()->second.last, then);
    EXPECT_GE(std::next(records.begin())->second.first, before);
}

} // namespace

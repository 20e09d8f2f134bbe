/*
 * Drives tracked editing through real key clicks and editor calls, then checks the raw text, the
 * per-character marks and the visible text. Each RevisionCase starts from untracked text, turns
 * tracking on and runs its edit. Three parameterised tests replay every case: one checks the marks
 * it leaves, one undoes it step by step back to the exact stored text, and one accepts it and
 * checks that the plain text is left unmarked. Further tests cover accepting on every sheet, how
 * many formats and records typing creates, author colours, the hover tip, and how undo groups
 * words, backspaces and caret moves.
 */
#include "EditorTesting.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>

using namespace EditorTesting;

namespace {

// Clicks go to the view, so the same key handling as a user's keystrokes runs; times repeats the
// click.
void key(DocumentEditor& e, Qt::Key k, int times = 1)
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(EditorInternals::view(e), k);
}

struct RevisionCase
{
    const char* name;
    const char* start; // untracked text to begin with
    std::function<void(DocumentEditor&)> edit;
    const char* raw;   // see EditorTesting::raw()
    const char* marks; // see EditorTesting::marks()
    const char* plain; // GetPlainText()
};

const RevisionCase Cases[] = {
    {"TypedTextIsAnInsertion", "Hello world",
     [](DocumentEditor& e) {
         setCaret(e, 6);
         QTest::keyClicks(EditorInternals::view(e), "big ");
     },
     "Hello big world", "......iiii.....", "Hello big world"},
    {"BackspaceStrikesTextOutAndKeepsIt", "Hello world",
     [](DocumentEditor& e) {
         setCaret(e, 5);
         key(e, Qt::Key_Backspace, 2);
     },
     "Hello world", "...dd......", "Hel world"},
    {"DeleteKeyStrikesOutForwards", "Hello world",
     [](DocumentEditor& e) {
         setCaret(e, 0);
         key(e, Qt::Key_Delete, 2);
     },
     "Hello world", "dd.........", "llo world"},
    {"BackspacePassesOverTextAlreadyStruckOut", "abc",
     [](DocumentEditor& e) {
         setCaret(e, 3);
         key(e, Qt::Key_Backspace);
         // Caret 3 sits after the struck c, so the second backspace passes over it and strikes b
         // instead, giving marks .dd and visible text a.
         setCaret(e, 3);
         key(e, Qt::Key_Backspace);
     },
     "abc", ".dd", "a"},
    {"DeletingOnesOwnInsertionRemovesIt", "Hello world",
     [](DocumentEditor& e) {
         setCaret(e, 5);
         QTest::keyClicks(EditorInternals::view(e), "XY");
         key(e, Qt::Key_Backspace);
     },
     "HelloX world", ".....i......", "HelloX world"},
    {"DeletingAcrossOnesOwnInsertionRemovesOnlyIt", "Hello world",
     [](DocumentEditor& e) {
         setCaret(e, 5);
         QTest::keyClicks(EditorInternals::view(e), "XY");
         // Positions 4 to 8 cover o, X, Y and the space. XY is the user's own insertion and is
         // removed, while o and the space are struck, so d lands at 4 and 5.
         select(e, 4, 8);
         key(e, Qt::Key_Delete);
     },
     "Hello world", "....dd.....", "Hellworld"},
    {"AnotherUsersInsertionIsStruckOutNotRemoved", "Hello world",
     [](DocumentEditor& e) {
         e.SetUserName("B:1");
         setCaret(e, 5);
         QTest::keyClicks(EditorInternals::view(e), "XY");
         e.SetUserName("A:1");
         key(e, Qt::Key_Backspace, 2);
     },
     "HelloXY world", ".....dd......", "Hello world"},
    {"ParagraphMarkInsideADeletion", "ab\ncd",
     [](DocumentEditor& e) {
         select(e, 1, 4);
         key(e, Qt::Key_Delete);
     },
     "ab|cd", ".ddd.", "ad"},
    {"BackspaceOverAParagraphMark", "ab\ncd",
     [](DocumentEditor& e) {
         setCaret(e, 3);
         key(e, Qt::Key_Backspace);
     },
     "ab|cd", "..d..", "abcd"},
    {"TypingOverASelectionStrikesItAndInsertsAfterIt", "Hello world",
     [](DocumentEditor& e) {
         select(e, 0, 5);
         QTest::keyClicks(EditorInternals::view(e), "Hi");
     },
     "HelloHi world", "dddddii......", "Hi world"},
    {"EnterIsATrackedParagraphMark", "ab",
     [](DocumentEditor& e) {
         setCaret(e, 1);
         key(e, Qt::Key_Return);
     },
     "a|b", ".i.", "a\nb"},
    {"TextTypedAfterADeletionIsNotPartOfIt", "Hello world",
     [](DocumentEditor& e) {
         setCaret(e, 5);
         // The backspace strikes the o at 4 and leaves the caret before it, so the 0 typed next
         // goes in at 4, ahead of the struck text, as the raw Hell0o shows.
         key(e, Qt::Key_Backspace);
         QTest::keyClicks(EditorInternals::view(e), "0");
     },
     "Hell0o world", "....id......", "Hell0 world"},
    {"InsertTextIsTracked", "ab",
     [](DocumentEditor& e) {
         setCaret(e, 1);
         e.InsertText(QStringLiteral("查房\n记录"));
     },
     "a查房|记录b", ".iiiii.", "a查房\n记录b"},
    {"ReplaceAllIsTrackedAndSkipsStruckText", "{姓名}，{姓名}",
     [](DocumentEditor& e) {
         // The nine characters are {姓名}，{姓名}, and 5 to 8 is the second {姓名. ReplaceAll strikes the
         // first placeholder and inserts 张三 after it. The second placeholder no longer matches
         // once its visible text is only }, so it is left as it is.
         select(e, 5, 8);
         key(e, Qt::Key_Delete); // strikes "{姓名" of the second placeholder
         e.ReplaceAll(QStringLiteral("{姓名}"), QStringLiteral("张三"));
     },
     "{姓名}张三，{姓名}", "ddddii.ddd.", "张三，}"},
    {"UntrackedEditsLeaveNoMarks", "Hello world",
     [](DocumentEditor& e) {
         e.SetRevisionMode(false);
         setCaret(e, 5);
         key(e, Qt::Key_Backspace);
         QTest::keyClicks(EditorInternals::view(e), "0");
     },
     "Hell0 world", "...........", "Hell0 world"},
};

class TrackedEdit : public ::testing::TestWithParam<RevisionCase>
{
};

TEST_P(TrackedEdit, leaves_the_expected_text_and_marks)
{
    auto editor = makeEditor();
    fill(*editor, QString::fromUtf8(GetParam().start));
    editor->SetRevisionMode(true);
    GetParam().edit(*editor);
    EXPECT_EQ(raw(*editor), QString::fromUtf8(GetParam().raw));
    EXPECT_EQ(marks(*editor), QString::fromUtf8(GetParam().marks));
    EXPECT_EQ(editor->GetPlainText(), QString::fromUtf8(GetParam().plain));
}

TEST_P(TrackedEdit, is_undone_as_one_step_at_a_time)
{
    auto editor = makeEditor();
    fill(*editor, QString::fromUtf8(GetParam().start));
    editor->SetRevisionMode(true);
    const QString before = editor->SaveToText();
    GetParam().edit(*editor);
    // Undo returns 0 while it took something back, so the loop runs until the history is
    // exhausted. The stored text must then equal the text taken before the edit, so nothing the
    // edit added to the stored form may remain.
    while (editor->Undo() == 0) {
    }
    EXPECT_EQ(raw(*editor), QString::fromUtf8(GetParam().start).replace(u'\n', u'|'));
    EXPECT_EQ(marks(*editor), QString(raw(*editor).size(), u'.'));
    EXPECT_EQ(editor->SaveToText(), before);
}

TEST_P(TrackedEdit, accepting_leaves_the_plain_text_unmarked)
{
    auto editor = makeEditor();
    fill(*editor, QString::fromUtf8(GetParam().start));
    editor->SetRevisionMode(true);
    GetParam().edit(*editor);
    // Accepting keeps insertions as plain text and drops struck text, so raw becomes the expected
    // plain text with no mark left.
    EXPECT_EQ(editor->AcceptAllRevisions(), 0);
    EXPECT_EQ(raw(*editor), QString::fromUtf8(GetParam().plain).replace(u'\n', u'|'));
    EXPECT_EQ(marks(*editor), QString(raw(*editor).size(), u'.'));
}

INSTANTIATE_TEST_SUITE_P(Cases, TrackedEdit, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Sheet1 gets a tracked insertion. The appended sheet then becomes active and takes the fill and
// the backspace. A single accept must clear both sheets, checked here by raw and after switching
// back to sheet1.
TEST(Revisions, accept_all_covers_every_sheet)
{
    auto editor = makeEditor();
    editor->SetRevisionMode(true);
    editor->InsertText(QStringLiteral("一"));
    EditorInternals::document(*editor).appendSheet(EditorDocument::newSheetDocument(),
                                                   QStringLiteral("模板"));
    fill(*editor, QStringLiteral("二三"));
    setCaret(*editor, 2);
    key(*editor, Qt::Key_Backspace);
    editor->AcceptAllRevisions();
    EXPECT_EQ(raw(*editor), "二");
    editor->SetActiveSheet(QStringLiteral("sheet1"));
    EXPECT_EQ(marks(*editor), ".");
}

// One record per author and stretch of work: five thousand tracked keystrokes a second apart
// must not leave five thousand formats behind (Qt never frees a format).
TEST(Revisions, typing_with_tracking_mints_no_format_per_keystroke)
{
    auto editor = makeEditor();
    QDateTime now = FixedTime;
    // Each read of the clock advances it one second, so the first keystroke is stamped FixedTime
    // plus one second.
    EditorInternals::controller(*editor).setClock([&now] {
        now = now.addSecs(1);
        return now;
    });
    editor->SetRevisionMode(true);
    const qsizetype formatsBefore = sheet(*editor)->allFormats().size();
    QTextCursor cursor = EditorInternals::view(*editor)->textCursor();
    // The 5000 stamped keystrokes may add at most 6 formats and leave at most 4 records. Later
    // keystrokes therefore extend an existing record, and its last time moves past its first.
    for (int i = 0; i < 5000; ++i)
        EditorInternals::controller(*editor).type(cursor, QStringLiteral("字"), 0, {});
    EXPECT_LE(sheet(*editor)->allFormats().size(), formatsBefore + 6);
    EXPECT_LE(EditorInternals::document(*editor).revisions().records().size(), 4u);
    const RevisionRecord* first = EditorInternals::document(*editor).revisions().find(
        TextMarks::revisionOf(RevisionEditing::formatAt(sheet(*editor), 0)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->first, FixedTime.addSecs(1));
    EXPECT_GT(first->last, first->first);
}

TEST(Revisions, changing_a_colour_redraws_marks_without_rewriting_text)
{
    auto editor = makeEditor();
    editor->SetRevisionMode(true);
    editor->InsertText(QStringLiteral("新"));
    const QString before = editor->SaveToText();
    const bool undoBefore = sheet(*editor)->isUndoAvailable();
    const int undoSteps = sheet(*editor)->availableUndoSteps();

    // 174111 is 0x02A81F, and the check below expects QColor(31, 168, 2), so the low byte is read
    // as red. Setting a colour must add no undo step.
    ASSERT_EQ(editor->SetRevisionInsertColor(QStringLiteral("A:1"), 174111), 0);
    EXPECT_EQ(sheet(*editor)->availableUndoSteps(), undoSteps);
    EXPECT_EQ(sheet(*editor)->isUndoAvailable(), undoBefore);
    QString after = editor->SaveToText();
    EXPECT_NE(after, before); // the author table changed...
    after.replace(QRegularExpression("<authors>.*</authors>"), QString());
    EXPECT_EQ(after, before); // ...and nothing else

    // The new colour is read from the first block's layout formats, because the saved character
    // formats stay as they were.
    const auto ranges = sheet(*editor)->begin().layout()->formats();
    ASSERT_FALSE(ranges.isEmpty());
    EXPECT_EQ(ranges.front().format.foreground().color(), QColor(31, 168, 2));
    // 0x1000000 lies beyond 24 bits and must be refused with a non-zero result.
    EXPECT_NE(editor->SetRevisionDeleteColor(QStringLiteral("A:1"), 0x1000000), 0);
}

TEST(Revisions, hovering_a_mark_shows_who_and_when)
{
    auto editor = makeEditor(QStringLiteral("王医生:2"));
    editor->show();
    fill(*editor, QStringLiteral("普通文字"));
    editor->SetRevisionMode(true);
    editor->InsertText(QStringLiteral("修订文字"));
    QTextCursor at(sheet(*editor));
    // Position 6 lies inside the tracked 修订文字, which starts at 4. The point is mapped from the
    // viewport into view coordinates because the help event is sent to the view.
    at.setPosition(6);
    const QPoint inViewport = EditorInternals::view(*editor)->cursorRect(at).center();
    const QPoint inView = EditorInternals::view(*editor)->viewport()->mapTo(
        EditorInternals::view(*editor), inViewport);
    QHelpEvent help(QEvent::ToolTip, inView, EditorInternals::view(*editor)->mapToGlobal(inView));
    QApplication::sendEvent(EditorInternals::view(*editor), &help);
    const QString tip = QToolTip::text();
    EXPECT_TRUE(tip.contains(QStringLiteral("王医生:2"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("插入")));
    EXPECT_TRUE(tip.contains(QStringLiteral("2024-03-05 08:30:00")));
}

TEST(Undo, a_word_is_one_step)
{
    auto editor = makeEditor();
    // The first undo takes back only world and leaves hello with its space; redo then brings back
    // just that step.
    QTest::keyClicks(EditorInternals::view(*editor), "hello world");
    ASSERT_EQ(editor->GetPlainText(), "hello world");
    editor->Undo();
    EXPECT_EQ(editor->GetPlainText(), "hello ");
    editor->Undo();
    EXPECT_EQ(editor->GetPlainText(), "");
    editor->Redo();
    EXPECT_EQ(editor->GetPlainText(), "hello ");
}

TEST(Undo, a_run_of_backspaces_is_one_step_and_moving_the_caret_ends_a_step)
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("abcdef"));
    key(*editor, Qt::Key_Backspace, 3);
    ASSERT_EQ(editor->GetPlainText(), "abc");
    editor->Undo();
    EXPECT_EQ(editor->GetPlainText(), "abcdef");

    setCaret(*editor, 6);
    QTest::keyClicks(EditorInternals::view(*editor), "xy");
    // Moving the caret left ends the step begun by xy, so undo removes only z and leaves abcdefxy.
    key(*editor, Qt::Key_Left);
    QTest::keyClicks(EditorInternals::view(*editor), "z");
    ASSERT_EQ(editor->GetPlainText(), "abcdefxzy");
    editor->Undo();
    EXPECT_EQ(editor->GetPlainText(), "abcdefxy");
}

} // namespace

#include "EditorTesting.h"
#include "support/QtPrinters.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace EditorTesting;

namespace {

// A stored record as the program loads it: a heading with a placeholder, a header and a footer.
std::unique_ptr<DocumentEditor> loadedRecord()
{
    auto written = makeEditor();
    written->InsertHeader();
    written->InsertText(QStringLiteral("[YYMC]院 {姓名}"));
    written->InsertFooter();
    written->InsertText(QStringLiteral("住院号:{住院号}"));
    written->CloseHeaderFooter();
    written->InsertText(QStringLiteral("[YYMC]院 入院记录"));
    auto editor = makeEditor();
    EXPECT_EQ(editor->LoadFromText(written->SaveToText()), 0);
    return editor;
}

QString headerText(DocumentEditor& e)
{
    return EditorInternals::document(e).activeSheetText()->header()->toPlainText();
}

} // namespace

TEST(ProgramText, header_and_footer_read_as_they_print)
{
    auto editor = loadedRecord();
    EXPECT_EQ(editor->GetHeaderFooterText(), QStringLiteral("[YYMC]院 {姓名}\n住院号:{住院号}"));
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("[YYMC]院 入院记录"));
    EXPECT_EQ(makeEditor()->GetHeaderFooterText(), QString());
}

// Only paragraphs whose visible text holds one of the characters are given, the body's first,
// then the header's and the footer's; a character that stands only in deleted text does not count.
TEST(ProgramText, paragraphs_containing_rare_characters_read_as_they_print)
{
    auto editor = loadedRecord();
    editor->InsertText(QStringLiteral("主诉：胸痛\n姓名{姓名}\n删去{错字\n"));
    editor->SetUserName(QStringLiteral("周主任:1"));
    editor->SetRevisionMode(true);
    editor->ReplaceAll(QStringLiteral("{错"), QStringLiteral("错"));
    EXPECT_EQ(editor->GetPlainText(),
              QStringLiteral("主诉：胸痛\n姓名{姓名}\n删去错字\n[YYMC]院 入院记录"));
    EXPECT_EQ(editor->GetParagraphsContaining(QStringLiteral("{[")),
              QStringLiteral("姓名{姓名}\n[YYMC]院 入院记录\n[YYMC]院 {姓名}\n住院号:{住院号}\n"));
    EXPECT_EQ(editor->GetParagraphsContaining(QStringLiteral("#")), QString());
    EXPECT_EQ(makeEditor()->GetParagraphsContaining(QStringLiteral("{[")), QString());
}

// What the program fills in right after loading is not the user's to take back: neither Undo nor
// the undo key bring the placeholders back, and the record reads as saved.
TEST(ProgramText, fill_after_loading_leaves_nothing_to_undo)
{
    auto editor = loadedRecord();
    editor->ReplaceAll(QStringLiteral("[YYMC]"), QStringLiteral("岚舟市第一人民医"));
    editor->ReplaceAll(QStringLiteral("{姓名}"), QStringLiteral("王振华"));
    EXPECT_TRUE(editor->IsModified());
    EXPECT_EQ(editor->ClearUndoHistory(), 0);
    EXPECT_TRUE(editor->IsModified()); // the modified state is the caller's to settle
    editor->NotifySaved();

    EXPECT_NE(editor->Undo(), 0);
    EditorInternals::view(*editor)->setFocus();
    QTest::keyClick(EditorInternals::view(*editor), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("岚舟市第一人民医院 入院记录"));
    EXPECT_EQ(headerText(*editor), QStringLiteral("岚舟市第一人民医院 王振华"));
    EXPECT_FALSE(editor->IsModified());

    // The user's own edits after that undo as before, back to the saved state.
    QTextCursor end(EditorInternals::document(*editor).activeSheet());
    end.movePosition(QTextCursor::End);
    EditorInternals::view(*editor)->setTextCursor(end);
    ASSERT_EQ(editor->InsertText(QStringLiteral("（续）")), 0);
    EXPECT_TRUE(editor->IsModified());
    EXPECT_EQ(editor->Undo(), 0);
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("岚舟市第一人民医院 入院记录"));
    EXPECT_FALSE(editor->IsModified());
}

// Cleared in either order with NotifySaved, an unmodified record stays unmodified, and an edit
// undone again leaves it unmodified.
TEST(ProgramText, clearing_keeps_the_saved_state_of_an_unmodified_record)
{
    auto editor = loadedRecord();
    editor->ReplaceAll(QStringLiteral("[YYMC]"), QStringLiteral("岚舟市第一人民医"));
    editor->NotifySaved();
    editor->ClearUndoHistory();
    EXPECT_FALSE(editor->IsModified());
    ASSERT_EQ(editor->InsertText(QStringLiteral("甲")), 0);
    EXPECT_TRUE(editor->IsModified());
    editor->Undo();
    EXPECT_FALSE(editor->IsModified());
}

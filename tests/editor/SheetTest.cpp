/*
 * Tests the sheets of a DocumentEditor (new, delete, rename, copy and paste) and its modified
 * flag. Two helpers repeat host-side sequences: prepareForSave collapses the document to one sheet
 * named "sheet1", and addTemplate copies a sheet from a scratch editor and pastes it in under the
 * name "模板". The tests rely on several behaviours. Deleting the only sheet, or a sheet that does
 * not exist, returns 0 and changes nothing. A pasted sheet is appended and becomes the active
 * sheet. Renaming a sheet to its own name succeeds.
 */
#include "EditorTesting.h"
#include "support/QtPrinters.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace EditorTesting;

namespace {

// What the record save does before storing: the active sheet becomes the only "sheet1".
void prepareForSave(DocumentEditor& e)
{
    // Deleting "sheet1" first frees the name for the rename. If the active sheet is a template,
    // the old sheet1 goes and the template takes its name. If sheet1 is the only sheet, the delete
    // does nothing and the rename from sheet1 to sheet1 succeeds.
    e.DeleteSheet(QStringLiteral("sheet1"));
    e.RenameSheet(e.GetActiveSheetName(), QStringLiteral("sheet1"));
}

// What the template panel does to add a template as the sheet "模板".
void addTemplate(DocumentEditor& e, const QString& templateText)
{
    // A separate editor is the source for CopySheet; its content is what PasteSheet inserts below.
    auto buffer = makeEditor();
    fill(*buffer, templateText);
    buffer->CopySheet();
    // An earlier template is removed first. Otherwise the rename below would fail because the name
    // is already taken, and two template sheets would stay.
    e.DeleteSheet(QStringLiteral("模板"));
    // An ASSERT inside a void helper only leaves the helper; the calling test carries on.
    ASSERT_EQ(e.PasteSheet(), 0);
    // PasteSheet makes the new sheet active, so the active name is the one to rename.
    e.RenameSheet(e.GetActiveSheetName(), QStringLiteral("模板"));
}

TEST(Sheets, a_new_document_has_one_sheet_named_sheet1)
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("x"));
    editor->NewDocument();
    EXPECT_EQ(editor->GetSheetNames(), QStringList{"sheet1"});
    EXPECT_EQ(editor->GetActiveSheetName(), "sheet1");
    EXPECT_EQ(editor->GetPlainText(), "");
}

TEST(Sheets, the_only_sheet_is_never_deleted_and_an_absent_one_is_no_error)
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("内容"));
    EXPECT_EQ(editor->DeleteSheet(QStringLiteral("sheet1")), 0);
    EXPECT_EQ(editor->DeleteSheet(QStringLiteral("没有")), 0);
    EXPECT_EQ(editor->GetSheetNames(), QStringList{"sheet1"});
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("内容"));
}

TEST(Sheets, save_preparation_of_a_one_sheet_document_leaves_sheet1)
{
    // One run uses "sheet1", where both steps change nothing. The other uses "模板", where the
    // delete finds nothing and the rename gives back "sheet1".
    for (const QString& name : {QStringLiteral("sheet1"), QStringLiteral("模板")}) {
        auto editor = makeEditor();
        fill(*editor, QStringLiteral("正文"));
        editor->RenameSheet(QStringLiteral("sheet1"), name);
        prepareForSave(*editor);
        EXPECT_EQ(editor->GetSheetNames(), QStringList{"sheet1"});
        EXPECT_EQ(editor->GetPlainText(), QStringLiteral("正文"));
    }
}

TEST(Sheets, save_preparation_keeps_the_active_template_as_sheet1)
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("旧记录"));
    addTemplate(*editor, QStringLiteral("模板记录"));
    prepareForSave(*editor);
    EXPECT_EQ(editor->GetSheetNames(), QStringList{"sheet1"});
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("模板记录"));
}

TEST(Sheets, two_template_clicks_leave_one_template_sheet_with_the_second)
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("记录"));
    addTemplate(*editor, QStringLiteral("第一个"));
    addTemplate(*editor, QStringLiteral("第二个"));
    EXPECT_EQ(editor->GetSheetNames(), (QStringList{"sheet1", "模板"}));
    EXPECT_EQ(editor->GetActiveSheetName(), "模板");
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("第二个"));
    // Deleting the active template leaves sheet1 active again, with its text unchanged.
    editor->DeleteSheet(QStringLiteral("模板"));
    EXPECT_EQ(editor->GetSheetNames(), QStringList{"sheet1"});
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("记录"));
}

TEST(Sheets, rename_refuses_absent_empty_and_taken_names)
{
    auto editor = makeEditor();
    // The second sheet is added through the internals, so only RenameSheet is exercised by the
    // editor calls.
    EditorInternals::document(*editor).appendSheet(EditorDocument::newSheetDocument(),
                                                   QStringLiteral("b"));
    EXPECT_NE(editor->RenameSheet(QStringLiteral("nope"), QStringLiteral("c")), 0);
    EXPECT_NE(editor->RenameSheet(QStringLiteral("b"), QString()), 0);
    EXPECT_NE(editor->RenameSheet(QStringLiteral("b"), QStringLiteral("sheet1")), 0);
    // Renaming to the sheet's own name is accepted, so the name-taken check does not count the
    // sheet itself.
    EXPECT_EQ(editor->RenameSheet(QStringLiteral("b"), QStringLiteral("b")), 0);
    EXPECT_EQ(editor->GetSheetNames(), (QStringList{"sheet1", "b"}));
}

// The pasted sheet's marks keep their authors and colours and do not take over the ids of the
// target's own records.
TEST(Sheets, pasted_sheet_brings_its_revisions_along)
{
    auto source = makeEditor(QStringLiteral("B:1"));
    fill(*source, QStringLiteral("ab"));
    source->SetRevisionMode(true);
    source->SetRevisionInsertColor(QStringLiteral("B:1"), 255);
    source->InsertText(QStringLiteral("源"));
    source->CopySheet();

    auto target = makeEditor(QStringLiteral("A:1"));
    target->SetRevisionMode(true);
    // The target picks its own colour for B:1 before pasting, and the paste must not overwrite it.
    target->SetRevisionInsertColor(QStringLiteral("B:1"), 174111); // the target's choice stays
    target->InsertText(QStringLiteral("目"));
    ASSERT_EQ(target->PasteSheet(), 0);
    EXPECT_EQ(target->GetSheetNames(), (QStringList{"sheet1", "sheet2"}));
    EXPECT_EQ(target->GetActiveSheetName(), "sheet2");
    EXPECT_EQ(raw(*target), QStringLiteral("ab源"));
    // "ab" was filled before revision mode was on, so only the third character, inserted
    // afterwards, carries B:1's insertion mark.
    EXPECT_EQ(marks(*target, QStringLiteral("B:1")), "..i");
    EXPECT_EQ(
        EditorInternals::document(*target).revisions().colorsOf(QStringLiteral("B:1")).insertColor,
        174111);
    target->SetActiveSheet(QStringLiteral("sheet1"));
    // The target's own tracked insertion is still on sheet1, so the paste did not replace those
    // records.
    EXPECT_EQ(marks(*target), "i");
}

TEST(Modified, follows_edits_and_saves)
{
    auto editor = makeEditor();
    // The spy records every ModifiedChanged signal. Three are expected: true after the key press,
    // false after NotifySaved, and true after the rename, which counts as an edit.
    QSignalSpy spy(editor.get(), &DocumentEditor::ModifiedChanged);
    EXPECT_FALSE(editor->IsModified());
    QTest::keyClick(EditorInternals::view(*editor), 'a');
    EXPECT_TRUE(editor->IsModified());
    editor->NotifySaved();
    EXPECT_FALSE(editor->IsModified());
    editor->RenameSheet(QStringLiteral("sheet1"), QStringLiteral("x"));
    EXPECT_TRUE(editor->IsModified());
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy[0][0].toBool(), true);
    EXPECT_EQ(spy[1][0].toBool(), false);
    EXPECT_EQ(spy[2][0].toBool(), true);
    // Loading saved text clears the flag. The spy count is checked before this call, so any signal
    // from the load is not counted.
    editor->LoadFromText(editor->SaveToText());
    EXPECT_FALSE(editor->IsModified());
}

} // namespace

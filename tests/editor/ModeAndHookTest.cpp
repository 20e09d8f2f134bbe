/*
 * Tests the BeforeEdit hook and the document modes. Each EditAction row pairs one way of editing
 * with the EditKind the hook should report. Three parameterized tests run every row from the same
 * prepared state: the hook sees exactly one request of that kind, a refused request changes
 * nothing, and read-only mode blocks the change but still reports it. Other tests check what a
 * request carries, which actions are not edits, and which whole-document commands still work in
 * read-only mode. The FieldsOnly fixture checks that typing stays inside fields. Changes are
 * judged by comparing SaveToText before and after.
 */
#include "EditorTesting.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace EditorTesting;

namespace {

// Every way a user or the program edits at the caret. Each starts from "Hello world" with
// "world" selected and one earlier edit on the undo stack.
struct EditAction
{
    // Also used as the suffix of each instantiated test's name.
    const char* name;
    EditKind kind;
    std::function<void(DocumentEditor&)> run;
};

void dropText(DocumentEditor& e)
{
    QMimeData data;
    data.setText(QStringLiteral("drop"));
    EditorInternals::view(e)->dropData(&data, QPoint(5, 5));
}

// Some rows rely on prepared(): Paste needs its clipboard text, Cut and Delete need the "world"
// selection, and UndoKey needs the edit already on the undo stack.
const EditAction Actions[] = {
    {"TypedKey", EditKind::Typing,
     [](DocumentEditor& e) { QTest::keyClick(EditorInternals::view(e), 'x'); }},
    {"Enter", EditKind::Typing,
     [](DocumentEditor& e) { QTest::keyClick(EditorInternals::view(e), Qt::Key_Return); }},
    {"Backspace", EditKind::Delete,
     [](DocumentEditor& e) { QTest::keyClick(EditorInternals::view(e), Qt::Key_Backspace); }},
    {"Delete", EditKind::Delete,
     [](DocumentEditor& e) { QTest::keyClick(EditorInternals::view(e), Qt::Key_Delete); }},
    {"InputMethodCommit", EditKind::InputMethod,
     [](DocumentEditor& e) {
         QInputMethodEvent event;
         event.setCommitString(QStringLiteral("中文"));
         QApplication::sendEvent(EditorInternals::view(e), &event);
     }},
    {"Paste", EditKind::Paste,
     [](DocumentEditor& e) {
         QTest::keyClick(EditorInternals::view(e), Qt::Key_V, Qt::ControlModifier);
     }},
    {"Cut", EditKind::Cut,
     [](DocumentEditor& e) {
         QTest::keyClick(EditorInternals::view(e), Qt::Key_X, Qt::ControlModifier);
     }},
    {"Drop", EditKind::Drop, dropText},
    {"InsertText", EditKind::InsertText,
     [](DocumentEditor& e) { e.InsertText(QStringLiteral("插")); }},
    {"MarkField", EditKind::Command, [](DocumentEditor& e) { e.MarkField(QStringLiteral("f")); }},
    {"UndoKey", EditKind::Undo,
     [](DocumentEditor& e) {
         QTest::keyClick(EditorInternals::view(e), Qt::Key_Z, Qt::ControlModifier);
     }},
};

std::unique_ptr<DocumentEditor> prepared()
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("Hello world"));
    QTextCursor cursor = EditorInternals::view(*editor)->textCursor();
    // Inserting through the controller puts an edit on the undo stack, so UndoKey has something to
    // undo.
    EditorInternals::controller(*editor).insertText(cursor, QStringLiteral("!"));
    // Positions 6 to 11 cover "world".
    select(*editor, 6, 11);
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    return editor;
}

class EachEdit : public ::testing::TestWithParam<EditAction>
{
};

TEST_P(EachEdit, is_shown_to_the_host_with_its_kind_and_changes_the_document)
{
    auto editor = prepared();
    const QString before = editor->SaveToText();
    std::vector<EditKind> seen;
    QObject::connect(editor.get(), &DocumentEditor::BeforeEdit,
                     [&](EditRequest* request) { seen.push_back(request->kind()); });
    GetParam().run(*editor);
    // Exactly one request per action: an action that reported twice or not at all fails here.
    EXPECT_EQ(seen, std::vector<EditKind>{GetParam().kind});
    // The document must really change, so a reported edit that was then dropped does not pass.
    EXPECT_NE(editor->SaveToText(), before);
}

TEST_P(EachEdit, refused_by_the_host_changes_nothing)
{
    auto editor = prepared();
    const QString before = editor->SaveToText();
    QObject::connect(editor.get(), &DocumentEditor::BeforeEdit,
                     [](EditRequest* request) { request->refuse(); });
    GetParam().run(*editor);
    EXPECT_EQ(editor->SaveToText(), before);
}

// The host still sees the attempt in read-only mode: its rights check tells the user why.
TEST_P(EachEdit, in_read_only_mode_changes_nothing_but_is_still_shown_to_the_host)
{
    auto editor = prepared();
    ASSERT_EQ(editor->SetDocumentMode(DocumentMode::ReadOnly), 0);
    const QString before = editor->SaveToText();
    int seen = 0;
    QObject::connect(editor.get(), &DocumentEditor::BeforeEdit, [&](EditRequest*) { ++seen; });
    GetParam().run(*editor);
    EXPECT_EQ(editor->SaveToText(), before);
    // The attempt is reported once even though the edit is blocked.
    EXPECT_EQ(seen, 1);
}

INSTANTIATE_TEST_SUITE_P(Actions, EachEdit, ::testing::ValuesIn(Actions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostHook, sees_the_text_or_key_of_the_edit)
{
    auto editor = makeEditor();
    std::vector<std::pair<QString, int>> seen;
    QObject::connect(editor.get(), &DocumentEditor::BeforeEdit, [&](EditRequest* request) {
        seen.emplace_back(request->text(), request->key());
    });
    QTest::keyClick(EditorInternals::view(*editor), 'a');
    QTest::keyClick(EditorInternals::view(*editor), Qt::Key_Backspace);
    editor->InsertText(QStringLiteral("查房"));
    ASSERT_EQ(seen.size(), 3u);
    // A typed key carries both its text and its key code.
    EXPECT_EQ(seen[0], std::make_pair(QStringLiteral("a"), int(Qt::Key_A)));
    // Backspace has no text, only its key code.
    EXPECT_EQ(seen[1], std::make_pair(QString(), int(Qt::Key_Backspace)));
    // Only the text is checked for InsertText; its key is left unchecked.
    EXPECT_EQ(seen[2].first, QStringLiteral("查房"));
}

TEST(HostHook, caret_movement_selection_and_copy_are_not_edits)
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("Hello world"));
    setCaret(*editor, 0);
    int seen = 0;
    QObject::connect(editor.get(), &DocumentEditor::BeforeEdit, [&](EditRequest*) { ++seen; });
    const QString before = editor->SaveToText();
    QTest::keyClick(EditorInternals::view(*editor), Qt::Key_Right);
    QTest::keyClick(EditorInternals::view(*editor), Qt::Key_End);
    // Shift+Home from the end selects the whole line, so the Ctrl+C after it copies "Hello world".
    QTest::keyClick(EditorInternals::view(*editor), Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(EditorInternals::view(*editor), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(EditorInternals::view(*editor), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(editor->SaveToText(), before);
    EXPECT_EQ(QApplication::clipboard()->text(), "Hello world");
    EXPECT_EQ(EditorInternals::view(*editor)->textCursor().selectedText(), "Hello world");
}

// The host's rights check switches tracking on for the very key that triggered it.
TEST(HostHook, tracking_switched_on_by_the_hook_applies_to_that_edit)
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("ab"));
    QObject::connect(editor.get(), &DocumentEditor::BeforeEdit,
                     [&](EditRequest*) { editor->SetRevisionMode(true); });
    QTest::keyClick(EditorInternals::view(*editor), 'c');
    // Only the typed character is shown as a tracked insertion; the two existing characters are
    // not.
    EXPECT_EQ(marks(*editor), "..i");
}

TEST(Modes, whole_document_operations_work_while_read_only)
{
    auto source = makeEditor();
    fill(*source, QStringLiteral("模板"));
    // Gives the clipboard a sheet, so PasteSheet below has something to paste.
    source->CopySheet();
    const QString stored = source->SaveToText();

    auto editor = makeEditor();
    fill(*editor, QStringLiteral("{姓名}"));
    editor->SetRevisionMode(true);
    editor->InsertText(QStringLiteral("新"));
    QTest::keyClick(EditorInternals::view(*editor), Qt::Key_Backspace);
    editor->InsertText(QStringLiteral("新"));
    ASSERT_EQ(editor->SetDocumentMode(DocumentMode::ReadOnly), 0);

    // Undo drops the last tracked insert, leaving the field text alone.
    EXPECT_EQ(editor->Undo(), 0);
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("{姓名}"));
    // Redo brings "新" back, which ReplaceAll's expected result "张三新" relies on.
    EXPECT_EQ(editor->Redo(), 0);
    EXPECT_EQ(editor->ReplaceAll(QStringLiteral("{姓名}"), QStringLiteral("张三")), 0);
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("张三新"));
    EXPECT_EQ(editor->AcceptAllRevisions(), 0);
    // After accepting, the raw text equals the visible text, so no tracked change is left.
    EXPECT_EQ(raw(*editor), QStringLiteral("张三新"));
    EXPECT_EQ(editor->PasteSheet(), 0);
    EXPECT_EQ(editor->RenameSheet(editor->GetActiveSheetName(), QStringLiteral("模板")), 0);
    EXPECT_EQ(editor->DeleteSheet(QStringLiteral("sheet1")), 0);
    EXPECT_EQ(editor->GetSheetNames(), QStringList{"模板"});
    // Loading replaces all sheets; the next check shows the source's text.
    EXPECT_EQ(editor->LoadFromText(stored), 0);
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("模板"));
    EXPECT_EQ(editor->GetDocumentMode(), 1);
}

TEST(Modes, only_known_modes_are_accepted)
{
    auto editor = makeEditor();
    EXPECT_NE(editor->SetDocumentMode(DocumentMode(3)), 0);
    EXPECT_NE(editor->SetDocumentMode(DocumentMode(-1)), 0);
    // The mode keeps its default of 0 after both refusals.
    EXPECT_EQ(editor->GetDocumentMode(), 0);
}

class FieldsOnly : public ::testing::Test
{
protected:
    // "姓名：" then the field "____" then "。"
    void SetUp() override
    {
        editor = makeEditor();
        fill(*editor, QStringLiteral("姓名："));
        // The field "____" takes positions 3 to 6 and "。" then goes to position 7.
        ASSERT_EQ(editor->InsertField(QStringLiteral("name"), QStringLiteral("____")), 0);
        fill(*editor, QStringLiteral("。"));
        QTextCursor end(sheet(*editor));
        end.setPosition(7);
        end.setPosition(8, QTextCursor::KeepAnchor);
        end.setCharFormat(QTextCharFormat()); // "。" is not part of the field
        // Clears the undo history so the fixture's own edits are not on the undo stack when a test
        // starts.
        sheet(*editor)->clearUndoRedoStacks();
        // The mode is set last; the edits above it happen before FieldsOnly takes effect.
        ASSERT_EQ(editor->SetDocumentMode(DocumentMode::FieldsOnly), 0);
    }
    std::unique_ptr<DocumentEditor> editor;
};

TEST_F(FieldsOnly, text_goes_into_a_field_and_stays_part_of_it)
{
    setCaret(*editor, 5);
    QTest::keyClicks(EditorInternals::view(*editor), "ab");
    setCaret(*editor, 3);
    editor->InsertText(QStringLiteral("张"));
    // After "ab" at 5 and "张" at 3, the field covers 3 to 9, so position 10 is right after it and
    // just before "。".
    setCaret(*editor, 10);
    QTest::keyClick(EditorInternals::view(*editor), 'z'); // right after the field: continues it
    EXPECT_EQ(raw(*editor), QStringLiteral("姓名：张__ab__z。"));
    // Every position from 3 to 10, including the "z" typed at the field's end, must be field text.
    for (int i = 3; i <= 10; ++i)
        EXPECT_TRUE(TextMarks::isField(RevisionEditing::formatAt(sheet(*editor), i))) << i;
}

TEST_F(FieldsOnly, edits_outside_a_field_are_refused)
{
    const QString before = editor->SaveToText();
    setCaret(*editor, 1);
    QTest::keyClick(EditorInternals::view(*editor), 'x');
    // InsertText outside a field must also return an error, not just do nothing.
    EXPECT_NE(editor->InsertText(QStringLiteral("x")), 0);
    QTest::keyClick(EditorInternals::view(*editor), Qt::Key_Delete);
    // A selection from the label into the field counts as outside a field, so both Delete and
    // typing over it are refused.
    select(*editor, 2, 5); // from the label into the field
    QTest::keyClick(EditorInternals::view(*editor), Qt::Key_Delete);
    QTest::keyClick(EditorInternals::view(*editor), 'x');
    EXPECT_EQ(editor->SaveToText(), before);
}

TEST_F(FieldsOnly, a_field_keeps_at_least_one_character_but_can_be_retyped)
{
    // Selects the whole field "____".
    select(*editor, 3, 7);
    const QString before = editor->SaveToText();
    QTest::keyClick(EditorInternals::view(*editor), Qt::Key_Delete);
    EXPECT_EQ(editor->SaveToText(), before);
    QTest::keyClicks(EditorInternals::view(*editor), "Li");
    // Typing over the whole field is allowed and replaces it, although deleting it was refused.
    EXPECT_EQ(raw(*editor), QStringLiteral("姓名：Li。"));
    EXPECT_TRUE(TextMarks::isField(RevisionEditing::formatAt(sheet(*editor), 3)));
    EXPECT_TRUE(TextMarks::isField(RevisionEditing::formatAt(sheet(*editor), 4)));
}

} // namespace

/*
 * Runs every editing command that acts at the caret or on a selected object through three checks.
 * First, the command announces itself to the host once with the expected EditKind and forms a
 * single undo step. Second, a refusal through BeforeEdit leaves the document unchanged. Third,
 * read-only mode blocks it. prepared builds the same starting document for each command and then
 * applies the command's own prepare step, and every test compares SaveToText before and after.
 */
#include "EditorTesting.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTemporaryDir>
#include <QTextTable>
#include <functional>
#include <gtest/gtest.h>

using namespace EditorTesting;

namespace {

// Every command at the caret or on the user's object. Each starts from "Hello world" with
// "world" selected, a 2 x 2 table after it and a rectangle on page one; `prepare` puts the
// caret where the command acts.
struct Command
{
    // Used as the test-instance name, so each entry's name must be unique and made only of
    // letters, digits and underscores.
    const char* name;
    // The single EditKind that BeforeEdit must report when run executes.
    EditKind kind;
    std::function<void(DocumentEditor&)> prepare;
    // Returns the editor's result code; the tests treat 0 as done and anything else as refused.
    std::function<int(DocumentEditor&)> run;
};

QTemporaryDir& scratch()
{
    // A function-local static, so one directory serves the whole test run and the picture is
    // written only once.
    static QTemporaryDir dir;
    return dir;
}

QString pictureFile()
{
    const QString path = scratch().filePath(QStringLiteral("dot.png"));
    // Only the first call writes the image; later InsertPicture runs reuse the same file.
    if (!QFile::exists(path)) {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        image.save(path);
    }
    return path;
}

void inCell(DocumentEditor& e)
{
    // Relies on the table that prepared inserts being the root frame's first child frame.
    auto* table = qobject_cast<QTextTable*>(sheet(e)->rootFrame()->childFrames().front());
    EditorInternals::view(e)->setTextCursor(table->cellAt(0, 0).firstCursorPosition());
}

void bothCells(DocumentEditor& e)
{
    auto* table = qobject_cast<QTextTable*>(sheet(e)->rootFrame()->childFrames().front());
    QTextCursor cursor = table->cellAt(0, 0).firstCursorPosition();
    // The anchor stays at the start of cell (0,0) while the position moves to the end of cell
    // (0,1), selecting the whole first row for MergeTable.
    cursor.setPosition(table->cellAt(0, 1).lastPosition(), QTextCursor::KeepAnchor);
    EditorInternals::view(e)->setTextCursor(cursor);
}

void objectSelected(DocumentEditor& e)
{
    // prepared inserts a rectangle, so the object list is expected to be non-empty here.
    EditorInternals::view(e)->selectObject(e.GetObjects().front().id);
}

void nothing(DocumentEditor&) {}

// Only InsertParagraphBreak and InsertDate report InsertText, while PastePlain, Cut and
// DeleteSelection report their own kinds. Every other entry reports Command.
const Command Commands[] = {
    {"SetFontName", EditKind::Command, nothing,
     [](DocumentEditor& e) { return e.SetFontName(QStringLiteral("黑体")); }},
    {"SetFontSize", EditKind::Command, nothing,
     [](DocumentEditor& e) { return e.SetFontSize(-3); }},
    {"SetBold", EditKind::Command, nothing, [](DocumentEditor& e) { return e.SetBold(true); }},
    {"SetItalic", EditKind::Command, nothing, [](DocumentEditor& e) { return e.SetItalic(true); }},
    {"SetUnderline", EditKind::Command, nothing,
     [](DocumentEditor& e) { return e.SetUnderline(true); }},
    {"SetScript", EditKind::Command, nothing, [](DocumentEditor& e) { return e.SetScript(1); }},
    {"SetAlignment", EditKind::Command, nothing,
     [](DocumentEditor& e) { return e.SetAlignment(1); }},
    {"InsertParagraphBreak", EditKind::InsertText, nothing,
     [](DocumentEditor& e) { return e.InsertParagraphBreak(); }},
    {"InsertDate", EditKind::InsertText, nothing, [](DocumentEditor& e) { return e.InsertDate(); }},
    {"InsertPageNumber", EditKind::Command, nothing,
     [](DocumentEditor& e) { return e.InsertPageNumber(); }},
    {"PastePlain", EditKind::Paste, nothing, [](DocumentEditor& e) { return e.PastePlain(); }},
    {"Cut", EditKind::Cut, nothing, [](DocumentEditor& e) { return e.Cut(); }},
    {"DeleteSelection", EditKind::Delete, nothing,
     [](DocumentEditor& e) { return e.DeleteSelection(); }},
    {"InsertTable", EditKind::Command, nothing,
     [](DocumentEditor& e) { return e.InsertTable(2, 3); }},
    {"InsertTableInAFormat", EditKind::Command, nothing,
     [](DocumentEditor& e) { return e.InsertTable(1, 2, QTextTableFormat()); }},
    {"ReplaceParagraphFormat", EditKind::Command, nothing,
     [](DocumentEditor& e) {
         QTextBlockFormat centred;
         centred.setAlignment(Qt::AlignHCenter);
         // The empty character format goes with the centred block format; the test only needs the
         // replacement to change the stored text.
         return e.ReplaceParagraphFormat(centred, QTextCharFormat());
     }},
    {"InsertRowAfter", EditKind::Command, inCell,
     [](DocumentEditor& e) { return e.InsertRowAfter(); }},
    {"DeleteColumn", EditKind::Command, inCell, [](DocumentEditor& e) { return e.DeleteColumn(); }},
    {"MergeTable", EditKind::Command, bothCells, [](DocumentEditor& e) { return e.MergeTable(); }},
    {"EqualColumnWidths", EditKind::Command, inCell,
     [](DocumentEditor& e) { return e.EqualColumnWidths(); }},
    {"ConvertCell", EditKind::Command, inCell, [](DocumentEditor& e) { return e.ConvertCell(); }},
    {"SetTableReadOnly", EditKind::Command, inCell,
     [](DocumentEditor& e) { return e.SetTableReadOnly(true); }},
    {"InsertPicture", EditKind::Command, nothing,
     [](DocumentEditor& e) { return e.InsertPicture(pictureFile()); }},
    {"InsertLine", EditKind::Command, nothing, [](DocumentEditor& e) { return e.InsertLine(); }},
    {"LockObject", EditKind::Command, objectSelected,
     [](DocumentEditor& e) { return e.LockObject(true); }},
    {"SendToBack", EditKind::Command, objectSelected,
     [](DocumentEditor& e) { return e.SendToBack(); }},
    {"AlignObjectCentre", EditKind::Command, objectSelected,
     [](DocumentEditor& e) { return e.AlignObjectCentre(); }},
    {"DeleteObject", EditKind::Command, objectSelected,
     [](DocumentEditor& e) { return e.DeleteObject(); }},
    {"SetPageSetup", EditKind::Command, nothing,
     [](DocumentEditor& e) { return e.SetPageSetup(e.GetPageSetup().turned()); }},
};

std::unique_ptr<DocumentEditor> prepared(const Command& command)
{
    auto editor = makeEditor();
    fill(*editor, QStringLiteral("Hello world"));
    QTextCursor cursor(sheet(*editor));
    cursor.movePosition(QTextCursor::End);
    cursor.insertTable(2, 2);
    // Clearing the undo stacks after the direct table insertion keeps Undo in the tests from
    // reaching back into setup.
    sheet(*editor)->clearUndoRedoStacks();
    editor->InsertRectangle(200, 300, 400, 200);
    // Offsets 6 to 11 select world in Hello world, the selection the text commands act on.
    select(*editor, 6, 11);
    // PastePlain reads this clipboard text, so a paste always has something to insert.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    // prepare runs last, so it can replace the word selection with a caret in the table or a
    // selected object.
    command.prepare(*editor);
    return editor;
}

class EachCommand : public ::testing::TestWithParam<Command>
{
};

TEST_P(EachCommand, is_shown_to_the_host_and_is_one_undo_step)
{
    auto editor = prepared(GetParam());
    const QString before = editor->SaveToText();
    std::vector<EditKind> seen;
    // The slot is connected only after setup, so the rectangle insertion and the prepare step are
    // not counted.
    QObject::connect(editor.get(), &DocumentEditor::BeforeEdit,
                     [&](EditRequest* request) { seen.push_back(request->kind()); });
    ASSERT_EQ(GetParam().run(*editor), 0);
    // Exactly one request of the entry's kind is allowed: a command that asks twice, or not at
    // all, fails here.
    EXPECT_EQ(seen, std::vector<EditKind>{GetParam().kind});
    const QString after = editor->SaveToText();
    EXPECT_NE(after, before);
    // Undo returning to the exact text from before, and Redo returning to the text from after,
    // shows that the command was one undo step.
    ASSERT_EQ(editor->Undo(), 0);
    EXPECT_EQ(editor->SaveToText(), before);
    ASSERT_EQ(editor->Redo(), 0);
    EXPECT_EQ(editor->SaveToText(), after);
}

TEST_P(EachCommand, refused_by_the_host_changes_nothing)
{
    auto editor = prepared(GetParam());
    const QString before = editor->SaveToText();
    QObject::connect(editor.get(), &DocumentEditor::BeforeEdit,
                     [](EditRequest* request) { request->refuse(); });
    EXPECT_NE(GetParam().run(*editor), 0);
    EXPECT_EQ(editor->SaveToText(), before);
}

TEST_P(EachCommand, changes_nothing_in_read_only_mode)
{
    auto editor = prepared(GetParam());
    // before is taken after the mode switch, so only a change made by the command itself would
    // show.
    editor->SetDocumentMode(DocumentMode::ReadOnly);
    const QString before = editor->SaveToText();
    EXPECT_NE(GetParam().run(*editor), 0);
    EXPECT_EQ(editor->SaveToText(), before);
}

// Each instance takes its test name from the entry's name field.
INSTANTIATE_TEST_SUITE_P(Commands, EachCommand, ::testing::ValuesIn(Commands),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

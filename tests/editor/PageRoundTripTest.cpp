/*
 * Tests that saving a sheet to text and loading it back reproduces it. Each PageCase builds a
 * sheet in one editor and its saved text is loaded into another editor. That editor must save
 * identical text, report no modification and pass the case's own check. Further tests cover how
 * pictures are named and shared in the stored form, loading both stored versions of a base
 * fixture, and a sample fixture that must store back unchanged.
 */
#include "EditorTesting.h"
#include "SampleRecord.h"
#include "support/QtPrinters.h"

#include "editor/internal/EditorInternals.h"
#include "editor/internal/InlineObjects.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextTable>
#include <functional>
#include <gtest/gtest.h>

using namespace EditorTesting;

namespace {

QString readFixture(const QString& name)
{
    // EDITOR_FIXTURES is a macro naming the fixture directory. A file that cannot be opened yields
    // an empty string.
    QFile file(QStringLiteral(EDITOR_FIXTURES "/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QTemporaryDir& scratch()
{
    // A function-local static, so one temporary directory serves every test and outlives each
    // editor that reads files from it.
    static QTemporaryDir dir;
    return dir;
}

QString pictureFile(const QString& name, const QColor& colour)
{
    const QString path = scratch().filePath(name);
    // A 12x8 picture of one colour, so pixelColor(0, 0) identifies which picture was loaded.
    QImage image(12, 8, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(path);
    return path;
}

QTextTable* firstTable(DocumentEditor& e)
{
    // Takes the root frame's first child frame; qobject_cast yields null if that frame is not a
    // table.
    return qobject_cast<QTextTable*>(sheet(e)->rootFrame()->childFrames().front());
}

QString storyText(QTextDocument* story)
{
    // A null story prints as (none), so a failure message shows that it is absent.
    return story ? story->toPlainText() : QStringLiteral("(none)");
}

struct PageCase
{
    const char* name;
    std::function<void(DocumentEditor&)> build;
    std::function<void(DocumentEditor&)> check;
};

const PageCase Cases[] = {
    {"LandscapePaperAndMargins",
     [](DocumentEditor& e) {
         // turned() swaps the paper's sides; the check expects 2970 wide by 2100 high.
         PageSetup setup = e.GetPageSetup().turned();
         setup.topMargin = 150;
         setup.headerDistance = 80;
         ASSERT_EQ(e.SetPageSetup(setup), 0);
     },
     [](DocumentEditor& e) {
         const PageSetup setup = e.GetPageSetup();
         EXPECT_EQ(setup.width, 2970);
         EXPECT_EQ(setup.height, 2100);
         EXPECT_EQ(setup.topMargin, 150);
         EXPECT_EQ(setup.headerDistance, 80);
     }},
    {"HeaderAndFooterWithFields",
     [](DocumentEditor& e) {
         e.InsertHeader();
         e.InsertText(QStringLiteral("青州市第一人民医院 "));
         e.InsertDate();
         e.InsertFooter();
         e.InsertText(QStringLiteral("第"));
         e.InsertPageNumber();
         e.InsertText(QStringLiteral("页 共"));
         e.InsertPageCount();
         e.InsertText(QStringLiteral("页"));
         // Closes header and footer editing so that fill writes into the body.
         e.CloseHeaderFooter();
         fill(e, QStringLiteral("正文"));
     },
     [](DocumentEditor& e) {
         SheetText* pages = EditorInternals::document(e).activeSheetText();
         EXPECT_EQ(storyText(pages->header()),
                   QStringLiteral("青州市第一人民医院 ") + QChar::ObjectReplacementCharacter);
         ASSERT_TRUE(pages->footer());
         const auto objectAt = [&](int position) {
             return RevisionEditing::formatAt(pages->footer(), position).objectType();
         };
         // The footer holds one character, the page number at 1, three characters, then the page
         // count at 5.
         EXPECT_EQ(objectAt(1), InlineObjects::PageNumber);
         EXPECT_EQ(objectAt(5), InlineObjects::PageCount);
         // characterCount includes the final paragraph separator, so characterCount() - 2 is the
         // last real character, the date.
         EXPECT_EQ(RevisionEditing::formatAt(pages->header(), pages->header()->characterCount() - 2)
                       .objectType(),
                   InlineObjects::PrintDate);
         EXPECT_EQ(e.GetPlainText(), QStringLiteral("正文"));
     }},
    {"ObjectsOfEveryKind",
     [](DocumentEditor& e) {
         fill(e, QStringLiteral("一\n二"));
         e.InsertPictureFile(0, 0, pictureFile(QStringLiteral("red.png"), Qt::red), 300, 2500);
         e.NameLastObject(QStringLiteral("TopMask"));
         e.LockObjectByName(QStringLiteral("TopMask"), 1);
         setCaret(e, 2);
         e.InsertLine();
         e.InsertRectangle(100, 200, 300, 400);
         // The last object is selected directly through the view, and SendToBack acts on that
         // selection.
         e.SelectObject(QString());
         EditorInternals::view(e)->selectObject(e.GetObjects().back().id);
         e.SendToBack();
     },
     [](DocumentEditor& e) {
         // After SendToBack the rectangle comes first; the picture and then the line follow.
         const auto objects = e.GetObjects();
         ASSERT_EQ(objects.size(), 3u);
         EXPECT_EQ(objects[0].kind, ObjectKind::Rectangle);
         EXPECT_TRUE(objects[0].behindText);
         EXPECT_EQ(objects[0].box, QRect(100, 200, 300, 400));
         EXPECT_EQ(objects[1].kind, ObjectKind::Picture);
         EXPECT_EQ(objects[1].name, "TopMask");
         EXPECT_TRUE(objects[1].locked);
         // InsertPictureFile takes height before width, so 300 and 2500 become a box 2500 wide and
         // 300 high.
         EXPECT_EQ(objects[1].box, QRect(0, 0, 2500, 300));
         EXPECT_FALSE(EditorInternals::document(e).pictures()->image(objects[1].picture).isNull());
         EXPECT_EQ(objects[2].kind, ObjectKind::Line);
         EXPECT_TRUE(objects[2].followsText);
         // The line hangs from position 2, where the caret stood.
         EXPECT_EQ(objects[2].anchor, 2);
     }},
    {"FormCellsRowHeightsAndReadOnlyTables",
     [](DocumentEditor& e) {
         fill(e, QStringLiteral("表"));
         e.InsertTable(2, 2);
         e.InsertText(QStringLiteral("一\n二"));
         // The text goes into cell (0, 0), and ConvertCell makes that cell a field cell while (0,
         // 1) stays ordinary.
         e.ConvertCell();
         e.EqualRowHeights();
         e.SetTableReadOnly(true);
     },
     [](DocumentEditor& e) {
         QTextTable* table = firstTable(e);
         EXPECT_TRUE(table->format().boolProperty(TextMarks::ReadOnlyTable));
         EXPECT_TRUE(TextMarks::isFieldCell(table->cellAt(0, 0).format()));
         EXPECT_FALSE(TextMarks::isFieldCell(table->cellAt(0, 1).format()));
         const double height =
             table->cellAt(1, 1).format().doubleProperty(TextMarks::CellMinHeight);
         EXPECT_GT(height, 30);
         // EqualRowHeights gives the cells of both rows the same minimum height.
         EXPECT_EQ(table->cellAt(0, 0).format().doubleProperty(TextMarks::CellMinHeight), height);
     }},
    {"ThePictureOfALineAndThePictureOfAPage",
     [](DocumentEditor& e) {
         ASSERT_EQ(e.InsertPicture(pictureFile(QStringLiteral("a.png"), Qt::blue)), 0);
         ASSERT_EQ(
             e.InsertPictureFile(10, 10, pictureFile(QStringLiteral("b.png"), Qt::green), 100, 100),
             0);
     },
     [](DocumentEditor& e) {
         const QString inLine =
             RevisionEditing::formatAt(sheet(e), 0).stringProperty(QTextFormat::ImageName);
         const QString onPage = e.GetObjects().front().picture;
         // The picture placed in the line and the picture placed on the page get different names
         // in the same store.
         EXPECT_NE(inLine, onPage);
         EXPECT_EQ(EditorInternals::document(e).pictures()->image(inLine).pixelColor(0, 0),
                   QColor(Qt::blue));
         EXPECT_EQ(EditorInternals::document(e).pictures()->image(onPage).pixelColor(0, 0),
                   QColor(Qt::green));
     }},
    {"SampleRecord", [](DocumentEditor& e) { SampleRecord::build(e, scratch()); },
     [](DocumentEditor& e) {
         EXPECT_EQ(e.GetPageCount(), 3);
         EXPECT_TRUE(e.GetPlainText().contains(QStringLiteral("加重伴呕吐一天")));
     }},
};

class PageRoundTrip : public ::testing::TestWithParam<PageCase>
{
};

TEST_P(PageRoundTrip, loading_what_was_saved_reproduces_the_sheet_exactly)
{
    auto original = makeEditor();
    GetParam().build(*original);
    const QString saved = original->SaveToText();
    auto loaded = makeEditor();
    ASSERT_EQ(loaded->LoadFromText(saved), 0);
    EXPECT_EQ(loaded->SaveToText(), saved);
    EXPECT_FALSE(loaded->IsModified());
    GetParam().check(*loaded);
}

INSTANTIATE_TEST_SUITE_P(Sheets, PageRoundTrip, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictureNames, are_the_pictures_own_so_the_same_picture_is_stored_once)
{
    auto editor = makeEditor();
    const QString red = pictureFile(QStringLiteral("r.png"), Qt::red);
    editor->InsertPicture(red);
    editor->InsertPicture(pictureFile(QStringLiteral("g.png"), Qt::green));
    editor->InsertPicture(red);
    const QString saved = editor->SaveToText();
    // Three pictures in the line but only two distinct ones: the saved text holds one <img entry
    // for each distinct picture.
    EXPECT_EQ(saved.count(QStringLiteral("<img ")), 2);
    const auto name = [&](int at) {
        return RevisionEditing::formatAt(sheet(*editor), at).stringProperty(QTextFormat::ImageName);
    };
    // Positions 0 and 2 hold the two red pictures, which share a name.
    EXPECT_EQ(name(0), name(2));
    EXPECT_NE(name(0), name(1));
}

// Older texts name pictures as they please; two sheets from two documents may use one name for
// different pictures. Saving keeps one picture per name, so the pasted one is renamed.
TEST(PictureNames, a_pasted_sheet_whose_picture_name_is_taken_keeps_its_own_picture)
{
    auto withPicture = [](const QColor& colour) {
        auto editor = makeEditor();
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(colour);
        // Puts the picture straight into the store under a fixed name instead of going through
        // add().
        EditorInternals::document(*editor).pictures()->insert(QStringLiteral("image1"), image);
        QTextImageFormat format;
        format.setName(QStringLiteral("image1"));
        QTextCursor(sheet(*editor)).insertImage(format);
        return editor;
    };
    auto ours = withPicture(Qt::red);
    auto theirs = withPicture(Qt::blue);
    ASSERT_EQ(theirs->CopySheet(), 0);
    // The pasted sheet brings a picture named image1, a name that ours already uses for its red
    // picture.
    ASSERT_EQ(ours->PasteSheet(), 0);
    auto loaded = makeEditor();
    ASSERT_EQ(loaded->LoadFromText(ours->SaveToText()), 0);
    auto colourOf = [&](const QString& sheetName) {
        loaded->SetActiveSheet(sheetName);
        const QString name =
            RevisionEditing::formatAt(sheet(*loaded), 0).stringProperty(QTextFormat::ImageName);
        return EditorInternals::document(*loaded).pictures()->image(name).pixelColor(0, 0);
    };
    // sheet1 is ours and sheet2 the pasted one; after reloading, each keeps its own colour.
    EXPECT_EQ(colourOf(QStringLiteral("sheet1")), QColor(Qt::red));
    EXPECT_EQ(colourOf(QStringLiteral("sheet2")), QColor(Qt::blue));
}

TEST(StoredVersions, both_versions_of_the_base_document_load)
{
    // Both stored versions must give the same plain text.
    for (const char* name : {"good/base.xml", "good/base-v2.xml"}) {
        auto editor = makeEditor();
        ASSERT_EQ(editor->LoadFromText(readFixture(QString::fromLatin1(name))), 0) << name;
        EXPECT_EQ(editor->GetPlainText(), QStringLiteral("病历正文\n格子\n完")) << name;
    }
    auto editor = makeEditor();
    ASSERT_EQ(editor->LoadFromText(readFixture(QStringLiteral("good/base-v2.xml"))), 0);
    // Only the newer version is checked for landscape paper, two objects and a header.
    EXPECT_TRUE(editor->GetPageSetup().isLandscape());
    EXPECT_EQ(editor->GetObjects().size(), 2u);
    EXPECT_EQ(storyText(EditorInternals::document(*editor).activeSheetText()->header()),
              QStringLiteral("页眉"));
}

// The sample kept under fixtures loads as the record it is and is stored back unchanged.
TEST(SampleFixture, loads_into_three_pages_and_stores_back_unchanged)
{
    const QString text = readFixture(QStringLiteral("sample-record.xml"));
    ASSERT_FALSE(text.isEmpty());
    auto editor = makeEditor();
    ASSERT_EQ(editor->LoadFromText(text), 0);
    EXPECT_EQ(editor->GetPageCount(), 3);
    EXPECT_TRUE(editor->GetPlainText().contains(QStringLiteral("偏头痛")));
    // The stored text must equal the fixture exactly.
    EXPECT_TRUE(editor->SaveToText() == text);
}

} // namespace

/*
 * Tests for objects placed on a page (pictures, rectangles and lines): where they land, how they
 * follow the text or stay fixed, how masks lock and print, how commands change them and undo, and
 * how they survive saving and loading. Before each test the Objects fixture writes a small white
 * PNG into a temporary directory and builds a fresh editor. object() refetches the editor's object
 * list into a member, so the reference it returns stays valid until the next call. MaskBand and
 * ObjectCommand reuse the fixture for parameterised suites.
 */
#include "EditorTesting.h"
#include "support/QtPrinters.h"

#include "editor/internal/EditorInternals.h"
#include "editor/internal/PageLayout.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace EditorTesting;
using PageUnits::toPixels;

namespace {

class Objects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A 16x16 white picture serves as a mask. InsertPictureFile is always given the box
        // explicitly, so the picture's own size does not decide how much it covers.
        QImage white(16, 16, QImage::Format_RGB32);
        white.fill(Qt::white);
        whiteFile = dir.filePath(QStringLiteral("kb.png"));
        ASSERT_TRUE(white.save(whiteFile));
        editor = makeEditor();
    }

    // Lines of text from the top of page one to well onto page three.
    void fillPages()
    {
        QString text;
        // The %1 suffix makes each of the 110 lines different, and that many lines carry the text
        // onto page three.
        for (int i = 0; i < 110; ++i)
            text += QStringLiteral("患者自述三天前无明显诱因出现头痛，以双侧颞部为主，伴恶心%1\n")
                        .arg(i);
        // Drops the final newline so that no empty paragraph follows the last line.
        text.chop(1);
        fill(*editor, text);
    }

    const PageObject& object(int index)
    {
        // The comma operator first stores the fresh list in the member and then returns an element
        // of it. The reference therefore outlives this call but is invalidated by the next call to
        // object(). at() throws for an index past the end.
        return objects = editor->GetObjects(), objects.at(size_t(index));
    }

    QTemporaryDir dir;
    QString whiteFile;
    std::unique_ptr<DocumentEditor> editor;
    // Holds the list that object() fetched last; the references it hands out point into it.
    std::vector<PageObject> objects;
};

// Whether any pixel of a row of the page's text area is dark.
bool inked(const QImage& page, int y, double scale)
{
    // Only the text area is scanned: from the left margin at 318 to 2100 - 318 in page units,
    // converted to pixels and multiplied by the render scale. Page edges and margins do not count.
    const int left = int(toPixels(318) * scale);
    const int right = int(toPixels(2100 - 318) * scale);
    for (int x = left; x < right; ++x) {
        // A gray value below 160 counts as ink; the white page and the white masks read 255.
        if (qGray(page.pixel(x, y)) < 160)
            return true;
    }
    return false;
}

// Continuation printing masks everything above the upper and below the lower position; the
// band between them prints as it always would.
class MaskBand : public Objects, public ::testing::WithParamInterface<int>
{
};

TEST_P(MaskBand, covers_exactly_what_lies_outside_the_band)
{
    // As the print window has it: the stored record loaded, read-only, the caret on page one.
    fillPages();
    // Reloading the saved text leaves the editor in the state of a freshly opened stored record.
    ASSERT_EQ(editor->LoadFromText(editor->SaveToText()), 0);
    const int upper = GetParam();
    // The band is 600 page units tall. For upper 400, the top mask covers 0 to 400 and the bottom
    // mask starts at 1000.
    const int lower = upper + 600;
    editor->SetDocumentMode(DocumentMode::ReadOnly);
    // The arguments are x, y, file, height, width, as the expected rect below shows. A width of
    // 2500 is wider than the 2100 page, so the mask covers it from side to side.
    ASSERT_EQ(editor->InsertPictureFile(0, 0, whiteFile, upper, 2500), 0);
    ASSERT_EQ(editor->NameLastObject(QStringLiteral("TopMask")), 0);
    // The bottom mask is 3000 units high starting from lower, which reaches past the page's
    // bottom, so everything below the band is covered.
    ASSERT_EQ(editor->InsertPictureFile(0, lower, whiteFile, 3000, 2500), 0);
    ASSERT_EQ(editor->NameLastObject(QStringLiteral("BottomMask")), 0);
    // Locked masks cannot be dragged with the mouse, as
    // dragging_moves_an_object_unless_it_is_locked checks.
    ASSERT_EQ(editor->LockObjectByName(QStringLiteral("TopMask"), 1), 0);
    ASSERT_EQ(editor->LockObjectByName(QStringLiteral("BottomMask"), 1), 0);

    const SheetText& sheet = *EditorInternals::document(*editor).activeSheetText();
    const auto masks = editor->GetObjects();
    ASSERT_EQ(masks.size(), 2u);
    // objectRect reports the object's page through this out parameter. Starting at -1 makes it
    // visible if nothing is written.
    int page = -1;
    // Rects come back in pixels, relative to the page. The mask lands on page index 0 because the
    // caret is on page one after loading.
    EXPECT_EQ(PagePainter::objectRect(sheet, masks[0], &page),
              QRectF(0, 0, toPixels(2500), toPixels(upper)));
    EXPECT_EQ(page, 0);
    EXPECT_EQ(PagePainter::objectRect(sheet, masks[1], &page),
              QRectF(0, toPixels(lower), toPixels(2500), toPixels(3000)));
    EXPECT_TRUE(masks[0].locked && masks[1].locked);
    EXPECT_EQ(masks[0].name, "TopMask");

    const double scale = 2;
    const QImage image = renderPage(*editor, 0, scale);
    // ceil for the top and floor for the bottom pull the band inward. Rows within one pixel of
    // either edge are skipped by both checks below, since rounding at a mask edge may leave a
    // partly inked row.
    const int top = int(std::ceil(toPixels(upper) * scale));
    const int bottom = int(std::floor(toPixels(lower) * scale));
    // Counts inked rows strictly inside the band. With 600 units of text at scale 2, there should
    // be well over 100 such rows.
    int bandRows = 0;
    for (int y = 0; y < image.height(); ++y) {
        if (y < top - 1 || y > bottom + 1)
            ASSERT_FALSE(inked(image, y, scale)) << "row " << y << " outside the band";
        else if (y > top + 1 && y < bottom - 1 && inked(image, y, scale))
            ++bandRows;
    }
    EXPECT_GT(bandRows, 100); // the band's lines of text still print
}

// Upper edges near the top, the middle and the lower part of page one. With lower = upper + 600,
// the last band ends at 2600.
INSTANTIATE_TEST_SUITE_P(Upper, MaskBand, ::testing::Values(400, 1200, 2000));

TEST_F(Objects, objects_the_program_places_need_no_host_and_work_in_read_only_mode)
{
    fillPages();
    editor->SetDocumentMode(DocumentMode::ReadOnly);
    // Counts BeforeEdit signals to show that none of the four program calls below raises an edit
    // request, even in read-only mode.
    int seen = 0;
    QObject::connect(editor.get(), &DocumentEditor::BeforeEdit, [&](EditRequest*) { ++seen; });
    EXPECT_EQ(editor->InsertPictureFile(0, 0, whiteFile, 100, 100), 0);
    EXPECT_EQ(editor->NameLastObject(QStringLiteral("m")), 0);
    EXPECT_EQ(editor->LockObjectByName(QStringLiteral("m"), 1), 0);
    EXPECT_EQ(editor->SelectObject(QStringLiteral("m")), 0);
    EXPECT_EQ(seen, 0);
    // What the user would do to it in a read-only record is refused.
    EXPECT_NE(editor->DeleteObject(), 0);
    // The refused delete leaves the object in place.
    EXPECT_EQ(editor->GetObjects().size(), 1u);
}

TEST_F(Objects, a_placed_object_goes_on_the_carets_page)
{
    fillPages();
    const PageLayout* layout = EditorInternals::document(*editor).activeSheetText()->pageLayout();
    QTextCursor cursor(sheet(*editor));
    cursor.movePosition(QTextCursor::End);
    // Putting the view's caret at the end of the text, on the last page, decides the page on which
    // InsertPictureFile places the object.
    EditorInternals::view(*editor)->setTextCursor(cursor);
    const int last = layout->pageCount() - 1;
    ASSERT_GE(last, 2);
    ASSERT_EQ(editor->InsertPictureFile(100, 200, whiteFile, 300, 400), 0);
    EXPECT_EQ(object(0).page, last);
    // The box is stored in page units as x, y, width, height, so height 300 and width 400 come
    // back as QRect(100, 200, 400, 300).
    EXPECT_EQ(object(0).box, QRect(100, 200, 400, 300));
}

TEST_F(Objects, picture_files_that_are_no_pictures_or_too_large_are_refused)
{
    const QString text = dir.filePath(QStringLiteral("note.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    // Each of these returns nonzero: a text file, a file that does not exist, a directory, a zero
    // height, and a 200000-unit width.
    EXPECT_NE(editor->InsertPictureFile(0, 0, text, 100, 100), 0);
    EXPECT_NE(editor->InsertPictureFile(0, 0, dir.filePath(QStringLiteral("gone.png")), 100, 100),
              0);
    EXPECT_NE(editor->InsertPictureFile(0, 0, dir.path(), 100, 100), 0);
    EXPECT_NE(editor->InsertPictureFile(0, 0, whiteFile, 0, 100), 0);
    EXPECT_NE(editor->InsertPictureFile(0, 0, whiteFile, 100, 200000), 0);
    // InsertPicture, which places the picture in the line, refuses the text file too.
    EXPECT_NE(editor->InsertPicture(text), 0);
    // None of the refused calls leaves an object behind.
    EXPECT_TRUE(editor->GetObjects().empty());
}

// An object hung from the text goes where its line goes; a fixed one stays on its page.
TEST_F(Objects, objects_following_the_text_move_with_it_and_fixed_ones_stay)
{
    fill(*editor, QStringLiteral("第一行\n第二行"));
    // The first paragraph has three characters and is followed by a separator at 3, so position 5
    // lies in the second paragraph. The default rectangle hangs from that line; the one with
    // explicit geometry is placed on the page.
    setCaret(*editor, 5);
    ASSERT_EQ(editor->InsertRectangle(), 0);
    ASSERT_EQ(editor->InsertRectangle(300, 400, 200, 100), 0);
    const SheetText& pages = *EditorInternals::document(*editor).activeSheetText();
    int page = -1;
    PagePainter::objectRect(pages, object(0), &page);
    ASSERT_EQ(page, 0);

    QTextCursor before(sheet(*editor));
    // Sixty lines inserted at the start push the second paragraph onto page two. object(0) must
    // move with it, while object(1) stays on page index 0.
    for (int i = 0; i < 60; ++i)
        before.insertText(QStringLiteral("插入的一行\n"));
    PagePainter::objectRect(pages, object(0), &page);
    EXPECT_EQ(page, 1);
    PagePainter::objectRect(pages, object(1), &page);
    EXPECT_EQ(page, 0);

    // Fixed where it stands now, it no longer moves.
    EditorInternals::view(*editor)->selectObject(object(0).id);
    // This is the pixel position before locking. After LockAbsolute, the object must stay within
    // half a pixel of it.
    const QRectF where = PagePainter::objectRect(pages, object(0), nullptr);
    ASSERT_EQ(editor->LockAbsolute(), 0);
    EXPECT_FALSE(object(0).followsText);
    EXPECT_TRUE(object(0).locked);
    EXPECT_EQ(object(0).page, 1);
    EXPECT_NEAR(PagePainter::objectRect(pages, object(0), nullptr).top(), where.top(), 0.5);
    // Text inserted before the object would move an object that follows the text; a fixed object
    // keeps its top.
    QTextCursor(sheet(*editor)).insertText(QStringLiteral("更多\n更多\n"));
    EXPECT_NEAR(PagePainter::objectRect(pages, object(0), nullptr).top(), where.top(), 0.5);

    // And hung from the text again.
    ASSERT_EQ(editor->SetFollowText(true), 0);
    EXPECT_TRUE(object(0).followsText);
    // Turning following back on leaves the object where it already stands.
    EXPECT_NEAR(PagePainter::objectRect(pages, object(0), nullptr).top(), where.top(), 0.5);
}

// The 插入 menu's shapes: drawn where they show, selected, counted as a change, and kept by the
// stored form.
TEST_F(Objects, shapes_drawn_at_the_caret_show_whole_are_selected_and_stored)
{
    fill(*editor, QStringLiteral("查体：神志清楚，精神可，双肺呼吸音清，未闻及干湿性啰音，心律齐"));
    QTextCursor end(sheet(*editor));
    end.movePosition(QTextCursor::End);
    EditorInternals::view(*editor)->setTextCursor(end);
    // Clears the modified flag so that IsModified below reflects only the shape insertions.
    sheet(*editor)->setModified(false);
    const PageSetup setup = editor->GetPageSetup();
    // Each row gives a label for SCOPED_TRACE, the insert command with default geometry, and the
    // kind of object it must produce.
    const struct
    {
        const char* name;
        std::function<int(DocumentEditor&)> insert;
        ObjectKind kind;
    } shapes[] = {
        {"rectangle", [](DocumentEditor& e) { return e.InsertRectangle(); }, ObjectKind::Rectangle},
        {"line", [](DocumentEditor& e) { return e.InsertLine(); }, ObjectKind::Line},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        ASSERT_EQ(shape.insert(*editor), 0);
        // back() is taken as the object just inserted.
        const PageObject added = editor->GetObjects().back();
        EXPECT_EQ(added.kind, shape.kind);
        EXPECT_TRUE(added.followsText);
        EXPECT_GT(added.box.width(), 0);
        // The caret stands at the right margin: the shape still lies within the text's width.
        EXPECT_GE(added.box.left(), setup.leftMargin);
        EXPECT_LE(added.box.left() + added.box.width(), setup.width - setup.rightMargin);
        EXPECT_EQ(EditorInternals::view(*editor)->selectedObject(), added.id);
        EXPECT_TRUE(editor->IsModified());
    }

    // Saves, loads into a fresh editor, and compares both the object lists and the stored text, so
    // any field lost or altered on either side shows.
    const std::vector<PageObject> drawn = editor->GetObjects();
    const QString stored = editor->SaveToText();
    auto reopened = makeEditor();
    ASSERT_EQ(reopened->LoadFromText(stored), 0);
    EXPECT_EQ(reopened->GetObjects(), drawn);
    EXPECT_EQ(reopened->SaveToText(), stored);

    // Each shape is one step of undo.
    editor->Undo();
    // Undoing the line leaves only the rectangle.
    EXPECT_EQ(editor->GetObjects().size(), 1u);
    editor->Undo();
    EXPECT_TRUE(editor->GetObjects().empty());
}

TEST_F(Objects, changing_objects_or_the_page_set_up_counts_as_an_unsaved_edit)
{
    fill(*editor, QStringLiteral("正文"));
    const struct
    {
        const char* name;
        std::function<int(DocumentEditor&)> change;
    } changes[] = {
        {"rectangle", [](DocumentEditor& e) { return e.InsertRectangle(300, 400, 200, 100); }},
        {"line", [](DocumentEditor& e) { return e.InsertLine(300, 400, 200, 0); }},
        {"page set-up",
         [](DocumentEditor& e) {
             PageSetup setup = e.GetPageSetup();
             setup.topMargin += 100;
             return e.SetPageSetup(setup);
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        // Each change starts from a reload, which resets the modified flag, so one row's edit
        // cannot satisfy the next row's check.
        ASSERT_EQ(editor->LoadFromText(editor->SaveToText()), 0);
        ASSERT_FALSE(editor->IsModified());
        ASSERT_EQ(c.change(*editor), 0);
        EXPECT_TRUE(editor->IsModified());
    }
}

// Names a command, runs it on the editor while the object named second is selected, and checks the
// object list afterwards.
struct ObjectCase
{
    const char* name;
    std::function<int(DocumentEditor&)> run;
    std::function<void(const std::vector<PageObject>&)> check;
};

// The setup makes o[0] the rectangle named first and o[1] the selected line named second, at x 700
// with width 400. With the text area spanning 318 to 1782, AlignObjectRight must end the line at
// 1782. AlignObjectCentre must put its x at 318 + (1464 - 400) / 2 = 850. SendToBack moves second
// to index 0, behind the text.
const ObjectCase Cases[] = {
    {"LockObject", [](DocumentEditor& e) { return e.LockObject(true); },
     [](const auto& o) { EXPECT_TRUE(o[1].locked); }},
    {"SendToBack", [](DocumentEditor& e) { return e.SendToBack(); },
     [](const auto& o) {
         EXPECT_EQ(o[0].name, "second");
         EXPECT_TRUE(o[0].behindText);
     }},
    {"AlignObjectLeft", [](DocumentEditor& e) { return e.AlignObjectLeft(); },
     [](const auto& o) { EXPECT_EQ(o[1].box.x(), 318); }},
    {"AlignObjectRight", [](DocumentEditor& e) { return e.AlignObjectRight(); },
     [](const auto& o) { EXPECT_EQ(o[1].box.x() + o[1].box.width(), 2100 - 318); }},
    {"AlignObjectCentre", [](DocumentEditor& e) { return e.AlignObjectCentre(); },
     [](const auto& o) { EXPECT_EQ(o[1].box.x(), 318 + (1464 - 400) / 2); }},
    {"DeleteObject", [](DocumentEditor& e) { return e.DeleteObject(); },
     [](const auto& o) {
         ASSERT_EQ(o.size(), 1u);
         EXPECT_EQ(o[0].name, "first");
     }},
};

class ObjectCommand : public Objects, public ::testing::WithParamInterface<ObjectCase>
{
};

TEST_P(ObjectCommand, changes_the_selected_object_and_is_undone)
{
    editor->InsertRectangle(100, 100, 300, 300);
    editor->NameLastObject(QStringLiteral("first"));
    // Width 400 and height 0, in the same x, y, width, height order that InsertRectangle uses.
    editor->InsertLine(700, 900, 400, 0);
    editor->NameLastObject(QStringLiteral("second"));
    ASSERT_EQ(editor->SelectObject(QStringLiteral("second")), 0);
    const auto before = editor->GetObjects();
    ASSERT_EQ(GetParam().run(*editor), 0);
    GetParam().check(editor->GetObjects());
    // Each command is one undo step: a single Undo restores exactly the list from before.
    ASSERT_EQ(editor->Undo(), 0);
    EXPECT_EQ(editor->GetObjects(), before);
}

// The case's name becomes the test's name suffix, so a failure names the command.
INSTANTIATE_TEST_SUITE_P(Cases, ObjectCommand, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Objects, names_may_repeat_and_locking_by_name_locks_them_all)
{
    for (int i = 0; i < 3; ++i) {
        // Three 50x50 pictures at y 0, 100 and 200; the first two share the name TopMask.
        editor->InsertPictureFile(0, i * 100, whiteFile, 50, 50);
        editor->NameLastObject(i < 2 ? QStringLiteral("TopMask") : QStringLiteral("other"));
    }
    ASSERT_EQ(editor->LockObjectByName(QStringLiteral("TopMask"), 1), 0);
    const auto all = editor->GetObjects();
    EXPECT_TRUE(all[0].locked && all[1].locked);
    EXPECT_FALSE(all[2].locked);
    // An unknown name returns nonzero.
    EXPECT_NE(editor->LockObjectByName(QStringLiteral("nobody"), 1), 0);
    // With duplicate names, SelectObject picks the later object, all[1], not the first.
    ASSERT_EQ(editor->SelectObject(QStringLiteral("TopMask")), 0);
    EXPECT_EQ(EditorInternals::view(*editor)->selectedObject(), all[1].id);
}

// The user drags an object with the mouse; a locked one stays put.
TEST_F(Objects, dragging_moves_an_object_unless_it_is_locked)
{
    // The widget is sized and shown so that its viewport receives the synthetic mouse events.
    editor->resize(900, 900);
    editor->show();
    editor->InsertRectangle(600, 600, 400, 400);
    const QRect before = object(0).box;
    const EditorView* view = EditorInternals::view(*editor);
    // Page point (800, 800) lies inside the rectangle, which spans 600 to 1000 on both axes. It is
    // converted to pixels, scaled by the view's zoom and offset by page one's position in the
    // viewport.
    const QPointF corner =
        view->pageRect(0).topLeft() + QPointF(toPixels(800), toPixels(800)) * view->scale();
    const QPoint from = corner.toPoint();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view->viewport(), from + QPoint(40, 20));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, from + QPoint(40, 20));
    const QRect moved = object(0).box;
    // A drag of 40x20 pixels must move the box by more than 50 and 20 page units. The width must
    // stay within 2 units, so the drag moves the box without resizing it.
    EXPECT_GT(moved.x(), before.x() + 50);
    EXPECT_GT(moved.y(), before.y() + 20);
    EXPECT_NEAR(moved.width(), before.width(), 2);

    // A second drag starting where the first ended must leave the locked box exactly as it was.
    editor->LockObject(true);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from + QPoint(40, 20));
    QTest::mouseMove(view->viewport(), from + QPoint(100, 100));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, from + QPoint(100, 100));
    EXPECT_EQ(object(0).box, moved);
}

} // namespace

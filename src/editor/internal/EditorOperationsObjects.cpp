// Pictures in the text, and pictures, lines and rectangles placed on pages. Objects the program
// places (continuation-print masks go into read-only documents) are placed in any mode; changes
// the user asks for are commands the host sees. Every change is one undo step of the sheet.
#include "editor/internal/EditorOperations.h"

#include "editor/internal/EditController.h"
#include "editor/internal/EditorDocument.h"
#include "editor/internal/PageLayout.h"
#include "editor/internal/PagePainter.h"
#include "editor/internal/SheetText.h"
#include "editor/internal/SheetUndo.h"

#include <QTextCursor>
#include <algorithm>

using PageUnits::toPixels;
using PageUnits::toTenthsOfMm;

namespace {

// Box coordinates and sizes may be negative, up to MaxCoordinate in magnitude. Pen width, name
// length and page are each bounded too.
bool withinLimits(const PageObject& object)
{
    auto fits = [](int v) { return std::abs(v) <= PageObjects::MaxCoordinate; };
    return fits(object.box.x()) && fits(object.box.y()) && fits(object.box.width()) &&
           fits(object.box.height()) && object.penWidth >= 0 &&
           object.penWidth <= PageObjects::MaxPenWidth &&
           object.name.size() <= PageObjects::MaxNameLength && object.page >= 0 &&
           object.page < PageObjects::MaxObjects;
}

int tenths(double pixels)
{
    // Rounds to the nearest whole tenth of a millimetre.
    return int(std::lround(toTenthsOfMm(pixels)));
}

// Hangs an object from the line of the text at its top-left corner, keeping where it stands.
void followText(const SheetText& sheet, PageObject& object)
{
    // Pages are stacked at pageHeight intervals, so the document point is page times pageHeight
    // plus the rect's top. For example, page 1 with height 1000 and a top of 200 gives y 1200; if
    // that line's top is at 1180, the box top becomes tenths(20). A negative hitTest result is
    // clamped to 0.
    int page = 0;
    const QRectF rect = PagePainter::objectRect(sheet, object, &page);
    const PageLayout* layout = sheet.pageLayout();
    const double pageHeight = layout->geometry().page.height();
    const QPointF at(rect.left(), page * pageHeight + rect.top());
    object.anchor = std::max(0, layout->hitTest(at, Qt::FuzzyHit));
    const double lineTop = layout->caretRect(object.anchor).top() - page * pageHeight;
    object.box.moveTop(tenths(rect.top() - lineTop));
    object.followsText = true;
}

// Fixes an object that follows the text on the page it stands on now.
void fixOnPage(const SheetText& sheet, PageObject& object)
{
    // The top becomes the object's position on its page, and the anchor is reset to 0.
    int page = 0;
    const QRectF rect = PagePainter::objectRect(sheet, object, &page);
    object.page = page;
    object.box.moveTop(tenths(rect.top()));
    object.followsText = false;
    object.anchor = 0;
}

} // namespace

// The change works on a copy. Nothing reaches the sheet until SheetUndo::setObjects stores the
// whole vector.
void EditorOperations::changeObjects(const std::function<void(std::vector<PageObject>&)>& change)
{
    SheetText* sheet = m_document->activeSheetText();
    std::vector<PageObject> objects = sheet->objects().snapshot();
    change(objects);
    SheetUndo::setObjects(*sheet, std::move(objects));
}

int EditorOperations::objectCommand(
    const QString& name, const std::function<void(std::vector<PageObject>&, PageObject&)>& change)
{
    // Returns 1 when nothing is selected (0) or the selected id is no longer on the active sheet.
    const int id = m_caret->selectedObject();
    if (!id || !m_document->activeSheetText()->objects().find(id))
        return 1;
    bool valid = true;
    const bool done = m_controller->documentCommand(name, [&] {
        changeObjects([&](std::vector<PageObject>& objects) {
            auto it = std::find_if(objects.begin(), objects.end(),
                                   [&](const PageObject& o) { return o.id == id; });
            // change gets both the whole vector and a copy of the object. If the copy breaks
            // withinLimits, the old entry stays and the command returns 1.
            PageObject changed = *it;
            change(objects, changed);
            valid = withinLimits(changed);
            // The object is found again because change may have reordered the vector (SendToBack)
            // or erased the object (DeleteObject). An erased object is not written back.
            it = std::find_if(objects.begin(), objects.end(),
                              [&](const PageObject& o) { return o.id == id; });
            if (valid && it != objects.end())
                *it = changed;
        });
    });
    return done && valid ? 0 : 1;
}

int EditorOperations::insertObject(const PageObject& object)
{
    SheetText* sheet = m_document->activeSheetText();
    // Limits and the object count are checked before an id is taken, so a rejected insert uses no
    // id.
    if (!withinLimits(object) || sheet->objects().size() >= PageObjects::MaxObjects)
        return 1;
    // The id is also recorded as lastInserted, which NameLastObject and insertAtCaret rely on.
    const int id = sheet->objects().nextId();
    changeObjects([&](std::vector<PageObject>& objects) {
        PageObject added = object;
        added.id = id;
        objects.push_back(added);
    });
    sheet->objects().setLastInserted(id);
    return 0;
}

int EditorOperations::InsertPicture(const QString& file)
{
    const QImage image = PictureStore::readFile(file);
    SheetText* sheet = m_document->activeSheetText();
    // A null image, or one the picture store has no room for, returns 1 before the image is added.
    if (image.isNull() || !sheet->pictures()->hasRoomFor(image.size()))
        return 1;
    // Shown at 96 dots per inch, narrowed to the text's width.
    QSizeF size(image.size());
    const double room = sheet->pageLayout()->geometry().body.width();
    // The ratio is kept. A 1200 by 600 image with 600 of room becomes 600 by 300.
    if (size.width() > room)
        size *= room / size.width();
    QTextImageFormat format;
    format.setName(sheet->pictures()->add(image));
    format.setWidth(size.width());
    format.setHeight(size.height());
    QTextCursor cursor = m_caret->cursor();
    // The picture goes in as an object replacement character carrying the image format, as a
    // command named InsertPicture.
    if (!m_controller->insertSpecial(cursor, QStringLiteral("InsertPicture"),
                                     QString(QChar::ObjectReplacementCharacter), format)) {
        return 1;
    }
    m_caret->setCursor(cursor);
    return 0;
}

int EditorOperations::InsertPictureFile(int x, int y, const QString& file, int height, int width)
{
    const QImage image = PictureStore::readFile(file);
    SheetText* sheet = m_document->activeSheetText();
    // The signature takes height before width, but the box is built as x, y, width, height. Both
    // must be positive.
    if (image.isNull() || width <= 0 || height <= 0 || !sheet->pictures()->hasRoomFor(image.size()))
        return 1;
    PageObject object;
    object.kind = ObjectKind::Picture;
    // The object is placed on the caret's current page at the given coordinates; it does not
    // follow the text.
    object.page = m_caret->currentPage();
    object.box = QRect(x, y, width, height);
    object.picture = sheet->pictures()->add(image);
    return insertObject(object);
}

int EditorOperations::InsertLine(int x, int y, int width, int height)
{
    // Unlike a rectangle, a line may have zero or negative width or height; only withinLimits
    // bounds it.
    PageObject object;
    object.kind = ObjectKind::Line;
    object.page = m_caret->currentPage();
    object.box = QRect(x, y, width, height);
    return insertObject(object);
}

int EditorOperations::InsertRectangle(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return 1;
    PageObject object;
    object.kind = ObjectKind::Rectangle;
    object.page = m_caret->currentPage();
    object.box = QRect(x, y, width, height);
    return insertObject(object);
}

// A line or rectangle drawn by the user hangs from the caret's line, so that it moves with the
// text. It starts inside the text's width, where all of it shows even when the caret stands at
// the end of a line, and selected, ready to be dragged where it belongs.
int EditorOperations::insertAtCaret(const QString& command, PageObject object)
{
    SheetText* sheet = m_document->activeSheetText();
    // Only the sheet's body text can carry these objects; a caret in a header or footer gets 1.
    if (m_caret->story() != sheet)
        return 1;
    const QTextCursor cursor = m_caret->cursor();
    const PageLayout* layout = sheet->pageLayout();
    const QRectF caret = layout->caretRect(cursor.position());
    const QRectF body = layout->geometry().body;
    const int left = tenths(body.left());
    // For example, with a body from 100 to 1800 tenths and a width of 600, the left edge is
    // clamped to 100 through 1200. A caret at 1500 puts the object at 1200. An object wider than
    // the body starts at the body's left edge.
    const int right = std::max(left, tenths(body.right()) - object.box.width());
    object.box.moveLeft(std::clamp(tenths(caret.left()), left, right));
    object.followsText = true;
    object.anchor = cursor.position();
    int result = 1;
    // result stays 1 unless the insertion actually runs inside the command.
    m_controller->documentCommand(command, [&] { result = insertObject(object); });
    if (result == 0)
        m_caret->selectObject(sheet->objects().lastInserted());
    return result;
}

int EditorOperations::InsertLine()
{
    PageObject object;
    object.kind = ObjectKind::Line;
    // Just under the caret's line.
    const QTextCursor cursor = m_caret->cursor();
    const double lineHeight =
        m_document->activeSheetText()->pageLayout()->caretRect(cursor.position()).height();
    // The left edge is set by insertAtCaret. The top is the caret line's height in tenths plus
    // ten, and a height of 0 makes the line horizontal, 600 wide.
    object.box = QRect(0, tenths(lineHeight) + 10, 600, 0);
    return insertAtCaret(QStringLiteral("InsertLine"), object);
}

int EditorOperations::InsertRectangle()
{
    PageObject object;
    object.kind = ObjectKind::Rectangle;
    // A 400 by 200 box at the top of the caret's line.
    object.box = QRect(0, 0, 400, 200);
    return insertAtCaret(QStringLiteral("InsertRectangle"), object);
}

int EditorOperations::NameLastObject(const QString& name)
{
    SheetText* sheet = m_document->activeSheetText();
    // lastInserted is checked with find, so 1 is returned if that object has since been deleted.
    // The change goes straight to changeObjects, without a controller command.
    const int id = sheet->objects().lastInserted();
    if (!sheet->objects().find(id) || name.size() > PageObjects::MaxNameLength)
        return 1;
    changeObjects([&](std::vector<PageObject>& objects) {
        for (PageObject& object : objects) {
            if (object.id == id)
                object.name = name;
        }
    });
    return 0;
}

int EditorOperations::LockObject(bool lock)
{
    return objectCommand(QStringLiteral("LockObject"),
                         [&](std::vector<PageObject>&, PageObject& o) { o.locked = lock; });
}

int EditorOperations::LockObjectByName(const QString& name, int lock)
{
    // The id list only checks that the name exists. The loop below changes every object carrying
    // that name, and any nonzero lock counts as true.
    const std::vector<int> ids = m_document->activeSheetText()->objects().named(name);
    if (ids.empty())
        return 1;
    changeObjects([&](std::vector<PageObject>& objects) {
        for (PageObject& object : objects) {
            if (object.name == name)
                object.locked = lock != 0;
        }
    });
    return 0;
}

int EditorOperations::LockAbsolute()
{
    const SheetText& sheet = *m_document->activeSheetText();
    // An object that follows the text is first fixed on the page it stands on, then locked.
    return objectCommand(QStringLiteral("LockAbsolute"),
                         [&](std::vector<PageObject>&, PageObject& o) {
                             if (o.followsText)
                                 fixOnPage(sheet, o);
                             o.locked = true;
                         });
}

int EditorOperations::SendToBack()
{
    return objectCommand(
        QStringLiteral("SendToBack"), [&](std::vector<PageObject>& objects, PageObject& o) {
            o.behindText = true;
            // Drawn first among the objects, it is the bottom one.
            auto it = std::find_if(objects.begin(), objects.end(),
                                   [&](const PageObject& p) { return p.id == o.id; });
            // Rotation moves the object to the front while keeping the others in order: [A, B, C]
            // with C becomes [C, A, B]. The copy with behindText set is written back by id
            // afterwards.
            std::rotate(objects.begin(), it, it + 1);
        });
}

int EditorOperations::SetFollowText(bool follow)
{
    const SheetText& sheet = *m_document->activeSheetText();
    return objectCommand(QStringLiteral("SetFollowText"),
                         [&](std::vector<PageObject>&, PageObject& o) {
                             // Nothing changes when the object already has the requested state.
                             if (follow && !o.followsText)
                                 followText(sheet, o);
                             else if (!follow && o.followsText)
                                 fixOnPage(sheet, o);
                         });
}

namespace {

// Left edge of an object aligned with the left margin, the right margin or between them.
int alignedLeft(const PageSetup& setup, const PageObject& o, int side)
{
    // Negative widths are normalised through the true left edge, and the same shift is applied to
    // box.left. For example, with a page 2100 wide, margins of 250 and an object 400 wide, left
    // gives 250, right gives 1450, and centre gives 250 + (1600 - 400) / 2 = 850.
    const int width = std::abs(o.box.width());
    const int left = std::min(o.box.left(), o.box.left() + o.box.width());
    const int target =
        side < 0 ? setup.leftMargin
        : side > 0
            ? setup.width - setup.rightMargin - width
            : setup.leftMargin + (setup.width - setup.leftMargin - setup.rightMargin - width) / 2;
    return o.box.left() + (target - left);
}

} // namespace

int EditorOperations::AlignObjectLeft()
{
    // The page setup is read once, before the command runs.
    const PageSetup setup = GetPageSetup();
    return objectCommand(QStringLiteral("AlignObjectLeft"),
                         [&](std::vector<PageObject>&, PageObject& o) {
                             o.box.moveLeft(alignedLeft(setup, o, -1));
                         });
}

int EditorOperations::AlignObjectRight()
{
    const PageSetup setup = GetPageSetup();
    return objectCommand(
        QStringLiteral("AlignObjectRight"),
        [&](std::vector<PageObject>&, PageObject& o) { o.box.moveLeft(alignedLeft(setup, o, 1)); });
}

int EditorOperations::AlignObjectCentre()
{
    const PageSetup setup = GetPageSetup();
    return objectCommand(
        QStringLiteral("AlignObjectCentre"),
        [&](std::vector<PageObject>&, PageObject& o) { o.box.moveLeft(alignedLeft(setup, o, 0)); });
}

int EditorOperations::DeleteObject()
{
    // The id is read before the command, because the selection is cleared only after a successful
    // delete.
    const int id = m_caret->selectedObject();
    const int result = objectCommand(
        QStringLiteral("DeleteObject"), [&](std::vector<PageObject>& objects, PageObject&) {
            std::erase_if(objects, [&](const PageObject& o) { return o.id == id; });
        });
    if (result == 0)
        m_caret->selectObject(0);
    return result;
}

int EditorOperations::setObjectProperties(const QString& name, const PageObject& chosen)
{
    const SheetText& sheet = *m_document->activeSheetText();
    return objectCommand(name, [&](std::vector<PageObject>&, PageObject& o) {
        const bool followed = o.followsText;
        const int anchor = o.anchor;
        // Everything the user chose replaces the object except followsText and anchor. Those are
        // then switched through followText or fixOnPage only when the choice differs, so the
        // object keeps where it stands.
        o = chosen;
        o.followsText = followed;
        o.anchor = anchor;
        if (chosen.followsText && !followed)
            followText(sheet, o);
        else if (!chosen.followsText && followed)
            fixOnPage(sheet, o);
    });
}

// The user dragged the selected object; one that follows the text hangs from the line it was
// dropped at.
int EditorOperations::moveObject(int page, const QRect& box)
{
    const SheetText& sheet = *m_document->activeSheetText();
    return objectCommand(QStringLiteral("MoveObject"),
                         [&](std::vector<PageObject>&, PageObject& o) {
                             const bool follows = o.followsText;
                             // The dropped page and box are set with followsText off. Only an
                             // object that followed the text before is hung again from the line
                             // under its new place.
                             o.followsText = false;
                             o.page = page;
                             o.box = box;
                             if (follows)
                                 followText(sheet, o);
                         });
}

std::vector<PageObject> EditorOperations::GetObjects() const
{
    // Returns a copy of the active sheet's objects; changing it does not touch the sheet.
    return m_document->activeSheetText()->objects().snapshot();
}

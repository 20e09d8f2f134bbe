/*
 * Paints one page of a sheet in a fixed order: objects behind the text, the header and footer
 * stories, the page's band of body text, objects in front, and then marks shown only on screen.
 * Before anything is drawn it publishes the page number and page count through
 * InlineObjects::setPaintState, for inline objects drawn during this page. While a header or
 * footer is edited on screen, everything else is dimmed and the edited story is drawn once more at
 * full opacity, with a dashed line along its edge. Object rectangles come from page units through
 * toPixels. Objects that follow the text are placed by their anchor's caret position.
 */
#include "editor/internal/PagePainter.h"

#include "editor/internal/InlineObjects.h"
#include "editor/internal/SheetText.h"

#include <QPainter>

using PageUnits::toPixels;

namespace PagePainter {
namespace {

// Grey used for the corner marks of the text area.
const QColor MarkColor(150, 150, 150);
// Colour for the dashed selection frame, its handles and the edge line of an edited story.
const QColor StoryFrame(70, 120, 200);

QRectF boxPixels(const QRect& box)
{
    return QRectF(toPixels(box.x()), toPixels(box.y()), toPixels(box.width()),
                  toPixels(box.height()));
}

void drawObject(QPainter& painter, const SheetText& sheet, const PageObject& object,
                const QRectF& rect)
{
    painter.save();
    switch (object.kind) {
    case ObjectKind::Picture: {
        // A picture that cannot be found is shown as a grey box.
        const QImage image = sheet.pictures() ? sheet.pictures()->image(object.picture) : QImage();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (image.isNull())
            painter.fillRect(rect, QColor(230, 230, 230));
        else
            painter.drawImage(rect, image);
        break;
    }
    case ObjectKind::Line: {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(
            QPen(object.penColor, toPixels(object.penWidth), Qt::SolidLine, Qt::FlatCap));
        const QRectF r = rect.normalized();
        // A rising line runs from the bottom-left corner to the top-right corner.
        if (object.rising)
            painter.drawLine(r.bottomLeft(), r.topRight());
        else
            painter.drawLine(r.topLeft(), r.bottomRight());
        break;
    }
    case ObjectKind::Rectangle:
        painter.setRenderHint(QPainter::Antialiasing);
        if (object.penWidth > 0)
            painter.setPen(QPen(object.penColor, toPixels(object.penWidth)));
        else
            painter.setPen(Qt::NoPen);
        // A fill colour that is fully transparent leaves the rectangle unfilled.
        painter.setBrush(object.fillColor.alpha() > 0 ? QBrush(object.fillColor) : Qt::NoBrush);
        painter.drawRect(rect.normalized());
        break;
    }
    painter.restore();
}

void drawSelection(QPainter& painter, const QRectF& rect)
{
    painter.save();
    QPen pen(StoryFrame, 0, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF r = rect.normalized();
    painter.drawRect(r);
    // The handles are divided by the painter's horizontal scale so they stay 5 device pixels wide
    // at any zoom. The 0.1 floor keeps the division bounded.
    const double side = 5 / std::max(0.1, painter.transform().m11());
    painter.setBrush(Qt::white);
    painter.setPen(QPen(StoryFrame, 0));
    for (const QPointF& corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
        painter.drawRect(QRectF(corner.x() - side / 2, corner.y() - side / 2, side, side));
    painter.restore();
}

// The little corner marks that show a page's text area on screen.
void drawBodyCorners(QPainter& painter, const QRectF& body)
{
    painter.save();
    painter.setPen(QPen(MarkColor, 0));
    // Each corner gets two arms 14 pixels long, pointing away from the text area.
    const double arm = 14;
    const QPointF c[4] = {body.topLeft(), body.topRight(), body.bottomLeft(), body.bottomRight()};
    const double dx[4] = {-1, 1, -1, 1};
    const double dy[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        painter.drawLine(c[i], c[i] + QPointF(dx[i] * arm, 0));
        painter.drawLine(c[i], c[i] + QPointF(0, dy[i] * arm));
    }
    painter.restore();
}

void drawStory(QPainter& painter, const StoryText* story, const QRectF& at, bool editing,
               const Options& options)
{
    if (!story)
        return;
    painter.save();
    painter.translate(at.topLeft());
    PageLayout::DrawContext context;
    // Only the story being edited gets the caret and selection; every other story draws with an
    // empty context.
    if (editing)
        context = options.text;
    context.screen = options.screen;
    // The band is at least as tall as the story's content, so text running past the rectangle is
    // still drawn, and it is wide to both sides for tables that stand out.
    const double height = std::max(at.height(), story->pageLayout()->contentHeight());
    story->pageLayout()->drawAll(&painter, QRectF(-at.left(), 0, 3 * at.width(), height), context);
    painter.restore();
}

} // namespace

QRectF objectRect(const SheetText& sheet, const PageObject& object, int* page)
{
    QRectF rect = boxPixels(object.box);
    int on = object.page;
    if (object.followsText) {
        const PageLayout* layout = sheet.pageLayout();
        const QRectF line = layout->caretRect(sheet.objects().anchorOf(object));
        on = layout->pageAt(line.center().y());
        // The object's box is measured from its anchor line's top on that page. For example, with
        // a page height of 1000 and a line top at 2350, the page is 2 and the box moves down by
        // 350.
        rect.translate(0, line.top() - on * layout->geometry().page.height());
    }
    if (page)
        *page = on;
    return rect;
}

void paintPage(QPainter& painter, const SheetText& sheet, int page, const Options& options)
{
    const PageLayout* body = sheet.pageLayout();
    const QSizeF size = body->geometry().page;
    const QRectF pageRect(QPointF(0, 0), size);
    InlineObjects::PaintState state;
    state.page = page;
    // On screen the pages out of sight may still be being laid out: the count shown is corrected
    // when they are done. Paper always has the true count.
    state.pageCount = options.screen ? sheet.knownPageCount() : sheet.pageCount();
    InlineObjects::setPaintState(state);

    painter.save();
    painter.setClipRect(options.exposed.isNull() ? pageRect : options.exposed & pageRect,
                        Qt::IntersectClip);

    // Objects anchored in the text get their page from the page of their anchor position.
    const auto objects =
        sheet.objects().onPage(page, [&](int anchor) { return body->pageOfPosition(anchor); });
    for (const PageObject* object : objects) {
        if (object->behindText)
            drawObject(painter, sheet, *object, objectRect(sheet, *object, nullptr));
    }

    // Dimming happens only on screen, so paper never shows it.
    const bool storyEditing = options.screen && options.editing != Editing::Body;
    const bool onEditedPage = page == options.editingPage;
    {
        // While one of them is edited, the rest of the page is dimmed.
        painter.save();
        if (storyEditing)
            painter.setOpacity(0.45);
        // The edited story is skipped in this dimmed pass and drawn afterwards at full opacity.
        if (options.editing != Editing::Header || !storyEditing)
            drawStory(painter, sheet.header(), sheet.headerRect(),
                      options.editing == Editing::Header && onEditedPage, options);
        if (options.editing != Editing::Footer || !storyEditing)
            drawStory(painter, sheet.footer(), sheet.footerRect(),
                      options.editing == Editing::Footer && onEditedPage, options);
        painter.restore();
    }
    if (storyEditing) {
        const bool header = options.editing == Editing::Header;
        const QRectF at = header ? sheet.headerRect() : sheet.footerRect();
        drawStory(painter, header ? sheet.header() : sheet.footer(), at, onEditedPage, options);
        painter.save();
        painter.setPen(QPen(StoryFrame, 0, Qt::DashLine));
        // A header's line sits at the lower of the header's bottom and 4 pixels above the body's
        // top; a footer's line sits at the higher of the footer's top and 4 pixels below the
        // body's bottom.
        const double edge = header ? std::max(at.bottom(), body->geometry().body.top() - 4)
                                   : std::min(at.top(), body->geometry().body.bottom() + 4);
        painter.drawLine(QPointF(0, edge), QPointF(size.width(), edge));
        painter.restore();
    }

    {
        painter.save();
        if (storyEditing)
            painter.setOpacity(0.45);
        const double offset = page * size.height();
        // The body is laid out as one tall strip of pages, so page 2 of height 1000 is moved up by
        // 2000 to bring it to the top.
        painter.translate(0, -offset);
        PageLayout::DrawContext context;
        if (options.editing == Editing::Body)
            context = options.text;
        context.screen = options.screen;
        body->drawPage(&painter, page, context);
        painter.restore();
    }

    for (const PageObject* object : objects) {
        if (!object->behindText)
            drawObject(painter, sheet, *object, objectRect(sheet, *object, nullptr));
    }
    if (options.screen) {
        drawBodyCorners(painter, body->geometry().body);
        for (const PageObject* object : objects) {
            if (object->id == options.selectedObject)
                drawSelection(painter, objectRect(sheet, *object, nullptr));
        }
    }
    painter.restore();
}

} // namespace PagePainter

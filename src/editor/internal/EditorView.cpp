/*
 * Shows the active sheet as a column or pair of columns of pages on a grey desk inside a scroll
 * area, and lets the body, header and footer be edited in place. Screen geometry comes from
 * scale(), pageRect() and the scroll bar values, and pageAt, spotAt and positionAt turn a viewport
 * point into a page, a story and a text position, while toViewport and cursorRect go back the
 * other way. The caret is m_cursor in the story named by m_story; for header and footer,
 * m_storyPage is the page being edited, and m_bodyCursor remembers the body caret while away.
 * showSheet must set a sheet before stories are edited; it and the destructor drop the connections
 * to the sheet, its layout and its header and footer. paintEvent lays out just the rows in sight,
 * then draws each visible page through PagePainter in page units under a scaled painter.
 */
#include "editor/internal/EditorView.h"

#include "editor/internal/EditController.h"
#include "editor/internal/PageLayout.h"
#include "editor/internal/PagePainter.h"
#include "editor/internal/RevisionHighlighter.h"
#include "editor/internal/SheetText.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <cmath>

namespace {

// The same gap lies at the outer edges and between pages and rows, so every layout sum below adds
// a whole number of gaps.
constexpr int Gap = 16; // around and between pages, in viewport pixels
const QColor Desk(208, 208, 208);
const QColor PageShadow(0, 0, 0, 50);
constexpr int BlinkMs = 530;

} // namespace

// Three highlighters mark revisions in body, header and footer separately; m_menuTexts holds six
// default labels that setMenuTexts may replace by index.
EditorView::EditorView(EditController& controller, const RevisionTable& revisions, QWidget* parent)
    : QAbstractScrollArea(parent), m_controller(controller), m_revisions(revisions),
      m_highlighter(new RevisionHighlighter(revisions, this)),
      m_headerHighlighter(new RevisionHighlighter(revisions, this)),
      m_footerHighlighter(new RevisionHighlighter(revisions, this)),
      m_menuTexts{QStringLiteral("撤销"), QStringLiteral("恢复"), QStringLiteral("剪切"),
                  QStringLiteral("复制"), QStringLiteral("粘贴"), QStringLiteral("全选")}
{
    setFocusPolicy(Qt::StrongFocus);
    // Input method support is needed for composed text, whose preedit part cursorRect uses to
    // place the caret.
    setAttribute(Qt::WA_InputMethodEnabled, true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setMouseTracking(true);
    // paintEvent fills the exposed area with the desk colour itself, so the viewport does not
    // paint a background first.
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    horizontalScrollBar()->setSingleStep(24);
}

EditorView::~EditorView()
{
    // The texts outlive the view: nothing they report may reach it any more.
    if (SheetText* text = sheet()) {
        for (QTextDocument* story :
             {static_cast<QTextDocument*>(text), static_cast<QTextDocument*>(text->header()),
              static_cast<QTextDocument*>(text->footer())}) {
            if (story)
                disconnect(story, nullptr, this, nullptr);
        }
    }
    delete m_highlighter;
    delete m_headerHighlighter;
    delete m_footerHighlighter;
}

SheetText* EditorView::sheet() const
{
    // Null when no sheet is shown or SheetText::of finds no SheetText behind the document, which
    // every caller checks before use.
    return SheetText::of(m_sheet.data());
}

StoryText* EditorView::storyText(Story story) const
{
    SheetText* text = sheet();
    if (!text)
        return nullptr;
    // Header and footer may not exist yet, giving null; the body is the sheet itself.
    switch (story) {
    case Story::Header:
        return text->header();
    case Story::Footer:
        return text->footer();
    case Story::Body:
        break;
    }
    return text;
}

QTextDocument* EditorView::document() const
{
    // Falls back to the bare sheet document when no SheetText stands behind it.
    if (StoryText* text = storyText(m_story))
        return text;
    return m_sheet.data();
}

void EditorView::showSheet(QTextDocument* sheetText)
{
    // Connections are dropped from the old sheet, its page layout, header and footer before
    // switching, so signals from a sheet no longer shown do not repaint this view.
    if (m_sheet) {
        disconnect(m_sheet, nullptr, this, nullptr);
        if (SheetText* old = sheet()) {
            disconnect(old->pageLayout(), nullptr, this, nullptr);
            if (old->header())
                disconnect(old->header(), nullptr, this, nullptr);
            if (old->footer())
                disconnect(old->footer(), nullptr, this, nullptr);
        }
    }
    m_sheet = sheetText;
    m_story = Story::Body;
    m_storyPage = 0;
    m_selectedObject = 0;
    m_dragObject = 0;
    // The caret goes back to the start of the body; story page, object selection, drag and
    // composition state from the previous sheet are cleared, and no body caret is remembered.
    m_composeAnchor = m_composePosition = -1;
    m_cursor = QTextCursor(sheetText);
    m_bodyCursor = QTextCursor();
    m_highlighter->setDocument(sheetText);
    SheetText* text = sheet();
    m_headerHighlighter->setDocument(text ? text->header() : nullptr);
    m_footerHighlighter->setDocument(text ? text->footer() : nullptr);
    // Only the body's contentsChanged is connected here; a header's or footer's is connected when
    // editStory first enters it.
    connect(sheetText, &QTextDocument::contentsChanged, this, &EditorView::contentChanged);
    if (text) {
        connect(text, &SheetText::pagesChanged, this, &EditorView::pagesChanged);
        connect(text->pageLayout(), &PageLayout::pageCountChanged, this, &EditorView::pagesChanged);
        // Layout that runs on in steps widens the scroll range as it goes, except while paintEvent
        // is drawing.
        connect(text->pageLayout(), &PageLayout::laidOutFurther, this, [this] {
            if (isVisible() && !m_painting)
                updateScrollBars();
        });
    }
    verticalScrollBar()->setValue(0);
    pagesChanged();
}

void EditorView::refreshMarks()
{
    m_highlighter->rehighlight();
    // Header and footer highlighters are only rehighlighted once they have a document; a sheet
    // without a header has none.
    if (m_headerHighlighter->document())
        m_headerHighlighter->rehighlight();
    if (m_footerHighlighter->document())
        m_footerHighlighter->rehighlight();
    viewport()->update();
}

void EditorView::setMenuTexts(const QStringList& texts)
{
    // Entries beyond the six labels are ignored, and an empty entry keeps the label already there.
    for (int i = 0; i < std::min(texts.size(), m_menuTexts.size()); ++i) {
        if (!texts[i].isEmpty())
            m_menuTexts[i] = texts[i];
    }
}

void EditorView::editStory(Story story, int page)
{
    SheetText* text = sheet();
    if (!text)
        return;
    // A negative page means the page the caret is on now.
    if (page < 0)
        page = currentPage();
    StoryText* target = text;
    if (story == Story::Header) {
        // ensureHeader and ensureFooter create the story when missing; UniqueConnection keeps
        // repeated visits from connecting contentsChanged more than once.
        target = text->ensureHeader();
        m_headerHighlighter->setDocument(target);
        connect(target, &QTextDocument::contentsChanged, this, &EditorView::contentChanged,
                Qt::UniqueConnection);
    } else if (story == Story::Footer) {
        target = text->ensureFooter();
        m_footerHighlighter->setDocument(target);
        connect(target, &QTextDocument::contentsChanged, this, &EditorView::contentChanged,
                Qt::UniqueConnection);
    }
    m_controller.breakGroup();
    // The caret comes back to where it was in the text when the header or footer is left.
    if (m_story == Story::Body && story != Story::Body)
        m_bodyCursor = m_cursor;
    m_story = story;
    // Clamped to the pages known so far: page 7 of 5 known pages becomes 4, and any page becomes 0
    // when only one is known.
    m_storyPage = std::clamp(page, 0, std::max(0, pageCount() - 1));
    m_selectedObject = 0;
    m_cursor = QTextCursor(target);
    // A header or footer is entered with the caret at its end; the body gets back its saved caret
    // only if that still points into this body.
    if (story != Story::Body)
        m_cursor.movePosition(QTextCursor::End);
    else if (!m_bodyCursor.isNull() && m_bodyCursor.document() == target)
        m_cursor = m_bodyCursor;
    viewport()->update();
    ensureCursorVisible();
    emit viewChanged();
}

void EditorView::setTextCursor(const QTextCursor& cursor)
{
    // A cursor into a story other than the current one switches story first; a cursor into a
    // document outside this sheet is ignored entirely.
    if (cursor.document() != document()) {
        // A cursor into another story of this sheet takes the caret there.
        SheetText* text = sheet();
        if (text && cursor.document() == text->header())
            editStory(Story::Header, m_storyPage);
        else if (text && cursor.document() == text->footer())
            editStory(Story::Footer, m_storyPage);
        else if (cursor.document() == m_sheet)
            editStory(Story::Body);
        else
            return;
    }
    m_cursor = cursor;
    restartBlink();
    ensureCursorVisible();
    viewport()->update();
    emit viewChanged();
}

void EditorView::selectAll()
{
    m_cursor.select(QTextCursor::Document);
    viewport()->update();
    emit viewChanged();
}

bool EditorView::setZoom(int zoom)
{
    // The three fit modes are special values; any other value is a percentage that must lie in
    // 10..500.
    const bool mode = zoom == PageWidth || zoom == TwoPages || zoom == WholePage;
    if (!mode && (zoom < 10 || zoom > 500))
        return false;
    m_zoom = zoom;
    pagesChanged();
    ensureCursorVisible();
    return true;
}

double EditorView::scale() const
{
    const SheetText* text = sheet();
    // Without a sheet a built-in page size keeps the sums working.
    const QSizeF page = text ? text->pageLayout()->geometry().page : QSizeF(793.7, 1122.5);
    const double w = std::max(1, viewport()->width());
    const double h = std::max(1, viewport()->height());
    double s = 1;
    switch (m_zoom) {
    case PageWidth:
        // Example for page width: viewport 832 wide, page 800 wide, gap 16 gives (832 - 32) / 800
        // = 1.0. Two pages take three gaps across, one at each edge and one between.
        s = (w - 2 * Gap) / page.width();
        break;
    case WholePage:
        s = std::min((w - 2 * Gap) / page.width(), (h - 2 * Gap) / page.height());
        break;
    case TwoPages:
        s = std::min((w - 3 * Gap) / (2 * page.width()), (h - 2 * Gap) / page.height());
        break;
    default:
        // A percentage zoom is turned into screen pixels by the ratio of the screen's logical DPI
        // to the layout DPI; every result is kept within 0.02..10.
        s = m_zoom / 100.0 * logicalDpiX() / PageUnits::LayoutDpi;
        break;
    }
    return std::clamp(s, 0.02, 10.0);
}

int EditorView::columns() const
{
    return m_zoom == TwoPages ? 2 : 1;
}

// The pages known so far: scrolling, clicks and drawing never wait for the pages out of sight.
int EditorView::pageCount() const
{
    const SheetText* text = sheet();
    // Never below 1, so an empty or missing sheet still shows one blank page.
    return text ? std::max(1, text->knownPageCount()) : 1;
}

QSizeF EditorView::pageSizeOnScreen() const
{
    const SheetText* text = sheet();
    const QSizeF page = text ? text->pageLayout()->geometry().page : QSizeF(793.7, 1122.5);
    return page * scale();
}

QRectF EditorView::pageRect(int page) const
{
    const QSizeF size = pageSizeOnScreen();
    const int cols = columns();
    // Pages are centred horizontally when the viewport is wider than the row. Example: two pages
    // 400 wide, gap 16, viewport 1000: rowWidth 816, so page 3 (row 1, column 1) starts at x = 92
    // + 416 = 508 and y = 16 + 1 * (height + 16), then both shift by the scroll values.
    const double rowWidth = cols * size.width() + (cols - 1) * Gap;
    const double contentWidth = std::max<double>(viewport()->width(), rowWidth + 2 * Gap);
    const int row = page / cols;
    const int column = page % cols;
    const double x = (contentWidth - rowWidth) / 2 + column * (size.width() + Gap);
    const double y = Gap + row * (size.height() + Gap);
    return QRectF(x - horizontalScrollBar()->value(), y - verticalScrollBar()->value(),
                  size.width(), size.height());
}

void EditorView::updateScrollBars()
{
    const QSizeF size = pageSizeOnScreen();
    const int cols = columns();
    const int rows = (pageCount() + cols - 1) / cols;
    // The content holds a gap on both sides of each column and below each row; 5 pages in 2
    // columns make 3 rows.
    const double width = cols * size.width() + (cols + 1) * Gap;
    const double height = rows * (size.height() + Gap) + Gap;
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(width)) - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(height)) - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

void EditorView::contentChanged()
{
    // A hidden view lays nothing out: a document loaded for printing or saving only never
    // pays for pages.
    if (!isVisible())
        return;
    updateScrollBars();
    viewport()->update();
    emit viewChanged();
}

void EditorView::pagesChanged()
{
    // While paintEvent is drawing, scroll ranges are left alone; a repaint and viewChanged still
    // go out.
    if (isVisible() && !m_painting)
        updateScrollBars();
    viewport()->update();
    emit viewChanged();
}

void EditorView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    emit viewChanged();
}

void EditorView::scrollContentsBy(int, int)
{
    // pageRect reads the scroll values directly, so repainting the whole viewport is enough and
    // the deltas are not used.
    viewport()->update();
    emit viewChanged();
}

int EditorView::pageAt(const QPoint& point, QPointF* onPage) const
{
    const QSizeF size = pageSizeOnScreen();
    const int cols = columns();
    const int count = pageCount();
    const int rows = (count + cols - 1) / cols;
    // Half a gap is subtracted so the boundary between two rows falls in the middle of the gap
    // between them. Example: page height 500, gap 16, no scroll: y 520 becomes 512, which is row
    // 0.
    const double y = point.y() + verticalScrollBar()->value() - Gap / 2.0;
    // Points above the first row or below the last are clamped to them, so every point maps to
    // some page.
    const int row = std::clamp(int(std::floor(y / (size.height() + Gap))), 0, rows - 1);
    int page = row * cols;
    // In two columns the right page is chosen once the point lies more than half a gap right of
    // the left page; a last row with a single page always gives the left one.
    if (cols == 2 && page + 1 < count && point.x() > pageRect(page).right() + Gap / 2.0)
        ++page;
    page = std::clamp(page, 0, count - 1);
    if (onPage) {
        const QRectF rect = pageRect(page);
        *onPage = (QPointF(point) - rect.topLeft()) / scale();
    }
    return page;
}

EditorView::Spot EditorView::spotAt(const QPoint& point) const
{
    Spot spot;
    spot.page = pageAt(point, &spot.onPage);
    const SheetText* text = sheet();
    if (!text)
        return spot;
    const QRectF body = text->pageLayout()->geometry().body;
    // The story is chosen by height alone: above the body's top is header, below its bottom is
    // footer, otherwise the default.
    if (spot.onPage.y() < body.top())
        spot.story = Story::Header;
    else if (spot.onPage.y() > body.bottom())
        spot.story = Story::Footer;
    return spot;
}

QRectF EditorView::storyOrigin(Story story, int) const
{
    const SheetText* text = sheet();
    if (!text)
        return QRectF();
    // The page is not used: header and footer occupy the same rectangle on every page.
    return story == Story::Header ? text->headerRect() : text->footerRect();
}

int EditorView::positionAt(const Spot& spot, Story story) const
{
    const SheetText* text = sheet();
    if (!text)
        return 0;
    if (story == Story::Body) {
        const PageLayout* layout = text->pageLayout();
        const double height = layout->geometry().page.height();
        // The body's layout runs all pages down one long strip, each one page height tall; y is
        // clamped into its page so a click in a margin hits text on that same page.
        const QPointF at(spot.onPage.x(),
                         spot.page * height + std::clamp(spot.onPage.y(), 0.0, height));
        return std::max(0, layout->hitTest(at, Qt::FuzzyHit));
    }
    const StoryText* target = storyText(story);
    if (!target)
        return 0;
    const QPointF at = spot.onPage - storyOrigin(story, spot.page).topLeft();
    // Header and footer are hit-tested relative to their own rectangle, and a negative result is
    // raised to 0.
    return std::max(0, target->pageLayout()->hitTest(at, Qt::FuzzyHit));
}

QPointF EditorView::toViewport(Story story, const QPointF& inStory, int page) const
{
    const SheetText* text = sheet();
    if (!text)
        return inStory;
    QPointF onPage = inStory;
    if (story == Story::Body) {
        const PageLayout* layout = text->pageLayout();
        // For the body the page comes from the y position itself and the page argument is ignored;
        // header and footer use the page they are being edited on.
        page = layout->pageAt(inStory.y());
        onPage.ry() -= page * layout->geometry().page.height();
    } else {
        onPage += storyOrigin(story, page).topLeft();
    }
    return pageRect(page).topLeft() + onPage * scale();
}

QTextCursor EditorView::cursorForPosition(const QPoint& point) const
{
    QTextCursor cursor(document());
    cursor.setPosition(positionAt(spotAt(point), m_story));
    return cursor;
}

QRect EditorView::cursorRect(const QTextCursor& cursor) const
{
    const StoryText* text = storyText(m_story);
    if (!text || cursor.isNull())
        return QRect();
    // While text is being composed at the caret, the caret sits inside the preedit text at
    // m_preeditCursor.
    const bool composing = !m_cursor.block().layout()->preeditAreaText().isEmpty() &&
                           cursor.position() == m_cursor.position();
    const QRectF caret =
        text->pageLayout()->caretRect(cursor.position(), composing ? m_preeditCursor : 0);
    const QPointF topLeft = toViewport(m_story, caret.topLeft(), m_storyPage);
    const double height = caret.height() * scale();
    // A caret one pixel wide and at least one pixel tall, floored to whole pixels at its top-left.
    return QRect(QPoint(int(std::floor(topLeft.x())), int(std::floor(topLeft.y()))),
                 QSize(1, std::max(1, int(std::ceil(height)))));
}

int EditorView::currentPage() const
{
    const SheetText* text = sheet();
    if (!text)
        return 0;
    if (m_story != Story::Body)
        return m_storyPage;
    return text->pageLayout()->pageOfPosition(m_cursor.position());
}

void EditorView::ensureCursorVisible()
{
    SheetText* text = sheet();
    if (!isVisible() || !text)
        return;
    // The scroll range must reach the caret's page, however far down the layout has got.
    if (m_story == Story::Body)
        text->pageLayout()->ensureLayoutAt(m_cursor.position());
    updateScrollBars();
    // The caret plus a gap on each side is scrolled into view by the least amount: a caret 30
    // pixels below the viewport's bottom scrolls down by 30.
    const QRect caret = cursorRect().adjusted(-Gap, -Gap, Gap, Gap);
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    if (caret.top() < 0)
        v->setValue(v->value() + caret.top());
    else if (caret.bottom() > viewport()->height())
        v->setValue(v->value() + caret.bottom() - viewport()->height());
    if (caret.left() < 0)
        h->setValue(h->value() + caret.left());
    else if (caret.right() > viewport()->width())
        h->setValue(h->value() + caret.right() - viewport()->width());
}

void EditorView::restartBlink()
{
    // The caret is shown at once on every restart, so it stays visible while typing; it only
    // blinks while the view has focus.
    m_caretShown = true;
    if (hasFocus())
        m_blink.start(BlinkMs, this);
}

void EditorView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
    viewport()->update();
}

void EditorView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_blink.stop();
    viewport()->update();
}

void EditorView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_blink.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    m_caretShown = !m_caretShown;
    // Only the caret's rectangle, with a margin of 2 pixels, is repainted on each blink.
    viewport()->update(cursorRect().adjusted(-2, -2, 2, 2));
}

void EditorView::selectObject(int id)
{
    m_selectedObject = id;
    // Selecting an object clears any text selection; id 0 just deselects objects.
    if (id)
        m_cursor.clearSelection();
    viewport()->update();
}

QRectF EditorView::objectRectInViewport(int id, int* page) const
{
    const SheetText* text = sheet();
    const PageObject* object = text ? text->objects().find(id) : nullptr;
    if (!object)
        return QRectF();
    int on = 0;
    // PagePainter::objectRect gives the object's rectangle in page units and the page it lies on;
    // normalized() turns a negative size into a positive one.
    const QRectF rect = PagePainter::objectRect(*text, *object, &on);
    if (page)
        *page = on;
    const double s = scale();
    return QRectF(pageRect(on).topLeft() + rect.topLeft() * s, rect.size() * s).normalized();
}

// Front objects first: what is drawn last is picked first.
int EditorView::objectAt(const QPoint& point, int* handle) const
{
    const SheetText* text = sheet();
    if (!text || m_story != Story::Body)
        return 0;
    const auto objects = text->objects().snapshot();
    // Objects in front of text are tried before objects behind it, and in each group the last in
    // the snapshot first.
    for (bool behind : {false, true}) {
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            if (it->behindText != behind)
                continue;
            const QRectF rect = objectRectInViewport(it->id, nullptr);
            if (handle) {
                *handle = -1;
                // Only the selected object has handles: 10-pixel squares at its corners, numbered
                // top-left, top-right, bottom-left, bottom-right; where squares overlap on a tiny
                // object the higher number wins.
                if (it->id == m_selectedObject) {
                    const QPointF corners[4] = {rect.topLeft(), rect.topRight(), rect.bottomLeft(),
                                                rect.bottomRight()};
                    for (int i = 0; i < 4; ++i) {
                        if (QRectF(corners[i] - QPointF(5, 5), QSizeF(10, 10)).contains(point))
                            *handle = i;
                    }
                    if (*handle >= 0)
                        return it->id;
                }
            }
            // The hit area reaches 3 pixels beyond the object's rectangle so thin objects can
            // still be picked.
            if (rect.adjusted(-3, -3, 3, 3).contains(point))
                return it->id;
        }
    }
    return 0;
}

void EditorView::paintEvent(QPaintEvent* event)
{
    SheetText* text = sheet();
    QPainter painter(viewport());
    painter.fillRect(event->rect(), Desk);
    if (!text)
        return;
    // The pages in sight are laid out before they are drawn; those below follow from the event
    // loop, so that a long record shows its first page at once.
    PageLayout* layout = text->pageLayout();
    const double rowHeight = pageSizeOnScreen().height() + Gap;
    // Example: page height 500 on screen, gap 16, exposed bottom 1100 at scroll 0: (1100 - 16) /
    // 516 gives row 2, so layout runs to the body's bottom on the last page of that row.
    const int lastRow = std::max(
        0,
        int(std::floor((event->rect().bottom() + verticalScrollBar()->value() - Gap) / rowHeight)));
    layout->ensureLayoutTo(layout->bodyBottom((lastRow + 1) * columns() - 1));
    layout->finishLater();
    m_painting = true;
    const double s = scale();
    PagePainter::Options options;
    options.screen = true;
    options.editing = m_story == Story::Header   ? PagePainter::Editing::Header
                      : m_story == Story::Footer ? PagePainter::Editing::Footer
                                                 : PagePainter::Editing::Body;
    options.editingPage = m_storyPage;
    options.selectedObject = m_selectedObject;
    // -1 hides the caret when the view has no focus or the blink is in its off phase.
    options.text.caret = hasFocus() && m_caretShown ? m_cursor.position() : -1;
    options.text.preeditCursor = m_preeditCursor;
    options.text.selection = m_cursor;
    options.text.highlight = palette().color(QPalette::Highlight);
    options.text.highlightedText = palette().color(QPalette::HighlightedText);

    const int count = pageCount();
    const QRectF exposed = event->rect();
    for (int page = 0; page < count; ++page) {
        const QRectF rect = pageRect(page);
        // Pages go down the screen in order, so the first page starting below the exposed area
        // ends the loop.
        if (rect.top() > exposed.bottom())
            break;
        // The test is widened by 4 pixels to include the shadow drawn 3 pixels below and right of
        // the page.
        if (!rect.adjusted(0, 0, 4, 4).intersects(exposed))
            continue;
        painter.fillRect(rect.translated(3, 3), PageShadow);
        painter.fillRect(rect, Qt::white);
        painter.save();
        // The painter is moved to the page and scaled, so PagePainter draws in page units and the
        // exposed area is converted to those units as well.
        painter.translate(rect.topLeft());
        painter.scale(s, s);
        options.exposed = QRectF((exposed.topLeft() - rect.topLeft()) / s, exposed.size() / s);
        PagePainter::paintPage(painter, *text, page, options);
        painter.restore();
    }
    if (m_dragObject && !m_dragRect.isNull()) {
        // The drag outline is drawn in viewport pixels, unscaled and above all pages.
        painter.setPen(QPen(QColor(70, 120, 200), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_dragRect);
    }
    m_painting = false;
}

/*
 * Lays a document out in pages, or as one continuous column when the geometry is not paged. Each
 * paragraph keeps a BlockBox and each frame a TableBox, which record the flow state it was entered
 * with and left with. An edit only records its changed character range in m_changes, and queries
 * lay the document out on demand. They either finish the work or stop at a position, a height or a
 * time slice that the finish timer repeats. relayout walks top-level items (paragraphs, or frames
 * under the root) from the first change. It stops early at an unchanged item that is entered
 * exactly as before, because everything after that item is then known to match up to the next
 * change. Tables get column widths, rows kept to pages, repeated header rows and vertically
 * aligned cells.
 */
#include "editor/internal/PageLayout.h"

#include "editor/PageSetup.h"
#include "editor/internal/InlineObjects.h"
#include "editor/internal/LayoutBoxes.h"
#include "editor/internal/ListMarkers.h"
#include "editor/internal/TextMarks.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QImage>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <cmath>
#include <limits>

namespace {

// Slack for comparing positions with page edges, so that rounding does not push a line that fits
// exactly onto the next page.
constexpr double Epsilon = 0.01;
// Tables nested deeper than this (only pasted HTML can do it) are left empty rather than
// recursed into.
constexpr int MaxDepth = 16;

// Fonts are measured at one fixed resolution, whatever screen the program runs on, so that a
// document breaks into the same lines and pages on every workstation and on paper.
QPaintDevice* layoutDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        // Dots per metre is dots per inch divided by 0.0254 metres per inch.
        const int dotsPerMeter = int(std::lround(PageUnits::LayoutDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

// The height a line takes in the flow. A proportional value is a percentage, so a natural 20 at
// 150 gives 30. A fixed value of 0 or less falls back to natural. A line distance only ever adds
// space.
double lineHeight(const QTextLine& line, const QTextBlockFormat& format)
{
    const double natural = line.height();
    const double value = format.lineHeight();
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        return value > 0 ? natural * value / 100.0 : natural;
    case QTextBlockFormat::FixedHeight:
        return value > 0 ? value : natural;
    case QTextBlockFormat::MinimumHeight:
        return std::max(natural, value);
    case QTextBlockFormat::LineDistanceHeight:
        return natural + std::max(0.0, value);
    default:
        return natural;
    }
}

// Reduces the alignment to the four the line breaker uses; justify wins over centre. Trailing
// counts as right because breakLines always lays text out left to right.
Qt::Alignment horizontalAlignment(const QTextBlockFormat& format)
{
    const Qt::Alignment a = format.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignJustify)
        return Qt::AlignJustify;
    if (a & Qt::AlignHCenter)
        return Qt::AlignHCenter;
    if (a & (Qt::AlignRight | Qt::AlignTrailing))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

} // namespace

PageLayout::PageLayout(QTextDocument* document) : QAbstractTextDocumentLayout(document)
{
    // Every measurement goes through the fixed-resolution device, so the handlers and line
    // breaking agree.
    setPaintDevice(layoutDevice());
    InlineObjects::registerHandlers(this);
    // Nothing is laid out yet, so the first query lays out the whole document.
    markAll();
}

PageLayout::~PageLayout() = default;

void PageLayout::setGeometry(const Geometry& geometry)
{
    // Only a real change of geometry throws the earlier layout away.
    if (geometry == m_geometry)
        return;
    m_geometry = geometry;
    markAll();
}

// Ranges are sorted and disjoint. The search finds the first range that ends at or after start,
// and the item is touched if that range begins before end. For example, a change [5, 8] touches a
// block [8, 12], because range ends count as inclusive.
bool PageLayout::Pass::touches(int start, int end) const
{
    if (!changes)
        return false;
    const auto it = std::lower_bound(changes->begin(), changes->end(), start,
                                     [](const Range& range, int at) { return range.to < at; });
    return it != changes->end() && it->from < end;
}

void PageLayout::markAll()
{
    // characterCount includes the final paragraph separator, so the range covers every block.
    m_changes.assign(1, Range{0, std::max(0, document()->characterCount())});
}

void PageLayout::addChange(Range range)
{
    // Many small ranges cost more to look through than breaking a few lines too many.
    constexpr size_t MaxRanges = 256;
    // Keeps m_changes sorted and disjoint: the new range absorbs every range it overlaps or meets,
    // including one that begins before it but reaches its start.
    auto it = std::lower_bound(m_changes.begin(), m_changes.end(), range.from,
                               [](const Range& r, int at) { return r.from < at; });
    if (it != m_changes.begin() && std::prev(it)->to >= range.from)
        --it;
    auto last = it;
    while (last != m_changes.end() && last->from <= range.to) {
        range.from = std::min(range.from, last->from);
        range.to = std::max(range.to, last->to);
        ++last;
    }
    it = m_changes.erase(it, last);
    m_changes.insert(it, range);
    // Past the limit, everything from the first change to the last becomes one range, which may
    // re-break lines between them that did not change.
    if (m_changes.size() > MaxRanges)
        m_changes.assign(1, Range{m_changes.front().from, m_changes.back().to});
}

void PageLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    // Only remember the range; the work happens when somebody asks.
    auto map = [&](int p) {
        // Positions before the edit stay; positions after it shift by the net length change;
        // positions inside removed text fall to the edit point. With from 10, 3 removed and 5
        // added, 20 becomes 22 and 11 becomes 10.
        if (p < from)
            return p;
        if (p >= from + charsRemoved)
            return p - charsRemoved + charsAdded;
        return from;
    };
    std::vector<Range> moved;
    moved.swap(m_changes);
    for (const Range& range : moved)
        addChange(Range{map(range.from), map(range.to)});
    // The inserted text itself, which is empty for a pure deletion and then still marks the spot.
    addChange(Range{from, from + charsAdded});
}

void PageLayout::ensureLayout() const
{
    // Queries are const but lay out on demand, which changes the cached boxes.
    if (!m_changes.empty())
        const_cast<PageLayout*>(this)->relayout(Stop{});
}

void PageLayout::ensureLayoutTo(double y) const
{
    if (m_changes.empty())
        return;
    // Lays out until the item above the given height is done.
    Stop stop;
    stop.y = y;
    const_cast<PageLayout*>(this)->relayout(stop);
}

void PageLayout::ensureLayoutAt(int position) const
{
    if (m_changes.empty())
        return;
    Stop stop;
    stop.position = position;
    const_cast<PageLayout*>(this)->relayout(stop);
}

void PageLayout::finishLater()
{
    // A zero timer runs whenever the event loop is otherwise idle, in slices, until the layout is
    // complete.
    if (!m_changes.empty() && !m_finishTimer.isActive())
        m_finishTimer.start(0, this);
}

void PageLayout::timerEvent(QTimerEvent* event)
{
    // Other timers belong to the base class.
    if (event->timerId() != m_finishTimer.timerId()) {
        QAbstractTextDocumentLayout::timerEvent(event);
        return;
    }
    // A slice short enough that typing and scrolling in the meantime stay smooth.
    constexpr qint64 SliceNs = 8'000'000;
    Stop stop;
    stop.nanoseconds = SliceNs;
    // Each slice lays out at least one item, so the work always progresses.
    relayout(stop);
    // Views hear about partial progress; finished() sends the final signals.
    if (m_changes.empty())
        m_finishTimer.stop();
    else
        emit laidOutFurther();
}

int PageLayout::knownPageCount() const
{
    // While the layout is partial, the count is at least the last full count and the page the flow
    // has reached, without forcing the rest.
    if (m_changes.empty() || !m_geometry.paged)
        return pageCount();
    return std::max(m_pages, pageAt(std::max(0.0, m_reached - Epsilon)) + 1);
}

double PageLayout::contentHeight() const
{
    // Each of these size queries forces a complete layout.
    ensureLayout();
    return m_end;
}

int PageLayout::pageCount() const
{
    ensureLayout();
    return m_pages;
}

QSizeF PageLayout::documentSize() const
{
    ensureLayout();
    // Paged, the document is a stack of whole pages; otherwise it is just as tall as its content.
    if (m_geometry.paged)
        return QSizeF(m_geometry.page.width(), m_geometry.page.height() * m_pages);
    return QSizeF(m_geometry.body.width(), m_end);
}

int PageLayout::pageAt(double y) const
{
    if (!m_geometry.paged)
        return 0;
    // Page heights tile the document: with a page height of 1000, y 2500 is on page 2, and
    // negative y counts as page 0.
    return std::max(0, int(std::floor(y / m_geometry.page.height())));
}

double PageLayout::bodyTop(int page) const
{
    if (!m_geometry.paged)
        return 0;
    return page * m_geometry.page.height() + m_geometry.body.top();
}

double PageLayout::bodyBottom(int page) const
{
    // Without pages there is no bottom, so nothing ever moves to a next page.
    if (!m_geometry.paged)
        return std::numeric_limits<double>::max();
    return page * m_geometry.page.height() + m_geometry.body.bottom();
}

double PageLayout::nextBodyTop(double y) const
{
    return bodyTop(pageAt(y) + 1);
}

// Where a line of the given height goes when the flow has reached y: on the current page if it
// fits, else at the top of the next page. A line taller than a whole page stays where it is.
double PageLayout::fitLine(double y, double height, bool paged) const
{
    // Unpaged, lines never move.
    if (!paged)
        return y;
    const int page = pageAt(y);
    // A flow position in a top margin area moves down to where that page's body begins.
    if (y < bodyTop(page))
        y = bodyTop(page);
    // A line is only moved if it is not already at the top of the body; otherwise a line taller
    // than the body would move to every following page in turn.
    if (y + height > bodyBottom(page) + Epsilon && y > bodyTop(page) + Epsilon)
        y = bodyTop(page + 1);
    return y;
}

BlockBox* PageLayout::boxOf(const QTextBlock& block)
{
    // Created on first use and attached to the block, whose document then owns it; the copy refers
    // to the same block, only without const.
    auto* box = dynamic_cast<BlockBox*>(block.userData());
    if (!box) {
        box = new BlockBox;
        QTextBlock(block).setUserData(box);
    }
    return box;
}

TableBox* PageLayout::boxOf(QTextFrame* frame)
{
    // The frame takes ownership of its layout data. Plain frames use a TableBox too, for their
    // bounds and flow states.
    auto* box = dynamic_cast<TableBox*>(frame->layoutData());
    if (!box) {
        box = new TableBox;
        frame->setLayoutData(box);
    }
    return box;
}

PageLayout::Item PageLayout::itemFor(const QTextBlock& block) const
{
    if (!block.isValid())
        return {};
    // An item is either a paragraph directly in the root frame or the outermost frame below the
    // root that holds the block. Paragraphs inside tables are therefore never items of their own.
    QTextFrame* root = document()->rootFrame();
    QTextFrame* frame = document()->frameAt(block.position());
    if (!frame || frame == root)
        return Item{block, nullptr};
    while (frame->parentFrame() && frame->parentFrame() != root)
        frame = frame->parentFrame();
    return Item{QTextBlock(), frame};
}

PageLayout::Item PageLayout::nextItem(const Item& item) const
{
    if (item.frame) {
        // The block that follows the frame's last position begins the next item.
        const QTextBlock after = document()->findBlock(item.frame->lastPosition() + 1);
        return itemFor(after);
    }
    return itemFor(item.block.next());
}

PageLayout::Item PageLayout::previousItem(const Item& item) const
{
    // For a frame, the item before it is found from its first block.
    const QTextBlock first =
        item.frame ? document()->findBlock(item.frame->firstPosition()) : item.block;
    return itemFor(first.previous());
}

FlowState PageLayout::stateBefore(const Item& item) const
{
    const Item previous = previousItem(item);
    // The first item begins at the top of the first page's body with no margin pending.
    if (!previous.isValid())
        return FlowState{bodyTop(0), 0};
    // This relies on the previous item having been laid out in this or an earlier pass.
    if (previous.frame)
        return boxOf(previous.frame)->out;
    return boxOf(previous.block)->out;
}

// True when an item after the changed range would be entered exactly as it was last time.
bool PageLayout::unchangedAt(const Item& item, const FlowState& in) const
{
    // A box never placed, or entered at another y or with another pending margin, must be laid out
    // again.
    if (item.frame) {
        const TableBox* box = boxOf(item.frame);
        return box->placed && box->in == in;
    }
    const BlockBox* box = boxOf(item.block);
    // A block also needs lines broken at some width; a fresh or cleared layout has none.
    return box->placed && box->in == in && box->breakWidth >= 0 &&
           item.block.layout()->lineCount() > 0;
}

// Lays out from the first change on. Past a change, the first item entered exactly as last time
// ends the work up to the next change. A stop leaves the rest in `m_changes`, beginning with the
// item it stopped before.
void PageLayout::relayout(const Stop& stop)
{
    if (m_changes.empty())
        return;
    QElapsedTimer clock;
    // The clock only matters when the stop carries a time budget.
    if (stop.nanoseconds >= 0)
        clock.start();
    QTextDocument* doc = document();
    // The last valid cursor position, for clamping change positions that can point past the text.
    const int last = std::max(0, doc->characterCount() - 1);
    // The pass sees m_changes itself, so layoutBlock re-breaks only paragraphs that a change
    // touches.
    const Pass pass{&m_changes, m_geometry.paged};
    const double x = m_geometry.body.left();
    const double width = m_geometry.body.width();

    // Places the walk at the item holding a position. It takes the flow state from the item before
    // it, and that item's bottom for the height stop. With no item before, above is the lowest
    // double, so a height stop can never trigger there.
    auto startAt = [&](int position, Item& item, FlowState& state, double& above) {
        item = itemFor(doc->findBlock(std::clamp(position, 0, last)));
        state = stateBefore(item);
        const Item previous = previousItem(item);
        above = previous.isValid() ? itemBottom(previous) : -std::numeric_limits<double>::max();
    };
    Item item;
    FlowState state;
    double above = 0; // the bottom of the item laid out before `item`
    startAt(m_changes.front().from, item, state, above);
    size_t next = 0; // the first change not yet passed
    int laidOut = 0;
    bool converged = false;
    while (item.isValid()) {
        const int start = itemStart(item);
        // Changes that end before this item have been passed for good.
        while (next < m_changes.size() && m_changes[next].to < start)
            ++next;
        // Each change range is inclusive at both ends here, so an edit at the very end of an item
        // touches it.
        const bool touched = next < m_changes.size() && m_changes[next].from <= itemEnd(item);
        // An untouched item entered as before means the flow from here to the next change matches
        // the last layout.
        if (!touched && unchangedAt(item, state)) {
            // Everything lies where it lay up to the next change, if there is one.
            if (next == m_changes.size() || m_changes[next].from > last) {
                converged = true;
                break;
            }
            // Jumps ahead to the next change instead of walking the unchanged items in between.
            startAt(m_changes[next].from, item, state, above);
            continue;
        }
        // laidOut > 0 ensures every call lays out at least one item before the budget can stop it.
        const bool overBudget =
            stop.nanoseconds >= 0 && laidOut > 0 && clock.nsecsElapsed() > stop.nanoseconds;
        // The height stop tests the previous item's bottom, so the item that covers the requested
        // y is still laid out.
        if (start > stop.position || above > stop.y || overBudget) {
            // The changes already passed are dropped; what remains must begin at this item so the
            // next call resumes exactly here.
            m_changes.erase(m_changes.begin(), m_changes.begin() + qsizetype(next));
            // An empty range is enough to start the next walk at this item; it is inclusive, so it
            // touches the item and forces it to be laid out.
            if (m_changes.empty() || m_changes.front().from > start)
                m_changes.insert(m_changes.begin(), Range{start, start});
            else
                m_changes.front().from = start;
            // How far the flow reached, for knownPageCount.
            m_reached = state.y;
            m_stoppedEarly = true;
            return;
        }
        state = layoutItem(item, state, x, width, pass);
        above = itemBottom(item);
        item = nextItem(item);
        ++laidOut;
    }
    // A walk that ran off the end knows the new end; a converged one left the end where the
    // previous layout put it.
    if (!converged)
        m_end = state.y;
    m_changes.clear();
    finished();
}

void PageLayout::finished()
{
    m_finishTimer.stop();
    // The page that holds the end decides the count, less Epsilon so that content ending exactly
    // on a page boundary does not add an empty page. With a page height of 1000 and an end at 2000
    // this gives 2.
    const int pages = m_geometry.paged ? pageAt(std::max(0.0, m_end - Epsilon)) + 1 : 1;
    // A page count shown while the layout was partial was a guess: views must look again.
    const bool guessed = m_stoppedEarly;
    m_stoppedEarly = false;
    // After a partial layout the signals are sent even when the count matches, since views may
    // have shown an estimate.
    if (pages != m_pages || guessed) {
        m_pages = pages;
        emit pageCountChanged(m_pages);
        emit documentSizeChanged(documentSize());
    } else if (!m_geometry.paged) {
        emit documentSizeChanged(documentSize());
    }
}

FlowState PageLayout::layoutItem(const Item& item, FlowState in, double x, double width,
                                 const Pass& pass)
{
    // Items are laid out according to their kind: paragraphs, tables, or other frames whose
    // contents flow one after another.
    if (!item.frame)
        return layoutBlock(item.block, in, x, width, pass);
    if (auto* table = qobject_cast<QTextTable*>(item.frame))
        return layoutTable(table, in, x, width, pass, 1);
    TableBox* box = boxOf(item.frame);
    box->in = in;
    FlowState out = layoutFrameContents(item.frame->begin(), in, x, width, pass, 1);
    box->top = in.y;
    box->bottom = out.y;
    box->out = out;
    box->placed = true;
    return out;
}

FlowState PageLayout::layoutFrameContents(QTextFrame::iterator it, FlowState in, double x,
                                          double width, const Pass& pass, int depth)
{
    // Too deep a nesting returns the flow unchanged and leaves that content unplaced.
    if (depth > MaxDepth)
        return in;
    // Walks child frames and paragraphs in document order; each returns the flow state the next
    // one begins with.
    for (; !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(frame)) {
                in = layoutTable(table, in, x, width, pass, depth + 1);
            } else {
                TableBox* box = boxOf(frame);
                box->in = in;
                const FlowState out =
                    layoutFrameContents(frame->begin(), in, x, width, pass, depth + 1);
                box->top = in.y;
                box->bottom = out.y;
                box->out = out;
                box->placed = true;
                in = out;
            }
        } else if (it.currentBlock().isValid()) {
            in = layoutBlock(it.currentBlock(), in, x, width, pass);
        }
    }
    return in;
}

FlowState PageLayout::layoutBlock(const QTextBlock& block, FlowState in, double x, double width,
                                  const Pass& pass)
{
    BlockBox* box = boxOf(block);
    const QTextBlockFormat format = block.blockFormat();
    const double listRoom = listItemRoom(block);
    // The block's indent steps plus, for a list item, room for its level and marker, which pushes
    // the text right.
    const double indent = format.indent() * document()->indentWidth() + listRoom;
    const double left = x + format.leftMargin() + indent;
    // At least 1, so an extreme margin or indent never gives a zero or negative line width.
    const double contentWidth =
        std::max(1.0, width - format.leftMargin() - format.rightMargin() - indent);
    // The marker begins after the level's indent, inside the room before the text. With room 40
    // and a level indent of 20, it starts 20 to the left of the text.
    box->markerOffset = -listRoom + (listRoom > 0 ? listLevelIndent(block) : 0);
    // Lines are broken again only when a change touched the paragraph, its width changed, or it
    // has no lines yet; otherwise they are only moved.
    if (pass.touches(block.position(), block.position() + block.length()) ||
        box->breakWidth != contentWidth || block.layout()->lineCount() == 0) {
        breakLines(block, box, contentWidth);
    }
    return placeLines(block, box, in, left, pass.paged);
}

QFont PageLayout::markerFont(const QTextBlock& block) const
{
    // The marker reads like the item's first character: a bold heading gets a bold number.
    QTextCharFormat format = block.charFormat();
    // An empty paragraph falls back to its block's char format.
    const auto first = block.begin();
    if (!first.atEnd())
        format = first.fragment().charFormat();
    // Resolved against the document font and bound to the layout device, so it measures like the
    // text does.
    return QFont(format.font().resolve(document()->defaultFont()), layoutDevice());
}

double PageLayout::listLevelIndent(const QTextBlock& block) const
{
    const QTextList* list = block.textList();
    // Level 1 adds nothing; level 3 adds two indent widths.
    return list ? (ListMarkers::levelOf(list->format()) - 1) * document()->indentWidth() : 0;
}

// The room a list item leaves before its text: its level's indent and a column as wide as the
// list's widest likely marker, so that the text of every item of a level lines up whatever its
// number, and renumbering never moves text.
double PageLayout::listItemRoom(const QTextBlock& block) const
{
    // Non-list paragraphs leave no room.
    const QTextList* list = block.textList();
    if (!list)
        return 0;
    const QFontMetricsF metrics(markerFont(block), layoutDevice());
    // Level indent, plus the widest marker, plus one average character as the gap before the text.
    return listLevelIndent(block) +
           metrics.horizontalAdvance(ListMarkers::widestMarker(list->format())) +
           metrics.averageCharWidth();
}

void PageLayout::breakLines(const QTextBlock& block, BlockBox* box, double width) const
{
    const QTextBlockFormat format = block.blockFormat();
    QTextLayout* layout = block.layout();
    QTextOption option = document()->defaultTextOption();
    // Chinese runs have no spaces; a long Latin word (a URL) must still break.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(horizontalAlignment(format));
    // Direction is fixed, so horizontalAlignment can treat trailing as right.
    option.setTextDirection(Qt::LeftToRight);
    layout->setTextOption(option);
    const double textIndent = format.textIndent();
    layout->beginLayout();
    for (bool first = true;; first = false) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        // Leading is counted in each line's height, so lines do not touch.
        line.setLeadingIncluded(true);
        // Only the first line loses the text indent; a negative indent widens it.
        line.setLineWidth(std::max(1.0, first ? width - textIndent : width));
    }
    layout->endLayout();
    // The width is recorded so that later passes can skip breaking when it has not changed.
    box->breakWidth = width;
}

FlowState PageLayout::placeLines(const QTextBlock& block, BlockBox* box, FlowState in, double x,
                                 bool paged)
{
    const QTextBlockFormat format = block.blockFormat();
    QTextLayout* layout = block.layout();
    const int count = layout->lineCount();
    // Margins collapse: the larger of the pending bottom margin and this top margin, so 12 after
    // and 8 before gives 12.
    double y = in.y + std::max(in.pendingMargin, format.topMargin());

    // A forced break before a paragraph is skipped when the flow already stands at the top of a
    // page's body.
    if (paged && (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) &&
        in.y > bodyTop(pageAt(in.y)) + Epsilon) {
        y = nextBodyTop(in.y);
    }
    // Keep-together paragraphs move as a whole when they do not fit the rest of the page. They
    // move only when they are not at the top already and fit a page on their own, so an oversized
    // one still splits.
    if (paged && format.nonBreakableLines() && count > 1) {
        double total = 0;
        for (int i = 0; i < count; ++i)
            total += lineHeight(layout->lineAt(i), format);
        const int page = pageAt(y);
        if (y + total > bodyBottom(page) && y > bodyTop(page) + Epsilon &&
            total <= m_geometry.body.height()) {
            y = bodyTop(page + 1);
        }
    }

    // Lines are positioned relative to the first line's top, which becomes the layout's own
    // position.
    double top = 0;
    for (int i = 0; i < count; ++i) {
        QTextLine line = layout->lineAt(i);
        // Each line is fitted separately, so a paragraph can split between pages at any line.
        const double height = lineHeight(line, format);
        y = fitLine(y, height, paged);
        if (i == 0)
            top = y;
        // Extra line spacing is shared above and below the text.
        const double shift = (height - line.height()) / 2;
        // With a line height of 30 and a natural height of 20 the text sits 5 down, leaving 5
        // below.
        line.setPosition(QPointF(i == 0 ? format.textIndent() : 0, y - top + shift));
        y += height;
    }
    // An empty layout still gets a position, at the flow point.
    if (count == 0)
        top = y;
    layout->setPosition(QPointF(x, top));
    box->in = in;
    box->top = top;
    box->bottom = y;
    // The bottom margin is left pending so that it can collapse with the next paragraph's top
    // margin.
    FlowState out{y, format.bottomMargin()};
    // A forced break after a paragraph drops its bottom margin. The Epsilon keeps a paragraph
    // ending exactly on a page edge from skipping a whole page.
    if (paged && (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter))
        out = FlowState{nextBodyTop(y - Epsilon), 0};
    box->out = out;
    box->placed = true;
    return out;
}

FlowState PageLayout::layoutTable(QTextTable* table, FlowState in, double x, double width,
                                  const Pass& pass, int depth)
{
    TableBox* box = boxOf(table);
    box->in = in;
    const QTextTableFormat format = table->format();
    const int rows = table->rows();
    const int columns = table->columns();
    // Negative border and padding count as none.
    const double border = std::max(0.0, format.border());
    const double padding = std::max(0.0, format.cellPadding());
    box->border = border;

    // Column widths: fixed and percentage columns take theirs, the others share the rest.
    const double available = std::max(1.0, width - format.leftMargin() - format.rightMargin());
    // The table width is a fixed length, a percentage of the available room, or by default all of
    // it.
    double tableWidth = available;
    const QTextLength length = format.width();
    if (length.type() == QTextLength::FixedLength)
        tableWidth = length.rawValue();
    else if (length.type() == QTextLength::PercentageLength)
        tableWidth = available * length.rawValue() / 100.0;
    const auto constraints = format.columnWidthConstraints();
    std::vector<double> widths(size_t(columns), -1);
    double used = 0;
    int variable = 0;
    for (int c = 0; c < columns; ++c) {
        // Columns beyond the listed constraints are variable.
        const QTextLength constraint = c < constraints.size() ? constraints[c] : QTextLength();
        if (constraint.type() == QTextLength::FixedLength)
            widths[size_t(c)] = constraint.rawValue();
        else if (constraint.type() == QTextLength::PercentageLength)
            widths[size_t(c)] = tableWidth * constraint.rawValue() / 100.0;
        if (widths[size_t(c)] < 0)
            ++variable;
        else
            used += widths[size_t(c)];
    }
    // Variable columns share what fixed and percentage columns leave. With 600 wide, one fixed at
    // 100 and one at 50 %, two variable columns get 100 each.
    const double share = variable > 0 ? std::max(0.0, tableWidth - used) / variable : 0;
    double total = 0;
    for (double& w : widths) {
        if (w < 0)
            w = share;
        // Every column keeps room for its padding, border and a little text, so the total can
        // exceed the table width.
        w = std::max(w, 2 * padding + border + 4);
        total += w;
    }
    // Centring and right alignment use the actual total, which can push a too-wide table left of
    // its margin.
    double left = x + format.leftMargin();
    const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
        left += (available - total) / 2;
    else if (align & (Qt::AlignRight | Qt::AlignTrailing))
        left += available - total;
    // columnX holds columns + 1 edges, starting at the table's left.
    box->columnX.assign(size_t(columns) + 1, left);
    for (int c = 0; c < columns; ++c)
        box->columnX[size_t(c) + 1] = box->columnX[size_t(c)] + widths[size_t(c)];

    // Rows, one after the other. A row that would cross into the next page starts on that page
    // when it fits a page of its own; a taller one is split between its lines.
    const bool paged = pass.paged;
    // Later placements of a row only move lines that are already broken.
    const Pass placeOnly{nullptr, paged};
    // Lays a row out without pages, to learn how tall it is by nature.
    const Pass measure{nullptr, false};
    // Bottoms of cells spanning rows, indexed by their last row, so only that row is stretched to
    // hold them.
    std::vector<double> spanBottom(size_t(rows) + 1, 0);
    // Where each cell's text ends, for the vertical alignment below.
    std::vector<double> contentBottom(size_t(rows) * size_t(columns), 0);
    box->rowY.assign(size_t(rows) + 1, 0);

    // Sides are 0 top, 1 bottom, 2 left, 3 right; a cell's own padding overrides the table's.
    auto cellPadding = [&](const QTextTableCellFormat& f, int side) {
        const int property = side == 0   ? QTextFormat::TableCellTopPadding
                             : side == 1 ? QTextFormat::TableCellBottomPadding
                             : side == 2 ? QTextFormat::TableCellLeftPadding
                                         : QTextFormat::TableCellRightPadding;
        return f.hasProperty(property) ? std::max(0.0, f.doubleProperty(property)) : padding;
    };
    // Lays out every cell that starts in row r and returns the row's bottom from its single-row
    // cells. Positions covered by a span from another cell are skipped, and a spanning cell is
    // laid out at its first row across all its columns.
    auto placeRow = [&](int r, double top, const Pass& rowPass) {
        double bottom = top + border;
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            const QTextTableCellFormat f = cell.format().toTableCellFormat();
            const int last = std::min(columns, c + cell.columnSpan());
            const double cx = box->columnX[size_t(c)] + border / 2 + cellPadding(f, 2);
            const double cw = box->columnX[size_t(last)] - box->columnX[size_t(c)] - border -
                              cellPadding(f, 2) - cellPadding(f, 3);
            const FlowState start{top + border / 2 + cellPadding(f, 0), 0};
            const FlowState end =
                layoutFrameContents(cell.begin(), start, cx, std::max(1.0, cw), rowPass, depth);
            // Trailing margins inside the cell are spent against its bottom padding.
            double cellBottom = end.y + end.pendingMargin + cellPadding(f, 1) + border / 2;
            contentBottom[size_t(r) * size_t(columns) + size_t(c)] = end.y;
            // A cell is at least as tall as its minimum height property.
            cellBottom = std::max(cellBottom, top + f.doubleProperty(TextMarks::CellMinHeight));
            if (cell.rowSpan() <= 1) {
                bottom = std::max(bottom, cellBottom);
            } else {
                const int lastRow = std::min(rows, r + cell.rowSpan()) - 1;
                spanBottom[size_t(lastRow)] = std::max(spanBottom[size_t(lastRow)], cellBottom);
            }
        }
        return bottom;
    };

    // Header rows are repeated at the top of every later page the table goes on to, as long as
    // they leave room for a row of their own.
    const int headers = paged ? std::clamp(format.headerRowCount(), 0, rows - 1) : 0;
    // Header state is rebuilt on every pass and only set once the header rows are known to
    // qualify.
    box->headerRows = 0;
    box->headerHeight = 0;
    box->headerCopies.clear();
    // A body row that begins at the top of a later page's body gets a copy of the headers above
    // it. The row must be on a page after the table's first one, and that page must not already
    // hold a copy. The returned top is shifted down by the headers' height.
    auto belowHeaders = [&](int r, double top) {
        const int page = pageAt(top);
        if (box->headerRows == 0 || r < box->headerRows || top > bodyTop(page) + Epsilon ||
            page <= pageAt(box->rowY[0]) ||
            (!box->headerCopies.empty() && page <= pageAt(box->headerCopies.back()))) {
            return top;
        }
        box->headerCopies.push_back(top);
        return top + box->headerHeight;
    };

    // The table's top margin collapses with the pending margin like a paragraph's, and the first
    // row begins half a border down.
    double y = in.y + std::max(in.pendingMargin, format.topMargin()) + border / 2;
    for (int r = 0; r < rows; ++r) {
        double top = y;
        // A row starting in a margin area, or in the last sliver of a page's body, starts at the
        // next page's body.
        if (paged) {
            const int page = pageAt(top);
            if (top < bodyTop(page))
                top = bodyTop(page);
            else if (top >= bodyBottom(page) - Epsilon)
                top = bodyTop(page + 1);
        }
        top = belowHeaders(r, top);
        // A row right below a header copy counts as being at the top of its page.
        const bool afterCopy =
            !box->headerCopies.empty() &&
            std::abs(box->headerCopies.back() + box->headerHeight - top) < Epsilon;
        // This first placement uses the real pass, so cells whose text changed are broken again.
        double bottom = placeRow(r, top, pass);
        // For a row that crosses a page boundary, its unpaged height decides whether to move it to
        // the next page whole. The row moves only when it is not already at the top and fits below
        // any repeated headers; otherwise its lines are split over the pages.
        if (paged && pageAt(bottom - Epsilon) != pageAt(top)) {
            const double natural = placeRow(r, top, measure) - top;
            const bool atTop = top <= bodyTop(pageAt(top)) + Epsilon || afterCopy;
            const double room =
                m_geometry.body.height() - (r >= box->headerRows ? box->headerHeight : 0);
            if (!atTop && natural <= room)
                top = belowHeaders(r, bodyTop(pageAt(top) + 1));
            // Lines are already broken, so this only moves them, and fitLine moves them onto the
            // right pages.
            bottom = placeRow(r, top, placeOnly);
        }
        // A row also reaches down to every spanning cell that ends in it.
        bottom = std::max(bottom, spanBottom[size_t(r)]);
        box->rowY[size_t(r)] = top;
        y = bottom;
        // Header rows are repeated only if they end on the table's first page and take less than
        // half a page body, so a body row always has room.
        if (r + 1 == headers && pageAt(bottom - Epsilon) == pageAt(box->rowY[0]) &&
            bottom - box->rowY[0] < m_geometry.body.height() / 2) {
            box->headerRows = headers;
            box->headerHeight = bottom - box->rowY[0];
        }
    }
    // rowY holds rows + 1 lines, the last being the table's bottom.
    box->rowY[size_t(rows)] = y;

    // Cells whose text sits in the middle or at the bottom move down within their row, as long
    // as the cell does not run over a page break.
    for (int r = 0; r < rows; ++r) {
        // Runs after all rows are placed, because a row's final bottom is known only then.
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            const QTextTableCellFormat f = cell.format().toTableCellFormat();
            const auto valign = f.verticalAlignment();
            // Top-aligned cells are already where they belong.
            if (valign != QTextCharFormat::AlignMiddle && valign != QTextCharFormat::AlignBottom)
                continue;
            const double top = box->rowY[size_t(r)];
            const double bottom = box->rowY[size_t(std::min(rows, r + cell.rowSpan()))];
            // A cell split over pages keeps its text at the top.
            if (paged && pageAt(top) != pageAt(bottom - Epsilon))
                continue;
            const double contentTop = top + border / 2 + cellPadding(f, 0);
            // The free space below the text. With a row from 100 to 160 and text ending at 130,
            // less border and padding, middle alignment moves the text down half of it.
            const double room = bottom - border / 2 - cellPadding(f, 1) -
                                contentBottom[size_t(r) * size_t(columns) + size_t(c)];
            const double shift = valign == QTextCharFormat::AlignMiddle ? room / 2 : room;
            // Shifts under half a unit are not worth laying the cell out again.
            if (shift < 0.5)
                continue;
            const int last = std::min(columns, c + cell.columnSpan());
            const double cx = box->columnX[size_t(c)] + border / 2 + cellPadding(f, 2);
            const double cw = box->columnX[size_t(last)] - box->columnX[size_t(c)] - border -
                              cellPadding(f, 2) - cellPadding(f, 3);
            // Only moves the already broken lines down by the shift.
            layoutFrameContents(cell.begin(), FlowState{contentTop + shift, 0}, cx,
                                std::max(1.0, cw), placeOnly, depth);
        }
    }

    // The table's bounds include the outer half of its border lines.
    box->top = box->rowY.front() - border / 2;
    box->bottom = box->rowY.back() + border / 2;
    // The table's bottom margin is left pending, to collapse with the next item's top margin.
    const FlowState out{box->bottom, format.bottomMargin()};
    box->out = out;
    box->placed = true;
    return out;
}

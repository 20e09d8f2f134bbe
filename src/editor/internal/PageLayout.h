#pragma once

#include "editor/internal/Private.h"

#include <QAbstractTextDocumentLayout>
#include <QBasicTimer>
#include <QColor>
#include <QRectF>
#include <QTextBlock>
#include <QTextCursor>
#include <limits>
#include <vector>

class BlockBox;
class QTextTable;
class QTextTableCell;
class QPen;
class TableBox;
struct FlowState;

// Lays a sheet's text out on pages, one page under the other in one coordinate space of layout
// pixels: page n covers y from n * page height to (n + 1) * page height, its text the body
// rectangle of the geometry moved down by that much. A line that does not fit the rest of a page
// moves to the top of the next one; so do table rows that would fit a page of their own.
//
// Layout is lazy and incremental. A change only marks a range of the document; the next query
// lays out from the first changed item on and stops at the first later item that is entered in
// the same state as before, since from there on nothing can differ. A keystroke therefore costs
// its paragraph, not the pages after it.
//
// Layout is also partial: each query lays out only as far down as its answer depends on (drawing
// a page, the pages above it; a caret, the text before it), and whatever needs the whole text
// (the page count, the document's size, printing) lays out the rest first. A view draws the pages
// in sight that way and lets finishLater() do the rest from the event loop, a slice at a time;
// pageCountChanged follows when the last page is known.
//
// Without pages (headers and footers) the same layout runs with an unbounded body.
class PageLayout : public QAbstractTextDocumentLayout
{
    Q_OBJECT
public:
    struct Geometry
    {
        QSizeF page{793.7, 1122.5};
        QRectF body{120, 96, 553.7, 930.5};
        bool paged = true;

        bool operator==(const Geometry&) const = default;
    };

    // What a drawing shows besides the text.
    struct DrawContext
    {
        int caret = -1; // document position of the caret, or -1 for none
        int preeditCursor = 0;
        double caretWidth = 1;
        QTextCursor selection; // highlighted when it has a selection
        QColor highlight{51, 153, 255};
        QColor highlightedText{Qt::white};
        bool screen = true; // screen-only marks: form fields, outlines of borderless tables
    };

    explicit PageLayout(QTextDocument* document);
    ~PageLayout() override;

    void setGeometry(const Geometry& geometry);
    const Geometry& geometry() const { return m_geometry; }

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override;
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

    // Brings the whole layout up to date with the document.
    void ensureLayout() const;
    // Lays out at least what lies above `y`, and the first item reaching below it.
    void ensureLayoutTo(double y) const;
    // Lays out at least the item that holds a document position.
    void ensureLayoutAt(int position) const;
    bool isComplete() const { return m_changes.empty(); }
    // Lays out what is still missing in slices from the event loop, so that a view can be drawn
    // first; does nothing when the layout is complete.
    void finishLater();
    // The pages as far as they are known: the page count once complete, and while the layout is
    // partial the larger of the last complete count and the pages laid out so far.
    int knownPageCount() const;
    // The bottom of the last line: the height an unpaged layout needs.
    double contentHeight() const;

    // Draws what of the text lies on one page, in layout coordinates.
    void drawPage(QPainter* painter, int page, const DrawContext& context) const;
    // Draws everything intersecting `clip`; for unpaged layouts.
    void drawAll(QPainter* painter, const QRectF& clip, const DrawContext& context) const;

    // The caret's rectangle at a document position, from the line the position sits on. With
    // text being composed at the position, `preeditCursor` is the caret's place within it.
    QRectF caretRect(int position, int preeditCursor = 0) const;
    int pageOfPosition(int position) const;
    // The heights of a table's rows as laid out.
    std::vector<double> rowHeights(QTextTable* table) const;
    int pageAt(double y) const;
    double bodyTop(int page) const;
    double bodyBottom(int page) const;

signals:
    // A slice of the layout finished later was done, and more pages are known.
    void laidOutFurther();

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct Item
    {
        QTextBlock block;            // a paragraph of the root frame, or
        QTextFrame* frame = nullptr; // a table (or other frame) directly in the root frame
        bool isValid() const { return frame || block.isValid(); }
    };
    // Text whose lines must be broken again, or from where items must be placed again.
    struct Range
    {
        int from;
        int to;
    };
    struct Pass
    {
        const std::vector<Range>* changes; // nullptr: the lines of every item are still right
        bool paged;
        bool touches(int start, int end) const;
    };
    // Where a pass may stop before the layout is complete.
    struct Stop
    {
        double y = std::numeric_limits<double>::infinity();
        int position = std::numeric_limits<int>::max();
        qint64 nanoseconds = -1; // a time budget, or none
    };

    // Laying out.
    void markAll();
    void addChange(Range range);
    void relayout(const Stop& stop);
    void finished();
    Item itemFor(const QTextBlock& block) const;
    Item nextItem(const Item& item) const;
    Item previousItem(const Item& item) const;
    FlowState stateBefore(const Item& item) const;
    bool unchangedAt(const Item& item, const FlowState& in) const;
    FlowState layoutItem(const Item& item, FlowState in, double x, double width, const Pass& pass);
    FlowState layoutFrameContents(QTextFrame::iterator it, FlowState in, double x, double width,
                                  const Pass& pass, int depth);
    FlowState layoutBlock(const QTextBlock& block, FlowState in, double x, double width,
                          const Pass& pass);
    void breakLines(const QTextBlock& block, BlockBox* box, double width) const;
    QFont markerFont(const QTextBlock& block) const;
    double listLevelIndent(const QTextBlock& block) const;
    double listItemRoom(const QTextBlock& block) const;
    FlowState placeLines(const QTextBlock& block, BlockBox* box, FlowState in, double x,
                         bool paged);
    FlowState layoutTable(QTextTable* table, FlowState in, double x, double width, const Pass& pass,
                          int depth);
    double fitLine(double y, double height, bool paged) const;
    double nextBodyTop(double y) const;

    // Queries.
    static BlockBox* boxOf(const QTextBlock& block);
    static TableBox* boxOf(QTextFrame* frame);
    int itemStart(const Item& item) const;
    int itemEnd(const Item& item) const; // the item's last character
    // False for items a partial layout has not reached yet.
    bool isLaidOut(const Item& item) const;
    double itemTop(const Item& item) const;
    double itemBottom(const Item& item) const;
    Item firstItemEndingBelow(double y) const;
    int hitItem(const Item& item, const QPointF& point) const;
    int hitFrameContents(QTextFrame::iterator it, const QPointF& point) const;
    int hitBlock(const QTextBlock& block, const QPointF& point) const;
    int hitTable(QTextTable* table, const QPointF& point) const;

    // Drawing.
    void drawItem(QPainter* painter, const Item& item, const QRectF& clip,
                  const DrawContext& context) const;
    void drawFrameContents(QPainter* painter, QTextFrame::iterator it, const QRectF& clip,
                           const DrawContext& context) const;
    void drawBlock(QPainter* painter, const QTextBlock& block, const QRectF& clip,
                   const DrawContext& context) const;
    void drawTable(QPainter* painter, QTextTable* table, const QRectF& clip,
                   const DrawContext& context) const;
    void drawCell(QPainter* painter, const QTextTableCell& cell, const QRectF& rect, double dy,
                  const QRectF& clip, const DrawContext& context, bool selected,
                  const QPen& borderPen) const;
    std::vector<QRectF> segments(const QRectF& rect) const;
    void drawListMarker(QPainter* painter, const QTextBlock& block, const QRectF& clip) const;

    Geometry m_geometry;
    // What remains to be done, in document order, not overlapping; empty when the layout is
    // complete. Everything before the first range is laid out.
    std::vector<Range> m_changes;
    // The state after the last item: where the text ends.
    double m_end = 0;
    int m_pages = 1;
    // How far down the last partial pass got, and whether one stopped early since the layout was
    // last complete (and so may have shown a page count that was not yet the final one).
    double m_reached = 0;
    bool m_stoppedEarly = false;
    QBasicTimer m_finishTimer;
};

// Drawing the layout, laid out first as far down as the drawing reaches. Text is drawn by the
// lines' own layouts; tables draw their cell backgrounds and borders page by page, so that a row
// split by a page break is closed at the bottom of one page and opened again at the top of the
// next.
#include "editor/internal/LayoutBoxes.h"
#include "editor/internal/ListMarkers.h"
#include "editor/internal/PageLayout.h"
#include "editor/internal/TextMarks.h"

#include <QPainter>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace {

// Background put behind field text and field cells, only when the context draws for the screen.
const QColor FieldTint(232, 238, 247);
// Dotted outline for cells of a table without a border, drawn only on screen so it never prints.
const QColor GridOnScreen(190, 190, 190);

// Builds a format range from positions that callers have already converted into the layout's own
// positions with layoutPosition.
QTextLayout::FormatRange range(int start, int length, const QTextCharFormat& format)
{
    QTextLayout::FormatRange r;
    r.start = start;
    r.length = length;
    r.format = format;
    return r;
}

} // namespace

// Only the first selection's cursor is used. Screen is set to false, so field tints, the composing
// underline and the dotted cell grid are left out on this path. An invalid clip stands for the
// whole document.
void PageLayout::draw(QPainter* painter, const PaintContext& context)
{
    DrawContext dc;
    dc.caret = context.cursorPosition;
    if (!context.selections.isEmpty())
        dc.selection = context.selections.front().cursor;
    dc.highlight = context.palette.highlight().color();
    dc.highlightedText = context.palette.highlightedText().color();
    dc.screen = false;
    const QRectF clip =
        context.clip.isValid() ? context.clip : QRectF(QPointF(0, 0), documentSize());
    drawAll(painter, clip, dc);
}

void PageLayout::drawPage(QPainter* painter, int page, const DrawContext& context) const
{
    const double top = bodyTop(page);
    // When not paged the body has no page bottom, so the band runs from the body top down by the
    // content height.
    const double height = m_geometry.paged ? bodyBottom(page) - top : contentHeight();
    // Wide to the sides: a table may stand out of the margins.
    drawAll(painter, QRectF(-m_geometry.page.width(), top, 3 * m_geometry.page.width(), height),
            context);
}

void PageLayout::drawAll(QPainter* painter, const QRectF& clip, const DrawContext& context) const
{
    // Laying out first gives the items the loop reads their boxes down to the clip's bottom.
    ensureLayoutTo(clip.bottom());
    // The walk stops at the first item whose boxes are not yet laid out, or the first that starts
    // below the clip, because root items follow each other downwards.
    for (Item item = firstItemEndingBelow(clip.top());
         item.isValid() && isLaidOut(item) && itemTop(item) <= clip.bottom();
         item = nextItem(item)) {
        drawItem(painter, item, clip, context);
    }
}

void PageLayout::drawItem(QPainter* painter, const Item& item, const QRectF& clip,
                          const DrawContext& context) const
{
    if (!item.frame)
        drawBlock(painter, item.block, clip, context);
    else if (auto* table = qobject_cast<QTextTable*>(item.frame))
        drawTable(painter, table, clip, context);
    else
        drawFrameContents(painter, item.frame->begin(), clip, context);
}

// Items above the clip are skipped and the walk stops at the first item that starts below it,
// since a frame's items also follow each other downwards.
void PageLayout::drawFrameContents(QPainter* painter, QTextFrame::iterator it, const QRectF& clip,
                                   const DrawContext& context) const
{
    for (; !it.atEnd(); ++it) {
        const Item item{it.currentBlock(), it.currentFrame()};
        if (!item.isValid() || itemBottom(item) < clip.top())
            continue;
        if (itemTop(item) > clip.bottom())
            break;
        drawItem(painter, item, clip, context);
    }
}

void PageLayout::drawBlock(QPainter* painter, const QTextBlock& block, const QRectF& clip,
                           const DrawContext& context) const
{
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0 || !block.isVisible())
        return;
    const int start = block.position();
    const int length = block.length();
    QList<QTextLayout::FormatRange> ranges;

    // Field tints and the underline of text being composed show only on screen.
    if (context.screen) {
        QTextCharFormat tint;
        tint.setBackground(FieldTint);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (TextMarks::isField(fragment.charFormat())) {
                // The fragment's offset in the block is converted to a layout position before it
                // becomes a range.
                const int from = layoutPosition(layout, fragment.position() - start, 0);
                ranges << range(from, fragment.length(), tint);
            }
        }
        const QString preedit = layout->preeditAreaText();
        if (!preedit.isEmpty()) {
            QTextCharFormat composing;
            composing.setFontUnderline(true);
            ranges << range(layout->preeditAreaPosition(), int(preedit.size()), composing);
        }
    }

    const QTextCursor& selection = context.selection;
    bool breakSelected = false;
    // Cell selections are left to drawTable, which tints whole cells.
    if (!selection.isNull() && selection.hasSelection() && !selection.hasComplexSelection()) {
        const int from = std::max(selection.selectionStart(), start);
        // The selection is cut to the block, stopping before its last position, the paragraph
        // break. For example, a block at 10 with length 6 and a selection from 8 to 20 gives from
        // 10 and to 15, so five characters are highlighted.
        const int to = std::min(selection.selectionEnd(), start + length - 1);
        if (from < to) {
            QTextCharFormat highlight;
            highlight.setBackground(context.highlight);
            highlight.setForeground(context.highlightedText);
            const int a = layoutPosition(layout, from - start, 0);
            const int b = layoutPosition(layout, to - start, 0);
            ranges << range(a, b - a, highlight);
        }
        // In that example, start 8 is at most 15 and end 20 is past 15, so the break counts as
        // selected and is drawn after the text.
        breakSelected = selection.selectionStart() <= start + length - 1 &&
                        selection.selectionEnd() > start + length - 1;
    }

    // The offset is (0, 0) because the layout's own position already places it in document
    // coordinates, as the origin used below shows.
    layout->draw(painter, QPointF(0, 0), ranges, clip);
    if (block.textList())
        drawListMarker(painter, block, clip);

    if (breakSelected) {
        // The paragraph break itself shows as a small block after the line's text.
        const int end = layoutPosition(layout, length - 1, 0);
        const QTextLine line = layout->lineForTextPosition(end);
        if (line.isValid()) {
            const QPointF origin = layout->position();
            painter->fillRect(QRectF(origin.x() + line.cursorToX(end), origin.y() + line.y(),
                                     line.height() / 3, line.height()),
                              context.highlight);
        }
    }
    // The caret may also stand on the break position at start + length - 1. Its width is at least
    // one pixel.
    if (context.caret >= start && context.caret < start + length) {
        painter->save();
        painter->setPen(Qt::black);
        // The preedit cursor is passed so that the caret can stand inside text being composed.
        const int at = layoutPosition(layout, context.caret - start, context.preeditCursor);
        layout->drawCursor(painter, QPointF(0, 0), at, int(std::max(1.0, context.caretWidth)));
        painter->restore();
    }
}

// The marker stands on the item's first line, in the font and colour of its first character; a
// list change made while tracking shows in its author's colour, which the revision highlighter
// leaves among the layout's formats as an empty range.
void PageLayout::drawListMarker(QPainter* painter, const QTextBlock& block,
                                const QRectF& clip) const
{
    const QString marker = ListMarkers::markerText(block);
    const QTextLayout* layout = block.layout();
    if (marker.isEmpty() || layout->lineCount() == 0)
        return;
    // The first fragment's format is used, and an empty paragraph falls back to the block's
    // character format.
    QTextCharFormat format = block.charFormat();
    if (!block.begin().atEnd())
        format = block.begin().fragment().charFormat();
    QColor color = format.foreground().style() != Qt::NoBrush ? format.foreground().color()
                                                              : QColor(Qt::black);
    bool tracked = false;
    // If several empty revision ranges are present, the last one decides the colour.
    for (const QTextLayout::FormatRange& range : layout->formats()) {
        if (range.length == 0 && range.format.hasProperty(TextMarks::ListRevision)) {
            color = range.format.foreground().color();
            tracked = true;
        }
    }
    QFont font = markerFont(block);
    font.setUnderline(tracked);
    // The marker gets a one-line layout of its own on the document's paint device, so its metrics
    // match those of the text.
    QTextLayout markerLayout(marker, font, paintDevice());
    markerLayout.beginLayout();
    QTextLine markerLine = markerLayout.createLine();
    markerLayout.endLayout();
    if (!markerLine.isValid())
        return;
    const QTextLine first = layout->lineAt(0);
    const QPointF origin = layout->position();
    // The marker's baseline is set on the first line's baseline, so its top is that baseline less
    // the marker's ascent.
    const double baseline = origin.y() + first.y() + first.ascent();
    // Only on the page of the first line: the paragraph may go on over a page break.
    if (baseline < clip.top() || baseline > clip.bottom())
        return;
    const double x = origin.x() + boxOf(block)->markerOffset;
    painter->save();
    painter->setPen(color);
    markerLayout.draw(painter, QPointF(x, baseline - markerLine.ascent()));
    painter->restore();
}

// One cell: its background, its text and its border, on each page the rectangle crosses.
void PageLayout::drawCell(QPainter* painter, const QTextTableCell& cell, const QRectF& rect,
                          double dy, const QRectF& clip, const DrawContext& context, bool selected,
                          const QPen& borderPen) const
{
    const QTextCharFormat cellFormat = cell.format();
    // Each page part is filled on its own, so the gap between pages stays empty.
    const auto parts = segments(rect);
    for (const QRectF& part : parts) {
        // Backgrounds go down before the text so that the text draws over them.
        if (cellFormat.background().style() != Qt::NoBrush)
            painter->fillRect(part, cellFormat.background());
        else if (context.screen && TextMarks::isFieldCell(cellFormat))
            painter->fillRect(part, FieldTint);
    }
    if (dy != 0) {
        // A repeated header: the same lines, drawn lower down, and a caret or selection in the
        // header shows in the original only.
        painter->save();
        painter->translate(0, dy);
        DrawContext copy = context;
        copy.caret = -1;
        copy.selection = QTextCursor();
        // The clip is moved up by dy so that the tests against item heights run in the header's
        // own coordinates. For example, a copy at 1100 of a header at 100 gives dy 1000, and a
        // clip from 1000 to 2000 becomes 0 to 1000.
        drawFrameContents(painter, cell.begin(), clip.translated(0, -dy), copy);
        painter->restore();
    } else {
        drawFrameContents(painter, cell.begin(), clip, context);
    }
    for (const QRectF& part : parts) {
        // The selection tint goes on after the text and is partly transparent, with alpha 80, so
        // the text still shows through it.
        if (selected) {
            QColor tint = context.highlight;
            tint.setAlpha(80);
            painter->fillRect(part, tint);
        }
        painter->save();
        if (borderPen.style() != Qt::NoPen) {
            painter->setPen(borderPen);
        } else if (context.screen) {
            painter->setPen(QPen(GridOnScreen, 0, Qt::DotLine));
        } else {
            // The painter state was saved just above, so it is restored before skipping to keep
            // saves and restores paired.
            painter->restore();
            continue;
        }
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(part);
        painter->restore();
    }
}

// The parts of a rectangle that lie in the text area of each page it crosses.
std::vector<QRectF> PageLayout::segments(const QRectF& rect) const
{
    std::vector<QRectF> parts;
    if (!m_geometry.paged) {
        parts.push_back(rect);
        return parts;
    }
    // The 0.01 keeps a rectangle whose bottom lies exactly on the next page's top from counting
    // that page. The max with the top handles a rectangle of zero height.
    const int last = pageAt(std::max(rect.top(), rect.bottom() - 0.01));
    for (int page = pageAt(rect.top()); page <= last; ++page) {
        const double top = std::max(rect.top(), bodyTop(page));
        const double bottom = std::min(rect.bottom(), bodyBottom(page));
        // Parts that fall wholly between one page's body bottom and the next page's body top are
        // dropped.
        if (bottom > top)
            parts.emplace_back(rect.left(), top, rect.width(), bottom - top);
    }
    return parts;
}

void PageLayout::drawTable(QPainter* painter, QTextTable* table, const QRectF& clip,
                           const DrawContext& context) const
{
    const TableBox* box = boxOf(table);
    const int rows = table->rows();
    const int columns = table->columns();
    // Edge arrays that do not match the table's current row and column counts give nothing to
    // draw.
    if (box->rowY.size() != size_t(rows) + 1 || box->columnX.size() != size_t(columns) + 1)
        return;
    const QTextTableFormat format = table->format();
    const double border = box->border;
    const bool framed = border > 0 && format.borderStyle() != QTextFrameFormat::BorderStyle_None;
    QColor borderColor = Qt::black;
    if (format.borderBrush().style() != Qt::NoBrush)
        borderColor = format.borderBrush().color();

    // A top row of -1 means that no cells are selected, so no cell gets the selection tint.
    int selectedTop = -1, selectedRows = 0, selectedLeft = -1, selectedColumns = 0;
    const QTextCursor& selection = context.selection;
    if (!selection.isNull() && selection.hasComplexSelection() &&
        selection.currentTable() == table) {
        selection.selectedTableCells(&selectedTop, &selectedRows, &selectedLeft, &selectedColumns);
    }

    if (format.background().style() != Qt::NoBrush) {
        const QRectF whole(box->columnX.front(), box->rowY.front(),
                           box->columnX.back() - box->columnX.front(),
                           box->rowY.back() - box->rowY.front());
        for (const QRectF& part : segments(whole))
            painter->fillRect(part, format.background());
    }

    // Rows [first, last) moved down by dy: the table's own rows, or a copy of its header rows
    // at the top of a later page.
    auto drawRows = [&](int first, int last, double dy) {
        for (int r = first; r < last; ++r) {
            // Rows are in order, so the first row starting below the clip ends the loop.
            if (box->rowY[size_t(r)] + dy > clip.bottom())
                break;
            for (int c = 0; c < columns; ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                // A spanned cell is drawn once, from its top-left slot; the slots it covers are
                // skipped.
                if (cell.row() != r || cell.column() != c)
                    continue;
                // In a header copy a span is cut at the header's last row. For example, with two
                // header rows, a cell in row 1 spanning three rows ends at row 2.
                const int lastRow = std::min(dy == 0 ? rows : last, r + cell.rowSpan());
                const int lastColumn = std::min(columns, c + cell.columnSpan());
                double bottom = box->rowY[size_t(lastRow)];
                if (dy != 0) // the row after the header may have gone on to the next page
                    bottom = std::min(bottom, box->rowY[0] + box->headerHeight);
                const QRectF rect(box->columnX[size_t(c)], box->rowY[size_t(r)] + dy,
                                  box->columnX[size_t(lastColumn)] - box->columnX[size_t(c)],
                                  bottom - box->rowY[size_t(r)]);
                if (rect.bottom() < clip.top())
                    continue;
                drawCell(
                    painter, cell, rect, dy, clip, context,
                    dy == 0 && selectedTop >= 0 && r >= selectedTop &&
                        r < selectedTop + selectedRows && c >= selectedLeft &&
                        c < selectedLeft + selectedColumns,
                    framed ? QPen(borderColor, border, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin)
                           : QPen(Qt::NoPen));
            }
        }
    };
    drawRows(0, rows, 0);
    // Each header copy is drawn only where its band, from its top down by the header height, meets
    // the clip. The offset dy moves the original rows down to that top.
    for (double copy : box->headerCopies) {
        const double dy = copy - box->rowY[0];
        if (copy <= clip.bottom() && copy + box->headerHeight >= clip.top())
            drawRows(0, box->headerRows, dy);
    }
}

// Finding things in the layout: which item lies at a height, which position lies under a point,
// where the caret of a position goes. Each query first lays out as far as its answer reaches.
// Everything goes by the lines themselves, since a line moved to the next page leaves its
// paragraph's first line, and so the paragraph's top, on the page before.
#include "editor/internal/LayoutBoxes.h"
#include "editor/internal/PageLayout.h"

#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

namespace {

int lineIndexAt(const QTextLayout* layout, double y)
{
    const double top = layout->position().y();
    int found = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        if (top + layout->lineAt(i).y() <= y)
            found = i;
        else
            break;
    }
    return found;
}

} // namespace

int PageLayout::itemStart(const Item& item) const
{
    // A frame takes in one position before its first position and one after its last, so that its
    // boundary characters belong to it. A block ends on its break.
    return item.frame ? item.frame->firstPosition() - 1 : item.block.position();
}

int PageLayout::itemEnd(const Item& item) const
{
    return item.frame ? item.frame->lastPosition() + 1
                      : item.block.position() + item.block.length() - 1;
}

bool PageLayout::isLaidOut(const Item& item) const
{
    // An item counts as laid out when no changes are pending or when it ends before the front
    // change begins.
    return m_changes.empty() || itemEnd(item) < m_changes.front().from;
}

double PageLayout::itemTop(const Item& item) const
{
    return item.frame ? boxOf(item.frame)->top : boxOf(item.block)->top;
}

double PageLayout::itemBottom(const Item& item) const
{
    return item.frame ? boxOf(item.frame)->bottom : boxOf(item.block)->bottom;
}

// Items of the root frame end further down the further they are in the document, so the first
// one reaching below a height is found by halving the blocks. Items a partial layout has not
// reached count as reaching below: the answer is then the first of them, not laid out.
PageLayout::Item PageLayout::firstItemEndingBelow(double y) const
{
    const QTextDocument* doc = document();
    int low = 0;
    int high = doc->blockCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const Item item = itemFor(doc->findBlockByNumber(middle));
        if (isLaidOut(item) && itemBottom(item) < y) {
            // A frame spans many blocks, so the search goes on after its last block rather than
            // inside the frame.
            const int last = item.frame ? doc->findBlock(item.frame->lastPosition()).blockNumber()
                                        : item.block.blockNumber();
            low = std::max(middle, last) + 1;
        } else {
            high = middle;
        }
    }
    // When low reaches the block count there is no block there, and callers test the item with
    // isValid.
    return itemFor(doc->findBlockByNumber(low));
}

int PageLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const
{
    ensureLayoutTo(point.y());
    Item item = firstItemEndingBelow(point.y());
    // If the item found has not been laid out, its height is not yet known, so the whole document
    // is laid out and the search runs again.
    if (item.isValid() && !isLaidOut(item)) {
        ensureLayout();
        item = firstItemEndingBelow(point.y());
    }
    if (!item.isValid())
        item = itemFor(document()->lastBlock());
    if (!item.isValid())
        return -1;
    if (accuracy == Qt::ExactHit && (point.y() < itemTop(item) || point.y() > itemBottom(item))) {
        return -1;
    }
    return hitItem(item, point);
}

int PageLayout::hitItem(const Item& item, const QPointF& point) const
{
    if (!item.frame)
        return hitBlock(item.block, point);
    if (auto* table = qobject_cast<QTextTable*>(item.frame))
        return hitTable(table, point);
    return hitFrameContents(item.frame->begin(), point);
}

// Takes the first item whose bottom reaches the point's height, or the last item when the point
// lies below all of them.
int PageLayout::hitFrameContents(QTextFrame::iterator it, const QPointF& point) const
{
    QTextFrame* lastFrame = nullptr;
    QTextBlock lastBlock;
    for (; !it.atEnd(); ++it) {
        lastFrame = it.currentFrame();
        lastBlock = it.currentBlock();
        const double bottom = lastFrame ? boxOf(lastFrame)->bottom : boxOf(lastBlock)->bottom;
        if (bottom >= point.y())
            break;
    }
    if (lastFrame)
        return hitItem(Item{QTextBlock(), lastFrame}, point);
    if (lastBlock.isValid())
        return hitBlock(lastBlock, point);
    return -1;
}

int PageLayout::hitBlock(const QTextBlock& block, const QPointF& point) const
{
    const QTextLayout* layout = block.layout();
    if (layout->lineCount() == 0)
        return block.position();
    const QTextLine line = layout->lineAt(lineIndexAt(layout, point.y()));
    int relative = line.xToCursor(point.x() - layout->position().x());
    const QString preedit = layout->preeditAreaText();
    // Layout positions after the composing text are moved back by its length to give document
    // positions. For example, composing text of length 2 at 3 turns 6 into 4, and the max keeps
    // any hit inside the composing text on its start.
    if (!preedit.isEmpty() && relative > layout->preeditAreaPosition())
        relative = std::max(layout->preeditAreaPosition(), relative - int(preedit.size()));
    // The clamp keeps the result between the block's start and its break.
    return block.position() + std::clamp(relative, 0, block.length() - 1);
}

int PageLayout::hitTable(QTextTable* table, const QPointF& point) const
{
    const TableBox* box = boxOf(table);
    if (box->rowY.size() < 2 || box->columnX.size() < 2)
        return table->firstPosition();
    // A repeated header row leads to the header itself.
    for (double copy : box->headerCopies) {
        if (point.y() >= copy && point.y() < copy + box->headerHeight)
            return hitTable(table, QPointF(point.x(), point.y() - copy + box->rowY[0]));
    }
    int row = 0;
    // A point above the first row gives row 0, and one below the last row gives the last row;
    // columns work the same way.
    while (row + 1 < table->rows() && box->rowY[size_t(row) + 1] <= point.y())
        ++row;
    int column = 0;
    while (column + 1 < table->columns() && box->columnX[size_t(column) + 1] <= point.x())
        ++column;
    const QTextTableCell cell = table->cellAt(row, column);
    const int hit = hitFrameContents(cell.begin(), point);
    return hit >= 0 ? hit : cell.firstPosition();
}

QRectF PageLayout::caretRect(int position, int preeditCursor) const
{
    ensureLayoutAt(position);
    QTextBlock block = document()->findBlock(position);
    // Positions past the document's end fall back to the last block.
    if (!block.isValid())
        block = document()->lastBlock();
    const QTextLayout* layout = block.layout();
    const int relative = layoutPosition(layout, position - block.position(), preeditCursor);
    QTextLine line = layout->lineForTextPosition(relative);
    // If no line holds the position, the caret goes on the last line; with no lines at all it is a
    // 1 by 12 rectangle at the layout's origin.
    if (!line.isValid() && layout->lineCount() > 0)
        line = layout->lineAt(layout->lineCount() - 1);
    const QPointF origin = layout->position();
    if (!line.isValid())
        return QRectF(origin, QSizeF(1, 12));
    return QRectF(origin.x() + line.cursorToX(relative), origin.y() + line.y(), 1, line.height());
}

int PageLayout::pageOfPosition(int position) const
{
    // The page is taken from the middle of the caret rectangle.
    return pageAt(caretRect(position).center().y());
}

QRectF PageLayout::blockBoundingRect(const QTextBlock& block) const
{
    if (!block.isValid())
        return QRectF();
    ensureLayoutAt(block.position());
    const BlockBox* box = boxOf(block);
    // A box that has not been placed gives an empty rectangle, and a negative break width counts
    // as 0.
    if (!box->placed)
        return QRectF();
    return QRectF(block.layout()->position().x(), box->top, std::max(0.0, box->breakWidth),
                  box->bottom - box->top);
}

QRectF PageLayout::frameBoundingRect(QTextFrame* frame) const
{
    if (!frame || frame == document()->rootFrame())
        return QRectF(QPointF(0, 0), documentSize());
    ensureLayoutAt(frame->lastPosition());
    const TableBox* box = boxOf(frame);
    // A table spans its column edges; any other frame spans the body's width.
    if (box->columnX.size() >= 2) {
        return QRectF(box->columnX.front(), box->top, box->columnX.back() - box->columnX.front(),
                      box->bottom - box->top);
    }
    return QRectF(m_geometry.body.left(), box->top, m_geometry.body.width(),
                  box->bottom - box->top);
}

std::vector<double> PageLayout::rowHeights(QTextTable* table) const
{
    ensureLayoutAt(table->lastPosition());
    std::vector<double> heights;
    const TableBox* box = boxOf(table);
    // Each height is the distance between two neighbouring row edges, so an empty edge list gives
    // no heights.
    for (size_t r = 0; r + 1 < box->rowY.size(); ++r)
        heights.push_back(box->rowY[r + 1] - box->rowY[r]);
    return heights;
}

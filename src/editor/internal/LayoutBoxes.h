#pragma once

#include "editor/internal/Private.h"

#include <QTextBlockUserData>
#include <QTextFrame>
#include <QTextLayout>
#include <vector>

// What the page layout remembers of each block and table between passes. The state a block or
// table was entered with lets a pass stop as soon as an item lands exactly where it was before:
// everything after it is then unchanged too.
struct FlowState
{
    double y = 0;
    // The bottom margin of the previous paragraph, not yet spent: it collapses with the next
    // paragraph's top margin.
    double pendingMargin = 0;

    bool operator==(const FlowState&) const = default;
};

class BlockBox : public QTextBlockUserData
{
public:
    // The width the lines were broken at; a different width means breaking them again.
    double breakWidth = -1;
    FlowState in;
    FlowState out;
    // The first line's top and the last line's bottom, in layout coordinates.
    double top = 0;
    double bottom = 0;
    // For a list item, where its marker starts, relative to the text's left edge.
    double markerOffset = 0;
    bool placed = false;
};

class TableBox : public QTextFrameLayoutData
{
public:
    FlowState in;
    FlowState out;
    double top = 0;
    double bottom = 0;
    double border = 0;
    // Grid lines: columns + 1 vertical ones and rows + 1 horizontal ones.
    std::vector<double> columnX;
    std::vector<double> rowY;
    // Where the header rows are drawn again at the top of each later page the table goes on to,
    // and how tall they are.
    std::vector<double> headerCopies;
    double headerHeight = 0;
    int headerRows = 0;
    bool placed = false;
};

// A position in the text of a block's layout, counting the text being composed by an input
// method, which sits in the layout but not in the document.
inline int layoutPosition(const QTextLayout* layout, int relative, int preeditCursor)
{
    const QString preedit = layout->preeditAreaText();
    if (preedit.isEmpty())
        return relative;
    const int at = layout->preeditAreaPosition();
    if (relative == at)
        return relative + preeditCursor;
    return relative > at ? relative + int(preedit.size()) : relative;
}

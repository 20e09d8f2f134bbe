/*
 * Paints a horizontal header in two bands while groups exist; sizeHint doubles the height then.
 * For a section inside a group, paintSection draws its slice of one group cell spanning the
 * group's visible columns in the upper band, clipped to the section, and its own title below.
 * Other sections paint over the full height. The mouse handlers swallow presses, releases and
 * double-clicks in a group band away from column edges, so these neither sort nor select, while
 * the edges still resize. m_pressInBand pairs a swallowed press with its release.
 */
#include "ui/GroupedHeaderView.h"

#include <QMouseEvent>
#include <QPainter>
#include <utility>

GroupedHeaderView::GroupedHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(true);
    setDefaultAlignment(Qt::AlignCenter);
}

void GroupedHeaderView::addGroup(const QString& title, int first, int last)
{
    // A reversed range is accepted: addGroup(title, 5, 2) covers columns 2 to 5.
    if (first > last)
        std::swap(first, last);
    // Two ranges share a column when each starts no later than the other ends; an existing 2–4 and
    // a new 4–6 do, so 2–4 is dropped.
    m_groups.removeIf([&](const Group& g) { return g.first <= last && first <= g.last; });
    m_groups.append({title, first, last});
    // The header's height hint changes between having no groups and having some, so the layout
    // must be told.
    updateGeometry();
    viewport()->update();
}

void GroupedHeaderView::clearGroups()
{
    m_groups.clear();
    updateGeometry();
    viewport()->update();
}

int GroupedHeaderView::groupOf(int column) const
{
    for (qsizetype i = 0; i < m_groups.size(); ++i) {
        // addGroup keeps groups disjoint, so the first match is the only one.
        if (column >= m_groups[i].first && column <= m_groups[i].last)
            return int(i);
    }
    return -1;
}

int GroupedHeaderView::bandHeight() const
{
    // With groups, the group band is the upper half of the header's actual height.
    return m_groups.isEmpty() ? height() : height() / 2;
}

QSize GroupedHeaderView::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    if (!m_groups.isEmpty())
        size.setHeight(size.height() * 2);
    return size;
}

QRect GroupedHeaderView::groupRect(int group) const
{
    if (group < 0 || group >= m_groups.size())
        return {};
    const Group& g = m_groups[group];
    // Starts empty, so if every column of the group is hidden or beyond count(), left >= right and
    // an empty rect comes back.
    int left = INT_MAX;
    int right = INT_MIN;
    for (int c = g.first; c <= g.last && c < count(); ++c) {
        if (isSectionHidden(c))
            continue;
        const int x = sectionViewportPosition(c);
        left = std::min(left, x);
        // Uses the minimum and maximum over the visible columns, so the rect spans them even when
        // the columns were moved.
        right = std::max(right, x + sectionSize(c));
    }
    if (left >= right)
        return {};
    return QRect(left, 0, right - left, bandHeight());
}

QRect GroupedHeaderView::titleRect(int column) const
{
    const QRect section(sectionViewportPosition(column), 0, sectionSize(column), height());
    if (groupOf(column) < 0)
        return section;
    // A grouped column's own title sits below the band.
    return section.adjusted(0, bandHeight(), 0, 0);
}

void GroupedHeaderView::paintCell(QPainter* painter, const QRect& rect, const QString& text,
                                  int logicalIndex, bool sortable) const
{
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    opt.text = text;
    opt.textAlignment = Qt::AlignCenter;
    opt.position = QStyleOptionHeader::Middle;
    opt.state |= QStyle::State_Raised;
    if (isEnabled())
        opt.state |= QStyle::State_Enabled;
    // Only sortable cells on the sort-indicator section show an arrow.
    if (sortable && isSortIndicatorShown() && sortIndicatorSection() == logicalIndex)
        opt.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder
                                ? QStyleOptionHeader::SortDown
                                : QStyleOptionHeader::SortUp;
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
}

void GroupedHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const QString title =
        model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    const int group = groupOf(logicalIndex);
    if (group < 0) {
        paintCell(painter, rect, title, logicalIndex, true);
        return;
    }
    // Each section paints its slice of the shared group cell, so the group's text is centred
    // over all its columns and no border shows between them.
    const QRect band = groupRect(group);
    painter->save();
    // Clips to this section's width within the band, so only this section's slice of the group
    // cell appears.
    painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), band.height()));
    // Logical index -1 and not sortable, so the group cell never shows a sort arrow.
    paintCell(painter, QRect(band.left(), rect.top(), band.width(), band.height()),
              m_groups[group].title, -1, false);
    painter->restore();
    // The column's own title fills what is left below the band.
    paintCell(
        painter,
        QRect(rect.left(), rect.top() + band.height(), rect.width(), rect.height() - band.height()),
        title, logicalIndex, true);
}

bool GroupedHeaderView::inGroupBand(const QPoint& pos) const
{
    const int column = logicalIndexAt(pos);
    // Only the upper band of a grouped column counts.
    if (pos.y() >= bandHeight() || groupOf(column) < 0)
        return false;
    // The edges between columns stay grips for resizing, as in the rest of the header.
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    const int left = sectionViewportPosition(column);
    const int right = left + sectionSize(column);
    return pos.x() > left + grip && pos.x() < right - grip;
}

void GroupedHeaderView::mousePressEvent(QMouseEvent* event)
{
    // A press on a group title would otherwise count as a click on the column below it.
    m_pressInBand = inGroupBand(event->position().toPoint());
    // The press is accepted without passing it to QHeaderView, so no sorting or selecting starts.
    if (m_pressInBand)
        return event->accept();
    QHeaderView::mousePressEvent(event);
}

void GroupedHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    // std::exchange clears the flag and returns its old value, so only the release that follows a
    // swallowed press is swallowed too.
    if (std::exchange(m_pressInBand, false))
        return event->accept();
    QHeaderView::mouseReleaseEvent(event);
}

void GroupedHeaderView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Tested on the double-click's own position, since it does not go through the press flag.
    if (inGroupBand(event->position().toPoint()))
        return event->accept();
    QHeaderView::mouseDoubleClickEvent(event);
}

/*
 * Paints a strip of texts, one per logical column, each placed at that column's current viewport
 * position in the header. The texts therefore follow resizing, moving and horizontal scrolling.
 * The strip repaints on header section changes and on new texts or a new color. The owning grid
 * sets its geometry and texts.
 */
#include "ui/GridFooter.h"

#include <QHeaderView>
#include <QPainter>

GridFooter::GridFooter(QHeaderView* columns, QWidget* parent) : QWidget(parent), m_columns(columns)
{
    connect(columns, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
    connect(columns, &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
    connect(columns, &QHeaderView::geometriesChanged, this, qOverload<>(&QWidget::update));
}

void GridFooter::setTexts(const QHash<int, QString>& texts)
{
    // Equal texts skip the repaint, since the grid refreshes the footer on every data change.
    if (texts == m_texts)
        return;
    m_texts = texts;
    update();
}

void GridFooter::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_color);
    const QColor line = palette().color(QPalette::Mid);
    p.setPen(line);
    p.drawLine(rect().topLeft(), rect().topRight());
    p.setPen(palette().color(QPalette::Text));
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
        const int column = it.key();
        // A column beyond the header's count, or a hidden one, gets no text.
        if (column >= m_columns->count() || m_columns->isSectionHidden(column))
            continue;
        const QRect cell(m_columns->sectionViewportPosition(column), 1,
                         m_columns->sectionSize(column), height() - 1);
        // Each text is inset 4 pixels on each side, and a long text is cut with an ellipsis at the
        // cell width.
        const QRect textRect = cell.adjusted(4, 0, -4, 0);
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(it.value(), Qt::ElideRight, textRect.width()));
    }
}

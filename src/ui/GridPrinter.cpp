/*
 * Lays the columns of a table model out as a ruled, paginated table and paints it on a QPrinter.
 * preparePrinter picks the A4 orientation from the summed column widths, and print uses the
 * printer as it is set up. print works in 96-dpi screen units scaled to the device. It takes the
 * rows the optional row filter passes, splits them into pages by how many rows fit under the
 * title, header and page footer, then paints each page's header, rows, optional footer row and
 * page-footer text. Cell text comes from the optional cell-text function, or else from the model's
 * display text.
 */
#include "ui/GridPrinter.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <cmath>

namespace {

// Layout is done in screen pixels so that printed columns keep the widths the user set.
constexpr qreal ScreenDpi = 96.0;
constexpr qreal MarginMm = 10.0;

// Converts millimetres to 96-dpi screen pixels; the 190 mm portrait width between margins gives
// 190 / 25.4 * 96 ≈ 718 pixels.
qreal mmToScreen(qreal mm)
{
    return mm / 25.4 * ScreenDpi;
}

// A page covers the half-open range [first, end) of the filtered row list; a page with first ==
// end carries only the footer row.
struct Page
{
    qsizetype first; // positions in the printed row list
    qsizetype end;
    bool footerRow;
};

} // namespace

GridPrinter::GridPrinter(const QAbstractItemModel& model) : m_model(model) {}

int GridPrinter::totalWidth() const
{
    // Sums the column widths; with no columns the result is 0.
    int width = 0;
    for (const Column& c : m_columns)
        width += c.width;
    return width;
}

QString GridPrinter::cellText(const QModelIndex& index) const
{
    return m_cellText ? m_cellText(index) : index.data(Qt::DisplayRole).toString();
}

void GridPrinter::preparePrinter(QPrinter& printer) const
{
    // A table wider than about 718 screen pixels, the portrait A4 width less both margins, gets a
    // landscape page.
    const qreal portraitWidth = mmToScreen(210.0 - 2 * MarginMm);
    const auto orientation =
        totalWidth() > portraitWidth ? QPageLayout::Landscape : QPageLayout::Portrait;
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation,
                                      QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm),
                                      QPageLayout::Millimeter));
}

bool GridPrinter::print(QPrinter& printer) const
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;

    const QRectF area = printer.pageRect(QPrinter::DevicePixel);
    // Device pixels per table unit; a 600-dpi printer gives 6.25.
    const qreal deviceScale = printer.resolution() / ScreenDpi;
    // Clamped to 1 so that an empty column list does not divide by zero.
    const int tableWidth = std::max(1, totalWidth());
    // The table only ever shrinks, never grows. A landscape page is 277 mm ≈ 1047 units wide, so a
    // 1400-pixel table gets fit ≈ 0.75.
    const qreal fit = std::min<qreal>(1.0, area.width() / deviceScale / tableWidth);
    const qreal scale = deviceScale * fit;
    // Page size in table units, the coordinates every drawing call below uses once the painter is
    // scaled.
    const qreal pageWidth = area.width() / scale;
    const qreal pageHeight = area.height() / scale;

    QFont body = QGuiApplication::font();
    // Points become screen pixels at 72 points per inch; the default 10 points gives lround(13.33)
    // = 13 pixels.
    body.setPixelSize(int(std::lround(m_pointSize * ScreenDpi / 72.0)));
    QFont bold = body;
    bold.setBold(true);
    QFont titleFont = bold;
    // Integer arithmetic: a 13-pixel body gives a 19-pixel title.
    titleFont.setPixelSize(body.pixelSize() * 3 / 2);
    const QFontMetricsF bodyMetrics(body, painter.device());
    const QFontMetricsF titleMetrics(titleFont, painter.device());

    // One text line plus 8 units of padding, rounded up; a 15.2-unit line gives rows of 24.
    const qreal rowHeight = std::ceil(bodyMetrics.height() + 8);
    // With groups the header has two rows, the group titles above the column titles.
    const qreal headerHeight = rowHeight * (m_groups.isEmpty() ? 1 : 2);
    const qreal titleHeight = m_title.isEmpty() ? 0 : std::ceil(titleMetrics.height() * 2);
    const qreal pageFooterHeight = rowHeight * 1.5;
    const bool hasFooterRow = !m_footerTexts.isEmpty();

    QList<int> rows;
    for (int r = 0; r < m_model.rowCount(); ++r) {
        if (!m_acceptRow || m_acceptRow(r))
            rows.append(r);
    }

    // Counts the rows that fit below the title (first page only), the header and the page footer.
    // The count is at least 1 so that paging always advances, even on a page too short for any
    // row.
    auto capacity = [&](bool firstPage) {
        const qreal room =
            pageHeight - (firstPage ? titleHeight : 0) - headerHeight - pageFooterHeight;
        return std::max<qsizetype>(1, qsizetype(room / rowHeight));
    };
    QList<Page> pages;
    qsizetype next = 0;
    // The do-while makes at least one page even when no row passes the filter, so the title and
    // header still print.
    do {
        const qsizetype fits = capacity(pages.isEmpty());
        const qsizetype count = std::min(fits, rows.size() - next);
        pages.append({next, next + count, false});
        next += count;
    } while (next < rows.size());
    if (hasFooterRow) {
        Page& last = pages.last();
        // The footer row joins the last page only when it has room for one more row. With a
        // capacity of 40 and 40 rows on that page, the footer gets a page of its own.
        if (last.end - last.first < capacity(pages.size() == 1))
            last.footerRow = true;
        else
            pages.append({rows.size(), rows.size(), true});
    }

    // Left edge of each column, as running sums: widths 80, 120 and 60 give 0, 80 and 200.
    QList<qreal> lefts;
    qreal x = 0;
    for (const Column& c : m_columns) {
        lefts.append(x);
        x += c.width;
    }
    const QPen rule(Qt::black, 0.6);
    // Draws the cell's border, then its text 3 units in from each side, cut at the right with an
    // ellipsis when it does not fit.
    auto drawCell = [&](const QRectF& cell, const QString& text, Qt::Alignment alignment,
                        const QFontMetricsF& metrics) {
        painter.drawRect(cell);
        const QRectF inner = cell.adjusted(3, 0, -3, 0);
        painter.drawText(inner, int(alignment),
                         metrics.elidedText(text, Qt::ElideRight, inner.width()));
    };

    // The date is read once, so every page shows the same {date}.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (qsizetype p = 0; p < pages.size(); ++p) {
        if (p > 0)
            printer.newPage();
        // Reset before scaling so that the scale does not multiply from page to page.
        painter.resetTransform();
        painter.scale(scale, scale);
        painter.setPen(rule);
        qreal y = 0;
        if (p == 0 && !m_title.isEmpty()) {
            painter.setFont(titleFont);
            painter.drawText(QRectF(0, 0, std::min<qreal>(pageWidth, tableWidth), titleHeight),
                             Qt::AlignCenter, m_title);
            y += titleHeight;
        }

        painter.setFont(bold);
        painter.setBrush(QColor(238, 238, 238));
        // Marks the columns that lie under a group; their own titles go into the lower header row.
        QList<bool> grouped(m_columns.size(), false);
        for (const Group& g : m_groups) {
            // A group whose range falls outside the column list, or runs backwards, is not drawn.
            if (g.first < 0 || g.last >= m_columns.size() || g.first > g.last)
                continue;
            const qreal right = lefts[g.last] + m_columns[g.last].width;
            drawCell(QRectF(lefts[g.first], y, right - lefts[g.first], rowHeight), g.title,
                     Qt::AlignCenter, bodyMetrics);
            for (int i = g.first; i <= g.last; ++i)
                grouped[i] = true;
        }
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            // A grouped column's title fills the lower header row; any other title spans both
            // rows.
            const qreal top = grouped[i] ? y + rowHeight : y;
            drawCell(QRectF(lefts[i], top, m_columns[i].width, y + headerHeight - top),
                     m_columns[i].title, Qt::AlignCenter, bodyMetrics);
        }
        painter.setBrush(Qt::NoBrush);
        y += headerHeight;

        painter.setFont(body);
        for (qsizetype r = pages[p].first; r < pages[p].end; ++r) {
            for (qsizetype i = 0; i < m_columns.size(); ++i) {
                // rows[r] turns a page position back into a model row.
                const QModelIndex index = m_model.index(rows[r], m_columns[i].column);
                drawCell(QRectF(lefts[i], y, m_columns[i].width, rowHeight), cellText(index),
                         m_columns[i].alignment, bodyMetrics);
            }
            y += rowHeight;
        }
        if (pages[p].footerRow) {
            for (qsizetype i = 0; i < m_columns.size(); ++i) {
                drawCell(QRectF(lefts[i], y, m_columns[i].width, rowHeight),
                         m_footerTexts.value(m_columns[i].column), Qt::AlignLeft | Qt::AlignVCenter,
                         bodyMetrics);
            }
        }

        QString footer = m_pageFooter;
        // For page 3 of 12, "{page}" becomes 3 and "{pages}" becomes 12.
        footer.replace(QStringLiteral("{page}"), QString::number(p + 1))
            .replace(QStringLiteral("{pages}"), QString::number(pages.size()))
            .replace(QStringLiteral("{date}"), today);
        // Drawn in the band at the foot of the page that capacity kept free of rows.
        painter.drawText(QRectF(0, pageHeight - pageFooterHeight, pageWidth, pageFooterHeight),
                         Qt::AlignCenter, footer);
    }
    return painter.end();
}

/*
 * Paints a ruler beside the page view for the page the caret is on, or for the page at the centre
 * of the viewport. It reads the page rectangle and scale from the EditorView and the text area
 * from the sheet's PageLayout, shades the paper, whitens the text area and draws millimetre ticks
 * counted from the text area's start. The horizontal ruler also marks the indents of the caret's
 * paragraph with triangles.
 */
#include "editor/internal/Ruler.h"

#include "editor/internal/EditorView.h"
#include "editor/internal/PageLayout.h"
#include "editor/internal/SheetText.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// Ruler depth in widget pixels; the bands and labels leave 3 px at each side.
constexpr int Thickness = 20;
const QColor MarginShade(200, 200, 200);
const QColor Paper(Qt::white);
const QColor Marker(90, 90, 90);

// Fills a triangle whose tip is at (x, y) and whose 10 px base lies 5 px above the tip when
// pointingDown, 5 px below it otherwise.
void triangle(QPainter& painter, double x, double y, bool pointingDown)
{
    const double h = 5;
    QPainterPath path;
    path.moveTo(x - h, pointingDown ? y - h : y + h);
    path.lineTo(x + h, pointingDown ? y - h : y + h);
    path.lineTo(x, y);
    path.closeSubpath();
    painter.fillPath(path, Marker);
}

} // namespace

Ruler::Ruler(Qt::Orientation orientation, EditorView* view, QWidget* parent)
    : QWidget(parent), m_orientation(orientation), m_view(view)
{
    setSizePolicy(orientation == Qt::Horizontal
                      ? QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed)
                      : QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding));
}

QSize Ruler::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(100, Thickness) : QSize(Thickness, 100);
}

void Ruler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const SheetText* sheet = m_view->sheet();
    if (!sheet)
        return;
    const bool horizontal = m_orientation == Qt::Horizontal;
    // The caret's page while it is in sight, else the page in the middle of the view.
    int page = m_view->currentPage();
    // The caret's page is kept only while its rectangle meets the viewport; otherwise the page
    // under the viewport's centre is shown.
    if (!m_view->pageRect(page).intersects(QRectF(m_view->viewport()->rect())))
        page = m_view->pageAt(m_view->viewport()->rect().center(), nullptr);
    // The page rectangle is in viewport coordinates; the difference between both widgets' origins
    // in the window moves it into the ruler's own coordinates.
    const QPoint offset =
        m_view->viewport()->mapTo(window(), QPoint(0, 0)) - mapTo(window(), QPoint(0, 0));
    const QRectF paper = m_view->pageRect(page).translated(offset);
    const double s = m_view->scale();
    // The text area is in layout pixels, so each of its edges is multiplied by the view scale
    // before use.
    const QRectF body = sheet->pageLayout()->geometry().body;

    // The paper, with the margins shaded.
    const double start = horizontal ? paper.left() : paper.top();
    const double length = horizontal ? paper.width() : paper.height();
    const double textStart = start + (horizontal ? body.left() : body.top()) * s;
    const double textEnd = start + (horizontal ? body.right() : body.bottom()) * s;
    auto band = [&](double from, double to, const QColor& color) {
        if (horizontal)
            painter.fillRect(QRectF(from, 3, to - from, Thickness - 6), color);
        else
            painter.fillRect(QRectF(3, from, Thickness - 6, to - from), color);
    };
    // The whole paper is shaded first, then the text area is painted white over it, leaving only
    // the margins grey.
    band(start, start + length, MarginShade);
    band(textStart, textEnd, Paper);

    // Millimetre ticks counted from the start of the text area, centimetres numbered.
    painter.setPen(palette().windowText().color());
    QFont small = font();
    small.setPixelSize(9);
    painter.setFont(small);
    const double perMm = PageUnits::toPixels(10) * s;
    // Whole ticks that fit between the paper's start and the text start, and from the text start
    // to the paper's end; with 75 px of margin and 3 px per step, before is 25.
    const int before = int((textStart - start) / perMm);
    const int after = int((start + length - textStart) / perMm);
    for (int mm = -before; mm <= after; ++mm) {
        const double at = textStart + mm * perMm;
        // Every tenth tick gets its number instead of a line; the absolute value numbers ticks in
        // the margin too, so mm = -20 reads "2". Tick 0 is drawn as a line.
        if (mm % 10 == 0 && mm != 0) {
            const QString label = QString::number(std::abs(mm / 10));
            if (horizontal)
                painter.drawText(QRectF(at - 10, 3, 20, Thickness - 6), Qt::AlignCenter, label);
            else
                painter.drawText(QRectF(3, at - 6, Thickness - 6, 12), Qt::AlignCenter, label);
            continue;
        }
        // When a step is under 3 px, only every fifth tick is drawn, so the ticks stay apart.
        if (perMm < 3 && mm % 5 != 0)
            continue;
        // Ticks at multiples of five are 4 px long, the others 2 px, centred across the ruler.
        const double tick = mm % 5 == 0 ? 4 : 2;
        const double mid = Thickness / 2.0;
        if (horizontal)
            painter.drawLine(QPointF(at, mid - tick / 2), QPointF(at, mid + tick / 2));
        else
            painter.drawLine(QPointF(mid - tick / 2, at), QPointF(mid + tick / 2, at));
    }

    if (!horizontal)
        return;
    // The caret's paragraph: first-line indent above, left and right indents below.
    const QTextBlock block = m_view->textCursor().block();
    const QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
    if (!layout || layout->lineCount() == 0)
        return;
    // Header and footer texts are laid out from x = 0 of their own rectangles, so the rectangle's
    // left edge is added to bring them into page coordinates; body text needs no offset.
    double origin = 0;
    if (m_view->story() == EditorView::Story::Header)
        origin = sheet->headerRect().left();
    else if (m_view->story() == EditorView::Story::Footer)
        origin = sheet->footerRect().left();
    // All three indents are read from the first line: the layout's x gives the left indent, the
    // first line's x adds the first-line indent, and the first line's width ends at the right
    // indent.
    const QTextLine first = layout->lineAt(0);
    const double left = start + (origin + layout->position().x()) * s;
    const double firstLine = left + first.x() * s;
    const double right = firstLine + first.width() * s;
    triangle(painter, firstLine, 7, true);
    triangle(painter, left, Thickness - 7, false);
    triangle(painter, right, Thickness - 7, false);
}

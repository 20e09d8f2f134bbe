/*
 * Paints a millimetre scale along one edge, shifted by the scroll offset: a tick each millimetre,
 * longer ones each 5 and 10 mm, and the centimetre number beside each 10 mm tick.
 */
#include "editor/Ruler.h"

#include <QPainter>

namespace {
constexpr int Thickness = 18;
}

Ruler::Ruler(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation)
{
    setSizePolicy(orientation == Qt::Horizontal
                      ? QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed)
                      : QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding));
}

void Ruler::setOffset(int pixels)
{
    if (offset_ != pixels) {
        offset_ = pixels;
        update();
    }
}

QSize Ruler::sizeHint() const
{
    return orientation_ == Qt::Horizontal ? QSize(100, Thickness) : QSize(Thickness, 100);
}

void Ruler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().windowText().color());
    const bool horizontal = orientation_ == Qt::Horizontal;
    const int length = horizontal ? width() : height();
    const double pixelsPerMm = logicalDpiX() / 25.4;
    // Starts at the millimetre at or just before the visible edge: at 96 dpi, 3.78 px per mm, an
    // offset of 100 px starts at 26 mm, drawn at -2.
    const int firstMm = int(offset_ / pixelsPerMm);
    for (int mm = firstMm;; ++mm) {
        const int at = int(mm * pixelsPerMm) - offset_;
        if (at > length)
            break;
        // With Thickness 18 the ticks are 9, 6 and 3 px long.
        const int tick =
            mm % 10 == 0 ? Thickness / 2 : (mm % 5 == 0 ? Thickness / 3 : Thickness / 5);
        if (horizontal)
            painter.drawLine(at, Thickness - tick, at, Thickness);
        else
            painter.drawLine(Thickness - tick, at, Thickness, at);
        // Zero gets no label.
        if (mm % 10 == 0 && mm > 0) {
            const QString label = QString::number(mm / 10);
            if (horizontal)
                painter.drawText(at + 2, Thickness / 2, label);
            else
                painter.drawText(1, at - 2, label);
        }
    }
}

#include "editor/PageSetup.h"

#include <utility>

using PageUnits::toPixels;

PageSetup PageSetup::turned() const
{
    // The margins go with the sides as a transposed page has them, so that turning back gives
    // the set-up one started from.
    PageSetup t = *this;
    std::swap(t.width, t.height);
    std::swap(t.topMargin, t.leftMargin);
    std::swap(t.bottomMargin, t.rightMargin);
    return t;
}

bool PageSetup::isValid() const
{
    auto side = [](int v) { return v >= MinSide && v <= MaxSide; };
    auto margin = [](int v) { return v >= 0 && v <= MaxSide; };
    return side(width) && side(height) && margin(topMargin) && margin(bottomMargin) &&
           margin(leftMargin) && margin(rightMargin) && margin(headerDistance) &&
           margin(footerDistance) && width - leftMargin - rightMargin >= MinTextSide &&
           height - topMargin - bottomMargin >= MinTextSide;
}

QSizeF PageSetup::pagePixels() const
{
    return QSizeF(toPixels(width), toPixels(height));
}

QRectF PageSetup::bodyPixels() const
{
    return QRectF(toPixels(leftMargin), toPixels(topMargin),
                  toPixels(width - leftMargin - rightMargin),
                  toPixels(height - topMargin - bottomMargin));
}

#pragma once

#include <QRectF>
#include <QSizeF>

// Lengths on paper are kept in tenths of a millimetre, the unit the host passes for object
// positions (an A4 page is 2100 x 2970). Layout works in "layout pixels" of 1/96 inch, the unit
// Qt's text layout measures fonts in; screen, printer and PDF scale those to their own devices.
namespace PageUnits {

constexpr double LayoutDpi = 96.0;
constexpr double PixelsPerTenthMm = LayoutDpi / 254.0;

constexpr double toPixels(double tenthsOfMm)
{
    return tenthsOfMm * PixelsPerTenthMm;
}
constexpr double toTenthsOfMm(double pixels)
{
    return pixels / PixelsPerTenthMm;
}
// Font sizes are points; a point is 1/72 inch.
constexpr double pointsToPixels(double points)
{
    return points * LayoutDpi / 72.0;
}

} // namespace PageUnits

// Paper, orientation and margins of a sheet's pages, in tenths of a millimetre. Width and height
// are those of the paper as it lies (a landscape A4 is 2970 wide).
struct PageSetup
{
    int width = 2100;
    int height = 2970;
    int topMargin = 254;
    int bottomMargin = 254;
    int leftMargin = 318;
    int rightMargin = 318;
    // From the paper's edge to the header's top and to the footer's bottom.
    int headerDistance = 150;
    int footerDistance = 175;

    // Smallest and largest paper side accepted, and the least room left for text.
    static constexpr int MinSide = 500;
    static constexpr int MaxSide = 20000;
    static constexpr int MinTextSide = 100;

    bool operator==(const PageSetup&) const = default;

    bool isLandscape() const { return width > height; }
    // The same paper turned to the other orientation, margins turned with it.
    PageSetup turned() const;
    // Sides within limits and margins leaving at least MinTextSide for text in each direction.
    bool isValid() const;

    QSizeF pagePixels() const;
    // The text area of a page when neither header nor footer needs more room than the margins.
    QRectF bodyPixels() const;
};

/*
 * Lays a sheet's pages out on paper-sized paged devices. paperOf turns the sheet's page setup into
 * a margin-free QPageLayout. paintPages maps a 1-based page range onto the sheet's pages and
 * paints each one through PagePainter, scaled from layout pixels to the device's resolution.
 * exportPdf runs paintPages into an in-memory QPdfWriter, corrects the result's text layer, and
 * only then commits it to the target file.
 */
#include "editor/internal/Printing.h"

#include "editor/internal/PagePainter.h"
#include "editor/internal/PdfTextLayer.h"
#include "editor/internal/SheetText.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace Printing {

QPageLayout paperOf(const SheetText& sheet)
{
    const PageSetup& setup = sheet.pageSetup();
    const bool landscape = setup.isLandscape();
    // The setup's sizes are in tenths of a millimetre: a 2100 by 2970 setup gives a 210 by 297 mm
    // page.
    const double w = (landscape ? setup.height : setup.width) / 10.0;
    const double h = (landscape ? setup.width : setup.height) / 10.0;
    return QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

bool paintPages(QPagedPaintDevice& device, const SheetText& sheet, int from, int to)
{
    const int count = sheet.pageCount();
    // A 0 or negative bound means the first page, and pages outside the sheet are clamped into it.
    // With 5 pages, from 7 gives first = 4.
    const int first = std::clamp(from > 0 ? from - 1 : 0, 0, count - 1);
    // last is never below first: from 3 and to 2 print just page index 2.
    const int last = std::clamp(to > 0 ? to - 1 : count - 1, first, count - 1);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Layout pixels are 1/96 inch; the device has its own resolution.
    const double sx = device.logicalDpiX() / PageUnits::LayoutDpi;
    // At 600 dpi this gives 600/96 = 6.25 device units per layout pixel.
    const double sy = device.logicalDpiY() / PageUnits::LayoutDpi;
    PagePainter::Options options;
    options.screen = false;
    for (int page = first; page <= last; ++page) {
        // The device opens on its first page, so a new page is needed only before each later one.
        if (page > first && !device.newPage())
            return false;
        // Saving and restoring keeps the scale from compounding from page to page.
        painter.save();
        painter.scale(sx, sy);
        PagePainter::paintPage(painter, sheet, page, options);
        painter.restore();
    }
    return painter.end();
}

bool exportPdf(const SheetText& sheet, const QString& path, const QString& title, int from, int to)
{
    // Until commit, QSaveFile writes to a temporary file, so every early return leaves an existing
    // file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The text layer is corrected before anything reaches the file.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The writer's scope ends before the buffer is read, because the PDF is only complete once
        // the writer is destroyed.
        QPdfWriter writer(&pdf);
        writer.setPageLayout(paperOf(sheet));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("larkwell"));
        writer.setResolution(600);
        if (!paintPages(writer, sheet, from, to))
            return false;
    }
    const QByteArray bytes = PdfTextLayer::corrected(pdf.data());
    // A short write or a failed commit also leaves the old file in place.
    return file.write(bytes) == bytes.size() && file.commit();
}

} // namespace Printing

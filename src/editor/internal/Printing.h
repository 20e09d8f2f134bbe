#pragma once

#include "editor/internal/Private.h"

#include <QString>

class QPageLayout;
class QPagedPaintDevice;
class SheetText;

// Puts a sheet's pages on paper or into a PDF file through the same page painter as the screen:
// header, footer, page numbers, objects and revision marks as shown. Printers are the editor
// widget's business (PrinterOutput): QPrinter brings Qt Widgets, which the document model does
// without.
namespace Printing {

// The sheet's paper, without margins: the page painter places the text within the sheet's own.
QPageLayout paperOf(const SheetText& sheet);

// Paints pages `from` to `to` (counted from 1; 0 for the first or last page) onto a paged device,
// one device page per sheet page, at the sheet's paper size. False when the device cannot be
// painted on.
bool paintPages(QPagedPaintDevice& device, const SheetText& sheet, int from = 0, int to = 0);

// Writes the sheet (pages `from` to `to`, as for paintPages) as a PDF file; an existing file is
// replaced only once the new one is complete.
bool exportPdf(const SheetText& sheet, const QString& path, const QString& title, int from = 0,
               int to = 0);

} // namespace Printing

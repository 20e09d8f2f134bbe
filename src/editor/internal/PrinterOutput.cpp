#include "editor/internal/PrinterOutput.h"

#include "editor/PdfText.h"
#include "editor/internal/Printing.h"

#include <QPageLayout>
#include <QPrinter>

namespace PrinterOutput {

bool print(QPrinter& printer, const SheetText& sheet)
{
    printer.setFullPage(true);
    printer.setPageLayout(Printing::paperOf(sheet));
    if (!Printing::paintPages(printer, sheet, printer.fromPage(), printer.toPage()))
        return false;
    // The pages are out whether or not their text layer could be corrected afterwards.
    PdfText::correctPrinterOutput(printer);
    return true;
}

} // namespace PrinterOutput

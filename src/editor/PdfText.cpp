#include "editor/PdfText.h"

#include "editor/internal/PdfTextLayer.h"

#include <QPaintEngine>
#include <QPrinter>

namespace PdfText {

bool correctPrinterOutput(QPrinter& printer)
{
    // A preview paints into pictures of its own, whatever the printer's file says.
    const QPaintEngine* engine = printer.paintEngine();
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty() ||
        !engine || engine->type() != QPaintEngine::Pdf)
        return true;
    return PdfTextLayer::correctFile(printer.outputFileName());
}

} // namespace PdfText

#pragma once

#include "editor/internal/Private.h"

class QPrinter;
class SheetText;

// Printing a sheet on a QPrinter, the editor widget's part of printing: QPrinter comes with Qt
// Widgets, which the document model does without (it writes PDF files through QPdfWriter).
namespace PrinterOutput {

// Sets the printer to the sheet's paper and prints the pages of the printer's page range (all
// of them when it has none). A printer printing into a PDF file gets the file's text layer
// corrected as exported PDF files have it.
bool print(QPrinter& printer, const SheetText& sheet);

} // namespace PrinterOutput

#pragma once

class QPrinter;

// The text a PDF reader finds in a PDF file printed through a QPrinter. Qt names each glyph after
// the lowest code point its font draws with it, so the CJK faces turn 文 into the Kangxi radical
// ⽂ and spaces into tabs in what is copied or searched. The editor corrects the files it writes
// itself; any other printing of the program that may go into a PDF file (a grid's print, say)
// calls this once its painter has ended.
namespace PdfText {

// Corrects the file the printer wrote when it printed into a PDF file, in place and only by a
// complete corrected copy; nothing for a real printer or a print preview. True when there was
// nothing to correct; false when the file could not be read or written back, which leaves it as
// Qt wrote it.
bool correctPrinterOutput(QPrinter& printer);

} // namespace PdfText

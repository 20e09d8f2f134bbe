#pragma once

#include "editor/internal/Private.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The text a PDF reader finds in the PDF files the program writes. Qt's PDF writer names every
// glyph after the lowest code point the font draws with it; the CJK faces draw 文 and the Kangxi
// radical ⽂, 页 and ⻚, the space and the tab with one glyph each, so copied or searched text
// came out as radicals and tabs. These functions rename such glyphs after the character a
// document holds. The pages themselves are not touched.
//
// Call after the PDF is complete: PdfTextLayer::correctFile(path); for a QPrinter, whose file
// exists only once its painter has ended, PdfText::correctPrinterOutput (editor/PdfText.h).
namespace PdfTextLayer {

// The PDF with every embedded font's text map corrected. A file that is not laid out the way Qt
// writes PDF files, or that needs nothing, comes back unchanged.
QByteArray corrected(const QByteArray& pdf);

// Corrects a PDF file in place; the file is replaced only by a complete corrected copy. False
// when the file cannot be read or written back; it is then left as it was.
bool correctFile(const QString& path);

// What a glyph Qt named after `codePoint` may stand for instead, the likeliest first; empty when
// the code point names its glyph well. A font draws each character with one glyph only, so a
// reading another glyph of the same font already has is not this glyph's.
QList<char32_t> readingsOf(char32_t codePoint);

} // namespace PdfTextLayer

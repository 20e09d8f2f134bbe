#pragma once

#include "editor/internal/Private.h"

#include "editor/internal/PageLayout.h"

#include <QRectF>

class QPainter;
class SheetText;
struct PageObject;

// Draws one page of a sheet: objects behind the text, header, body text, footer, objects in
// front. The screen, the print preview, the printer and PDF files all draw through here, so what
// prints is what the user saw.
namespace PagePainter {

enum class Editing
{
    Body,
    Header,
    Footer,
};

struct Options
{
    bool screen = false;
    Editing editing = Editing::Body;
    int editingPage = 0;          // the page whose header or footer holds the caret
    PageLayout::DrawContext text; // caret and selection of the story being edited
    int selectedObject = 0;
    // Only this part of the page (in page coordinates) needs drawing; null for the whole page.
    QRectF exposed;
};

// The painter's coordinates are layout pixels with the page's top-left at (0, 0).
void paintPage(QPainter& painter, const SheetText& sheet, int page, const Options& options);

// Where an object stands, in layout pixels from its page's top-left; `page` receives its page.
QRectF objectRect(const SheetText& sheet, const PageObject& object, int* page);

} // namespace PagePainter

#pragma once

#include "editor/internal/Private.h"

#include <QDate>
#include <QTextFormat>

class QAbstractTextDocumentLayout;

// Objects that sit in a line of text: pictures, and the page-number, page-count and date fields
// of headers and footers. A field is one object character whose text is decided when its page is
// drawn.
namespace InlineObjects {

constexpr int PageNumber = QTextFormat::UserObject + 1;
constexpr int PageCount = QTextFormat::UserObject + 2;
constexpr int PrintDate = QTextFormat::UserObject + 3;

inline bool isFieldObject(int objectType)
{
    return objectType == PageNumber || objectType == PageCount || objectType == PrintDate;
}

// What fields show while a page is being drawn.
struct PaintState
{
    int page = 0; // counted from 0
    int pageCount = 1;
    QDate date = QDate::currentDate();
};
void setPaintState(const PaintState& state);
const PaintState& paintState();

// The text a field shows in the current paint state.
QString fieldText(int objectType);

void registerHandlers(QAbstractTextDocumentLayout* layout);

} // namespace InlineObjects

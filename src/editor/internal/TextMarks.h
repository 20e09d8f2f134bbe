#pragma once

#include "editor/internal/Private.h"

#include <QTextFormat>

// Format properties the editor adds to Qt's own. A revision mark is only the id of a
// record in the document's RevisionTable: who and when live in the record, never in the format,
// so that typing does not mint a new format per keystroke and a colour change rewrites no text.
namespace TextMarks {

constexpr int RevisionId = QTextFormat::UserProperty + 1; // int, 0 or absent: not a revision
constexpr int Field = QTextFormat::UserProperty + 2;      // bool: part of a form field
constexpr int FieldName = QTextFormat::UserProperty + 3;  // QString: the field's name, may be empty
// On a table cell's format: text typed into the cell is a form field, even in an empty cell.
constexpr int FieldCell = QTextFormat::UserProperty + 4; // bool
// On a table cell's format: the least height of the cell's row, in layout pixels.
constexpr int CellMinHeight = QTextFormat::UserProperty + 5; // double
// On a table's format: no edit may change the table's cells or structure.
constexpr int ReadOnlyTable = QTextFormat::UserProperty + 6; // bool
// On a list's format: items are numbered in Chinese numerals (一, 二, ... 十一) instead of digits.
constexpr int ChineseNumbering = QTextFormat::UserProperty + 7; // bool
// On a paragraph's format: the revision under which the paragraph became a list item, or stopped
// being one, while changes were tracked.
constexpr int ListRevision = QTextFormat::UserProperty + 8; // int

inline int revisionOf(const QTextFormat& format)
{
    return format.intProperty(RevisionId);
}
inline bool isField(const QTextFormat& format)
{
    return format.boolProperty(Field);
}
inline bool isFieldCell(const QTextFormat& format)
{
    return format.boolProperty(FieldCell);
}

} // namespace TextMarks

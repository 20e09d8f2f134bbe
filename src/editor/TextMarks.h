#pragma once

#include <QTextFormat>

// Character-format properties the editor adds to Qt's own. A revision mark is only the id of a
// record in the document's RevisionTable: who and when live in the record, never in the format,
// so that typing does not mint a new format per keystroke and a colour change rewrites no text.
namespace TextMarks {

constexpr int RevisionId = QTextFormat::UserProperty + 1; // int, 0 or absent: not a revision
constexpr int Field = QTextFormat::UserProperty + 2;      // bool: part of a form field
constexpr int FieldName = QTextFormat::UserProperty + 3;  // QString: the field's name, may be empty

inline int revisionOf(const QTextFormat& format)
{
    return format.intProperty(RevisionId);
}
inline bool isField(const QTextFormat& format)
{
    return format.boolProperty(Field);
}

} // namespace TextMarks

#pragma once

#include <QString>

class DocumentEditor;
class WorkContext;

// How the writing aids change the record open in the main editor. Both go through the editor's
// edit check, so the record's rights and revision tracking apply as they do to typing; whatever
// the outcome, the user is told (a refusal by the record's rules is told by those rules).
namespace OpenRecordEdits {

// Inserts text at the caret, replacing a selection. True when it was inserted.
bool insertAtCaret(DocumentEditor& editor, const WorkContext& ctx, const QString& text);

enum class Fill
{
    Filled,
    NotFound, // the record holds no "{keyword}"
    Refused,  // no record, a read-only one, or its rules refused the change
};

// Replaces every "{keyword}" of the record (its header and footer included) by text and says so.
Fill fillKeyword(DocumentEditor& editor, const WorkContext& ctx, const QString& keyword,
                 const QString& text);

} // namespace OpenRecordEdits

#pragma once

#include "editor/internal/Private.h"

#include "editor/internal/RevisionTable.h"

#include <QDateTime>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>

class QTextDocument;
class QTextDocumentFragment;

// Who is editing and whether the edit is tracked. With tracking on, inserted text is marked as
// the author's insertion, removed text stays and is marked as the author's deletion, except text
// the same author inserted, which simply goes.
struct EditAuthor
{
    RevisionTable* table = nullptr;
    QString name;
    bool tracking = false;
    QDateTime now;
};

// Edits on one sheet's text that respect revision tracking. They work on positions of a
// QTextDocument and never touch the structure of tables: the characters that begin and end
// frames and cells are left alone by deletions, so a deletion across cells empties them and an
// acceptance can never merge two cells.
namespace RevisionEditing {

// The format new text takes: `base` without any revision, plus the author's insertion when
// tracking.
QTextCharFormat insertionFormat(QTextCharFormat base, EditAuthor& author);

// Inserts text at the cursor (its selection must be empty); "\n" starts a paragraph.
void insertText(QTextCursor& cursor, const QString& text, const QTextCharFormat& base,
                EditAuthor& author);
void insertFragment(QTextCursor& cursor, const QTextDocumentFragment& fragment, EditAuthor& author);

// Removes the characters of [from, to) or marks them deleted. Returns how many characters left
// the document, so that a caller can find where the range now ends.
int removeRange(QTextDocument* text, int from, int to, EditAuthor& author);
// The same for a cursor's selection, cell selections included; untracked, Qt's own removal. The
// cursor ends collapsed after whatever stays of the selection (struck-through text), ready for a
// replacement.
void removeSelection(QTextCursor& cursor, EditAuthor& author);

// Drops every tracked deletion and clears every mark.
void acceptAll(QTextDocument* text, const RevisionTable& table);

// The text as it reads with the revisions applied: deleted text (and a deleted paragraph break)
// is left out. Paragraphs and cells are separated by "\n".
QString visibleText(const QTextDocument* text, const RevisionTable& table);
// The paragraphs whose visible text holds any of `characters`, each followed by a line break.
QString visibleParagraphsWith(const QTextDocument* text, const RevisionTable& table,
                              QStringView characters);

// The format of the character at `position`, paragraph breaks included.
QTextCharFormat formatAt(const QTextDocument* text, int position);
bool isDeletedAt(const QTextDocument* text, const RevisionTable& table, int position);
// True for the characters that begin or end a frame or a table cell.
bool isStructural(const QTextDocument* text, int position);

// Form fields: whether new text at `position` would be inside a field, and the field format it
// would take; whether every character of [from, to) belongs to a field.
bool fieldAt(const QTextDocument* text, int position, QTextCharFormat* format = nullptr);
bool rangeIsField(const QTextDocument* text, int from, int to);

} // namespace RevisionEditing

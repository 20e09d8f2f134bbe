/*
 * Edits a QTextDocument while tracking changes. A character's revision sits in its format under
 * TextMarks::RevisionId, and RevisionTable says whether that revision is an insertion or a
 * deletion. Insertions take a fresh Insert revision from touch. Removals either delete text
 * outright or mark it with one Delete revision, and acceptAll later deletes or unmarks
 * accordingly. Most functions go through piecesOf, which splits a range into same-format runs plus
 * paragraph separators. Qt's frame markers (0xFDD0 and 0xFDD1), which bound tables and frames, are
 * never marked or removed.
 */
#include "editor/internal/RevisionEditing.h"

#include "editor/internal/TextMarks.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <vector>

namespace RevisionEditing {
namespace {

// Qt's characters for the start and end of a frame, such as a table.
constexpr char16_t FrameStart = 0xFDD0;
constexpr char16_t FrameEnd = 0xFDD1;

// A stretch of characters with one format, or one paragraph break.
struct Piece
{
    int position;
    int length;
    QTextCharFormat format;
    // True for a separator that bounds a frame or ends the document. Edits leave these alone.
    bool structural;
};

std::vector<Piece> piecesOf(const QTextDocument* text, int from, int to)
{
    std::vector<Piece> pieces;
    for (QTextBlock block = text->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Fragments are clipped to the range. For example, a fragment at 4..9 with from = 6
            // becomes a piece at 6 of length 3.
            const int a = std::max(fragment.position(), from);
            const int b = std::min(fragment.position() + fragment.length(), to);
            if (a < b)
                pieces.push_back(Piece{a, b - a, fragment.charFormat(), false});
        }
        // The position of the block's paragraph separator.
        const int end = block.position() + block.length() - 1;
        if (end >= from && end < to) {
            const QTextBlock next = block.next();
            const bool structural = !next.isValid() || isStructural(text, end);
            pieces.push_back(
                Piece{end, 1, next.isValid() ? next.charFormat() : QTextCharFormat(), structural});
        }
    }
    return pieces;
}

void select(QTextCursor& cursor, int from, int to)
{
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
}

void setRevision(QTextDocument* text, int from, int to, int revision)
{
    QTextCursor cursor(text);
    select(cursor, from, to);
    QTextCharFormat mark;
    mark.setProperty(TextMarks::RevisionId, revision);
    // The mark is merged into the existing format, so only the revision property changes.
    cursor.mergeCharFormat(mark);
}

bool ownInsertion(const RevisionTable& table, int revision, const QString& author)
{
    const RevisionRecord* record = table.find(revision);
    // Only an insertion by the same author can be removed without a trace.
    return record && record->kind == RevisionKind::Insert && record->author == author;
}

} // namespace

QTextCharFormat insertionFormat(QTextCharFormat base, EditAuthor& author)
{
    // Inserted text never inherits another revision or an object reference from the format it
    // copies.
    base.clearProperty(TextMarks::RevisionId);
    base.clearProperty(QTextFormat::ObjectIndex);
    if (author.tracking)
        base.setProperty(TextMarks::RevisionId,
                         author.table->touch(author.name, RevisionKind::Insert, author.now));
    return base;
}

namespace {

// New paragraphs take the format of the one they were split from, its list mark included; a new
// list item is the change of whoever typed it, tracked or not.
void markNewParagraphs(QTextCursor& cursor, int firstBlock, int revision)
{
    QTextDocument* text = cursor.document();
    for (QTextBlock block = text->findBlockByNumber(firstBlock + 1);
         block.isValid() && block.blockNumber() <= cursor.blockNumber(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        const bool marked = format.hasProperty(TextMarks::ListRevision);
        // Blocks that carry no mark and do not become a tracked list item are left alone.
        if (!marked && !(revision != 0 && block.textList()))
            continue;
        if (revision != 0 && block.textList())
            format.setProperty(TextMarks::ListRevision, revision);
        else
            format.clearProperty(TextMarks::ListRevision);
        QTextCursor(block).setBlockFormat(format);
    }
}

} // namespace

void insertText(QTextCursor& cursor, const QString& text, const QTextCharFormat& base,
                EditAuthor& author)
{
    QString normalized = text;
    // "a\r\nb\rc" becomes "a\nb\nc", so every line ending becomes one paragraph break.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    const int firstBlock = cursor.blockNumber();
    const QTextCharFormat format = insertionFormat(base, author);
    cursor.insertText(normalized, format);
    // Only an insertion that created paragraphs needs their block formats checked.
    if (cursor.blockNumber() != firstBlock)
        markNewParagraphs(cursor, firstBlock, TextMarks::revisionOf(format));
}

void insertFragment(QTextCursor& cursor, const QTextDocumentFragment& fragment, EditAuthor& author)
{
    const int start = cursor.position();
    cursor.insertFragment(fragment);
    const int end = cursor.position();
    if (!author.tracking)
        return;
    // All of the pasted text gets one new revision, replacing any revision marks the fragment
    // carried.
    const int revision = author.table->touch(author.name, RevisionKind::Insert, author.now);
    for (const Piece& piece : piecesOf(cursor.document(), start, end)) {
        if (!piece.structural)
            setRevision(cursor.document(), piece.position, piece.position + piece.length, revision);
    }
}

int removeRange(QTextDocument* text, int from, int to, EditAuthor& author)
{
    if (from >= to)
        return 0;
    const std::vector<Piece> pieces = piecesOf(text, from, to);
    // Zero until needed. A single Delete revision, created at most once, is then shared by every
    // piece this call marks.
    int deletion = 0;
    int removed = 0;
    QTextCursor cursor(text);
    // From the end, so that removals leave the positions of earlier pieces alone.
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
        const Piece& piece = *it;
        if (piece.structural)
            continue;
        const int revision = TextMarks::revisionOf(piece.format);
        bool remove = !author.tracking;
        if (author.tracking) {
            // Text already marked as deleted stays as it is.
            if (author.table->isDeletion(revision))
                continue;
            remove = ownInsertion(*author.table, revision, author.name);
        }
        if (remove) {
            select(cursor, piece.position, piece.position + piece.length);
            cursor.removeSelectedText();
            // Only characters that are really removed are counted. Text that is only marked keeps
            // its positions.
            removed += piece.length;
        } else {
            if (deletion == 0)
                deletion = author.table->touch(author.name, RevisionKind::Delete, author.now);
            setRevision(text, piece.position, piece.position + piece.length, deletion);
        }
    }
    return removed;
}

void removeSelection(QTextCursor& cursor, EditAuthor& author)
{
    // Untracked, Qt's own rules hold: a selection over a whole table takes the table with it.
    if (!author.tracking) {
        cursor.removeSelectedText();
        return;
    }
    QTextDocument* text = cursor.document();
    if (cursor.hasComplexSelection()) {
        int firstRow, rows, firstColumn, columns;
        cursor.selectedTableCells(&firstRow, &rows, &firstColumn, &columns);
        QTextTable* table = cursor.currentTable();
        // Cells are visited from the bottom right up, so removing text from one cell does not move
        // the cells still to be visited.
        for (int r = firstRow + rows - 1; r >= firstRow; --r) {
            for (int c = firstColumn + columns - 1; c >= firstColumn; --c) {
                const QTextTableCell cell = table->cellAt(r, c);
                // A merged cell covers several grid positions, and it is handled only at its own
                // top-left position.
                if (cell.row() != r || cell.column() != c)
                    continue;
                removeRange(text, cell.firstPosition(), cell.lastPosition(), author);
            }
        }
        const QTextTableCell first = table->cellAt(firstRow, firstColumn);
        cursor.setPosition(first.lastPosition());
        return;
    }
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    const int removed = removeRange(text, from, to, author);
    // Every removed character lay before to. For example, removing 4 own-inserted characters from
    // a 10-character selection puts the cursor at to - 4, the end of what is still marked.
    cursor.setPosition(to - removed);
}

namespace {

// Accepting a list change keeps the paragraph as it now is and forgets who made it one.
void clearListMarks(QTextCursor& cursor)
{
    for (QTextBlock block = cursor.document()->begin(); block.isValid(); block = block.next()) {
        if (!block.blockFormat().hasProperty(TextMarks::ListRevision))
            continue;
        QTextBlockFormat format = block.blockFormat();
        format.clearProperty(TextMarks::ListRevision);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
}

} // namespace

void acceptAll(QTextDocument* text, const RevisionTable& table)
{
    const int end = text->characterCount() - 1;
    const std::vector<Piece> pieces = piecesOf(text, 0, end);
    QTextCursor cursor(text);
    cursor.beginEditBlock();
    // Back to front, so removing text does not shift the positions of pieces not yet handled.
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
        const Piece& piece = *it;
        if (!piece.format.hasProperty(TextMarks::RevisionId))
            continue;
        const int revision = TextMarks::revisionOf(piece.format);
        select(cursor, piece.position, piece.position + piece.length);
        if (!piece.structural && table.isDeletion(revision)) {
            // A deleted paragraph separator is removed as well, which joins its two paragraphs.
            cursor.removeSelectedText();
        } else if (!piece.structural) {
            QTextCharFormat clean = piece.format;
            clean.clearProperty(TextMarks::RevisionId);
            cursor.setCharFormat(clean);
        }
    }
    clearListMarks(cursor);
    // The whole acceptance forms one undo step.
    cursor.endEditBlock();
}

namespace {

// A line break within a paragraph and a no-break space read as in plain text.
void asPlainCharacters(QString& text)
{
    for (QChar& c : text) {
        if (c == QChar::LineSeparator)
            c = u'\n';
        else if (c == QChar::Nbsp)
            c = u' ';
    }
}

} // namespace

QString visibleText(const QTextDocument* text, const RevisionTable& table)
{
    // Opening a record reads its whole text more than once, so this walks the fragments over one
    // copy of the raw text and asks whether a format is a deletion once per format, not once per
    // fragment: a long record has thousands of fragments and a handful of formats.
    const QList<QTextFormat> formats = text->allFormats();
    // A cache per format index: -1 not yet asked, 0 kept, 1 deleted.
    std::vector<signed char> deletion(size_t(formats.size()), -1);
    auto isDeleted = [&](int index) {
        if (index < 0 || index >= int(deletion.size()))
            return false;
        signed char& known = deletion[size_t(index)];
        if (known < 0)
            known = table.isDeletion(TextMarks::revisionOf(formats[index])) ? 1 : 0;
        return known == 1;
    };
    const QString raw = text->toRawText(); // one character per position
    QString out;
    out.reserve(raw.size());
    // Blocks follow each other from the start, and a block's fragments from the block's start:
    // counting lengths spares asking each for its position, which searches the document again.
    int position = 0;
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        if (position > 0) {
            const int before = position - 1;
            // A paragraph break's revision is read from the format of the block that follows it. A
            // break next to a frame marker is always kept.
            const char16_t c = before < raw.size() ? raw[before].unicode() : 0;
            const bool deletedBreak =
                c != FrameStart && c != FrameEnd && isDeleted(block.charFormatIndex());
            if (!deletedBreak)
                out += u'\n';
        }
        int at = position;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int length = fragment.length();
            if (!isDeleted(fragment.charFormatIndex()))
                out += QStringView(raw).mid(at, length);
            at += length;
        }
        // The block's length includes its separator, so position stays aligned with the raw text.
        position += block.length();
    }
    asPlainCharacters(out);
    return out;
}

QString visibleParagraphsWith(const QTextDocument* text, const RevisionTable& table,
                              QStringView characters)
{
    const QString raw = text->toRawText(); // one character per position
    // Where each character next stands in the raw text, deleted or not; only the paragraphs
    // there are read.
    std::vector<qsizetype> next;
    for (QChar c : characters)
        next.push_back(raw.indexOf(c));
    QString out;
    qsizetype from = 0;
    for (;;) {
        qsizetype hit = -1;
        for (size_t i = 0; i < next.size(); ++i) {
            // Only positions that fell behind the paragraph just read are searched again.
            if (next[i] >= 0 && next[i] < from)
                next[i] = raw.indexOf(characters[qsizetype(i)], from);
            if (next[i] >= 0 && (hit < 0 || next[i] < hit))
                hit = next[i];
        }
        // With no characters given, or none left to find, the loop ends with what it has gathered.
        if (hit < 0)
            break;
        const QTextBlock block = text->findBlock(int(hit));
        if (!block.isValid())
            break;
        // The search moves past this paragraph, so each paragraph is read at most once.
        from = block.position() + block.length();
        QString paragraph;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!table.isDeletion(TextMarks::revisionOf(fragment.charFormat())))
                paragraph += fragment.text();
        }
        asPlainCharacters(paragraph);
        for (QChar c : characters) {
            // A paragraph is kept only if one of the characters survives outside deleted text, and
            // then it is added once, followed by a newline.
            if (paragraph.contains(c)) {
                out += paragraph;
                out += u'\n';
                break;
            }
        }
    }
    return out;
}

QTextCharFormat formatAt(const QTextDocument* text, int position)
{
    const QTextBlock block = text->findBlock(position);
    if (!block.isValid())
        return {};
    // A paragraph separator carries the next block's format, as in piecesOf. The document's last
    // separator gets a default format.
    if (position == block.position() + block.length() - 1)
        return block.next().isValid() ? block.next().charFormat() : QTextCharFormat();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position))
            return fragment.charFormat();
    }
    return {};
}

bool isDeletedAt(const QTextDocument* text, const RevisionTable& table, int position)
{
    return table.isDeletion(TextMarks::revisionOf(formatAt(text, position)));
}

bool isStructural(const QTextDocument* text, int position)
{
    const char16_t c = text->characterAt(position).unicode();
    return c == FrameStart || c == FrameEnd;
}

bool fieldAt(const QTextDocument* text, int position, QTextCharFormat* format)
{
    const QTextBlock block = text->findBlock(position);
    if (!block.isValid())
        return false;
    auto take = [&](int at) {
        const QTextCharFormat f = formatAt(text, at);
        if (!TextMarks::isField(f))
            return false;
        if (format)
            *format = f;
        return true;
    };
    // Text typed at a field's end continues it, and so does text typed at its start.
    if (position > block.position() && take(position - 1))
        return true;
    // The search never crosses a paragraph break. A position on the separator is checked only
    // against the character before it.
    return position < block.position() + block.length() - 1 && take(position);
}

bool rangeIsField(const QTextDocument* text, int from, int to)
{
    for (const Piece& piece : piecesOf(text, from, to)) {
        if (piece.structural || !TextMarks::isField(piece.format))
            return false;
    }
    // An empty range gives no pieces, yet it is not a field.
    return from < to;
}

} // namespace RevisionEditing

/*
 * Carries out the edits requested on a sheet's text. Most of them first emit beforeEdit through
 * ask, so the host can refuse them. Then mayEditCursor, mayInsertAt or mayRemove check the mode
 * and any read-only tables, and only after that is the text changed, inside a QTextCursor edit
 * block and under the author taken from author(). Text goes in and out through the RevisionEditing
 * helpers with that author, which carries the tracking flag. m_group remembers the last typing or
 * deletion step by document, kind, key and caret position, and a later edit that matches it joins
 * the same undo block. Most other edits clear m_group, and so does any change of the active sheet.
 */
#include "editor/internal/EditController.h"

#include "editor/internal/ClipboardHtml.h"
#include "editor/internal/EditorDocument.h"
#include "editor/internal/SheetText.h"
#include "editor/internal/TextMarks.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <algorithm>

using namespace RevisionEditing;

namespace {

// Drops the milliseconds, so 10:15:07.845 becomes 10:15:07; this is the default clock, and
// setClock falls back to it.
QDateTime currentSecond()
{
    const QDateTime now = QDateTime::currentDateTime();
    return now.addMSecs(-now.time().msec());
}

// Only a non-empty text whose last character is whitespace counts, so "ab " is true while "" and
// "a" are false.
bool isSpace(const QString& text)
{
    return !text.isEmpty() && text.back().isSpace();
}

bool isReadOnlyTable(const QTextFrame* frame)
{
    return qobject_cast<const QTextTable*>(frame) &&
           frame->frameFormat().boolProperty(TextMarks::ReadOnlyTable);
}

// Walks outward from the innermost frame at the position through every parent, so a position in a
// table nested inside a locked table is still caught.
bool withinReadOnlyTable(QTextDocument* text, int position)
{
    for (QTextFrame* frame = text->frameAt(position); frame; frame = frame->parentFrame()) {
        if (isReadOnlyTable(frame))
            return true;
    }
    return false;
}

// Recurses only into frames that overlap [from, to], so a range whose two ends lie outside a
// locked table but which spans it is still found.
bool containsReadOnlyTable(const QTextFrame* frame, int from, int to)
{
    for (const QTextFrame* child : frame->childFrames()) {
        if (child->lastPosition() < from || child->firstPosition() > to)
            continue;
        if (isReadOnlyTable(child) || containsReadOnlyTable(child, from, to))
            return true;
    }
    return false;
}

// No edit may touch a read-only table: neither at a position inside one nor over a range that
// reaches into or across one.
bool touchesReadOnlyTable(QTextDocument* text, int from, int to)
{
    // The range search runs only for a real range; for a caret the two position checks already
    // cover it.
    return withinReadOnlyTable(text, from) || withinReadOnlyTable(text, to) ||
           (to > from && containsReadOnlyTable(text->rootFrame(), from, to));
}

// A cell converted to a form cell takes any text in the fields-only mode.
bool withinFieldCell(QTextDocument* text, int from, int to)
{
    // Both ends must lie inside the same field cell of the innermost table at from; a range that
    // starts in a field cell but runs past it gives false.
    auto* table = qobject_cast<QTextTable*>(text->frameAt(from));
    if (!table)
        return false;
    const QTextTableCell cell = table->cellAt(from);
    return cell.isValid() && TextMarks::isFieldCell(cell.format()) && to >= cell.firstPosition() &&
           to <= cell.lastPosition();
}

} // namespace

// Breaking the group on a sheet change means an edit after switching, even back to the same sheet
// and caret, starts a new undo step.
EditController::EditController(EditorDocument* document, QObject* parent)
    : QObject(parent), m_document(document), m_clock(currentSecond)
{
    connect(m_document, &EditorDocument::activeSheetChanged, this, [this] { breakGroup(); });
}

void EditController::setClock(std::function<QDateTime()> clock)
{
    // An empty function falls back to currentSecond, so author() always has a clock to call.
    m_clock = clock ? std::move(clock) : currentSecond;
}

bool EditController::setMode(int mode)
{
    // Any value outside 0 to 2 is rejected and leaves the current mode as it is.
    if (mode < FreeMode || mode > FieldsOnlyMode)
        return false;
    m_mode = mode;
    return true;
}

bool EditController::ask(EditRequest& request)
{
    emit beforeEdit(&request);
    // The host sees the request even in the read-only mode; the edit goes ahead only if the host
    // did not refuse and the mode is not ReadOnlyMode.
    return !request.isRefused() && m_mode != ReadOnlyMode;
}

EditAuthor EditController::author()
{
    // Built afresh for each edit, so the time stamp is the clock's value at that edit.
    return EditAuthor{&m_document->revisions(), m_userName, m_tracking, m_clock()};
}

// In the fields-only mode text may only enter a field; it takes the field's format.
bool EditController::mayEditCursor(const QTextCursor& cursor) const
{
    // Looks only at read-only tables, in every mode; the mode rules live in mayInsertAt and
    // mayRemove.
    return !touchesReadOnlyTable(cursor.document(), cursor.selectionStart(), cursor.selectionEnd());
}

// In fields-only mode, a field cell accepts anything except a multi-cell selection. Elsewhere a
// selection must lie wholly in field text, and for a caret fieldAt decides and is handed base to
// set the format.
bool EditController::mayInsertAt(const QTextCursor& cursor, QTextCharFormat& base) const
{
    if (!mayEditCursor(cursor))
        return false;
    if (m_mode != FieldsOnlyMode)
        return true;
    if (withinFieldCell(cursor.document(), cursor.selectionStart(), cursor.selectionEnd()))
        return !cursor.hasComplexSelection();
    if (cursor.hasComplexSelection())
        return false;
    if (cursor.hasSelection())
        return rangeIsField(cursor.document(), cursor.selectionStart(), cursor.selectionEnd());
    return fieldAt(cursor.document(), cursor.position(), &base);
}

// A field must keep at least one character, or there would be nowhere left to type into it.
bool EditController::mayRemove(QTextDocument* text, int from, int to) const
{
    if (touchesReadOnlyTable(text, from, to))
        return false;
    if (m_mode != FieldsOnlyMode || withinFieldCell(text, from, to))
        return true;
    if (!rangeIsField(text, from, to))
        return false;
    if (m_tracking)
        return true; // tracked deletions stay in place
    // Untracked text really goes, so the removal is allowed only if field text stays beside it in
    // the same paragraph. Either the character before from or the one at to must be a field;
    // otherwise removing a whole field is refused.
    const QTextBlock block = text->findBlock(from);
    const bool before = from > block.position() && TextMarks::isField(formatAt(text, from - 1));
    const bool after =
        to < block.position() + block.length() - 1 && TextMarks::isField(formatAt(text, to));
    return before || after;
}

// A joined block merges into the previous undo step; either way the caller must close it with
// endEditBlock.
void EditController::open(QTextCursor& cursor, bool join)
{
    if (join)
        cursor.joinPreviousEditBlock();
    else
        cursor.beginEditBlock();
}

bool EditController::replaceSelectionWith(QTextCursor& cursor, const QString& text, EditKind kind,
                                          bool join)
{
    // The base format comes from the first selected character, so replaced text keeps its look; at
    // a caret it is the cursor's format, and mayInsertAt may still replace it.
    QTextCharFormat base = cursor.hasSelection()
                               ? formatAt(cursor.document(), cursor.selectionStart())
                               : cursor.charFormat();
    if (!mayInsertAt(cursor, base))
        return false;
    EditAuthor who = author();
    // A selection never joins, so replacing selected text is always an undo step of its own.
    open(cursor, join && !cursor.hasSelection());
    if (cursor.hasSelection())
        removeSelection(cursor, who);
    RevisionEditing::insertText(cursor, text, base, who);
    cursor.endEditBlock();
    // The caret position and whether the text ended in a space are kept so the next keystroke can
    // decide whether to join.
    m_group = Group{cursor.document(), kind, 0, cursor.position(), isSpace(text)};
    return true;
}

bool EditController::type(QTextCursor& cursor, const QString& text, int key,
                          Qt::KeyboardModifiers modifiers)
{
    EditRequest request(EditKind::Typing, text, key, modifiers);
    if (!ask(request))
        return false;
    // A word is one undo step: keep joining until a space is followed by something else.
    const bool join = m_group.text == cursor.document() && m_group.kind == EditKind::Typing &&
                      m_group.position == cursor.position() &&
                      !(m_group.endsWithSpace && !isSpace(text));
    // Typing "a", "b" and " " joins all three into one step. A following "c" comes after a space,
    // so it starts a new step, as does any typing after the caret has moved.
    return replaceSelectionWith(cursor, text, EditKind::Typing, join);
}

bool EditController::commitInput(QTextCursor& cursor, const QString& text)
{
    EditRequest request(EditKind::InputMethod, text);
    // Committed input never joins. Because m_group then has kind InputMethod, the next typed
    // character does not join it either.
    return ask(request) && replaceSelectionWith(cursor, text, EditKind::InputMethod, false);
}

bool EditController::insertText(QTextCursor& cursor, const QString& text)
{
    EditRequest request(EditKind::InsertText, text);
    return ask(request) && replaceSelectionWith(cursor, text, EditKind::InsertText, false);
}

bool EditController::insertMimeData(QTextCursor& cursor, const QMimeData* data, EditKind kind)
{
    // Data with neither text nor HTML, or no data at all, is refused before the host is asked.
    if (!data || !(data->hasText() || data->hasHtml()))
        return false;
    // Pictures copied in this program come along by name.
    const QString ownPictures = QString::fromLatin1(PictureStore::MimeType);
    // Pictures packed in this program's own format are unpacked into a scratch store first, so the
    // HTML reader can tell which picture names are known.
    PictureStore incoming;
    if (data->hasFormat(ownPictures))
        incoming.unpack(data->data(ownPictures));
    // HTML is read in a sandbox that fetches nothing, before anybody sees it: even its plain
    // text must not come from a reader that would load the files it names.
    ClipboardHtml::Result html;
    if (data->hasHtml()) {
        const SharedPictures& ours = m_document->pictures();
        // The callback reports whether a picture name exists in the pasted data or in the
        // document's store.
        html = ClipboardHtml::read(data->html(), [&](const QString& name) {
            return incoming.contains(name) || (ours && ours->contains(name));
        });
    }
    // The host sees the data's plain text when it has some, otherwise the plain text of the
    // document the HTML reader built.
    EditRequest request(kind, data->hasText() ? data->text() : html.text->toPlainText());
    if (!ask(request))
        return false;
    // Checked only after the host has been asked, so the host also sees pastes aimed into a locked
    // table.
    if (!mayEditCursor(cursor))
        return false;
    // Into a field goes plain text in the field's format; elsewhere the formatting comes along.
    if (m_mode == FieldsOnlyMode || !data->hasHtml())
        return replaceSelectionWith(cursor, request.text(), kind, false);
    // Pictures enter the store only on a formatted paste. The ones packed in this program's format
    // go in first; then HTML pictures with new names go in if hasRoomFor allows their size, so a
    // picture already stored under that name is kept.
    if (const SharedPictures& store = m_document->pictures()) {
        if (data->hasFormat(ownPictures))
            store->unpack(data->data(ownPictures));
        for (auto it = html.pictures.constBegin(); it != html.pictures.constEnd(); ++it) {
            if (!store->contains(it.key()) && store->hasRoomFor(it.value().size()))
                store->insert(it.key(), it.value());
        }
    }
    EditAuthor who = author();
    cursor.beginEditBlock();
    if (cursor.hasSelection())
        removeSelection(cursor, who);
    QTextCursor all(html.text.get());
    all.select(QTextCursor::Document);
    // Decided before inserting, since afterwards the caret's paragraph is no longer empty.
    const bool intoEmptyLine = cursor.atBlockStart() && cursor.atBlockEnd();
    const int start = cursor.position();
    insertFragment(cursor, QTextDocumentFragment(all), who);
    // Qt merges the first pasted paragraph into the line it lands in; in an empty line the
    // pasted one's alignment and indents are what the user sees as its own.
    const QTextBlock first = html.text->begin();
    // A first paragraph that belongs to a list keeps what Qt gave it; only a plain one has its
    // block format copied onto the line it landed in.
    if (intoEmptyLine && first.isValid() && !first.textList()) {
        QTextCursor at(cursor.document());
        at.setPosition(start);
        at.setBlockFormat(first.blockFormat());
    }
    cursor.endEditBlock();
    // A paste is always its own undo step, so the next typing starts a new one.
    m_group = {};
    return true;
}

bool EditController::remove(QTextCursor& cursor, Reach reach, int key,
                            Qt::KeyboardModifiers modifiers)
{
    EditRequest request(EditKind::Delete, QString(), key, modifiers);
    if (!ask(request))
        return false;
    QTextDocument* text = cursor.document();
    EditAuthor who = author();
    // A selection goes whole. A multi-cell selection needs a mode other than fields-only and no
    // read-only table, while an ordinary one goes through mayRemove.
    if (cursor.hasSelection()) {
        if (cursor.hasComplexSelection()
                ? m_mode == FieldsOnlyMode || !mayEditCursor(cursor)
                : !mayRemove(text, cursor.selectionStart(), cursor.selectionEnd())) {
            return false;
        }
        cursor.beginEditBlock();
        removeSelection(cursor, who);
        cursor.endEditBlock();
        m_group = {};
        return true;
    }

    // The range a key reaches, passing over text that is already struck out and stopping at the
    // edge of a cell or table.
    const int position = cursor.position();
    const int last = text->characterCount() - 1; // the final paragraph mark cannot go
    const bool backwards = reach == Reach::PreviousCharacter || reach == Reach::PreviousWord;
    int from = position;
    int to = position;
    // A position is passable if it lies before the final paragraph mark and is not structural; the
    // search for the range stops at the first position that is not.
    auto passable = [&](int at) { return at >= 0 && at < last && !isStructural(text, at); };
    // Steps over characters that are already marked deleted. With the caret at 5 and character 4
    // struck out, Backspace removes 3, and the range 3..5 also spans 4.
    auto skipDeleted = [&](int at, int step) {
        while (passable(at) && isDeletedAt(text, *who.table, at))
            at += step;
        return at;
    };
    if (backwards) {
        int at = skipDeleted(position - 1, -1);
        if (!passable(at))
            return false;
        // If at is the low half of a surrogate pair, the range starts at its high half, so the
        // pair goes together.
        if (text->characterAt(at).isLowSurrogate() && passable(at - 1))
            --at;
        // A separate cursor finds the start of the word, and at moves back to it one passable step
        // at a time, so it stops at a cell edge even in mid-word.
        if (reach == Reach::PreviousWord) {
            QTextCursor word(text);
            word.setPosition(at + 1);
            word.movePosition(QTextCursor::StartOfWord);
            while (at > word.position() && passable(at - 1))
                --at;
        }
        from = at;
    } else {
        int at = skipDeleted(position, 1);
        if (!passable(at))
            return false;
        // End lies one past the character, or past both halves of a surrogate pair.
        if (text->characterAt(at).isHighSurrogate() && passable(at + 1))
            ++at;
        int end = at + 1;
        // A word or the rest of the paragraph stretches end to EndOfWord or EndOfBlock, again
        // stopping at the first position that is not passable.
        if (reach == Reach::NextWord || reach == Reach::EndOfParagraph) {
            QTextCursor word(text);
            word.setPosition(at);
            word.movePosition(reach == Reach::NextWord ? QTextCursor::EndOfWord
                                                       : QTextCursor::EndOfBlock);
            while (end < word.position() && passable(end))
                ++end;
        }
        to = end;
    }
    if (!mayRemove(text, from, to))
        return false;

    // Presses of the same key at the same caret join, so three Backspaces in a row undo together,
    // while switching to Delete or moving the caret starts a new step.
    const bool join = m_group.text == text && m_group.kind == EditKind::Delete &&
                      m_group.key == key && m_group.position == position;
    open(cursor, join);
    const int removed = removeRange(text, from, to, who);
    // Subtracting removed maps to onto the text after the removal. For the range 5..8, a result of
    // 3 puts the caret at 5 and a result of 0 puts it at 8; going backwards the caret always lands
    // at from.
    cursor.setPosition(backwards ? from : to - removed);
    cursor.endEditBlock();
    m_group = Group{text, EditKind::Delete, key, cursor.position(), false};
    return true;
}

bool EditController::cut(QTextCursor& cursor, const std::function<void()>& copy)
{
    // With nothing selected there is nothing to cut, and the host is not asked.
    if (!cursor.hasSelection())
        return false;
    EditRequest request(EditKind::Cut, QString());
    if (!ask(request))
        return false;
    if (cursor.hasComplexSelection()
            ? m_mode == FieldsOnlyMode || !mayEditCursor(cursor)
            : !mayRemove(cursor.document(), cursor.selectionStart(), cursor.selectionEnd())) {
        return false;
    }
    // The copy runs only after every check has passed, and while the selected text is still there.
    copy();
    EditAuthor who = author();
    cursor.beginEditBlock();
    removeSelection(cursor, who);
    cursor.endEditBlock();
    m_group = {};
    return true;
}

bool EditController::command(QTextCursor& cursor, const QString& name,
                             const std::function<void(QTextCursor&)>& change, bool inReadOnlyTables)
{
    EditRequest request(EditKind::Command, name);
    if (!ask(request))
        return false;
    // The exemption skips only this check. In fields-only mode mayInsertAt repeats the read-only
    // table check, so the exemption holds only in the other modes.
    if (!inReadOnlyTables && !mayEditCursor(cursor))
        return false;
    // Receives the format mayInsertAt picks, which a command does not need.
    QTextCharFormat unused;
    if (m_mode == FieldsOnlyMode && !mayInsertAt(cursor, unused))
        return false;
    cursor.beginEditBlock();
    change(cursor);
    cursor.endEditBlock();
    m_group = {};
    return true;
}

bool EditController::insertSpecial(QTextCursor& cursor, const QString& name, const QString& text,
                                   const QTextCharFormat& format)
{
    EditRequest request(EditKind::Command, name);
    if (!ask(request))
        return false;
    // Only a scratch copy for mayInsertAt; the text goes in with the caller's format passed
    // through insertionFormat together with the author.
    QTextCharFormat base = format;
    if (!mayInsertAt(cursor, base))
        return false;
    EditAuthor who = author();
    cursor.beginEditBlock();
    if (cursor.hasSelection())
        removeSelection(cursor, who);
    cursor.insertText(text, insertionFormat(format, who));
    cursor.endEditBlock();
    m_group = {};
    return true;
}

bool EditController::documentCommand(const QString& name, const std::function<void()>& change)
{
    EditRequest request(EditKind::Command, name);
    // ReadOnlyMode is already refused by ask. No edit block is opened here, since change records
    // its own undo step.
    if (!ask(request) || m_mode == FieldsOnlyMode)
        return false;
    change();
    m_group = {};
    return true;
}

bool EditController::undo(QTextCursor& cursor, bool byUser)
{
    // An undo not made by the user skips ask, and with it the read-only mode check.
    if (byUser) {
        EditRequest request(EditKind::Undo, QString());
        if (!ask(request))
            return false;
    }
    // The story the caret is in: the sheet's body, or its header or footer.
    QTextDocument* text = cursor.document() ? cursor.document() : m_document->activeSheet();
    // The cursor is passed so that it moves to the restored place, and the group is cleared so the
    // next typing cannot join an undone step.
    if (!text->isUndoAvailable())
        return false;
    text->undo(&cursor);
    m_group = {};
    return true;
}

bool EditController::redo(QTextCursor& cursor, bool byUser)
{
    if (byUser) {
        EditRequest request(EditKind::Redo, QString());
        if (!ask(request))
            return false;
    }
    // Mirrors undo: the same story is chosen, and the group is cleared afterwards.
    QTextDocument* text = cursor.document() ? cursor.document() : m_document->activeSheet();
    if (!text->isRedoAvailable())
        return false;
    text->redo(&cursor);
    m_group = {};
    return true;
}

// Placeholders stand in headers and footers as much as in the text ("{医院名称}" heads many a
// page), so all three are filled.
int EditController::replaceAll(const QString& find, const QString& replacement,
                               Qt::CaseSensitivity cs)
{
    // replaceIn searches for find.front(), so an empty search string must stop here.
    if (find.isEmpty())
        return 0;
    // The body, header and footer are separate documents, so each gets its own undo step, and the
    // count adds their matches together.
    int count = replaceIn(m_document->activeSheet(), find, replacement, cs);
    if (const SheetText* sheet = m_document->activeSheetText()) {
        for (QTextDocument* story : {static_cast<QTextDocument*>(sheet->header()),
                                     static_cast<QTextDocument*>(sheet->footer())}) {
            if (story)
                count += replaceIn(story, find, replacement, cs);
        }
    }
    return count;
}

int EditController::replaceIn(QTextDocument* text, const QString& find, const QString& replacement,
                              Qt::CaseSensitivity cs)
{
    const RevisionTable& table = m_document->revisions();
    // Matches are looked for in each paragraph as it reads, struck-out text left out.
    struct Match
    {
        int from;
        int to;
    };
    // Where a run of the paragraph's visible text starts, there and in the document.
    struct Piece
    {
        // Offset of the run within the paragraph's visible text.
        qsizetype visible;
        // Document position of the run's first character.
        int position;
    };
    std::vector<Match> matches;
    std::vector<Piece> pieces;
    // Only paragraphs holding the first character can hold a match; the others (for a
    // placeholder, nearly all) are passed over without building anything.
    const QString raw = text->toRawText();
    // After each paragraph the search for find's first character starts again just past that
    // paragraph's end, so each paragraph is examined at most once.
    for (qsizetype hit = raw.indexOf(find.front(), 0, cs); hit >= 0;) {
        const QTextBlock block = text->findBlock(int(hit));
        if (!block.isValid())
            break;
        hit = raw.indexOf(find.front(), block.position() + block.length(), cs);
        QString visible;
        pieces.clear();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Struck-out fragments are left out of the visible text, so a match may join text on
            // both sides of a deletion.
            if (table.isDeletion(TextMarks::revisionOf(fragment.charFormat())))
                continue;
            pieces.push_back(Piece{visible.size(), fragment.position()});
            visible += fragment.text();
        }
        // Takes the last piece starting at or before the offset: with pieces {0 at 100, 4 at 110},
        // offset 6 maps to 110 + 2 = 112.
        auto positionOf = [&](qsizetype at) {
            const auto piece = std::prev(std::upper_bound(
                pieces.begin(), pieces.end(), at,
                [](qsizetype value, const Piece& p) { return value < p.visible; }));
            return piece->position + int(at - piece->visible);
        };
        for (qsizetype at = visible.indexOf(find, 0, cs); at >= 0;
             at = visible.indexOf(find, at + find.size(), cs)) {
            // The end is mapped from the last matched character plus one, so a match ending just
            // before a struck-out piece does not reach into it; the next search starts past the
            // match, so matches never overlap.
            matches.push_back(Match{positionOf(at), positionOf(at + find.size() - 1) + 1});
        }
    }
    if (matches.empty())
        return 0;
    EditAuthor who = author();
    QTextCursor cursor(text);
    cursor.beginEditBlock();
    // Working from the last match back keeps earlier matches' positions valid, since a change
    // shifts only the text after it.
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        // Each replacement takes the format of its match's first character.
        const QTextCharFormat base = formatAt(text, it->from);
        // With tracking, the caret goes to to minus removed, so the replacement follows whatever
        // is left of the old text; without tracking the old text is removed outright.
        if (who.tracking) {
            const int removed = removeRange(text, it->from, it->to, who);
            cursor.setPosition(it->to - removed);
        } else {
            cursor.setPosition(it->from);
            cursor.setPosition(it->to, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        if (!replacement.isEmpty())
            RevisionEditing::insertText(cursor, replacement, base, who);
    }
    cursor.endEditBlock();
    m_group = {};
    // Counts the matches found, including when the replacement is empty.
    return int(matches.size());
}

void EditController::acceptAll()
{
    // Covers every sheet, not only the active one, and each sheet's header and footer, all against
    // the one shared revision table.
    for (int i = 0; i < m_document->sheetCount(); ++i) {
        RevisionEditing::acceptAll(m_document->sheet(i), m_document->revisions());
        if (const SheetText* sheet = m_document->sheetText(i)) {
            for (QTextDocument* story : {static_cast<QTextDocument*>(sheet->header()),
                                         static_cast<QTextDocument*>(sheet->footer())}) {
                if (story)
                    RevisionEditing::acceptAll(story, m_document->revisions());
            }
        }
    }
    m_group = {};
}

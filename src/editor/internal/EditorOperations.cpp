/*
 * Runs the editor's document-wide operations: loading and saving through DocumentXml, reading
 * visible text, managing sheets and a sheet copy buffer, marking fields, revision tracking
 * settings and undo history. Each method either reads or changes the EditorDocument directly or
 * goes through the EditController. Those that edit at the caret take a copy of the Caret's cursor,
 * let the controller change it, and hand it back to the Caret only when the controller reports
 * success, so a failed command leaves the caret as it was. Operations return 0 for success and 1
 * otherwise; getters return the value itself. The copied-sheet text is one static string shared by
 * every EditorOperations in the process.
 */
#include "editor/internal/EditorOperations.h"

#include "editor/internal/DocumentXml.h"
#include "editor/internal/EditController.h"
#include "editor/internal/EditorDocument.h"
#include "editor/internal/SheetText.h"
#include "editor/internal/TextMarks.h"

#include <QSignalBlocker>

namespace {

// CopySheet and PasteSheet pass a sheet between the editors of this program, not through the
// system clipboard, so a user's clipboard is left alone.
QString& copiedSheet()
{
    // The static is created on first use and shared by every EditorOperations instance. It stays
    // empty until the first CopySheet, and PasteSheet returns 1 while it is empty.
    static QString text;
    return text;
}

} // namespace

EditorOperations::EditorOperations(EditorDocument* document, EditController* controller,
                                   Caret* caret)
    : m_document(document), m_controller(controller), m_caret(caret)
{}

int EditorOperations::LoadFromText(const QString& text)
{
    // When the read fails, 1 is returned before anything is touched, so the open document stays
    // exactly as it was.
    auto loaded = DocumentXml::read(text);
    if (!loaded)
        return 1;
    // Showing the new sheet colours its marks.
    m_document->replace(std::move(loaded->sheets), loaded->active, std::move(loaded->revisions),
                        std::move(loaded->pictures));
    // The controller's breakGroup runs only after the whole content has been swapped in.
    // NewDocument and ClearUndoHistory end the same way.
    m_controller->breakGroup();
    return 0;
}

QString EditorOperations::SaveToText() const
{
    return DocumentXml::write(*m_document);
}

QString EditorOperations::GetPlainText() const
{
    // The revision table goes in alongside the active sheet's text, so the result depends on the
    // revision marks and not only on the stored characters.
    return RevisionEditing::visibleText(m_document->activeSheet(), m_document->revisions());
}

QString EditorOperations::GetHeaderFooterText() const
{
    const SheetText* sheet = m_document->activeSheetText();
    // Returns an empty string when there is no sheet text, or when it has neither a header nor a
    // footer. Otherwise the two parts are joined by one newline, and a missing part adds nothing:
    // a footer alone reading "Page" gives "\nPage".
    if (!sheet || (!sheet->header() && !sheet->footer()))
        return {};
    QString text;
    if (sheet->header())
        text = RevisionEditing::visibleText(sheet->header(), m_document->revisions());
    text += QLatin1Char('\n');
    if (sheet->footer())
        text += RevisionEditing::visibleText(sheet->footer(), m_document->revisions());
    return text;
}

QString EditorOperations::GetParagraphsContaining(const QString& characters) const
{
    QString text;
    // Null stories are skipped. Results are concatenated in the order body, header, footer, with
    // no separator added between them.
    auto add = [&](const QTextDocument* story) {
        if (story)
            text +=
                RevisionEditing::visibleParagraphsWith(story, m_document->revisions(), characters);
    };
    add(m_document->activeSheet());
    if (const SheetText* sheet = m_document->activeSheetText()) {
        add(sheet->header());
        add(sheet->footer());
    }
    return text;
}

int EditorOperations::NewDocument()
{
    m_document->reset();
    m_controller->breakGroup();
    return 0;
}

int EditorOperations::ReplaceAll(const QString& find, const QString& replacement, int options)
{
    // An empty search string is rejected. So is any options value other than 0 (case-sensitive) or
    // 1 (case-insensitive), in which case the controller is never called.
    if (find.isEmpty() || options < 0 || options > 1)
        return 1;
    // Returns 0 once the controller has been called, whether or not anything matched; the
    // controller's result is not examined.
    m_controller->replaceAll(find, replacement,
                             options == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return 0;
}

int EditorOperations::InsertText(const QString& text)
{
    // The controller moves this copy past the inserted text. The Caret only sees that move when
    // the insertion succeeds.
    QTextCursor cursor = m_caret->cursor();
    if (!m_controller->insertText(cursor, text))
        return 1;
    m_caret->setCursor(cursor);
    return 0;
}

QTextCharFormat EditorOperations::GetCharFormat(int position) const
{
    QTextDocument* text = m_document->activeSheet();
    // characterCount includes the final paragraph separator, so valid positions run from 0 to
    // count minus 2. For "abc" the count is 4: positions 0 to 2 are answered, and 3 gives a
    // default format.
    if (position < 0 || position >= text->characterCount() - 1)
        return {};
    // A caret just after the character types on in its format.
    QTextCursor cursor(text);
    // QTextCursor::charFormat gives the format of the character just before the cursor. Position 0
    // therefore sets the cursor at 1 and reads the first character's format.
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

int EditorOperations::DeleteSheet(const QString& name)
{
    // Returns 0 whether or not a sheet of that name existed, because removeSheet's outcome is not
    // checked.
    m_document->removeSheet(name);
    return 0;
}

int EditorOperations::RenameSheet(const QString& from, const QString& to)
{
    return m_document->renameSheet(from, to) ? 0 : 1;
}

QString EditorOperations::GetActiveSheetName() const
{
    return m_document->sheetName(m_document->activeIndex());
}

int EditorOperations::SetActiveSheet(const QString& name)
{
    // The index from indexOf is passed on unchecked. Whether that index is accepted is left to
    // setActiveSheet's boolean, which alone decides between 0 and 1.
    return m_document->setActiveSheet(m_document->indexOf(name)) ? 0 : 1;
}

QStringList EditorOperations::GetSheetNames() const
{
    QStringList names;
    // Names come out in sheet index order, from 0 to sheetCount minus 1.
    for (int i = 0; i < m_document->sheetCount(); ++i)
        names << m_document->sheetName(i);
    return names;
}

int EditorOperations::CopySheet()
{
    // Serialises only the active sheet, with its name and the document's revision table, into the
    // shared buffer. It replaces any earlier copy.
    copiedSheet() = DocumentXml::writeSheet(m_document->activeSheet(), GetActiveSheetName(),
                                            m_document->revisions());
    return 0;
}

int EditorOperations::PasteSheet()
{
    if (copiedSheet().isEmpty())
        return 1;
    // The copy is parsed against this document's revision table. Anything other than exactly one
    // sheet is rejected with 1 before the document is changed.
    auto loaded = DocumentXml::read(copiedSheet(), nullptr, &m_document->revisions());
    if (!loaded || loaded->sheets.size() != 1)
        return 1;
    // The pasted sheet's pictures join ours; one whose name we already use for another picture
    // is renamed, or saving would keep only one of the two.
    if (loaded->pictures) {
        QHash<QString, QString> renamed;
        PictureStore& ours = *m_document->pictures();
        // Each incoming picture falls into one of three cases. A new name is inserted as it is.
        // The same name with an equal image is left alone, since both sheets can share it. The
        // same name with a different image is added under a fresh name from ours.add, and the
        // mapping from old to new name is kept in renamed.
        for (auto it = loaded->pictures->all().constBegin();
             it != loaded->pictures->all().constEnd(); ++it) {
            if (!ours.contains(it.key())) {
                ours.insert(it.key(), it.value());
            } else if (ours.image(it.key()) != it.value()) {
                renamed.insert(it.key(), ours.add(it.value()));
            }
        }
        if (!renamed.isEmpty()) {
            // The pasted sheet's references are rewritten to the fresh names before it joins the
            // document. Otherwise it would show our picture of the old name.
            if (SheetText* sheet = SheetText::of(loaded->sheets.front().text.get()))
                sheet->renamePictures(renamed);
        }
    }
    // The sheet is appended under a free name from the document, not the name stored in the copy,
    // so pasting next to the original cannot produce a duplicate name.
    m_document->appendSheet(std::move(loaded->sheets.front().text), m_document->freeSheetName());
    return 0;
}

int EditorOperations::SetDocumentMode(int mode)
{
    // Which modes are valid is decided entirely by the controller; its boolean becomes 0 or 1.
    return m_controller->setMode(mode) ? 0 : 1;
}

int EditorOperations::GetDocumentMode() const
{
    return m_controller->mode();
}

int EditorOperations::MarkField(const QString& name)
{
    QTextCursor cursor = m_caret->cursor();
    // A field can only be marked over a selection. The caret is never handed back here, because
    // merging a format does not move it.
    if (!cursor.hasSelection())
        return 1;
    const bool done =
        m_controller->command(cursor, QStringLiteral("MarkField"), [&](QTextCursor& c) {
            // Only the two field properties are merged, so the selection keeps its font and other
            // character formatting.
            QTextCharFormat field;
            field.setProperty(TextMarks::Field, true);
            field.setProperty(TextMarks::FieldName, name);
            c.mergeCharFormat(field);
        });
    return done ? 0 : 1;
}

int EditorOperations::InsertField(const QString& name, const QString& text)
{
    // An empty field text is rejected before any command runs.
    if (text.isEmpty())
        return 1;
    QTextCursor cursor = m_caret->cursor();
    const bool done =
        m_controller->command(cursor, QStringLiteral("InsertField"), [&](QTextCursor& c) {
            // Starts from the format at the caret, so the field text keeps the surrounding font
            // and style and only gains the field properties.
            QTextCharFormat format = c.charFormat();
            format.setProperty(TextMarks::Field, true);
            format.setProperty(TextMarks::FieldName, name);
            c.insertText(text, format);
        });
    if (!done)
        return 1;
    m_caret->setCursor(cursor);
    return 0;
}

int EditorOperations::SetRevisionMode(bool on)
{
    m_controller->setTracking(on);
    return 0;
}

int EditorOperations::GetRevisionMode() const
{
    return m_controller->tracking() ? 1 : 0;
}

int EditorOperations::SetUserName(const QString& name)
{
    m_controller->setUserName(name);
    return 0;
}

QString EditorOperations::GetUserName() const
{
    return m_controller->userName();
}

int EditorOperations::SetRevisionTime(const QDateTime& time)
{
    // A valid time pins the controller's clock to that moment for every later revision. An invalid
    // one hands the controller an empty function instead.
    if (time.isValid())
        m_controller->setClock([time] { return time; });
    else
        m_controller->setClock({});
    return 0;
}

int EditorOperations::SetRevisionInsertColor(const QString& user, int color)
{
    // Colours outside the range 0 to RevisionTable::MaxColor are rejected before the table is
    // touched.
    if (color < 0 || color > RevisionTable::MaxColor)
        return 1;
    // Marks are coloured again over the whole document, which lays it out anew: skip that when
    // the author already has this colour, as on every open of a record he marked before.
    const auto& colors = m_document->revisions().colors();
    // An author with no entry in the colour table always goes on to get the colour set and the
    // marks recoloured.
    if (const auto it = colors.find(user); it != colors.end() && it->second.insertColor == color)
        return 0;
    m_document->revisions().setInsertColor(user, color);
    m_caret->recolourMarks();
    return 0;
}

int EditorOperations::SetRevisionDeleteColor(const QString& user, int color)
{
    if (color < 0 || color > RevisionTable::MaxColor)
        return 1;
    // Marks are coloured again over the whole document, which lays it out anew: skip that when
    // the author already has this colour, as on every open of a record he marked before.
    const auto& colors = m_document->revisions().colors();
    // Same early exit as SetRevisionInsertColor, comparing the delete colour instead.
    if (const auto it = colors.find(user); it != colors.end() && it->second.deleteColor == color)
        return 0;
    m_document->revisions().setDeleteColor(user, color);
    m_caret->recolourMarks();
    return 0;
}

int EditorOperations::GetRevisionInsertColor(const QString& user) const
{
    return m_document->revisions().colorsOf(user).insertColor;
}

int EditorOperations::GetRevisionDeleteColor(const QString& user) const
{
    return m_document->revisions().colorsOf(user).deleteColor;
}

QStringList EditorOperations::GetRevisionAuthors() const
{
    QStringList authors;
    // Adds one entry per revision record, not per author. An author with three records appears
    // three times, in the order records() yields them.
    for (const auto& [id, record] : m_document->revisions().records())
        authors << record.author;
    return authors;
}

int EditorOperations::AcceptAllRevisions()
{
    m_controller->acceptAll();
    return 0;
}

int EditorOperations::Undo()
{
    QTextCursor cursor = m_caret->cursor();
    // The caret follows the undo only when the controller reports that something was undone.
    if (!m_controller->undo(cursor, false))
        return 1;
    m_caret->setCursor(cursor);
    return 0;
}

int EditorOperations::Redo()
{
    QTextCursor cursor = m_caret->cursor();
    if (!m_controller->redo(cursor, false))
        return 1;
    m_caret->setCursor(cursor);
    return 0;
}

int EditorOperations::ClearUndoHistory()
{
    auto clear = [](QTextDocument* story) {
        if (!story)
            return;
        // The modified flag is read before the stacks are cleared, because clearing them moves
        // Qt's saved position.
        const bool modified = story->isModified();
        story->clearUndoRedoStacks();
        // Qt keeps the saved state as a position on the stack it has just emptied: without
        // setting it again, undoing an edit typed later would not bring the text back to saved.
        if (!modified) {
            // QSignalBlocker keeps the true-then-false toggle from reaching anything connected to
            // the story's signals, since the flag ends where it began.
            const QSignalBlocker quiet(story);
            story->setModified(true);
            story->setModified(false);
        }
    };
    // Clears every sheet with its header and footer, not only the active one.
    for (int i = 0; i < m_document->sheetCount(); ++i) {
        clear(m_document->sheet(i));
        if (const SheetText* sheet = m_document->sheetText(i)) {
            clear(sheet->header());
            clear(sheet->footer());
        }
    }
    m_controller->breakGroup();
    return 0;
}

void EditorOperations::NotifySaved()
{
    m_document->markSaved();
}

bool EditorOperations::IsModified() const
{
    return m_document->isModified();
}

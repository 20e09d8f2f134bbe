// Formatting, finding and moving the caret: each at the caret of the story being edited.
#include "editor/internal/EditorOperations.h"

#include "editor/internal/EditController.h"
#include "editor/internal/EditorDocument.h"
#include "editor/internal/RevisionEditing.h"

#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

namespace {

// The Chinese named sizes, from -1 (一号) to -14 (小七).
constexpr double NamedSizes[] = {26, 24, 22, 18, 16, 15, 14, 12, 10.5, 9, 7.5, 6.5, 5.5, 5};
constexpr double MaxPoints = 1638;

} // namespace

// The controller runs change on a copy of the caret. inReadOnlyTables is passed straight through,
// and the caret is replaced only when the command succeeds. Every formatting setter below goes
// through here, either directly or via mergeCharFormat.
int EditorOperations::atCaret(const QString& name, const std::function<void(QTextCursor&)>& change,
                              bool inReadOnlyTables)
{
    QTextCursor cursor = m_caret->cursor();
    if (!m_controller->command(cursor, name, change, inReadOnlyTables))
        return 1;
    m_caret->setCursor(cursor);
    return 0;
}

int EditorOperations::mergeCharFormat(const QString& name, const QTextCharFormat& format)
{
    // Without a selection the format waits at the caret for what is typed next.
    return atCaret(name, [&](QTextCursor& c) { c.mergeCharFormat(format); });
}

// Negative sizes index NamedSizes and positive ones are taken as points. For example, -3 gives
// NamedSizes[2], which is 22; -2.5 and -15 give 0. For positive values, 12 gives 12, while 0.5, 0
// and anything above MaxPoints give 0. A result of 0 means the size is rejected.
double EditorOperations::FontSizePoints(double size)
{
    if (size < 0) {
        const double code = -size;
        if (code != std::floor(code) || code > std::size(NamedSizes))
            return 0;
        return NamedSizes[int(code) - 1];
    }
    return size >= 1 && size <= MaxPoints ? size : 0;
}

int EditorOperations::SetFontName(const QString& family)
{
    // A whitespace-only name is rejected. The trimmed name is the one stored.
    if (family.trimmed().isEmpty())
        return 1;
    QTextCharFormat format;
    format.setFontFamilies(QStringList{family.trimmed()});
    return mergeCharFormat(QStringLiteral("SetFontName"), format);
}

int EditorOperations::SetFontSize(double size)
{
    const double points = FontSizePoints(size);
    if (points <= 0)
        return 1;
    QTextCharFormat format;
    format.setFontPointSize(points);
    return mergeCharFormat(QStringLiteral("SetFontSize"), format);
}

int EditorOperations::SetBold(bool on)
{
    QTextCharFormat format;
    // Off sets Normal weight explicitly rather than clearing the property, so the merge overrides
    // bold text already in the selection.
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    return mergeCharFormat(QStringLiteral("SetBold"), format);
}

int EditorOperations::SetItalic(bool on)
{
    QTextCharFormat format;
    format.setFontItalic(on);
    return mergeCharFormat(QStringLiteral("SetItalic"), format);
}

int EditorOperations::SetUnderline(bool on)
{
    QTextCharFormat format;
    format.setFontUnderline(on);
    return mergeCharFormat(QStringLiteral("SetUnderline"), format);
}

int EditorOperations::SetScript(int script)
{
    // The index is the argument: 0 is normal, 1 is superscript, 2 is subscript.
    static const QTextCharFormat::VerticalAlignment Scripts[] = {QTextCharFormat::AlignNormal,
                                                                 QTextCharFormat::AlignSuperScript,
                                                                 QTextCharFormat::AlignSubScript};
    if (script < 0 || script > 2)
        return 1;
    QTextCharFormat format;
    format.setVerticalAlignment(Scripts[script]);
    return mergeCharFormat(QStringLiteral("SetScript"), format);
}

int EditorOperations::SetAlignment(int alignment)
{
    // The index is the argument: 0 is left, 1 is centre, 2 is right, 3 is justify.
    static const Qt::Alignment Alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                               Qt::AlignJustify};
    if (alignment < 0 || alignment > 3)
        return 1;
    QTextBlockFormat format;
    format.setAlignment(Alignments[alignment]);
    return atCaret(QStringLiteral("SetAlignment"),
                   [&](QTextCursor& c) { c.mergeBlockFormat(format); });
}

int EditorOperations::SetParagraphFormat(const QTextBlockFormat& format)
{
    return atCaret(QStringLiteral("SetParagraphFormat"),
                   [&](QTextCursor& c) { c.mergeBlockFormat(format); });
}

int EditorOperations::ReplaceParagraphFormat(const QTextBlockFormat& format,
                                             const QTextCharFormat& charFormat)
{
    return atCaret(QStringLiteral("ReplaceParagraphFormat"), [&](QTextCursor& c) {
        // The block format is replaced, not merged. Without a selection the caret's own character
        // format is set too, so the next typed text takes charFormat; with a selection, the
        // selected characters keep theirs.
        c.setBlockFormat(format);
        c.setBlockCharFormat(charFormat);
        if (!c.hasSelection())
            c.setCharFormat(charFormat);
    });
}

int EditorOperations::InsertParagraphBreak()
{
    QTextCursor cursor = m_caret->cursor();
    // A paragraph break is the text "\n" going through the same insertText as InsertText.
    if (!m_controller->insertText(cursor, QStringLiteral("\n")))
        return 1;
    m_caret->setCursor(cursor);
    return 0;
}

int EditorOperations::DeleteSelection()
{
    QTextCursor cursor = m_caret->cursor();
    // Works only on a selection; with none it returns 1 and nothing is removed.
    if (!cursor.hasSelection())
        return 1;
    if (!m_controller->remove(cursor, EditController::Reach::NextCharacter, 0, {}))
        return 1;
    m_caret->setCursor(cursor);
    return 0;
}

// Struck-out text is not searched: the match must read the way the text does.
int EditorOperations::Find(const QString& text, bool matchCase)
{
    if (text.isEmpty())
        return 1;
    const QTextDocument* story = m_caret->story();
    const QTextDocument::FindFlags flags =
        matchCase ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
    // Checks every character position of the match. A single deleted character rejects the whole
    // match.
    auto visible = [&](const QTextCursor& found) {
        for (int i = found.selectionStart(); i < found.selectionEnd(); ++i) {
            if (RevisionEditing::isDeletedAt(story, m_document->revisions(), i))
                return false;
        }
        return true;
    };
    QTextCursor from = m_caret->cursor();
    // The search starts at the selection's end, so a repeated Find after a hit moves on to the
    // next occurrence instead of finding the same one again.
    from.setPosition(from.selectionEnd());
    // The first round runs from the caret to the end. The second restarts at position 0, so the
    // search wraps around, and a single match is found again.
    for (int round = 0; round < 2; ++round) {
        QTextCursor found = story->find(text, from, flags);
        // Each rejected hit becomes the starting point for the next search. Because
        // QTextDocument::find begins after a cursor's selection, the loop always advances.
        while (!found.isNull() && !visible(found))
            found = story->find(text, found, flags);
        if (!found.isNull()) {
            m_caret->setCursor(found);
            return 0;
        }
        // QTextCursor needs a non-const document, which is why the const is cast away.
        from = QTextCursor(const_cast<QTextDocument*>(story));
    }
    return 1;
}

int EditorOperations::MoveCaret(QTextCursor::MoveOperation operation, int count)
{
    // Negative counts are rejected. A count of 0 only drops the selection. If movePosition cannot
    // make every step, 1 is returned and the caret keeps its selection.
    if (count < 0)
        return 1;
    QTextCursor cursor = m_caret->cursor();
    cursor.clearSelection();
    if (count > 0 && !cursor.movePosition(operation, QTextCursor::MoveAnchor, count))
        return 1;
    m_caret->setCursor(cursor);
    return 0;
}

int EditorOperations::MoveCaretToStart()
{
    // Setting the position lays out only the first paragraph; moving there as a cursor moves
    // would lay out everything down to wherever the caret was.
    QTextCursor start = m_caret->cursor();
    // The existing cursor is reused, so the caret stays in the story it was in.
    start.setPosition(0);
    m_caret->setCursor(start);
    return 0;
}

// Formatting and the clipboard: each a command at the caret of the story being edited.
#include "editor/DocumentEditor.h"

#include "editor/internal/EditController.h"
#include "editor/internal/EditorDocument.h"
#include "editor/internal/EditorView.h"
#include "editor/internal/FindDialog.h"
#include "editor/internal/ParagraphDialog.h"
#include "editor/internal/RevisionEditing.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDialog>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The Chinese named sizes, from -1 (一号) to -14 (小七).
constexpr double NamedSizes[] = {26, 24, 22, 18, 16, 15, 14, 12, 10.5, 9, 7.5, 6.5, 5.5, 5};
constexpr double MaxPoints = 1638;

} // namespace

// Runs `change` as one command named `name` on a copy of the page view's caret, passing
// `inReadOnlyTables` on to the controller. The controller may refuse the command, through the
// host's BeforeEdit or the mode. Only when it succeeds is the moved copy written back to the view,
// so a refused command leaves the caret and selection as they were. Gives 0 on success and 1 on
// refusal.
int DocumentEditor::atCaret(const QString& name, const std::function<void(QTextCursor&)>& change,
                            bool inReadOnlyTables)
{
    QTextCursor cursor = m_view->textCursor();
    if (!m_controller->command(cursor, name, change, inReadOnlyTables))
        return 1;
    m_view->setTextCursor(cursor);
    return 0;
}

// QTextCursor::mergeCharFormat sets only the properties `format` carries. SetBold therefore leaves
// the family, size and italics of the text untouched.
int DocumentEditor::mergeCharFormat(const QString& name, const QTextCharFormat& format)
{
    // Without a selection the format waits at the caret for what is typed next.
    return atCaret(name, [&](QTextCursor& c) { c.mergeCharFormat(format); });
}

// Negative values are codes into NamedSizes: -5 gives code 5, index 4, 16 pt. A code that is
// fractional (-2.5) or past the table (-15) gives 0. Positive values must lie from 1 to MaxPoints,
// so 0.5 gives 0. A zero or negative zero falls into the positive branch and also gives 0.
double DocumentEditor::FontSizePoints(double size)
{
    if (size < 0) {
        const double code = -size;
        // A negative whole number is at least 1 here, so `int(code) - 1` never indexes below 0.
        if (code != std::floor(code) || code > std::size(NamedSizes))
            return 0;
        return NamedSizes[int(code) - 1];
    }
    return size >= 1 && size <= MaxPoints ? size : 0;
}

int DocumentEditor::SetFontName(const QString& family)
{
    // A family of only spaces is refused; the name is stored trimmed.
    if (family.trimmed().isEmpty())
        return 1;
    QTextCharFormat format;
    format.setFontFamilies(QStringList{family.trimmed()});
    return mergeCharFormat(QStringLiteral("SetFontName"), format);
}

int DocumentEditor::SetFontSize(double size)
{
    // FontSizePoints gives 0 for every value it refuses, so the check below catches each of them.
    const double points = FontSizePoints(size);
    if (points <= 0)
        return 1;
    QTextCharFormat format;
    format.setFontPointSize(points);
    return mergeCharFormat(QStringLiteral("SetFontSize"), format);
}

int DocumentEditor::SetBold(bool on)
{
    QTextCharFormat format;
    // Normal weight is set explicitly, so SetBold(false) overrides bold text instead of merging
    // nothing.
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    return mergeCharFormat(QStringLiteral("SetBold"), format);
}

int DocumentEditor::SetItalic(bool on)
{
    QTextCharFormat format;
    format.setFontItalic(on);
    return mergeCharFormat(QStringLiteral("SetItalic"), format);
}

int DocumentEditor::SetUnderline(bool on)
{
    QTextCharFormat format;
    format.setFontUnderline(on);
    return mergeCharFormat(QStringLiteral("SetUnderline"), format);
}

int DocumentEditor::SetScript(int script)
{
    static const QTextCharFormat::VerticalAlignment Scripts[] = {QTextCharFormat::AlignNormal,
                                                                 QTextCharFormat::AlignSuperScript,
                                                                 QTextCharFormat::AlignSubScript};
    // The range check comes before indexing Scripts, which has exactly three entries.
    if (script < 0 || script > 2)
        return 1;
    QTextCharFormat format;
    format.setVerticalAlignment(Scripts[script]);
    return mergeCharFormat(QStringLiteral("SetScript"), format);
}

int DocumentEditor::SetAlignment(int alignment)
{
    static const Qt::Alignment Alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                               Qt::AlignJustify};
    if (alignment < 0 || alignment > 3)
        return 1;
    QTextBlockFormat format;
    format.setAlignment(Alignments[alignment]);
    // mergeBlockFormat touches each paragraph the selection reaches, keeping their other paragraph
    // properties.
    return atCaret(QStringLiteral("SetAlignment"),
                   [&](QTextCursor& c) { c.mergeBlockFormat(format); });
}

int DocumentEditor::SetParagraphFormat(const QTextBlockFormat& format)
{
    return atCaret(QStringLiteral("SetParagraphFormat"),
                   [&](QTextCursor& c) { c.mergeBlockFormat(format); });
}

int DocumentEditor::FontDialog()
{
    const QTextCursor cursor = m_view->textCursor();
    // Resolving against the document's default font fills in what the character format leaves
    // unset, so the dialog opens on the font actually shown.
    QFont current = cursor.charFormat().font().resolve(cursor.document()->defaultFont());
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, current, this, QStringLiteral("字体"));
    if (!ok)
        return 1;
    QTextCharFormat format;
    // FontPropertiesSpecifiedOnly copies only the properties the chosen font has set, so the merge
    // changes no more than the dialog decided.
    format.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    return mergeCharFormat(QStringLiteral("FontDialog"), format);
}

int DocumentEditor::ReplaceParagraphFormat(const QTextBlockFormat& format,
                                           const QTextCharFormat& charFormat)
{
    // setBlockFormat replaces, rather than merges, each paragraph's format, and setBlockCharFormat
    // does the same for its paragraph mark. Without a selection, setCharFormat also fixes what is
    // typed next. With a selection, setCharFormat is skipped, so runs of text keep their own
    // formats.
    return atCaret(QStringLiteral("ReplaceParagraphFormat"), [&](QTextCursor& c) {
        c.setBlockFormat(format);
        c.setBlockCharFormat(charFormat);
        if (!c.hasSelection())
            c.setCharFormat(charFormat);
    });
}

int DocumentEditor::ParagraphDialog()
{
    const QTextCursor cursor = m_view->textCursor();
    const QFont font = cursor.charFormat().font().resolve(cursor.document()->defaultFont());
    // The size of one character in pixels, for the dialog's measures. When the font has no point
    // size (pointSizeF gives -1 for a pixel-sized font), 12 points is used.
    const double characterWidth =
        PageUnits::pointsToPixels(font.pointSizeF() > 0 ? font.pointSizeF() : 12);
    const auto format = ::ParagraphDialog::ask(this, cursor.blockFormat(), characterWidth);
    // A cancelled dialog gives no format and so 1.
    return format ? SetParagraphFormat(*format) : 1;
}

int DocumentEditor::InsertParagraphBreak()
{
    QTextCursor cursor = m_view->textCursor();
    // A paragraph break is inserted as a "\n" text edit, which the host sees as an insertion of
    // text.
    if (!m_controller->insertText(cursor, QStringLiteral("\n")))
        return 1;
    m_view->setTextCursor(cursor);
    return 0;
}

int DocumentEditor::SelectAll()
{
    m_view->selectAll();
    return 0;
}

int DocumentEditor::Cut()
{
    QTextCursor cursor = m_view->textCursor();
    // The clipboard is filled by the view's own copy, handed to the controller as a callback. The
    // removal goes through the controller as an edit.
    if (!m_controller->cut(cursor, [this] { m_view->copy(); }))
        return 1;
    m_view->setTextCursor(cursor);
    return 0;
}

int DocumentEditor::Copy()
{
    // Copying changes nothing in the document, so it needs no controller. Without a selection it
    // gives 1 and leaves the clipboard as it was.
    if (!m_view->textCursor().hasSelection())
        return 1;
    m_view->copy();
    return 0;
}

int DocumentEditor::Paste()
{
    QTextCursor cursor = m_view->textCursor();
    if (!m_controller->insertMimeData(cursor, QApplication::clipboard()->mimeData(),
                                      EditKind::Paste)) {
        return 1;
    }
    m_view->setTextCursor(cursor);
    return 0;
}

int DocumentEditor::PastePlain()
{
    // A local MIME object holding only the clipboard's text drops every other format, so the text
    // takes the format at the caret. Empty clipboard text gives 1 before the host is asked.
    QMimeData plain;
    plain.setText(QApplication::clipboard()->text());
    QTextCursor cursor = m_view->textCursor();
    if (plain.text().isEmpty() || !m_controller->insertMimeData(cursor, &plain, EditKind::Paste))
        return 1;
    m_view->setTextCursor(cursor);
    return 0;
}

int DocumentEditor::DeleteSelection()
{
    QTextCursor cursor = m_view->textCursor();
    // Without a selection nothing is removed and the controller is not asked.
    if (!cursor.hasSelection())
        return 1;
    if (!m_controller->remove(cursor, EditController::Reach::NextCharacter, 0, {}))
        return 1;
    m_view->setTextCursor(cursor);
    return 0;
}

// Struck-out text is not searched: the match must read the way the text does.
int DocumentEditor::Find(const QString& text, bool matchCase)
{
    if (text.isEmpty())
        return 1;
    // This is the document of the story being edited: the body, header or footer.
    const QTextDocument* story = m_view->document();
    const QTextDocument::FindFlags flags =
        matchCase ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
    // A match is rejected when any of its positions, from selectionStart up to selectionEnd - 1,
    // lies in deleted revision text.
    auto visible = [&](const QTextCursor& found) {
        for (int i = found.selectionStart(); i < found.selectionEnd(); ++i) {
            if (RevisionEditing::isDeletedAt(story, m_document->revisions(), i))
                return false;
        }
        return true;
    };
    QTextCursor from = m_view->textCursor();
    // Searching from the selection's end makes a repeated Find move past the current match instead
    // of finding it again.
    from.setPosition(from.selectionEnd());
    // The first round searches from the caret to the end, the second from the start. With "ab" at
    // 3 and 10 and the selection on 10–12, round one finds nothing after 12 and round two selects
    // 3. A sole match that is already selected is found again and gives 0.
    for (int round = 0; round < 2; ++round) {
        QTextCursor found = story->find(text, from, flags);
        // Each rejected match is skipped by searching on from its own end.
        while (!found.isNull() && !visible(found))
            found = story->find(text, found, flags);
        if (!found.isNull()) {
            m_view->setTextCursor(found);
            return 0;
        }
        // A cursor at position 0 starts the wrap-around round. The const_cast is needed because
        // QTextCursor takes a non-const document; the cursor is only searched from.
        from = QTextCursor(const_cast<QTextDocument*>(story));
    }
    return 1;
}

int DocumentEditor::MoveCaret(QTextCursor::MoveOperation operation, int count)
{
    if (count < 0)
        return 1;
    QTextCursor cursor = m_view->textCursor();
    // clearSelection keeps the cursor's position, so the caret stays at the end it was moving.
    cursor.clearSelection();
    // movePosition gives false when the cursor cannot move `count` times. The view is then left
    // untouched, selection included. A count of 0 skips the move and only drops the selection.
    if (count > 0 && !cursor.movePosition(operation, QTextCursor::MoveAnchor, count))
        return 1;
    m_view->setTextCursor(cursor);
    return 0;
}

int DocumentEditor::FindDialog()
{
    // One find window per editor: asking again brings it back instead of stacking another.
    if (auto* open = findChild<::FindDialog*>(); open && open->isVisible()) {
        open->raise();
        open->activateWindow();
        return 0;
    }
    auto* dialog = new ::FindDialog(
        [this](const QString& text, bool matchCase) { return Find(text, matchCase) == 0; }, this);
    // A closed dialog is destroyed, so the next FindDialog call finds none and creates a new one.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return 0;
}

/*
 * A QTextEdit that Qt treats as read-only but that is edited through the controller. Key presses,
 * input-method commits, pastes, drops and cuts become calls on EditController at a copy of the
 * caret, and the possibly moved cursor becomes the view's caret only when the controller reports
 * success. Qt keeps caret movement, selection and copying. Input-method composition is drawn by
 * making the view editable for one call. Revision marks come from a RevisionHighlighter that must
 * follow every document switch, and hovering a mark shows its author, kind and times as a tooltip.
 */
#include "editor/EditorView.h"

#include "editor/ContextMenuRequest.h"
#include "editor/EditController.h"
#include "editor/RevisionEditing.h"
#include "editor/RevisionHighlighter.h"
#include "editor/TextMarks.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QToolTip>

namespace {

// The flags the view always returns to; TextEditable is added only for the span of one
// input-method call.
const Qt::TextInteractionFlags ViewFlags = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;

// A key is typed only if it carries text, has neither Control nor Meta held, and every character
// is printable or a tab; Ctrl+B, or Escape with its non-printable text, falls through to Qt.
bool isTextKey(const QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    for (QChar c : text) {
        if (!c.isPrint() && c != u'\t')
            return false;
    }
    return true;
}

} // namespace

// The six menu captions start as built-in defaults, in the order undo, redo, cut, copy, paste,
// select all.
EditorView::EditorView(EditController& controller, const RevisionTable& revisions, QWidget* parent)
    : QTextEdit(parent), controller_(controller), revisions_(revisions),
      highlighter_(new RevisionHighlighter(revisions, this)),
      menuTexts_{QStringLiteral("撤销"), QStringLiteral("恢复"), QStringLiteral("剪切"),
                 QStringLiteral("复制"), QStringLiteral("粘贴"), QStringLiteral("全选")}
{
    // Order matters: setReadOnly resets the interaction flags and the input-method attribute, so
    // both are set after it.
    setReadOnly(true);
    setTextInteractionFlags(ViewFlags);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    // The viewport must accept drops as well, since drag events arrive there.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

void EditorView::showSheet(QTextDocument* sheet)
{
    setDocument(sheet);
    // setDocument() brings Qt's defaults back.
    setReadOnly(true);
    setTextInteractionFlags(ViewFlags);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    // The highlighter works on one document, so it is moved to the new sheet as well, or the new
    // sheet would get no marks.
    highlighter_->setDocument(sheet);
}

void EditorView::refreshMarks()
{
    highlighter_->rehighlight();
}

// Captions are replaced position by position: extra entries are ignored, and missing or empty ones
// keep the current caption; {"", "Redo"} changes only the second.
void EditorView::setMenuTexts(const QStringList& texts)
{
    for (int i = 0; i < std::min(texts.size(), menuTexts_.size()); ++i) {
        if (!texts[i].isEmpty())
            menuTexts_[i] = texts[i];
    }
}

// Runs an edit on a copy of the caret; only on success is the copy, which the edit may have moved,
// made the view's caret and scrolled into view. A refused edit leaves caret and selection
// untouched.
bool EditorView::applyAtCursor(const std::function<bool(QTextCursor&)>& edit)
{
    QTextCursor cursor = textCursor();
    if (!edit(cursor))
        return false;
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
}

void EditorView::cutSelection()
{
    // The controller is handed copy() as the way to put the selection on the clipboard.
    applyAtCursor([this](QTextCursor& c) { return controller_.cut(c, [this] { copy(); }); });
}

void EditorView::pasteClipboard()
{
    // The clipboard's data is read before the edit and passed as a paste, not a drop.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    applyAtCursor(
        [&](QTextCursor& c) { return controller_.insertMimeData(c, data, EditKind::Paste); });
}

void EditorView::undoEdit()
{
    applyAtCursor([this](QTextCursor& c) { return controller_.undo(c, true); });
}

void EditorView::redoEdit()
{
    applyAtCursor([this](QTextCursor& c) { return controller_.redo(c, true); });
}

// Standard shortcuts are matched before bare keys, so Ctrl+Backspace reaches DeleteStartOfWord
// before the plain Backspace branch. Each edit goes to the controller with the key and modifiers,
// and only leftover keys reach QTextEdit.
void EditorView::keyPressEvent(QKeyEvent* event)
{
    using Reach = EditController::Reach;
    const int key = event->key();
    const auto modifiers = event->modifiers();
    auto removeBy = [&](Reach reach) {
        applyAtCursor([&](QTextCursor& c) { return controller_.remove(c, reach, key, modifiers); });
    };
    auto typeText = [&](const QString& text) {
        applyAtCursor([&](QTextCursor& c) { return controller_.type(c, text, key, modifiers); });
    };

    if (event == QKeySequence::Copy) {
        copy();
    } else if (event == QKeySequence::SelectAll) {
        selectAll();
    } else if (event == QKeySequence::Undo) {
        undoEdit();
    } else if (event == QKeySequence::Redo) {
        redoEdit();
    } else if (event == QKeySequence::Cut) {
        cutSelection();
    } else if (event == QKeySequence::Paste) {
        pasteClipboard();
    } else if (event == QKeySequence::DeleteStartOfWord) {
        removeBy(Reach::PreviousWord);
    } else if (event == QKeySequence::DeleteEndOfWord) {
        removeBy(Reach::NextWord);
    } else if (event == QKeySequence::DeleteEndOfLine) {
        removeBy(Reach::EndOfParagraph);
    } else if (key == Qt::Key_Backspace) {
        removeBy(Reach::PreviousCharacter);
    } else if (key == Qt::Key_Delete) {
        removeBy(Reach::NextCharacter);
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Shift+Return or Shift+Enter sends a line separator; the plain keys send a newline.
        typeText(modifiers & Qt::ShiftModifier ? QString(QChar::LineSeparator)
                                               : QStringLiteral("\n"));
    } else if (key == Qt::Key_Insert) {
        // No overwrite mode: it would replace text behind tracking's back.
    } else if (isTextKey(event)) {
        typeText(event->text());
    } else {
        QTextEdit::keyPressEvent(event); // caret movement and selection
        return;
    }
    // Every branch but the fallback accepts the event, even the ignored Insert, so it does not
    // reach the parent.
    event->accept();
}

void EditorView::inputMethodEvent(QInputMethodEvent* event)
{
    QTextCursor cursor = textCursor();
    // A commit is either committed text or a replacement around the caret; an event with only
    // preedit text is not one.
    const bool committing = !event->commitString().isEmpty() || event->replacementLength() > 0;
    if (committing) {
        // A selection set aside when composing began is restored, so the committed text replaces
        // it.
        if (composeAnchor_ >= 0) {
            cursor.setPosition(composeAnchor_);
            cursor.setPosition(composePosition_, QTextCursor::KeepAnchor);
        }
        // With no selection, the replacement range is relative to the caret and clamped: caret 10,
        // start -2, length 3 selects 8 to 11, never past characterCount() - 1.
        if (event->replacementLength() > 0 && !cursor.hasSelection()) {
            const int from = std::max(0, cursor.position() + event->replacementStart());
            cursor.setPosition(from);
            cursor.setPosition(
                std::min(from + event->replacementLength(), document()->characterCount() - 1),
                QTextCursor::KeepAnchor);
        }
        // The set-aside selection is used once, whether or not the controller accepts the commit.
        composeAnchor_ = composePosition_ = -1;
        // A replacement with an empty commit string only moves the local cursor, so nothing
        // changes.
        if (!event->commitString().isEmpty() &&
            controller_.commitInput(cursor, event->commitString())) {
            setTextCursor(cursor);
        }
    }
    // The text being composed is only drawn, never stored. Qt draws it only in an editable
    // view, and would replace a selection the moment composing starts; so the selection is set
    // aside and the view is editable just for this call.
    if (event->preeditString().isEmpty()) {
        composeAnchor_ = composePosition_ = -1;
    } else if (textCursor().hasSelection()) {
        // The selection's ends are kept so a later commit can restore it, and the caret is
        // collapsed before Qt sees the preedit.
        composeAnchor_ = textCursor().anchor();
        composePosition_ = textCursor().position();
        QTextCursor collapsed = textCursor();
        collapsed.clearSelection();
        setTextCursor(collapsed);
    }
    // Only the preedit and its attributes are passed on, so Qt never inserts the commit string
    // itself.
    QInputMethodEvent preedit(event->preeditString(), event->attributes());
    // TextEditable is added just around the base call, so no other key or mouse edit can go
    // through Qt.
    setTextInteractionFlags(ViewFlags | Qt::TextEditable);
    QTextEdit::inputMethodEvent(&preedit);
    setTextInteractionFlags(ViewFlags);
    event->accept();
}

// Only text or HTML payloads get an accepted action; dragMoveEvent applies the same test at each
// move.
void EditorView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasText() || event->mimeData()->hasHtml())
        event->acceptProposedAction();
}

void EditorView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasText() || event->mimeData()->hasHtml())
        event->acceptProposedAction();
}

void EditorView::dropEvent(QDropEvent* event)
{
    // Dropped text is always copied: moving would be a deletion the drop cannot show to the host.
    if (dropData(event->mimeData(), event->position().toPoint())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// Inserts at the cursor under the point as a drop, moving the caret there only on success; it
// works without a drag in progress.
bool EditorView::dropData(const QMimeData* data, const QPoint& at)
{
    QTextCursor cursor = cursorForPosition(at);
    if (!controller_.insertMimeData(cursor, data, EditKind::Drop))
        return false;
    setTextCursor(cursor);
    return true;
}

void EditorView::contextMenuEvent(QContextMenuEvent* event)
{
    // The request is a local, so only directly connected listeners can answer it before the check
    // below.
    ContextMenuRequest request(event->globalPos());
    emit contextMenuRequested(&request);
    if (request.isOwnMenuSuppressed())
        return;
    QMenu menu(this);
    // Undo and redo follow the document's own undo stack; paste and select all are always enabled,
    // and the controller decides when paste is clicked.
    menu.addAction(menuTexts_[0], this, &EditorView::undoEdit)
        ->setEnabled(document()->isUndoAvailable());
    menu.addAction(menuTexts_[1], this, &EditorView::redoEdit)
        ->setEnabled(document()->isRedoAvailable());
    menu.addSeparator();
    menu.addAction(menuTexts_[2], this, &EditorView::cutSelection)
        ->setEnabled(textCursor().hasSelection());
    menu.addAction(menuTexts_[3], this, &EditorView::copy)->setEnabled(textCursor().hasSelection());
    menu.addAction(menuTexts_[4], this, &EditorView::pasteClipboard);
    menu.addSeparator();
    menu.addAction(menuTexts_[5], this, &EditorView::selectAll);
    menu.exec(event->globalPos());
}

bool EditorView::event(QEvent* event)
{
    // Every tooltip event is answered here: over a mark its description is shown, elsewhere any
    // open tooltip is hidden; returning true keeps QTextEdit from handling it.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = markDescription(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QTextEdit::event(event);
}

QString EditorView::markDescription(const QPoint& at) const
{
    // The help position is in widget coordinates, while cursorForPosition takes viewport ones.
    const QPoint inViewport = viewport()->mapFrom(this, at);
    const int position = cursorForPosition(inViewport).position();
    // The caret position sits between two characters; the one under the pointer is either.
    for (int candidate : {position, position - 1}) {
        if (candidate < 0)
            continue;
        // The first of the two positions whose character format names a known revision wins; with
        // the pointer just right of a marked character, position lands after it and position - 1
        // finds it.
        const int id = TextMarks::revisionOf(RevisionEditing::formatAt(document(), candidate));
        if (const RevisionRecord* record = revisions_.find(id)) {
            const QString kind = record->kind == RevisionKind::Delete ? QStringLiteral("删除")
                                                                      : QStringLiteral("插入");
            const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
            QString when = record->first.toString(format);
            // A range is shown only when the last edit's time differs from the first.
            if (record->last != record->first)
                when += QStringLiteral(" - ") + record->last.toString(format);
            return record->author + u' ' + kind + u'\n' + when;
        }
    }
    return QString();
}

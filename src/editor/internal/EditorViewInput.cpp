// Input of the page view: keys, input methods, the mouse, drag and drop, the clipboard, the
// context menu and tooltips. Whatever would change the text goes to the EditController.
#include "editor/ContextMenuRequest.h"
#include "editor/internal/ClipboardHtml.h"
#include "editor/internal/EditController.h"
#include "editor/internal/EditorView.h"
#include "editor/internal/PageLayout.h"
#include "editor/internal/RevisionEditing.h"
#include "editor/internal/SheetText.h"
#include "editor/internal/TextMarks.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <QToolTip>

namespace {

// A key counts as typing only when it carries text, neither Control nor Meta is held, and every
// character is printable or a tab. Shift and Alt are not checked here, so Shift+letter types,
// while the control characters that Backspace, Return or Escape carry fail the printable test.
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

// Pairs a standard platform key with the cursor step it makes, and with whether the anchor stays
// put (selecting) or follows the caret (moving).
struct Move
{
    QKeySequence::StandardKey key;
    QTextCursor::MoveOperation operation;
    QTextCursor::MoveMode mode;
};

// moveCursor scans this in order and takes the first entry whose key matches; each operation
// appears once with MoveAnchor and once with KeepAnchor. Page Up and Page Down are absent because
// moveCursor handles them by scrolling.
const Move Moves[] = {
    {QKeySequence::MoveToNextChar, QTextCursor::Right, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToPreviousChar, QTextCursor::Left, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToNextWord, QTextCursor::WordRight, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToPreviousWord, QTextCursor::WordLeft, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToNextLine, QTextCursor::Down, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToPreviousLine, QTextCursor::Up, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToStartOfLine, QTextCursor::StartOfLine, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToEndOfLine, QTextCursor::EndOfLine, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToStartOfBlock, QTextCursor::StartOfBlock, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToEndOfBlock, QTextCursor::EndOfBlock, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToStartOfDocument, QTextCursor::Start, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToEndOfDocument, QTextCursor::End, QTextCursor::MoveAnchor},
    {QKeySequence::SelectNextChar, QTextCursor::Right, QTextCursor::KeepAnchor},
    {QKeySequence::SelectPreviousChar, QTextCursor::Left, QTextCursor::KeepAnchor},
    {QKeySequence::SelectNextWord, QTextCursor::WordRight, QTextCursor::KeepAnchor},
    {QKeySequence::SelectPreviousWord, QTextCursor::WordLeft, QTextCursor::KeepAnchor},
    {QKeySequence::SelectNextLine, QTextCursor::Down, QTextCursor::KeepAnchor},
    {QKeySequence::SelectPreviousLine, QTextCursor::Up, QTextCursor::KeepAnchor},
    {QKeySequence::SelectStartOfLine, QTextCursor::StartOfLine, QTextCursor::KeepAnchor},
    {QKeySequence::SelectEndOfLine, QTextCursor::EndOfLine, QTextCursor::KeepAnchor},
    {QKeySequence::SelectStartOfBlock, QTextCursor::StartOfBlock, QTextCursor::KeepAnchor},
    {QKeySequence::SelectEndOfBlock, QTextCursor::EndOfBlock, QTextCursor::KeepAnchor},
    {QKeySequence::SelectStartOfDocument, QTextCursor::Start, QTextCursor::KeepAnchor},
    {QKeySequence::SelectEndOfDocument, QTextCursor::End, QTextCursor::KeepAnchor},
};

// The table whose cell holds `position`, the innermost one; null outside tables.
QTextTable* tableAt(QTextDocument* text, int position)
{
    // A fresh cursor placed at the position; currentTable gives the innermost table around it.
    QTextCursor cursor(text);
    cursor.setPosition(position);
    return cursor.currentTable();
}

// The table that `inner` is or lies in, whose own place is in `outer` (null: the main text);
// null when `inner` does not lie in `outer`.
QTextTable* tableWithin(QTextTable* inner, QTextTable* outer)
{
    // Walks from `inner` out through its parent frames; `found` keeps the last table met before
    // reaching `outer`, so it ends as the table just below `outer`. Example: `inner` is nested in
    // table T and `outer` is null; the walk meets inner, then T, then the root frame, and T is
    // returned.
    QTextTable* found = nullptr;
    for (QTextFrame* frame = inner; frame; frame = frame->parentFrame()) {
        if (frame == outer)
            return found;
        if (auto* table = qobject_cast<QTextTable*>(frame))
            found = table;
    }
    // The walk ran out without meeting `outer`: with a null `outer` this is the normal end and
    // `found` is the outermost table, while with a real `outer` it means `inner` lies outside it.
    return outer ? nullptr : found;
}

// A step of the keyboard that extends the selection. A QTextCursor whose position crosses a
// table's edge takes in the whole table, so that one Shift+Left at the start of the text after a
// table would select all of it, and Delete would strike every cell. Here a selection goes into a
// table a cell at a time: from the caret beside it, a step selects the nearest cell's text, and
// the next steps extend cell by cell as a cell selection. A selection that already holds text
// outside, or that would leave the table it lies in, stops at the table's edge instead.
QTextCursor extended(const QTextCursor& current, QTextCursor::MoveOperation operation)
{
    // Collapsed at the position, the step keeps the column Up and Down aim at.
    QTextCursor step = current;
    // Collapsed, the step shows where the caret alone would land, apart from any selection.
    step.clearSelection();
    // At an edge of the document the step fails and the selection comes back unchanged.
    if (!step.movePosition(operation))
        return current;
    // `from` is the table holding the anchor and `to` the one the step lands in; either is null in
    // the main text.
    QTextTable* from = tableAt(current.document(), current.anchor());
    QTextTable* to = step.currentTable();
    // Both ends stay in the same table, or both stay outside tables: an ordinary extension, which
    // between cells of one table becomes QTextCursor's own cell selection.
    if (to == from) {
        QTextCursor moved = current;
        moved.movePosition(operation, QTextCursor::KeepAnchor);
        return moved;
    }
    // Null when the step leaves `from`, for instance from inside a table out to the main text or
    // into a sibling table.
    QTextTable* entered = tableWithin(to, from);
    // Leaving a table, or entering one while text outside is already selected, keeps the current
    // selection, so it stops at the edge.
    if (!entered || current.hasSelection())
        return current;
    // The cell of the entered table around the landing spot, even if that spot is in a table
    // nested deeper inside the cell.
    const QTextTableCell cell = entered->cellAt(step.position());
    const bool backwards = step.position() < current.position();
    // The anchor goes to the cell's far end and the position to its near end, so the whole cell's
    // text is selected and the caret outside is dropped. Example: Shift+Left just after a table
    // lands in its last cell and selects that cell; the next Shift+Left starts inside the table
    // and moves on as a cell selection.
    QTextCursor inCell = backwards ? cell.lastCursorPosition() : cell.firstCursorPosition();
    inCell.setPosition(backwards ? cell.firstPosition() : cell.lastPosition(),
                       QTextCursor::KeepAnchor);
    return inCell;
}

// Only these single steps can step over a table's edge; line, block and document ends are left to
// plain movePosition.
bool crossesTables(QTextCursor::MoveOperation operation)
{
    switch (operation) {
    case QTextCursor::Left:
    case QTextCursor::Right:
    case QTextCursor::WordLeft:
    case QTextCursor::WordRight:
    case QTextCursor::Up:
    case QTextCursor::Down:
        return true;
    default:
        return false;
    }
}

} // namespace

// The edit works on a copy of the caret; only when it reports true does the copy become the caret
// through setTextCursor, otherwise caret and selection stay as they were.
bool EditorView::applyAtCursor(const std::function<bool(QTextCursor&)>& edit)
{
    QTextCursor cursor = m_cursor;
    if (!edit(cursor))
        return false;
    setTextCursor(cursor);
    return true;
}

void EditorView::cutSelection()
{
    // The controller is handed copy as a callback, so the clipboard is filled by the view's own
    // copy.
    applyAtCursor([this](QTextCursor& c) { return m_controller.cut(c, [this] { copy(); }); });
}

void EditorView::pasteClipboard()
{
    // The clipboard's current data, owned by the clipboard, read before the edit runs.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    applyAtCursor(
        [&](QTextCursor& c) { return m_controller.insertMimeData(c, data, EditKind::Paste); });
}

void EditorView::undoEdit()
{
    applyAtCursor([this](QTextCursor& c) { return m_controller.undo(c, true); });
}

void EditorView::redoEdit()
{
    applyAtCursor([this](QTextCursor& c) { return m_controller.redo(c, true); });
}

// What is copied reads as the text does: tracked deletions are left out and marks dropped, so
// that struck-out words do not come back as ordinary text wherever they are pasted.
QMimeData* EditorView::selectionMimeData() const
{
    // Null without a selection, so copy leaves the clipboard as it is.
    if (!m_cursor.hasSelection())
        return nullptr;
    // A scratch document: accepting revisions there leaves the sheet itself untouched.
    QTextDocument copy;
    // Carries the sheet's default font, so text without a font of its own keeps it in the HTML.
    copy.setDefaultFont(document()->defaultFont());
    QTextCursor(&copy).insertFragment(QTextDocumentFragment(m_cursor));
    RevisionEditing::acceptAll(&copy, m_revisions);
    auto* data = new QMimeData;
    data->setText(RevisionEditing::visibleText(&copy, m_revisions));
    // Runs after the plain text is set and before toHtml, so it can only affect the HTML form.
    ClipboardHtml::markChineseLists(&copy);
    data->setHtml(copy.toHtml());
    // Each picture name is gathered once, in order of first appearance, from every fragment of
    // every block of the copy.
    QStringList pictures;
    for (QTextBlock block = copy.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString name = it.fragment().charFormat().stringProperty(QTextFormat::ImageName);
            if (!name.isEmpty() && !pictures.contains(name))
                pictures << name;
        }
    }
    const SheetText* text = sheet();
    // Picture data is added only when there is a sheet with a picture store; the HTML still names
    // the pictures either way.
    if (!pictures.isEmpty() && text && text->pictures())
        data->setData(QString::fromLatin1(PictureStore::MimeType),
                      text->pictures()->pack(pictures));
    // The caller owns the result; copy passes it straight to the clipboard.
    return data;
}

void EditorView::copy()
{
    if (QMimeData* data = selectionMimeData())
        QApplication::clipboard()->setMimeData(data);
}

bool EditorView::moveCursor(QKeyEvent* event)
{
    // A copy, so a step that fails leaves the caret as it was.
    QTextCursor cursor = m_cursor;
    for (const Move& move : Moves) {
        if (event->matches(move.key)) {
            // Selecting steps that can cross a table's edge go through extended instead of
            // movePosition.
            if (move.mode == QTextCursor::KeepAnchor && crossesTables(move.operation)) {
                setTextCursor(extended(m_cursor, move.operation));
                return true;
            }
            // A step that goes nowhere, such as Left at the document's start, still counts as
            // handled so the key is not passed on, but the caret is not reset.
            if (!cursor.movePosition(move.operation, move.mode) && cursor == m_cursor)
                return true;
            setTextCursor(cursor);
            return true;
        }
    }
    const bool down = event->matches(QKeySequence::MoveToNextPage) ||
                      event->matches(QKeySequence::SelectNextPage);
    const bool up = event->matches(QKeySequence::MoveToPreviousPage) ||
                    event->matches(QKeySequence::SelectPreviousPage);
    if (!down && !up)
        return false;
    // Page keys remember the caret's point on the viewport, scroll one viewport height and take
    // the text now under that point. Example: with a 600 pixel viewport Page Down adds 600 to the
    // scroll value; at the end of the range the scroll bar clamps and the caret lands near where
    // it was.
    const QPoint from = cursorRect().center();
    const int step = viewport()->height() * (down ? 1 : -1);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + step);
    const int position = cursorForPosition(from).position();
    const bool select = event->matches(QKeySequence::SelectNextPage) ||
                        event->matches(QKeySequence::SelectPreviousPage);
    // The select variants keep the anchor, so Shift+Page Down extends the selection.
    cursor.setPosition(position, select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    setTextCursor(cursor);
    return true;
}

void EditorView::keyPressEvent(QKeyEvent* event)
{
    using Reach = EditController::Reach;
    // Captured for the lambdas, which hand the key and modifiers on to the controller.
    const int key = event->key();
    const auto modifiers = event->modifiers();
    auto removeBy = [&](Reach reach) {
        applyAtCursor(
            [&](QTextCursor& c) { return m_controller.remove(c, reach, key, modifiers); });
    };
    auto typeText = [&](const QString& text) {
        applyAtCursor([&](QTextCursor& c) { return m_controller.type(c, text, key, modifiers); });
    };

    // With an object selected, Delete and Backspace ask the host to remove the object and leave
    // the text alone; this is checked before any text key.
    if (m_selectedObject && (key == Qt::Key_Delete || key == Qt::Key_Backspace)) {
        emit objectDeleteRequested(m_selectedObject);
    } else if (key == Qt::Key_Escape && (m_selectedObject || m_story != Story::Body)) {
        if (m_selectedObject)
            selectObject(0);
        else
            editStory(Story::Body);
    } else if (event == QKeySequence::Copy) {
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
        // Shift+Return types a line separator inside the paragraph; plain Return or Enter types a
        // paragraph break.
        typeText(modifiers & Qt::ShiftModifier ? QString(QChar::LineSeparator)
                                               : QStringLiteral("\n"));
    } else if (key == Qt::Key_Insert) {
        // No overwrite mode: it would replace text behind tracking's back.
    } else if (isTextKey(event)) {
        // Typing drops an object selection, so the text goes to the caret.
        if (m_selectedObject)
            selectObject(0);
        typeText(event->text());
    } else if (moveCursor(event)) {
        m_controller.breakGroup();
    } else {
        // Keys nothing here handles are left unaccepted for the scroll area, which may scroll or
        // pass them up.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void EditorView::setPreedit(const QString& text, int cursor)
{
    // The text being composed is shown in the layout of the caret's block, at the caret's offset
    // within that block.
    const QTextBlock block = m_cursor.block();
    QTextLayout* layout = block.layout();
    if (!layout)
        return;
    // Clearing when nothing is shown is skipped, sparing a relayout on every plain commit.
    if (text.isEmpty() && layout->preeditAreaText().isEmpty())
        return;
    // An offset of -1 removes the preedit area.
    layout->setPreeditArea(text.isEmpty() ? -1 : m_cursor.position() - block.position(), text);
    // The caret's offset inside the composed text, kept for drawing; zero when nothing is
    // composed.
    m_preeditCursor = text.isEmpty() ? 0 : cursor;
    // Marks the block for relayout so the composed text takes its room on the line.
    m_cursor.document()->markContentsDirty(block.position(), block.length());
    viewport()->update();
}

void EditorView::inputMethodEvent(QInputMethodEvent* event)
{
    QTextCursor cursor = m_cursor;
    // A commit string or a replacement range means stored text may change; a preedit-only update
    // does not.
    const bool committing = !event->commitString().isEmpty() || event->replacementLength() > 0;
    if (committing) {
        // The preedit is cleared first, so the layout holds only stored text when the edit is
        // made.
        setPreedit(QString(), 0);
        // A selection set aside when composing began becomes the text the commit replaces.
        if (m_composeAnchor >= 0) {
            cursor.setPosition(m_composeAnchor);
            cursor.setPosition(m_composePosition, QTextCursor::KeepAnchor);
        }
        // The replacement range is relative to the caret and clamped to the text. Example: caret
        // at 10, start -2, length 2 selects 8 to 10; the upper bound is characterCount - 1 because
        // the final paragraph separator is counted.
        if (event->replacementLength() > 0 && !cursor.hasSelection()) {
            const int from = std::max(0, cursor.position() + event->replacementStart());
            cursor.setPosition(from);
            cursor.setPosition(
                std::min(from + event->replacementLength(), document()->characterCount() - 1),
                QTextCursor::KeepAnchor);
        }
        m_composeAnchor = m_composePosition = -1;
        // Text reaches the controller only with a non-empty commit string, so a replacement range
        // alone changes nothing.
        if (!event->commitString().isEmpty() &&
            m_controller.commitInput(cursor, event->commitString())) {
            // The caret moves only when the controller accepted the input.
            setTextCursor(cursor);
        }
    }
    // The text being composed is only drawn, never stored. A selection is set aside while
    // composing, so that the commit replaces it as one edit the host sees.
    const QString preedit = event->preeditString();
    if (preedit.isEmpty()) {
        m_composeAnchor = m_composePosition = -1;
        setPreedit(QString(), 0);
    } else {
        // The selection is saved only on the first preedit of a composition, while no anchor is
        // held yet.
        if (m_cursor.hasSelection() && m_composeAnchor < 0) {
            m_composeAnchor = m_cursor.anchor();
            m_composePosition = m_cursor.position();
            m_cursor.clearSelection();
        }
        // The composing caret defaults to the end of the preedit; a Cursor attribute overrides it,
        // clamped into the preedit.
        int caret = int(preedit.size());
        for (const QInputMethodEvent::Attribute& a : event->attributes()) {
            if (a.type == QInputMethodEvent::Cursor)
                caret = std::clamp(a.start, 0, int(preedit.size()));
        }
        setPreedit(preedit, caret);
    }
    event->accept();
}

QVariant EditorView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Positions are given relative to the caret's block, because the surrounding text handed over
    // is that block alone.
    const QTextBlock block = m_cursor.block();
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return QRectF(cursorRect());
    case Qt::ImFont:
        return m_cursor.charFormat().font();
    case Qt::ImCursorPosition:
        return m_cursor.position() - block.position();
    case Qt::ImAnchorPosition:
        // Clamped into the block. Example: block at 100 of length 20 with the anchor at 90 reports
        // 0.
        return std::clamp(m_cursor.anchor() - block.position(), 0, block.length());
    case Qt::ImSurroundingText:
        return block.text();
    case Qt::ImCurrentSelection:
        return m_cursor.selectedText();
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void EditorView::mousePressEvent(QMouseEvent* event)
{
    // Other buttons go to the scroll area; the context menu comes through contextMenuEvent.
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    int handle = -1;
    // An object under the pointer takes the press before the text does.
    if (const int id = objectAt(event->position().toPoint(), &handle)) {
        selectObject(id);
        const SheetText* text = sheet();
        const PageObject* object = text ? text->objects().find(id) : nullptr;
        // Locked objects can be selected but not dragged.
        if (object && !object->locked) {
            m_dragObject = id;
            m_dragHandle = handle;
            m_dragStart = event->position().toPoint();
            m_dragRect = objectRectInViewport(id, nullptr);
        }
        // A press on an object leaves the caret where it was.
        return;
    }
    if (m_selectedObject)
        selectObject(0);
    const Spot spot = spotAt(event->position().toPoint());
    // In a header or footer, a press in the same story on any page moves to that page's copy; a
    // press anywhere else returns to the body, so entering a header or footer needs a double
    // click.
    if (m_story != Story::Body) {
        if (spot.story == m_story)
            m_storyPage = spot.page;
        else
            editStory(Story::Body);
    }
    QTextCursor cursor = m_cursor;
    const int position = positionAt(spot, m_story);
    // Shift extends the selection from the existing anchor.
    cursor.setPosition(position, event->modifiers() & Qt::ShiftModifier ? QTextCursor::KeepAnchor
                                                                        : QTextCursor::MoveAnchor);
    m_controller.breakGroup();
    setTextCursor(cursor);
    // From here mouseMoveEvent extends the selection until the release.
    m_selecting = true;
}

void EditorView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_dragObject && (event->buttons() & Qt::LeftButton)) {
        // The rectangle is recomputed from the object's own rectangle and the total offset since
        // the press, not added up move by move. Example: pressed at (100,100) and now at (110,95),
        // the offset is (10,-5); with handle 3 only the bottom-right corner moves by it.
        const QRectF start = objectRectInViewport(m_dragObject, nullptr);
        const QPointF delta = point - m_dragStart;
        QRectF rect = start;
        switch (m_dragHandle) {
        case 0:
            rect.setTopLeft(start.topLeft() + delta);
            break;
        case 1:
            rect.setTopRight(start.topRight() + delta);
            break;
        case 2:
            rect.setBottomLeft(start.bottomLeft() + delta);
            break;
        case 3:
            rect.setBottomRight(start.bottomRight() + delta);
            break;
        default:
            rect.translate(delta);
            break;
        }
        // Normalized, so a corner dragged past the opposite one still gives a positive size.
        m_dragRect = rect.normalized();
        // Only redrawn here; the host hears of the change on release.
        viewport()->update();
        return;
    }
    // While selecting, the view scrolls by how far the pointer is past the viewport's top or
    // bottom; 30 pixels above scrolls up 30.
    if (m_selecting && (event->buttons() & Qt::LeftButton)) {
        // Dragging beyond the view scrolls it.
        if (point.y() < 0)
            verticalScrollBar()->setValue(verticalScrollBar()->value() + point.y());
        else if (point.y() > viewport()->height())
            verticalScrollBar()->setValue(verticalScrollBar()->value() + point.y() -
                                          viewport()->height());
        QTextCursor cursor = m_cursor;
        cursor.setPosition(positionAt(spotAt(point), m_story), QTextCursor::KeepAnchor);
        // Set directly, so the blink restart, repaint and viewChanged are done here.
        m_cursor = cursor;
        restartBlink();
        viewport()->update();
        emit viewChanged();
        return;
    }
    // Hovering shows what a press would do: an I-beam over text, a diagonal resize shape on
    // corners 0 and 3 or 1 and 2, a move shape elsewhere on an object.
    int handle = -1;
    const int id = objectAt(point, &handle);
    if (!id)
        viewport()->setCursor(Qt::IBeamCursor);
    else if (handle == 0 || handle == 3)
        viewport()->setCursor(Qt::SizeFDiagCursor);
    else if (handle == 1 || handle == 2)
        viewport()->setCursor(Qt::SizeBDiagCursor);
    else
        viewport()->setCursor(Qt::SizeAllCursor);
}

void EditorView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragObject) {
        const int id = m_dragObject;
        m_dragObject = 0;
        const QPoint moved = event->position().toPoint() - m_dragStart;
        // Under three pixels of travel counts as a click, and no move is requested.
        if (moved.manhattanLength() > 2) {
            QPointF onPage;
            // The target page is the one under the rectangle's centre, so an object dragged across
            // a page break goes to the page holding its middle.
            const int page = pageAt(m_dragRect.center().toPoint(), &onPage);
            const QRectF pageOnScreen = pageRect(page);
            const double s = scale();
            // From viewport pixels to layout pixels from that page's top-left. Example: at scale
            // 1.5 a rectangle 150 pixels right of the page edge gives 100.
            const QRectF box((m_dragRect.topLeft() - pageOnScreen.topLeft()) / s,
                             m_dragRect.size() / s);
            const QRect tenths(int(std::lround(PageUnits::toTenthsOfMm(box.x()))),
                               int(std::lround(PageUnits::toTenthsOfMm(box.y()))),
                               int(std::lround(PageUnits::toTenthsOfMm(box.width()))),
                               int(std::lround(PageUnits::toTenthsOfMm(box.height()))));
            // The view moves nothing itself; the host decides and applies the move.
            emit objectMoveRequested(id, page, tenths);
        }
        m_dragRect = QRectF();
        viewport()->update();
    }
    // Ends any text selection drag begun by the press.
    m_selecting = false;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void EditorView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Spot spot = spotAt(event->position().toPoint());
    // A double click on a header or footer other than the current story enters it on that page and
    // places the caret there. The press that comes before a double click has already returned to
    // the body from a header or footer when it landed elsewhere.
    if (spot.story != m_story && spot.story != Story::Body) {
        editStory(spot.story, spot.page);
        QTextCursor cursor = m_cursor;
        cursor.setPosition(positionAt(spot, m_story));
        setTextCursor(cursor);
        return;
    }
    QTextCursor cursor = m_cursor;
    cursor.setPosition(positionAt(spot, m_story));
    // Otherwise the word under the pointer is selected.
    cursor.select(QTextCursor::WordUnderCursor);
    setTextCursor(cursor);
}

void EditorView::dragEnterEvent(QDragEnterEvent* event)
{
    // Only data with text or HTML is accepted for dropping.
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

bool EditorView::dropData(const QMimeData* data, const QPoint& at)
{
    // The drop goes at the drop point, not at the caret, so the current selection is not replaced.
    QTextCursor cursor = cursorForPosition(at);
    if (!m_controller.insertMimeData(cursor, data, EditKind::Drop))
        return false;
    setTextCursor(cursor);
    return true;
}

void EditorView::contextMenuEvent(QContextMenuEvent* event)
{
    // The host sees the request first and may suppress the view's own menu.
    ContextMenuRequest request(event->globalPos());
    emit contextMenuRequested(&request);
    if (request.isOwnMenuSuppressed())
        return;
    // The captions are indexed in the order setMenuTexts documents, so the list must hold at least
    // six entries.
    QMenu menu(this);
    // Undo and Redo follow the document of the current story, not the sheet's body.
    menu.addAction(m_menuTexts[0], this, &EditorView::undoEdit)
        ->setEnabled(document()->isUndoAvailable());
    menu.addAction(m_menuTexts[1], this, &EditorView::redoEdit)
        ->setEnabled(document()->isRedoAvailable());
    menu.addSeparator();
    menu.addAction(m_menuTexts[2], this, &EditorView::cutSelection)
        ->setEnabled(m_cursor.hasSelection());
    menu.addAction(m_menuTexts[3], this, &EditorView::copy)->setEnabled(m_cursor.hasSelection());
    // Paste stays enabled whatever the clipboard holds; insertMimeData decides.
    menu.addAction(m_menuTexts[4], this, &EditorView::pasteClipboard);
    menu.addSeparator();
    menu.addAction(m_menuTexts[5], this, &EditorView::selectAll);
    menu.exec(event->globalPos());
}

bool EditorView::event(QEvent* event)
{
    // Tooltips describe the revision mark under the pointer; no mark hides any tooltip shown.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = markDescription(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        // The tooltip event is consumed either way.
        return true;
    }
    return QAbstractScrollArea::event(event);
}

QString EditorView::markDescription(const QPoint& at) const
{
    // The help position is in the widget's coordinates, while cursorForPosition works in the
    // viewport's.
    const QPoint inViewport = viewport()->mapFrom(this, at);
    const int position = cursorForPosition(inViewport).position();
    // The caret position sits between two characters; the one under the pointer is either.
    for (int candidate : {position, position - 1}) {
        if (candidate < 0)
            continue;
        // The revision id is read from the character format at the candidate position.
        const int id = TextMarks::revisionOf(RevisionEditing::formatAt(document(), candidate));
        // The first candidate with a known record wins, the position itself before the one before
        // it.
        if (const RevisionRecord* record = m_revisions.find(id)) {
            // The caption for a deletion, or for any other kind of revision.
            const QString kind = record->kind == RevisionKind::Delete ? QStringLiteral("删除")
                                                                      : QStringLiteral("插入");
            const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
            QString when = record->first.toString(format);
            // When the revision was last touched at another time than its first, a range is shown.
            if (record->last != record->first)
                when += QStringLiteral(" - ") + record->last.toString(format);
            // The author and kind on one line, the time or time range on the next.
            return record->author + u' ' + kind + u'\n' + when;
        }
    }
    return QString();
}

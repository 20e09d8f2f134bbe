#pragma once

#include <QStringList>
#include <QTextEdit>
#include <functional>

class ContextMenuRequest;
class EditController;
class QMimeData;
class RevisionHighlighter;
class RevisionTable;

// A scrolling view of one sheet. Qt's own editing is switched off: the view keeps caret movement,
// selection and copying, and hands every key, input-method commit, paste, drop and cut to the
// EditController, which asks the host and applies mode and tracking.
class EditorView : public QTextEdit
{
    Q_OBJECT
public:
    EditorView(EditController& controller, const RevisionTable& revisions,
               QWidget* parent = nullptr);

    void showSheet(QTextDocument* sheet);
    // Redraws the revision marks, after a colour change for instance.
    void refreshMarks();
    // Captions of the own context menu, in the order undo, redo, cut, copy, paste, select all.
    void setMenuTexts(const QStringList& texts);
    const QStringList& menuTexts() const { return menuTexts_; }

    // Acts as the menu entries and the keys do.
    void cutSelection();
    void pasteClipboard();
    void undoEdit();
    void redoEdit();
    // A drop of `data` at a point of the viewport; what dropping does, without the drag machinery.
    bool dropData(const QMimeData* data, const QPoint& at);

signals:
    void contextMenuRequested(ContextMenuRequest* request);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool applyAtCursor(const std::function<bool(QTextCursor&)>& edit);
    QString markDescription(const QPoint& at) const;

    EditController& controller_;
    const RevisionTable& revisions_;
    RevisionHighlighter* highlighter_;
    QStringList menuTexts_;
    // The selection an input method is composing over; its text is replaced on commit.
    int composeAnchor_ = -1;
    int composePosition_ = -1;
};

#pragma once

#include "editor/internal/Private.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPointer>
#include <QStringList>
#include <QTextCursor>
#include <functional>

class ContextMenuRequest;
class EditController;
class QMimeData;
class RevisionHighlighter;
class RevisionTable;
class SheetText;
class StoryText;

// The page view of one sheet: its pages one under the other (or two side by side), each with its
// header, footer and objects, drawn by the same page painter that prints. The view keeps the caret,
// selection, scrolling and zoom; every key, input-method commit, paste, drop and cut goes to the
// EditController, which asks the host and applies mode and tracking. The view never changes the
// text itself.
//
// The caret is in one story at a time: the body, or the header or footer of the sheet (entered by
// a double click on it or by editStory).
class EditorView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class Story
    {
        Body,
        Header,
        Footer,
    };
    // Zoom values besides percentages.
    static constexpr int PageWidth = 2;
    static constexpr int TwoPages = 3;
    static constexpr int WholePage = 4;

    EditorView(EditController& controller, const RevisionTable& revisions,
               QWidget* parent = nullptr);
    ~EditorView() override;

    void showSheet(QTextDocument* sheet);
    SheetText* sheet() const;
    // Redraws the revision marks, after a colour change for instance.
    void refreshMarks();
    // Captions of the own context menu, in the order undo, redo, cut, copy, paste, select all.
    void setMenuTexts(const QStringList& texts);
    const QStringList& menuTexts() const { return m_menuTexts; }

    // The text the caret is in: the sheet's body, header or footer.
    QTextDocument* document() const;
    Story story() const { return m_story; }
    // Puts the caret into a story of the sheet, on a given page (the caret's page when -1);
    // a header or footer is created when missing.
    void editStory(Story story, int page = -1);

    QTextCursor textCursor() const { return m_cursor; }
    void setTextCursor(const QTextCursor& cursor);
    // The caret's rectangle for a cursor of the current story, in viewport coordinates.
    QRect cursorRect(const QTextCursor& cursor) const;
    QRect cursorRect() const { return cursorRect(m_cursor); }
    // The position nearest to a point of the viewport, in the current story.
    QTextCursor cursorForPosition(const QPoint& point) const;
    void ensureCursorVisible();
    void copy();
    void selectAll();

    // Acts as the menu entries and the keys do.
    void cutSelection();
    void pasteClipboard();
    void undoEdit();
    void redoEdit();
    // A drop of `data` at a point of the viewport; what dropping does, without the drag machinery.
    bool dropData(const QMimeData* data, const QPoint& at);

    // Percentages from 10 to 500, or PageWidth, TwoPages or WholePage. False for other values.
    bool setZoom(int zoom);
    int zoom() const { return m_zoom; }
    // Viewport pixels per layout pixel.
    double scale() const;
    int pageCount() const;
    // The page the caret is on.
    int currentPage() const;
    // A page's rectangle in viewport coordinates.
    QRectF pageRect(int page) const;
    // A point of the viewport as a page and a point on it in layout pixels from its top-left.
    int pageAt(const QPoint& point, QPointF* onPage) const;

    // The object the user picked by clicking it or by name, 0 for none.
    int selectedObject() const { return m_selectedObject; }
    void selectObject(int id);

signals:
    void contextMenuRequested(ContextMenuRequest* request);
    // The caret, scrolling, zoom or pages changed: rulers follow.
    void viewChanged();
    // The user dragged an object to a new place or size (page coordinates in tenths of a mm).
    void objectMoveRequested(int id, int page, const QRect& box);
    // The user pressed Delete with an object selected.
    void objectDeleteRequested(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Where a point of the viewport falls.
    struct Spot
    {
        int page = 0;
        QPointF onPage; // layout pixels from the page's top-left
        Story story = Story::Body;
    };

    StoryText* storyText(Story story) const;
    Spot spotAt(const QPoint& point) const;
    int positionAt(const Spot& spot, Story story) const;
    // Where a point of a story's layout is shown, in viewport coordinates.
    QPointF toViewport(Story story, const QPointF& inStory, int page) const;
    QRectF storyOrigin(Story story, int page) const;
    int objectAt(const QPoint& point, int* handle) const;
    QRectF objectRectInViewport(int id, int* page) const;

    void contentChanged();
    void pagesChanged();
    void updateScrollBars();
    int columns() const;
    QSizeF pageSizeOnScreen() const;
    void restartBlink();
    bool applyAtCursor(const std::function<bool(QTextCursor&)>& edit);
    bool moveCursor(QKeyEvent* event);
    QMimeData* selectionMimeData() const;
    QString markDescription(const QPoint& at) const;
    void setPreedit(const QString& text, int cursor);

    EditController& m_controller;
    const RevisionTable& m_revisions;
    RevisionHighlighter* m_highlighter;
    RevisionHighlighter* m_headerHighlighter;
    RevisionHighlighter* m_footerHighlighter;
    QPointer<QTextDocument> m_sheet;
    Story m_story = Story::Body;
    int m_storyPage = 0; // the page whose header or footer holds the caret
    QTextCursor m_cursor;
    QTextCursor m_bodyCursor; // the caret in the text while a header or footer has it
    QStringList m_menuTexts;
    int m_zoom = 100;

    QBasicTimer m_blink;
    bool m_caretShown = true;
    bool m_painting = false;

    // Mouse state.
    bool m_selecting = false;
    int m_dragObject = 0;
    int m_dragHandle = -1; // -1 moves the object, 0-3 drag a corner
    QPoint m_dragStart;
    QRectF m_dragRect; // the object's rectangle while dragging, in viewport coordinates
    int m_selectedObject = 0;

    // The selection an input method is composing over; its text is replaced on commit.
    int m_composeAnchor = -1;
    int m_composePosition = -1;
    int m_preeditCursor = 0;
};

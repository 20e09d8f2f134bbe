/*
 * Runs the editor's operations on a document with no view. A Model bundles the document, an edit
 * controller, a caret of its own and the EditorOperations that use all three, and each public
 * method forwards to the operation of the same name. The caret replaces the view's: it holds a
 * QTextCursor in the active sheet and reports the page from that sheet's layout. Through the
 * connection made in the constructor, it is reset to the start of whichever sheet becomes active.
 */
#include "editor/HeadlessDocument.h"

#include "editor/internal/EditController.h"
#include "editor/internal/EditorDocument.h"
#include "editor/internal/EditorOperations.h"
#include "editor/internal/PageLayout.h"
#include "editor/internal/SheetText.h"

namespace {

// The caret of a document nobody looks at: in the active sheet's text, at its beginning whenever
// another sheet becomes active, as the editor's page view keeps it.
class OwnCaret : public EditorOperations::Caret
{
public:
    explicit OwnCaret(const EditorDocument& document)
        : m_document(document), m_cursor(document.activeSheet())
    {}

    void showSheet(QTextDocument* sheet)
    {
        // A fresh cursor sits at position 0 of the new sheet, and the object selection is dropped
        // because object ids only hold within one sheet.
        m_cursor = QTextCursor(sheet);
        m_selectedObject = 0;
    }

    QTextCursor cursor() const override { return m_cursor; }
    void setCursor(const QTextCursor& cursor) override { m_cursor = cursor; }
    // The story is the active sheet, read anew at each call.
    QTextDocument* story() const override { return m_document.activeSheet(); }
    int currentPage() const override
    {
        const SheetText* text = m_document.activeSheetText();
        // With no active sheet text, page 0 is reported.
        return text ? text->pageLayout()->pageOfPosition(m_cursor.position()) : 0;
    }
    int selectedObject() const override { return m_selectedObject; }
    // Selecting an object (a non-zero id) clears the text selection, so text and an object are not
    // selected together; id 0 deselects and keeps the text selection.
    void selectObject(int id) override
    {
        m_selectedObject = id;
        if (id)
            m_cursor.clearSelection();
    }
    // No view draws marks here, so there is nothing to recolour.
    void recolourMarks() override {}

private:
    const EditorDocument& m_document;
    QTextCursor m_cursor;
    int m_selectedObject = 0;
};

} // namespace

// Members are built in declaration order: the document first, then the controller and caret that
// take it, then the operations that take all three. Reordering would hand them unbuilt members.
struct HeadlessDocument::Model
{
    EditorDocument document;
    EditController controller{&document};
    OwnCaret caret{document};
    EditorOperations operations{&document, &controller, &caret};
};

// The model is on the heap, so the caret pointer captured below keeps its address; the
// connection's context is the document, so the connection ends with it.
HeadlessDocument::HeadlessDocument() : m_model(std::make_unique<Model>())
{
    OwnCaret* caret = &m_model->caret;
    QObject::connect(&m_model->document, &EditorDocument::activeSheetChanged, &m_model->document,
                     [caret](QTextDocument* sheet) { caret->showSheet(sheet); });
}

// Defined here, where Model is complete, as unique_ptr requires to delete it.
HeadlessDocument::~HeadlessDocument() = default;

int HeadlessDocument::LoadFromText(const QString& text)
{
    return m_model->operations.LoadFromText(text);
}

QString HeadlessDocument::SaveToText() const
{
    return m_model->operations.SaveToText();
}

int HeadlessDocument::NewDocument()
{
    return m_model->operations.NewDocument();
}

QString HeadlessDocument::GetPlainText() const
{
    return m_model->operations.GetPlainText();
}

int HeadlessDocument::GetPageCount() const
{
    return m_model->operations.GetPageCount();
}

int HeadlessDocument::SetUserName(const QString& name)
{
    return m_model->operations.SetUserName(name);
}

int HeadlessDocument::SetRevisionMode(bool on)
{
    return m_model->operations.SetRevisionMode(on);
}

int HeadlessDocument::SetRevisionTime(const QDateTime& time)
{
    return m_model->operations.SetRevisionTime(time);
}

int HeadlessDocument::SetRevisionInsertColor(const QString& user, int color)
{
    return m_model->operations.SetRevisionInsertColor(user, color);
}

int HeadlessDocument::SetRevisionDeleteColor(const QString& user, int color)
{
    return m_model->operations.SetRevisionDeleteColor(user, color);
}

int HeadlessDocument::GetRevisionInsertColor(const QString& user) const
{
    return m_model->operations.GetRevisionInsertColor(user);
}

int HeadlessDocument::GetRevisionDeleteColor(const QString& user) const
{
    return m_model->operations.GetRevisionDeleteColor(user);
}

QStringList HeadlessDocument::GetRevisionAuthors() const
{
    return m_model->operations.GetRevisionAuthors();
}

int HeadlessDocument::InsertText(const QString& text)
{
    return m_model->operations.InsertText(text);
}

int HeadlessDocument::InsertParagraphBreak()
{
    return m_model->operations.InsertParagraphBreak();
}

int HeadlessDocument::ReplaceAll(const QString& find, const QString& replacement, int options)
{
    return m_model->operations.ReplaceAll(find, replacement, options);
}

int HeadlessDocument::Find(const QString& text, bool matchCase)
{
    return m_model->operations.Find(text, matchCase);
}

int HeadlessDocument::MoveCaret(QTextCursor::MoveOperation operation, int count)
{
    return m_model->operations.MoveCaret(operation, count);
}

int HeadlessDocument::SetFontName(const QString& family)
{
    return m_model->operations.SetFontName(family);
}

int HeadlessDocument::SetFontSize(double size)
{
    return m_model->operations.SetFontSize(size);
}

int HeadlessDocument::SetBold(bool on)
{
    return m_model->operations.SetBold(on);
}

int HeadlessDocument::ReplaceParagraphFormat(const QTextBlockFormat& format,
                                             const QTextCharFormat& charFormat)
{
    return m_model->operations.ReplaceParagraphFormat(format, charFormat);
}

int HeadlessDocument::InsertTable(int rows, int columns, const QTextTableFormat& format)
{
    return m_model->operations.InsertTable(rows, columns, format);
}

int HeadlessDocument::InsertPicture(const QString& file)
{
    return m_model->operations.InsertPicture(file);
}

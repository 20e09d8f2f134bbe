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
        m_cursor = QTextCursor(sheet);
        m_selectedObject = 0;
    }

    QTextCursor cursor() const override { return m_cursor; }
    void setCursor(const QTextCursor& cursor) override { m_cursor = cursor; }
    QTextDocument* story() const override { return m_document.activeSheet(); }
    int currentPage() const override
    {
        const SheetText* text = m_document.activeSheetText();
        return text ? text->pageLayout()->pageOfPosition(m_cursor.position()) : 0;
    }
    int selectedObject() const override { return m_selectedObject; }
    void selectObject(int id) override
    {
        m_selectedObject = id;
        if (id)
            m_cursor.clearSelection();
    }
    void recolourMarks() override {}

private:
    const EditorDocument& m_document;
    QTextCursor m_cursor;
    int m_selectedObject = 0;
};

} // namespace

struct HeadlessDocument::Parts
{
    EditorDocument document;
    EditController controller{&document};
    OwnCaret caret{document};
    EditorOperations operations{&document, &controller, &caret};
};

HeadlessDocument::HeadlessDocument() : m_parts(std::make_unique<Parts>())
{
    OwnCaret* caret = &m_parts->caret;
    QObject::connect(&m_parts->document, &EditorDocument::activeSheetChanged, &m_parts->document,
                     [caret](QTextDocument* sheet) { caret->showSheet(sheet); });
}

HeadlessDocument::~HeadlessDocument() = default;

int HeadlessDocument::LoadFromText(const QString& text)
{
    return m_parts->operations.LoadFromText(text);
}

QString HeadlessDocument::SaveToText() const
{
    return m_parts->operations.SaveToText();
}

int HeadlessDocument::NewDocument()
{
    return m_parts->operations.NewDocument();
}

QString HeadlessDocument::GetPlainText() const
{
    return m_parts->operations.GetPlainText();
}

int HeadlessDocument::GetPageCount() const
{
    return m_parts->operations.GetPageCount();
}

int HeadlessDocument::SetUserName(const QString& name)
{
    return m_parts->operations.SetUserName(name);
}

int HeadlessDocument::SetRevisionMode(bool on)
{
    return m_parts->operations.SetRevisionMode(on);
}

int HeadlessDocument::SetRevisionTime(const QDateTime& time)
{
    return m_parts->operations.SetRevisionTime(time);
}

int HeadlessDocument::SetRevisionInsertColor(const QString& user, int color)
{
    return m_parts->operations.SetRevisionInsertColor(user, color);
}

int HeadlessDocument::SetRevisionDeleteColor(const QString& user, int color)
{
    return m_parts->operations.SetRevisionDeleteColor(user, color);
}

int HeadlessDocument::GetRevisionInsertColor(const QString& user) const
{
    return m_parts->operations.GetRevisionInsertColor(user);
}

int HeadlessDocument::GetRevisionDeleteColor(const QString& user) const
{
    return m_parts->operations.GetRevisionDeleteColor(user);
}

QStringList HeadlessDocument::GetRevisionAuthors() const
{
    return m_parts->operations.GetRevisionAuthors();
}

int HeadlessDocument::InsertText(const QString& text)
{
    return m_parts->operations.InsertText(text);
}

int HeadlessDocument::InsertParagraphBreak()
{
    return m_parts->operations.InsertParagraphBreak();
}

int HeadlessDocument::ReplaceAll(const QString& find, const QString& replacement, int options)
{
    return m_parts->operations.ReplaceAll(find, replacement, options);
}

int HeadlessDocument::Find(const QString& text, bool matchCase)
{
    return m_parts->operations.Find(text, matchCase);
}

int HeadlessDocument::MoveCaret(QTextCursor::MoveOperation operation, int count)
{
    return m_parts->operations.MoveCaret(operation, count);
}

int HeadlessDocument::SetFontName(const QString& family)
{
    return m_parts->operations.SetFontName(family);
}

int HeadlessDocument::SetFontSize(double size)
{
    return m_parts->operations.SetFontSize(size);
}

int HeadlessDocument::SetBold(bool on)
{
    return m_parts->operations.SetBold(on);
}

int HeadlessDocument::ReplaceParagraphFormat(const QTextBlockFormat& format,
                                             const QTextCharFormat& charFormat)
{
    return m_parts->operations.ReplaceParagraphFormat(format, charFormat);
}

int HeadlessDocument::InsertTable(int rows, int columns, const QTextTableFormat& format)
{
    return m_parts->operations.InsertTable(rows, columns, format);
}

int HeadlessDocument::InsertPicture(const QString& file)
{
    return m_parts->operations.InsertPicture(file);
}

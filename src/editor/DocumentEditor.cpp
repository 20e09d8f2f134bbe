/*
 * A widget that combines an EditorDocument model, an EditController, an EditorView, two rulers and
 * a tab bar for the sheets. Almost every public call is passed to an EditorOperations object,
 * which acts at the view's caret through ViewCaret. Signals keep the parts in step: the document's
 * active sheet and sheet list drive the view and the tab bar, a tab click selects the sheet, view
 * changes repaint the rulers, and object requests from the view go through the operations. The
 * EditorInternals functions at the end expose the private parts, and the destructor removes the
 * view before the document.
 */
#include "editor/DocumentEditor.h"

#include "editor/internal/EditController.h"
#include "editor/internal/EditorDocument.h"
#include "editor/internal/EditorInternals.h"
#include "editor/internal/EditorOperations.h"
#include "editor/internal/EditorView.h"
#include "editor/internal/Ruler.h"

#include <QGridLayout>
#include <QPrinter>
#include <QSignalBlocker>
#include <QTabBar>

// Adapts EditorView to the Caret interface, so EditorOperations reads and sets the cursor, page
// and selected object of whatever sheet the view shows without depending on the view class.
class DocumentEditor::ViewCaret : public EditorOperations::Caret
{
public:
    explicit ViewCaret(EditorView* view) : m_view(view) {}

    QTextCursor cursor() const override { return m_view->textCursor(); }
    void setCursor(const QTextCursor& cursor) override { m_view->setTextCursor(cursor); }
    // The story is the view's current QTextDocument, so operations always act on the sheet being
    // shown.
    QTextDocument* story() const override { return m_view->document(); }
    int currentPage() const override { return m_view->currentPage(); }
    int selectedObject() const override { return m_view->selectedObject(); }
    void selectObject(int id) override { m_view->selectObject(id); }
    void recolourMarks() override { m_view->refreshMarks(); }

private:
    // Not owned here; the view is a child widget of the editor and is deleted in the destructor.
    EditorView* m_view;
};

// Each member is built from ones earlier in this list: the controller needs the document, the view
// needs the controller and the revisions, the rulers and the caret need the view, and the
// operations need the caret. C++ initialises members in declaration order, so the declarations
// must follow this same order.
DocumentEditor::DocumentEditor(QWidget* parent)
    : QWidget(parent), m_document(new EditorDocument(this)),
      m_controller(new EditController(m_document, this)),
      m_view(new EditorView(*m_controller, m_document->revisions(), this)),
      m_horizontalRuler(new Ruler(Qt::Horizontal, m_view, this)),
      m_verticalRuler(new Ruler(Qt::Vertical, m_view, this)), m_tabs(new QTabBar(this)),
      m_caret(std::make_unique<ViewCaret>(m_view)),
      m_operations(std::make_unique<EditorOperations>(m_document, m_controller, m_caret.get()))
{
    // Grid: the horizontal ruler sits above the view, the vertical ruler to its left, and the tab
    // bar spans the bottom row across both columns; the top-left cell stays empty.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_horizontalRuler, 0, 1);
    layout->addWidget(m_verticalRuler, 1, 0);
    layout->addWidget(m_view, 1, 1);
    layout->addWidget(m_tabs, 2, 0, 1, 2);
    m_tabs->setShape(QTabBar::RoundedSouth);
    // NoFocus keeps keyboard focus in the view when a tab is clicked; the focus proxy passes focus
    // given to the editor on to the view.
    m_tabs->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(m_view);

    // qOverload picks the argument-less update slot, since QWidget::update has several overloads.
    connect(m_view, &EditorView::viewChanged, m_horizontalRuler, qOverload<>(&QWidget::update));
    connect(m_view, &EditorView::viewChanged, m_verticalRuler, qOverload<>(&QWidget::update));
    connect(m_controller, &EditController::beforeEdit, this, &DocumentEditor::BeforeEdit);
    // A delete request from the view takes the same path as a host's DeleteObject call.
    connect(m_view, &EditorView::objectDeleteRequested, this, [this] { DeleteObject(); });
    // The object id from the signal is ignored; moveObject receives only the target page and box.
    connect(m_view, &EditorView::objectMoveRequested, this,
            [this](int, int page, const QRect& box) { m_operations->moveObject(page, box); });
    connect(m_view, &EditorView::contextMenuRequested, this,
            &DocumentEditor::BeforeShowContextMenu);
    connect(m_document, &EditorDocument::modifiedChanged, this, &DocumentEditor::ModifiedChanged);
    // The view switches to the new sheet first, then the tabs follow, and the emitted name is read
    // only after both have been updated.
    connect(m_document, &EditorDocument::activeSheetChanged, this, [this](QTextDocument* sheet) {
        m_view->showSheet(sheet);
        updateTabs();
        emit ActiveSheetChanged(GetActiveSheetName());
    });
    connect(m_document, &EditorDocument::sheetsChanged, this, &DocumentEditor::updateTabs);
    // An index of -1, which QTabBar reports when it has no current tab, is ignored. updateTabs
    // blocks this signal, so only the user's clicks reach setActiveSheet.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            m_document->setActiveSheet(index);
    });
    // The connections above react only to later changes, so the starting sheet is shown and its
    // tabs built here.
    m_view->showSheet(m_document->activeSheet());
    updateTabs();
}

DocumentEditor::~DocumentEditor()
{
    // The view shows a sheet the document owns; it must go first.
    delete m_view;
    // Nulling the pointer makes updateTabs return early if sheetsChanged fires while QObject
    // destroys the remaining children, including the document.
    m_view = nullptr;
}

// Reuses existing tabs instead of rebuilding them: extra tabs are removed from the end, the rest
// are renamed in place and missing ones are appended. With 3 tabs and 2 sheets, for example, tab 2
// is removed and tabs 0 and 1 are renamed. The active sheet's tab is then selected.
void DocumentEditor::updateTabs()
{
    if (!m_view)
        return;
    // Without the blocker, removeTab and setCurrentIndex would emit currentChanged and call
    // setActiveSheet in the middle of the rebuild.
    const QSignalBlocker blocker(m_tabs);
    while (m_tabs->count() > m_document->sheetCount())
        m_tabs->removeTab(m_tabs->count() - 1);
    for (int i = 0; i < m_document->sheetCount(); ++i) {
        if (i < m_tabs->count())
            m_tabs->setTabText(i, m_document->sheetName(i));
        else
            m_tabs->addTab(m_document->sheetName(i));
    }
    m_tabs->setCurrentIndex(m_document->activeIndex());
}

// What needs no window is the document model's: EditorOperations, at the view's caret.

int DocumentEditor::LoadFromText(const QString& text)
{
    // The int result of this and the following forwarders is whatever EditorOperations returns;
    // nothing is added or changed here.
    return m_operations->LoadFromText(text);
}

QString DocumentEditor::SaveToText() const
{
    return m_operations->SaveToText();
}

QString DocumentEditor::GetPlainText() const
{
    return m_operations->GetPlainText();
}

QString DocumentEditor::GetHeaderFooterText() const
{
    return m_operations->GetHeaderFooterText();
}

QString DocumentEditor::GetParagraphsContaining(const QString& characters) const
{
    return m_operations->GetParagraphsContaining(characters);
}

int DocumentEditor::NewDocument()
{
    return m_operations->NewDocument();
}

int DocumentEditor::ReplaceAll(const QString& find, const QString& replacement, int options)
{
    return m_operations->ReplaceAll(find, replacement, options);
}

int DocumentEditor::InsertText(const QString& text)
{
    return m_operations->InsertText(text);
}

int DocumentEditor::DeleteSheet(const QString& name)
{
    return m_operations->DeleteSheet(name);
}

int DocumentEditor::RenameSheet(const QString& from, const QString& to)
{
    return m_operations->RenameSheet(from, to);
}

QString DocumentEditor::GetActiveSheetName() const
{
    return m_operations->GetActiveSheetName();
}

int DocumentEditor::SetActiveSheet(const QString& name)
{
    return m_operations->SetActiveSheet(name);
}

QStringList DocumentEditor::GetSheetNames() const
{
    return m_operations->GetSheetNames();
}

int DocumentEditor::CopySheet()
{
    return m_operations->CopySheet();
}

int DocumentEditor::PasteSheet()
{
    return m_operations->PasteSheet();
}

int DocumentEditor::SetDocumentMode(DocumentMode mode)
{
    // The enum is passed as a plain int, and GetDocumentMode returns a plain int, not a
    // DocumentMode.
    return m_operations->SetDocumentMode(int(mode));
}

int DocumentEditor::GetDocumentMode() const
{
    return m_operations->GetDocumentMode();
}

int DocumentEditor::MarkField(const QString& name)
{
    return m_operations->MarkField(name);
}

int DocumentEditor::InsertField(const QString& name, const QString& text)
{
    return m_operations->InsertField(name, text);
}

int DocumentEditor::SetRevisionMode(bool on)
{
    return m_operations->SetRevisionMode(on);
}

int DocumentEditor::GetRevisionMode() const
{
    return m_operations->GetRevisionMode();
}

int DocumentEditor::SetUserName(const QString& name)
{
    return m_operations->SetUserName(name);
}

QString DocumentEditor::GetUserName() const
{
    return m_operations->GetUserName();
}

int DocumentEditor::SetRevisionTime(const QDateTime& time)
{
    return m_operations->SetRevisionTime(time);
}

int DocumentEditor::SetRevisionInsertColor(const QString& user, int color)
{
    return m_operations->SetRevisionInsertColor(user, color);
}

int DocumentEditor::SetRevisionDeleteColor(const QString& user, int color)
{
    return m_operations->SetRevisionDeleteColor(user, color);
}

int DocumentEditor::AcceptAllRevisions()
{
    return m_operations->AcceptAllRevisions();
}

QStringList DocumentEditor::GetRevisionAuthors() const
{
    return m_operations->GetRevisionAuthors();
}

int DocumentEditor::Undo()
{
    return m_operations->Undo();
}

int DocumentEditor::Redo()
{
    return m_operations->Redo();
}

int DocumentEditor::ClearUndoHistory()
{
    return m_operations->ClearUndoHistory();
}

void DocumentEditor::NotifySaved()
{
    m_operations->NotifySaved();
}

bool DocumentEditor::IsModified() const
{
    return m_operations->IsModified();
}

int DocumentEditor::GetPageCount() const
{
    return m_operations->GetPageCount();
}

PageSetup DocumentEditor::GetPageSetup() const
{
    return m_operations->GetPageSetup();
}

int DocumentEditor::SetPageSetup(const PageSetup& setup)
{
    return m_operations->SetPageSetup(setup);
}

int DocumentEditor::InsertPageNumber()
{
    return m_operations->InsertPageNumber();
}

int DocumentEditor::InsertPageCount()
{
    return m_operations->InsertPageCount();
}

int DocumentEditor::InsertDate()
{
    return m_operations->InsertDate();
}

int DocumentEditor::SetFontName(const QString& family)
{
    return m_operations->SetFontName(family);
}

int DocumentEditor::SetFontSize(double size)
{
    return m_operations->SetFontSize(size);
}

int DocumentEditor::SetBold(bool on)
{
    return m_operations->SetBold(on);
}

int DocumentEditor::SetItalic(bool on)
{
    return m_operations->SetItalic(on);
}

int DocumentEditor::SetUnderline(bool on)
{
    return m_operations->SetUnderline(on);
}

int DocumentEditor::SetScript(int script)
{
    return m_operations->SetScript(script);
}

int DocumentEditor::SetListStyle(int kind)
{
    return m_operations->SetListStyle(kind);
}

int DocumentEditor::SetListLevel(int level)
{
    return m_operations->SetListLevel(level);
}

int DocumentEditor::GetListStyle() const
{
    return m_operations->GetListStyle();
}

int DocumentEditor::GetListLevel() const
{
    return m_operations->GetListLevel();
}

int DocumentEditor::SetAlignment(int alignment)
{
    return m_operations->SetAlignment(alignment);
}

int DocumentEditor::SetParagraphFormat(const QTextBlockFormat& format)
{
    return m_operations->SetParagraphFormat(format);
}

int DocumentEditor::ReplaceParagraphFormat(const QTextBlockFormat& format,
                                           const QTextCharFormat& charFormat)
{
    return m_operations->ReplaceParagraphFormat(format, charFormat);
}

QTextCharFormat DocumentEditor::GetCharFormat(int position) const
{
    return m_operations->GetCharFormat(position);
}

int DocumentEditor::InsertParagraphBreak()
{
    return m_operations->InsertParagraphBreak();
}

int DocumentEditor::DeleteSelection()
{
    return m_operations->DeleteSelection();
}

int DocumentEditor::Find(const QString& text, bool matchCase)
{
    return m_operations->Find(text, matchCase);
}

int DocumentEditor::MoveCaret(QTextCursor::MoveOperation operation, int count)
{
    // count is passed on unchanged; how the caret moves is decided entirely by EditorOperations.
    return m_operations->MoveCaret(operation, count);
}

int DocumentEditor::MoveCaretToStart()
{
    return m_operations->MoveCaretToStart();
}

int DocumentEditor::InsertTable(int rows, int columns)
{
    return m_operations->InsertTable(rows, columns);
}

int DocumentEditor::InsertTable(int rows, int columns, const QTextTableFormat& format)
{
    return m_operations->InsertTable(rows, columns, format);
}

int DocumentEditor::InsertRowBefore()
{
    return m_operations->InsertRowBefore();
}

int DocumentEditor::InsertRowAfter()
{
    return m_operations->InsertRowAfter();
}

int DocumentEditor::DeleteRow()
{
    return m_operations->DeleteRow();
}

int DocumentEditor::InsertColumnBefore()
{
    return m_operations->InsertColumnBefore();
}

int DocumentEditor::InsertColumnAfter()
{
    return m_operations->InsertColumnAfter();
}

int DocumentEditor::DeleteColumn()
{
    return m_operations->DeleteColumn();
}

int DocumentEditor::MergeTable()
{
    return m_operations->MergeTable();
}

int DocumentEditor::SplitTable()
{
    return m_operations->SplitTable();
}

int DocumentEditor::EqualRowHeights()
{
    return m_operations->EqualRowHeights();
}

int DocumentEditor::EqualColumnWidths()
{
    return m_operations->EqualColumnWidths();
}

int DocumentEditor::SetTableFormat(const QTextTableFormat& format)
{
    return m_operations->SetTableFormat(format);
}

int DocumentEditor::ConvertCell()
{
    return m_operations->ConvertCell();
}

int DocumentEditor::SetTableReadOnly(bool readOnly)
{
    return m_operations->SetTableReadOnly(readOnly);
}

int DocumentEditor::InsertPicture(const QString& file)
{
    return m_operations->InsertPicture(file);
}

int DocumentEditor::InsertPictureFile(int x, int y, const QString& file, int height, int width)
{
    return m_operations->InsertPictureFile(x, y, file, height, width);
}

int DocumentEditor::InsertLine()
{
    return m_operations->InsertLine();
}

int DocumentEditor::InsertRectangle()
{
    return m_operations->InsertRectangle();
}

int DocumentEditor::InsertLine(int x, int y, int width, int height)
{
    return m_operations->InsertLine(x, y, width, height);
}

int DocumentEditor::InsertRectangle(int x, int y, int width, int height)
{
    return m_operations->InsertRectangle(x, y, width, height);
}

int DocumentEditor::NameLastObject(const QString& name)
{
    return m_operations->NameLastObject(name);
}

int DocumentEditor::LockObject(bool lock)
{
    return m_operations->LockObject(lock);
}

int DocumentEditor::LockObjectByName(const QString& name, int lock)
{
    return m_operations->LockObjectByName(name, lock);
}

int DocumentEditor::LockAbsolute()
{
    return m_operations->LockAbsolute();
}

int DocumentEditor::SendToBack()
{
    return m_operations->SendToBack();
}

int DocumentEditor::SetFollowText(bool follow)
{
    return m_operations->SetFollowText(follow);
}

int DocumentEditor::AlignObjectLeft()
{
    return m_operations->AlignObjectLeft();
}

int DocumentEditor::AlignObjectRight()
{
    return m_operations->AlignObjectRight();
}

int DocumentEditor::AlignObjectCentre()
{
    return m_operations->AlignObjectCentre();
}

int DocumentEditor::DeleteObject()
{
    return m_operations->DeleteObject();
}

std::vector<PageObject> DocumentEditor::GetObjects() const
{
    return m_operations->GetObjects();
}

int DocumentEditor::GoToPage(int page)
{
    return m_operations->GoToPage(page);
}

int DocumentEditor::ExportPdf(const QString& path)
{
    return m_operations->ExportPdf(path);
}

int DocumentEditor::ExportPdf(const QString& path, int fromPage, int toPage)
{
    return m_operations->ExportPdf(path, fromPage, toPage);
}

// Static, so it needs no editor instance; it forwards to the static EditorOperations function.
double DocumentEditor::FontSizePoints(double size)
{
    return EditorOperations::FontSizePoints(size);
}

void DocumentEditor::ShowHorizontalRuler(bool show)
{
    // Only the ruler widget is shown or hidden; neither the document nor the operations are
    // involved.
    m_horizontalRuler->setVisible(show);
}

void DocumentEditor::ShowVerticalRuler(bool show)
{
    m_verticalRuler->setVisible(show);
}

void DocumentEditor::SetContextMenuText(const QString& text)
{
    // Each line of text becomes one menu entry, so "Cut\nCopy" gives two entries.
    m_view->setMenuTexts(text.split(u'\n'));
}

void DocumentEditor::SetMessageTitle(const QString& title)
{
    // Only stored; nothing in this file reads m_messageTitle.
    m_messageTitle = title;
}

// These accessors reach the editor's private members. document and controller return references
// that stay valid while the editor lives.
EditorDocument& EditorInternals::document(DocumentEditor& editor)
{
    return *editor.m_document;
}

EditController& EditorInternals::controller(DocumentEditor& editor)
{
    return *editor.m_controller;
}

EditorView* EditorInternals::view(DocumentEditor& editor)
{
    // Returns the raw view pointer, which is null once the editor's destructor has run.
    return editor.m_view;
}

#include "editor/DocumentEditor.h"

#include "editor/internal/DocumentXml.h"
#include "editor/internal/EditController.h"
#include "editor/internal/EditorDocument.h"
#include "editor/internal/EditorView.h"
#include "editor/internal/Ruler.h"
#include "editor/internal/SheetText.h"
#include "editor/internal/TextMarks.h"

#include <QGridLayout>
#include <QPrinter>
#include <QSignalBlocker>
#include <QTabBar>

namespace {

// CopySheet and PasteSheet pass a sheet between the editors of this program, not through the
// system clipboard, so a user's clipboard is left alone.
QString& copiedSheet()
{
    static QString text;
    return text;
}

} // namespace

DocumentEditor::DocumentEditor(QWidget* parent)
    : QWidget(parent), m_document(new EditorDocument(this)),
      m_controller(new EditController(m_document, this)),
      m_view(new EditorView(*m_controller, m_document->revisions(), this)),
      m_horizontalRuler(new Ruler(Qt::Horizontal, m_view, this)),
      m_verticalRuler(new Ruler(Qt::Vertical, m_view, this)), m_tabs(new QTabBar(this))
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_horizontalRuler, 0, 1);
    layout->addWidget(m_verticalRuler, 1, 0);
    layout->addWidget(m_view, 1, 1);
    layout->addWidget(m_tabs, 2, 0, 1, 2);
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(m_view);

    connect(m_view, &EditorView::viewChanged, m_horizontalRuler, qOverload<>(&QWidget::update));
    connect(m_view, &EditorView::viewChanged, m_verticalRuler, qOverload<>(&QWidget::update));
    connect(m_controller, &EditController::beforeEdit, this, &DocumentEditor::BeforeEdit);
    connect(m_view, &EditorView::objectDeleteRequested, this, [this] { DeleteObject(); });
    connect(m_view, &EditorView::objectMoveRequested, this,
            [this](int, int page, const QRect& box) { moveObject(page, box); });
    connect(m_view, &EditorView::contextMenuRequested, this,
            &DocumentEditor::BeforeShowContextMenu);
    connect(m_document, &EditorDocument::modifiedChanged, this, &DocumentEditor::ModifiedChanged);
    connect(m_document, &EditorDocument::activeSheetChanged, this, [this](QTextDocument* sheet) {
        m_view->showSheet(sheet);
        updateTabs();
        emit ActiveSheetChanged(GetActiveSheetName());
    });
    connect(m_document, &EditorDocument::sheetsChanged, this, &DocumentEditor::updateTabs);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            m_document->setActiveSheet(index);
    });
    m_view->showSheet(m_document->activeSheet());
    updateTabs();
}

DocumentEditor::~DocumentEditor()
{
    // The view shows a sheet the document owns; it must go first.
    delete m_view;
    m_view = nullptr;
}

void DocumentEditor::updateTabs()
{
    if (!m_view)
        return;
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

int DocumentEditor::LoadFromText(const QString& text)
{
    auto loaded = DocumentXml::read(text);
    if (!loaded)
        return 1;
    // Showing the new sheet colours its marks.
    m_document->replace(std::move(loaded->sheets), loaded->active, std::move(loaded->revisions),
                        std::move(loaded->pictures));
    m_controller->breakGroup();
    return 0;
}

QString DocumentEditor::SaveToText() const
{
    return DocumentXml::write(*m_document);
}

QString DocumentEditor::GetPlainText() const
{
    return RevisionEditing::visibleText(m_document->activeSheet(), m_document->revisions());
}

QString DocumentEditor::GetHeaderFooterText() const
{
    const SheetText* sheet = m_document->activeSheetText();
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

int DocumentEditor::NewDocument()
{
    m_document->reset();
    m_controller->breakGroup();
    return 0;
}

int DocumentEditor::ReplaceAll(const QString& find, const QString& replacement, int options)
{
    if (find.isEmpty() || options < 0 || options > 1)
        return 1;
    m_controller->replaceAll(find, replacement,
                             options == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return 0;
}

int DocumentEditor::InsertText(const QString& text)
{
    QTextCursor cursor = m_view->textCursor();
    if (!m_controller->insertText(cursor, text))
        return 1;
    m_view->setTextCursor(cursor);
    return 0;
}

int DocumentEditor::DeleteSheet(const QString& name)
{
    m_document->removeSheet(name);
    return 0;
}

int DocumentEditor::RenameSheet(const QString& from, const QString& to)
{
    return m_document->renameSheet(from, to) ? 0 : 1;
}

QString DocumentEditor::GetActiveSheetName() const
{
    return m_document->sheetName(m_document->activeIndex());
}

int DocumentEditor::SetActiveSheet(const QString& name)
{
    return m_document->setActiveSheet(m_document->indexOf(name)) ? 0 : 1;
}

QStringList DocumentEditor::GetSheetNames() const
{
    QStringList names;
    for (int i = 0; i < m_document->sheetCount(); ++i)
        names << m_document->sheetName(i);
    return names;
}

int DocumentEditor::CopySheet()
{
    copiedSheet() = DocumentXml::writeSheet(m_document->activeSheet(), GetActiveSheetName(),
                                            m_document->revisions());
    return 0;
}

int DocumentEditor::PasteSheet()
{
    if (copiedSheet().isEmpty())
        return 1;
    auto loaded = DocumentXml::read(copiedSheet(), nullptr, &m_document->revisions());
    if (!loaded || loaded->sheets.size() != 1)
        return 1;
    // The pasted sheet's pictures join ours; one whose name we already use for another picture
    // is renamed, or saving would keep only one of the two.
    if (loaded->pictures) {
        QHash<QString, QString> renamed;
        PictureStore& ours = *m_document->pictures();
        for (auto it = loaded->pictures->all().constBegin();
             it != loaded->pictures->all().constEnd(); ++it) {
            if (!ours.contains(it.key())) {
                ours.insert(it.key(), it.value());
            } else if (ours.image(it.key()) != it.value()) {
                renamed.insert(it.key(), ours.add(it.value()));
            }
        }
        if (!renamed.isEmpty()) {
            if (SheetText* sheet = SheetText::of(loaded->sheets.front().text.get()))
                sheet->renamePictures(renamed);
        }
    }
    m_document->appendSheet(std::move(loaded->sheets.front().text), m_document->freeSheetName());
    return 0;
}

int DocumentEditor::SetDocumentMode(int mode)
{
    return m_controller->setMode(mode) ? 0 : 1;
}

int DocumentEditor::GetDocumentMode() const
{
    return m_controller->mode();
}

int DocumentEditor::MarkField(const QString& name)
{
    QTextCursor cursor = m_view->textCursor();
    if (!cursor.hasSelection())
        return 1;
    const bool done =
        m_controller->command(cursor, QStringLiteral("MarkField"), [&](QTextCursor& c) {
            QTextCharFormat field;
            field.setProperty(TextMarks::Field, true);
            field.setProperty(TextMarks::FieldName, name);
            c.mergeCharFormat(field);
        });
    return done ? 0 : 1;
}

int DocumentEditor::InsertField(const QString& name, const QString& text)
{
    if (text.isEmpty())
        return 1;
    QTextCursor cursor = m_view->textCursor();
    const bool done =
        m_controller->command(cursor, QStringLiteral("InsertField"), [&](QTextCursor& c) {
            QTextCharFormat format = c.charFormat();
            format.setProperty(TextMarks::Field, true);
            format.setProperty(TextMarks::FieldName, name);
            c.insertText(text, format);
        });
    if (!done)
        return 1;
    m_view->setTextCursor(cursor);
    return 0;
}

int DocumentEditor::SetRevisionMode(bool on)
{
    m_controller->setTracking(on);
    return 0;
}

int DocumentEditor::GetRevisionMode() const
{
    return m_controller->tracking() ? 1 : 0;
}

int DocumentEditor::SetUserName(const QString& name)
{
    m_controller->setUserName(name);
    return 0;
}

QString DocumentEditor::GetUserName() const
{
    return m_controller->userName();
}

int DocumentEditor::SetRevisionTime(const QDateTime& time)
{
    if (time.isValid())
        m_controller->setClock([time] { return time; });
    else
        m_controller->setClock({});
    return 0;
}

int DocumentEditor::SetRevisionInsertColor(const QString& user, int color)
{
    if (color < 0 || color > RevisionTable::MaxColor)
        return 1;
    // Marks are coloured again over the whole document, which lays it out anew: skip that when
    // the author already has this colour, as on every open of a record he marked before.
    const auto& colors = m_document->revisions().colors();
    if (const auto it = colors.find(user); it != colors.end() && it->second.insertColor == color)
        return 0;
    m_document->revisions().setInsertColor(user, color);
    m_view->refreshMarks();
    return 0;
}

int DocumentEditor::SetRevisionDeleteColor(const QString& user, int color)
{
    if (color < 0 || color > RevisionTable::MaxColor)
        return 1;
    // Marks are coloured again over the whole document, which lays it out anew: skip that when
    // the author already has this colour, as on every open of a record he marked before.
    const auto& colors = m_document->revisions().colors();
    if (const auto it = colors.find(user); it != colors.end() && it->second.deleteColor == color)
        return 0;
    m_document->revisions().setDeleteColor(user, color);
    m_view->refreshMarks();
    return 0;
}

int DocumentEditor::AcceptAllRevisions()
{
    m_controller->acceptAll();
    return 0;
}

int DocumentEditor::Undo()
{
    QTextCursor cursor = m_view->textCursor();
    if (!m_controller->undo(cursor, false))
        return 1;
    m_view->setTextCursor(cursor);
    return 0;
}

int DocumentEditor::Redo()
{
    QTextCursor cursor = m_view->textCursor();
    if (!m_controller->redo(cursor, false))
        return 1;
    m_view->setTextCursor(cursor);
    return 0;
}

int DocumentEditor::ClearUndoHistory()
{
    auto clear = [](QTextDocument* story) {
        if (!story)
            return;
        const bool modified = story->isModified();
        story->clearUndoRedoStacks();
        // Qt keeps the saved state as a position on the stack it has just emptied: without
        // setting it again, undoing an edit typed later would not bring the text back to saved.
        if (!modified) {
            const QSignalBlocker quiet(story);
            story->setModified(true);
            story->setModified(false);
        }
    };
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

void DocumentEditor::ShowHorizontalRuler(bool show)
{
    m_horizontalRuler->setVisible(show);
}

void DocumentEditor::ShowVerticalRuler(bool show)
{
    m_verticalRuler->setVisible(show);
}

void DocumentEditor::SetContextMenuText(const QString& text)
{
    m_view->setMenuTexts(text.split(u'\n'));
}

void DocumentEditor::SetMessageTitle(const QString& title)
{
    m_messageTitle = title;
}

void DocumentEditor::NotifySaved()
{
    m_document->markSaved();
}

bool DocumentEditor::IsModified() const
{
    return m_document->isModified();
}

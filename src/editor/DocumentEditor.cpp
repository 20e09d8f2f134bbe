#include "editor/DocumentEditor.h"

#include "editor/DocumentXml.h"
#include "editor/EditController.h"
#include "editor/EditorDocument.h"
#include "editor/EditorView.h"
#include "editor/Ruler.h"
#include "editor/SheetText.h"
#include "editor/TextMarks.h"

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
    : QWidget(parent), document_(new EditorDocument(this)),
      controller_(new EditController(document_, this)),
      view_(new EditorView(*controller_, document_->revisions(), this)),
      horizontalRuler_(new Ruler(Qt::Horizontal, view_, this)),
      verticalRuler_(new Ruler(Qt::Vertical, view_, this)), tabs_(new QTabBar(this))
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(horizontalRuler_, 0, 1);
    layout->addWidget(verticalRuler_, 1, 0);
    layout->addWidget(view_, 1, 1);
    layout->addWidget(tabs_, 2, 0, 1, 2);
    tabs_->setShape(QTabBar::RoundedSouth);
    tabs_->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(view_);

    connect(view_, &EditorView::viewChanged, horizontalRuler_, qOverload<>(&QWidget::update));
    connect(view_, &EditorView::viewChanged, verticalRuler_, qOverload<>(&QWidget::update));
    connect(controller_, &EditController::beforeEdit, this, &DocumentEditor::BeforeEdit);
    connect(view_, &EditorView::objectDeleteRequested, this, [this] { DeleteObject(); });
    connect(view_, &EditorView::objectMoveRequested, this,
            [this](int, int page, const QRect& box) { moveObject(page, box); });
    connect(view_, &EditorView::contextMenuRequested, this, &DocumentEditor::BeforeShowContextMenu);
    connect(document_, &EditorDocument::modifiedChanged, this, &DocumentEditor::ModifiedChanged);
    connect(document_, &EditorDocument::activeSheetChanged, this, [this](QTextDocument* sheet) {
        view_->showSheet(sheet);
        updateTabs();
        emit ActiveSheetChanged(GetActiveSheetName());
    });
    connect(document_, &EditorDocument::sheetsChanged, this, &DocumentEditor::updateTabs);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            document_->setActiveSheet(index);
    });
    view_->showSheet(document_->activeSheet());
    updateTabs();
}

DocumentEditor::~DocumentEditor()
{
    // The view shows a sheet the document owns; it must go first.
    delete view_;
    view_ = nullptr;
}

void DocumentEditor::updateTabs()
{
    if (!view_)
        return;
    const QSignalBlocker blocker(tabs_);
    while (tabs_->count() > document_->sheetCount())
        tabs_->removeTab(tabs_->count() - 1);
    for (int i = 0; i < document_->sheetCount(); ++i) {
        if (i < tabs_->count())
            tabs_->setTabText(i, document_->sheetName(i));
        else
            tabs_->addTab(document_->sheetName(i));
    }
    tabs_->setCurrentIndex(document_->activeIndex());
}

int DocumentEditor::LoadFromText(const QString& text)
{
    auto loaded = DocumentXml::read(text);
    if (!loaded)
        return 1;
    // Showing the new sheet colours its marks.
    document_->replace(std::move(loaded->sheets), loaded->active, std::move(loaded->revisions),
                       std::move(loaded->pictures));
    controller_->breakGroup();
    return 0;
}

QString DocumentEditor::SaveToText() const
{
    return DocumentXml::write(*document_);
}

QString DocumentEditor::GetPlainText() const
{
    return RevisionEditing::visibleText(document_->activeSheet(), document_->revisions());
}

QString DocumentEditor::GetHeaderFooterText() const
{
    const SheetText* sheet = document_->activeSheetText();
    if (!sheet || (!sheet->header() && !sheet->footer()))
        return {};
    QString text;
    if (sheet->header())
        text = RevisionEditing::visibleText(sheet->header(), document_->revisions());
    text += QLatin1Char('\n');
    if (sheet->footer())
        text += RevisionEditing::visibleText(sheet->footer(), document_->revisions());
    return text;
}

int DocumentEditor::NewDocument()
{
    document_->reset();
    controller_->breakGroup();
    return 0;
}

int DocumentEditor::ReplaceAll(const QString& find, const QString& replacement, int options)
{
    if (find.isEmpty() || options < 0 || options > 1)
        return 1;
    controller_->replaceAll(find, replacement,
                            options == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return 0;
}

int DocumentEditor::InsertText(const QString& text)
{
    QTextCursor cursor = view_->textCursor();
    if (!controller_->insertText(cursor, text))
        return 1;
    view_->setTextCursor(cursor);
    return 0;
}

int DocumentEditor::DeleteSheet(const QString& name)
{
    document_->removeSheet(name);
    return 0;
}

int DocumentEditor::RenameSheet(const QString& from, const QString& to)
{
    return document_->renameSheet(from, to) ? 0 : 1;
}

QString DocumentEditor::GetActiveSheetName() const
{
    return document_->sheetName(document_->activeIndex());
}

int DocumentEditor::SetActiveSheet(const QString& name)
{
    return document_->setActiveSheet(document_->indexOf(name)) ? 0 : 1;
}

QStringList DocumentEditor::GetSheetNames() const
{
    QStringList names;
    for (int i = 0; i < document_->sheetCount(); ++i)
        names << document_->sheetName(i);
    return names;
}

int DocumentEditor::CopySheet()
{
    copiedSheet() = DocumentXml::writeSheet(document_->activeSheet(), GetActiveSheetName(),
                                            document_->revisions());
    return 0;
}

int DocumentEditor::PasteSheet()
{
    if (copiedSheet().isEmpty())
        return 1;
    auto loaded = DocumentXml::read(copiedSheet(), nullptr, &document_->revisions());
    if (!loaded || loaded->sheets.size() != 1)
        return 1;
    // The pasted sheet's pictures join ours; one whose name we already use for another picture
    // is renamed, or saving would keep only one of the two.
    if (loaded->pictures) {
        QHash<QString, QString> renamed;
        PictureStore& ours = *document_->pictures();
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
    document_->appendSheet(std::move(loaded->sheets.front().text), document_->freeSheetName());
    return 0;
}

int DocumentEditor::SetDocumentMode(DocumentMode mode)
{
    return controller_->setMode(int(mode)) ? 0 : 1;
}

int DocumentEditor::GetDocumentMode() const
{
    return controller_->mode();
}

int DocumentEditor::MarkField(const QString& name)
{
    QTextCursor cursor = view_->textCursor();
    if (!cursor.hasSelection())
        return 1;
    const bool done =
        controller_->command(cursor, QStringLiteral("MarkField"), [&](QTextCursor& c) {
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
    QTextCursor cursor = view_->textCursor();
    const bool done =
        controller_->command(cursor, QStringLiteral("InsertField"), [&](QTextCursor& c) {
            QTextCharFormat format = c.charFormat();
            format.setProperty(TextMarks::Field, true);
            format.setProperty(TextMarks::FieldName, name);
            c.insertText(text, format);
        });
    if (!done)
        return 1;
    view_->setTextCursor(cursor);
    return 0;
}

int DocumentEditor::SetRevisionMode(bool on)
{
    controller_->setTracking(on);
    return 0;
}

int DocumentEditor::GetRevisionMode() const
{
    return controller_->tracking() ? 1 : 0;
}

int DocumentEditor::SetUserName(const QString& name)
{
    controller_->setUserName(name);
    return 0;
}

QString DocumentEditor::GetUserName() const
{
    return controller_->userName();
}

int DocumentEditor::SetRevisionTime(const QDateTime& time)
{
    if (time.isValid())
        controller_->setClock([time] { return time; });
    else
        controller_->setClock({});
    return 0;
}

int DocumentEditor::SetRevisionInsertColor(const QString& user, int color)
{
    if (color < 0 || color > RevisionTable::MaxColor)
        return 1;
    // Marks are coloured again over the whole document, which lays it out anew: skip that when
    // the author already has this colour, as on every open of a record he marked before.
    const auto& colors = document_->revisions().colors();
    if (const auto it = colors.find(user); it != colors.end() && it->second.insertColor == color)
        return 0;
    document_->revisions().setInsertColor(user, color);
    view_->refreshMarks();
    return 0;
}

int DocumentEditor::SetRevisionDeleteColor(const QString& user, int color)
{
    if (color < 0 || color > RevisionTable::MaxColor)
        return 1;
    // Marks are coloured again over the whole document, which lays it out anew: skip that when
    // the author already has this colour, as on every open of a record he marked before.
    const auto& colors = document_->revisions().colors();
    if (const auto it = colors.find(user); it != colors.end() && it->second.deleteColor == color)
        return 0;
    document_->revisions().setDeleteColor(user, color);
    view_->refreshMarks();
    return 0;
}

int DocumentEditor::AcceptAllRevisions()
{
    controller_->acceptAll();
    return 0;
}

int DocumentEditor::Undo()
{
    QTextCursor cursor = view_->textCursor();
    if (!controller_->undo(cursor, false))
        return 1;
    view_->setTextCursor(cursor);
    return 0;
}

int DocumentEditor::Redo()
{
    QTextCursor cursor = view_->textCursor();
    if (!controller_->redo(cursor, false))
        return 1;
    view_->setTextCursor(cursor);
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
    for (int i = 0; i < document_->sheetCount(); ++i) {
        clear(document_->sheet(i));
        if (const SheetText* sheet = document_->sheetText(i)) {
            clear(sheet->header());
            clear(sheet->footer());
        }
    }
    controller_->breakGroup();
    return 0;
}

void DocumentEditor::ShowHorizontalRuler(bool show)
{
    horizontalRuler_->setVisible(show);
}

void DocumentEditor::ShowVerticalRuler(bool show)
{
    verticalRuler_->setVisible(show);
}

void DocumentEditor::SetContextMenuText(const QString& text)
{
    view_->setMenuTexts(text.split(u'\n'));
}

void DocumentEditor::SetMessageTitle(const QString& title)
{
    messageTitle_ = title;
}

void DocumentEditor::NotifySaved()
{
    document_->markSaved();
}

bool DocumentEditor::IsModified() const
{
    return document_->isModified();
}

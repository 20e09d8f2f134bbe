/*
 * Holds the ordered list of sheets, the index of the active one, and the revision table and
 * picture store they share. watch hooks up each sheet document, so any change in its modification
 * state reruns updateModified. That function combines every sheet's flag with m_structureModified,
 * which adding, removing or renaming a sheet sets. reset and replace install a whole new set of
 * sheets and clear every flag, and markSaved clears the flags again.
 */
#include "editor/internal/EditorDocument.h"

#include "editor/EditorFonts.h"
#include "editor/internal/SheetText.h"

EditorDocument::EditorDocument(QObject* parent) : QObject(parent)
{
    // Font substitutions are registered before reset makes the first sheet document.
    EditorFonts::registerSubstitutions();
    reset();
}

EditorDocument::~EditorDocument() = default;

int EditorDocument::indexOf(const QString& name) const
{
    for (int i = 0; i < sheetCount(); ++i) {
        if (m_sheets[size_t(i)].name == name)
            return i;
    }
    return -1;
}

std::unique_ptr<QTextDocument> EditorDocument::newSheetDocument()
{
    return std::make_unique<SheetText>();
}

SheetText* EditorDocument::sheetText(int index) const
{
    return SheetText::of(sheet(index));
}

void EditorDocument::reset()
{
    std::vector<Sheet> sheets;
    sheets.push_back(Sheet{FirstSheetName, newSheetDocument()});
    replace(std::move(sheets), 0, RevisionTable{});
}

void EditorDocument::replace(std::vector<Sheet> sheets, int active, RevisionTable revisions,
                             SharedPictures pictures)
{
    Q_ASSERT(!sheets.empty());
    // The old documents may still be shown; tell the view before they go.
    std::vector<Sheet> old = std::move(m_sheets);
    m_sheets = std::move(sheets);
    // An out-of-range index is clamped, so 5 with three sheets becomes 2.
    m_active = std::clamp(active, 0, sheetCount() - 1);
    m_revisions = std::move(revisions);
    // Without given pictures a fresh empty store is made, so m_pictures is never empty after
    // replace.
    m_pictures = pictures ? std::move(pictures) : std::make_shared<PictureStore>();
    for (Sheet& sheet : m_sheets) {
        if (SheetText* text = SheetText::of(sheet.text.get())) {
            text->setPictures(m_pictures);
            text->setAllModified(false);
        }
        sheet.text->setModified(false);
        watch(sheet.text.get());
    }
    m_structureModified = false;
    emit activeSheetChanged(activeSheet());
    old.clear();
    emit sheetsChanged();
    updateModified();
}

int EditorDocument::appendSheet(std::unique_ptr<QTextDocument> text, const QString& name)
{
    if (SheetText* sheet = SheetText::of(text.get()))
        sheet->setPictures(m_pictures);
    watch(text.get());
    m_sheets.push_back(Sheet{name, std::move(text)});
    m_active = sheetCount() - 1;
    emit activeSheetChanged(activeSheet());
    structureChanged();
    return m_active;
}

QString EditorDocument::freeSheetName() const
{
    // Tries sheet1, sheet2 and so on, returning the first unused name: with sheet1 and sheet3
    // present, it gives sheet2.
    for (int n = 1;; ++n) {
        QString name = QStringLiteral("sheet%1").arg(n);
        if (indexOf(name) < 0)
            return name;
    }
}

bool EditorDocument::removeSheet(const QString& name)
{
    const int index = indexOf(name);
    if (index < 0)
        return false;
    // The last sheet is never removed, yet the call reports success because the name was found.
    if (sheetCount() == 1)
        return true;
    const bool wasActive = index == m_active;
    std::unique_ptr<QTextDocument> gone = std::move(m_sheets[size_t(index)].text);
    m_sheets.erase(m_sheets.begin() + index);
    if (wasActive) {
        // If the active sheet goes, the one before it becomes active, or the new first sheet if it
        // was first; removing a sheet before the active one shifts the index down by one.
        m_active = index > 0 ? index - 1 : 0;
        emit activeSheetChanged(activeSheet());
    } else if (index < m_active) {
        --m_active;
    }
    // The removed document is destroyed only after any activeSheetChanged has been emitted.
    gone.reset();
    structureChanged();
    return true;
}

bool EditorDocument::renameSheet(const QString& from, const QString& to)
{
    const int index = indexOf(from);
    if (index < 0 || to.isEmpty())
        return false;
    // Renaming to the same name succeeds without marking anything, while a name another sheet
    // already uses is refused.
    if (from == to)
        return true;
    if (indexOf(to) >= 0)
        return false;
    m_sheets[size_t(index)].name = to;
    structureChanged();
    return true;
}

bool EditorDocument::setActiveSheet(int index)
{
    if (index < 0 || index >= sheetCount())
        return false;
    if (index != m_active) {
        m_active = index;
        emit activeSheetChanged(activeSheet());
    }
    return true;
}

void EditorDocument::markSaved()
{
    for (Sheet& sheet : m_sheets) {
        if (SheetText* text = SheetText::of(sheet.text.get()))
            text->setAllModified(false);
        sheet.text->setModified(false);
    }
    m_structureModified = false;
    updateModified();
}

void EditorDocument::watch(QTextDocument* text)
{
    connect(text, &QTextDocument::modificationChanged, this, &EditorDocument::updateModified);
    if (SheetText* sheet = SheetText::of(text)) {
        connect(sheet, &SheetText::storyModificationChanged, this, &EditorDocument::updateModified);
    }
}

void EditorDocument::structureChanged()
{
    emit sheetsChanged();
    m_structureModified = true;
    updateModified();
}

void EditorDocument::updateModified()
{
    bool modified = m_structureModified;
    for (const Sheet& sheet : m_sheets) {
        const SheetText* text = SheetText::of(sheet.text.get());
        // A SheetText answers with isAnyModified; a plain QTextDocument has only its own modified
        // flag.
        modified = modified || (text ? text->isAnyModified() : sheet.text->isModified());
    }
    // modifiedChanged is emitted only when the combined flag actually flips.
    if (modified != m_modified) {
        m_modified = modified;
        emit modifiedChanged(m_modified);
    }
}

/*
 * Manages the ordered sheet list of the editor document, which sheet is active, and one modified
 * flag over all of it. The list changes through replace, appendSheet, removeSheet and renameSheet.
 * The last three call structureChanged, which emits sheetsChanged and marks the structure
 * modified. watch connects each sheet document so its modification signals run updateModified,
 * which recomputes the combined flag and emits modifiedChanged only when it flips. Replaced or
 * removed sheet documents are destroyed only after any activeSheetChanged, so a view can move off
 * them first.
 */
#include "editor/EditorDocument.h"

#include "editor/EditorFonts.h"
#include "editor/SheetText.h"

EditorDocument::EditorDocument(QObject* parent) : QObject(parent)
{
    // reset runs during construction, so the document has one sheet from the start.
    EditorFonts::registerSubstitutions();
    reset();
}

EditorDocument::~EditorDocument() = default;

// Linear search returning the first sheet with exactly that name, or -1.
int EditorDocument::indexOf(const QString& name) const
{
    for (int i = 0; i < sheetCount(); ++i) {
        if (sheets_[size_t(i)].name == name)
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
    std::vector<Sheet> old = std::move(sheets_);
    sheets_ = std::move(sheets);
    // E.g. active 5 with three sheets becomes 2, and -1 becomes 0; the assertion keeps the upper
    // bound at least 0.
    active_ = std::clamp(active, 0, sheetCount() - 1);
    revisions_ = std::move(revisions);
    // A null store is replaced by a fresh empty one, so pictures_ is never null after this.
    pictures_ = pictures ? std::move(pictures) : std::make_shared<PictureStore>();
    for (Sheet& sheet : sheets_) {
        if (SheetText* text = SheetText::of(sheet.text.get())) {
            text->setPictures(pictures_);
            text->setAllModified(false);
        }
        sheet.text->setModified(false);
        watch(sheet.text.get());
    }
    structureModified_ = false;
    emit activeSheetChanged(activeSheet());
    old.clear();
    emit sheetsChanged();
    updateModified();
}

int EditorDocument::appendSheet(std::unique_ptr<QTextDocument> text, const QString& name)
{
    if (SheetText* sheet = SheetText::of(text.get()))
        sheet->setPictures(pictures_);
    watch(text.get());
    sheets_.push_back(Sheet{name, std::move(text)});
    // The name is not checked against existing sheets here.
    active_ = sheetCount() - 1;
    emit activeSheetChanged(activeSheet());
    structureChanged();
    return active_;
}

QString EditorDocument::freeSheetName() const
{
    // Returns the lowest free number: with sheet1 and sheet3 present this gives sheet2.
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
    // The last sheet is never removed, yet the call still reports success.
    if (sheetCount() == 1)
        return true;
    const bool wasActive = index == active_;
    std::unique_ptr<QTextDocument> gone = std::move(sheets_[size_t(index)].text);
    sheets_.erase(sheets_.begin() + index);
    if (wasActive) {
        // Removing the active sheet at index 2 activates index 1; at index 0 the new first sheet
        // becomes active. Removing a sheet before the active one shifts the index down so the same
        // sheet stays active.
        active_ = index > 0 ? index - 1 : 0;
        emit activeSheetChanged(activeSheet());
    } else if (index < active_) {
        --active_;
    }
    // Destroyed only after the view has been told of any new active sheet.
    gone.reset();
    structureChanged();
    return true;
}

bool EditorDocument::renameSheet(const QString& from, const QString& to)
{
    const int index = indexOf(from);
    if (index < 0 || to.isEmpty())
        return false;
    // Renaming to the same name succeeds without marking the structure modified.
    if (from == to)
        return true;
    if (indexOf(to) >= 0)
        return false;
    sheets_[size_t(index)].name = to;
    structureChanged();
    return true;
}

bool EditorDocument::setActiveSheet(int index)
{
    if (index < 0 || index >= sheetCount())
        return false;
    // Emits only when the active sheet actually changes.
    if (index != active_) {
        active_ = index;
        emit activeSheetChanged(activeSheet());
    }
    return true;
}

void EditorDocument::markSaved()
{
    for (Sheet& sheet : sheets_) {
        if (SheetText* text = SheetText::of(sheet.text.get()))
            text->setAllModified(false);
        sheet.text->setModified(false);
    }
    structureModified_ = false;
    updateModified();
}

void EditorDocument::watch(QTextDocument* text)
{
    connect(text, &QTextDocument::modificationChanged, this, &EditorDocument::updateModified);
    // A SheetText also reports changes to its other stories through its own signal.
    if (SheetText* sheet = SheetText::of(text)) {
        connect(sheet, &SheetText::storyModificationChanged, this, &EditorDocument::updateModified);
    }
}

void EditorDocument::structureChanged()
{
    emit sheetsChanged();
    structureModified_ = true;
    updateModified();
}

void EditorDocument::updateModified()
{
    bool modified = structureModified_;
    for (const Sheet& sheet : sheets_) {
        const SheetText* text = SheetText::of(sheet.text.get());
        // A SheetText is asked about all of its parts, a plain document only about its own text.
        modified = modified || (text ? text->isAnyModified() : sheet.text->isModified());
    }
    if (modified != modified_) {
        modified_ = modified;
        emit modifiedChanged(modified_);
    }
}

#include "editor/SheetUndo.h"

#include "editor/SheetText.h"

#include <QAbstractUndoItem>

namespace SheetUndo {
namespace {

class ObjectsChange : public QAbstractUndoItem
{
public:
    ObjectsChange(SheetText& sheet, std::vector<PageObject> before, std::vector<PageObject> after)
        : sheet_(sheet), before_(std::move(before)), after_(std::move(after))
    {}
    void undo() override { apply(before_); }
    void redo() override { apply(after_); }

private:
    void apply(const std::vector<PageObject>& objects)
    {
        sheet_.objects().restore(objects);
        sheet_.objectsChanged();
    }

    SheetText& sheet_;
    std::vector<PageObject> before_;
    std::vector<PageObject> after_;
};

class SetupChange : public QAbstractUndoItem
{
public:
    SetupChange(SheetText& sheet, const PageSetup& before, const PageSetup& after)
        : sheet_(sheet), before_(before), after_(after)
    {}
    void undo() override { sheet_.setPageSetup(before_); }
    void redo() override { sheet_.setPageSetup(after_); }

private:
    SheetText& sheet_;
    PageSetup before_;
    PageSetup after_;
};

} // namespace

void setObjects(SheetText& sheet, std::vector<PageObject> objects)
{
    std::vector<PageObject> before = sheet.objects().snapshot();
    sheet.objects().restore(objects);
    sheet.objectsChanged();
    // The undo item keeps the objects as restored: with ids given and anchors clamped.
    sheet.appendUndoItem(new ObjectsChange(sheet, std::move(before), sheet.objects().snapshot()));
    // Qt counts only changes of the text as modifications; these are changes of the document too,
    // and must not be dropped without the question about unsaved edits.
    sheet.setModified(true);
}

void setPageSetup(SheetText& sheet, const PageSetup& setup)
{
    const PageSetup before = sheet.pageSetup();
    sheet.setPageSetup(setup);
    sheet.appendUndoItem(new SetupChange(sheet, before, sheet.pageSetup()));
    sheet.setModified(true);
}

} // namespace SheetUndo

#include "editor/internal/SheetUndo.h"

#include "editor/internal/SheetText.h"

#include <QAbstractUndoItem>

namespace SheetUndo {
namespace {

class ObjectsChange : public QAbstractUndoItem
{
public:
    ObjectsChange(SheetText& sheet, std::vector<PageObject> before, std::vector<PageObject> after)
        : m_sheet(sheet), m_before(std::move(before)), m_after(std::move(after))
    {}
    void undo() override { apply(m_before); }
    void redo() override { apply(m_after); }

private:
    void apply(const std::vector<PageObject>& objects)
    {
        m_sheet.objects().restore(objects);
        m_sheet.objectsChanged();
    }

    SheetText& m_sheet;
    std::vector<PageObject> m_before;
    std::vector<PageObject> m_after;
};

class SetupChange : public QAbstractUndoItem
{
public:
    SetupChange(SheetText& sheet, const PageSetup& before, const PageSetup& after)
        : m_sheet(sheet), m_before(before), m_after(after)
    {}
    void undo() override { m_sheet.setPageSetup(m_before); }
    void redo() override { m_sheet.setPageSetup(m_after); }

private:
    SheetText& m_sheet;
    PageSetup m_before;
    PageSetup m_after;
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

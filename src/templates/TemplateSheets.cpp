/*
 * Moves sheets between editors with CopySheet and PasteSheet. Additions and replacements copy from
 * the source first, so a failed copy leaves the record untouched. Results are 0 on success; a
 * failed copy or paste gives 1, otherwise the editor's own return code is passed on.
 */
#include "templates/TemplateSheets.h"

#include "editor/DocumentEditor.h"
#include "templates/PlaceholderFill.h"

namespace TemplateSheets {

namespace {
const QString RecordSheet = QStringLiteral("sheet1");
}

int addTemplateSheet(DocumentEditor& record, DocumentEditor& source)
{
    if (source.CopySheet() != 0)
        return 1;
    // Deleting any earlier "模板" keeps at most one template sheet.
    record.DeleteSheet(SheetName);
    // A document whose only sheet is "模板" keeps it (the only sheet is never deleted): it is
    // the record's own content then, under its usual name.
    if (record.GetSheetNames().contains(SheetName))
        record.RenameSheet(SheetName, RecordSheet);
    if (record.PasteSheet() != 0)
        return 1;
    // The sheet active after pasting, the pasted copy, is the one named "模板".
    return record.RenameSheet(record.GetActiveSheetName(), SheetName);
}

int removeTemplateSheet(DocumentEditor& record)
{
    // Refusing when there is only one sheet keeps the record from losing its last sheet.
    if (!record.GetSheetNames().contains(SheetName) || record.GetSheetNames().size() < 2)
        return 0;
    return record.DeleteSheet(SheetName);
}

int replaceRecord(DocumentEditor& record, DocumentEditor& source)
{
    if (source.CopySheet() != 0 || record.PasteSheet() != 0)
        return 1;
    const QString pasted = record.GetActiveSheetName();
    // Every sheet but the pasted one goes, leaving the template as the whole document.
    for (const QString& name : record.GetSheetNames())
        if (name != pasted)
            record.DeleteSheet(name);
    // A pasted sheet already called "sheet1" needs no rename.
    return pasted == RecordSheet ? 0 : record.RenameSheet(pasted, RecordSheet);
}

void fillPatientData(DocumentEditor& record, const WorkContext& ctx)
{
    const bool tracking = record.GetRevisionMode() != 0;
    if (tracking)
        record.SetRevisionMode(false);
    FillPlaceholders(record, ctx);
    if (tracking)
        record.SetRevisionMode(true);
}

} // namespace TemplateSheets

#pragma once

#include <QString>

class DocumentEditor;
class WorkContext;

// How a template enters the record open in the main editor: as the extra sheet "模板" beside
// the record's own content (the template panel), or in place of that content ("  使用  ").
namespace TemplateSheets {

inline const QString SheetName = QStringLiteral("模板");

// The active sheet of `source` becomes the record's sheet "模板", the active one; a template
// sheet added before is replaced, so there is never more than one. Returns 0 on success.
int addTemplateSheet(DocumentEditor& record, DocumentEditor& source);

// Removes the sheet "模板"; the record's own content stays as it is.
int removeTemplateSheet(DocumentEditor& record);

// The record's document becomes the active sheet of `source`, alone, named "sheet1".
int replaceRecord(DocumentEditor& record, DocumentEditor& source);

// Puts the patient's data in place of the placeholders of the record's active sheet. The data
// is nobody's edit, so it leaves no revision marks.
void fillPatientData(DocumentEditor& record, const WorkContext& ctx);

} // namespace TemplateSheets

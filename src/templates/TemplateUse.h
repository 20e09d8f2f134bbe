#pragma once

#include <QSqlDatabase>
#include <QString>

class DocumentEditor;
class WorkContext;

// A template going into the record open in the main editor, with the checks and messages of the
// two ways in: the template panel and "  使用  " of the template window.
namespace TemplateUse {

// A click on a template in the panel: the template, read from the database into `buffer`,
// joins the record as the sheet "模板" (replacing an earlier one), filled with the patient's
// data. Nothing is saved. Returns true when the sheet was added; otherwise the record is as it
// was and a message said why.
bool addFromPanel(const QSqlDatabase& db, const WorkContext& ctx, DocumentEditor& record,
                  DocumentEditor& buffer, const QString& owner, const QString& templateNo);

// "  使用  ": the template shown in `shown` replaces the record's content, after a question
// when the record has unsaved edits. Nothing is saved. Returns true when it was replaced.
bool useInRecord(const WorkContext& ctx, DocumentEditor& record, DocumentEditor& shown,
                 bool templateShown);

// Whether the record in the editor takes no edits.
bool isReadOnly(const DocumentEditor& record);

} // namespace TemplateUse

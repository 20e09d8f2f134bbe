#pragma once

#include <QSqlDatabase>
#include <QString>

// Templates for the demo ward's record types, so that the template window and panel can be
// tried at once: some of single doctors, some of departments, some for the whole hospital and a
// few reference templates. Written with the document editor, so a QApplication must exist.
namespace DemoTemplates {

// Inserts them inside the caller's transaction; the demo ward's users must be there (a template
// of a doctor who is not is left out). today is "yyyy-MM-dd HH:mm:ss"; templates are dated in
// the months before it. Throws DbError.
void insert(const QSqlDatabase& db, const QString& today);

} // namespace DemoTemplates

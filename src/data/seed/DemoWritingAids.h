#pragma once

#include <QSqlDatabase>
#include <QString>

// The demo ward's writing aids: small templates of several outlines (personal, departmental and
// "全院"), writing-assistant snippets, and treatment plans of both kinds, the scrambled texts
// under the workstation's keys.
namespace DemoWritingAids {

// Runs inside the caller's transaction; throws DbError. today is canonical date-time text; the
// creation numbers lie in the weeks before it.
void insert(const QSqlDatabase& db, const QString& today);

} // namespace DemoWritingAids

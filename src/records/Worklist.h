#pragma once

#include "records/WorklistRules.h"

#include <QSqlDatabase>

// The worklist of the operator, read from the database at the database's time. Records saved
// before their lengths were kept are measured once here and the length stored. Throws DbError.
namespace Worklist {

QList<WorklistRules::Item> load(const QSqlDatabase& db, const QString& office,
                                const WorklistRules::Viewer& viewer);

// The plain length of a stored text, as the time-limit lock counts it: 0 for a record never
// written, -1 for a text the editor cannot read.
int plainLength(const QString& stored);

} // namespace Worklist

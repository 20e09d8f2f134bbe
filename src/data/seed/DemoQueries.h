#pragma once

#include <QSqlDatabase>

// What the demo ward's searches find beyond its admissions: a few department transfers, and the
// time each archived admission was archived.
namespace DemoQueries {

// Logs transfers of patients in hospital into the departments and to the doctors they are under
// now, each some days after admission, and dates the archiving of the archived admissions. Needs
// the demo ward's users and patients; runs inside the caller's transaction; throws DbError.
void insert(const QSqlDatabase& db);

} // namespace DemoQueries

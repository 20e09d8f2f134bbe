#pragma once

#include <QSqlDatabase>
#include <QString>

// The rows every new database starts with: system parameters, the in-hospital number length, the
// administrator, and the dictionaries (departments, nationalities, marital status, occupations,
// relations, wards, administrative divisions).
namespace DeliveredRows {

// Inserts them. Runs inside the caller's transaction; throws DbError when a statement fails.
// adminPasswordHash is stored as it is: the caller hashes.
void insert(const QSqlDatabase& db, const QString& adminPasswordHash);

} // namespace DeliveredRows

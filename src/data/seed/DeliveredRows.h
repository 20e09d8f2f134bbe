#pragma once

#include <QSqlDatabase>
#include <QString>

// The rows every new database starts with: system parameters, the in-hospital number length, the
// administrator, the dictionaries (departments, nationalities, marital status, occupations,
// relations, wards, administrative divisions) and the disease codes.
namespace DeliveredRows {

// Inserts them. Runs inside the caller's transaction; throws DbError when a statement fails.
// adminPasswordHash is stored as it is: the caller hashes.
void insert(const QSqlDatabase& db, const QString& adminPasswordHash);

// Adds the rows schema version `version` brought to a database created before it (the disease
// codes with version 7). Runs inside the migration's transaction; throws DbError.
void insertForVersion(const QSqlDatabase& db, int version);

// Inserts the delivered disease codes whose ICD code the table does not hold yet, so that codes a
// hospital keeps itself are neither doubled nor overwritten. Returns the number inserted.
int insertDiseaseCodes(const QSqlDatabase& db);

} // namespace DeliveredRows

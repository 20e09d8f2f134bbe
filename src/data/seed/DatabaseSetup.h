#pragma once

#include <QSqlDatabase>
#include <QString>

// Creates or upgrades the database the program is pointed at.
namespace DatabaseSetup {

struct Result
{
    bool created = false; // the database was empty and now holds the delivered rows
    int fromVersion = 0;
    int toVersion = 0;
};

// Brings the schema up to date. A new database also receives the delivered rows with the
// administrator's password (hashed here), and the demo ward when withDemo is set, all in the
// transaction that creates the tables, so a failure leaves the database empty. On an existing
// database withDemo and adminPassword are not used. Throws DbError.
Result prepare(const QSqlDatabase& db, bool withDemo, const QString& adminPassword);

} // namespace DatabaseSetup

#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

// Creates or upgrades the database the program is pointed at.
namespace DatabaseSetup {

struct Result
{
    bool created = false; // the database was empty and now holds the delivered rows
    int fromVersion = 0;
    int toVersion = 0;
};

// Fills a new demo ward with its records; runs inside the transaction that creates the tables.
using DemoExtras = std::function<void(const QSqlDatabase&)>;

// Brings the schema up to date. A new database also receives the delivered rows with the
// administrator's password (hashed here), and, when withDemo is set, the demo ward and then
// demoExtras, all in the transaction that creates the tables: a failure or a killed process leaves
// the database empty, and the next run creates it whole. On an existing database withDemo,
// demoExtras and adminPassword are not used. Throws DbError.
Result prepare(const QSqlDatabase& db, bool withDemo, const QString& adminPassword,
               const DemoExtras& demoExtras = {});

} // namespace DatabaseSetup

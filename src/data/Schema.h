#pragma once

#include <QSqlDatabase>
#include <functional>

// Creates and upgrades the schema by numbered migrations. A schema_version row says where a
// database stands; each migration runs in its own transaction and is skipped once applied, so
// running the upgrade again is harmless.
namespace Schema {

// The newest schema version this program knows.
int latestVersion();

// The version a database stands at: 0 for an empty database (no schema_version table).
int currentVersion(const QSqlDatabase& db);

// Brings the database to latestVersion(). Throws DbError when a statement fails (the migration
// under way is rolled back) and when the database is newer than this program.
// onCreated runs inside the first migration's transaction, after the tables exist, to add the
// rows a new database is delivered with.
void upgrade(const QSqlDatabase& db, const std::function<void()>& onCreated = {});

} // namespace Schema

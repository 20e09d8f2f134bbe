#pragma once

#include <QSqlDatabase>
#include <functional>

// Creates and upgrades the schema by numbered migrations. A schema_version row says where a
// database stands; on an existing database each migration runs in its own transaction and is
// skipped once applied, so running the upgrade again is harmless.
namespace Schema {

// The newest schema version this program knows.
int latestVersion();

// The version a database stands at: 0 for an empty database (no schema_version table).
int currentVersion(const QSqlDatabase& db);

// Brings the database to latestVersion(). Throws DbError when a statement fails (the migration
// under way is rolled back) and when the database is newer than this program.
// A new database is created in one transaction: every migration, then onCreated, which adds the
// rows a new database is delivered with; a failure anywhere leaves it empty. On an existing
// database, onMigrated(version) runs inside the transaction of each migration applied, for rows
// that version delivers to databases made before it.
void upgrade(const QSqlDatabase& db, const std::function<void()>& onCreated = {},
             const std::function<void(int version)>& onMigrated = {});

} // namespace Schema

#pragma once

#include "data/Sql.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

class QSqlError;

// Where the workstation's database is. A SQLite file, or a PostgreSQL server shared by a ward.
struct ConnectionSettings
{
    enum class Engine
    {
        SQLite,
        PostgreSQL
    };

    Engine engine = Engine::SQLite;
    QString file; // SQLite
    QString host; // PostgreSQL
    int port = 5432;
    QString user;
    QString dbName;
    QString password; // never written to logs or shown

    // Reads "sqlite:/path/file.db", "postgresql://user@host:port/dbname" (or "postgres://"), or the
    // path of an existing database file. Any other scheme, and a bare path that names no file, is
    // refused with the accepted forms. A password inside the address is refused: it would show in
    // process lists and shell history.
    static std::optional<ConnectionSettings> parse(const QString& address, QString* error);

    // The address without any password, for messages.
    QString describe() const;
};

namespace Database {

// The Qt connection name of the one shared connection.
inline const QString ConnectionName = QStringLiteral("EHDataAccessDB");

// Opens a connection. A SQLite file must exist unless mayCreate is set, so that a mistyped path
// never leaves an empty database behind. Throws DbError with a message in the program's words and
// the driver's text.
QSqlDatabase open(const ConnectionSettings& settings, bool mayCreate,
                  const QString& connectionName = ConnectionName);

// On SQLite, whether the file is sound (a quick integrity check); throws DbError saying the file is
// damaged. For a file whose schema cannot be read, to tell damage from an empty database.
void checkIntact(const QSqlDatabase& db, const QString& file);

// Whether the program can write: throws DbError in the program's words when the file, its folder
// or the server only allows reading, so that nobody starts writing a record that cannot be saved.
void checkWritable(const QSqlDatabase& db, const QString& address);

// Closes and forgets a connection.
void close(const QString& connectionName = ConnectionName);

// The shared connection opened by open().
QSqlDatabase shared();

// A connection to a server can break (server restarted, network down). Every copy of a
// QSqlDatabase is the same connection, so it is opened again in place, under the same name and
// with the settings it was opened with, and every window holding a copy works again.

// Opens db again. Throws DbError (Unreachable) with a message in the program's words while the
// server cannot be reached; the connection is then tried again before its next statement.
void reopen(const QSqlDatabase& db);

// Whether error, reported on db, means that the connection itself is gone rather than that the
// statement was refused. A broken connection is opened again before its next statement.
bool checkBroken(const QSqlDatabase& db, const QSqlError& error);

// Whether db is known to have lost its server.
bool isBroken(const QSqlDatabase& db);

// Before every statement and transaction: opens a connection known to be broken again - but not
// inside a transaction, whose earlier statements died with the old connection and which must
// therefore fail as a whole.
void ensureUsable(const QSqlDatabase& db);

// Kept by Transaction for ensureUsable.
void setInTransaction(const QSqlDatabase& db, bool open);

// Runs work and, when the connection broke during it, opens the connection again and runs it once
// more. work must be safe to repeat: reads, or one transaction, which the server rolls back whole
// when the connection breaks before its commit. A refused statement is never retried; a server
// still away reaches the caller as DbError (Unreachable).
template <typename Work> auto retryOnce(const QSqlDatabase& db, Work&& work) -> decltype(work())
{
    try {
        return work();
    } catch (const DbError& e) {
        if (e.kind() != DbError::Kind::ConnectionLost)
            throw;
    }
    reopen(db);
    return work();
}

} // namespace Database

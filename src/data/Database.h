#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

// Where the workstation's database is. A SQLite file, or a PostgreSQL server shared by a ward.
struct ConnectionSettings
{
    enum class Engine { SQLite, PostgreSQL };

    Engine engine = Engine::SQLite;
    QString file;     // SQLite
    QString host;     // PostgreSQL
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

} // namespace Database

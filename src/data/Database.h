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

    // Reads "sqlite:/path/file.db", a plain file path, or "postgresql://user@host:port/dbname".
    // A password inside the address is refused: it would show in process lists and shell history.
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

// Closes and forgets a connection.
void close(const QString& connectionName = ConnectionName);

// The shared connection opened by open().
QSqlDatabase shared();

} // namespace Database

#pragma once

#include "data/Database.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The second connection, to the hospital's order database (see OrderSheets). It is configured like
// the main one, in this order: --order-database on the command line, EH_ORDER_DATABASE, Database=
// under [OrderDatabase] in larkwell.ini, and finally the SQLite file EHorders.db in the data
// folder. The password of a PostgreSQL server is PWD= of that section, else PGPASSWORD.
namespace OrderDatabase {

inline const QString ConnectionName = QStringLiteral("EHOrderDB");

// The address given on the command line for this run; empty when none was.
void setCommandLineAddress(const QString& address);

// Where the order database is; isDefault is set when nothing was configured. Nullopt, with the
// reason in error, for an address that cannot be read.
std::optional<ConnectionSettings> resolve(bool* isDefault, QString* error);

// The open connection, opened on first use. Never creates a file. Throws DbError in the
// program's words when the order database cannot be reached.
QSqlDatabase connection();

// Closes the connection (at the end of a run, or to reach another address).
void close();

} // namespace OrderDatabase

#pragma once

#include "data/Sql.h"
#include "support/TestDatabase.h"

#include <QSet>
#include <QString>
#include <QStringList>

// Shared helpers of the seed tests.
namespace SeedFixture {

inline int count(const QSqlDatabase& db, const QString& sql, const QVariantList& args = {})
{
    return Sql::scalar(db, sql, args).toInt();
}

// The values of one column, trimmed, in table order.
inline QStringList column(const QSqlDatabase& db, const QString& table, const QString& name)
{
    QStringList out;
    for (const QSqlRecord& r :
         Sql::rows(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(name, table)))
        out << Sql::text(r, name);
    return out;
}

// Turns a migrated test database back into an empty one, as a new installation finds it.
inline void dropAllTables(const QSqlDatabase& db)
{
    for (const QString& table : db.tables())
        if (!table.startsWith(QLatin1String("sqlite_")))
            Sql::exec(db, QStringLiteral("DROP TABLE %1").arg(table));
}

} // namespace SeedFixture

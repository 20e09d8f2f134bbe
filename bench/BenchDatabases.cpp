/*
 * Builds the databases a benchmark compares. The constructor creates a SQLite file in the object's
 * temporary directory, upgrades its schema and fills it. When EH_TEST_PG holds a URL that parses,
 * it also creates a PostgreSQL database through an admin connection and prepares that one the same
 * way. The destructor closes every connection and then drops that database. engineArgs registers
 * arguments in the same order as the engines list: 0 for SQLite, then 1 for PostgreSQL.
 */
#include "BenchDatabases.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "data/Sql.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// Returns nullopt when EH_TEST_PG is empty or does not parse. The password comes from PGPASSWORD,
// not from the URL.
std::optional<ConnectionSettings> pgServer()
{
    const QString url = qEnvironmentVariable("EH_TEST_PG");
    if (url.isEmpty())
        return std::nullopt;
    QString error;
    auto pg = ConnectionSettings::parse(url, &error);
    if (pg)
        pg->password = qEnvironmentVariable("PGPASSWORD");
    return pg;
}

} // namespace

BenchDatabases::BenchDatabases(const QString& prefix,
                               const std::function<void(const QSqlDatabase&)>& fill)
    : m_prefix(prefix)
{
    ConnectionSettings lite;
    lite.file = m_dir.filePath(prefix + QStringLiteral(".db"));
    QSqlDatabase s = Database::open(lite, true, prefix + QStringLiteral("_sqlite"));
    Schema::upgrade(s);
    fill(s);
    m_engines.append({QStringLiteral("SQLite"), s});

    auto pg = pgServer();
    if (!pg)
        return;
    const QString admin = prefix + QStringLiteral("_admin");
    {
        QSqlDatabase a = Database::open(*pg, false, admin);
        // The process id keeps names apart between processes that use the same prefix: prefix
        // chart and pid 4242 give eh_chart_4242.
        m_pgName = QStringLiteral("eh_%1_%2").arg(prefix).arg(QCoreApplication::applicationPid());
        Sql::exec(a, QStringLiteral("CREATE DATABASE %1").arg(m_pgName));
    }
    Database::close(admin);
    pg->dbName = m_pgName;
    QSqlDatabase p = Database::open(*pg, false, prefix + QStringLiteral("_pg"));
    Schema::upgrade(p);
    fill(p);
    // ANALYZE gathers planner statistics on the tables just filled, before any query is timed.
    Sql::exec(p, QStringLiteral("ANALYZE"));
    m_engines.append({QStringLiteral("PostgreSQL"), p});
}

BenchDatabases::~BenchDatabases()
{
    QStringList names;
    for (const Engine& e : m_engines)
        names << e.db.connectionName();
    // The engines are cleared first, so none of this object's handles are still held when the
    // connections are closed by name.
    m_engines.clear();
    for (const QString& name : names)
        Database::close(name);
    auto pg = pgServer();
    if (m_pgName.isEmpty() || !pg)
        return;
    const QString admin = m_prefix + QStringLiteral("_drop");
    // A failed drop is ignored, so the destructor never throws.
    try {
        QSqlDatabase a = Database::open(*pg, false, admin);
        Sql::exec(a, QStringLiteral("DROP DATABASE %1").arg(m_pgName));
    } catch (const DbError&) {
    }
    Database::close(admin);
}

void BenchDatabases::engineArgs(benchmark::internal::Benchmark* b)
{
    b->Arg(0);
    if (pgServer())
        b->Arg(1);
}

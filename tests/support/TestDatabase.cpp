/*
 * Creates throw-away test databases: a temporary SQLite file, or a new PostgreSQL database on the
 * server named in EH_TEST_PG. The destructor closes them and drops the PostgreSQL database. DbTest
 * runs each parameterised test on one engine and skips it when that engine is unavailable.
 */
#include "support/TestDatabase.h"

#include "data/PasswordHash.h"
#include "data/Schema.h"
#include "data/Sql.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <atomic>

namespace {

// Counter shared by every uniqueName call in the process.
std::atomic<int> g_counter{0};

std::optional<ConnectionSettings> pgServer()
{
    const QString url = qEnvironmentVariable("EH_TEST_PG");
    if (url.isEmpty())
        return std::nullopt;
    QString error;
    auto s = ConnectionSettings::parse(url, &error);
    if (s)
        s->password = qEnvironmentVariable("PGPASSWORD");
    return s;
}

// Joins the prefix, process id and counter, so each call in each process gets a different name.
QString uniqueName(const QString& prefix)
{
    return QStringLiteral("%1_%2_%3")
        .arg(prefix)
        .arg(QCoreApplication::applicationPid())
        .arg(g_counter.fetch_add(1));
}

} // namespace

bool TestDatabase::available(Engine engine)
{
    return engine == Engine::SQLite || pgServer().has_value();
}

QString TestDatabase::engineName(Engine engine)
{
    return engine == Engine::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}

std::unique_ptr<TestDatabase> TestDatabase::open(Engine engine, bool withSchema)
{
    // Switches PasswordHash to fast hashing before any test data is hashed.
    PasswordHash::useFastHashing(true);
    std::unique_ptr<TestDatabase> t(new TestDatabase);
    t->m_connection = uniqueName(QStringLiteral("test"));
    if (engine == Engine::SQLite) {
        t->m_dir = std::make_unique<QTemporaryDir>();
        t->m_settings.engine = Engine::SQLite;
        t->m_settings.file = t->m_dir->filePath(QStringLiteral("test.db"));
    } else {
        auto server = pgServer();
        if (!server)
            return nullptr;
        // The block ends a before Database::close(admin) runs.
        const QString admin = t->m_connection + QStringLiteral("_admin");
        {
            QSqlDatabase a = Database::open(*server, false, admin);
            t->m_pgName = uniqueName(QStringLiteral("eh_t"));
            Sql::exec(a, QStringLiteral("CREATE DATABASE %1").arg(t->m_pgName));
        }
        Database::close(admin);
        t->m_settings = *server;
        t->m_settings.dbName = t->m_pgName;
    }
    QSqlDatabase db = Database::open(t->m_settings, true, t->m_connection);
    if (withSchema)
        Schema::upgrade(db);
    return t;
}

TestDatabase::~TestDatabase()
{
    for (const QString& name : m_extra)
        Database::close(name);
    Database::close(m_connection);
    // Only PostgreSQL databases are dropped; the SQLite file goes with m_dir.
    if (!m_pgName.isEmpty()) {
        if (auto server = pgServer()) {
            const QString admin = m_connection + QStringLiteral("_drop");
            // A DbError here is swallowed so the destructor does not throw.
            try {
                QSqlDatabase a = Database::open(*server, false, admin);
                Sql::exec(a, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_pgName));
            } catch (const DbError&) {
            }
            Database::close(admin);
        }
    }
}

QSqlDatabase TestDatabase::db() const
{
    return QSqlDatabase::database(m_connection, false);
}

// Opens another connection to the same database and records its name so the destructor closes it.
QSqlDatabase TestDatabase::openSecond(const QString& name)
{
    const QString full = m_connection + QLatin1Char('_') + name;
    m_extra << full;
    return Database::open(m_settings, false, full);
}

std::vector<ConnectionSettings::Engine> allEngines()
{
    return {ConnectionSettings::Engine::SQLite, ConnectionSettings::Engine::PostgreSQL};
}

void DbTest::SetUp()
{
    // Skips the test when its engine is unavailable, before any database is opened.
    if (!TestDatabase::available(GetParam()))
        GTEST_SKIP() << "EH_TEST_PG is not set; PostgreSQL cases skipped";
    m_db = TestDatabase::open(GetParam());
    ASSERT_TRUE(m_db);
}

#pragma once

#include "data/Database.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// A fresh database with the current schema (and no rows) for one test, on SQLite or on the
// PostgreSQL server named by EH_TEST_PG. Dropped again when the object goes.
class TestDatabase
{
public:
    using Engine = ConnectionSettings::Engine;

    // Null when the engine is not available here (PostgreSQL without EH_TEST_PG); the test skips.
    // Without withSchema the database is left empty, as a new one an administrator is given.
    static std::unique_ptr<TestDatabase> open(Engine engine, bool withSchema = true);
    static bool available(Engine engine);
    static QString engineName(Engine engine);

    ~TestDatabase();

    QSqlDatabase db() const;
    const ConnectionSettings& settings() const { return m_settings; }
    // A second, independent connection to the same database (for concurrency tests).
    QSqlDatabase openSecond(const QString& name);

private:
    TestDatabase() = default;

    ConnectionSettings m_settings;
    QString m_connection;
    QString m_pgName;
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_extra;
};

std::vector<ConnectionSettings::Engine> allEngines();

struct EngineName
{
    std::string operator()(const testing::TestParamInfo<ConnectionSettings::Engine>& info) const
    {
        return TestDatabase::engineName(info.param).toStdString();
    }
};

// Base of tests that run once per engine:
//   class Foo : public DbTest {};
//   TEST_P(Foo, ...) { ... db() ... }
//   INSTANTIATE_TEST_SUITE_P(Engines, Foo, testing::ValuesIn(allEngines()), EngineName());
class DbTest : public testing::TestWithParam<ConnectionSettings::Engine>
{
protected:
    void SetUp() override;
    void TearDown() override { m_db.reset(); }
    QSqlDatabase db() const { return m_db->db(); }
    TestDatabase& database() { return *m_db; }

private:
    std::unique_ptr<TestDatabase> m_db;
};

#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace benchmark::internal {
class Benchmark;
}

// The databases a benchmark compares: a SQLite file, and a fresh database on the PostgreSQL
// server named by EH_TEST_PG when there is one. Each gets the current schema and the rows `fill`
// writes; the PostgreSQL database is dropped again when the object goes.
class BenchDatabases
{
public:
    struct Engine
    {
        QString name;
        QSqlDatabase db;
    };

    BenchDatabases(const QString& prefix, const std::function<void(const QSqlDatabase&)>& fill);
    ~BenchDatabases();

    const QList<Engine>& engines() const { return m_engines; }
    const Engine& engine(int index) const { return m_engines[index]; }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Registers argument 0 (SQLite), and 1 (PostgreSQL) when a server is named.
    static void engineArgs(benchmark::internal::Benchmark* b);

private:
    QTemporaryDir m_dir;
    QList<Engine> m_engines;
    QString m_pgName;
    QString m_prefix;
};

#pragma once

#include <QSqlDatabase>
#include <QString>

// What differs between the two engines the workstation speaks to. Everything else is the same SQL
// with bound parameters.
class SqlDialect
{
public:
    enum class Engine
    {
        SQLite,
        PostgreSQL
    };

    explicit SqlDialect(Engine engine) : m_engine(engine) {}
    static SqlDialect of(const QSqlDatabase& db);

    Engine engine() const { return m_engine; }
    bool isPostgres() const { return m_engine == Engine::PostgreSQL; }

    // A statement whose one row, one column is the database's current time as canonical text.
    QString currentTimeQuery() const;
    // Column type of an auto-numbered integer primary key.
    QString identityPrimaryKey() const;
    // Appends the clause that keeps only the first n rows.
    QString firstRows(const QString& sql, int n) const;
    // Length of a text expression in characters.
    QString length(const QString& expr) const;

private:
    Engine m_engine;
};

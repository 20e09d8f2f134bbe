#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <stdexcept>

// A statement the database refused. Carries the driver's text for the error box.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// Thin helpers over QSqlQuery: every value is bound, every failure throws DbError.
namespace Sql {

// Prepares sql with "?" placeholders, binds args in order and executes it.
QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const QVariantList& args = {});

// Executes sql and returns every row.
QList<QSqlRecord> rows(const QSqlDatabase& db, const QString& sql, const QVariantList& args = {});

// The first row, or an empty record when there is none.
QSqlRecord first(const QSqlDatabase& db, const QString& sql, const QVariantList& args = {});

// The first column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& args = {});

// A column of a record as trimmed text; a missing column or NULL reads as empty text.
QString text(const QSqlRecord& rec, const QString& column);

// Rows changed by the last statement of q.
int affected(const QSqlQuery& q);

} // namespace Sql

// Rolls back unless commit() is called, so an early return or an exception undoes the work.
class Transaction
{
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

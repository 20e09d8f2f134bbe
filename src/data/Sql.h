#pragma once

#include "core/DbError.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <stdexcept>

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

// The first column of rows as trimmed text, each text once, in the order met: the choices of a
// drop-down read from stored rows whose values may carry padding.
QStringList distinctTrimmed(const QList<QSqlRecord>& rows);

// After reading q's rows with next(): throws when the reading stopped on an error (a connection
// that broke half-way) rather than at the last row, so that a short list never passes for whole.
void checkRead(const QSqlDatabase& db, const QSqlQuery& q);

// Rows changed by the last statement of q.
int affected(const QSqlQuery& q);

} // namespace Sql

// Rolls back unless commit() is called, so an early return or an exception undoes the work.
// On SQLite the write lock is taken at the start (BEGIN IMMEDIATE): a transaction here always
// writes, and one that first reads and then writes would otherwise fail with "database is locked"
// instead of waiting when another connection writes at the same time.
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

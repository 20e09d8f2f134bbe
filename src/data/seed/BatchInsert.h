#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

// Inserts many rows into one table with multi-row INSERT statements, prepared once and executed
// per batch. Over a network connection each statement is a round trip, so a few thousand rows one
// at a time would take far longer than the same rows in batches.
class BatchInsert
{
public:
    BatchInsert(const QSqlDatabase& db, const QString& table, const QStringList& columns,
                int rowsPerStatement = 200);
    BatchInsert(const BatchInsert&) = delete;
    BatchInsert& operator=(const BatchInsert&) = delete;

    // Queues a row (one value per column, in column order); a full batch is sent at once.
    void add(const QVariantList& row);
    // Sends the rows still queued. Rows are not sent by the destructor: an exception on the way
    // must not be followed by more writes.
    void finish();

private:
    QString statement(int rows) const;
    void send(QSqlQuery& query, int rows);

    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerStatement;
    QVariantList m_pending;
    std::optional<QSqlQuery> m_full;
};

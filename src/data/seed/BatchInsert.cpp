/*
 * Queues row values in one flat list and sends them as multi-row INSERTs. Full batches reuse one
 * statement, prepared the first time a batch fills, and finish sends the remainder with a
 * statement sized to it.
 */
#include "data/seed/BatchInsert.h"

#include "data/Sql.h"

#include <QSqlError>

BatchInsert::BatchInsert(const QSqlDatabase& db, const QString& table, const QStringList& columns,
                         int rowsPerStatement)
    : m_db(db), m_table(table), m_columns(columns), m_rowsPerStatement(qMax(1, rowsPerStatement))
{}

QString BatchInsert::statement(int rows) const
{
    QStringList marks;
    marks.fill(QStringLiteral("?"), m_columns.size());
    const QString one = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList values;
    values.fill(one, rows);
    // For example, columns a,b and 3 rows give INSERT INTO T (a,b) VALUES (?,?),(?,?),(?,?).
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(m_table, m_columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
}

void BatchInsert::add(const QVariantList& row)
{
    if (row.size() != m_columns.size())
        throw DbError(QStringLiteral("%1: 行有 %2 个值，应为 %3 个。")
                          .arg(m_table)
                          .arg(row.size())
                          .arg(m_columns.size()));
    m_pending += row;
    // The list is flat, so a full batch holds rowsPerStatement times the column count values.
    if (m_pending.size() < m_rowsPerStatement * m_columns.size())
        return;
    if (!m_full) {
        m_full.emplace(m_db);
        if (!m_full->prepare(statement(m_rowsPerStatement)))
            throw DbError(m_table + QStringLiteral(": ") + m_full->lastError().text());
    }
    send(*m_full, m_rowsPerStatement);
}

void BatchInsert::finish()
{
    if (m_pending.isEmpty())
        return;
    QSqlQuery rest(m_db);
    if (!rest.prepare(statement(m_pending.size() / m_columns.size())))
        throw DbError(m_table + QStringLiteral(": ") + rest.lastError().text());
    send(rest, m_pending.size() / m_columns.size());
}

void BatchInsert::send(QSqlQuery& query, int rows)
{
    for (int i = 0; i < rows * m_columns.size(); ++i)
        query.bindValue(i, m_pending.at(i));
    if (!query.exec())
        throw DbError(m_table + QStringLiteral(": ") + query.lastError().text());
    // The queue is emptied only after a successful exec.
    m_pending.clear();
}

#include "data/Sql.h"

#include <QSqlError>

namespace {

QString errorText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    const QString d = e.driverText().trimmed();
    if (t.isEmpty())
        return d;
    if (!d.isEmpty() && !t.contains(d))
        t = d + QStringLiteral(": ") + t;
    return t;
}

} // namespace

namespace Sql {

QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const QVariantList& args)
{
    if (!db.isOpen())
        throw DbError(QStringLiteral("数据库未连接。"));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Statements without values run directly: PostgreSQL cannot prepare DDL.
    if (args.isEmpty()) {
        if (!q.exec(sql))
            throw DbError(errorText(q.lastError()));
        return q;
    }
    if (!q.prepare(sql))
        throw DbError(errorText(q.lastError()));
    for (const QVariant& a : args) {
        // A null QString would bind as SQL NULL, which never equals anything; text is text.
        if (a.typeId() == QMetaType::QString && a.toString().isNull())
            q.addBindValue(QString(QLatin1String("")));
        else
            q.addBindValue(a);
    }
    if (!q.exec())
        throw DbError(errorText(q.lastError()));
    return q;
}

QList<QSqlRecord> rows(const QSqlDatabase& db, const QString& sql, const QVariantList& args)
{
    QSqlQuery q = exec(db, sql, args);
    QList<QSqlRecord> out;
    while (q.next())
        out.append(q.record());
    if (q.lastError().isValid())
        throw DbError(errorText(q.lastError()));
    return out;
}

QSqlRecord first(const QSqlDatabase& db, const QString& sql, const QVariantList& args)
{
    QSqlQuery q = exec(db, sql, args);
    if (q.next())
        return q.record();
    if (q.lastError().isValid())
        throw DbError(errorText(q.lastError()));
    return {};
}

QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& args)
{
    QSqlQuery q = exec(db, sql, args);
    if (q.next())
        return q.value(0);
    if (q.lastError().isValid())
        throw DbError(errorText(q.lastError()));
    return {};
}

QString text(const QSqlRecord& rec, const QString& column)
{
    const int i = rec.indexOf(column);
    if (i < 0)
        return {};
    return rec.value(i).toString().trimmed();
}

int affected(const QSqlQuery& q)
{
    return q.numRowsAffected();
}

} // namespace Sql

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db))
{
    if (!m_db.transaction())
        throw DbError(errorText(m_db.lastError()));
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open)
        m_db.rollback();
}

void Transaction::commit()
{
    if (!m_db.commit())
        throw DbError(errorText(m_db.lastError()));
    m_open = false;
}

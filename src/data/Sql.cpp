/*
 * Wraps QSqlQuery so that every failure becomes a DbError. fail asks Database::checkBroken whether
 * the error means the connection is gone, and throws a ConnectionLost error if so, a plain one
 * otherwise. exec is the one path all query helpers take. rows, first, scalar and checkRead check
 * lastError again after reading, because an error during next() only ends the loop. Transaction
 * marks the connection with Database::setInTransaction while it is open and rolls back in its
 * destructor unless commit succeeded.
 */
#include "data/Sql.h"

#include "data/Database.h"

#include <QSqlError>

namespace {

// The driver text goes in front unless the database text already contains it. Example: database
// "no such table: t", driver "Unable to execute statement" gives "Unable to execute statement: no
// such table: t"; with no database text, the driver text alone is returned.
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

// The reason, when there is one, is added in full-width parentheses after the fixed message.
[[noreturn]] void connectionLost(const QString& why)
{
    QString text = QStringLiteral("与数据库服务器的连接已断开。");
    if (!why.isEmpty())
        text += QStringLiteral("（%1）").arg(why);
    throw DbError(text, DbError::Kind::ConnectionLost);
}

[[noreturn]] void fail(const QSqlDatabase& db, const QSqlError& e)
{
    if (Database::checkBroken(db, e))
        connectionLost(errorText(e));
    throw DbError(errorText(e));
}

} // namespace

namespace Sql {

// ensureUsable runs before the open check. A forward-only query does not keep rows it has passed,
// which is all the helpers below need.
QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const QVariantList& args)
{
    Database::ensureUsable(db);
    if (!db.isOpen()) {
        // Inside a transaction a broken connection stays broken until the transaction is over.
        if (Database::isBroken(db))
            connectionLost({});
        throw DbError(QStringLiteral("数据库未连接。"));
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Statements without values run directly: PostgreSQL cannot prepare DDL.
    if (args.isEmpty()) {
        if (!q.exec(sql))
            fail(db, q.lastError());
        return q;
    }
    if (!q.prepare(sql))
        fail(db, q.lastError());
    for (const QVariant& a : args) {
        // A null QString would bind as SQL NULL, which never equals anything; text is text.
        if (a.typeId() == QMetaType::QString && a.toString().isNull())
            q.addBindValue(QString(QLatin1String("")));
        else
            q.addBindValue(a);
    }
    if (!q.exec())
        fail(db, q.lastError());
    return q;
}

QList<QSqlRecord> rows(const QSqlDatabase& db, const QString& sql, const QVariantList& args)
{
    QSqlQuery q = exec(db, sql, args);
    QList<QSqlRecord> out;
    while (q.next())
        out.append(q.record());
    if (q.lastError().isValid())
        fail(db, q.lastError());
    return out;
}

// Returns as soon as one row is read; only when next() fails is lastError checked, to tell "no
// row" from a broken read.
QSqlRecord first(const QSqlDatabase& db, const QString& sql, const QVariantList& args)
{
    QSqlQuery q = exec(db, sql, args);
    if (q.next())
        return q.record();
    if (q.lastError().isValid())
        fail(db, q.lastError());
    return {};
}

// When there is no row the result is an invalid QVariant; toInt() on it gives 0 and toString()
// gives empty text.
QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& args)
{
    QSqlQuery q = exec(db, sql, args);
    if (q.next())
        return q.value(0);
    if (q.lastError().isValid())
        fail(db, q.lastError());
    return {};
}

// indexOf gives -1 for a missing column, which returns empty text; a NULL value converts to empty
// text as well.
QString text(const QSqlRecord& rec, const QString& column)
{
    const int i = rec.indexOf(column);
    if (i < 0)
        return {};
    return rec.value(i).toString().trimmed();
}

QStringList distinctTrimmed(const QList<QSqlRecord>& rows)
{
    QStringList out;
    for (const QSqlRecord& r : rows) {
        const QString v = r.value(0).toString().trimmed();
        if (!out.contains(v))
            out << v;
    }
    return out;
}

void checkRead(const QSqlDatabase& db, const QSqlQuery& q)
{
    if (q.lastError().isValid())
        fail(db, q.lastError());
}

// -1 when the driver cannot tell how many rows changed.
int affected(const QSqlQuery& q)
{
    return q.numRowsAffected();
}

} // namespace Sql

// m_open and the in-transaction flag are set only once the start succeeded; if fail throws, the
// object is never constructed and its destructor does not run, so nothing is rolled back.
Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db))
{
    Database::ensureUsable(m_db);
    if (m_db.driverName() == QLatin1String("QSQLITE")) {
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            fail(m_db, q.lastError());
    } else if (!m_db.transaction()) {
        fail(m_db, m_db.lastError());
    }
    m_open = true;
    Database::setInTransaction(m_db, true);
}

Transaction::~Transaction()
{
    // The result of rollback is ignored so that the destructor never throws, not even during
    // unwinding.
    if (m_open) {
        m_db.rollback();
        Database::setInTransaction(m_db, false);
    }
}

void Transaction::commit()
{
    // If the commit fails, fail throws before m_open is cleared, so the destructor still rolls
    // back and clears the flag.
    if (!m_db.commit())
        fail(m_db, m_db.lastError());
    m_open = false;
    Database::setInTransaction(m_db, false);
}

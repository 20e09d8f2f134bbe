/*
 * Formats a time as a 14-digit number. firstFree counts the rows holding that number and steps one
 * second forward until none does.
 */
#include "data/CreationNumber.h"

#include "data/Sql.h"

namespace CreationNumber {

QString of(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString firstFree(const QSqlDatabase& db, const QString& table, const QString& column,
                  const QDateTime& time)
{
    const QString taken = QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(table, column);
    QDateTime at = time;
    while (Sql::scalar(db, taken, {of(at)}).toInt() > 0)
        at = at.addSecs(1);
    return of(at);
}

} // namespace CreationNumber

#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

// Templates, small templates and snippets are numbered by their creation time as 14 digits
// "yyyyMMddHHmmss". The number is a row's key, so a second row made within the same second
// takes the next second that is still free instead of failing.
namespace CreationNumber {

QString of(const QDateTime& time);

// The first free number of `column` in `table` from `time` on. Table and column are the caller's
// own names, never input. Call it inside the transaction that inserts the row.
QString firstFree(const QSqlDatabase& db, const QString& table, const QString& column,
                  const QDateTime& time);

} // namespace CreationNumber

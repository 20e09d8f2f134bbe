#pragma once

#include <QSqlDatabase>
#include <QString>

// A demo order database: the long-term and temporary orders of the demo ward's discharged
// patients, as the hospital's order system would hold them.
namespace DemoOrders {

// Creates the order table (and, on PostgreSQL, the procedures) in `orders` and fills it with the
// orders of the archived admissions in `ward`. Runs in one transaction on `orders`; throws DbError.
// Returns the number of orders written.
int insert(const QSqlDatabase& ward, const QSqlDatabase& orders);

// Opens the configured order database (a SQLite file is created when missing) and, when it has
// no order table yet, fills it as above. An order database that already has one is left alone.
// Returns the address written to, or empty text when nothing was written. Throws DbError.
QString createDemoDatabase(const QSqlDatabase& ward);

} // namespace DemoOrders

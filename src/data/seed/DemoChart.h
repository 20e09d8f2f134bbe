#pragma once

#include <QSqlDatabase>
#include <QString>

// Temperature charts for a few patients of the demo ward, so that every kind of mark of the chart
// can be seen: fever falling with physical cooling, a pulse deficit, a temperature too low to
// read, a pulse above the scale, an operation and the days after it, admission and discharge,
// positive and negative skin tests. Also the skin-test drugs the entry page offers.
namespace DemoChart {

// Runs inside the caller's transaction, after DemoWard::insert (the patients are found by name);
// today is canonical date-time text, and no reading lies after it. Throws DbError.
void insert(const QSqlDatabase& db, const QString& today);

} // namespace DemoChart

#pragma once

#include "charts/TemperatureChart.h"

#include <QSqlDatabase>
#include <optional>

class WorkContext;

// Reads what the chart shows from the database: the weeks a patient has and one week's time
// points and days, with one statement for the points and one for the seven days.
namespace ChartData {

// The header line of the patient the work context holds.
ChartHeader headerOf(const WorkContext& ctx);

// The header line from the patient's admission row (the first of his number, whatever its
// status, as the work context reads it); absent when there is no such patient.
std::optional<ChartHeader> headerFromAdmission(const QSqlDatabase& db, const QString& patId);

// The weeks of the patient's chart; absent when he has no numbered time point.
std::optional<int> weekCount(const QSqlDatabase& db, const QString& patId);

// Week `week` of the patient's chart. The days are counted from the admission day in the header,
// so the dates stand whatever became of the admission row since (an archived patient's chart
// keeps its dates); without a readable admission time the days stay empty. Throws DbError.
ChartWeek week(const QSqlDatabase& db, const ChartHeader& header, int week);

} // namespace ChartData

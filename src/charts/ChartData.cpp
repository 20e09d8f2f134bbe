/*
 * Gathers what a temperature chart shows for one patient: a header line taken from a work context,
 * or from the admission row by way of a throwaway work context, the number of weeks derived from
 * the patient's last numbered time point, and one week's measurements plus seven dated days.
 * Callers build the header first, because week() takes both the patient number and the admission
 * time from it.
 */
#include "charts/ChartData.h"

#include "charts/ChartLayout.h"
#include "core/DateTimeText.h"
#include "core/WorkContext.h"
#include "data/Patients.h"
#include "data/WorkContextLoader.h"

namespace ChartData {

ChartHeader headerOf(const WorkContext& ctx)
{
    return {ctx.PatName.trimmed(),   ctx.Sex.trimmed(),       ctx.Age.trimmed(),
            ctx.MedOffice.trimmed(), ctx.BedNumber.trimmed(), ctx.InDate.trimmed(),
            ctx.PatId().trimmed()};
}

std::optional<ChartHeader> headerFromAdmission(const QSqlDatabase& db, const QString& patId)
{
    const QSqlRecord row = Patients::byPatId(db, patId);
    if (row.isEmpty())
        return std::nullopt;
    // The same fields the window takes from the work context, filled the same way.
    WorkContext ctx;
    WorkContextLoader::fillPatientPart(ctx, row);
    ctx.setPatId(row.value(QStringLiteral("PatId")).toString().trimmed());
    ctx.PatName = row.value(QStringLiteral("PatName")).toString().trimmed();
    ctx.BedNumber = row.value(QStringLiteral("BedNumber")).toString().trimmed();
    return headerOf(ctx);
}

std::optional<int> weekCount(const QSqlDatabase& db, const QString& patId)
{
    const std::optional<int> tagMax = VitalSigns::lastTag(db, patId);
    if (!tagMax)
        return std::nullopt;
    return ChartLayout::weekCount(*tagMax);
}

ChartWeek week(const QSqlDatabase& db, const ChartHeader& header, int week)
{
    ChartWeek w;
    w.header = header;
    w.week = week;
    w.rows = VitalSigns::weekMeasurements(db, header.patId, week);
    const QDate admitted = DateTimeText::parse(header.admission).date();
    if (!admitted.isValid())
        return w;
    // Week n starts 7*(n-1) days after admission, so week 3 covers admission day +14 to +20.
    const QDate first = admitted.addDays(7 * (week - 1));
    const QDate last = first.addDays(6);
    const QList<VitalSigns::DailyValues> days =
        VitalSigns::daysBetween(db, header.patId, first, last);
    // Every one of the seven slots gets its date, even when no values were entered for that day.
    for (int d = 0; d < 7; ++d) {
        const QDate date = first.addDays(d);
        w.days[d].date = DateTimeText::formatDate(date);
        // A day entered twice shows its first row.
        for (const VitalSigns::DailyValues& v : days) {
            if (v.date == date) {
                w.days[d].values = v;
                break;
            }
        }
    }
    return w;
}

} // namespace ChartData

/*
 * Checks the export request, reads one chart week through ChartData and writes it as PNG or PDF.
 * Every failure, database errors included, comes back as a Result with a message rather than as an
 * exception. The suffix and the week number are checked before any query is run.
 */
#include "charts/ChartExport.h"

#include "charts/ChartData.h"
#include "charts/ChartPrint.h"
#include "charts/TemperatureChart.h"
#include "core/DbError.h"

#include <QFileInfo>

namespace ChartExport {

namespace {

Result failed(const QString& message)
{
    return {false, message};
}

// A week counts as having data when it has any time-point row or any day whose xh is nonzero.
bool hasData(const ChartWeek& w)
{
    if (!w.rows.isEmpty())
        return true;
    for (const ChartDay& d : w.days)
        if (d.values.xh != 0)
            return true;
    return false;
}

} // namespace

Result write(const QSqlDatabase& db, const QString& patId, int week, const QString& path,
             const QString& hospitalName)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("pdf"))
        return failed(
            QStringLiteral("不支持的输出文件类型“%1”：文件名须以 .png 或 .pdf 结尾。").arg(path));
    if (week < 1)
        return failed(QStringLiteral("周数须是从 1 开始的整数。"));
    try {
        const std::optional<ChartHeader> header = ChartData::headerFromAdmission(db, patId);
        if (!header)
            return failed(QStringLiteral("找不到住院号为“%1”的病人。").arg(patId.trimmed()));
        const std::optional<int> weeks = ChartData::weekCount(db, header->patId);
        if (!weeks)
            return failed(QStringLiteral("住院号为“%1”的病人没有体温数据。").arg(header->patId));
        const ChartWeek w = ChartData::week(db, *header, week);
        // A week past the last numbered point fails, and so does an empty week inside the range.
        // The message gives the total, so asking for week 5 of a 3-week chart reports 共 3 周.
        if (week > *weeks || !hasData(w))
            return failed(QStringLiteral("住院号为“%1”的病人第 %2 周没有体温数据（共 %3 周）。")
                              .arg(header->patId)
                              .arg(week)
                              .arg(*weeks));
        const QImage bitmap = TemperatureChart::weekImage(w);
        QString error;
        // The suffix was lowercased above, so chart.PNG also goes to the PNG writer.
        const bool written =
            suffix == QLatin1String("png")
                ? ChartPrint::writePng(path, bitmap, &error)
                : ChartPrint::writePdf(path, ChartPrint::hospitalLine(hospitalName), bitmap,
                                       &error);
        if (!written)
            return failed(error);
        return {true, {}};
    } catch (const DbError& e) {
        return failed(e.text());
    }
}

} // namespace ChartExport

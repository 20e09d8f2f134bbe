#pragma once

#include <QSqlDatabase>
#include <QString>

// Writes one week of a patient's chart to a file without a window, so that charts can be
// archived in batches: a .png file gets the chart bitmap exactly as the chart window draws it, a
// .pdf file the printed A4 page.
namespace ChartExport {

struct Result
{
    bool ok = false;
    QString message; // on failure, why, in the program's words
};

// The header comes from the patient's admission row; hospitalName is the workstation's stored
// name (without its last character 院). Never writes to the database.
Result write(const QSqlDatabase& db, const QString& patId, int week, const QString& path,
             const QString& hospitalName);

} // namespace ChartExport

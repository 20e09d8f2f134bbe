#pragma once

#include <QSqlDatabase>
#include <QString>

// What the demo ward needs for trying the patient windows: long-term orders for every patient in
// hospital (some running, a few with NULL stop columns, some stopped by the doctor only, some
// stopped), a few patients whose orders are all stopped and who are ready to be discharged, and
// an archived patient admitted twice.
namespace DemoAdmissions {

// Runs inside DemoWard::insert, after the patients; today is canonical date-time text.
void insert(const QSqlDatabase& db, const QString& today);

// The patients of the demo ward ready to be discharged, and the one admitted twice.
inline const char* const ReadyToDischarge[] = {"黄玉兰", "罗桂珍", "邓淑华", "魏秋菊"};
inline const char* const AdmittedTwice = "徐福生";

} // namespace DemoAdmissions

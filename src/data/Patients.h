#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

// Admission status values of EH_PatBasInf.PigeonholeTag.
namespace AdmissionStatus {
inline const QString InHospital = QStringLiteral("0");
inline const QString Returned = QStringLiteral("1");
inline const QString Deleted = QStringLiteral("8");
inline const QString Archived = QStringLiteral("9");
} // namespace AdmissionStatus

namespace Patients {

// The first admission row of an in-hospital number (any status); empty when there is none.
QSqlRecord byPatId(const QSqlDatabase& db, const QString& patId);

// Every admission of a patient in hospital, in order of in-hospital number.
QList<QSqlRecord> inHospital(const QSqlDatabase& db);

// How many patients of the department have this attending doctor and were returned for correction.
int returnedCount(const QSqlDatabase& db, const QString& mainDoctor, const QString& office);

} // namespace Patients

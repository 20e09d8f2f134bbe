/*
 * Reads admissions from EH_PatBasInf: the first row of one number, every in-hospital row, and a
 * count of returned admissions for one doctor and department.
 */
#include "data/Patients.h"

#include "data/Sql.h"

namespace Patients {

QSqlRecord byPatId(const QSqlDatabase& db, const QString& patId)
{
    // Ordering by PatNo makes the first row the lowest-numbered admission; the number is trimmed
    // before matching.
    return Sql::first(db,
                      QStringLiteral("SELECT * FROM EH_PatBasInf WHERE PatId = ? ORDER BY PatNo"),
                      {patId.trimmed()});
}

QList<QSqlRecord> inHospital(const QSqlDatabase& db)
{
    return Sql::rows(
        db, QStringLiteral("SELECT * FROM EH_PatBasInf WHERE PigeonholeTag = ? ORDER BY PatId"),
        {AdmissionStatus::InHospital});
}

int returnedCount(const QSqlDatabase& db, const QString& mainDoctor, const QString& office)
{
    // The arguments are trimmed and the columns right-trimmed, so padding on either side does not
    // stop a match.
    return Sql::scalar(db,
                       QStringLiteral("SELECT count(*) AS RS FROM EH_PatBasInf WHERE "
                                      "PigeonholeTag = ? AND rtrim(MainDoctor) = ? AND "
                                      "rtrim(MedOffice) = ?"),
                       {AdmissionStatus::Returned, mainDoctor.trimmed(), office.trimmed()})
        .toInt();
}

} // namespace Patients

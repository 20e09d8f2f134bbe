/*
 * Builds the data of the patient tree: the patients of one department in one status, optionally
 * only the operator's own, each followed by its doctor's documents and then three fixed entries.
 * loadOnce runs one statement for the admissions and one for the documents of all of them. The
 * documents statement reuses the same WHERE text and arguments in a subquery. The two result sets
 * are joined in memory through a map from trimmed number to list positions. load wraps this in a
 * retry, and the nodeText methods label each patient and entry.
 */
#include "data/PatientTree.h"

#include "core/DateTimeText.h"
#include "data/Database.h"
#include "data/Patients.h"
#include "data/Sql.h"
#include "data/SqlDialect.h"

#include <QHash>
#include <QSqlQuery>

namespace PatientTree {

// A fixed entry is recognised by its key alone, because addFixedEntries leaves DocNurse empty.
bool DirectoryEntry::isFixedEntry() const
{
    return MedType == TemperatureKey || MedType == StandingOrdersKey ||
           MedType == TemporaryOrdersKey;
}

QString DirectoryEntry::nodeText() const
{
    // Fixed entries show a fixed label, and a document shows its author kind and type; e.g.
    // DocNurse "医" and MedType X give "医：X".
    if (MedType == TemperatureKey)
        return QStringLiteral("护：体温单");
    if (MedType == StandingOrdersKey)
        return QStringLiteral("长期医嘱");
    if (MedType == TemporaryOrdersKey)
        return QStringLiteral("临时医嘱");
    return DocNurse + QStringLiteral("：") + MedType;
}

QString Patient::nodeText() const
{
    QString t = PatId + QStringLiteral("：") + PatName;
    if (!BedNumber.isEmpty())
        t += QLatin1Char('_') + BedNumber;
    return t;
}

// Copies the patient's node fields into each entry, so a fixed entry carries the same context as a
// document. Call it only after the documents are appended, as loadOnce does, so that the fixed
// entries come last.
void addFixedEntries(Patient& p)
{
    for (const QString& key : {TemperatureKey, StandingOrdersKey, TemporaryOrdersKey}) {
        DirectoryEntry e;
        e.PatId = p.PatId;
        e.MedType = key;
        e.PatName = p.PatName;
        e.MainDoctor = p.MainDoctor;
        e.BedNumber = p.BedNumber;
        e.MedOffice = p.MedOffice;
        e.PigeonholeTag = p.PigeonholeTag;
        e.InDate = p.InDate;
        p.directory.append(e);
    }
}

namespace {

QList<Patient> loadOnce(const QSqlDatabase& db, Scope scope, Filter filter,
                        const QString& operatorName, const QString& office)
{
    // Both statements bind this clause and these arguments. The document subquery therefore
    // selects exactly the patients of the first statement. The office is trimmed on the argument
    // side and right-trimmed on the column side.
    QString where = QStringLiteral(" WHERE rtrim(MedOffice) = ? AND PigeonholeTag = ?");
    // Filter::All selects in-hospital admissions ("0"), and Filter::Returned selects those
    // returned for correction ("1").
    QVariantList args{office.trimmed(), filter == Filter::All ? AdmissionStatus::InHospital
                                                              : AdmissionStatus::Returned};
    if (scope == Scope::Attending) {
        where += QStringLiteral(" AND rtrim(MainDoctor) = ?");
        args << operatorName.trimmed();
    }
    QList<Patient> patients;
    // One number can have several admissions in the same status, so each trimmed number maps to
    // every position it holds in patients.
    QHash<QString, QList<int>> byPatId;
    {
        QSqlQuery q = Sql::exec(
            db,
            QStringLiteral("SELECT PatId, PatName, Sex, Age, AgeUnit, MainDoctor, BedNumber, "
                           "PigeonholeTag, MedOffice, InDate, Diagnosis1 FROM EH_PatBasInf") +
                where + QStringLiteral(" ORDER BY PatId, PatNo"),
            args);
        while (q.next()) {
            Patient p;
            p.cardPatId = q.value(0).toString();
            p.cardPatName = q.value(1).toString();
            p.Sex = q.value(2).toString();
            p.Age = q.value(3).toString();
            p.AgeUnit = q.value(4).toString();
            p.MainDoctor = q.value(5).toString().trimmed();
            p.cardBedNumber = q.value(6).toString();
            p.PigeonholeTag = q.value(7).toString().trimmed();
            p.MedOffice = q.value(8).toString().trimmed();
            p.InDate = DateTimeText::canonical(q.value(9));
            p.cardInDate = p.InDate;
            p.Diagnosis1 = q.value(10).toString();
            // The node fields are the trimmed forms of the card fields read above.
            p.PatId = p.cardPatId.trimmed();
            p.PatName = p.cardPatName.trimmed();
            p.BedNumber = p.cardBedNumber.trimmed();
            byPatId[p.PatId].append(patients.size());
            patients.append(p);
        }
        Sql::checkRead(db, q);
    }
    // With no patients, the document statement is not run at all.
    if (patients.isEmpty())
        return patients;

    // All directories in one statement: the documents of every patient the first statement
    // selected, in the order one directory would list them (every row listed is a doctor's
    // document, so ordering by the document kind adds nothing; the PatId index then delivers
    // the rows already sorted).
    QSqlQuery q =
        Sql::exec(db,
                  QStringLiteral(
                      "SELECT PatId, PatName, MedType, DocNurse FROM EH_MedNote WHERE DocNurse = ? "
                      "AND PatId IN (SELECT PatId FROM EH_PatBasInf") +
                      where + QStringLiteral(") ORDER BY PatId, PatNo"),
                  QVariantList{QStringLiteral("医")} + args);
    while (q.next()) {
        const QString patId = q.value(0).toString().trimmed();
        const auto it = byPatId.constFind(patId);
        // A document whose trimmed number has no patient in the map is skipped.
        if (it == byPatId.constEnd())
            continue;
        // Each document is attached to every admission of its number, with that admission's
        // doctor, bed, office, status and time.
        for (int index : *it) {
            const Patient& p = patients[index];
            DirectoryEntry e;
            e.PatId = patId;
            e.PatName = q.value(1).toString().trimmed();
            e.MedType = q.value(2).toString().trimmed();
            e.DocNurse = q.value(3).toString().trimmed();
            e.MainDoctor = p.MainDoctor;
            e.BedNumber = p.BedNumber;
            e.MedOffice = p.MedOffice;
            e.PigeonholeTag = p.PigeonholeTag;
            e.InDate = p.InDate;
            patients[index].directory.append(e);
        }
    }
    Sql::checkRead(db, q);
    for (Patient& p : patients)
        addFixedEntries(p);
    return patients;
}

} // namespace

QList<Patient> load(const QSqlDatabase& db, Scope scope, Filter filter, const QString& operatorName,
                    const QString& office)
{
    // Only reads: after a server restart the tree comes back at the first refresh.
    return Database::retryOnce(db,
                               [&] { return loadOnce(db, scope, filter, operatorName, office); });
}

QString patIdByBedLabel(const QSqlDatabase& db, const QString& office, const QString& bedLabel)
{
    // firstRows limits the statement to one row in the connection's dialect. With PatId DESC, that
    // row has the highest number. The office is trimmed, but the label is matched exactly as
    // given.
    const SqlDialect d = SqlDialect::of(db);
    return Sql::scalar(db,
                       d.firstRows(QStringLiteral("SELECT PatId FROM EH_PatBasInf WHERE "
                                                  "rtrim(MedOffice) = ? AND BedName = ? "
                                                  "ORDER BY PatId DESC"),
                                   1),
                       {office.trimmed(), bedLabel})
        .toString()
        .trimmed();
}

} // namespace PatientTree

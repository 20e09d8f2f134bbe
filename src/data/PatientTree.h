#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// What the patient tree shows: the patients of a scope and filter, each with its record directory.
namespace PatientTree {

enum class Scope
{
    Attending,
    Department
}; // "主治": the operator's own patients; "本科": the department's
enum class Filter
{
    All,
    Returned
}; // "全部": in hospital; "退回": returned for correction

// One document node (or fixed entry) under a patient.
struct DirectoryEntry
{
    QString PatId;
    QString MedType; // record type, or the key of a fixed entry
    QString PatName;
    QString MainDoctor;
    QString BedNumber;
    QString MedOffice;
    QString PigeonholeTag;
    QString DocNurse; // "医" for documents, empty for fixed entries
    QString InDate;

    bool isFixedEntry() const;
    QString nodeText() const;
};

struct Patient
{
    // Node data, trimmed.
    QString PatId;
    QString PatName;
    QString MedOffice;
    QString MainDoctor;
    QString BedNumber;
    QString PigeonholeTag;
    QString InDate;
    // Card data as stored (untrimmed).
    QString cardPatId;
    QString cardPatName;
    QString Sex;
    QString cardBedNumber;
    QString Age;
    QString AgeUnit;
    QString cardInDate;
    QString Diagnosis1;

    QList<DirectoryEntry> directory;

    // "PatId：PatName", followed by "_BedNumber" when there is a bed number.
    QString nodeText() const;
};

inline const QString TemperatureKey = QStringLiteral("体温单系统");
inline const QString StandingOrdersKey = QStringLiteral("长期医嘱系统");
inline const QString TemporaryOrdersKey = QStringLiteral("临时医嘱系统");

// Reads the patients and all their directories with two statements, whatever the number of
// patients. Throws DbError.
QList<Patient> load(const QSqlDatabase& db, Scope scope, Filter filter, const QString& operatorName,
                    const QString& office);

// The highest in-hospital number of the department with this bed label; empty when none.
QString patIdByBedLabel(const QSqlDatabase& db, const QString& office, const QString& bedLabel);

// Appends the three fixed entries after a patient's documents.
void addFixedEntries(Patient& p);

} // namespace PatientTree

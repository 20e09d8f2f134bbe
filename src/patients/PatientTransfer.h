#pragma once

#include "data/SystemParams.h"
#include "patients/Notices.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// Transferring a patient to another department and attending doctor ("病人转科").
class PatientTransfer
{
public:
    PatientTransfer(QSqlDatabase db, const PatIdRules& rules, const QString& operatorName,
                    const QString& office);

    // The patient as the lookup shows him.
    struct Patient
    {
        QString number;
        QString name;
        QString sex;
        QString age; // number and unit
        QString office;
        QString doctor;
    };
    struct Lookup
    {
        std::optional<Patient> patient;
        QString number; // padded
        Notices notices;
    };
    // Enter in the number field. Throws DbError.
    Lookup load(const QString& typed) const;

    struct Done
    {
        bool transferred = false;
        bool focusNumber = false;
        Notices notices;
    };
    // "  确定  ": checks the fields, the number against the one looked up and the right to
    // transfer, then moves the patient and stops his running orders in one transaction. Throws
    // DbError.
    Done transfer(const QString& typed, const std::optional<Patient>& looked,
                  const QString& toOffice, const QString& toDoctor) const;

private:
    QSqlDatabase m_db;
    PatIdRules m_rules;
    QString m_operator;
    QString m_office;
};

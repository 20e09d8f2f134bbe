#pragma once

#include "data/PatientRows.h"
#include "data/SystemParams.h"
#include "patients/Notices.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// An admission loaded into the change or deletion window by its in-hospital number. The windows
// remember it: saving and deleting act only on the number that was loaded.
struct LoadedAdmission
{
    QString number;
    qint64 patNo = 0;
    PatientData data;
};

struct AdmissionLookup
{
    std::optional<LoadedAdmission> loaded;
    QString number;     // the padded number, for the field
    bool clear = false; // not found: the field is emptied and keeps the focus
    Notices notices;
};

// Of the admissions of a number, the one the patient windows show: the latest. A number is given
// to one patient, so his earlier admissions are history; the latest is the one in hospital.
std::optional<LoadedAdmission> latestAdmission(const QSqlDatabase& db, const QString& number);

// Changing an admission's data ("病人信息修改").
class PatientChange
{
public:
    PatientChange(QSqlDatabase db, const PatIdRules& rules, const QString& operatorName);

    // Enter in the number field, or leaving it. Throws DbError.
    AdmissionLookup load(const QString& typed) const;

    struct Saved
    {
        bool stored = false;
        bool focusNumber = false;
        Notices notices;
    };
    // Writes the form back to the loaded admission and its admission time into every document of
    // the number, all or nothing. The birth date is the mask's "yyyy-MM-dd", the admission time
    // the mask's "yyyy-MM-dd HH:mm" (stored with 00 seconds).
    Saved save(const PatientData& form, const std::optional<LoadedAdmission>& loaded) const;

    // Enter in the birth-date mask: the age in whole years, or nullopt when the text is no date.
    static std::optional<int> ageFromBirthDate(const QString& maskText, const QDate& today);

private:
    QSqlDatabase m_db;
    PatIdRules m_rules;
    QString m_operator;
};

// Deleting a registration ("删除登记"): every admission of the number gets status "8".
class RegistrationDeletion
{
public:
    RegistrationDeletion(QSqlDatabase db, const PatIdRules& rules, const QString& operatorName);

    // An empty field looks nothing up and says nothing. Throws DbError.
    AdmissionLookup load(const QString& typed) const;

    struct Deleted
    {
        bool deleted = false;
        Notices notices;
    };
    // Only the attending doctor of the loaded admission may delete, and only the number loaded.
    // Throws DbError.
    Deleted remove(const QString& typed, const std::optional<LoadedAdmission>& loaded) const;

private:
    QSqlDatabase m_db;
    PatIdRules m_rules;
    QString m_operator;
};

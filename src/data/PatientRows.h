#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class QSqlRecord;

// The columns of an admission that the patient windows show and write, in the order a change
// writes them (the in-hospital number first). Status, registration time and operator are set by
// the statements themselves.
enum class PatientField
{
    PatId,
    PatName,
    Sex,
    Birthdate,
    Age,
    AgeUnit,
    Folk,
    Occupation,
    Marriage,
    IDNumber,
    Birthplace,
    BirthplaceCity,
    BirthplaceCounties,
    Native,
    NativeCity,
    CurrentAddress,
    CurrentCity,
    CurrentCounties,
    CurrAddressTel,
    CurrAddressZipCode,
    DetailedAddress,
    InHisApproach,
    AnmeldungAddress,
    AnmelAddCity,
    AnmelAddCounties,
    AnmelAddZipCode,
    WorkAddress,
    WorkAddressTel,
    WorkAddressZipCode,
    Linkman,
    LinkmanRelation,
    LinkmanTel,
    LinkmanAddress,
    MedOffice,
    BedRoom,
    BedNumber,
    InDate,
    MainDoctor,
    OutpatientDiagnosis,
    MainNarrative,
    Diagnosis1,
    Diagnosis2,
    Diagnosis3,
    Diagnosis4,
};

inline constexpr int PatientFieldCount = int(PatientField::Diagnosis4) + 1;

// One admission's values, by column.
class PatientData
{
public:
    QString& operator[](PatientField f) { return m_values[size_t(f)]; }
    const QString& operator[](PatientField f) const { return m_values[size_t(f)]; }
    bool operator==(const PatientData&) const = default;

    // Every value trimmed, as the windows store them.
    PatientData trimmed() const;

    // The column name of a field.
    static QString column(PatientField f);
    static const QList<PatientField>& allFields();
    // Reads every field from a row of EH_PatBasInf, trimmed; dates as canonical text.
    static PatientData fromRecord(const QSqlRecord& row);

private:
    std::array<QString, PatientFieldCount> m_values;
};

// Statements on the admissions of EH_PatBasInf that the patient windows issue.
namespace PatientRows {

// An admission as the windows look it up.
struct Admission
{
    qint64 patNo = 0;
    QString pigeonholeTag;
    PatientData data;
};

// Whether any admission (whatever its status) has this number.
bool patIdTaken(const QSqlDatabase& db, const QString& patId);

// Every admission of the number, earliest admission first; with `status`, only those in it.
QList<Admission> admissions(const QSqlDatabase& db, const QString& patId,
                            const std::optional<QString>& status = std::nullopt);

enum class Registered
{
    Inserted,
    NumberTaken,      // another admission already has the number
    CounterNotNumber, // automatic numbers: the counter holds no whole number
};

struct Registration
{
    Registered result = Registered::Inserted;
    QString patId;   // the number used (or refused)
    QString counter; // automatic numbers: the counter as it was read
};

// Inserts the admission (status "0") under its own number. The duplicate check and the insert
// run in one transaction holding the write lock of the admissions, so that two workstations
// typing the same new number cannot both store it.
Registration insertTyped(const QSqlDatabase& db, const PatientData& data, const QString& regDate,
                         const QString& operatorName);

// Issues the next automatic number and inserts the admission under it, in one transaction that
// holds the counter row and the admissions locked: `next` turns the counter's text into the next
// number (nullopt when it holds no whole number), the number is checked against every admission,
// the row is inserted and the counter set to the number. Nothing is written unless all of it is.
Registration
insertAutomatic(const QSqlDatabase& db, const PatientData& data, const QString& regDate,
                const QString& operatorName,
                const std::function<std::optional<QString>(const QString& counter)>& next);

// Writes the fields back to the one admission `patNo` and gives every document of the number
// the admission time, in one transaction. False when the admission is gone.
bool change(const QSqlDatabase& db, qint64 patNo, const PatientData& data, const QString& regDate,
            const QString& operatorName);

// Marks every admission of the number as deleted ("8"). Returns the rows changed.
int markDeleted(const QSqlDatabase& db, const QString& patId);

// Sets the status of the one admission with this number and admission time, with the archiving
// time when it is archived. Returns the rows changed (0 when the time names no admission of the
// number).
int setStatus(const QSqlDatabase& db, const QString& patId, const QString& inDate,
              const QString& status);

} // namespace PatientRows

/*
 * Stores and changes patient admission rows. kColumns gives each PatientField its column, and
 * PatientData moves values to and from rows through it. A registration locks the admissions,
 * checks that the number is unused and inserts in one transaction; the automatic form also reads
 * and advances the stored counter in that transaction. change rewrites every field but the number
 * and carries the admission date into the notes table; markDeleted and setStatus touch only the
 * status columns.
 */
#include "data/PatientRows.h"

#include "core/DateTimeText.h"
#include "data/Patients.h"
#include "data/Records.h"
#include "data/Sql.h"
#include "data/SqlDialect.h"
#include "data/SystemParams.h"

#include <QStringList>

namespace {

// Indexed by PatientField's integer value, so the order must follow the enum exactly.
const char* const kColumns[PatientFieldCount] = {
    "PatId",
    "PatName",
    "Sex",
    "Birthdate",
    "Age",
    "AgeUnit",
    "Folk",
    "Occupation",
    "Marriage",
    "IDNumber",
    "Birthplace",
    "BirthplaceCity",
    "BirthplaceCounties",
    "Native",
    "NativeCity",
    "CurrentAddress",
    "CurrentCity",
    "CurrentCounties",
    "CurrAddressTel",
    "CurrAddressZipCode",
    "DetailedAddress",
    "InHisApproach",
    "AnmeldungAddress",
    "AnmelAddCity",
    "AnmelAddCounties",
    "AnmelAddZipCode",
    "WorkAddress",
    "WorkAddressTel",
    "WorkAddressZipCode",
    "Linkman",
    "LinkmanRelation",
    "LinkmanTel",
    "LinkmanAddress",
    "MedOffice",
    "BedRoom",
    "BedNumber",
    "InDate",
    "MainDoctor",
    "OutpatientDiagnosis",
    "MainNarrative",
    "Diagnosis1",
    "Diagnosis2",
    "Diagnosis3",
    "Diagnosis4",
};

// SQLite's transactions here already hold the write lock (BEGIN IMMEDIATE). On PostgreSQL the
// admissions are locked against other writers, so that a number checked as free is still free
// when the row goes in; readers are not held up.
void lockAdmissions(const QSqlDatabase& db)
{
    // SHARE ROW EXCLUSIVE conflicts with itself and with writes but not with plain reads, so two
    // registrations run one after the other.
    if (SqlDialect::of(db).isPostgres())
        Sql::exec(db, QStringLiteral("LOCK TABLE EH_PatBasInf IN SHARE ROW EXCLUSIVE MODE"));
}

void insertAdmission(const QSqlDatabase& db, const PatientData& data, const QString& regDate,
                     const QString& operatorName)
{
    QStringList columns;
    QStringList marks;
    QVariantList values;
    // Every field, the number included, is written; status, registration time and operator follow.
    for (PatientField f : PatientData::allFields()) {
        columns << PatientData::column(f);
        values << data[f];
    }
    columns << QStringLiteral("PigeonholeTag") << QStringLiteral("RegDate")
            << QStringLiteral("Operator");
    values << AdmissionStatus::InHospital << regDate << operatorName;
    // One mark per collected column, so the count follows the column list.
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    Sql::exec(db,
              QStringLiteral("INSERT INTO EH_PatBasInf (%1) VALUES (%2)")
                  .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
              values);
}

} // namespace

PatientData PatientData::trimmed() const
{
    PatientData out;
    // Each value is trimmed into a fresh object, so every slot is set.
    for (size_t i = 0; i < m_values.size(); ++i)
        out.m_values[i] = m_values[i].trimmed();
    return out;
}

QString PatientData::column(PatientField f)
{
    return QString::fromLatin1(kColumns[int(f)]);
}

const QList<PatientField>& PatientData::allFields()
{
    static const QList<PatientField> all = [] {
        QList<PatientField> out;
        for (int i = 0; i < PatientFieldCount; ++i)
            out << PatientField(i);
        return out;
    }();
    return all;
}

PatientData PatientData::fromRecord(const QSqlRecord& row)
{
    PatientData out;
    // All fields are read as text first; the admission date is then replaced by its canonical
    // date-time and the birth date by its date part alone.
    for (PatientField f : allFields())
        out[f] = Sql::text(row, column(f));
    out[PatientField::InDate] = DateTimeText::canonical(row.value(column(PatientField::InDate)));
    out[PatientField::Birthdate] =
        DateTimeText::datePart(row.value(column(PatientField::Birthdate)));
    return out;
}

namespace PatientRows {

bool patIdTaken(const QSqlDatabase& db, const QString& patId)
{
    // Counts every admission with the number, whatever its status, deleted ones included.
    return Sql::scalar(db, QStringLiteral("SELECT count(*) FROM EH_PatBasInf WHERE PatId = ?"),
                       {patId})
               .toInt() > 0;
}

QList<Admission> admissions(const QSqlDatabase& db, const QString& patId,
                            const std::optional<QString>& status)
{
    QString sql = QStringLiteral("SELECT * FROM EH_PatBasInf WHERE PatId = ?");
    QVariantList args{patId};
    if (status) {
        sql += QStringLiteral(" AND PigeonholeTag = ?");
        args << *status;
    }
    // PatNo breaks ties between admissions on the same date, so the order is stable.
    sql += QStringLiteral(" ORDER BY InDate, PatNo");
    QList<Admission> out;
    for (const QSqlRecord& row : Sql::rows(db, sql, args))
        out.append({row.value(QStringLiteral("PatNo")).toLongLong(),
                    Sql::text(row, QStringLiteral("PigeonholeTag")), PatientData::fromRecord(row)});
    return out;
}

Registration insertTyped(const QSqlDatabase& db, const PatientData& data, const QString& regDate,
                         const QString& operatorName)
{
    Registration r;
    r.patId = data[PatientField::PatId];
    Transaction t(db);
    lockAdmissions(db);
    // Returns before commit; nothing has been inserted for a taken number.
    if (patIdTaken(db, r.patId)) {
        r.result = Registered::NumberTaken;
        return r;
    }
    insertAdmission(db, data, regDate, operatorName);
    t.commit();
    return r;
}

Registration
insertAutomatic(const QSqlDatabase& db, const PatientData& data, const QString& regDate,
                const QString& operatorName,
                const std::function<std::optional<QString>(const QString& counter)>& next)
{
    Registration r;
    Transaction t(db);
    lockAdmissions(db);
    // The counter row stays locked until the commit: a second workstation reads it only after
    // this one has written the number it used.
    const SqlDialect dialect = SqlDialect::of(db);
    // Only the first counter row by xh is read, while the update below writes every row of that
    // type.
    QString read = dialect.firstRows(
        QStringLiteral("SELECT Parameter FROM EH_System WHERE Type = ? ORDER BY xh"), 1);
    // Only PostgreSQL needs the row lock; SQLite's transaction already holds the write lock.
    if (dialect.isPostgres())
        read += QStringLiteral(" FOR UPDATE");
    r.counter = Sql::scalar(db, read, {SystemParams::CurrentPatId}).toString();
    // next derives the new number from the counter text; nullopt stops the registration with
    // nothing written.
    const std::optional<QString> number = next(r.counter);
    if (!number) {
        r.result = Registered::CounterNotNumber;
        return r;
    }
    r.patId = *number;
    // A number already in use, for example one typed by hand earlier, stops the registration and
    // leaves the counter as it was.
    if (patIdTaken(db, r.patId)) {
        r.result = Registered::NumberTaken;
        return r;
    }
    PatientData row = data;
    row[PatientField::PatId] = r.patId;
    insertAdmission(db, row, regDate, operatorName);
    // The counter now holds the number just used, so the next call's next() starts from it.
    Sql::exec(db, QStringLiteral("UPDATE EH_System SET Parameter = ? WHERE Type = ?"),
              {r.patId, SystemParams::CurrentPatId});
    t.commit();
    return r;
}

bool change(const QSqlDatabase& db, qint64 patNo, const PatientData& data, const QString& regDate,
            const QString& operatorName)
{
    QStringList sets;
    QVariantList values;
    // The number is never changed here; data's PatId only selects the notes below.
    for (PatientField f : PatientData::allFields()) {
        if (f == PatientField::PatId)
            continue;
        sets << PatientData::column(f) + QStringLiteral(" = ?");
        values << data[f];
    }
    sets << QStringLiteral("RegDate = ?") << QStringLiteral("Operator = ?");
    // patNo goes last, filling the WHERE mark after all the SET values.
    values << regDate << operatorName << patNo;
    Transaction t(db);
    const QSqlQuery q = Sql::exec(db,
                                  QStringLiteral("UPDATE EH_PatBasInf SET %1 WHERE PatNo = ?")
                                      .arg(sets.join(QStringLiteral(", "))),
                                  values);
    // No row with that PatNo: returns false before commit, and the notes are left alone.
    if (Sql::affected(q) == 0)
        return false;
    // Notes are matched by number alone, so the notes of every admission under that number take
    // this date.
    Sql::exec(db, QStringLiteral("UPDATE EH_MedNote SET InDate = ? WHERE PatId = ?"),
              {data[PatientField::InDate], data[PatientField::PatId]});
    t.commit();
    return true;
}

int markDeleted(const QSqlDatabase& db, const QString& patId)
{
    // Every admission of the number is marked; the result is the number of rows changed, 0 for an
    // unknown number.
    return Sql::affected(
        Sql::exec(db, QStringLiteral("UPDATE EH_PatBasInf SET PigeonholeTag = ? WHERE PatId = ?"),
                  {AdmissionStatus::Deleted, patId}));
}

int setStatus(const QSqlDatabase& db, const QString& patId, const QString& inDate,
              const QString& status)
{
    // The archiving time is what the discharged search offers as 归档时间; a stay taken back into
    // the ward has none until it is archived again.
    const QVariant archivedAt = status == AdmissionStatus::Archived
                                    ? QVariant(Records::databaseNow(db))
                                    : QVariant(QMetaType::fromType<QString>());
    // Only the admission with this number and date changes; the result counts the rows changed.
    return Sql::affected(
        Sql::exec(db,
                  QStringLiteral("UPDATE EH_PatBasInf SET PigeonholeTag = ?, PigeonholeDT = ? "
                                 "WHERE PatId = ? AND InDate = ?"),
                  {status, archivedAt, patId, inDate}));
}

} // namespace PatientRows

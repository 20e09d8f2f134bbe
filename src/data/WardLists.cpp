/*
 * Reads the ward's patient and record lists for display: each function runs one query, trims the
 * text it reads, turns admission times into canonical text and returns titles and rows together in
 * a Table. The two department lists take the same office and doctor and choose patients by them.
 * recordText fetches one record's text by the PatNo that referenceDocuments puts in its first
 * column, and returnedNotes copies whatever columns its table has.
 */
#include "data/WardLists.h"

#include "core/DateTimeText.h"
#include "data/Patients.h"
#include "data/Sql.h"

#include <QSqlField>
#include <QSqlQuery>

namespace WardLists {

Table departmentPatients(const QSqlDatabase& db, const QString& office, const QString& doctor)
{
    Table t;
    t.titles = {
        QStringLiteral("住院号"),   QStringLiteral("入院日期"), QStringLiteral("姓名"),
        QStringLiteral("床位号"),   QStringLiteral("主诉"),     QStringLiteral("门急诊诊断"),
        QStringLiteral("诊断1"),    QStringLiteral("诊断2"),    QStringLiteral("性别"),
        QStringLiteral("年龄"),     QStringLiteral("民族"),     QStringLiteral("出生地"),
        QStringLiteral("电话"),     QStringLiteral("联系人"),   QStringLiteral("关系"),
        QStringLiteral("联系电话"), QStringLiteral("职业"),     QStringLiteral("主治医师"),
        QStringLiteral("登记人员"), QStringLiteral("工作单位"), QStringLiteral("详细住址"),
        QStringLiteral("身份证号"), QStringLiteral("婚姻")};
    // Both sides are trimmed, the arguments here and the stored columns by rtrim, so trailing
    // spaces on either side never keep a patient out.
    QSqlQuery q = Sql::exec(
        db,
        QStringLiteral(
            "SELECT PatId, InDate, PatName, BedNumber, MainNarrative, OutpatientDiagnosis, "
            "Diagnosis1, Diagnosis2, Sex, Age, AgeUnit, Folk, Native, CurrAddressTel, Linkman, "
            "LinkmanRelation, LinkmanTel, Occupation, MainDoctor, Operator, WorkAddress, "
            "DetailedAddress, IDNumber, Marriage FROM EH_PatBasInf WHERE rtrim(MedOffice) = ? "
            "AND rtrim(MainDoctor) = ? AND PigeonholeTag <> ? ORDER BY PatId, PatNo"),
        {office.trimmed(), doctor.trimmed(), AdmissionStatus::Deleted});
    while (q.next()) {
        QVariantList row;
        // 24 columns are read for 23 titles, because column 10 (AgeUnit) has no title of its own.
        for (int c = 0; c < 24; ++c) {
            if (c == 10)
                continue; // the unit joins the age
            QString v = q.value(c).toString().trimmed();
            if (c == 1)
                v = DateTimeText::canonical(q.value(c));
            // The age and its unit become one cell, so an Age of "45" shows as "45" with the
            // stored unit text right after it.
            if (c == 9)
                v += q.value(10).toString().trimmed();
            row << v;
        }
        t.rows << row;
    }
    Sql::checkRead(db, q);
    return t;
}

Table referenceDocuments(const QSqlDatabase& db, const QString& office, const QString& doctor)
{
    Table t;
    t.titles = {QStringLiteral("编号"),     QStringLiteral("住院号"),   QStringLiteral("姓名"),
                QStringLiteral("病历类型"), QStringLiteral("入院日期"), QStringLiteral("主治医师"),
                QStringLiteral("主诉")};
    // The patients are chosen by department and doctor alone, with no PigeonholeTag condition, so
    // their records come whatever the registration's state.
    QSqlQuery q = Sql::exec(
        db,
        QStringLiteral(
            "SELECT PatNo, PatId, PatName, MedType, InDate, MainDoctor, MainNarrative FROM "
            "EH_MedNote WHERE PatId IN (SELECT PatId FROM EH_PatBasInf WHERE rtrim(MedOffice) = ? "
            "AND rtrim(MainDoctor) = ?) ORDER BY PatId, MedType"),
        {office.trimmed(), doctor.trimmed()});
    while (q.next()) {
        // PatNo stays a number so it can be handed to recordText unchanged.
        t.rows << QVariantList{q.value(0).toLongLong(),
                               q.value(1).toString().trimmed(),
                               q.value(2).toString().trimmed(),
                               q.value(3).toString().trimmed(),
                               DateTimeText::canonical(q.value(4)),
                               q.value(5).toString().trimmed(),
                               q.value(6).toString().trimmed()};
    }
    Sql::checkRead(db, q);
    return t;
}

QString recordText(const QSqlDatabase& db, qint64 patNo)
{
    return Sql::scalar(db, QStringLiteral("SELECT MedNote FROM EH_MedNote WHERE PatNo = ?"),
                       {patNo})
        .toString();
}

Table returnedNotes(const QSqlDatabase& db, const QString& patId)
{
    Table t;
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT * FROM Eh_blth WHERE patid = ? ORDER BY id"),
                            {patId.trimmed()});
    // The column names come from the query's record before the first row is read, so the titles
    // are there even when the patient has no notes.
    const QSqlRecord shape = q.record();
    for (int c = 0; c < shape.count(); ++c)
        t.titles << shape.fieldName(c);
    while (q.next()) {
        QVariantList row;
        // Values are passed on as read, neither trimmed nor converted.
        for (int c = 0; c < shape.count(); ++c)
            row << q.value(c);
        t.rows << row;
    }
    Sql::checkRead(db, q);
    return t;
}

} // namespace WardLists

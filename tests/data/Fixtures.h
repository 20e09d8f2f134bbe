/*
 * Inserts rows through Sql::exec or the RecordRows helpers and gives fixed values to every column
 * a test does not vary. Record types and records get their traces and limit text converted through
 * RecordStates. documentText makes the stored document form by passing text through a
 * DocumentEditor. column reads one value back from EH_MedNote for a patient and record type.
 */
#pragma once

#include "data/PasswordHash.h"
#include "data/RecordRows.h"
#include "data/Sql.h"
#include "editor/DocumentEditor.h"

#include <QSqlDatabase>
#include <QString>

// Small row builders shared by the tests: a ward's users and patients, and record types and
// records the way the record workflow finds them.
namespace Fixtures {

// storedPassword goes into PassWord unchanged, level into Distinction and title into Headship.
// Every user is added as an enabled doctor, with the name used for both UserId and UserName.
inline void addUser(const QSqlDatabase& db, const QString& office, const QString& name,
                    const QString& storedPassword, const QString& level = QStringLiteral("7"),
                    const QString& title = QStringLiteral("住院医师"))
{
    Sql::exec(
        db,
        QStringLiteral("INSERT INTO EH_User (UserId, UserName, PassWord, MedOffice, Headship, "
                       "Distinction, DocNurseType, UseFlag) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {name, name, storedPassword, office, title, level, QStringLiteral("医生"),
         QStringLiteral("启用")});
}

inline void addHashedUser(const QSqlDatabase& db, const QString& office, const QString& name,
                          const QString& password, const QString& level = QStringLiteral("7"))
{
    // Stores PasswordHash::hash(password), for tests that log in with the plain password.
    addUser(db, office, name, PasswordHash::hash(password), level);
}

inline void addPatient(const QSqlDatabase& db, const QString& patId, const QString& name,
                       const QString& office, const QString& doctor, const QString& status,
                       const QString& inDate = QStringLiteral("2026-12-01 09:30:00"))
{
    // status goes into PigeonholeTag and inDate into InDate; the other columns get fixed values.
    Sql::exec(
        db,
        QStringLiteral("INSERT INTO EH_PatBasInf (PatId, PatName, Sex, Birthdate, Age, AgeUnit, "
                       "Folk, MedOffice, MainDoctor, PigeonholeTag, InDate, BedRoom, BedNumber, "
                       "MainNarrative, Diagnosis1) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {patId, name, QStringLiteral("男"), QStringLiteral("1970-03-05"), QStringLiteral("56"),
         QStringLiteral("岁"), QStringLiteral("汉族"), office, doctor, status, inDate,
         QStringLiteral("一病区"), QStringLiteral("12"), QStringLiteral("胸痛2小时"),
         QStringLiteral("急性心肌梗死")});
}

inline void setParam(const QSqlDatabase& db, const QString& type, const QString& value)
{
    // Each call inserts a new row and does not replace an existing row of the same Type.
    Sql::exec(db, QStringLiteral("INSERT INTO EH_System (Type, Parameter) VALUES (?, ?)"),
              {type, value});
}

// The stored form of a document holding `plain`.
inline QString documentText(const QString& plain)
{
    // A new editor for each call, so the stored form holds only plain.
    DocumentEditor e;
    e.InsertText(plain);
    return e.SaveToText();
}

inline void addType(const QSqlDatabase& db, const QString& type, const QString& traces,
                    const QString& initialPage, const QString& limit = QStringLiteral("1"),
                    int hours = 24)
{
    RecordRows::TypeRow row;
    row.medType = type;
    // traces and limit arrive as text and are converted by RecordStates::traceMode and
    // RecordStates::limited before insertion.
    row.traces = RecordStates::traceMode(traces);
    row.limited = RecordStates::limited(limit);
    row.completionHours = hours;
    row.initialPage = initialPage;
    RecordRows::insertType(db, row);
}

// A record of the patient 陈建华 written by his attending doctor 吴医生, the ward of the record
// tests.
inline void addRecord(const QSqlDatabase& db, const QString& patId, const QString& type,
                      const QString& traces, const QString& medNote, const QString& regDate,
                      const QString& inDate = QStringLiteral("2026-12-01 09:30:00"))
{
    RecordRows::RecordRow row;
    // Patient name, operator and main doctor are fixed. medNote is stored as given, so it should
    // be documentText output when an editor has to load it.
    row.patId = patId;
    row.patName = QStringLiteral("陈建华");
    row.medType = type;
    row.traces = RecordStates::traceMode(traces);
    row.inDate = inDate;
    row.medNote = medNote;
    row.operatorName = QStringLiteral("吴医生");
    row.regDate = regDate;
    row.mainDoctor = QStringLiteral("吴医生");
    RecordRows::insertRecord(db, row);
}

inline QString column(const QSqlDatabase& db, const QString& column,
                      const QString& patId = QStringLiteral("1001"),
                      const QString& type = QStringLiteral("入院记录"))
{
    // column is pasted into the SQL with arg, so it must be a column name written by the test;
    // patId and type are bound as parameters. The value from Sql::scalar is returned as text.
    return Sql::scalar(db,
                       QStringLiteral("SELECT %1 FROM EH_MedNote WHERE PatId = ? AND MedType = ?")
                           .arg(column),
                       {patId, type})
        .toString();
}

} // namespace Fixtures

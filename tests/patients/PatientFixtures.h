#pragma once

#include "../data/Fixtures.h"
#include "support/TestDatabase.h"

#include "data/PatientRows.h"
#include "data/Sql.h"
#include "data/SystemParams.h"
#include "patients/Notices.h"

// The ward of the patient-window tests: 心内科 with its attending doctors 周主任 and 吴医生, and
// 普外科 with 郑医生.
namespace PatientFixtures {

inline const QString Cardio = QStringLiteral("心内科");
inline const QString Surgery = QStringLiteral("普外科");
inline const QString Zhou = QStringLiteral("周主任");
inline const QString Wu = QStringLiteral("吴医生");
inline const QString Zheng = QStringLiteral("郑医生");

// What the windows would show of the notices, in order.
inline QStringList texts(const Notices& notices)
{
    QStringList out;
    for (const Notice& n : notices)
        out << n.text;
    return out;
}

inline void addWard(const QSqlDatabase& db)
{
    Fixtures::addUser(db, Cardio, Zhou, QString(), QStringLiteral("9"));
    Fixtures::addUser(db, Cardio, Wu, QString(), QStringLiteral("7"));
    Fixtures::addUser(db, Surgery, Zheng, QString(), QStringLiteral("8"));
}

// Fixed-length numbers of eight characters, the delivered rule.
inline PatIdRules eightDigits()
{
    PatIdRules r;
    r.PatIdLimit = QStringLiteral("是");
    r.PatIdLen = 8;
    return r;
}

// A form as a user fills it: number, name and a few more.
inline PatientData form(const QString& patId, const QString& name)
{
    PatientData d;
    d[PatientField::PatId] = patId;
    d[PatientField::PatName] = name;
    d[PatientField::Sex] = QStringLiteral("男");
    d[PatientField::Birthdate] = QStringLiteral("1958-07-14");
    d[PatientField::Age] = QStringLiteral("67");
    d[PatientField::AgeUnit] = QStringLiteral("岁");
    d[PatientField::InDate] = QStringLiteral("2026-03-01 09:30:00");
    d[PatientField::MainNarrative] = QStringLiteral("胸痛2小时");
    return d;
}

inline QString column(const QSqlDatabase& db, const QString& patId, const QString& column)
{
    return Sql::scalar(db,
                       QStringLiteral("SELECT %1 FROM EH_PatBasInf WHERE PatId = ? ORDER BY "
                                      "PatNo")
                           .arg(column),
                       {patId})
        .toString();
}

inline int count(const QSqlDatabase& db, const QString& sql, const QVariantList& args = {})
{
    return Sql::scalar(db, sql, args).toInt();
}

inline int admissions(const QSqlDatabase& db)
{
    return count(db, QStringLiteral("SELECT count(*) FROM EH_PatBasInf"));
}

inline QString counter(const QSqlDatabase& db)
{
    return Sql::scalar(db, QStringLiteral("SELECT Parameter FROM EH_System WHERE Type = ?"),
                       {QStringLiteral("当前住院号")})
        .toString();
}

} // namespace PatientFixtures

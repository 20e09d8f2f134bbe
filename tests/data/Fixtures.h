#pragma once

#include "data/PasswordHash.h"
#include "data/Sql.h"

#include <QSqlDatabase>
#include <QString>

// Small row builders shared by the data tests.
namespace Fixtures {

inline void addUser(const QSqlDatabase& db, const QString& office, const QString& name,
                    const QString& storedPassword, const QString& level = QStringLiteral("7"),
                    const QString& title = QStringLiteral("住院医师"))
{
    Sql::exec(db,
              QStringLiteral("INSERT INTO EH_User (UserId, UserName, PassWord, MedOffice, Headship, "
                             "Distinction, DocNurseType, UseFlag) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
              {name, name, storedPassword, office, title, level, QStringLiteral("医生"),
               QStringLiteral("启用")});
}

inline void addHashedUser(const QSqlDatabase& db, const QString& office, const QString& name,
                          const QString& password, const QString& level = QStringLiteral("7"))
{
    addUser(db, office, name, PasswordHash::hash(password), level);
}

inline void addPatient(const QSqlDatabase& db, const QString& patId, const QString& name,
                       const QString& office, const QString& doctor, const QString& status,
                       const QString& inDate = QStringLiteral("2026-12-01 09:30:00"))
{
    Sql::exec(db,
              QStringLiteral("INSERT INTO EH_PatBasInf (PatId, PatName, Sex, Birthdate, Age, AgeUnit, "
                             "Folk, MedOffice, MainDoctor, PigeonholeTag, InDate, BedRoom, BedNumber, "
                             "MainNarrative, Diagnosis1) VALUES (?, ?, '男', '1970-03-05', '56', '岁', "
                             "'汉族', ?, ?, ?, ?, '一病区', '12', '胸痛2小时', '急性心肌梗死')"),
              {patId, name, office, doctor, status, inDate});
}

inline void setParam(const QSqlDatabase& db, const QString& type, const QString& value)
{
    Sql::exec(db, QStringLiteral("INSERT INTO EH_System (Type, Parameter) VALUES (?, ?)"),
              {type, value});
}

} // namespace Fixtures

/*
 * Seeds a test database with one small ward's dictionary, user, record-type, parameter and
 * disease-code rows, and provides two one-value readers for checking what a maintenance action
 * left behind. fill inserts through Sql::exec and the Fixtures helpers into tables that must
 * already exist. text and count only read, so they can be called any number of times after it.
 */
#pragma once

#include "../data/Fixtures.h"
#include "data/Sql.h"

#include <QSqlDatabase>
#include <QString>

// The tables of a small ward as the maintenance window finds them: two departments and the
// information office in the dictionary, two doctors of the same name in different departments,
// the administrator, record types with and without initial pages, and the system parameters in
// their delivered order.
namespace WardTables {

inline void fill(const QSqlDatabase& db)
{
    // Each pair is a code and a department name. The narrow literals are converted from UTF-8, and
    // the two middle columns are left empty.
    for (const auto& [dm, name] : {std::pair{"01", "心内科"}, {"02", "普外科"}, {"99", "信息科"}})
        Sql::exec(db,
                  QStringLiteral("INSERT INTO EH_MedOffice (DM, PYM, ZDYM, MedOffice) "
                                 "VALUES (?, ?, ?, ?)"),
                  {QString::fromUtf8(dm), QString(), QString(), QString::fromUtf8(name)});
    Sql::exec(db, QStringLiteral("INSERT INTO EH_Folk (DM, PYM, ZDYM, Folk) VALUES (?, ?, ?, ?)"),
              {QStringLiteral("01"), QStringLiteral("HZ"), QString(), QStringLiteral("汉族")});
    Fixtures::addHashedUser(db, QStringLiteral("心内科"), QStringLiteral("周主任"),
                            QStringLiteral("zhou1"), QStringLiteral("9"));
    // This user has the same display name as the next one, but a different department and login,
    // so a lookup by name alone finds two rows.
    Fixtures::addHashedUser(db, QStringLiteral("心内科"), QStringLiteral("吴医生"),
                            QStringLiteral("wu-xn"), QStringLiteral("7"));
    Fixtures::addHashedUser(db, QStringLiteral("普外科"), QStringLiteral("吴医生"),
                            QStringLiteral("wu-pw"), QStringLiteral("8"));
    Fixtures::addHashedUser(db, QStringLiteral("信息科"), QStringLiteral("Manager"),
                            QStringLiteral("admin"), QStringLiteral("9"));
    Fixtures::addType(db, QStringLiteral("入院记录"), QStringLiteral("1"),
                      QStringLiteral("<doc/>"));
    // Binds a non-null empty InitialPage, unlike the next insert, which leaves the column out
    // altogether.
    Sql::exec(db,
              QStringLiteral("INSERT INTO EH_MedType (MedId, MedType, Flag, Traces, InitialPage) "
                             "VALUES (?, ?, ?, ?, ?)"),
              {5, QStringLiteral("空白记录"), QStringLiteral("1"), QStringLiteral("2"),
               QString(QLatin1String(""))});
    Sql::exec(db,
              QStringLiteral("INSERT INTO EH_MedType (MedId, MedType, Flag, Traces) "
                             "VALUES (?, ?, ?, ?)"),
              {3, QStringLiteral("无页记录"), QStringLiteral("0"), QStringLiteral("7")});
    Fixtures::setParam(db, QStringLiteral("限定住院号长度"), QStringLiteral("是"));
    Fixtures::setParam(db, QStringLiteral("当前住院号"), QStringLiteral("00000012"));
    Fixtures::setParam(db, QStringLiteral("是否限制转科医师"), QStringLiteral("否"));
    // Each pair is an ICD code and a disease name, converted from UTF-8 like the departments
    // above.
    for (const auto& [icd, name] : {std::pair{"I21.9", "急性心肌梗死"}, {"J18.9", "肺炎"}})
        Sql::exec(db,
                  QStringLiteral("INSERT INTO EH_Jbbm (ICD, 拼音码, 自定义码, 疾病名称) "
                                 "VALUES (?, ?, ?, ?)"),
                  {QString::fromUtf8(icd), QString(), QString(), QString::fromUtf8(name)});
}

// Converts the one value that Sql::scalar returns to a string; args bind to the ? placeholders in
// order.
inline QString text(const QSqlDatabase& db, const QString& sql, const QVariantList& args = {})
{
    return Sql::scalar(db, sql, args).toString();
}

// The table name is spliced in with arg rather than bound, because a placeholder cannot stand for
// a table name.
inline int count(const QSqlDatabase& db, const QString& table)
{
    return Sql::scalar(db, QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
}

} // namespace WardTables

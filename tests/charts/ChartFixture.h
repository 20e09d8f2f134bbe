#pragma once

#include "support/TestDatabase.h"

#include "../data/Fixtures.h"
#include "data/Sql.h"

#include <QString>

// A ward of the chart tests: 陈建华 (1001), admitted 2026-12-01 09:30 under 吴医生 (level 8) of
// 心内科, whose chart a test fills with time points by slot and with days.
class ChartDbTest : public DbTest
{
protected:
    static inline const QString Office = QStringLiteral("心内科");
    static inline const QString Patient = QStringLiteral("1001");
    static inline const QString Admitted = QStringLiteral("2026-12-01 09:30:00");

    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        Fixtures::addUser(db(), Office, QStringLiteral("吴医生"), QString(), QStringLiteral("8"),
                          QStringLiteral("主治医师"));
        Fixtures::addPatient(db(), Patient, QStringLiteral("陈建华"), Office,
                             QStringLiteral("吴医生"), QStringLiteral("0"), Admitted);
    }

    // A time point numbered `tag`; its day and time follow from the tag as the time calculation
    // would have numbered points from 2 o'clock of the admission day.
    void addPoint(int tag, double kb, double mb = 0, const QString& patId = Patient)
    {
        const QDate day = QDate(2026, 12, 1).addDays((tag - 1) / 6);
        Sql::exec(db(),
                  QStringLiteral("INSERT INTO EMR_TWD (PatId, Clrq, Htime, cllx, kb, mb, hx, tag, "
                                 "zyts) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {patId, day.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"),
                   4 + 4 * ((tag - 1) % 6), QStringLiteral("口表"), kb, mb, QStringLiteral("20"),
                   tag, QString::number((tag - 1) / 6 + 1)});
    }

    void addDay(const QString& date, const QString& morningPressure, const QString& patId = Patient)
    {
        Sql::exec(db(),
                  QStringLiteral("INSERT INTO EMR_TWDclz (PatId, Clrq, xyam) VALUES (?, ?, ?)"),
                  {patId, date + QStringLiteral(" 00:00:00"), morningPressure});
    }
};

#pragma once

#include "support/TestDatabase.h"

#include "data/PasswordHash.h"
#include "data/seed/DeliveredRows.h"
#include "data/seed/DemoWard.h"

#include <QString>

// A database as a new demo database starts: the delivered rows and the demo ward, made on kToday.
// A test adds what it is about by extending fill(), which can also fill a second database to
// compare with.
class DemoWardDbTest : public DbTest
{
protected:
    static inline const QString kToday = QStringLiteral("2026-03-01 08:30:00");

    virtual void fill(const QSqlDatabase& db)
    {
        DeliveredRows::insert(db, PasswordHash::hash(QStringLiteral("admin")));
        DemoWard::insert(db, kToday);
    }

    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        fill(db());
    }
};

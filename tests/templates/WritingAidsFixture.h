#pragma once

#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"
#include "support/TestDatabase.h"

#include "core/AppPaths.h"
#include "core/WorkContext.h"

#include <QDateTime>
#include <QTemporaryDir>

// A writer of the cardiology ward, 周雨婷, on a fresh database of either engine, with the
// messages recorded. The data folder is a fresh one, so the shipped scrambler keys apply.
class WritingAidsTest : public DbTest
{
protected:
    static inline const QString Own = QStringLiteral("周雨婷");
    static inline const QString Office = QStringLiteral("心血管内科");
    static inline const QString Colleague = QStringLiteral("陈志刚");

    void SetUp() override
    {
        DbTest::SetUp();
        AppPaths::setDataDir(dataDir.path());
        ctx.Operator = Own;
        ctx.OperatorOffice = Office;
    }

    // Every save at the same second, as a quick writer's would be.
    static QDateTime noon() { return QDateTime(QDate(2026, 3, 1), QTime(12, 0, 0)); }

    QTemporaryDir dataDir;
    WorkContext ctx;
    RecordingMessages messages;
};

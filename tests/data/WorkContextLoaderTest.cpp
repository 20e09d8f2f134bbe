/*
 * Checks how WorkContextLoader fills a WorkContext from a seeded database, once per database
 * engine. SetUp adds users and patients, loads the operator from a login row and then installs the
 * loader. After that, each real change made through setPatId reads the patient row, fires the
 * reload callback and rewrites the patient fields. A database failure goes to the error callback
 * instead. The last test uses a bare WorkContext to show that change handlers run synchronously,
 * and only when a value really changes.
 */
#include "Fixtures.h"
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"
#include "support/TestDatabase.h"

#include "core/WorkContext.h"
#include "data/WorkContextLoader.h"

class WorkContextLoaderTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skipped engine has no database to seed, so setup stops before any fixture call.
        if (IsSkipped())
            return;
        // Users are given a department, a name, an empty field and a level. Only users in the
        // operator's department can supply a doctor level later.
        Fixtures::addUser(db(), QStringLiteral("心内科"), QStringLiteral("周主任"), QString(),
                          QStringLiteral("9"));
        Fixtures::addUser(db(), QStringLiteral("心内科"), QStringLiteral("吴医生"), QString(),
                          QStringLiteral("7"));
        Fixtures::addUser(db(), QStringLiteral("普外科"), QStringLiteral("郑医生"), QString(),
                          QStringLiteral("8"));
        // Patients 1001 and 1003 get the fixture's default admission time, which the tests expect
        // to read 2026-12-01 09:30:00. Patient 1002 is given a midnight admission instead.
        Fixtures::addPatient(db(), QStringLiteral("1001"), QStringLiteral("陈建华"),
                             QStringLiteral("心内科"), QStringLiteral("周主任"),
                             QStringLiteral("0"));
        Fixtures::addPatient(db(), QStringLiteral("1002"), QStringLiteral("林秀英"),
                             QStringLiteral("心内科"), QStringLiteral("吴医生"),
                             QStringLiteral("0"), QStringLiteral("2026-12-02 00:00:00"));
        Fixtures::addPatient(db(), QStringLiteral("1003"), QStringLiteral("黄伟"),
                             QStringLiteral("普外科"), QStringLiteral("郑医生"),
                             QStringLiteral("0"));
        // The department is passed with spaces around it, yet the first test expects
        // OperatorOffice without them. The same-department level lookups below still find their
        // doctors.
        WorkContextLoader::loadOperator(ctx, db(), QStringLiteral(" 心内科 "),
                                        QStringLiteral("吴医生"));
        // Each later patient change limits its doctor-level lookup to the operator's department,
        // which loadOperator has just set. The first callback counts reloads; the second sends a
        // failure to Messages::error, where RecordingMessages can see it.
        WorkContextLoader::install(ctx, db(),
                                   {[this](const QSqlRecord&) { ++reloads; },
                                    [](const QString& why) { Messages::error(why); }});
    }

    WorkContext ctx;
    // Counts reload callbacks, showing that a changed number reads the database once and a
    // repeated number not at all.
    int reloads = 0;
};

TEST_P(WorkContextLoaderTest, operator_part_comes_from_the_login_row)
{
    EXPECT_EQ(ctx.Operator, QStringLiteral("吴医生"));
    EXPECT_EQ(ctx.OperatorOffice, QStringLiteral("心内科"));
    EXPECT_EQ(ctx.OperatorLevel, QStringLiteral("7"));
    EXPECT_EQ(ctx.OperatorTitle, QStringLiteral("住院医师"));
    // The same DatabaseType is expected for every engine the suite runs on.
    EXPECT_EQ(ctx.DatabaseType, QStringLiteral("SQL"));
}

TEST_P(WorkContextLoaderTest, patient_change_reloads_once_and_empties_the_document_part)
{
    // These document-part fields are filled first so that the patient change can be seen clearing
    // them.
    ctx.TraceMode = QStringLiteral("3");
    ctx.RevisionState = QStringLiteral("修订中");
    ctx.NodeLevel = QStringLiteral("1");
    ctx.setPatId(QStringLiteral("1001"));
    EXPECT_EQ(reloads, 1);
    // Level 9 comes from the attending doctor's own user row, which is found because that doctor
    // shares the operator's department.
    EXPECT_EQ(ctx.MainDoctor(), QStringLiteral("周主任"));
    EXPECT_EQ(ctx.MainDoctorLevel, QStringLiteral("9"));
    EXPECT_EQ(ctx.Age, QStringLiteral("56岁"));
    EXPECT_EQ(ctx.BirthDate, QStringLiteral("1970-03-05"));
    EXPECT_EQ(ctx.InDate, QStringLiteral("2026-12-01 09:30:00"));
    // Hour and minute are split out of InDate: 09:30:00 gives 09 and 30.
    EXPECT_EQ(ctx.InDateHour, QStringLiteral("09"));
    EXPECT_EQ(ctx.InDateMinute, QStringLiteral("30"));
    EXPECT_TRUE(ctx.TraceMode.isEmpty());
    EXPECT_TRUE(ctx.RevisionState.isEmpty());
    EXPECT_TRUE(ctx.NodeLevel.isEmpty());

    // The same number again (a second document of the same patient) reloads nothing and keeps
    // the document part the open step is about to write.
    ctx.TraceMode = QStringLiteral("3");
    ctx.setPatId(QStringLiteral("1001"));
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(ctx.TraceMode, QStringLiteral("3"));

    // A different number is a real change, so reload runs a second time. The level now comes from
    // the other doctor's row, level 7.
    ctx.setPatId(QStringLiteral("1002"));
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(ctx.MainDoctorLevel, QStringLiteral("7"));
}

TEST_P(WorkContextLoaderTest, midnight_admission_keeps_hour_and_minute)
{
    // At midnight the hour and minute are zero, and they must come out as the strings 00, not as
    // empty fields.
    ctx.setPatId(QStringLiteral("1002"));
    EXPECT_EQ(ctx.InDate, QStringLiteral("2026-12-02 00:00:00"));
    EXPECT_EQ(ctx.InDateYear, QStringLiteral("2026"));
    EXPECT_EQ(ctx.InDateMonth, QStringLiteral("12"));
    EXPECT_EQ(ctx.InDateDay, QStringLiteral("02"));
    EXPECT_EQ(ctx.InDateHour, QStringLiteral("00"));
    EXPECT_EQ(ctx.InDateMinute, QStringLiteral("00"));
}

TEST_P(WorkContextLoaderTest, attending_doctor_level_is_looked_up_in_the_operators_department)
{
    // 郑医生 is a level-8 user, but of another department: no level here.
    ctx.setPatId(QStringLiteral("1003"));
    EXPECT_EQ(ctx.MainDoctor(), QStringLiteral("郑医生"));
    EXPECT_TRUE(ctx.MainDoctorLevel.isEmpty());
}

TEST_P(WorkContextLoaderTest, unknown_or_empty_number_empties_the_patient_part)
{
    ctx.setPatId(QStringLiteral("1001"));
    // Both an unknown number and the empty string must clear the patient part. Each round ends by
    // reloading 1001, so the empty case also starts from filled fields.
    for (const char* id : {"9999", ""}) {
        SCOPED_TRACE(id);
        ctx.setPatId(QString::fromUtf8(id));
        EXPECT_TRUE(ctx.InDate.isEmpty());
        EXPECT_TRUE(ctx.MainDoctor().isEmpty());
        EXPECT_TRUE(ctx.MainDoctorLevel.isEmpty());
        EXPECT_TRUE(ctx.Age.isEmpty());
        EXPECT_TRUE(ctx.InDateHour.isEmpty());
        EXPECT_TRUE(ctx.BirthDate.isEmpty());
        ctx.setPatId(QStringLiteral("1001"));
    }
}

TEST_P(WorkContextLoaderTest, database_error_shows_the_error_box_and_keeps_the_fields)
{
    // Loading 1001 first gives the fields known values that the failed reload below must leave
    // alone.
    ctx.setPatId(QStringLiteral("1001"));
    RecordingMessages messages;
    // Dropping the patient table makes the next lookup fail inside the loader.
    Sql::exec(db(), QStringLiteral("DROP TABLE EH_PatBasInf"));
    ctx.setPatId(QStringLiteral("1002"));
    EXPECT_TRUE(messages.hasError());
    // The fields still hold patient 1001's values, so a failed read leaves the previous patient in
    // place instead of clearing it.
    EXPECT_EQ(ctx.MainDoctor(), QStringLiteral("周主任"));
    EXPECT_EQ(ctx.InDate, QStringLiteral("2026-12-01 09:30:00"));
}

// Every test above runs once for each engine from allEngines(), with EngineName supplying the
// instance names.
INSTANTIATE_TEST_SUITE_P(Engines, WorkContextLoaderTest, testing::ValuesIn(allEngines()),
                         EngineName());

TEST(WorkContextTest, handlers_run_synchronously_only_on_real_changes)
{
    WorkContext ctx;
    QStringList calls;
    // Each handler reads the new value back from the context it is given, so the recorded strings
    // show the value at the moment of the call.
    ctx.onPatIdChanged([&](WorkContext& c) { calls << QStringLiteral("pat:") + c.PatId(); });
    ctx.onMainDoctorChanged(
        [&](WorkContext& c) { calls << QStringLiteral("doc:") + c.MainDoctor(); });
    ctx.onOpenRequestChanged(
        [&](WorkContext& c) { calls << QStringLiteral("open:") + c.OpenRequest(); });
    ctx.setPatId(QStringLiteral("1"));
    // A repeated identical value is not a change and adds no entry.
    ctx.setPatId(QStringLiteral("1"));
    ctx.setMainDoctor(QStringLiteral("甲"));
    ctx.setMainDoctor(QStringLiteral("甲"));
    ctx.setOpenRequest(QStringLiteral("姓名:张三住院号:1病历类型:入院记录"));
    // Clearing the open request counts as a change and is recorded as open: with nothing after it.
    ctx.setOpenRequest(QString());
    EXPECT_EQ(calls, (QStringList{QStringLiteral("pat:1"), QStringLiteral("doc:甲"),
                                  QStringLiteral("open:姓名:张三住院号:1病历类型:入院记录"),
                                  QStringLiteral("open:")}));
    // No loader is installed here, and the expectation shows that setting an open request on its
    // own leaves MedType at NoTypeSelected.
    EXPECT_EQ(ctx.MedType, WorkContext::NoTypeSelected);
}

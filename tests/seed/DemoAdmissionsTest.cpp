/*
 * Checks the demo ward's admission scenarios on each database engine, reading the rows that
 * DemoWardDbTest inserted in SetUp. The patient named DemoAdmissions::AdmittedTwice must have two
 * archived stays that share one number. Every patient in DemoAdmissions::ReadyToDischarge must be
 * in hospital with at least three orders, each with both tzys and tzhs filled. Every other
 * in-hospital patient must keep an order that is still running.
 */
#include "SeedFixture.h"
#include "support/DemoWardDb.h"
#include "support/QtPrinters.h"

#include "data/seed/DemoAdmissions.h"

using namespace SeedFixture;

// The demo ward lets the patient windows be tried at once: patients to discharge, orders a
// transfer stops, a patient to take out of the archive twice.
class DemoAdmissionsTest : public DemoWardDbTest
{
};

TEST_P(DemoAdmissionsTest, an_archived_patient_was_admitted_twice_under_one_number)
{
    // ORDER BY InDate makes stays[0] the earlier admission, which the comparisons below depend on.
    const QList<QSqlRecord> stays = Sql::rows(
        db(),
        QStringLiteral("SELECT PatId, InDate, RegDate, PigeonholeTag, IDNumber FROM EH_PatBasInf "
                       "WHERE PatName = ? ORDER BY InDate"),
        {QString::fromUtf8(DemoAdmissions::AdmittedTwice)});
    // This is an assert, not an expect, because stays[1] would be out of range with fewer rows.
    ASSERT_EQ(stays.size(), 2);
    for (const QString& column :
         {QStringLiteral("PatId"), QStringLiteral("IDNumber"), QStringLiteral("PigeonholeTag")})
        EXPECT_EQ(Sql::text(stays[0], column), Sql::text(stays[1], column));
    // Only the first stay is checked here, but the loop above already required both tags to be
    // equal, so both stays are archived.
    EXPECT_EQ(Sql::text(stays[0], QStringLiteral("PigeonholeTag")), QStringLiteral("9"));
    EXPECT_LT(Sql::text(stays[0], QStringLiteral("InDate")),
              Sql::text(stays[1], QStringLiteral("InDate")));
    // The values are compared as the text Sql::text returns, not as parsed dates.
    EXPECT_GT(Sql::text(stays[0], QStringLiteral("RegDate")),
              Sql::text(stays[0], QStringLiteral("InDate")));
}

TEST_P(DemoAdmissionsTest, patients_ready_to_discharge_have_every_order_stopped)
{
    for (const char* name : DemoAdmissions::ReadyToDischarge) {
        SCOPED_TRACE(name);
        // PigeonholeTag '0' picks the stay that is still in hospital, not an archived one under
        // the same name.
        const QString patId = Sql::scalar(db(),
                                          QStringLiteral("SELECT PatId FROM EH_PatBasInf WHERE "
                                                         "PatName = ? AND PigeonholeTag = '0'"),
                                          {QString::fromUtf8(name)})
                                  .toString();
        // An empty id means no in-hospital patient has that name, so the order counts would run
        // against an empty Patid.
        ASSERT_FALSE(patId.isEmpty());
        EXPECT_GE(
            count(db(), QStringLiteral("SELECT count(*) FROM EH_cqyz WHERE Patid = ?"), {patId}),
            3);
        // coalesce makes NULL count as empty, so an order missing either tzys or tzhs counts as
        // not stopped.
        EXPECT_EQ(count(db(),
                        QStringLiteral("SELECT count(*) FROM EH_cqyz WHERE Patid = ? AND "
                                       "(coalesce(tzys, '') = '' OR coalesce(tzhs, '') = '')"),
                        {patId}),
                  0);
    }
}

// Counts in-hospital patients with no order whose tzhs is empty or NULL. Only the
// ready-to-discharge patients may be in that count.
TEST_P(DemoAdmissionsTest, the_others_in_hospital_have_running_orders_of_every_kind)
{
    // Every other patient in hospital has an order a transfer would stop.
    EXPECT_EQ(
        count(db(), QStringLiteral("SELECT count(*) FROM EH_PatBasInf p WHERE PigeonholeTag = '0' "
                                   "AND NOT EXISTS (SELECT 1 FROM EH_cqyz o WHERE o.Patid = "
                                   "p.PatId AND coalesce(o.tzhs, '') = '')")),
        int(std::size(DemoAdmissions::ReadyToDischarge)));
    // An order with both fields NULL is one that is still running.
    EXPECT_GT(count(db(), QStringLiteral("SELECT count(*) FROM EH_cqyz WHERE tzhs IS NULL AND "
                                         "tzys IS NULL")),
              0);
    // Without coalesce, NULL rows fail both comparisons, so this counts only orders with tzys set
    // and tzhs exactly ''.
    EXPECT_GT(count(db(), QStringLiteral("SELECT count(*) FROM EH_cqyz WHERE tzys <> '' AND "
                                         "tzhs = ''")),
              0);
    // Orders belong to patients in hospital only.
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM EH_cqyz o JOIN EH_PatBasInf p ON "
                                         "p.PatId = o.Patid WHERE p.PigeonholeTag <> '0'")),
              0);
}

// Runs every test once per engine; DbTest::SetUp skips the PostgreSQL run when no server is
// configured.
INSTANTIATE_TEST_SUITE_P(Engines, DemoAdmissionsTest, testing::ValuesIn(allEngines()),
                         EngineName());

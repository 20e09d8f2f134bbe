/*
 * Runs DatabaseSetup::prepare against every engine from allEngines(), starting from a database
 * with all tables dropped, and compares table counts through the Counts snapshot. The tests cover
 * a fresh creation with and without demo rows, a repeat run that must change nothing, a failure
 * inside the extras callback that must undo the whole setup, and an upgrade from a hand-built
 * version-2 state that must add the delivered disease codes without doubling the hospital's own.
 */
#include "SeedFixture.h"

#include "data/PasswordHash.h"
#include "data/Schema.h"
#include "data/seed/DatabaseSetup.h"

using namespace SeedFixture;

namespace {

class DatabaseSetupTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When DbTest::SetUp skipped this engine, stop before touching its database.
        if (IsSkipped())
            return;
        dropAllTables(db());
        // Every test starts from no tables, which Schema reports as version 0.
        ASSERT_EQ(Schema::currentVersion(db()), 0);
    }

    struct Counts
    {
        int users, patients, parameters, divisions, folk;
        // The defaulted comparison lets a whole snapshot be checked at once in
        // preparing_again_adds_nothing.
        bool operator==(const Counts&) const = default;
    };
    Counts counts() const
    {
        const auto n = [&](const char* table) {
            return count(db(), QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table)));
        };
        // Table order matches the field order of Counts, since the braces fill users, patients,
        // parameters, divisions and folk in turn.
        return {n("EH_User"), n("EH_PatBasInf"), n("EH_System"), n("EH_AllCity"), n("EH_Folk")};
    }
};

TEST_P(DatabaseSetupTest, new_database_gets_delivered_rows_and_demo_only_when_asked)
{
    for (const bool withDemo : {false, true}) {
        SCOPED_TRACE(withDemo ? "with demo" : "without demo");
        // Both passes share one database, so the tables are dropped again before each prepare.
        dropAllTables(db());
        const DatabaseSetup::Result r =
            DatabaseSetup::prepare(db(), withDemo, QStringLiteral("Adm1n"));
        EXPECT_TRUE(r.created);
        EXPECT_EQ(r.fromVersion, 0);
        EXPECT_EQ(r.toVersion, Schema::latestVersion());

        const Counts c = counts();
        EXPECT_EQ(c.parameters, 5);
        EXPECT_EQ(c.folk, 56);
        EXPECT_GT(c.divisions, 3000);
        // Demo rows add users beyond Manager and at least one patient; without them Manager is the
        // only user and there are no patients.
        EXPECT_EQ(c.users > 1, withDemo);
        EXPECT_EQ(c.patients > 0, withDemo);
        const QString stored =
            Sql::scalar(db(), QStringLiteral("SELECT PassWord FROM EH_User WHERE UserName = ?"),
                        {QStringLiteral("Manager")})
                .toString();
        // The password passed to prepare is stored as a hash that verifies against it.
        EXPECT_TRUE(PasswordHash::verify(stored, QStringLiteral("Adm1n")));
    }
}

// Every start prepares the database; only the first may add rows, whatever the flags say.
TEST_P(DatabaseSetupTest, preparing_again_adds_nothing)
{
    DatabaseSetup::prepare(db(), true, QStringLiteral("first"));
    const Counts before = counts();
    const QString managerBefore =
        Sql::scalar(db(), QStringLiteral("SELECT PassWord FROM EH_User WHERE UserName = ?"),
                    {QStringLiteral("Manager")})
            .toString();

    const DatabaseSetup::Result again =
        DatabaseSetup::prepare(db(), true, QStringLiteral("second"));
    EXPECT_FALSE(again.created);
    EXPECT_EQ(again.fromVersion, Schema::latestVersion());
    EXPECT_EQ(again.toVersion, Schema::latestVersion());
    EXPECT_TRUE(counts() == before);
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("SELECT PassWord FROM EH_User WHERE UserName = ?"),
                          {QStringLiteral("Manager")})
                  .toString(),
              managerBefore);
}

// A process killed or failing while the demo records are written must not leave a ward without
// records that every later start would take as complete.
TEST_P(DatabaseSetupTest, failure_while_adding_demo_records_leaves_nothing_and_a_rerun_creates_all)
{
    bool extrasRan = false;
    // The callback runs after the users are written (more than the one Manager) and throws;
    // prepare must pass the DbError on and leave the schema at version 0, so nothing of the first
    // attempt survives.
    EXPECT_THROW(DatabaseSetup::prepare(
                     db(), true, QStringLiteral("pw"),
                     [&](const QSqlDatabase& d) {
                         extrasRan = true;
                         EXPECT_GT(count(d, QStringLiteral("SELECT count(*) FROM EH_User")), 1);
                         throw DbError(QStringLiteral("interrupted"));
                     }),
                 DbError);
    EXPECT_TRUE(extrasRan);
    EXPECT_EQ(Schema::currentVersion(db()), 0);

    int extrasAgain = 0;
    // The rerun creates the database again and calls the extras exactly once.
    const DatabaseSetup::Result r = DatabaseSetup::prepare(
        db(), true, QStringLiteral("pw"), [&](const QSqlDatabase&) { ++extrasAgain; });
    EXPECT_TRUE(r.created);
    EXPECT_EQ(extrasAgain, 1);
    EXPECT_GT(counts().patients, 0);
}

// A database made before the disease codes were delivered gets them with its upgrade; codes the
// hospital keeps itself stay as they are, and none is doubled.
TEST_P(DatabaseSetupTest, upgrading_an_older_database_adds_the_missing_disease_codes)
{
    DatabaseSetup::prepare(db(), false, QStringLiteral("pw"));
    // Back to how version 2 left it: no codes but the hospital's own, none of the new columns.
    Sql::exec(db(), QStringLiteral("DELETE FROM EH_Jbbm"));
    Sql::exec(db(),
              QStringLiteral("INSERT INTO EH_Jbbm (ICD, 拼音码, 自定义码, 疾病名称) "
                             "VALUES (?, ?, ?, ?)"),
              {QStringLiteral("I21"), QStringLiteral("JXXG"), QStringLiteral("xg"),
               QStringLiteral("急性心梗（本院）")});
    for (const char* index :
         {"EH_PatBasInf_OfficeDate", "EH_PatBasInf_InDate", "EH_PatSwith_PatId", "EH_Jbbm_ICD"})
        Sql::exec(db(), QStringLiteral("DROP INDEX %1").arg(QLatin1String(index)));
    Sql::exec(db(), QStringLiteral("ALTER TABLE EH_PatBasInf DROP COLUMN PigeonholeDT"));
    Sql::exec(db(), QStringLiteral("DROP INDEX IF EXISTS EH_MedNote_Worklist"));
    Sql::exec(db(), QStringLiteral("DROP INDEX EH_MedNoteHistory_PatNo"));
    Sql::exec(db(), QStringLiteral("ALTER TABLE EH_MedNote DROP COLUMN PlainLength"));
    Sql::exec(db(), QStringLiteral("ALTER TABLE EH_MedNote DROP COLUMN SubmitTime"));
    // Removing the version rows above 2 makes Schema report version 2, so prepare runs the later
    // upgrades.
    Sql::exec(db(), QStringLiteral("DELETE FROM schema_version WHERE version > ?"), {2});
    ASSERT_EQ(Schema::currentVersion(db()), 2);

    const DatabaseSetup::Result r = DatabaseSetup::prepare(db(), false, QStringLiteral("pw"));
    EXPECT_FALSE(r.created);
    EXPECT_EQ(r.toVersion, Schema::latestVersion());
    // The total equals the delivered count that DeliveredRowsTest asserts, although the hospital's
    // I21 row was already there; with exactly one I21 row carrying the hospital's name, the
    // delivered I21 must have been skipped rather than added or overwriting it.
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM EH_Jbbm")), 2423);
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM EH_Jbbm WHERE ICD = ?"),
                    {QStringLiteral("I21")}),
              1);
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("SELECT 疾病名称 FROM EH_Jbbm WHERE ICD = ?"),
                          {QStringLiteral("I21")})
                  .toString(),
              QStringLiteral("急性心梗（本院）"));
    // The upgrade runs without demo rows, so Manager stays the only user.
    EXPECT_EQ(counts().users, 1);
}

// One instance of the suite per engine, named through EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, DatabaseSetupTest, testing::ValuesIn(allEngines()), EngineName());

} // namespace

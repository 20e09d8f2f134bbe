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
        if (IsSkipped())
            return;
        dropAllTables(db());
        ASSERT_EQ(Schema::currentVersion(db()), 0);
    }

    struct Counts
    {
        int users, patients, parameters, divisions, folk;
        bool operator==(const Counts&) const = default;
    };
    Counts counts() const
    {
        const auto n = [&](const char* table) {
            return count(db(), QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table)));
        };
        return {n("EH_User"), n("EH_PatBasInf"), n("EH_System"), n("EH_AllCity"), n("EH_Folk")};
    }
};

TEST_P(DatabaseSetupTest, new_database_gets_delivered_rows_and_demo_only_when_asked)
{
    for (const bool withDemo : {false, true}) {
        SCOPED_TRACE(withDemo ? "with demo" : "without demo");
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
        EXPECT_EQ(c.users > 1, withDemo);
        EXPECT_EQ(c.patients > 0, withDemo);
        const QString stored =
            Sql::scalar(db(), QStringLiteral("SELECT PassWord FROM EH_User WHERE UserName = ?"),
                        {QStringLiteral("Manager")})
                .toString();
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
    const DatabaseSetup::Result r = DatabaseSetup::prepare(
        db(), true, QStringLiteral("pw"), [&](const QSqlDatabase&) { ++extrasAgain; });
    EXPECT_TRUE(r.created);
    EXPECT_EQ(extrasAgain, 1);
    EXPECT_GT(counts().patients, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseSetupTest, testing::ValuesIn(allEngines()), EngineName());

} // namespace

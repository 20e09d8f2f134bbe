/*
 * Checks the demo's small templates, treatment plans and writing help. Each scrambled text must
 * unscramble under ScramblerKeys, both plan kinds must be present, the expected owners must
 * appear, and every creator must be an EH_User. Setup points AppPaths at a temporary data
 * directory before the ward is filled.
 */
#include "support/DemoWardDb.h"
#include "support/QtPrinters.h"

#include "core/AppPaths.h"
#include "core/ScramblerKeys.h"
#include "data/Sql.h"
#include "data/TextScrambler.h"

#include <QTemporaryDir>

namespace {

// The demo's writing aids are there to be tried: every scrambled text reads back under the keys
// every workstation ships with, and each owner and kind the windows offer has something to show.
class DemoWritingAidsTest : public DemoWardDbTest
{
protected:
    // The data directory is set before DemoWardDbTest::SetUp calls fill, so the ward is made with
    // the temporary directory already in place.
    void SetUp() override
    {
        AppPaths::setDataDir(dataDir.path());
        DemoWardDbTest::SetUp();
    }
    // Gathers the first column of each row as text, whatever the column is called.
    QStringList column(const QString& sql)
    {
        QStringList out;
        for (const QSqlRecord& r : Sql::rows(db(), sql))
            out << Sql::text(r, r.fieldName(0));
        return out;
    }
    // The directory lives as long as the test object and is removed with it.
    QTemporaryDir dataDir;
};

TEST_P(DemoWritingAidsTest, every_text_reads_back_and_every_owner_and_kind_has_some)
{
    const QStringList templates =
        column(QStringLiteral("SELECT xmxxnr FROM EH_SmallTemplet ORDER BY xh"));
    ASSERT_GE(templates.size(), 10);
    for (const QString& stored : templates) {
        // No value means the stored text does not unscramble under the small-template keys.
        const auto text = UnscrambleText(stored, ScramblerKeys::smallTemplates());
        ASSERT_TRUE(text.has_value()) << stored.toStdString();
        EXPECT_GT(text->size(), 10);
    }
    const QStringList plans = column(QStringLiteral("SELECT Content FROM EH_ClinicProgram"));
    ASSERT_GE(plans.size(), 12);
    for (const QString& stored : plans) {
        const auto text = UnscrambleText(stored, ScramblerKeys::treatmentPlans());
        ASSERT_TRUE(text.has_value());
        // Every plan must begin with 【.
        EXPECT_TRUE(text->startsWith(QStringLiteral("【"))) << text->toStdString();
    }
    const QStringList kinds =
        column(QStringLiteral("SELECT DISTINCT UnitType FROM EH_ClinicProgram ORDER BY UnitType"));
    // UnitType must have exactly two distinct values, and they must be the two named.
    EXPECT_EQ(kinds.size(), 2);
    EXPECT_TRUE(kinds.contains(QStringLiteral("西医")) && kinds.contains(QStringLiteral("中医")));

    const QStringList owners =
        column(QStringLiteral("SELECT DISTINCT HoldOperator FROM EH_SmallTemplet"));
    for (const char* owner : {"周雨婷", "心血管内科", "全院", "系统"})
        EXPECT_TRUE(owners.contains(QString::fromUtf8(owner))) << owner;
    EXPECT_GE(column(QStringLiteral("SELECT DISTINCT tgmc FROM EH_SmallTemplet")).size(), 4);
    const QStringList helpOwners =
        column(QStringLiteral("SELECT DISTINCT HoldOperator FROM EH_WriteHelp"));
    for (const char* owner : {"周雨婷", "心血管内科", "全院"})
        EXPECT_TRUE(helpOwners.contains(QString::fromUtf8(owner))) << owner;
    // Every creator is a demo user, who can change what he made.
    EXPECT_EQ(column(QStringLiteral("SELECT Operator FROM EH_SmallTemplet WHERE Operator NOT IN "
                                    "(SELECT UserName FROM EH_User) UNION SELECT Operator FROM "
                                    "EH_WriteHelp WHERE Operator NOT IN "
                                    "(SELECT UserName FROM EH_User)")),
              QStringList());
}

INSTANTIATE_TEST_SUITE_P(Engines, DemoWritingAidsTest, testing::ValuesIn(allEngines()),
                         EngineName());

} // namespace

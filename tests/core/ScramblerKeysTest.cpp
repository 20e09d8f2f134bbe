/*
 * Checks the keys that ScramblerKeys hands out. Each shipped key must fully match a pattern fixing
 * its length and allowed characters. A key set under [TextScrambler] in the workstation settings
 * file replaces the shipped one unless the entry is empty. Each test sets a new temporary data
 * folder first, so no settings file from elsewhere is read.
 */
#include "support/QtPrinters.h"

#include "core/AppPaths.h"
#include "core/ScramblerKeys.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ScramblerKeysTest, shipped_keys_have_the_tables_lengths_and_alphabets)
{
    QTemporaryDir dir;
    AppPaths::setDataDir(dir.path());
    struct Case
    {
        const char* name;
        QString key;
        const char* pattern;
    };
    const Case cases[] = {
        {"default", ScramblerKeys::defaultKey(), "^[A-Za-z ]{13}$"},
        {"small templates", ScramblerKeys::smallTemplates(), "^[a-z,]{43}$"},
        {"treatment plans", ScramblerKeys::treatmentPlans(), "^[a-z,]{22}$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The patterns are anchored with ^ and $, so the whole key must match, not just a part of
        // it.
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.pattern)).match(c.key).hasMatch())
            << c.key.toStdString();
    }
}

TEST(ScramblerKeysTest, the_workstation_settings_override_a_key_and_an_empty_one_falls_back)
{
    QTemporaryDir dir;
    AppPaths::setDataDir(dir.path());
    // Read before the settings file exists, so this is the shipped key that the empty entry must
    // fall back to.
    const QString shippedPlans = ScramblerKeys::treatmentPlans();
    QFile ini(AppPaths::settingsFile());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Written by hand, without quotes: the commas must not split the key.
    ini.write("[TextScrambler]\nSmallTemplateKey=own,key,of,this,ward\nTreatmentPlanKey=\n");
    ini.close();
    EXPECT_EQ(ScramblerKeys::smallTemplates(), QStringLiteral("own,key,of,this,ward"));
    EXPECT_EQ(ScramblerKeys::treatmentPlans(), shippedPlans);
}

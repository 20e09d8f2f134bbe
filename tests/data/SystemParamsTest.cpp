#include "Fixtures.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include "data/SystemParams.h"

class SystemParamsTest : public DbTest
{
};

TEST_P(SystemParamsTest, length_rule_is_read_only_when_switched_on)
{
    struct Case
    {
        const char* stored; // nullptr: no row
        const char* limit;
        int length;
    };
    const Case cases[] = {
        {nullptr, "否", 0}, {"是", "是", 8}, {"是 ", "是", 8}, {"否", "否", 0}, {"", "否", 0},
    };
    Sql::exec(db(), QStringLiteral("INSERT INTO EH_PatIdLen (PatIdLen) VALUES (8)"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(no row)");
        Sql::exec(db(), QStringLiteral("DELETE FROM EH_System"));
        if (c.stored)
            Fixtures::setParam(db(), SystemParams::FixedPatIdLength, QString::fromUtf8(c.stored));
        const PatIdRules r = PatIdRules::load(db());
        EXPECT_EQ(r.PatIdLimit, QString::fromUtf8(c.limit));
        EXPECT_EQ(r.PatIdLen, c.length);
    }
}

TEST_P(SystemParamsTest, trimmed_and_raw_values_differ_only_where_it_matters)
{
    Fixtures::setParam(db(), SystemParams::RestrictTransferDoctor, QStringLiteral("是 "));
    Fixtures::setParam(db(), SystemParams::DeleteRecordType, QStringLiteral("是 "));
    EXPECT_TRUE(SystemParams::isOn(db(), SystemParams::RestrictTransferDoctor));
    // The deletion switch compares the stored value as it stands.
    EXPECT_NE(SystemParams::raw(db(), SystemParams::DeleteRecordType), QStringLiteral("是"));
    EXPECT_FALSE(SystemParams::isOn(db(), SystemParams::AutoPatId));
}

INSTANTIATE_TEST_SUITE_P(Engines, SystemParamsTest, testing::ValuesIn(allEngines()), EngineName());

TEST(PatIdRulesTest, padding_and_characters)
{
    PatIdRules on{QStringLiteral("是"), 6};
    PatIdRules off{QStringLiteral("否"), 6};
    EXPECT_EQ(on.pad(QStringLiteral("123")), QStringLiteral("000123"));
    EXPECT_EQ(on.pad(QStringLiteral("1234567")), QStringLiteral("1234567"));
    EXPECT_EQ(on.pad(QStringLiteral("A12345")), QStringLiteral("A12345"));
    EXPECT_EQ(off.pad(QStringLiteral("123")), QStringLiteral("123"));
    EXPECT_TRUE(PatIdRules::isValid(QStringLiteral("ZY2026001")));
    for (const char* bad : {"12 3", "12-3", "12'3", "一二三", "12\n"})
        EXPECT_FALSE(PatIdRules::isValid(QString::fromUtf8(bad))) << bad;
}

/*
 * Checks compareNaturally, a three-way comparison over mixed QVariant values that returns
 * negative, zero or positive. Numbers and numeric text compare by value, digit runs inside text
 * compare as numbers, and Chinese text sorts by pinyin. Latin text ignores case, a date sits
 * before a later time on the same day, and empty or blank values come before anything else. Each
 * pair is checked in both argument orders.
 */
#include "ui/NaturalOrder.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

struct OrderCase
{
    const char* name;
    QVariant smaller;
    QVariant larger;
};

class NaturalOrder : public testing::TestWithParam<OrderCase>
{
};

TEST_P(NaturalOrder, puts_the_smaller_value_first_either_way_round)
{
    const OrderCase& c = GetParam();
    // Checking both argument orders catches a comparator that returns the same sign whatever it is
    // given.
    EXPECT_LT(compareNaturally(c.smaller, c.larger), 0) << c.name;
    EXPECT_GT(compareNaturally(c.larger, c.smaller), 0) << c.name;
}

// Cases are named by index because their readable names contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Values, NaturalOrder,
    testing::Values(
        OrderCase{"ints", 9, 10}, OrderCase{"doubles", 36.5, 37.25}, OrderCase{"negative", -3, 2},
        OrderCase{"number text read from a text column", QStringLiteral("9"), QStringLiteral("10")},
        OrderCase{"decimal text", QStringLiteral("1.5"), QStringLiteral("1.25e1")},
        OrderCase{"int against number text", 9, QStringLiteral("10")},
        OrderCase{"digits inside text", QStringLiteral("2床"), QStringLiteral("10床")},
        OrderCase{"pinyin, not code points", QStringLiteral("李四"), QStringLiteral("张三")},
        OrderCase{"pinyin of the second character", QStringLiteral("王芳"), QStringLiteral("王伟")},
        OrderCase{"latin case-insensitive", QStringLiteral("abc"), QStringLiteral("ABD")},
        OrderCase{"dates", QDate(2011, 5, 3), QDate(2011, 12, 1)},
        OrderCase{"date against date-time", QDate(2011, 5, 3),
                  QDateTime(QDate(2011, 5, 3), QTime(10, 20))},
        OrderCase{"empty before text", QVariant(), QStringLiteral("阿")},
        OrderCase{"blank text before number", QStringLiteral(" "), -100}),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::to_string(info.index); });

TEST(NaturalOrderEquality, treats_equal_values_as_equal)
{
    // Numeric text and an int with the same value compare equal, matching the "int against number
    // text" ordering case.
    EXPECT_EQ(compareNaturally(QStringLiteral("10"), 10), 0);
    // A null QVariant and an empty string count as the same empty value.
    EXPECT_EQ(compareNaturally(QVariant(), QStringLiteral("")), 0);
    EXPECT_EQ(compareNaturally(QStringLiteral("张三"), QStringLiteral("张三")), 0);
}

} // namespace

#include "data/seed/ResidentId.h"

#include <gtest/gtest.h>

TEST(ResidentId, checks_shape_date_and_check_character)
{
    struct Case
    {
        const char* number;
        bool valid;
    } cases[] = {
        {"11010519491231002X", true},  // the standard's own example, check character X
        {"110105194912310021", false}, // same digits, wrong check character
        {"11010519491231002x", false}, // the check character is an upper-case X
        {"11010519490231002X", false}, // 31 February never was; check recomputed below
        {"1101051949123100", false},   // too short
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResidentId::isValid(QString::fromLatin1(c.number)), c.valid) << c.number;

    const QString badDate = QStringLiteral("11010519490231002");
    EXPECT_FALSE(ResidentId::isValid(badDate + ResidentId::checkCharacter(badDate)));
}

TEST(ResidentId, make_builds_a_valid_number_from_its_parts)
{
    const QString id = ResidentId::make(QStringLiteral("320102"), QDate(1958, 2, 28), 123);
    EXPECT_EQ(id.left(17), QStringLiteral("32010219580228123"));
    EXPECT_TRUE(ResidentId::isValid(id));
}

/*
 * Tests the font-size, zoom and ward-round heading helpers against fixed tables: the size list's
 * length and ends, each size or zoom label mapped to its number with unknown labels giving no
 * value, and the heading's exact layout.
 */
#include "support/QtPrinters.h"

#include "records/EditCodes.h"

#include <gtest/gtest.h>

TEST(EditCodesTest, font_sizes_zoom_and_the_ward_round_heading)
{
    const QStringList items = EditCodes::fontSizeItems();
    EXPECT_EQ(items.size(), 39);
    EXPECT_EQ(items.first(), QStringLiteral("初号"));
    EXPECT_EQ(items.value(16), QStringLiteral("8"));
    EXPECT_EQ(items.last(), QStringLiteral("624"));
    const struct
    {
        const char* text;
        std::optional<int> size;
    } sizes[] = {{"初号", 42},          {"小初", 37},         {"一号", -1},
                 {"小四", -8},          {"小七", -14},        {"12", 12},
                 {"624", 624},          {"13", std::nullopt}, {"", std::nullopt},
                 {"小八", std::nullopt}};
    for (const auto& s : sizes)
        EXPECT_EQ(EditCodes::fontSizeValue(QString::fromUtf8(s.text)), s.size) << s.text;
    const struct
    {
        const char* text;
        std::optional<int> zoom;
    } zooms[] = {{"400%", 400}, {"10%", 10},           {"页宽", 2},           {"双页", 3},
                 {"整页", 4},   {"100", std::nullopt}, {"150%", std::nullopt}};
    for (const auto& z : zooms)
        EXPECT_EQ(EditCodes::zoomValue(QString::fromUtf8(z.text)), z.zoom) << z.text;
    // Seconds are dropped, so 00:05:30 shows as 00:05, followed by seven spaces and the name and
    // title joined with no gap.
    EXPECT_EQ(EditCodes::wardRoundHeading(QDateTime(QDate(2026, 12, 2), QTime(0, 5, 30)),
                                          QStringLiteral("陈志刚"), QStringLiteral("主任医师")),
              QStringLiteral("2026-12-02 00:05       陈志刚主任医师查房记录"));
}

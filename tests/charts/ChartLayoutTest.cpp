#include "support/QtPrinters.h"

#include "charts/ChartLayout.h"

#include <gtest/gtest.h>

using namespace ChartLayout;

TEST(ChartLayoutTest, values_land_on_the_rows_of_the_scale_rounding_halves_to_even)
{
    struct Case
    {
        double celsius;
        int y;
    };
    // 65 pixels a degree from 33 ℃ at 723. Every odd tenth of a degree is exactly half-way between
    // two pixels; 37.3 is stored as 37.29999..., which must not tip it to the lower pixel.
    const Case temperatures[] = {{36.5, 495}, {37.0, 463}, {33.0, 723}, {42.0, 138},
                                 {34.5, 625}, {37.3, 443}, {37.1, 457}, {38.7, 353}};
    for (const Case& c : temperatures) {
        SCOPED_TRACE(c.celsius);
        EXPECT_EQ(temperatureY(c.celsius), c.y);
    }
    // 3.25 pixels a beat; 2 beats are 6.5 pixels, rounded to 6.
    const Case pulses[] = {{80, 463}, {180, 138}, {190, 105}, {2, 717}, {0, 723}, {60, 528}};
    for (const Case& c : pulses) {
        SCOPED_TRACE(c.celsius);
        EXPECT_EQ(pulseY(c.celsius), c.y);
    }
    // 36 ℃ and a pulse of 60 share a pixel, and so do 37 ℃ and 80.
    EXPECT_EQ(temperatureY(36), pulseY(60));
}

TEST(ChartLayoutTest, time_points_are_placed_by_their_slot_in_the_week)
{
    EXPECT_EQ(slotX(slotInWeek(1, 1)), 169);
    EXPECT_EQ(slotX(slotInWeek(42, 1)), 702);
    EXPECT_EQ(slotX(slotInWeek(43, 2)), 169); // six pixels into column 11
    EXPECT_EQ(slotX(slotInWeek(43, 2)), columnX(11) + 6);
    EXPECT_TRUE(inWeek(42, 1));
    EXPECT_FALSE(inWeek(43, 1));
    EXPECT_TRUE(inWeek(43, 2));
    EXPECT_FALSE(inWeek(0, 1));
}

TEST(ChartLayoutTest, week_count_rounds_half_weeks_to_even)
{
    const std::pair<int, int> cases[] = {{1, 1},  {21, 1}, {22, 1},  {42, 2},  {43, 2},
                                         {84, 2}, {85, 3}, {126, 4}, {127, 4}, {0, 1}};
    for (const auto& [tagMax, weeks] : cases) {
        SCOPED_TRACE(tagMax);
        EXPECT_EQ(weekCount(tagMax), weeks);
    }
}

TEST(ChartLayoutTest, event_times_in_chinese_words)
{
    const std::pair<const char*, const char*> cases[] = {
        {"10:25", "十时二十五分"},     {"08:05", "八时零五分"},       {"25:70", "25时70分"},
        {"00:00", "零时零分"},         {"24:59", "二十四时五十九分"}, {"19:10", "十九时十分"},
        {" 21:40 ", "二十一时四十分"}, {"11:19", "十一时十九分"},     {"8:05", "8.时5分"},
    };
    for (const auto& [time, words] : cases) {
        SCOPED_TRACE(time);
        EXPECT_EQ(eventTimeWords(QString::fromUtf8(time)), QString::fromUtf8(words));
    }
}

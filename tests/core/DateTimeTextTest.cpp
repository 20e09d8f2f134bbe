/*
 * Checks DateTimeText::canonical, which turns a driver value (QDateTime, QDate or text) into
 * yyyy-MM-dd HH:mm:ss text. A date alone gets midnight, and a T separator, fractional seconds,
 * slashes with unpadded parts and outer blanks are all accepted. Empty, non-date or out-of-range
 * input yields an empty string. datePart and longDate are checked too.
 */
#include "support/QtPrinters.h"

#include "core/DateTimeText.h"

#include <gtest/gtest.h>

TEST(DateTimeTextTest, driver_values_become_canonical_text_with_the_time_part)
{
    struct Case
    {
        QVariant in;
        const char* out;
    };
    const Case cases[] = {
        {QDateTime(QDate(2026, 12, 2), QTime(0, 0)), "2026-12-02 00:00:00"},
        {QDateTime(QDate(2026, 1, 9), QTime(23, 59, 59)), "2026-01-09 23:59:59"},
        {QDate(2026, 3, 4), "2026-03-04 00:00:00"},
        {QStringLiteral("2026-12-02 00:00:00"), "2026-12-02 00:00:00"},
        {QStringLiteral("2026-12-02T08:30:00"), "2026-12-02 08:30:00"},
        {QStringLiteral("2026-12-02 08:30:00.000"), "2026-12-02 08:30:00"},
        {QStringLiteral("2026-12-02"), "2026-12-02 00:00:00"},
        {QStringLiteral("2026/3/4 7:05:00"), "2026-03-04 07:05:00"},
        {QStringLiteral(" 2026-12-02 08:30:00 "), "2026-12-02 08:30:00"},
        {QString(), ""},
        {QVariant(), ""},
        {QStringLiteral("无内容"), ""},
        {QStringLiteral("2026-13-40 25:00:00"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toString().toStdString());
        EXPECT_EQ(DateTimeText::canonical(c.in), QString::fromUtf8(c.out));
    }
    EXPECT_EQ(DateTimeText::datePart(QStringLiteral("2026-12-02 08:30:00")),
              QStringLiteral("2026-12-02"));
    // longDate writes the month without padding but pads the day to two characters with a space.
    EXPECT_EQ(DateTimeText::longDate(QDate(2026, 3, 4)), QStringLiteral("2026年3月 4日"));
}

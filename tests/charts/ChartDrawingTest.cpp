// The drawn chart against the paper form, pixel by pixel: the grid, the scales, and where each
// kind of reading puts its mark.
#include "support/QtPrinters.h"

#include "charts/ChartLayout.h"
#include "charts/TemperatureChart.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace ChartLayout;

namespace {

// Pixels are compared for exact equality, here and in ink(), so only fully covered pixels of these
// exact colours count; anti-aliased edges match none of them.
const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);

// One reading in shorthand for aggregate initialisation. {tag, kb} gives an oral reading. Note
// that writing {} in the kind slot makes kind an empty QString, not 口表, so cases such as {3,
// std::nullopt, {}, 80} carry an empty kind.
struct Point
{
    // Slot number of the time point: tags 1 to 42 fall in week 1 and 43 onwards in week 2.
    int tag;
    // Copied into Measurement::temperature; std::nullopt leaves it without a temperature.
    std::optional<double> kb;
    QString kind = QStringLiteral("口表");
    // mb, xl and wljw are copied into pulse, heartRate and cooled in that order by weekOf.
    std::optional<double> mb = {};
    std::optional<double> xl = {};
    std::optional<double> wljw = {};
    QString event = {};
    QString eventTime = {};
};

// Builds a ChartWeek with a fixed header and one Measurement per point, in the given order; days
// stay default, so no dates or daily values are drawn unless a test sets them.
ChartWeek weekOf(int week, const QList<Point>& points)
{
    ChartWeek w;
    w.week = week;
    w.header = {QStringLiteral("陈建华"), QStringLiteral("男"),
                QStringLiteral("56岁"),   QStringLiteral("心内科"),
                QStringLiteral("12"),     QStringLiteral("2026-12-01 09:30:00"),
                QStringLiteral("1001")};
    for (const Point& p : points) {
        VitalSigns::Measurement m;
        m.tag = p.tag;
        m.temperature = p.kb;
        m.kind = p.kind;
        m.pulse = p.mb;
        m.heartRate = p.xl;
        m.cooled = p.wljw;
        m.event = p.event;
        m.eventTime = p.eventTime;
        w.rows << m;
    }
    return w;
}

// Centre x of a slot in the given week. Slots are 13 pixels apart from 169, so tag 1 gives 169,
// tag 42 gives 169 + 41 × 13 = 702, and tag 43 in week 2 gives 169 again.
int x(int tag, int week = 1)
{
    return slotX(slotInWeek(tag, week));
}

// Pixels of a colour inside a rectangle.
int ink(const QImage& image, const QRect& r, const QColor& c)
{
    // Both edges are inclusive, because QRect::bottom() is top + height − 1, so QRect(80, y, 28,
    // 12) scans exactly 28 × 12 pixels.
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int xx = r.left(); xx <= r.right(); ++xx)
            if (image.pixelColor(xx, y) == c)
                ++n;
    return n;
}

// Colours are compared as "#rrggbb" strings so a failed EXPECT prints readable hex rather than
// QColor internals; name() ignores alpha.
std::string describe(const QColor& c)
{
    return c.name().toStdString();
}

} // namespace

TEST(ChartDrawingTest, grid_lines_have_their_colour_and_width_at_their_pixels)
{
    // An empty week 1 holds only the grid, the scales, the header and the legend.
    const QImage chart = TemperatureChart::weekImage(weekOf(1, {}));
    // ASSERT stops here if the size differs, so every coordinate below stays inside the image.
    ASSERT_EQ(chart.size(), QSize(750, 972));
    // Day boundaries lie at 85 + 78k (163, 241, ...). The curve rows are 13 pixels apart, so five
    // rows make a degree of 65 pixels, and the 41 ℃ line at rowY(15) is 35 rows above the 34 ℃
    // line at rowY(50).
    struct Pixel
    {
        const char* what;
        int x, y;
        QColor colour;
    };
    // A pen of width 2 covers the pixel of the line and the one before it; a pen of width 1 the
    // pixel of the line alone.
    const Pixel pixels[] = {
        {"left border, width 2", 20, 500, Black},
        {"left border, width 2", 19, 500, Black},
        {"left border ends at row 73", 20, 950, Black},
        {"beside the left border", 22, 500, White},
        {"temperature scale line, width 1", 111, 500, Black},
        {"beside it", 110, 500, White},
        {"beside it", 112, 500, White},
        {"column edge 16 from row 9", 228, 300, Black},
        {"column edge 16 not above row 9", 228, 118, White},
        {"midday line from row 8", 202, 118, Black},
        {"day boundary in red, width 2", 241, 50, Red},
        {"day boundary in red, width 2", 240, 50, Red},
        {"day boundary down to row 73", 241, 950, Red},
        {"first day boundary at column 11", 163, 600, Red},
        {"right border, width 2", 709, 500, Black},
        {"right border, width 2", 708, 500, Black},
        {"row 2, width 1", 400, rowY(2), Black},
        {"above row 2", 400, rowY(2) - 1, White},
        {"below row 2", 400, rowY(2) + 1, White},
        {"row 16 of the curve area, width 1", 400, rowY(16), Black},
        {"above row 16", 400, rowY(16) - 1, White},
        {"below row 16", 400, rowY(16) + 1, White},
        {"41 ℃ line, width 2", 400, rowY(15), Black},
        {"41 ℃ line, width 2", 400, rowY(15) - 1, Black},
        {"above the 41 ℃ line", 400, rowY(15) - 2, White},
        {"below the 41 ℃ line", 400, rowY(15) + 1, White},
        {"34 ℃ line", 400, rowY(50), Black},
        {"curve rows stop left of column 11", 100, rowY(30), White},
        {"row 55 across the label column", 30, rowY(55), Black},
        {"row 55 to the right border", 705, rowY(55), Black},
        {"row 63 taken out of the 排出量 cell", 40, rowY(63), White},
        {"row 65 taken out of the 排出量 cell", 40, rowY(65), White},
        {"row 63 beside the cell", 100, rowY(63), Black},
        {"right edge of the 排出量 cell", 54, rowY(62), Black},
    };
    for (const Pixel& p : pixels) {
        // Both traces appear in a failure message, so a wrong pixel names itself and its place.
        SCOPED_TRACE(p.what);
        SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
        EXPECT_EQ(describe(chart.pixelColor(p.x, p.y)), describe(p.colour));
    }
}

TEST(ChartDrawingTest, scales_labels_header_and_legend_are_written_in_their_colours)
{
    const QImage chart = TemperatureChart::weekImage(weekOf(3, {}));
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        // The boxes run from 7 pixels above to 4 below each labelled line rowY(15 + 5k). k = 0
        // covers pulse 160 and 41 ℃ at one height, since 723 − 160 × 3.25 and 723 − 8 × 65 both
        // give 203; k = 7 covers pulse 20 and 34 ℃ at 658.
        const int y = rowY(14 + 5 * k) + 6;
        // The labels stand on their lines: pulse 160 and 41 ℃ on the 41 ℃ line, and so on.
        EXPECT_GT(ink(chart, QRect(80, y, 28, 12), Red), 5) << "pulse scale";
        EXPECT_GT(ink(chart, QRect(130, y, 28, 12), Black), 5) << "temperature scale";
        // The temperature labels must contain no red at all, which keeps the two scales apart by
        // colour.
        EXPECT_EQ(ink(chart, QRect(130, y, 28, 12), Red), 0);
    }
    // The titles of both scales sit on the top curve row, at y 138.
    EXPECT_GT(ink(chart, QRect(25, 138, 28, 12), Red), 5) << "脉搏";
    EXPECT_GT(ink(chart, QRect(120, 138, 28, 12), Red), 5) << "体温";
    EXPECT_GT(ink(chart, QRect(20, 8, 600, 10), Black), 100) << "header line";
    // Day numbers of week 3 and the hours of the time points, 2 in red, 6 in black.
    EXPECT_GT(ink(chart, QRect(85 + 78 + 33, 65, 12, 10), Black), 3);
    // The box at x 165 to 170 falls on slot 1's hour and the box at 178 to 183 on slot 2's, 13
    // pixels on.
    EXPECT_GT(ink(chart, QRect(13 * 14 - 17, 127, 6, 8), Red), 3);
    EXPECT_GT(ink(chart, QRect(13 * 14 - 4, 127, 6, 8), Black), 3);
    // The legend's marks: oral a black dot, axillary a blue cross, rectal a black ring, pulse a
    // red dot, heart rate a red ring.
    EXPECT_EQ(describe(chart.pixelColor(59, 598)), describe(Black));
    EXPECT_EQ(describe(chart.pixelColor(59, 624)), describe(Blue));
    EXPECT_EQ(describe(chart.pixelColor(62, 627)), describe(Blue));
    EXPECT_EQ(describe(chart.pixelColor(59, 650)), describe(White));
    EXPECT_EQ(describe(chart.pixelColor(62, 653)), describe(Black));
    EXPECT_EQ(describe(chart.pixelColor(59, 676)), describe(Red));
    EXPECT_EQ(describe(chart.pixelColor(59, 702)), describe(White));
    EXPECT_EQ(describe(chart.pixelColor(62, 705)), describe(Red));
}

TEST(ChartDrawingTest, readings_put_their_marks_where_the_form_says)
{
    // The expected heights follow from rounding the offset from 723 half to even. 36.5 ℃ gives
    // 227.5, which rounds to 228, so y is 495; 38 ℃ gives 325, so 398; 38.1 gives 331.5, rounded
    // to 332, so 391; pulse 190 gives 617.5, rounded to 618, so 105.
    struct Case
    {
        const char* what;
        int week;
        QList<Point> points;
        int x, y;
        QColor colour;
    };
    const Case cases[] = {
        {"36.5 ℃ by mouth at y 495", 1, {{1, 36.5}}, x(1), 495, Black},
        {"37 ℃ at y 463", 1, {{2, 37.0}}, x(2), 463, Black},
        {"pulse 80 at y 463", 1, {{3, std::nullopt, {}, 80}}, x(3), 463, Red},
        {"tag 43 in week 2 at x 169", 2, {{43, 36.5}}, 169, 495, Black},
        {"tag 43 not in week 1", 1, {{43, 36.5}}, 169, 495, White},
        {"tag 42 ends week 1", 1, {{42, 36.5}}, 702, 495, Black},
        {"axillary: a blue cross", 1, {{5, 38.0, QStringLiteral("腋表")}}, x(5) + 3, 398 + 3, Blue},
        {"rectal: a ring, white inside", 1, {{6, 38.0, QStringLiteral("肛表")}}, x(6), 398, White},
        {"rectal: a ring, black outside",
         1,
         {{6, 38.0, QStringLiteral("肛表")}},
         x(6) + 3,
         398 + 3,
         Black},
        {"heart rate: a red ring",
         1,
         {{7, std::nullopt, {}, std::nullopt, 100}},
         x(7) + 3,
         pulseY(100) + 3,
         Red},
        {"pulse 190 above the curve area", 1, {{8, std::nullopt, {}, 190}}, x(8), 105, Red},
        {"34.5 ℃ still marked", 1, {{9, 34.5}}, x(9), 625, Black},
        {"33 ℃ draws nothing", 1, {{10, 33.0}}, x(10), 720, White},
        {"pulse deficit joins heart rate and pulse",
         1,
         {{11, std::nullopt, {}, 90, 120}},
         x(11),
         (pulseY(90) + pulseY(120)) / 2,
         Red},
        {"37 ℃ and pulse 80 on one pixel: a red ring round them",
         1,
         {{12, 37.0, {}, 80}},
         x(12),
         458,
         Red},
        {"... and a blue cross at the point", 1, {{12, 37.0, {}, 80}}, x(12), 463, Blue},
        {"37 ℃ and pulse 81 apart: no ring", 1, {{13, 37.0, {}, 81}}, x(13), 455, White},
        {"cooling to 38.1 ℃: a red ring", 1, {{14, 39.2, {}, {}, {}, 38.1}}, x(14) + 4, 391, Red},
        {"wljw 0 draws no cooling mark", 1, {{15, 39.2, {}, {}, {}, 0.0}}, x(15) + 4, 391, White},
    };
    // Each case draws its own image, so the marks of one case cannot land on another's pixel.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage chart = TemperatureChart::weekImage(weekOf(c.week, c.points));
        EXPECT_EQ(describe(chart.pixelColor(c.x, c.y)), describe(c.colour));
    }
}

TEST(ChartDrawingTest, texts_of_a_reading_stand_where_the_form_puts_them)
{
    // Slot 4 has pulse 190 and no temperature. Slot 9 has 34.5 ℃, slot 10 has 33 ℃, and slots 14
    // and 15 have 39.2 ℃ with a cooled value of 38 and of 0.
    const QImage chart = TemperatureChart::weekImage(weekOf(1, {{4, std::nullopt, {}, 190},
                                                                {9, 34.5},
                                                                {10, 33.0},
                                                                {14, 39.2, {}, {}, {}, 38.0},
                                                                {15, 39.2, {}, {}, {}, 0.0}}));
    // Pulse 190 maps to y 105, above the top curve row at 138, so an arrow is written at 138
    // instead.
    EXPECT_GT(ink(chart, QRect(x(4) + 5, 138, 10, 13), Red), 3) << "↑ over pulse 190";
    // The two characters stand 12 pixels apart just above the 34.5 ℃ mark at y 625.
    EXPECT_GT(ink(chart, QRect(x(9) - 5, 603, 12, 11), Blue), 3) << "不";
    EXPECT_GT(ink(chart, QRect(x(9) - 5, 615, 12, 11), Blue), 3) << "升";
    // A separate image with the 33 ℃ reading alone, so no other reading's blue can fall into the
    // box.
    const QImage cold = TemperatureChart::weekImage(weekOf(1, {{10, 33.0}}));
    EXPECT_EQ(ink(cold, QRect(x(10) - 6, 590, 13, 40), Blue), 0) << "33 ℃ is not 不升";
    // The three dotted lines of physical cooling between 39.2 and 38 ℃, and none without it.
    EXPECT_GT(ink(chart, QRect(x(14) - 1, temperatureY(39.2) + 6, 3, 50), Red), 20);
    // A cooled value of 0 counts as no cooling: nothing red between y 300 and 499 around slot 15.
    EXPECT_EQ(ink(chart, QRect(x(15) - 6, 300, 13, 200), Red), 0);
}

TEST(ChartDrawingTest, curves_bridge_readings_without_a_value)
{
    // 33 ℃ counts as no temperature: the curve goes on from the reading before to the one after.
    const QImage chart = TemperatureChart::weekImage(weekOf(1, {{1, 37.0}, {2, 33.0}, {3, 37.0}}));
    // At slot 2 the line from 37 to 37 ℃ passes through y 463 in blue.
    EXPECT_EQ(describe(chart.pixelColor(x(2), 463)), describe(Blue));
    // Nothing blue at the 33 ℃ height of slot 2, from y 700 to 721.
    EXPECT_EQ(ink(chart, QRect(x(2) - 3, 700, 7, 22), Blue), 0);
    const QImage pulses = TemperatureChart::weekImage(
        weekOf(1, {{1, std::nullopt, {}, 80}, {2, 36.0}, {3, std::nullopt, {}, 80}}));
    EXPECT_EQ(describe(pulses.pixelColor(x(2), 463)), describe(Red));
}

TEST(ChartDrawingTest, event_text_goes_down_character_by_character_whatever_the_character)
{
    // "ECG│十时二十五分": ten characters, one per 13 pixels from y 141, Latin letters included.
    const QImage chart = TemperatureChart::weekImage(weekOf(
        1, {{10, std::nullopt, {}, {}, {}, {}, QStringLiteral("ECG"), QStringLiteral("10:25")}}));
    // eventText joins the event and the time words with │, giving ten characters here.
    EXPECT_EQ(TemperatureChart::eventText(QStringLiteral("ECG"), QStringLiteral("10:25")),
              QStringLiteral("ECG│十时二十五分"));
    // Each cell runs from x(10) − 5 to x(10) + 6, centred on the slot.
    const int left = x(10) - 5;
    // Character k fills y 141 + 13k to 151 + 13k; the last, k = 9, ends at 268.
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_GT(ink(chart, QRect(left, 141 + 13 * k, 12, 11), Red), 2);
    }
    // The cell after the tenth character is empty, so the text stops at its own length.
    EXPECT_EQ(ink(chart, QRect(left, 141 + 13 * 10, 12, 12), Red), 0);
}

TEST(ChartDrawingTest, daily_values_and_skin_tests_positive_in_red)
{
    ChartWeek w = weekOf(1, {});
    // days[0], days[1] and days[2] are drawn in the columns that start at b1, b2 and b3 below.
    w.days[0].date = QStringLiteral("2026-12-01");
    w.days[0].values.skinTest = QStringLiteral("青霉素");
    w.days[0].values.skinResult = QStringLiteral("(阳性)");
    w.days[1].values.skinTest = QStringLiteral("头孢");
    w.days[1].values.skinResult = QStringLiteral("(阴性)");
    w.days[2].values.pressureAm = QStringLiteral("120/80");
    const QImage chart = TemperatureChart::weekImage(w);
    // The first day column starts at 163, the first day boundary; each day is 78 pixels wide.
    const int b1 = 85 + 78, b2 = 85 + 78 * 2, b3 = 85 + 78 * 3;
    EXPECT_GT(ink(chart, QRect(b1 + 13, 39, 60, 10), Black), 20) << "date";
    // Skin tests share the row at y 906: the drug in black at the left of the column, the result
    // to its right.
    EXPECT_GT(ink(chart, QRect(b1 + 2, 906, 34, 10), Black), 5) << "drug";
    EXPECT_GT(ink(chart, QRect(b1 + 36, 906, 40, 10), Red), 5) << "positive result";
    // A negative result is written in black only, with no red anywhere in the box.
    EXPECT_GT(ink(chart, QRect(b2 + 24, 906, 50, 10), Black), 5) << "negative result";
    EXPECT_EQ(ink(chart, QRect(b2 + 24, 906, 50, 10), Red), 0);
    // The morning blood pressure row lies at y 751, here in the third day's column.
    EXPECT_GT(ink(chart, QRect(b3 + 2, 751, 40, 10), Black), 5) << "morning blood pressure";
}

TEST(ChartDrawingTest, the_blank_form_has_the_grid_and_no_patient)
{
    const QImage blank = TemperatureChart::blankImage();
    const QImage empty = TemperatureChart::weekImage(weekOf(1, {}));
    // The blank form still has the red day boundary and the 41 ℃ line.
    EXPECT_EQ(describe(blank.pixelColor(241, 50)), describe(Red));
    EXPECT_EQ(describe(blank.pixelColor(400, rowY(15))), describe(Black));
    // Below the header line the blank form is the empty week without its day numbers.
    const QRect grid(0, 100, 750, 820);
    // QImage equality compares every pixel, so the strip from y 100 to 919 must match exactly.
    EXPECT_EQ(blank.copy(grid), empty.copy(grid));
    // The top 20 rows differ because the header text is drawn only on the week image.
    EXPECT_NE(blank.copy(0, 0, 750, 20), empty.copy(0, 0, 750, 20));
}

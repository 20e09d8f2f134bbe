#pragma once

#include <QSize>
#include <QString>

// Where things lie on the temperature chart, in pixels of its bitmap: a grid of 13-pixel cells
// from (20, 8), the curve area from row 10 (42 ℃, pulse 180) down to row 55 (33 ℃, pulse 0), and a
// week of 42 time points from column 11.
namespace ChartLayout {

inline constexpr int Cell = 13;
inline constexpr int Left = 20;
inline constexpr int Top = 8;
// The bitmap under the two title lines of the 750 x 1045 print area.
inline constexpr QSize BitmapSize{750, 1045 - 46 - 27};
inline constexpr int SlotsPerWeek = 42;

// Left edge of grid column k (0 to 53) and top edge of grid row r (0 to 73).
constexpr int columnX(int k)
{
    return Left + Cell * k;
}
constexpr int rowY(int r)
{
    return Top + Cell * r;
}

// Rounds num / den to the nearest integer, a half going to the even neighbour (den > 0).
qint64 roundHalfEven(qint64 num, qint64 den);

// The height of a temperature in ℃ and of a pulse or heart rate per minute. Values are taken to
// the hundredth as typed, so that 37.3 ℃ is exactly half-way between two pixels and rounds to
// the even one, as the paper form's scale says, whatever binary fraction stores it.
int temperatureY(double celsius);
int pulseY(double perMinute);

// The slot of a time point within week `week` (1 to 42 when it belongs there) and its x.
inline int slotInWeek(int tag, int week)
{
    return tag - SlotsPerWeek * (week - 1);
}
inline bool inWeek(int tag, int week)
{
    const int s = slotInWeek(tag, week);
    return s >= 1 && s <= SlotsPerWeek;
}
constexpr int slotX(int slot)
{
    return 156 + Cell * slot;
}

// The weeks offered for a highest slot number: tagMax / 42 + 0.5 rounded half to even, so 42
// gives two weeks (the second empty) and 84 gives two; at least one.
int weekCount(int tagMax);

// "10:25" as the chart writes event times: 十时二十五分. An hour or minute outside the words
// keeps its digits ("25:70" gives 25时70分).
QString eventTimeWords(const QString& eventTime);

} // namespace ChartLayout

/*
 * Maps the text of the editor toolbar's font-size and zoom boxes to the integers the editor takes,
 * and builds the heading line of a ward-round note. Font sizes come from two fixed tables, the
 * named sizes and the point sizes. fontSizeItems and fontSizeValue walk both tables in the same
 * order, so every item offered has a value. The lookups compare the whole text exactly, so "12 "
 * or "12pt" give nothing.
 */
#include "records/EditCodes.h"

#include "core/DateTimeText.h"

#include <QList>
#include <QPair>

namespace EditCodes {

namespace {

const QList<QPair<QString, int>>& namedSizes()
{
    // A function-local static built on the first call and shared by both font-size functions.
    static const QList<QPair<QString, int>> sizes = {
        {QStringLiteral("初号"), 42},  {QStringLiteral("小初"), 37},  {QStringLiteral("一号"), -1},
        {QStringLiteral("小一"), -2},  {QStringLiteral("二号"), -3},  {QStringLiteral("小二"), -4},
        {QStringLiteral("三号"), -5},  {QStringLiteral("小三"), -6},  {QStringLiteral("四号"), -7},
        {QStringLiteral("小四"), -8},  {QStringLiteral("五号"), -9},  {QStringLiteral("小五"), -10},
        {QStringLiteral("六号"), -11}, {QStringLiteral("小六"), -12}, {QStringLiteral("七号"), -13},
        {QStringLiteral("小七"), -14},
    };
    return sizes;
}

// Item text is QString::number of each entry, so an offered item always converts back to the same
// number.
const int PointSizes[] = {8,  9,  10, 11, 12, 14,  16,  18,  20,  22,  24, 26,
                          28, 36, 48, 72, 96, 128, 168, 272, 405, 524, 624};

} // namespace

QStringList fontSizeItems()
{
    QStringList items;
    for (const auto& [name, value] : namedSizes())
        items << name;
    for (int points : PointSizes)
        items << QString::number(points);
    return items;
}

std::optional<int> fontSizeValue(const QString& text)
{
    // Named sizes are checked before points. The names are Chinese and the points are digits, so
    // no text matches both.
    for (const auto& [name, value] : namedSizes())
        if (name == text)
            return value;
    for (int points : PointSizes)
        if (QString::number(points) == text)
            return points;
    return std::nullopt;
}

std::optional<int> zoomValue(const QString& text)
{
    // The order here only matters for lookup, and each text appears once, so the first match is
    // the only match.
    static const QList<QPair<QString, int>> zooms = {
        {QStringLiteral("400%"), 400}, {QStringLiteral("300%"), 300}, {QStringLiteral("200%"), 200},
        {QStringLiteral("100%"), 100}, {QStringLiteral("75%"), 75},   {QStringLiteral("50%"), 50},
        {QStringLiteral("25%"), 25},   {QStringLiteral("10%"), 10},   {QStringLiteral("页宽"), 2},
        {QStringLiteral("整页"), 4},   {QStringLiteral("双页"), 3},
    };
    for (const auto& [name, value] : zooms)
        if (name == text)
            return value;
    return std::nullopt;
}

QString wardRoundHeading(const QDateTime& now, const QString& operatorName, const QString& title)
{
    // Keeps the first 16 characters of the formatted time, which the header gives as date and time
    // to the minute. The name and the title are joined with no blank between them, and the title
    // is followed directly by "查房记录".
    return DateTimeText::format(now).left(16) + QString(7, QLatin1Char(' ')) + operatorName +
           title + QStringLiteral("查房记录");
}

} // namespace EditCodes

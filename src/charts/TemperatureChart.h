#pragma once

#include "data/VitalSigns.h"

#include <QImage>
#include <QList>
#include <QString>
#include <array>

class QPainter;

// The patient as the chart's header line names him.
struct ChartHeader
{
    QString name;
    QString sex;
    QString age;
    QString department;
    QString bed;
    QString admission; // the admission time as stored, yyyy-MM-dd HH:mm:ss
    QString patId;
};

// One day of the week: its date as written on the chart (empty when it cannot be known) and the
// values of the day's first row.
struct ChartDay
{
    QString date;
    VitalSigns::DailyValues values;
};

// Everything one week of the chart shows.
struct ChartWeek
{
    ChartHeader header;
    int week = 1;
    QList<VitalSigns::Measurement> rows; // the week's time points, by day and time point
    std::array<ChartDay, 7> days;
};

// Draws the paper form of the temperature chart: grid, scales, labels, legend, curves, marks,
// event texts and daily values, at the pixel positions of the form, without antialiasing so that
// every line and mark lands on whole pixels. The window, the printout and the export all draw
// through here, so they cannot differ.
class TemperatureChart
{
public:
    // Draws a week onto a painter over a bitmap of ChartLayout::BitmapSize.
    static void drawWeek(QPainter& p, const ChartWeek& week);
    // The empty form with blank header fields, for filling in by hand.
    static void drawBlank(QPainter& p);

    // The same as images of ChartLayout::BitmapSize.
    static QImage weekImage(const ChartWeek& week);
    static QImage blankImage();

    // The text that stands under the curve area for an event: the event, a bar and its time in
    // words, written one character under the other.
    static QString eventText(const QString& event, const QString& eventTime);
};

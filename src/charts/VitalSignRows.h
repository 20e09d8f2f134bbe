#pragma once

#include "data/VitalSigns.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class WorkContext;

// The rules of the temperature page, apart from its widgets: the columns of its two grids, what a
// new row holds, who may change and save, and which typed values are taken.
namespace VitalSignRows {

// Columns of the grid over the time points ("体温").
enum MeasurementColumn
{
    MXh,
    MPatId,
    MDate,
    MTime,
    MKind,
    MTemperature,
    MCooled,
    MRespiration,
    MPulse,
    MHeartRate,
    MEvent,
    MEventTime,
    MInDate,
    MRegDate,
    MeasurementColumnCount
};

// Columns of the grid over the days ("血压").
enum DailyColumn
{
    DXh,
    DPatId,
    DDate,
    DOperation,
    DPressureAm,
    DPressurePm,
    DIntake,
    DStools,
    DUrine,
    DOtherOut,
    DWeight,
    DSkinTest,
    DSkinResult,
    DSkinTest2,
    DSkinResult2,
    DOther,
    DInDate,
    DRegDate,
    DailyColumnCount
};

// Titles, one per column; "血压|上午" stands under the group title "血压".
QStringList measurementTitles();
QStringList dailyTitles();

// The time points of the day as the grid shows them ("2" ... "22") and stores them (4 ... 24).
QList<std::pair<QString, int>> timeChoices();
QStringList kindChoices();
QStringList skinResultChoices();

// A row of the table as the grid holds it: the key, stored values and the typed texts.
QVariantList measurementRow(const VitalSigns::Measurement& m);
QVariantList dailyRow(const VitalSigns::DailyValues& d);

// The values a new row starts with, for the patient the work context holds: his number, his
// admission and its day, the time of creation, and for a time point the usual readings.
QHash<int, QVariant> newMeasurement(const WorkContext& ctx, const QDateTime& now);
QHash<int, QVariant> newDailyValues(const WorkContext& ctx, const QDateTime& now);

// A grid row as the table takes it, or absent with the reason in *error. Dates must be days of
// the calendar, a time point one of the six, and readings plausible for a patient:
// temperatures 30 to 45 ℃, pulse and heart rate 20 to 300 per minute, a respiration written as a
// number 0 to 100 per minute, an event time a clock time up to 24:59. An empty reading, or 0 where
// the chart reads 0 as none, is taken as none.
std::optional<VitalSigns::Measurement> measurementFrom(const QVariantList& cells, QString* error);
std::optional<VitalSigns::DailyValues> dailyFrom(const QVariantList& cells, QString* error);

// Changing and saving the chart are for the attending doctor's level and above. Empty when
// allowed, else what to say.
inline const QString NoChangeRight = QStringLiteral("您无权修改此数据！");
inline const QString NoSaveRight = QStringLiteral("您无权保存此数据！");
QString changeRefusal(const QString& ownLevel, const QString& doctorLevel);
QString saveRefusal(const QString& ownLevel, const QString& doctorLevel);

} // namespace VitalSignRows

#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// The temperature chart's two tables: EMR_TWD, one row per patient and time point, and
// EMR_TWDclz, one row per patient and day, with the numbering of the time points that places
// them on the chart.
namespace VitalSigns {

// The six time points of a day as stored in Htime (the hour shown plus two).
inline constexpr int StoredHours[] = {4, 8, 12, 16, 20, 24};

// One row of EMR_TWD. Measured values are absent when the cell is empty.
struct Measurement
{
    qint64 xh = 0; // 0 for a row not yet written
    QString patId;
    QDate date; // Clrq, a day
    std::optional<int> htime;
    QString kind;                      // cllx: 腋表, 口表, 肛表
    std::optional<double> temperature; // kb
    std::optional<double> cooled;      // wljw, after physical cooling
    QString respiration;               // hx, written on the chart as it stands
    std::optional<double> pulse;       // mb
    std::optional<double> heartRate;   // xl
    QString event;
    QString eventTime; // "HH:MM"
    QString inDate;    // canonical admission time
    QString regDate;   // canonical creation time
    std::optional<int> tag;
    QString dayNumber; // zyts
};

// One row of EMR_TWDclz.
struct DailyValues
{
    qint64 xh = 0;
    QString patId;
    QDate date;
    QString daysAfterOperation; // ssts
    QString pressureAm, pressurePm;
    QString intake;                  // zryl
    QString stools, urine, otherOut; // db, nl, qt
    QString weight;
    QString skinTest, skinResult, skinTest2, skinResult2;
    QString other; // lastqt
    QString inDate;
    QString regDate;
};

// What a grid's save writes: new rows, changed rows (whole, by xh) and deleted rows.
template <typename Row> struct Changes
{
    QList<Row> inserts;
    QList<Row> updates;
    QList<qint64> deletions;
};

// The patient's time points in the order of the chart's entry page (by day and time).
QList<Measurement> measurements(const QSqlDatabase& db, const QString& patId);
// The patient's days, by date.
QList<DailyValues> dailyValues(const QSqlDatabase& db, const QString& patId);

// Writes the changes and numbers the patient's time points again, all in one transaction: the
// tags the chart places the points by never disagree with the rows. Throws DbError; nothing is
// written then.
void saveMeasurements(const QSqlDatabase& db, const QString& patId,
                      const Changes<Measurement>& changes);
void saveDailyValues(const QSqlDatabase& db, const QString& patId,
                     const Changes<DailyValues>& changes);

// Numbers the patient's time points (tag and zyts); runs inside the caller's transaction.
void numberTimePoints(const QSqlDatabase& db, const QString& patId);

// The time numbering itself. Points in chart order (by day, then time point); those without a
// day or a time point cannot be placed and are passed over. The first point fixes the base: its
// slot of the day (4 -> 1 ... 24 -> 6) starts the count, or 1 when its time is none of the six,
// and then keeps its old tag. Each later point gets the base slot plus a slot per four hours
// since the base, and the whole days since the base plus one as its day number.
struct TimePoint
{
    qint64 xh = 0;
    QDate date;
    std::optional<int> htime;
};
struct Numbered
{
    qint64 xh = 0;
    std::optional<int> tag; // absent: keep the stored tag
    QString dayNumber;
};
QList<Numbered> numbered(const QList<TimePoint>& inOrder);

// The highest slot number of the patient; absent when he has no numbered time point.
std::optional<int> lastTag(const QSqlDatabase& db, const QString& patId);

// The time points of week `week` (slots 42 (week - 1) + 1 to 42 week), by day and time point.
QList<Measurement> weekMeasurements(const QSqlDatabase& db, const QString& patId, int week);

// The patient's days from first to last (both included), by date; several rows of one day all
// come, the first of them first.
QList<DailyValues> daysBetween(const QSqlDatabase& db, const QString& patId, const QDate& first,
                               const QDate& last);

// The skin-test drugs offered for entry, in table order.
QStringList skinTestDrugs(const QSqlDatabase& db);

} // namespace VitalSigns

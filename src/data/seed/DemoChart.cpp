/*
 * Writes temperature-chart data for five named demo patients: one row per measured time point in
 * EMR_TWD and one row per day in EMR_TWDclz, plus the skin-test drug list in EH_Psyp. Each patient
 * is a Story whose two callbacks produce a reading for a day and chart hour and the day's values;
 * insertStory walks the days from admission up to now, or the discharge day, and asks the
 * callbacks. The values are built from fixed curves plus scatter, so every run gives the same
 * chart. The patients are found by name, so DemoWard's rows must exist first.
 */
#include "data/seed/DemoChart.h"

#include "core/DateTimeText.h"
#include "data/Sql.h"
#include "data/VitalSigns.h"
#include "data/seed/BatchInsert.h"

#include <QDateTime>
#include <cmath>
#include <functional>
#include <optional>

namespace {

QString utf8(const char* s)
{
    return QString::fromUtf8(s);
}

// A small fixed scatter, -span to span, so that curves look measured and are the same every run.
int scatter(int seed, int span)
{
    // The same seed always gives the same result; the final modulo keeps 2 * span + 1 values, so
    // span 1 yields -1, 0 or 1, and scatter(seed, 1) / 10.0 moves a temperature by at most 0.1.
    quint32 x = static_cast<quint32>(seed) * 2654435761U + 0x9e37U;
    x ^= x >> 15;
    x *= 0x2c1b3c6dU;
    x ^= x >> 12;
    return static_cast<int>(x % static_cast<quint32>(2 * span + 1)) - span;
}

double tenth(double v)
{
    // Rounds to one decimal, as the chart records them: 38.26 becomes 38.3.
    return std::round(v * 10) / 10;
}

// How far through its daily swing a fever is at each time point: lowest in the early morning,
// highest in the afternoon.
double swing(int hour)
{
    switch (hour) {
    case 2:
        return 0.35;
    case 6:
        return 0.0;
    case 10:
        return 0.45;
    case 14:
        return 1.0;
    case 18:
        return 0.8;
    default:
        // Chart hours other than 2, 6, 10, 14 and 18 fall back to 0.55.
        return 0.55;
    }
}

// The ward's routine: six readings a day with fever, four in the first three days, two later.
bool routine(int day, int hour, bool fever)
{
    // A fever day is measured at every time point the caller offers, so its curve shows the whole
    // daily swing.
    if (fever)
        return true;
    if (day < 3)
        return hour == 6 || hour == 10 || hour == 14 || hour == 18;
    return hour == 6 || hour == 14;
}

// Zero in cooled or heartRate means no value; insertStory then leaves the column NULL. event and
// eventTime go to the event columns unchanged, except on the first point, which insertStory marks
// as the admission.
struct Reading
{
    double temperature = 0;
    double cooled = 0;
    int respiration = 0;
    int pulse = 0;
    int heartRate = 0; // 0: not written
    QString event;
    QString eventTime;
};

// Each field is written positionally into the EMR_TWDclz column list in insertStory, and a field
// left empty is stored as empty text.
struct DayValues
{
    QString operationDay, am, pm, intake, stools, urine, other, weight;
    QString skin, skinResult, skin2, skinResult2;
};

struct Story
{
    const char* patient;
    const char* kind; // cllx
    int lastDay;      // day of discharge counted from 0, or -1 while in hospital
    // The reading at a time point (hour as the chart shows it), or none when nobody measured;
    // first: the first time point after admission, always measured.
    std::function<std::optional<Reading>(int day, int hour, bool first)> reading;
    std::function<DayValues(int day)> values;
};

QString pressure(int systolic, int diastolic)
{
    return QStringLiteral("%1/%2").arg(systolic).arg(diastolic);
}

// 罗桂珍: an exacerbation of COPD with pneumonia; high fever cooled with ice packs, falling
// within a week of antibiotics. Allergic to penicillin.
Story copdWithFever()
{
    // Fever lasts while the day's peak is at least 37.5, i.e. days 0 to 5; from day 6 the peak is
    // 0 and only the routine hours are read.
    static const double peaks[] = {38.8, 39.4, 39.1, 38.5, 37.9, 37.5};
    const auto peak = [](int day) { return day < 6 ? peaks[day] : 0.0; };
    Story s{"罗桂珍", "腋表", -1, {}, {}};
    s.reading = [peak](int day, int hour, bool first) -> std::optional<Reading> {
        const bool fever = peak(day) >= 37.5;
        if (!first && !routine(day, hour, fever))
            return std::nullopt;
        const int seed = day * 24 + hour;
        Reading r;
        // With fever the curve runs from peak - 1.1 in the early morning to the peak in the
        // afternoon. Example: day 1, peak 39.4, hour 14, swing 1.0 gives 39.4 ± 0.1; hour 6, swing
        // 0.0 gives 38.3 ± 0.1.
        r.temperature = fever ? tenth(peak(day) - 1.1 + 1.1 * swing(hour) + scatter(seed, 1) / 10.0)
                              : tenth(36.4 + 0.4 * swing(hour) + scatter(seed, 1) / 10.0);
        // Only readings of 39.0 and above get a cooled value, 0.8 lower, which the chart shows as
        // physical cooling.
        if (r.temperature >= 39.0)
            r.cooled = tenth(r.temperature - 0.8);
        // Pulse rises 10 per degree above 37: 39.4 gives 104, then ± 3.
        r.pulse = int(std::lround(80 + (r.temperature - 37) * 10)) + scatter(seed + 7, 3);
        r.respiration = (day < 3 ? 26 : day < 6 ? 22 : 20) + scatter(seed + 3, 1);
        return r;
    };
    s.values = [](int day) {
        DayValues v;
        v.am = pressure(138 - std::min(day, 8) + scatter(day, 4), 86 - std::min(day, 6));
        v.pm = pressure(134 - std::min(day, 8) + scatter(day + 50, 4), 84 - std::min(day, 6));
        v.intake = day < 4 ? QStringLiteral("2000") : QStringLiteral("1500");
        v.stools = day % 3 == 2 ? QStringLiteral("0") : QStringLiteral("1");
        v.urine = QString::number(1500 + 50 * scatter(day + 9, 3));
        if (day % 7 == 0)
            v.weight = day == 0 ? QStringLiteral("48.5") : QStringLiteral("48");
        if (day == 0) {
            v.skin = utf8("青霉素");
            v.skinResult = utf8("(阳性)");
            v.skin2 = utf8("头孢他啶");
            v.skinResult2 = utf8("(阴性)");
        }
        return v;
    };
    return s;
}

// 黄玉兰: heart failure with atrial fibrillation at 81; the pulse at the wrist lags the heart
// rate until the rate is controlled, and one night her temperature is too low to read.
Story heartFailure()
{
    // Heart rates for days 0 to 15; later days keep the last value through std::min(day, 15).
    static const int rates[] = {126, 118, 110, 104, 98, 94, 90, 88, 86, 84, 82, 82, 80, 80, 78, 78};
    Story s{"黄玉兰", "腋表", -1, {}, {}};
    s.reading = [](int day, int hour, bool first) -> std::optional<Reading> {
        // These two night points are read even though routine() skips them, and their values
        // replace the computed temperature.
        const bool cold = day == 2 && (hour == 2 || hour == 6);
        if (!first && !cold && !routine(day, hour, false))
            return std::nullopt;
        const int seed = 1000 + day * 24 + hour;
        Reading r;
        r.temperature = tenth(36.3 + 0.4 * swing(hour) + scatter(seed, 1) / 10.0);
        if (cold)
            r.temperature = hour == 2 ? 34.2 : 35.4;
        r.heartRate = rates[std::min(day, 15)] + scatter(seed + 5, 3);
        // The deficit between heart rate and pulse is 22 on day 0 and shrinks by 3 a day to a
        // floor of 4 from day 6 on: day 2, rate 110 gives a pulse near 94.
        r.pulse = r.heartRate - std::max(4, 22 - 3 * day) - scatter(seed + 11, 1);
        r.respiration = (day < 4 ? 24 : 20) + scatter(seed + 2, 1);
        return r;
    };
    s.values = [](int day) {
        DayValues v;
        v.am = pressure(156 - 3 * std::min(day, 9) + scatter(day + 3, 3), 94 - std::min(day, 16));
        v.pm = pressure(150 - 3 * std::min(day, 9) + scatter(day + 31, 3), 90 - std::min(day, 14));
        v.intake = QStringLiteral("1000");
        v.stools = day % 2 ? QStringLiteral("1") : QStringLiteral("0");
        v.urine = day < 6 ? QStringLiteral("2400") : QString::number(1600 + 50 * scatter(day, 2));
        v.weight = QString::number(std::max(57.2, 62.0 - 0.6 * day), 'f', 1);
        return v;
    };
    return s;
}

// 吴凤英: paroxysmal atrial fibrillation; on her second day a run of fast fibrillation takes the
// pulse above the scale before it settles back to sinus rhythm. Temperatures by mouth.
Story fastFibrillation()
{
    Story s{"吴凤英", "口表", -1, {}, {}};
    s.reading = [](int day, int hour, bool first) -> std::optional<Reading> {
        // Every time point from 14 on day 1 is read, and (hour - 14) / 4 picks the row: 14 gives
        // row 0 (196/184), 18 row 1, 22 row 2.
        const bool attack = day == 1 && hour >= 14;
        if (!first && !attack && !routine(day, hour, false))
            return std::nullopt;
        const int seed = 2000 + day * 24 + hour;
        Reading r;
        r.temperature = tenth(36.5 + 0.3 * swing(hour) + scatter(seed, 1) / 10.0);
        r.pulse = 74 + scatter(seed + 4, 4);
        r.heartRate = r.pulse;
        if (attack) {
            const int rates[][2] = {{196, 184}, {138, 122}, {104, 98}};
            const int i = (hour - 14) / 4;
            r.heartRate = rates[i][0];
            r.pulse = rates[i][1];
        }
        // A reading where temperature and pulse share the point of the grid.
        if (day == 4 && hour == 14) {
            r.temperature = 37.0;
            r.pulse = r.heartRate = 80;
        }
        r.respiration = 18 + scatter(seed + 6, 1);
        return r;
    };
    s.values = [](int day) {
        DayValues v;
        v.am = pressure(136 + scatter(day + 5, 5), 84 + scatter(day + 6, 3));
        v.pm = pressure(132 + scatter(day + 15, 5), 82 + scatter(day + 16, 3));
        v.stools = QStringLiteral("1");
        if (day % 7 == 0)
            v.weight = QStringLiteral("63");
        return v;
    };
    return s;
}

// An operation on day `operationDay`: the absorption fever after it, the days after it counted
// on the chart, the skin test of the antibiotic given before it.
Story surgery(const char* patient, int operationDay, const char* operationTime, int lastDay,
              const char* dischargeTime, double feverBefore)
{
    Story s{patient, "腋表", lastDay, {}, {}};
    const QString opTime = utf8(operationTime);
    const QString outTime = dischargeTime ? utf8(dischargeTime) : QString();
    const int opHour = opTime.left(2).toInt();
    // Moves a clock hour up to the next chart point of the 2, 6, 10, 14, 18, 22 grid: 8 (08:30)
    // gives 10, 13 (13:20) gives 14, 14 stays 14.
    const auto pointOf = [](int hour) { return hour < 2 ? 2 : 2 + ((hour - 2 + 3) / 4) * 4; };
    // A fever before the operation is only on days 0 and 1 and only when feverBefore is given;
    // after it come 38.1 and 37.6 on the next two days, both at or above the 37.5 fever threshold.
    const auto peak = [=](int day) {
        if (day < operationDay)
            return day < 2 ? feverBefore : 0.0;
        if (day == operationDay + 1)
            return 38.1;
        if (day == operationDay + 2)
            return 37.6;
        return 0.0;
    };
    s.reading = [=](int day, int hour, bool first) -> std::optional<Reading> {
        const bool fever = peak(day) >= 37.5;
        const bool operation = day == operationDay && hour == pointOf(opHour);
        // The discharge check is only evaluated when lastDay is set, so a null dischargeTime
        // (empty outTime) is never read.
        const bool discharge =
            lastDay >= 0 && day == lastDay && hour == pointOf(outTime.left(2).toInt());
        if (!first && !operation && !discharge && !routine(day, hour, fever))
            return std::nullopt;
        // Nothing is measured on the discharge day after the discharge point.
        if (lastDay >= 0 && day == lastDay && hour > pointOf(outTime.left(2).toInt()))
            return std::nullopt;
        // operationDay enters the seed so that two surgery patients charted on the same days do
        // not get identical curves.
        const int seed = 3000 + operationDay * 97 + day * 24 + hour;
        Reading r;
        r.temperature = fever ? tenth(peak(day) - 0.9 + 0.9 * swing(hour) + scatter(seed, 1) / 10.0)
                              : tenth(36.4 + 0.4 * swing(hour) + scatter(seed, 1) / 10.0);
        r.pulse = int(std::lround(76 + (r.temperature - 37) * 10)) + scatter(seed + 9, 3);
        // Points from the operation hour onwards on the operation day carry a pulse 12 higher.
        if (day == operationDay && hour >= opHour)
            r.pulse += 12;
        r.respiration = 19 + scatter(seed + 1, 1);
        if (operation) {
            r.event = utf8("手术");
            r.eventTime = opTime;
        }
        if (discharge) {
            r.event = utf8("出院");
            r.eventTime = outTime;
        }
        return r;
    };
    s.values = [=](int day) {
        DayValues v;
        v.am = pressure(124 + scatter(day + 70, 4), 78 + scatter(day + 71, 3));
        // The afternoon pressure is only written up to two days after the operation.
        if (day <= operationDay + 2)
            v.pm = pressure(128 + scatter(day + 72, 4), 80 + scatter(day + 73, 3));
        // The post-operative day count starts at 1 the day after the operation.
        if (day > operationDay)
            v.operationDay = QString::number(day - operationDay);
        if (day == operationDay) {
            v.intake = QStringLiteral("2500");
            v.other = utf8("引流50ml");
        }
        v.stools = day == operationDay ? QStringLiteral("0") : QStringLiteral("1");
        if (day == operationDay - 1) {
            v.skin = utf8("头孢呋辛");
            v.skinResult = utf8("(阴性)");
        }
        if (day == 0)
            v.weight = QStringLiteral("61");
        return v;
    };
    return s;
}

const QStringList kSkinTestDrugs = {QStringLiteral("青霉素"),   QStringLiteral("头孢呋辛"),
                                    QStringLiteral("头孢曲松"), QStringLiteral("头孢他啶"),
                                    QStringLiteral("链霉素"),   QStringLiteral("破伤风抗毒素"),
                                    QStringLiteral("普鲁卡因"), QStringLiteral("细胞色素C")};

void insertStory(const QSqlDatabase& db, const Story& s, const QDateTime& now)
{
    // Ordering by PatNo takes the first row with that name when a patient has several admissions.
    const QSqlRecord admission =
        Sql::first(db,
                   QStringLiteral("SELECT PatId, InDate FROM EH_PatBasInf WHERE PatName = ? "
                                  "ORDER BY PatNo"),
                   {utf8(s.patient)});
    if (admission.isEmpty())
        throw DbError(QStringLiteral("演示病区中没有病人 %1。").arg(utf8(s.patient)));
    const QString patId = Sql::text(admission, QStringLiteral("PatId"));
    const QString inDate = DateTimeText::canonical(admission.value(QStringLiteral("InDate")));
    const QDateTime admitted = DateTimeText::parse(inDate);

    QList<VitalSigns::Measurement> points;
    QList<std::pair<QDate, DayValues>> days;
    // Each day up to today, or up to the discharge day, gets a daily row even when none of its
    // time points was measured.
    for (int day = 0;; ++day) {
        const QDate date = admitted.date().addDays(day);
        if (date > now.date() || (s.lastDay >= 0 && day > s.lastDay))
            break;
        days.append({date, s.values(day)});
        for (int stored : VitalSigns::StoredHours) {
            // The stored hour is two above the chart hour the Story works with: a stored value of
            // 16 is read as chart hour 14.
            const int hour = stored - 2;
            const QDateTime at(date, QTime(hour, 0));
            // Points before the admission time or after now are never offered, so the first point
            // passed with first set is the first one after admission.
            if (at < admitted || at > now)
                continue;
            const bool first = points.isEmpty();
            const std::optional<Reading> r = s.reading(day, hour, first);
            if (!r)
                continue;
            VitalSigns::Measurement m;
            m.patId = patId;
            m.date = date;
            m.htime = stored;
            m.kind = utf8(s.kind);
            m.temperature = r->temperature;
            if (r->cooled > 0)
                m.cooled = r->cooled;
            m.respiration = QString::number(r->respiration);
            m.pulse = r->pulse;
            if (r->heartRate > 0)
                m.heartRate = r->heartRate;
            m.event = r->event;
            m.eventTime = r->eventTime;
            if (first) {
                m.event = utf8("入院");
                m.eventTime = admitted.toString(QStringLiteral("HH:mm"));
            }
            m.inDate = inDate;
            // RegDate is 20 minutes after the point but never later than now, so no registration
            // lies in the future.
            m.regDate = DateTimeText::format(std::min(at.addSecs(20 * 60), now));
            points.append(m);
        }
    }

    QList<VitalSigns::TimePoint> order;
    for (int i = 0; i < points.size(); ++i)
        order.append({i, points[i].date, points[i].htime});
    // numbered() returns the index it was given in xh, which is how the tag and day number find
    // their way back to the matching point.
    for (const VitalSigns::Numbered& n : VitalSigns::numbered(order)) {
        points[n.xh].tag = n.tag;
        points[n.xh].dayNumber = n.dayNumber;
    }
    // A missing optional becomes a NULL of double type rather than 0.
    const auto number = [](const std::optional<double>& v) {
        return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>());
    };
    BatchInsert rows(db, QStringLiteral("EMR_TWD"),
                     {QStringLiteral("PatId"), QStringLiteral("Clrq"), QStringLiteral("Htime"),
                      QStringLiteral("cllx"), QStringLiteral("kb"), QStringLiteral("wljw"),
                      QStringLiteral("hx"), QStringLiteral("mb"), QStringLiteral("xl"),
                      QStringLiteral("event"), QStringLiteral("eventtime"),
                      QStringLiteral("InDate"), QStringLiteral("RegDate"), QStringLiteral("tag"),
                      QStringLiteral("zyts")});
    // Values follow the column list above position by position; a point without a tag gets a NULL
    // integer.
    for (const VitalSigns::Measurement& m : points)
        rows.add({m.patId, DateTimeText::format(QDateTime(m.date, QTime(0, 0))), *m.htime, m.kind,
                  number(m.temperature), number(m.cooled), m.respiration, number(m.pulse),
                  number(m.heartRate), m.event, m.eventTime, m.inDate, m.regDate,
                  m.tag ? QVariant(*m.tag) : QVariant(QMetaType::fromType<int>()), m.dayNumber});
    rows.finish();

    BatchInsert daily(db, QStringLiteral("EMR_TWDclz"),
                      {QStringLiteral("PatId"), QStringLiteral("Clrq"), QStringLiteral("ssts"),
                       QStringLiteral("xyam"), QStringLiteral("xypm"), QStringLiteral("zryl"),
                       QStringLiteral("db"), QStringLiteral("nl"), QStringLiteral("qt"),
                       QStringLiteral("tz"), QStringLiteral("ps"), QStringLiteral("psjg"),
                       QStringLiteral("PsTwo"), QStringLiteral("PsjgTwo"), QStringLiteral("lastqt"),
                       QStringLiteral("InDate"), QStringLiteral("RegDate")});
    for (const auto& [date, v] : days)
        daily.add({patId, DateTimeText::format(QDateTime(date, QTime(0, 0))), v.operationDay, v.am,
                   v.pm, v.intake, v.stools, v.urine, v.other, v.weight, v.skin, v.skinResult,
                   v.skin2, v.skinResult2, QString(), inDate,
                   DateTimeText::format(std::min(QDateTime(date, QTime(9, 0)), now))});
    daily.finish();
}

} // namespace

namespace DemoChart {

void insert(const QSqlDatabase& db, const QString& today)
{
    const QDateTime now = DateTimeText::parse(today);
    // An invalid today would give an empty day loop, so it fails early with DbError instead.
    if (!now.isValid())
        throw DbError(QStringLiteral("演示数据的日期无效：%1").arg(today));
    BatchInsert drugs(db, QStringLiteral("EH_Psyp"), {QStringLiteral("psyp")});
    for (const QString& d : kSkinTestDrugs)
        drugs.add({d});
    drugs.finish();
    // The second surgery patient is discharged on day 9 at 10:05 and had fever (38.4 peak) on days
    // 0 and 1; the first has no discharge and no fever before the operation.
    for (const Story& s : {copdWithFever(), heartFailure(), fastFibrillation(),
                           surgery("邓淑华", 2, "08:30", -1, nullptr, 0),
                           surgery("傅秀兰", 2, "13:20", 9, "10:05", 38.4)})
        insertStory(db, s, now);
}

} // namespace DemoChart

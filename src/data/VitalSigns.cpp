/*
 * Reads and writes the chart's measurements (EMR_TWD) and daily values (EMR_TWDclz), turning
 * columns that may hold text, numbers or dates into typed fields and back. Rows are read through
 * measurementOf and dailyOf and written through valuesOf, whose order must match the column lists
 * of saveMeasurements and saveDailyValues. Each save of either table runs in one transaction that
 * ends with numberTimePoints. That function renumbers each measurement's slot (tag) and day (zyts)
 * from the first usable measurement, and weekMeasurements later selects a week by those slots.
 */
#include "data/VitalSigns.h"

#include "core/DateTimeText.h"
#include "data/Sql.h"

#include <QSqlRecord>

namespace VitalSigns {

namespace {

// Unlike the save columns, the read lists also take xh, tag and zyts; only numberTimePoints writes
// tag and zyts.
const QString kMeasurementColumns =
    QStringLiteral("xh, PatId, Clrq, Htime, cllx, kb, wljw, hx, mb, xl, event, eventtime, InDate, "
                   "RegDate, tag, zyts");

const QString kDailyColumns =
    QStringLiteral("xh, PatId, Clrq, ssts, xyam, xypm, zryl, db, nl, qt, tz, ps, psjg, PsTwo, "
                   "PsjgTwo, lastqt, InDate, RegDate");

QString text(const QSqlRecord& r, const char* column)
{
    return Sql::text(r, QString::fromLatin1(column));
}

// Reads the value as text, so numeric and text columns both work: " 36.5 " gives 36.5, while empty
// or non-numeric text gives none, as NULL does.
std::optional<double> number(const QSqlRecord& r, const char* column)
{
    const QVariant v = r.value(QString::fromLatin1(column));
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// "8" gives 8, but "8.0" gives none, since toInt accepts no decimal point.
std::optional<int> integer(const QSqlRecord& r, const char* column)
{
    const QVariant v = r.value(QString::fromLatin1(column));
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const int i = v.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(i) : std::nullopt;
}

// Days and times are stored as canonical text, which is read without the general parser: a
// week of the chart reads a few hundred of them for every drawing.
QDate canonicalDay(QStringView t)
{
    // Only the separators at positions 4 and 7, and at 10 when the text is longer, are checked,
    // and the three fields must parse as numbers. An impossible field such as month 13 yields an
    // invalid QDate, which callers treat as no match.
    if (t.size() < 10 || t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-') ||
        (t.size() > 10 && t[10] != QLatin1Char(' ')))
        return {};
    bool y = false, m = false, d = false;
    const QDate date(t.mid(0, 4).toInt(&y), t.mid(5, 2).toInt(&m), t.mid(8, 2).toInt(&d));
    return y && m && d ? date : QDate();
}

QDate day(const QSqlRecord& r, const char* column)
{
    const QVariant v = r.value(QString::fromLatin1(column));
    if (v.isNull())
        return {};
    // Only text can take the quick path; date-time values and other text layouts go through
    // DateTimeText.
    if (v.typeId() == QMetaType::QString) {
        if (v.toString().trimmed().isEmpty())
            return {};
        const QDate quick = canonicalDay(v.toString());
        if (quick.isValid())
            return quick;
    }
    return DateTimeText::parse(DateTimeText::canonical(v)).date();
}

QString dateTime(const QSqlRecord& r, const char* column)
{
    const QVariant v = r.value(QString::fromLatin1(column));
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return {};
        // Nineteen characters in the full "yyyy-MM-dd HH:mm:ss" layout are returned trimmed as
        // they are; anything else is rewritten by DateTimeText::canonical.
        if (t.size() == 19 && canonicalDay(t).isValid() && t[13] == QLatin1Char(':') &&
            t[16] == QLatin1Char(':'))
            return t;
    }
    return DateTimeText::canonical(v);
}

QVariant bound(const std::optional<double>& v)
{
    // An empty value binds as a NULL that still carries its type, not as an invalid QVariant.
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>());
}

QVariant bound(const std::optional<int>& v)
{
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<int>());
}

// Days are stored as midnight of the day, like every date-time of the program.
QVariant bound(const QDate& d)
{
    // An invalid date binds as a NULL string.
    return d.isValid() ? QVariant(DateTimeText::format(QDateTime(d, QTime(0, 0))))
                       : QVariant(QMetaType::fromType<QString>());
}

Measurement measurementOf(const QSqlRecord& r)
{
    Measurement m;
    // xh is the row key; updates and deletions address rows by it.
    m.xh = r.value(QStringLiteral("xh")).toLongLong();
    m.patId = text(r, "PatId");
    m.date = day(r, "Clrq");
    m.htime = integer(r, "Htime");
    m.kind = text(r, "cllx");
    m.temperature = number(r, "kb");
    m.cooled = number(r, "wljw");
    m.respiration = text(r, "hx");
    m.pulse = number(r, "mb");
    m.heartRate = number(r, "xl");
    m.event = text(r, "event");
    m.eventTime = text(r, "eventtime");
    // Of the two dates only InDate is normalized; RegDate is kept as stored.
    m.inDate = dateTime(r, "InDate");
    m.regDate = text(r, "RegDate");
    m.tag = integer(r, "tag");
    m.dayNumber = text(r, "zyts");
    return m;
}

DailyValues dailyOf(const QSqlRecord& r)
{
    DailyValues d;
    d.xh = r.value(QStringLiteral("xh")).toLongLong();
    d.patId = text(r, "PatId");
    d.date = day(r, "Clrq");
    d.daysAfterOperation = text(r, "ssts");
    d.pressureAm = text(r, "xyam");
    d.pressurePm = text(r, "xypm");
    d.intake = text(r, "zryl");
    d.stools = text(r, "db");
    d.urine = text(r, "nl");
    d.otherOut = text(r, "qt");
    d.weight = text(r, "tz");
    d.skinTest = text(r, "ps");
    d.skinResult = text(r, "psjg");
    d.skinTest2 = text(r, "PsTwo");
    d.skinResult2 = text(r, "PsjgTwo");
    d.other = text(r, "lastqt");
    d.inDate = dateTime(r, "InDate");
    d.regDate = text(r, "RegDate");
    return d;
}

QVariantList valuesOf(const Measurement& m)
{
    // Thirteen values in the order of saveMeasurements' columns; xh, tag and dayNumber stay out.
    return {m.patId,       bound(m.date),        bound(m.htime),
            m.kind,        bound(m.temperature), bound(m.cooled),
            m.respiration, bound(m.pulse),       bound(m.heartRate),
            m.event,       m.eventTime,          m.inDate,
            m.regDate};
}

QVariantList valuesOf(const DailyValues& d)
{
    // Seventeen values in the order of saveDailyValues' columns.
    return {d.patId,      bound(d.date), d.daysAfterOperation,
            d.pressureAm, d.pressurePm,  d.intake,
            d.stools,     d.urine,       d.otherOut,
            d.weight,     d.skinTest,    d.skinResult,
            d.skinTest2,  d.skinResult2, d.other,
            d.inDate,     d.regDate};
}

// The slot of a stored time point within its day, 1 to 6; 0 for none of the six.
int slotOfDay(int htime)
{
    // The first of the six stored hours equal to htime wins.
    for (int i = 0; i < 6; ++i)
        if (StoredHours[i] == htime)
            return i + 1;
    return 0;
}

} // namespace

QList<Measurement> measurements(const QSqlDatabase& db, const QString& patId)
{
    QList<Measurement> out;
    for (const QSqlRecord& r :
         Sql::rows(db,
                   QStringLiteral("SELECT %1 FROM EMR_TWD WHERE PatId = ? ORDER BY Clrq, Htime, xh")
                       .arg(kMeasurementColumns),
                   {patId.trimmed()}))
        out.append(measurementOf(r));
    return out;
}

QList<DailyValues> dailyValues(const QSqlDatabase& db, const QString& patId)
{
    QList<DailyValues> out;
    for (const QSqlRecord& r :
         Sql::rows(db,
                   QStringLiteral("SELECT %1 FROM EMR_TWDclz WHERE PatId = ? ORDER BY Clrq, xh")
                       .arg(kDailyColumns),
                   {patId.trimmed()}))
        out.append(dailyOf(r));
    return out;
}

namespace {

// One batch of a grid into its table, with the time points numbered again in the same
// transaction: they are numbered after every save of the chart, whichever table it wrote.
// The columns are this file's own names in valuesOf() order, never input.
template <typename Row>
void saveChanges(const QSqlDatabase& db, const QString& patId, const QString& table,
                 const QStringList& columns, const Changes<Row>& changes)
{
    // For the daily table, seventeen "column = ?" assignments plus the xh placeholder make
    // eighteen parameters, filled by valuesOf(row) with row.xh appended.
    QStringList assignments;
    for (const QString& c : columns)
        assignments << c + QStringLiteral(" = ?");
    const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE xh = ?")
                               .arg(table, assignments.join(QStringLiteral(", ")));
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, columns.join(QStringLiteral(", ")),
                 QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    Transaction t(db);
    // Runs deletions, then updates, then inserts. Numbering comes last so it sees the new rows and
    // none of the deleted ones.
    for (qint64 xh : changes.deletions)
        Sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE xh = ?").arg(table), {xh});
    for (const Row& row : changes.updates)
        Sql::exec(db, update, valuesOf(row) << row.xh);
    for (const Row& row : changes.inserts)
        Sql::exec(db, insert, valuesOf(row));
    numberTimePoints(db, patId);
    t.commit();
}

} // namespace

void saveMeasurements(const QSqlDatabase& db, const QString& patId,
                      const Changes<Measurement>& changes)
{
    // Must list the same columns in the same order as valuesOf(Measurement).
    static const QStringList columns = {
        QStringLiteral("PatId"),  QStringLiteral("Clrq"),      QStringLiteral("Htime"),
        QStringLiteral("cllx"),   QStringLiteral("kb"),        QStringLiteral("wljw"),
        QStringLiteral("hx"),     QStringLiteral("mb"),        QStringLiteral("xl"),
        QStringLiteral("event"),  QStringLiteral("eventtime"), QStringLiteral("InDate"),
        QStringLiteral("RegDate")};
    saveChanges(db, patId, QStringLiteral("EMR_TWD"), columns, changes);
}

void saveDailyValues(const QSqlDatabase& db, const QString& patId,
                     const Changes<DailyValues>& changes)
{
    static const QStringList columns = {
        QStringLiteral("PatId"),  QStringLiteral("Clrq"),    QStringLiteral("ssts"),
        QStringLiteral("xyam"),   QStringLiteral("xypm"),    QStringLiteral("zryl"),
        QStringLiteral("db"),     QStringLiteral("nl"),      QStringLiteral("qt"),
        QStringLiteral("tz"),     QStringLiteral("ps"),      QStringLiteral("psjg"),
        QStringLiteral("PsTwo"),  QStringLiteral("PsjgTwo"), QStringLiteral("lastqt"),
        QStringLiteral("InDate"), QStringLiteral("RegDate")};
    saveChanges(db, patId, QStringLiteral("EMR_TWDclz"), columns, changes);
}

QList<Numbered> numbered(const QList<TimePoint>& inOrder)
{
    QList<Numbered> out;
    bool haveBase = false;
    QDate baseDate;
    int baseHour = 0;
    int baseSlot = 1;
    for (const TimePoint& p : inOrder) {
        // Points without a valid day or hour get no entry, so their stored tag and zyts stay as
        // they are.
        if (!p.date.isValid() || !p.htime)
            continue;
        if (!haveBase) {
            haveBase = true;
            baseDate = p.date;
            baseHour = *p.htime;
            // The first usable point starts day 1. Its tag is its slot, or none when its hour is
            // not one of the six, in which case counting goes on from slot 1.
            const int slot = slotOfDay(*p.htime);
            baseSlot = slot > 0 ? slot : 1;
            out.append(
                {p.xh, slot > 0 ? std::optional<int>(slot) : std::nullopt, QStringLiteral("1")});
            continue;
        }
        // Whole hours: both times are midnight plus whole hours, so no clock (and no change to
        // summer time) enters the count.
        const qint64 hours = baseDate.daysTo(p.date) * 24 + (*p.htime - baseHour);
        // Each four hours is one slot and each 24 hours one day. With base slot 2, a point 27
        // hours later gets tag 2 + 27 / 4 = 8 and day 27 / 24 + 1 = 2. Points are expected in day
        // and hour order, as numberTimePoints passes them.
        out.append({p.xh, int(baseSlot + hours / 4), QString::number(hours / 24 + 1)});
    }
    return out;
}

void numberTimePoints(const QSqlDatabase& db, const QString& patId)
{
    QList<TimePoint> points;
    for (const QSqlRecord& r : Sql::rows(db,
                                         QStringLiteral("SELECT xh, Clrq, Htime FROM EMR_TWD "
                                                        "WHERE PatId = ? ORDER BY Clrq, Htime, xh"),
                                         {patId.trimmed()}))
        points.append(
            {r.value(QStringLiteral("xh")).toLongLong(), day(r, "Clrq"), integer(r, "Htime")});
    for (const Numbered& n : numbered(points)) {
        // Without a tag only zyts is written, so the stored tag stays.
        if (n.tag)
            Sql::exec(db, QStringLiteral("UPDATE EMR_TWD SET tag = ?, zyts = ? WHERE xh = ?"),
                      {*n.tag, n.dayNumber, n.xh});
        else
            Sql::exec(db, QStringLiteral("UPDATE EMR_TWD SET zyts = ? WHERE xh = ?"),
                      {n.dayNumber, n.xh});
    }
}

std::optional<int> lastTag(const QSqlDatabase& db, const QString& patId)
{
    const QVariant v =
        Sql::scalar(db, QStringLiteral("SELECT max(tag) AS TagMax FROM EMR_TWD WHERE PatId = ?"),
                    {patId.trimmed()});
    // Both an invalid and a NULL maximum give none; a NULL maximum is what a patient without
    // tagged rows yields.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toInt();
}

QList<Measurement> weekMeasurements(const QSqlDatabase& db, const QString& patId, int week)
{
    QList<Measurement> out;
    // Six slots a day make 42 a week: week 1 takes tags 1 to 42, and week 2 takes tags 43 to 84.
    for (const QSqlRecord& r :
         Sql::rows(db,
                   QStringLiteral("SELECT %1 FROM EMR_TWD WHERE PatId = ? AND tag > ? AND tag < ? "
                                  "ORDER BY Clrq, Htime, xh")
                       .arg(kMeasurementColumns),
                   {patId.trimmed(), 42 * week - 42, 42 * week + 1}))
        out.append(measurementOf(r));
    return out;
}

QList<DailyValues> daysBetween(const QSqlDatabase& db, const QString& patId, const QDate& first,
                               const QDate& last)
{
    // Text bounds catch a day stored with or without its midnight.
    QList<DailyValues> out;
    // The day after the last day is an exclusive bound, so every row of the last day itself is
    // included.
    for (const QSqlRecord& r :
         Sql::rows(db,
                   QStringLiteral("SELECT %1 FROM EMR_TWDclz WHERE PatId = ? AND Clrq >= ? AND "
                                  "Clrq < ? ORDER BY Clrq, xh")
                       .arg(kDailyColumns),
                   {patId.trimmed(), DateTimeText::formatDate(first),
                    DateTimeText::formatDate(last.addDays(1))}))
        out.append(dailyOf(r));
    return out;
}

QStringList skinTestDrugs(const QSqlDatabase& db)
{
    QStringList out;
    // Returns every row in id order; duplicates are kept.
    for (const QSqlRecord& r :
         Sql::rows(db, QStringLiteral("SELECT psyp FROM EH_Psyp ORDER BY id")))
        out << text(r, "psyp");
    return out;
}

} // namespace VitalSigns

#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include "data/Sql.h"
#include "data/VitalSigns.h"

#include <QSqlRecord>

namespace {

const QString Patient = QStringLiteral("1001");

VitalSigns::Measurement reading(const QString& date, std::optional<int> htime,
                                const QString& patId = Patient)
{
    VitalSigns::Measurement m;
    m.patId = patId;
    m.date = QDate::fromString(date, Qt::ISODate);
    m.htime = htime;
    m.kind = QStringLiteral("腋表");
    m.temperature = 36.5;
    m.pulse = 75;
    m.respiration = QStringLiteral("20");
    m.inDate = QStringLiteral("2011-05-03 10:20:00");
    m.regDate = QStringLiteral("2011-05-03 11:00:00");
    return m;
}

} // namespace

class VitalSignsTest : public DbTest
{
protected:
    void add(const QList<VitalSigns::Measurement>& rows)
    {
        VitalSigns::Changes<VitalSigns::Measurement> c;
        c.inserts = rows;
        VitalSigns::saveMeasurements(db(), Patient, c);
    }

    // (date, Htime, tag, zyts) of the patient's rows by day and time.
    QStringList numbering(const QString& patId = Patient)
    {
        QStringList out;
        for (const VitalSigns::Measurement& m : VitalSigns::measurements(db(), patId))
            out << QStringLiteral("%1 %2 -> %3 %4")
                       .arg(m.date.toString(Qt::ISODate))
                       .arg(m.htime ? QString::number(*m.htime) : QStringLiteral("-"))
                       .arg(m.tag ? QString::number(*m.tag) : QStringLiteral("-"))
                       .arg(m.dayNumber);
        return out;
    }
};

TEST_P(VitalSignsTest, time_points_are_numbered_from_the_first_measured_day)
{
    struct Case
    {
        const char* what;
        QList<std::pair<const char*, int>> rows; // day, Htime, entered in this order
        QStringList expected;
    };
    const Case cases[] = {
        {"day 1 at 10 and day 2 at 2: 16 hours are four slots and less than a day",
         {{"2011-05-03", 12}, {"2011-05-04", 4}},
         {"2011-05-03 12 -> 3 1", "2011-05-04 4 -> 7 1"}},
        {"22 o'clock, stored 24, is the sixth slot of its day",
         {{"2011-05-03", 24}},
         {"2011-05-03 24 -> 6 1"}},
        {"entered out of order, numbered by day and time; whole days count the day number",
         {{"2024-03-01", 8}, {"2024-02-28", 4}, {"2024-02-29", 24}},
         {"2024-02-28 4 -> 1 1", "2024-02-29 24 -> 12 2", "2024-03-01 8 -> 14 3"}},
        {"a week later",
         {{"2011-05-03", 4}, {"2011-05-10", 4}, {"2011-05-10", 8}},
         {"2011-05-03 4 -> 1 1", "2011-05-10 4 -> 43 8", "2011-05-10 8 -> 44 8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sql::exec(db(), QStringLiteral("DELETE FROM EMR_TWD"));
        QList<VitalSigns::Measurement> rows;
        for (const auto& [date, htime] : c.rows)
            rows << reading(QString::fromUtf8(date), htime);
        add(rows);
        EXPECT_EQ(numbering(), c.expected);
    }
}

TEST_P(VitalSignsTest, numbering_passes_over_rows_it_cannot_place_and_other_patients)
{
    // A first time point that is none of the six keeps its tag and counts from slot 1; a row
    // without a time point keeps what it has.
    Sql::exec(db(),
              QStringLiteral("INSERT INTO EMR_TWD (PatId, Clrq, Htime, tag, zyts) VALUES "
                             "(?, ?, ?, ?, ?), (?, ?, ?, ?, ?), (?, ?, NULL, ?, ?), "
                             "(?, ?, ?, ?, ?)"),
              {Patient, QStringLiteral("2011-05-03 00:00:00"), 10, 99, QStringLiteral("x"), Patient,
               QStringLiteral("2011-05-03 00:00:00"), 18, 0, QString(), Patient,
               QStringLiteral("2011-05-02 00:00:00"), 5, QStringLiteral("y"),
               QStringLiteral("2002"), QStringLiteral("2011-05-03 00:00:00"), 4, 77,
               QStringLiteral("z")});
    VitalSigns::saveMeasurements(db(), Patient, {});
    EXPECT_EQ(numbering(), (QStringList{"2011-05-02 - -> 5 y", "2011-05-03 10 -> 99 1",
                                        "2011-05-03 18 -> 3 1"}));
    EXPECT_EQ(numbering(QStringLiteral("2002")), QStringList{"2011-05-03 4 -> 77 z"});
    // A patient without rows: nothing to number, nothing written.
    EXPECT_NO_THROW(VitalSigns::saveMeasurements(db(), QStringLiteral("3003"), {}));
    EXPECT_EQ(VitalSigns::lastTag(db(), QStringLiteral("3003")), std::nullopt);
    EXPECT_EQ(VitalSigns::lastTag(db(), Patient), 99);
}

TEST_P(VitalSignsTest, a_save_writes_new_changed_and_deleted_rows_and_numbers_again)
{
    add({reading(QStringLiteral("2011-05-03"), 12), reading(QStringLiteral("2011-05-04"), 4),
         reading(QStringLiteral("2011-05-04"), 8)});
    QList<VitalSigns::Measurement> rows = VitalSigns::measurements(db(), Patient);
    ASSERT_EQ(rows.size(), 3);
    VitalSigns::Changes<VitalSigns::Measurement> c;
    c.deletions << rows[0].xh;
    rows[1].temperature = 38.2;
    rows[1].cooled = 37.6;
    rows[1].event = QStringLiteral("手术");
    rows[1].eventTime = QStringLiteral("09:30");
    c.updates << rows[1];
    c.inserts << reading(QStringLiteral("2011-05-05"), 24);
    VitalSigns::saveMeasurements(db(), Patient, c);

    const QList<VitalSigns::Measurement> after = VitalSigns::measurements(db(), Patient);
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[0].xh, rows[1].xh);
    EXPECT_EQ(after[0].temperature, 38.2);
    EXPECT_EQ(after[0].cooled, 37.6);
    EXPECT_EQ(after[0].event, QStringLiteral("手术"));
    EXPECT_EQ(after[0].eventTime, QStringLiteral("09:30"));
    EXPECT_EQ(after[0].heartRate, std::nullopt);
    EXPECT_EQ(after[0].kind, QStringLiteral("腋表"));
    // The first row went, so the count starts at the next one.
    EXPECT_EQ(numbering(),
              (QStringList{"2011-05-04 4 -> 1 1", "2011-05-04 8 -> 2 1", "2011-05-05 24 -> 12 2"}));
    // Days are stored as midnight, like every date of the program.
    EXPECT_EQ(
        Sql::scalar(db(), QStringLiteral("SELECT Clrq FROM EMR_TWD WHERE xh = ?"), {after[0].xh})
            .toString(),
        QStringLiteral("2011-05-04 00:00:00"));
}

TEST_P(VitalSignsTest, a_week_holds_its_42_slots_in_order_of_day_and_time)
{
    // Tags as a time calculation left them; a row entered later with an older day comes first.
    Sql::exec(db(),
              QStringLiteral("INSERT INTO EMR_TWD (PatId, Clrq, Htime, tag) VALUES (?, ?, ?, ?), "
                             "(?, ?, ?, ?), (?, ?, ?, ?), (?, ?, ?, ?), (?, ?, ?, ?), "
                             "(?, ?, ?, ?)"),
              {Patient,
               QStringLiteral("2011-05-09 00:00:00"),
               24,
               42,
               Patient,
               QStringLiteral("2011-05-03 00:00:00"),
               4,
               1,
               Patient,
               QStringLiteral("2011-05-10 00:00:00"),
               4,
               43,
               Patient,
               QStringLiteral("2011-05-16 00:00:00"),
               24,
               84,
               Patient,
               QStringLiteral("2011-05-17 00:00:00"),
               4,
               85,
               QStringLiteral("2002"),
               QStringLiteral("2011-05-03 00:00:00"),
               4,
               2});
    const auto tags = [&](int week) {
        QList<int> out;
        for (const VitalSigns::Measurement& m : VitalSigns::weekMeasurements(db(), Patient, week))
            out << m.tag.value_or(-1);
        return out;
    };
    EXPECT_EQ(tags(1), (QList<int>{1, 42}));
    EXPECT_EQ(tags(2), (QList<int>{43, 84}));
    EXPECT_EQ(tags(3), (QList<int>{85}));
    EXPECT_EQ(tags(4), QList<int>{});
}

TEST_P(VitalSignsTest, days_of_a_range_in_one_statement_stored_with_or_without_midnight)
{
    Sql::exec(db(),
              QStringLiteral("INSERT INTO EMR_TWDclz (PatId, Clrq, xyam) VALUES (?, ?, ?), "
                             "(?, ?, ?), (?, ?, ?), (?, ?, ?), (?, ?, ?), (?, ?, ?)"),
              {Patient, QStringLiteral("2026-11-30 00:00:00"), QStringLiteral("before"), Patient,
               QStringLiteral("2026-12-01 00:00:00"), QStringLiteral("first"), Patient,
               QStringLiteral("2026-12-03"), QStringLiteral("date only"), Patient,
               QStringLiteral("2026-12-03 00:00:00"), QStringLiteral("again"), Patient,
               QStringLiteral("2026-12-07 00:00:00"), QStringLiteral("last"), Patient,
               QStringLiteral("2026-12-08 00:00:00"), QStringLiteral("after")});
    QStringList got;
    for (const VitalSigns::DailyValues& d :
         VitalSigns::daysBetween(db(), Patient, QDate(2026, 12, 1), QDate(2026, 12, 7)))
        got << d.date.toString(Qt::ISODate) + QLatin1Char(' ') + d.pressureAm;
    EXPECT_EQ(got, (QStringList{"2026-12-01 first", "2026-12-03 date only", "2026-12-03 again",
                                "2026-12-07 last"}));
}

TEST_P(VitalSignsTest, daily_rows_are_written_whole_and_skin_test_drugs_read_in_order)
{
    VitalSigns::DailyValues d;
    d.patId = Patient;
    d.date = QDate(2026, 12, 2);
    d.daysAfterOperation = QStringLiteral("1");
    d.pressureAm = QStringLiteral("120/80");
    d.skinTest = QStringLiteral("青霉素");
    d.skinResult = QStringLiteral("(阳性)");
    VitalSigns::Changes<VitalSigns::DailyValues> c;
    c.inserts << d;
    VitalSigns::saveDailyValues(db(), Patient, c);
    QList<VitalSigns::DailyValues> rows = VitalSigns::dailyValues(db(), Patient);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].date, QDate(2026, 12, 2));
    EXPECT_EQ(rows[0].skinResult, QStringLiteral("(阳性)"));
    rows[0].pressurePm = QStringLiteral("118/76");
    c = {};
    c.updates << rows[0];
    VitalSigns::saveDailyValues(db(), Patient, c);
    EXPECT_EQ(VitalSigns::dailyValues(db(), Patient)[0].pressurePm, QStringLiteral("118/76"));
    c = {};
    c.deletions << rows[0].xh;
    VitalSigns::saveDailyValues(db(), Patient, c);
    EXPECT_TRUE(VitalSigns::dailyValues(db(), Patient).isEmpty());

    for (const char* drug : {"青霉素", "头孢曲松", "破伤风抗毒素"})
        Sql::exec(db(), QStringLiteral("INSERT INTO EH_Psyp (psyp) VALUES (?)"),
                  {QString::fromUtf8(drug)});
    EXPECT_EQ(VitalSigns::skinTestDrugs(db()), (QStringList{"青霉素", "头孢曲松", "破伤风抗毒素"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, VitalSignsTest, testing::ValuesIn(allEngines()), EngineName());

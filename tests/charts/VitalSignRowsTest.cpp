/*
 * Checks the vital-sign row helpers. measurementFrom turns a grid row of typed cells into a stored
 * measurement, or refuses it with an error that names the bad value, and measurementRow turns a
 * measurement back into grid cells. newMeasurement and newDailyValues fill a fresh row from a
 * WorkContext and the current time. changeRefusal and saveRefusal return the message that refuses
 * an edit or a save, or an empty string when the user's level allows it. The table-driven test
 * starts from one plausible row and changes a single cell, so any refusal can only come from that
 * cell.
 */
#include "support/QtPrinters.h"

#include "charts/VitalSignRows.h"
#include "core/WorkContext.h"

#include <gtest/gtest.h>

using namespace VitalSignRows;

namespace {

// A time point as a nurse enters it, before one cell is changed.
QVariantList typed(int column = -1, const QVariant& value = {})
{
    // Sized to MeasurementColumnCount so every M* index below is in range; cells not set here stay
    // invalid QVariants.
    QVariantList cells(MeasurementColumnCount);
    cells[MPatId] = QStringLiteral("1001");
    cells[MDate] = QStringLiteral("2011-05-03");
    cells[MTime] = 12;
    cells[MKind] = QStringLiteral("腋表");
    cells[MTemperature] = QStringLiteral("36.5");
    cells[MRespiration] = QStringLiteral("20");
    cells[MPulse] = QStringLiteral("75");
    cells[MHeartRate] = QStringLiteral("75");
    // The default column of -1 leaves the baseline row unchanged, and the round-trip test builds
    // on that unchanged row.
    if (column >= 0)
        cells[column] = value;
    return cells;
}

} // namespace

TEST(VitalSignRowsTest, implausible_readings_are_refused_with_the_value_named)
{
    struct Case
    {
        const char* what;
        int column;
        QVariant value;
        const char* inMessage; // empty: taken
    };
    // Bounds read from the cases: temperature is taken at 30 and 45 and refused at 29.9 and 375,
    // and pulse is taken at 300 and refused at 19 and 8000. A 0 for temperature or cooling counts
    // as no reading, not as an out-of-range one.
    const Case cases[] = {
        {"temperature typed without its point", MTemperature, "375", "375"},
        {"temperature below any patient's", MTemperature, "29.9", "29.9"},
        {"lowest temperature taken", MTemperature, "30", ""},
        {"highest temperature taken", MTemperature, "45", ""},
        {"temperature 0 is none", MTemperature, "0", ""},
        {"temperature not a number", MTemperature, "三十七", "三十七"},
        {"pulse 8000", MPulse, "8000", "8000"},
        {"pulse 300 taken", MPulse, "300", ""},
        {"pulse 19", MPulse, "19", "19"},
        {"heart rate 3000", MHeartRate, "3000", "3000"},
        {"cooling to 375", MCooled, "375", "375"},
        {"cooling 0 is none", MCooled, "0", ""},
        {"respiration 200", MRespiration, "200", "200"},
        {"respiration written as a mark", MRespiration, "R", ""},
        {"event time 25:70", MEventTime, "25:70", "25:70"},
        {"event time 8:05", MEventTime, "8:05", ""},
        {"event time untouched", MEventTime, ":", ""},
        {"a month 13", MDate, "2011-13-01", "2011-13-01"},
        {"a date half typed", MDate, "2011-05-", "2011-05-"},
        {"no time point", MTime, QVariant(), "测量时间"},
        {"a time point that is none of the six", MTime, 13, "测量时间"},
        {"no patient", MPatId, "", "住院号"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        // measurementFrom yields something testable as bool, empty on refusal, and writes the
        // reason into error.
        const auto row = measurementFrom(typed(c.column, c.value), &error);
        // A non-empty inMessage means a refusal is expected, and the error must contain that text.
        // For MTime and MPatId the expected text is a fixed label rather than the value, since the
        // value is absent or not one of the six time points.
        if (*c.inMessage) {
            EXPECT_FALSE(row);
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.inMessage))) << error.toStdString();
        } else {
            // Streaming error makes an unexpected refusal print its reason in the failure.
            EXPECT_TRUE(row) << error.toStdString();
        }
    }
}

TEST(VitalSignRowsTest, a_typed_row_becomes_the_stored_row)
{
    QVariantList cells = typed();
    cells[MXh] = 17;
    // A cooling of "0" and an empty heart rate both become nullopt, so neither is stored as a zero
    // reading.
    cells[MCooled] = QStringLiteral("0");
    cells[MHeartRate] = QString();
    cells[MEvent] = QStringLiteral("入院");
    // Stored zero-padded, so "8:05" comes back as "08:05".
    cells[MEventTime] = QStringLiteral("8:05");
    QString error;
    const auto m = measurementFrom(cells, &error);
    ASSERT_TRUE(m) << error.toStdString();
    EXPECT_EQ(m->xh, 17);
    EXPECT_EQ(m->date, QDate(2011, 5, 3));
    EXPECT_EQ(m->htime, 12);
    EXPECT_EQ(m->temperature, 36.5);
    EXPECT_EQ(m->cooled, std::nullopt);
    EXPECT_EQ(m->heartRate, std::nullopt);
    EXPECT_EQ(m->eventTime, QStringLiteral("08:05"));
    // And back into the grid as it was shown.
    const QVariantList shown = measurementRow(*m);
    EXPECT_EQ(shown[MDate].toString(), QStringLiteral("2011-05-03"));
    EXPECT_EQ(shown[MTemperature].toString(), QStringLiteral("36.5"));
    EXPECT_EQ(shown[MTime].toInt(), 12);
}

TEST(VitalSignRowsTest, new_rows_start_on_the_admission_day_with_the_usual_readings)
{
    WorkContext ctx;
    ctx.setPatId(QStringLiteral("1001"));
    ctx.InDate = QStringLiteral("2011-05-03 10:20:00");
    const QDateTime now(QDate(2011, 5, 9), QTime(14, 5, 7));
    // The date comes from the day part of ctx.InDate, not from now, while MRegDate is now as
    // yyyy-MM-dd HH:mm:ss. The usual readings are prefilled, and MTime is left out so a time point
    // must still be picked.
    const QHash<int, QVariant> m = newMeasurement(ctx, now);
    EXPECT_EQ(m.value(MPatId).toString(), QStringLiteral("1001"));
    EXPECT_EQ(m.value(MDate).toString(), QStringLiteral("2011-05-03"));
    EXPECT_EQ(m.value(MInDate).toString(), QStringLiteral("2011-05-03 10:20:00"));
    EXPECT_EQ(m.value(MRegDate).toString(), QStringLiteral("2011-05-09 14:05:07"));
    EXPECT_EQ(m.value(MTemperature).toString(), QStringLiteral("36.5"));
    EXPECT_EQ(m.value(MRespiration).toString(), QStringLiteral("20"));
    EXPECT_EQ(m.value(MPulse).toString(), QStringLiteral("75"));
    EXPECT_EQ(m.value(MHeartRate).toString(), QStringLiteral("75"));
    EXPECT_FALSE(m.contains(MTime));
    const QHash<int, QVariant> d = newDailyValues(ctx, now);
    EXPECT_EQ(d.value(DDate).toString(), QStringLiteral("2011-05-03"));
    // The daily-values row holds exactly four entries, DDate among them, also on the admission
    // day.
    EXPECT_EQ(d.size(), 4);
}

TEST(VitalSignRowsTest, changing_and_saving_are_for_the_attending_doctors_level_and_above)
{
    struct Case
    {
        const char* own;
        const char* doctor;
        QString change;
        QString save;
    };
    // Levels are numeric text. An own level at or above the doctor's (8/8, 9/8) gets empty
    // strings, and one below (7/8) gets NoChangeRight and NoSaveRight. An empty own or doctor
    // level gets a message of its own.
    const Case cases[] = {
        {"8", "8", {}, {}},
        {"9", "8", {}, {}},
        {"7", "8", NoChangeRight, NoSaveRight},
        {" 10", "9 ", {}, {}}, // compared as numbers, not as text
        {"", "8", QStringLiteral("您的级别未设置或不是数字，不能修改体温单，请与管理员联系。"),
         QStringLiteral("您的级别未设置或不是数字，不能保存体温单，请与管理员联系。")},
        {"8", "", QStringLiteral("找不到主治医师在本科室的级别，不能修改体温单，请与管理员联系。"),
         QStringLiteral("找不到主治医师在本科室的级别，不能保存体温单，请与管理员联系。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.own << " / " << c.doctor);
        // Both functions take the same pair and decide alike; only the wording of the message
        // differs.
        EXPECT_EQ(changeRefusal(QString::fromUtf8(c.own), QString::fromUtf8(c.doctor)), c.change);
        EXPECT_EQ(saveRefusal(QString::fromUtf8(c.own), QString::fromUtf8(c.doctor)), c.save);
    }
}

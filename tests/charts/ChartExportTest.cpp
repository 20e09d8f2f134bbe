/*
 * Tests writing a patient's week chart from the database to a PNG or PDF file through
 * ChartExport::write. Each test fills the fixture's ward with time points and days through
 * addPoint and addDay, exports into a temporary directory, and reads the file back. The PNG is
 * compared with a fresh TemperatureChart drawing of the week that ChartData builds from the
 * admission row. Refused exports must return ok false, give a message that says why, and leave the
 * directory without files. The suite runs once for each engine that allEngines() lists.
 */
#include "support/QtPrinters.h"

#include "ChartFixture.h"
#include "charts/ChartData.h"
#include "charts/ChartExport.h"
#include "charts/ChartLayout.h"
#include "charts/TemperatureChart.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

// Adds exportTo, which writes into a temporary directory that is removed when the test ends.
class ChartExportTest : public ChartDbTest
{
protected:
    ChartExport::Result exportTo(const QString& name, int week = 1, const QString& patId = Patient)
    {
        // The name is joined to the temporary directory, so a relative path such as
        // no/such/folder/e.png points below it.
        return ChartExport::write(db(), patId, week, dir.filePath(name),
                                  QStringLiteral("岚舟市第一人民医"));
    }

    QTemporaryDir dir;
};

TEST_P(ChartExportTest, png_is_the_week_as_drawn_from_the_admission_row)
{
    // Tags 1 and 43 fall into weeks 1 and 2, so week 1 has exactly one row.
    addPoint(1, 36.5, 80);
    addPoint(43, 37.0, 90);
    addDay(QStringLiteral("2026-12-02"), QStringLiteral("120/80"));
    ASSERT_TRUE(exportTo(QStringLiteral("w1.png")).ok);
    const QImage png(dir.filePath(QStringLiteral("w1.png")));
    ASSERT_EQ(png.size(), ChartLayout::BitmapSize);

    // The header comes from the admission row; the export's own drawing is rebuilt here so it can
    // be compared.
    const std::optional<ChartHeader> header = ChartData::headerFromAdmission(db(), Patient);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->name, QStringLiteral("陈建华"));
    EXPECT_EQ(header->age, QStringLiteral("56岁"));
    EXPECT_EQ(header->admission, Admitted);
    EXPECT_EQ(header->bed, QStringLiteral("12"));
    const ChartWeek week = ChartData::week(db(), *header, 1);
    EXPECT_EQ(week.days[0].date, QStringLiteral("2026-12-01"));
    EXPECT_EQ(week.days[1].values.pressureAm, QStringLiteral("120/80"));
    EXPECT_EQ(week.rows.size(), 1);
    // The exported PNG, brought to RGB32, equals a fresh drawing of the week pixel for pixel.
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), TemperatureChart::weekImage(week));
    // 36.5 ℃ of slot 1 where the form puts it.
    EXPECT_EQ(png.pixelColor(169, 495), QColor(Qt::black));
}

TEST_P(ChartExportTest, pdf_is_one_a4_page)
{
    addPoint(1, 36.5, 80);
    ASSERT_TRUE(exportTo(QStringLiteral("w1.pdf")).ok);
    QFile pdf(dir.filePath(QStringLiteral("w1.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Each page object is counted once, whatever character follows "/Type /Page"; "/Type /Pages"
    // is not counted because an s follows it.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                  bytes.count("/Type /Page "),
              1);
    // A4 in points.
    EXPECT_TRUE(QString::fromLatin1(bytes).contains(
        QRegularExpression(QStringLiteral("/MediaBox \\[0 0 595(\\.0+)? 842(\\.0+)?\\]"))));
    // The chart goes in without loss: no JPEG.
    EXPECT_FALSE(bytes.contains("/DCTDecode"));
}

TEST_P(ChartExportTest, failures_say_why_and_write_nothing)
{
    addPoint(1, 36.5);
    // The highest tag of 42 gives weekCount 2, so week 2 exists but holds no readings, and week 3
    // lies past the chart.
    addPoint(42, 36.8);
    // A second patient with no readings at all.
    Fixtures::addPatient(db(), QStringLiteral("1002"), QStringLiteral("林秀英"), Office,
                         QStringLiteral("吴医生"), QStringLiteral("0"));
    struct Case
    {
        const char* what;
        QString file;
        int week;
        QString patId;
        const char* inMessage;
    };
    const Case cases[] = {
        {"unknown patient", QStringLiteral("a.png"), 1, QStringLiteral("9999"), "9999"},
        {"patient without a chart", QStringLiteral("b.png"), 1, QStringLiteral("1002"),
         "没有体温数据"},
        // The highest slot 42 offers a second week, which holds nothing.
        {"an empty week", QStringLiteral("c.png"), 2, Patient, "第 2 周没有体温数据"},
        {"a week past the chart", QStringLiteral("d.pdf"), 3, Patient, "第 3 周"},
        {"a folder that is not there", QStringLiteral("no/such/folder/e.png"), 1, Patient,
         "无法写入"},
        {"neither png nor pdf", QStringLiteral("f.jpg"), 1, Patient, ".png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChartExport::Result r = exportTo(c.file, c.week, c.patId);
        EXPECT_FALSE(r.ok);
        // Each message must contain its fragment; on a mismatch the full message is printed.
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.inMessage))) << r.message.toStdString();
    }
    // No case left a file behind, not even the ones that got as far as choosing a path.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
}

TEST_P(ChartExportTest, an_archived_patients_chart_keeps_its_dates)
{
    // Parameters bind in order: PigeonholeTag to "9", then the patient id.
    Sql::exec(db(), QStringLiteral("UPDATE EH_PatBasInf SET PigeonholeTag = ? WHERE PatId = ?"),
              {QStringLiteral("9"), Patient});
    addPoint(1, 38.2);
    addPoint(7, 37.1);
    addDay(QStringLiteral("2026-12-02"), QStringLiteral("118/70"));
    const std::optional<ChartHeader> header = ChartData::headerFromAdmission(db(), Patient);
    ASSERT_TRUE(header);
    const ChartWeek week = ChartData::week(db(), *header, 1);
    QStringList dates;
    for (const ChartDay& d : week.days)
        dates << d.date;
    // The dates still run for seven days from the admission day.
    EXPECT_EQ(dates, (QStringList{"2026-12-01", "2026-12-02", "2026-12-03", "2026-12-04",
                                  "2026-12-05", "2026-12-06", "2026-12-07"}));
    EXPECT_EQ(week.days[1].values.pressureAm, QStringLiteral("118/70"));
    // Week 2 starts on the day after week 1's seventh day.
    EXPECT_EQ(ChartData::week(db(), *header, 2).days[0].date, QStringLiteral("2026-12-08"));
    EXPECT_TRUE(exportTo(QStringLiteral("archived.png")).ok);
}

// One instance per engine, each named by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, ChartExportTest, testing::ValuesIn(allEngines()), EngineName());

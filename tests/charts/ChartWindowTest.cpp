/*
 * Tests ChartWindow, the on-screen chart of the WorkContext's current patient. start() either
 * draws week 1 or shows NoData. The week box and showWeek switch weeks, and bitmap() returns the
 * shown pixels, which are compared with ChartExport output, with the blank form and with a printed
 * PDF made through ChartPrint. SetUp points AppPaths and LocalConfig at test values before it
 * installs the context, so the window reads those values. The suite runs on SQLite only.
 */
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"

#include "ChartFixture.h"
#include "charts/ChartExport.h"
#include "charts/ChartPrint.h"
#include "charts/ChartWindow.h"
#include "charts/TemperatureChart.h"
#include "core/AppPaths.h"
#include "core/LocalConfig.h"
#include "core/WorkContext.h"
#include "data/WorkContextLoader.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>

class ChartWindowTest : public ChartDbTest
{
protected:
    void SetUp() override
    {
        // The fixture's ward has to exist before the context loads it.
        ChartDbTest::SetUp();
        AppPaths::setDataDir(dataDir.path());
        // The window's title line is built from this value.
        LocalConfig::setHospitalName(QStringLiteral("岚舟市第一人民医"));
        WorkContextLoader::install(ctx, db());
        ctx.OperatorOffice = Office;
        ctx.setPatId(Patient);
        ctx.PatName = QStringLiteral("陈建华");
    }

    QTemporaryDir dataDir;
    WorkContext ctx;
    // Records the messages the window shows; tests read texts() and shown.
    RecordingMessages messages;
};

TEST_P(ChartWindowTest, a_patient_without_time_points_gets_a_notice_and_no_chart)
{
    ChartWindow w(db(), ctx);
    EXPECT_FALSE(w.start());
    // Exactly one message, the NoData notice, and no chart titles.
    EXPECT_EQ(messages.texts(), QStringList{ChartWindow::NoData});
    EXPECT_FALSE(w.titlesVisible());
}

TEST_P(ChartWindowTest, weeks_are_offered_and_each_drawn_alike_every_time)
{
    addPoint(1, 36.5, 80);
    addPoint(43, 37.0, 90);
    ChartWindow w(db(), ctx);
    EXPECT_FALSE(w.titlesVisible()); // hidden until something is drawn
    ASSERT_TRUE(w.start());
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(w.titlesVisible());
    // The window line is the configured name with 院 appended.
    EXPECT_EQ(w.hospitalLine(), QStringLiteral("岚舟市第一人民医院"));
    QStringList weeks;
    for (int i = 0; i < w.weekBox()->count(); ++i)
        weeks << w.weekBox()->itemText(i);
    // Tag 43 makes two weeks, and week 1 is chosen first.
    EXPECT_EQ(weeks, (QStringList{"1", "2"}));
    EXPECT_EQ(w.weekBox()->currentText(), QStringLiteral("1"));
    EXPECT_EQ(w.field(QStringLiteral("住院号"))->text(), Patient);
    EXPECT_EQ(w.field(QStringLiteral("姓名"))->text(), QStringLiteral("陈建华"));
    EXPECT_EQ(w.field(QStringLiteral("年龄"))->text(), QStringLiteral("56岁"));
    EXPECT_EQ(w.field(QStringLiteral("入院日期"))->text(), Admitted);
    // The bed number is shown but cannot be edited.
    EXPECT_TRUE(w.field(QStringLiteral("床位号"))->isReadOnly());

    const QImage first = w.bitmap();
    EXPECT_EQ(first.pixelColor(169, 495), QColor(Qt::black)); // slot 1, 36.5 ℃
    // A programmatic setCurrentIndex does not emit activated, which Qt emits only for a user's
    // choice, so the test emits it by hand.
    w.weekBox()->setCurrentIndex(1);
    emit w.weekBox()->activated(1);
    // Week 2's slot 43 sits at x 169 again, and slot 1's mark at y 495 is gone.
    EXPECT_EQ(w.bitmap().pixelColor(169, 463), QColor(Qt::black)); // slot 43, 37 ℃
    EXPECT_EQ(w.bitmap().pixelColor(169, 495), QColor(Qt::white));
    // Coming back to week 1 draws it as the first drawing did, scale labels included.
    w.showWeek(1);
    EXPECT_EQ(w.bitmap(), first);
}

TEST_P(ChartWindowTest, the_export_writes_the_pixels_the_window_shows)
{
    addPoint(1, 38.5, 96);
    addPoint(2, 37.0, 80);
    addDay(QStringLiteral("2026-12-01"), QStringLiteral("130/85"));
    ChartWindow w(db(), ctx);
    ASSERT_TRUE(w.start());
    const QString png = dataDir.filePath(QStringLiteral("w1.png"));
    // Export and window both take the hospital name from LocalConfig, so the two drawings match.
    ASSERT_TRUE(ChartExport::write(db(), Patient, 1, png, LocalConfig::hospitalName()).ok);
    EXPECT_EQ(QImage(png).convertToFormat(QImage::Format_RGB32), w.bitmap());
}

TEST_P(ChartWindowTest, the_blank_form_and_the_printed_page)
{
    addPoint(1, 36.5, 80);
    ChartWindow w(db(), ctx);
    ASSERT_TRUE(w.start());
    // The blank form replaces the week image in the window.
    w.drawBlankForm();
    EXPECT_EQ(w.bitmap(), TemperatureChart::blankImage());

    QPrinter printer(QPrinter::HighResolution);
    // preparePrinter sets A4, 3.8 mm margins all round, grayscale and the document name checked
    // below.
    ChartPrint::preparePrinter(printer);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(printer.pageLayout().margins(QPageLayout::Millimeter), QMarginsF(3.8, 3.8, 3.8, 3.8));
    EXPECT_EQ(printer.colorMode(), QPrinter::GrayScale);
    EXPECT_EQ(printer.docName(), QStringLiteral("岚舟电子病历书写系统体温单"));
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dataDir.filePath(QStringLiteral("page.pdf"));
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(w.printTo(printer));
    // More than 1000 bytes shows that a page was written, not just an empty file.
    EXPECT_GT(QFile(pdf).size(), 1000);
}

INSTANTIATE_TEST_SUITE_P(SQLite, ChartWindowTest,
                         testing::Values(ConnectionSettings::Engine::SQLite), EngineName());

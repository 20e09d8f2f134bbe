/*
 * Tests TemperaturePage, the entry page with Temperature (time points), Pressure (daily values)
 * and Notes tabs, driven through its button actions as a user would drive it. SetUp adds a second
 * patient with an admission of its own and two skin-test drugs, selects that patient at level 8
 * and shows the page. Messages go to RecordingMessages, whose queued answers reply to the page's
 * questions, and the chart opener only counts calls. The tests check new-row defaults, refusal of
 * implausible values, the level-7 and level-8 rights, and that unsaved rows are never dropped
 * without asking.
 */
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"

#include "ChartFixture.h"
#include "charts/TemperaturePage.h"
#include "charts/VitalSignRows.h"
#include "core/WorkContext.h"
#include "data/VitalSigns.h"
#include "data/WorkContextLoader.h"
#include "ui/DataGrid.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

using namespace VitalSignRows;
using Tab = TemperaturePage::Tab;
using Button = TemperaturePage::Button;

class TemperaturePageTest : public ChartDbTest
{
protected:
    void SetUp() override
    {
        ChartDbTest::SetUp();
        Fixtures::addPatient(db(), QStringLiteral("1002"), QStringLiteral("林秀英"), Office,
                             QStringLiteral("吴医生"), QStringLiteral("0"),
                             QStringLiteral("2011-05-03 10:20:00"));
        // These two drugs become the skin-test pick list checked in
        // days_are_entered_with_the_skin_test_lists.
        Sql::exec(db(), QStringLiteral("INSERT INTO EH_Psyp (psyp) VALUES (?), (?)"),
                  {QStringLiteral("青霉素"), QStringLiteral("头孢曲松")});
        WorkContextLoader::install(ctx, db());
        ctx.OperatorOffice = Office;
        // Level 8 may save and change; a test lowers it to 7 to check refusals.
        ctx.OperatorLevel = QStringLiteral("8");
        ctx.setPatId(QStringLiteral("1002"));
        page = std::make_unique<TemperaturePage>(db(), ctx);
        // Print opens the chart through this callback, so counting the calls stands in for a chart
        // window.
        page->setChartOpener([this] { ++chartsOpened; });
        page->resize(1000, 600);
        // The page is shown so that hiding and showing it again, and keyboard focus, work as on
        // screen.
        page->show();
    }

    void press(Button b) { page->button(b)->trigger(); }
    DataGrid* temperatures() const { return page->grid(Tab::Temperature); }
    // Counts rows straight from the database, independent of what the grid shows.
    int stored(const char* table)
    {
        return Sql::scalar(db(), QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
    }

    WorkContext ctx;
    RecordingMessages messages;
    std::unique_ptr<TemperaturePage> page;
    int chartsOpened = 0;
};

TEST_P(TemperaturePageTest, a_new_row_is_saved_numbered_and_delete_comes_back)
{
    EXPECT_EQ(page->currentTab(), Tab::Temperature);
    EXPECT_TRUE(page->button(Button::Delete)->isEnabled());
    press(Button::Add);
    DataGrid* g = temperatures();
    ASSERT_EQ(g->rowCount(), 1);
    // A new row takes the patient, the admission day, 36.5 ℃, respiration 20 and pulse and heart
    // rate 75, with no time.
    EXPECT_EQ(g->shownText(0, MPatId), QStringLiteral("1002"));
    EXPECT_EQ(g->shownText(0, MDate), QStringLiteral("2011-05-03"));
    EXPECT_EQ(g->shownText(0, MTemperature), QStringLiteral("36.5"));
    EXPECT_EQ(g->shownText(0, MRespiration), QStringLiteral("20"));
    EXPECT_EQ(g->shownText(0, MPulse), QStringLiteral("75"));
    EXPECT_EQ(g->shownText(0, MHeartRate), QStringLiteral("75"));
    EXPECT_EQ(g->shownText(0, MTime), QString());
    // Delete stays disabled while an unsaved row is open.
    EXPECT_FALSE(page->button(Button::Delete)->isEnabled());

    // "22" is picked, 24 is stored, and the time calculation makes it slot 6.
    ASSERT_TRUE(g->setValue(0, MTime, 24));
    EXPECT_EQ(g->shownText(0, MTime), QStringLiteral("22"));
    press(Button::Save);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("数据保存成功！")});
    const QList<VitalSigns::Measurement> rows =
        VitalSigns::measurements(db(), QStringLiteral("1002"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].htime, 24);
    EXPECT_EQ(rows[0].tag, 6);
    // The row keeps the patient's admission time.
    EXPECT_EQ(rows[0].inDate, QStringLiteral("2011-05-03 10:20:00"));
    EXPECT_FALSE(g->hasPendingChanges());
    EXPECT_EQ(g->rowCount(), 1);
    // A row entered by mistake can be deleted without restarting the program.
    EXPECT_TRUE(page->button(Button::Delete)->isEnabled());
    press(Button::Add);
    EXPECT_FALSE(page->button(Button::Delete)->isEnabled());
    // Cancel drops the unsaved row and enables Delete again.
    press(Button::Cancel);
    EXPECT_TRUE(page->button(Button::Delete)->isEnabled());
    EXPECT_EQ(g->rowCount(), 1);
    // Delete acts on the current row and takes effect in the database only on Save.
    g->setCurrentIndex(g->model()->index(0, MTemperature));
    press(Button::Delete);
    press(Button::Save);
    EXPECT_EQ(stored("EMR_TWD"), 0);
}

TEST_P(TemperaturePageTest, implausible_values_are_refused_and_kept_for_correction)
{
    press(Button::Add);
    DataGrid* g = temperatures();
    g->setValue(0, MTime, 12);
    // An implausible temperature is refused with a warning that quotes the value, and the row
    // stays pending so it can be corrected.
    g->setValue(0, MTemperature, QStringLiteral("375"));
    press(Button::Save);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, QStringLiteral("warn"));
    EXPECT_TRUE(messages.last().contains(QStringLiteral("375"))) << messages.last().toStdString();
    EXPECT_EQ(stored("EMR_TWD"), 0);
    EXPECT_TRUE(g->hasPendingChanges());
    g->setValue(0, MTemperature, QStringLiteral("37.5"));
    // A pulse of 8000 is refused the same way after the temperature is fixed.
    g->setValue(0, MPulse, QStringLiteral("8000"));
    press(Button::Save);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("8000")));
    EXPECT_EQ(stored("EMR_TWD"), 0);
    g->setValue(0, MPulse, QStringLiteral("88"));
    press(Button::Save);
    EXPECT_EQ(messages.last(), QStringLiteral("数据保存成功！"));
    EXPECT_EQ(stored("EMR_TWD"), 1);
}

TEST_P(TemperaturePageTest, changing_and_saving_need_the_attending_doctors_level)
{
    // Level 7 is below the attending doctor's level of 8.
    ctx.OperatorLevel = QStringLiteral("7");
    press(Button::Add);
    temperatures()->setValue(0, MTime, 12);
    press(Button::Save);
    EXPECT_EQ(messages.last(), NoSaveRight);
    EXPECT_EQ(messages.shown.last().kind, QStringLiteral("warn"));
    EXPECT_EQ(stored("EMR_TWD"), 0);
    press(Button::Change);
    EXPECT_EQ(messages.last(), NoChangeRight);
    // The row that was refused is still pending, so raising the level and saving stores it.
    ctx.OperatorLevel = QStringLiteral("8");
    press(Button::Save);
    EXPECT_EQ(messages.last(), QStringLiteral("数据保存成功！"));
    EXPECT_EQ(stored("EMR_TWD"), 1);
    // After the reload the keys are fixed again until "修改" opens them.
    EXPECT_FALSE(temperatures()->model()->flags(temperatures()->model()->index(0, MDate)) &
                 Qt::ItemIsEditable);
    press(Button::Change);
    EXPECT_TRUE(temperatures()->model()->flags(temperatures()->model()->index(0, MDate)) &
                Qt::ItemIsEditable);
    EXPECT_FALSE(temperatures()->model()->flags(temperatures()->model()->index(0, MPatId)) &
                 Qt::ItemIsEditable);
}

TEST_P(TemperaturePageTest, nothing_unsaved_is_dropped_without_asking)
{
    press(Button::Add);
    // Another tab: the user keeps his row and stays.
    messages.answers = {false};
    page->setCurrentTab(Tab::Pressure);
    // Refusing keeps the Temperature tab and the unsaved row.
    EXPECT_EQ(page->currentTab(), Tab::Temperature);
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, QStringLiteral("ask"));
    EXPECT_TRUE(temperatures()->hasPendingChanges());
    // The page shown again.
    messages.answers = {false};
    // Showing the page again asks once more, making a second message.
    page->hide();
    page->show();
    EXPECT_TRUE(temperatures()->hasPendingChanges());
    EXPECT_EQ(messages.shown.size(), 2);
    // Another patient: asked first, kept when refused, dropped when agreed.
    messages.answers = {false};
    EXPECT_FALSE(page->confirmDiscard());
    EXPECT_TRUE(temperatures()->hasPendingChanges());
    messages.answers = {true};
    // Agreeing drops the row, and Delete is enabled again.
    EXPECT_TRUE(page->confirmDiscard());
    EXPECT_FALSE(page->hasPendingChanges());
    EXPECT_TRUE(page->button(Button::Delete)->isEnabled());
    // With nothing unsaved, nobody is asked.
    const qsizetype asked = messages.shown.size();
    // With nothing pending, the tab change and confirmDiscard ask nothing.
    page->setCurrentTab(Tab::Pressure);
    EXPECT_EQ(page->currentTab(), Tab::Pressure);
    EXPECT_TRUE(page->confirmDiscard());
    EXPECT_EQ(messages.shown.size(), asked);
}

TEST_P(TemperaturePageTest, the_patient_change_loads_his_rows)
{
    addPoint(1, 36.5, 80);
    addPoint(2, 37.2, 84);
    ctx.setPatId(Patient);
    EXPECT_EQ(temperatures()->rowCount(), 2);
    EXPECT_EQ(temperatures()->shownText(1, MTemperature), QStringLiteral("37.2"));
    // Tag 2 has hour 8 in the fixture and is shown as 6, two less, just as 24 is shown as 22.
    EXPECT_EQ(temperatures()->shownText(1, MTime), QStringLiteral("6"));
    for (int hidden : {int(MXh), int(MInDate), int(MRegDate)})
        EXPECT_TRUE(temperatures()->isColumnHidden(hidden)) << hidden;
    EXPECT_FALSE(temperatures()->isColumnHidden(MEventTime));
    // Switching back to a patient with no readings empties the grid.
    ctx.setPatId(QStringLiteral("1002"));
    EXPECT_EQ(temperatures()->rowCount(), 0);
}

TEST_P(TemperaturePageTest, days_are_entered_with_the_skin_test_lists)
{
    page->setCurrentTab(Tab::Pressure);
    DataGrid* g = page->grid(Tab::Pressure);
    EXPECT_EQ(g->columnTitle(DPressureAm), QStringLiteral("上午"));
    press(Button::Add);
    ASSERT_EQ(g->rowCount(), 1);
    // The day defaults to the patient's admission day.
    EXPECT_EQ(g->shownText(0, DDate), QStringLiteral("2011-05-03"));
    const PickList drugs = g->gridModel()->pickListFor(g->gridModel()->index(0, DSkinTest));
    ASSERT_EQ(drugs.items().size(), 2);
    EXPECT_EQ(drugs.items()[0].shown, QStringLiteral("青霉素"));
    // The pick list offers both stored drugs and also accepts free text.
    EXPECT_TRUE(drugs.allowsFreeText());
    g->setValue(0, DSkinTest, QStringLiteral("青霉素"));
    g->setValue(0, DSkinResult, QStringLiteral("(阳性)"));
    g->setValue(0, DPressureAm, QStringLiteral("120/80"));
    press(Button::Save);
    EXPECT_EQ(messages.last(), QStringLiteral("数据保存成功！"));
    const QList<VitalSigns::DailyValues> days =
        VitalSigns::dailyValues(db(), QStringLiteral("1002"));
    ASSERT_EQ(days.size(), 1);
    EXPECT_EQ(days[0].skinResult, QStringLiteral("(阳性)"));
    // The day is stored and read back as a date without time.
    EXPECT_EQ(days[0].date, QDate(2011, 5, 3));
}

TEST_P(TemperaturePageTest, buttons_on_an_empty_grid_and_on_the_notes)
{
    press(Button::Delete);
    // Delete on an empty grid is answered with a message.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("无记录可删除！")});
    page->setCurrentTab(Tab::Notes);
    for (Button b : {Button::Add, Button::Change, Button::Save, Button::Cancel, Button::Delete})
        press(b);
    // On the Notes tab the five buttons show nothing and add nothing, so the count stays at the
    // one Delete message.
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_FALSE(page->hasPendingChanges());
    EXPECT_TRUE(page->notes()->toPlainText().contains(QStringLiteral("18～22")));
    press(Button::Print);
    // Print calls the chart opener once.
    EXPECT_EQ(chartsOpened, 1);
    // No patient chosen: said so, nothing added and no level compared.
    page->setCurrentTab(Tab::Temperature);
    ctx.setPatId(QString());
    for (Button b : {Button::Add, Button::Change, Button::Save})
        press(b);
    // Add, Change and Save each give the same notice; mid(1) skips the earlier Delete message.
    EXPECT_EQ(messages.texts().mid(1),
              QStringList(3, QStringLiteral("请先在病人列表中选择病人。")));
    EXPECT_FALSE(page->hasPendingChanges());
}

TEST_P(TemperaturePageTest, enter_goes_to_the_next_column_and_down_stays)
{
    addPoint(1, 36.5, 80);
    addPoint(2, 37.2, 84);
    ctx.setPatId(Patient);
    DataGrid* g = temperatures();
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, MTemperature));
    QTest::keyClick(g, Qt::Key_Return);
    // Return moves to the next column, MCooled, in the same row.
    EXPECT_EQ(g->currentIndex().column(), int(MCooled));
    EXPECT_EQ(g->currentIndex().row(), 0);
    QTest::keyClick(g, Qt::Key_Down);
    // Down neither moves to another row nor adds one.
    EXPECT_EQ(g->currentIndex().row(), 0);
    EXPECT_EQ(g->rowCount(), 2);
}

// Only SQLite is instantiated for this page.
INSTANTIATE_TEST_SUITE_P(SQLite, TemperaturePageTest,
                         testing::Values(ConnectionSettings::Engine::SQLite), EngineName());

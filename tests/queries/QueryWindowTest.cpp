// The query window and the order-sheet window, driven as a user drives them.
#include "support/DemoWardDb.h"
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"

#include "data/Sql.h"
#include "data/seed/DemoOrders.h"
#include "queries/OrderSheetDocument.h"
#include "queries/OrderSheetWindow.h"
#include "queries/QueryWindow.h"
#include "ui/DataGrid.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using ComprehensiveQuery::Source;

namespace {

// SQLite only, with three in-hospital (status 0) patients in 心血管内科: 1001 张1, 1002 张2, 1003 李四.
class QueryWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_db = TestDatabase::open(TestDatabase::Engine::SQLite);
        for (int i = 1; i <= 3; ++i)
            Sql::exec(db(),
                      QStringLiteral("INSERT INTO EH_PatBasInf (PatId, PatName, InDate, "
                                     "PigeonholeTag, MedOffice) VALUES (?, ?, ?, ?, ?)"),
                      {QStringLiteral("100%1").arg(i),
                       i == 3 ? QStringLiteral("李四") : QStringLiteral("张%1").arg(i),
                       QStringLiteral("2026-01-0%1 08:00:00").arg(i), QStringLiteral("0"),
                       QStringLiteral("心血管内科")});
    }
    QSqlDatabase db() const { return m_db->db(); }

    // Picks the inputs and presses Enter in the value field, as a user adds a condition.
    static void add(QueryWindow& w, const QString& field, const QString& relation,
                    const QString& value, const QString& logic = QStringLiteral("并且"))
    {
        // The logic box is set even for the first condition; the list shows a logic word only from
        // the second item on.
        w.fieldBox()->setCurrentText(field);
        w.relationBox()->setCurrentText(relation);
        w.logicBox()->setCurrentText(logic);
        w.valueEdit()->setText(value);
        // Return in the value field adds the condition, as the 添加 button would.
        QTest::keyClick(w.valueEdit(), Qt::Key_Return);
    }

    // Collects each message the window would show, so tests can read last() and hasError().
    RecordingMessages messages;
    std::unique_ptr<TestDatabase> m_db;
};

TEST_F(QueryWindowTest, conditions_are_listed_run_and_the_grid_keeps_its_rows_after_a_failure)
{
    int orderSheets = 0;
    // The third argument is called for 医嘱打印; counting the calls checks that the action reaches it.
    QueryWindow w(db(), Source::InHospital, [&](QWidget*) { ++orderSheets; });
    EXPECT_EQ(w.windowTitle(), QStringLiteral("综合查询"));
    ASSERT_NE(w.fieldList(), nullptr);
    // The in-hospital window offers 17 selectable fields.
    EXPECT_EQ(w.fieldList()->count(), 17);

    // With no conditions the run is refused with a prompt rather than listing everything.
    EXPECT_FALSE(w.runQuery());
    EXPECT_EQ(messages.last(), QStringLiteral("请添加查询条件!"));
    // A value of only spaces counts as empty: a prompt is shown and nothing is added.
    add(w, QStringLiteral("住院号"), QStringLiteral("="), QStringLiteral("  "));
    EXPECT_EQ(messages.last(), QStringLiteral("请在值中输入内容后再按“添加”键!"));
    EXPECT_EQ(w.conditionList()->count(), 0);

    add(w, QStringLiteral("住院号"), QStringLiteral(">="), QStringLiteral("1001"));
    add(w, QStringLiteral("姓名"), QStringLiteral("包含"), QStringLiteral("张"));
    add(w, QStringLiteral("住院号"), QStringLiteral("="), QStringLiteral("1003"),
        QStringLiteral("或者"));
    // The first item has no logic word; later items are indented with their logic. Contains shows
    // the value wrapped as '%张%'.
    ASSERT_EQ(w.conditionList()->count(), 3);
    EXPECT_EQ(w.conditionList()->item(0)->text(), QStringLiteral("住院号 >= '1001'"));
    EXPECT_EQ(w.conditionList()->item(1)->text(), QStringLiteral("  并且 姓名  包含 '%张%'"));
    EXPECT_EQ(w.conditionList()->item(2)->text(), QStringLiteral("  或者 住院号  = '1003'"));
    // Adding selects the new item and clears the value field for the next one.
    EXPECT_EQ(w.conditionList()->currentRow(), 2);
    EXPECT_TRUE(w.valueEdit()->text().isEmpty());

    w.conditionList()->setCurrentRow(2);
    w.removeCondition();
    EXPECT_EQ(w.conditionList()->count(), 2);
    // Removing the selected last row moves the selection to the new last row.
    EXPECT_EQ(w.conditionList()->currentRow(), 1);

    // 住院号 >= 1001 And 姓名 contains 张 leaves 1001 and 1002; 李四 drops out.
    ASSERT_TRUE(w.runQuery());
    EXPECT_EQ(w.grid()->rowCount(), 2);
    // 序号 takes column 0 of the default layout, so 住院号 is column 1. A run leaves column 3 wider
    // than 20 pixels.
    EXPECT_EQ(w.grid()->columnTitle(1), QStringLiteral("住院号"));
    EXPECT_GT(w.grid()->columnWidth(3), 20);

    // Fields chosen in the list become the columns.
    w.fieldList()->item(2)->setCheckState(Qt::Checked); // 姓名
    // 姓名 is checked before 住院号, yet 住院号 comes first: column order follows the list, not the order
    // of checking.
    w.fieldList()->item(0)->setCheckState(Qt::Checked); // 住院号
    ASSERT_TRUE(w.runQuery());
    // With chosen fields there is no 序号 column, only the two chosen.
    EXPECT_EQ(w.grid()->sourceModel()->columnCount(), 2);
    EXPECT_EQ(w.grid()->columnTitle(0), QStringLiteral("住院号"));

    // With the table gone the run fails and reports an error, but the grid keeps the two rows of
    // the last good run.
    Sql::exec(db(), QStringLiteral("DROP TABLE EH_PatBasInf"));
    EXPECT_FALSE(w.runQuery());
    EXPECT_TRUE(messages.hasError());
    EXPECT_EQ(w.grid()->rowCount(), 2);

    // The action is found by its text; triggering it must call the callback exactly once.
    for (QAction* a : w.findChildren<QAction*>())
        if (a->text() == QStringLiteral("医嘱打印"))
            a->trigger();
    EXPECT_EQ(orderSheets, 1);
}

TEST_F(QueryWindowTest, the_result_is_saved_as_a_spreadsheet)
{
    // Transfers have no field list, so fieldList() is null.
    QueryWindow w(db(), Source::Transfers, {});
    EXPECT_EQ(w.fieldList(), nullptr);
    // This row is added after the window is built. Its name starts with '=', and the export below
    // must still succeed with it.
    Sql::exec(db(),
              QStringLiteral("INSERT INTO EH_PatSwith (PatId, PatName, SouMedOffice, "
                             "DesMedOffice) VALUES (?, ?, ?, ?)"),
              {QStringLiteral("1001"), QStringLiteral("=HYPERLINK(\"x\")"),
               QStringLiteral("呼吸内科"), QStringLiteral("心血管内科")});
    // 现科室 is the destination department, which this row has as 心血管内科.
    add(w, QStringLiteral("现科室"), QStringLiteral("="), QStringLiteral("心血管内科"));
    ASSERT_TRUE(w.runQuery());
    ASSERT_EQ(w.grid()->rowCount(), 1);

    QTemporaryDir dir;
    QString asked;
    // Replaces the file dialog: it gets a suggested name ending in .xlsx and returns a path
    // without an extension, and the saved file below carries .xlsx.
    w.setAskPath([&](const QString& suggested) {
        asked = suggested;
        return dir.filePath(QStringLiteral("转科"));
    });
    w.saveResult();
    EXPECT_TRUE(asked.endsWith(QStringLiteral(".xlsx")));
    QFile f(dir.filePath(QStringLiteral("转科.xlsx")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // An .xlsx file is a zip archive, which starts with "PK".
    EXPECT_TRUE(f.read(2) == "PK");
    EXPECT_FALSE(messages.hasError());

    // A folder that does not exist makes the save return false and report an error.
    EXPECT_FALSE(w.saveResultTo(dir.filePath(QStringLiteral("no/such/folder/a.xlsx"))));
    EXPECT_TRUE(messages.hasError());
}

// Runs on each engine over the demo ward. Orders come from a second database that
// DemoOrders::insert fills from the ward data.
class OrderSheetWindowTest : public DemoWardDbTest
{
protected:
    void SetUp() override
    {
        DemoWardDbTest::SetUp();
        if (IsSkipped())
            return;
        m_orders = TestDatabase::open(GetParam(), false);
        DemoOrders::insert(db(), m_orders->db());
        // With the limit on and length 8, a shorter typed number is padded with leading zeros to 8
        // characters.
        rules.PatIdLimit = QStringLiteral("是");
        rules.PatIdLen = 8;
        // The first status-9 admission by PatId is the one whose orders the tests look up.
        const QSqlRecord a = Sql::first(
            db(),
            QStringLiteral("SELECT PatId, InDate FROM EH_PatBasInf WHERE PigeonholeTag = ? "
                           "ORDER BY PatId"),
            {QStringLiteral("9")});
        patId = Sql::text(a, QStringLiteral("PatId"));
        inDate = Sql::text(a, QStringLiteral("InDate"));
    }

    // The window gets the orders database through a function it calls when needed. setShowSheet
    // records each sheet in shown instead of displaying it.
    std::unique_ptr<OrderSheetWindow> window()
    {
        auto w = std::make_unique<OrderSheetWindow>(rules, QStringLiteral("岚舟市第一人民医院"),
                                                    [this] { return m_orders->db(); });
        w->setShowSheet([this](const OrderSheetDocument& d) {
            shown.append({d.kind(), int(d.sheet().orders.size()), d.sheet().patId});
        });
        w->show();
        return w;
    }

    struct Shown
    {
        OrderSheets::Kind kind;
        int orders;
        QString patId;
    };
    QList<Shown> shown;
    PatIdRules rules;
    QString patId, inDate;
    RecordingMessages messages;
    std::unique_ptr<TestDatabase> m_orders;
};

TEST_P(OrderSheetWindowTest, a_typed_number_is_padded_and_its_admissions_listed)
{
    auto w = window();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("出院医嘱查询"));
    EXPECT_TRUE(w->longTermButton()->isChecked());
    // The demo's numbers have eight digits: type it without its leading zeros.
    QString shortNumber = patId;
    // Removing the leading zeros gives the number as a user might type it; the window must restore
    // them.
    while (shortNumber.startsWith(QLatin1Char('0')))
        shortNumber.remove(0, 1);
    QTest::keyClicks(w->patIdEdit(), shortNumber);
    QTest::keyClick(w->patIdEdit(), Qt::Key_Return);
    // After Return the field holds the padded number, and the date box lists that patient's single
    // admission.
    EXPECT_EQ(w->patIdEdit()->text(), patId);
    ASSERT_EQ(w->inDateBox()->count(), 1);
    EXPECT_EQ(w->inDateBox()->currentText(), inDate);

    // Long-term is checked by default, so the first confirm shows the long-term sheet and the
    // second, after switching, the temporary one.
    w->confirm();
    w->temporaryButton()->setChecked(true);
    w->confirm();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].kind, OrderSheets::Kind::LongTerm);
    EXPECT_EQ(shown[1].kind, OrderSheets::Kind::Temporary);
    EXPECT_GT(shown[0].orders, 5);
    EXPECT_EQ(shown[1].patId, patId);
    // No message may appear; if one does, its text is printed with the failure.
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.last().toStdString();

    // Showing the window again starts empty.
    w->hide();
    // Hiding and showing again clears the number and the date list.
    w->show();
    EXPECT_TRUE(w->patIdEdit()->text().isEmpty());
    EXPECT_EQ(w->inDateBox()->count(), 0);
}

TEST_P(OrderSheetWindowTest, what_cannot_be_asked_is_said_and_nothing_shown)
{
    auto w = window();
    // An empty number gets a prompt.
    w->confirm();
    EXPECT_EQ(messages.last(), QStringLiteral("请输入住院号!"));
    // A well-formed number with no orders is reported by name.
    w->patIdEdit()->setText(QStringLiteral("77777777"));
    w->confirm();
    EXPECT_EQ(messages.last(), QStringLiteral("医嘱数据库中没有住院号为77777777的医嘱!"));
    // Eleven characters are refused with the 10-character message.
    w->patIdEdit()->setText(QStringLiteral("12345678901"));
    w->confirm();
    EXPECT_EQ(messages.last(), QStringLiteral("住院号不能超过10个字符!"));
    // None of these reached setShowSheet, and all were prompts, not errors.
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(messages.hasError());
}

TEST_P(OrderSheetWindowTest, an_order_database_out_of_reach_is_reported)
{
    // The orders database function throws DbError. Confirm must report it as an error and leave
    // the window open.
    OrderSheetWindow w(rules, QString(), []() -> QSqlDatabase {
        throw DbError(QStringLiteral("无法打开医嘱数据库。"));
    });
    w.show();
    w.patIdEdit()->setText(patId);
    w.confirm();
    EXPECT_TRUE(messages.hasError());
    EXPECT_TRUE(w.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Engines, OrderSheetWindowTest, testing::ValuesIn(allEngines()),
                         EngineName());

} // namespace

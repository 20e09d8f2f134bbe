#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"
#include "support/TestDatabase.h"

#include "../data/Fixtures.h"
#include "app/MainMenus.h"
#include "app/MainWindow.h"

#include <QAction>
#include <QComboBox>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>

class MainWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        database = TestDatabase::open(TestDatabase::Engine::SQLite);
        Fixtures::addUser(db(), QStringLiteral("心内科"), QStringLiteral("周主任"), QString(), QStringLiteral("9"),
                          QStringLiteral("主任医师"));
        Fixtures::addUser(db(), QStringLiteral("心内科"), QStringLiteral("吴医生"), QString(), QStringLiteral("7"));
        Fixtures::addPatient(db(), QStringLiteral("1001"), QStringLiteral("陈建华"), QStringLiteral("心内科"),
                             QStringLiteral("周主任"), QStringLiteral("1"));
        // Returned, but of another department: not counted for anybody here.
        Fixtures::addPatient(db(), QStringLiteral("1002"), QStringLiteral("林秀英"), QStringLiteral("普外科"),
                             QStringLiteral("吴医生"), QStringLiteral("1"));
        Fixtures::addPatient(db(), QStringLiteral("1003"), QStringLiteral("黄伟"), QStringLiteral("心内科"),
                             QStringLiteral("吴医生"), QStringLiteral("0"));
    }
    QSqlDatabase db() const { return database->db(); }

    std::unique_ptr<MainWindow> showFor(const QString& user)
    {
        auto w = std::make_unique<MainWindow>(db(), QStringLiteral("心内科"), user, PatIdRules{});
        w->resize(1280, 800);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }

    std::unique_ptr<TestDatabase> database;
    RecordingMessages messages;
};

TEST_F(MainWindowTest, shows_the_operator_and_fills_the_context)
{
    auto w = showFor(QStringLiteral("周主任"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("岚舟电子病历系统-个人版"));
    EXPECT_EQ(w->statusText(0), QStringLiteral("心内科:操作员:周主任"));
    EXPECT_TRUE(w->statusText(4).startsWith(QStringLiteral("系统时间:")));
    EXPECT_EQ(w->context().Operator, QStringLiteral("周主任"));
    EXPECT_EQ(w->context().OperatorLevel, QStringLiteral("9"));
    EXPECT_EQ(w->context().OperatorTitle, QStringLiteral("主任医师"));
    EXPECT_EQ(w->context().MedType, QStringLiteral("没有选择类型"));
    EXPECT_TRUE(w->context().PatId().isEmpty());
    EXPECT_EQ(w->rightPages()->tabText(w->rightPages()->currentIndex()), QStringLiteral("当前文书"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(MainWindowTest, returned_notice_and_filter_only_for_the_attending_doctor_of_a_returned_patient)
{
    const QString notice = QStringLiteral("toolbar:") + MainMenus::ReturnedNotice;
    {
        auto w = showFor(QStringLiteral("周主任"));
        EXPECT_TRUE(w->action(notice)->isVisible());
        EXPECT_TRUE(w->filterBox()->isVisible());
        EXPECT_EQ(w->filterBox()->currentText(), QStringLiteral("全部"));
    }
    auto w = showFor(QStringLiteral("吴医生"));
    EXPECT_FALSE(w->action(notice)->isVisible());
    EXPECT_FALSE(w->filterBox()->isVisible());
}

TEST_F(MainWindowTest, menus_in_order_with_only_working_entries_enabled)
{
    auto w = showFor(QStringLiteral("吴医生"));
    QStringList titles;
    for (QAction* a : w->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("病历"), QStringLiteral("文件"), QStringLiteral("编辑"),
                                   QStringLiteral("视图"), QStringLiteral("插入"), QStringLiteral("格式"),
                                   QStringLiteral("表格"), QStringLiteral("工具"), QStringLiteral("系统"),
                                   QStringLiteral("帮助")}));
    EXPECT_TRUE(w->action(QStringLiteral("关闭程序"))->isEnabled());
    EXPECT_TRUE(w->action(QStringLiteral("toolbar:关闭程序"))->isEnabled());
    for (const char* off : {"工作进度", "出院病历查询", "本地保存", "本地打开", "病人登记", "网络保存"})
        EXPECT_FALSE(w->action(QString::fromUtf8(off))->isEnabled()) << off;
    for (const char* hidden : {"导出图像", "打开参数栏", "关闭参数栏"})
        EXPECT_FALSE(w->action(QString::fromUtf8(hidden))->isVisible()) << hidden;
    EXPECT_FALSE(w->action(QStringLiteral("toolbar:打印医嘱单"))->isVisible());
}

TEST_F(MainWindowTest, close_box_does_nothing_and_exit_ends_this_process_only)
{
    auto w = showFor(QStringLiteral("吴医生"));
    int exits = 0;
    w->setExitHandler([&] { ++exits; });
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(exits, 0);
    w->action(QStringLiteral("关闭程序"))->trigger();
    EXPECT_EQ(exits, 1);
    w->action(QStringLiteral("toolbar:关闭程序"))->trigger();
    EXPECT_EQ(exits, 2);
}

TEST_F(MainWindowTest, database_error_while_showing_is_reported_and_the_window_opens)
{
    Sql::exec(db(), QStringLiteral("DROP TABLE EH_PatBasInf"));
    auto w = showFor(QStringLiteral("吴医生"));
    EXPECT_TRUE(messages.hasError());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->action(QStringLiteral("关闭程序"))->isEnabled());
}

TEST(ClockTest, weekday_characters)
{
    const QDate monday(2026, 12, 7);
    const char* expected[] = {"一", "二", "三", "四", "五", "六", "天"};
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(MainWindow::clockText(QDateTime(monday.addDays(i), QTime(0, 0)))
                        .endsWith(QStringLiteral("星期") + QString::fromUtf8(expected[i])));
    EXPECT_EQ(MainWindow::clockText(QDateTime(QDate(2026, 12, 12), QTime(8, 5, 9))),
              QStringLiteral("系统时间:2026-12-12 08:05:09 星期六"));
}

/*
 * Drives SystemMaintenanceWindow against every database engine as operator Manager of 信息科.
 * Choosing an entry loads its table into a DataGrid. Edits stay pending in the grid until save
 * sends them. cancel drops them, and leaving an entry drops them only if the user agrees.
 * shownColumn reads what the grid displays, so stored level numbers come back as titles.
 * RecordingMessages records each message, and its answers list decides each yes/no question. The
 * last test calls SystemMaintenanceWindow::open for several operators and checks who is refused.
 */
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"
#include "support/TestDatabase.h"

#include "WardTables.h"
#include "admin/PasswordDialogs.h"
#include "admin/SystemMaintenanceWindow.h"
#include "core/WorkContext.h"
#include "data/Users.h"
#include "ui/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

using MaintenanceTables::Entry;

namespace {

// Collects the displayed text of one column for every row in the grid's current order, so
// pick-list values come back as their shown titles.
QStringList shownColumn(const DataGrid& grid, int column)
{
    QStringList out;
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        out << grid.shownText(row, column);
    return out;
}

class SystemMaintenanceWindowTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skipped engine leaves the window unset; reset on an empty pointer in TearDown does
        // nothing.
        if (IsSkipped())
            return;
        WardTables::fill(db());
        ctx.Operator = QStringLiteral("Manager");
        ctx.OperatorOffice = QStringLiteral("信息科");
        // The window is built after seeding, so it loads the seeded tables, and its operator is
        // one the rights test shows may open it.
        window = std::make_unique<SystemMaintenanceWindow>(db(), ctx);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        // The window is destroyed before DbTest tears down the database it was given.
        window.reset();
        DbTest::TearDown();
    }

    DataGrid& grid() { return *window->grid(); }
    // Returns the grid row whose column shows the given text, or -1 when none does.
    int rowOf(int column, const QString& shown)
    {
        return int(shownColumn(grid(), column).indexOf(shown));
    }
    QString stored(const QString& sql, const QVariantList& args = {})
    {
        return WardTables::text(db(), sql, args);
    }

    WorkContext ctx;
    RecordingMessages messages;
    std::unique_ptr<SystemMaintenanceWindow> window;
};

TEST_P(SystemMaintenanceWindowTest, entries_set_titles_widths_read_only_columns_and_notes)
{
    QStringList captions;
    for (int i = 0; i < window->entryList()->count(); ++i)
        captions << window->entryList()->item(i)->text();
    // The list order differs from the Entry order, so rows map to entries through the window: row
    // 6 is DiseaseCode, row 7 System and row 4 Operator.
    EXPECT_EQ(captions, (QStringList{"职业", "民族", "婚姻", "科室", "操作员", "病历类型",
                                     "疾病编码", "系统设置"}));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("系统维护"));
    for (const char* text : {"增加", "保存", "删除", "取消", "密码", "退出"})
        EXPECT_TRUE(window->action(QString::fromUtf8(text))) << text;

    window->entryList()->setCurrentRow(6);
    EXPECT_EQ(window->entry(), Entry::DiseaseCode);
    EXPECT_EQ(grid().columnTitle(3), QStringLiteral("疾病名称"));
    // Each entry sets its own widths: 53, 94, 108 and 254 for disease codes, against 53, 100, 100
    // and 150 for system settings.
    EXPECT_EQ((QList<int>{grid().columnWidth(0), grid().columnWidth(1), grid().columnWidth(2),
                          grid().columnWidth(3)}),
              (QList<int>{53, 94, 108, 254}));
    // The notes box is hidden for disease codes and shown for operators and record types.
    EXPECT_FALSE(window->notesBox()->isVisible());

    window->entryList()->setCurrentRow(7);
    EXPECT_EQ((QList<int>{grid().columnWidth(0), grid().columnWidth(1), grid().columnWidth(2),
                          grid().columnWidth(3)}),
              (QList<int>{53, 100, 100, 150}));
    // For system settings only the value column 2 is editable; the other three columns are
    // read-only.
    for (int column : {0, 1, 3})
        EXPECT_FALSE(grid().model()->flags(grid().model()->index(1, column)) & Qt::ItemIsEditable)
            << column;
    EXPECT_TRUE(grid().model()->flags(grid().model()->index(1, 2)) & Qt::ItemIsEditable);

    window->choose(Entry::Operator);
    EXPECT_EQ(window->entryList()->currentRow(), 4);
    EXPECT_TRUE(window->notesBox()->isVisible());
    EXPECT_TRUE(window->notes()->isReadOnly());
    EXPECT_TRUE(window->notes()->toPlainText().contains(QStringLiteral("级别")));
    // No column of the operator grid carries the PassWord title.
    for (int column = 0; column < grid().model()->columnCount(); ++column)
        EXPECT_NE(grid().columnTitle(column), QStringLiteral("PassWord"));
    window->choose(Entry::RecordType);
    EXPECT_TRUE(window->notes()->toPlainText().startsWith(QStringLiteral("留痕类型中的参数：")));
    EXPECT_TRUE(window->notes()->toPlainText().contains(QStringLiteral("参数“7”")));
}

TEST_P(SystemMaintenanceWindowTest, a_level_is_chosen_by_title_and_stored_as_a_number)
{
    window->choose(Entry::Operator);
    // Levels are stored as numbers, but the grid shows titles through the pick list.
    EXPECT_EQ(shownColumn(grid(), 3), (QStringList{"主任医师", "住院医师", "主治医师"}));
    const int wu = rowOf(4, QStringLiteral("普外科"));
    const QModelIndex level = grid().model()->index(wu, 3);
    // pickListFor gives the choices for one cell. allowsFreeText being false means a level can
    // only be one of these titles.
    const PickList levels = grid().gridModel()->pickListFor(level);
    QStringList titles;
    for (const PickList::Item& item : levels.items())
        titles << item.shown;
    EXPECT_EQ(titles, (QStringList{"主任医师", "副主任医师", "主治医师", "住院医师", "医师"}));
    EXPECT_FALSE(levels.allowsFreeText());
    // storedFor turns the picked title into the value the grid stores. setValue returns false on a
    // refusal, which stops the test.
    ASSERT_TRUE(grid().setValue(wu, 3, levels.storedFor(QStringLiteral("副主任医师"))));

    QStringList offices;
    // The department choices come from the office dictionary, in its order.
    for (const PickList::Item& item :
         grid().gridModel()->pickListFor(grid().model()->index(wu, 4)).items())
        offices << item.shown;
    EXPECT_EQ(offices, (QStringList{"心内科", "普外科", "信息科"}));

    // After save, the stored level reads "9", and the reloaded row shows the title the pick list
    // gives for that value.
    window->save();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("保存成功!")});
    EXPECT_EQ(stored(QStringLiteral("SELECT Distinction FROM EH_User WHERE MedOffice = ? AND "
                                    "UserName = ?"),
                     {QStringLiteral("普外科"), QStringLiteral("吴医生")}),
              QStringLiteral("9"));
    EXPECT_EQ(grid().shownText(rowOf(4, QStringLiteral("普外科")), 3), QStringLiteral("主任医师"));
}

TEST_P(SystemMaintenanceWindowTest, choices_of_record_types_and_of_the_first_parameter_only)
{
    window->choose(Entry::RecordType);
    const auto choices = [&](int row, int column) {
        QStringList out;
        for (const PickList::Item& item :
             grid().gridModel()->pickListFor(grid().model()->index(row, column)).items())
            out << item.shown;
        return out;
    };
    // Record types offer "1" or "0" for the display column and "1" to "7" for the trace type.
    EXPECT_EQ(choices(0, 2), (QStringList{"1", "0"}));
    EXPECT_EQ(choices(0, 3), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(shownColumn(grid(), 3), (QStringList{"1", "7", "2"}));

    // For system settings only the first grid row offers yes/no choices; rows 1 and 2 offer none.
    window->choose(Entry::System);
    EXPECT_EQ(choices(0, 2), (QStringList{"是", "否"}));
    EXPECT_TRUE(choices(1, 2).isEmpty());
    EXPECT_TRUE(choices(2, 2).isEmpty());
    // Whichever parameter stands first.
    grid().sortByColumn(1, Qt::DescendingOrder);
    // Descending order puts the length parameter first and ascending order moves it away, yet row
    // 0 still offers the two choices.
    EXPECT_EQ(grid().shownText(0, 1), QStringLiteral("限定住院号长度"));
    grid().sortByColumn(1, Qt::AscendingOrder);
    EXPECT_NE(grid().shownText(0, 1), QStringLiteral("限定住院号长度"));
    EXPECT_EQ(choices(0, 2), (QStringList{"是", "否"}));
}

TEST_P(SystemMaintenanceWindowTest, a_refused_batch_keeps_every_edit_and_writes_nothing)
{
    window->choose(Entry::Operator);
    const int zhou = rowOf(1, QStringLiteral("周主任"));
    // An edit to an existing row, plus a new row that repeats a name already in that department,
    // makes a batch the database refuses.
    grid().setValue(zhou, 2, QStringLiteral("主任医师"));
    window->add();
    const int fresh = grid().model()->rowCount() - 1;
    grid().setValue(fresh, 1, QStringLiteral("吴医生"));
    grid().setValue(fresh, 4, QStringLiteral("心内科"));

    // The refusal shows one error message and keeps every pending edit in the grid. The database
    // still holds the old title and 4 users.
    window->save();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, QStringLiteral("error"));
    EXPECT_FALSE(messages.last().isEmpty());
    EXPECT_TRUE(grid().hasPendingChanges());
    EXPECT_EQ(grid().shownText(zhou, 2), QStringLiteral("主任医师"));
    EXPECT_EQ(grid().shownText(fresh, 1), QStringLiteral("吴医生"));
    EXPECT_EQ(stored(QStringLiteral("SELECT Headship FROM EH_User WHERE UserName = ?"),
                     {QStringLiteral("周主任")}),
              QStringLiteral("住院医师"));
    EXPECT_EQ(WardTables::count(db(), QStringLiteral("EH_User")), 4);

    // An empty name is refused in the program's words before anything is sent.
    grid().setValue(fresh, 1, QString());
    window->save();
    EXPECT_EQ(messages.shown.last().kind, QStringLiteral("info"));
    EXPECT_EQ(messages.last(), QStringLiteral("用户名称不能为空,请重新录入！"));
    // The administrator's name is refused for a new user as well, and the user count stays at 4.
    grid().setValue(fresh, 1, QStringLiteral("Manager"));
    window->save();
    EXPECT_EQ(messages.last(), QStringLiteral("“Manager”是系统管理员的名称,请另取用户名称！"));
    EXPECT_EQ(WardTables::count(db(), QStringLiteral("EH_User")), 4);

    // With an unused name, the same pending batch saves: the count becomes 5, and the title edit
    // on the `zhou` row is written too.
    grid().setValue(fresh, 1, QStringLiteral("林医生"));
    window->save();
    EXPECT_EQ(messages.last(), QStringLiteral("保存成功!"));
    EXPECT_FALSE(grid().hasPendingChanges());
    EXPECT_EQ(WardTables::count(db(), QStringLiteral("EH_User")), 5);
    EXPECT_EQ(stored(QStringLiteral("SELECT Headship FROM EH_User WHERE UserName = ?"),
                     {QStringLiteral("周主任")}),
              QStringLiteral("主任医师"));
}

TEST_P(SystemMaintenanceWindowTest, record_types_get_the_marker_on_save_and_numbers_are_numbers)
{
    window->choose(Entry::RecordType);
    window->add();
    const int fresh = grid().model()->rowCount() - 1;
    // A number that is not an integer is refused with its own message before anything is saved.
    grid().setValue(fresh, 0, QStringLiteral("二十"));
    grid().setValue(fresh, 1, QStringLiteral("出院记录"));
    window->save();
    EXPECT_EQ(messages.last(), QStringLiteral("编号必须是整数,请重新录入！"));
    grid().setValue(fresh, 0, QStringLiteral("20"));
    window->save();
    EXPECT_EQ(messages.last(), QStringLiteral("保存成功!"));
    // The new record type gets the marker as its initial page on save.
    EXPECT_EQ(stored(QStringLiteral("SELECT InitialPage FROM EH_MedType WHERE MedId = ?"), {20}),
              QStringLiteral("无内容"));

    // Saving without edits still marks a type whose initial page was emptied elsewhere.
    Sql::exec(db(), QStringLiteral("UPDATE EH_MedType SET InitialPage = ? WHERE MedId = ?"),
              {QString(QLatin1String("")), 1});
    window->save();
    EXPECT_EQ(messages.last(), QStringLiteral("保存成功!"));
    EXPECT_EQ(stored(QStringLiteral("SELECT InitialPage FROM EH_MedType WHERE MedId = ?"), {1}),
              QStringLiteral("无内容"));
}

TEST_P(SystemMaintenanceWindowTest, unsaved_edits_are_dropped_only_when_the_user_agrees)
{
    window->choose(Entry::Folk);
    grid().setValue(0, 3, QStringLiteral("汉"));
    // The queued answer false declines to drop the pending edit. The list therefore returns to row
    // 1, the entry stays Folk and the edit remains.
    messages.answers = {false};
    window->entryList()->setCurrentRow(3);
    EXPECT_EQ(window->entry(), Entry::Folk);
    EXPECT_EQ(window->entryList()->currentRow(), 1);
    EXPECT_EQ(grid().shownText(0, 3), QStringLiteral("汉"));
    EXPECT_EQ(messages.shown.last().kind, QStringLiteral("ask"));

    messages.answers = {false};
    // Closing with pending edits asks as well; answering false keeps the window open.
    window->reject();
    EXPECT_TRUE(window->isVisible());

    messages.answers = {true};
    // Agreeing drops the edit without saving it, so the table still holds the seeded value.
    EXPECT_TRUE(window->choose(Entry::Office));
    EXPECT_EQ(window->entryList()->currentRow(), 3);
    EXPECT_FALSE(grid().hasPendingChanges());
    EXPECT_EQ(stored(QStringLiteral("SELECT Folk FROM EH_Folk")), QStringLiteral("汉族"));

    // With nothing pending, the exit action closes the window without asking, so the number of
    // recorded messages does not grow.
    const int asked = int(messages.shown.size());
    window->action(QStringLiteral("退出"))->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(messages.shown.size(), asked);
}

TEST_P(SystemMaintenanceWindowTest, delete_cancel_and_empty_grids)
{
    window->choose(Entry::Occupation);
    // Occupation has no seeded rows, so remove reports that there is nothing to delete.
    window->remove();
    EXPECT_EQ(messages.last(), QStringLiteral("无记录可删除！"));

    window->choose(Entry::DiseaseCode);
    grid().setCurrentIndex(grid().model()->index(0, 0));
    // remove only takes the current row out of the grid until save, and cancel brings it back.
    window->remove();
    EXPECT_EQ(shownColumn(grid(), 0), QStringList{"J18.9"});
    window->cancel();
    EXPECT_EQ(shownColumn(grid(), 0), (QStringList{"I21.9", "J18.9"}));
    grid().setCurrentIndex(grid().model()->index(0, 0));
    window->remove();
    // Removing the row again and saving deletes it from EH_Jbbm, leaving 1 row.
    window->save();
    EXPECT_EQ(stored(QStringLiteral("SELECT ICD FROM EH_Jbbm")), QStringLiteral("J18.9"));
    EXPECT_EQ(WardTables::count(db(), QStringLiteral("EH_Jbbm")), 1);
}

TEST_P(SystemMaintenanceWindowTest, password_button_sets_the_saved_user_of_the_current_row)
{
    window->choose(Entry::Folk);
    // Setting a password needs the operator entry to be chosen.
    window->setPassword();
    EXPECT_EQ(messages.last(), QStringLiteral("请选择操作员后再设置密码！"));

    window->choose(Entry::Operator);
    window->add();
    // A new row has no saved key yet, so no password can be set for it.
    window->setPassword();
    EXPECT_EQ(messages.last(), QStringLiteral("请先保存新增的操作员,再设置密码！"));
    window->cancel();

    const int wu = rowOf(4, QStringLiteral("普外科"));
    // A name typed but not saved names nobody: the dialog shows the saved one.
    grid().setValue(wu, 1, QStringLiteral("吴大夫"));
    grid().setCurrentIndex(grid().model()->index(wu, 1));
    QString shownName;
    // setPassword opens the dialog modally and blocks. This zero-delay timer runs inside the
    // dialog's event loop, reads the shown name, fills in a password and confirms.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<SetPasswordDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("设置密码"));
        shownName = dialog->userName()->text();
        dialog->password()->setText(QStringLiteral("neu-pw"));
        dialog->confirm();
    });
    window->setPassword();
    // The dialog showed the saved name, not the pending edit. The password went only to that row's
    // key, so the namesake in the other department still logs in with the old password.
    EXPECT_EQ(shownName, QStringLiteral("吴医生"));
    EXPECT_EQ(messages.last(), QStringLiteral("密码设置成功!"));
    EXPECT_EQ(LoginService::check(db(), QStringLiteral("普外科"), QStringLiteral("吴医生"),
                                  QStringLiteral("neu-pw")),
              LoginService::Outcome::LoggedIn);
    EXPECT_EQ(LoginService::check(db(), QStringLiteral("心内科"), QStringLiteral("吴医生"),
                                  QStringLiteral("wu-xn")),
              LoginService::Outcome::LoggedIn);
}

INSTANTIATE_TEST_SUITE_P(Engines, SystemMaintenanceWindowTest, testing::ValuesIn(allEngines()),
                         EngineName());

TEST(SystemMaintenanceRightsTest, only_the_information_office_and_the_administrator_open_it)
{
    // One SQLite database serves every case in this test.
    auto database = TestDatabase::open(TestDatabase::Engine::SQLite);
    // Blanks around the office are ignored, while a name that only contains Manager, in another
    // office, is refused.
    const struct
    {
        const char* office;
        const char* name;
        bool opens;
    } operators[] = {
        {"心内科", "周主任", false}, {"心内科", "吴医生", false},  {"普外科", "Managerx", false},
        {"信息科", "Manager", true}, {"信息科", "刘工程师", true}, {" 信息科 ", "刘工程师", true},
    };
    for (const auto& o : operators) {
        SCOPED_TRACE(o.name);
        RecordingMessages messages;
        WorkContext ctx;
        ctx.OperatorOffice = QString::fromUtf8(o.office);
        ctx.Operator = QString::fromUtf8(o.name);
        bool opened = false;
        // When open shows the window modally, this timer finds it as the active modal widget,
        // records the opening and rejects it so that open returns.
        QTimer::singleShot(0, [&] {
            if (auto* w =
                    qobject_cast<SystemMaintenanceWindow*>(QApplication::activeModalWidget())) {
                opened = true;
                w->reject();
            }
        });
        SystemMaintenanceWindow::open(database->db(), ctx, nullptr);
        EXPECT_EQ(opened, o.opens);
        // An operator who may open the window sees no message; any other operator gets exactly the
        // refusal and no window.
        if (o.opens)
            EXPECT_TRUE(messages.shown.isEmpty());
        else
            EXPECT_EQ(messages.texts(),
                      QStringList{QStringLiteral("您无权进行系统设置,信息科操作员有此权限！")});
        // qWait(1) lets a timer that found no window fire now, before the opened flag and the
        // messages of this case go out of scope.
        QTest::qWait(1);
    }
}

} // namespace

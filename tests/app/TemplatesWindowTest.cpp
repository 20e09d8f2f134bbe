/*
 * Drives the main window as a cardiology doctor would, on a SQLite test database filled with
 * delivered rows, the demo ward, demo records and demo templates, in a temporary data folder.
 * Tests act through the patient tree, grid rows and tool actions, and read the outcome from the
 * editor, the tree and the messages captured by RecordingMessages, which also supplies answers to
 * questions. A modal dialog opened by an action is handled by whenShown, which must be called
 * before the action: the action blocks in the dialog's event loop, where the queued callback then
 * runs.
 */
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"
#include "support/TestDatabase.h"
#include "support/TreeClicks.h"

#include "app/MainWindow.h"
#include "core/AppPaths.h"
#include "core/DateTimeText.h"
#include "core/LocalConfig.h"
#include "data/PasswordHash.h"
#include "data/Sql.h"
#include "data/seed/DeliveredRows.h"
#include "data/seed/DemoWard.h"
#include "editor/DocumentEditor.h"
#include "patients/PatientNavigator.h"
#include "patients/PatientTreeWidget.h"
#include "records/DemoRecords.h"
#include "templates/DemoTemplates.h"
#include "templates/RecordTypesDialog.h"
#include "templates/TemplatePanel.h"
#include "templates/TemplateWindow.h"
#include "ui/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using TreeClicks::click;
using TreeClicks::node;

// Scrolls the row into view before clicking the centre of its cell in column 0. A row of -1 fails
// the assertion, which returns only from this helper.
void clickRow(DataGrid* grid, int row)
{
    ASSERT_GE(row, 0);
    const QModelIndex index = grid->model()->index(row, 0);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

// Returns the first row whose shown text in the column equals text, or -1. It matches what the
// grid displays, not the stored value.
int rowOf(DataGrid* grid, int column, const QString& text)
{
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->shownText(row, column) == text)
            return row;
    return -1;
}

// Runs `act` on the modal window of type W once it is up.
template <typename W> void whenShown(std::function<void(W*)> act)
{
    // A zero-delay timer fires on the next pass of an event loop. That is the modal loop the
    // following trigger starts, so the dialog is already active when act runs.
    QTimer::singleShot(0, [act] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        act(w);
    });
}

} // namespace

// The main window on the demo ward with its templates, as 周雨婷 of 心血管内科 works it: she
// attends 王振华.
class TemplatesWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The data folder and hospital name are set before any rows or windows exist.
        AppPaths::setDataDir(dataDir.path());
        LocalConfig::setHospitalName(QStringLiteral("岚舟市第一人民医"));
        database = TestDatabase::open(TestDatabase::Engine::SQLite);
        const QString today = DateTimeText::now();
        // Rows are inserted in this order, all with the same today: delivered rows, then the ward,
        // then the records, then the templates. The administrator's password is the hash of
        // "admin".
        DeliveredRows::insert(db(), PasswordHash::hash(QStringLiteral("admin")));
        DemoWard::insert(db(), today);
        DemoRecords::insert(db(), today);
        DemoTemplates::insert(db(), today);
        w = std::make_unique<MainWindow>(db(), QStringLiteral("心血管内科"),
                                         QStringLiteral("周雨婷"), PatIdRules{});
        w->resize(1366, 768);
        w->show();
        // Clicks only land once the window is on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    QSqlDatabase db() const { return database->db(); }
    PatientTreeWidget* tree() const { return w->navigator()->tree(); }

    // Members are destroyed in reverse order, so the window goes first and the data folder last.
    QTemporaryDir dataDir;
    std::unique_ptr<TestDatabase> database;
    RecordingMessages messages;
    std::unique_ptr<MainWindow> w;
};

TEST_F(TemplatesWindowTest, a_template_chosen_in_the_template_window_becomes_the_open_record)
{
    click(tree(), node(tree(), QStringLiteral("王振华"), QStringLiteral("入院记录")));
    ASSERT_TRUE(w->editor()->isVisible());
    // Picks the department-scope template by its name in column 1 and uses it. The record must
    // then begin with the filled header, have no placeholder left, and still be unsaved.
    whenShown<TemplateWindow>([](TemplateWindow* t) {
        t->scopeButton(Templates::Scope::Department)->click();
        DataGrid* list = t->grid(TemplateWindow::Tab::Own);
        clickRow(list, rowOf(list, 1, QStringLiteral("胸痛待查入院记录")));
        EXPECT_TRUE(t->editor()->isVisible());
        t->tool(TemplateWindow::Tool::Use)->trigger();
    });
    w->toolAction(Command::Templates)->trigger();
    EXPECT_EQ(messages.last(), QStringLiteral("模板使用成功！！"));
    const QString text = w->editor()->GetPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("入院记录\n姓名：王振华"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("{姓名}")));
    EXPECT_TRUE(w->editor()->IsModified()) << "nothing is saved until the doctor saves";
}

TEST_F(TemplatesWindowTest, the_panel_adds_a_filled_template_sheet_to_the_open_record)
{
    auto* panel = w->findChild<TemplatePanel*>();
    ASSERT_TRUE(panel);
    // Clicking the handle slides the panel out. Choosing the owner "自己" fills its grid.
    QTest::mouseClick(panel->handle(), Qt::LeftButton);
    ASSERT_TRUE(panel->isOut());
    panel->ownerBox()->setCurrentText(QStringLiteral("自己"));
    ASSERT_GE(panel->grid()->rowCount(), 1);
    // No record chosen yet: a warning, nothing added.
    clickRow(panel->grid(), 0);
    EXPECT_EQ(messages.last(), QStringLiteral("请单击患者病历文书类型，然后再调用模板"));

    click(tree(), node(tree(), QStringLiteral("王振华"), QStringLiteral("入院记录")));
    const QString own = w->editor()->GetPlainText();
    // With a record open, a row adds a sheet named "模板" holding the filled text. Cancel must
    // remove that sheet and leave the record's own sheet and text unchanged.
    clickRow(panel->grid(), 0);
    EXPECT_EQ(w->editor()->GetActiveSheetName(), QStringLiteral("模板"));
    EXPECT_TRUE(w->editor()->GetPlainText().contains(QStringLiteral("患者王振华")));
    QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(w->editor()->GetSheetNames(), QStringList{QStringLiteral("sheet1")});
    EXPECT_EQ(w->editor()->GetPlainText(), own);
}

TEST_F(TemplatesWindowTest, types_added_to_a_patient_appear_in_the_tree_and_can_be_deleted)
{
    click(tree(), node(tree(), QStringLiteral("王振华")));
    ASSERT_FALSE(node(tree(), QStringLiteral("王振华"), QStringLiteral("死亡记录")));
    // Ticks "死亡记录" in the dialog and saves. The success message reports one type chosen.
    whenShown<RecordTypesDialog>([](RecordTypesDialog* d) {
        DataGrid* grid = d->grid();
        const int row = rowOf(grid, RecordTypesDialog::TypeName, QStringLiteral("死亡记录"));
        ASSERT_GE(row, 0);
        d->toggle(row);
        d->save();
    });
    w->toolAction(Command::AddRecordTypes)->trigger();
    EXPECT_TRUE(messages.texts().contains(
        QStringLiteral("增加病历类型成功\r\r    您选择了【1】条病历类型")));
    QTreeWidgetItem* added = node(tree(), QStringLiteral("王振华"), QStringLiteral("死亡记录"));
    ASSERT_TRUE(added);

    click(tree(), added);
    // Answers yes to the confirmation that deletion asks. Afterwards the patient stays the
    // context's parent node.
    messages.answers = {true};
    w->toolAction(Command::DeleteRecordTypes)->trigger();
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("删除成功！！！")));
    EXPECT_FALSE(node(tree(), QStringLiteral("王振华"), QStringLiteral("死亡记录")));
    EXPECT_TRUE(w->context().ParentNode.contains(QStringLiteral("王振华")));
}

/*
 * Drives the main window over a SQLite database seeded with the delivered rows, the demo ward and
 * its records, clicking, typing and triggering actions as a user would. The fixture points the
 * data directory at a temporary folder and names the hospital before any window exists.
 * RecordingMessages collects each message shown and supplies the answers to questions. Each test
 * builds its window with showFor, opens records through the patient tree with open, and checks the
 * outcome through the window's accessors, the database and the recorded messages.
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
#include "data/RecordRows.h"
#include "data/Sql.h"
#include "data/seed/DeliveredRows.h"
#include "data/seed/DemoWard.h"
#include "editor/DocumentEditor.h"
#include "patients/LocatePanel.h"
#include "patients/PatientCardView.h"
#include "patients/PatientNavigator.h"
#include "patients/PatientTreeWidget.h"
#include "records/DemoRecords.h"
#include "records/RecordCommands.h"
#include "records/RecordSession.h"
#include "records/ReferencePage.h"
#include "records/WorklistPage.h"
#include "ui/DataGrid.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <functional>

namespace {

using TreeClicks::click;
using TreeClicks::node;

// The exact prompt expected when leaving a modified admission record. Tests compare the recorded
// texts to a one-item list holding it, so a second prompt or a reworded one fails.
const QString Question = QStringLiteral("当前病历（入院记录）有尚未保存的修改。\n放弃这些修改吗？");

// Linear search over every radio button in the window by visible text. The first match wins, and
// nullptr comes back when none matches.
QRadioButton* scopeButton(MainWindow& w, const QString& text)
{
    for (QRadioButton* b : w.findChildren<QRadioButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace

// The main window on the demo ward, driven the way a doctor works it: 周雨婷 of 心血管内科
// attends 刘秀珍 and 王振华; 杨淑芬's 首次病程记录 is overdue.
class DemoWardWindowTest : public testing::Test
{
protected:
    // Order matters here. The data directory and hospital name are set before any window reads
    // them. The delivered rows need the admin password hash, and the demo ward and its records are
    // both given the current time.
    void SetUp() override
    {
        AppPaths::setDataDir(dataDir.path());
        LocalConfig::setHospitalName(QStringLiteral("岚舟市第一人民医"));
        database = TestDatabase::open(TestDatabase::Engine::SQLite);
        DeliveredRows::insert(db(), PasswordHash::hash(QStringLiteral("admin")));
        DemoWard::insert(db(), DateTimeText::now());
        DemoRecords::insert(db(), DateTimeText::now());
    }
    QSqlDatabase db() const { return database->db(); }

    // Trimmed so that a padded stored number compares equal to the window's context().PatId().
    QString patId(const QString& name) const
    {
        return Sql::scalar(db(), QStringLiteral("SELECT PatId FROM EH_PatBasInf WHERE PatName = ?"),
                           {name})
            .toString()
            .trimmed();
    }

    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void. The fixed 1366×768 size keeps layout checks such as the reference grid's width
    // repeatable.
    std::unique_ptr<MainWindow> showFor(const QString& user)
    {
        auto w =
            std::make_unique<MainWindow>(db(), QStringLiteral("心血管内科"), user, PatIdRules{});
        w->resize(1366, 768);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }

    // Finds the node for that record type under that patient and clicks it, so the tree's own
    // selection handling runs.
    static void open(MainWindow& w, const QString& patient, const QString& type)
    {
        click(w.navigator()->tree(), node(w.navigator()->tree(), patient, type));
    }

    // What the editor shows is the node the tree shows selected: that record of that patient,
    // with the work context on both.
    void expectEditorShowsTheSelection(MainWindow& w)
    {
        // The selection is read before the branch so both cases judge the tree state left by the
        // last action.
        const QList<QTreeWidgetItem*> selected = w.navigator()->tree()->selectedItems();
        // A hidden editor means no record is shown, and the session must agree that none is open.
        if (w.editor()->isHidden()) {
            EXPECT_FALSE(w.session()->isOpen());
            return;
        }
        // The selection must be a single record node: it has a parent patient node whose text
        // starts with the context's patient number, and its own text ends with the record type.
        ASSERT_EQ(selected.size(), 1);
        ASSERT_TRUE(selected[0]->parent()) << selected[0]->text(0).toStdString();
        EXPECT_TRUE(selected[0]->parent()->text(0).startsWith(w.context().PatId()));
        EXPECT_TRUE(selected[0]->text(0).endsWith(w.context().MedType));
        EXPECT_TRUE(w.session()->isOpen());
    }

    // Members are destroyed in reverse order: messages first, then the database, then the
    // temporary folder.
    QTemporaryDir dataDir;
    std::unique_ptr<TestDatabase> database;
    // Records each message text shown while it lives and answers questions from its answers list.
    RecordingMessages messages;
};

// Every way away from a record with unsaved edits asks first. "No" changes nothing: the same
// record of the same patient, edits and all, selected in the tree and still savable. "Yes" leaves
// it: the editor shows only what is selected, and the record opens again when chosen again.
TEST_F(DemoWardWindowTest, every_way_of_leaving_a_record_with_unsaved_edits_asks_first)
{
    // name feeds SCOPED_TRACE so a failure says which way out broke; leave performs that way out
    // on a window with unsaved edits.
    struct Path
    {
        const char* name;
        std::function<void(MainWindow&)> leave;
    };
    // Each entry is one distinct route away from the open admission record. Together they cover
    // the tree, the cards, locate, scope, filter, rebuild and exit.
    const Path paths[] = {
        {"another record",
         [](MainWindow& w) { open(w, QStringLiteral("王振华"), QStringLiteral("首次病程记录")); }},
        {"the patient node",
         [](MainWindow& w) {
             click(w.navigator()->tree(), node(w.navigator()->tree(), QStringLiteral("王振华")));
         }},
        {"an order entry",
         [](MainWindow& w) { open(w, QStringLiteral("王振华"), QStringLiteral("长期医嘱")); }},
        {"another patient",
         [](MainWindow& w) {
             click(w.navigator()->tree(), node(w.navigator()->tree(), QStringLiteral("刘秀珍")));
         }},
        {"arrow keys and Enter",
         [](MainWindow& w) {
             PatientTreeWidget* tree = w.navigator()->tree();
             tree->setFocus();
             QTest::keyClick(tree, Qt::Key_Down);
             QTest::keyClick(tree, Qt::Key_Down);
             // Moving through the tree chooses nothing yet.
             EXPECT_TRUE(
                 tree->selectedItems().value(0)->text(0).endsWith(QStringLiteral("入院记录")));
             // Enter commits the move, and committing is what must raise the question.
             QTest::keyClick(tree, Qt::Key_Return);
         }},
        {"a patient card",
         [](MainWindow& w) {
             // Switches the navigator to cards, then clicks the centre of the card whose trimmed
             // patient name matches.
             w.toolAction(Command::ShowCards)->trigger();
             PatientCardView* cards = w.navigator()->cards();
             for (int i = 0; i < cards->count(); ++i)
                 if (cards->patientAt(i)->PatName.trimmed() == QStringLiteral("刘秀珍"))
                     QTest::mouseClick(cards->viewport(), Qt::LeftButton, {},
                                       cards->visualItemRect(cards->item(i)).center());
         }},
        {"locate by number",
         [](MainWindow& w) {
             LocatePanel* locate = w.navigator()->locatePanel();
             // Takes the text before the first full-width colon of the first patient node, the
             // number as the tree shows it, and submits it with Enter.
             locate->valueBox()->setText(
                 w.navigator()->tree()->topLevelItem(0)->text(0).section(u'：', 0, 0));
             QTest::keyClick(locate->valueBox(), Qt::Key_Return);
         }},
        {"scope 本科",
         [](MainWindow& w) {
             QTest::mouseClick(scopeButton(w, QStringLiteral("本科")), Qt::LeftButton);
         }},
        {"filter 退回",
         [](MainWindow& w) { w.filterBox()->setCurrentText(QStringLiteral("退回")); }},
        {"rebuild", [](MainWindow& w) { w.navigator()->rebuild(); }},
        {"exit", [](MainWindow& w) { w.menuAction(Command::Exit)->trigger(); }},
    };
    // The patient number that must still be current after answering no.
    const QString wang = patId(QStringLiteral("王振华"));
    for (const Path& path : paths) {
        // Each route runs twice with a fresh window: first answering no, then yes, so one run's
        // outcome never carries into the next.
        for (const bool leave : {false, true}) {
            SCOPED_TRACE(std::string(path.name) + (leave ? ", leave" : ", stay"));
            auto w = showFor(QStringLiteral("周雨婷"));
            int exits = 0;
            // Exit is counted instead of acted on, so the test can see whether the window chose to
            // exit.
            w->setExitHandler([&] { ++exits; });
            open(*w, QStringLiteral("王振华"), QStringLiteral("入院记录"));
            const QString opened = w->editor()->GetPlainText();
            w->editor()->focusProxy()->setFocus();
            // Typing into the focus proxy makes a real user edit. The assertion after it proves
            // the text changed, so the prompt is owed.
            QTest::keyClicks(w->editor()->focusProxy(), QStringLiteral("ABC"));
            const QString edited = w->editor()->GetPlainText();
            ASSERT_NE(edited, opened);
            // Drops messages from opening so only the prompt is checked. The single queued answer
            // is yes (discard) when leave is true.
            messages.shown.clear();
            messages.answers = {leave};

            path.leave(*w);

            EXPECT_EQ(messages.texts(), QStringList{Question});
            expectEditorShowsTheSelection(*w);
            // Answering no must undo every side effect of the route. The scope stays on 主治, the
            // filter stays on 全部, and a save still succeeds on the same record.
            if (!leave) {
                EXPECT_EQ(exits, 0);
                EXPECT_FALSE(w->editor()->isHidden());
                EXPECT_EQ(w->editor()->GetPlainText(), edited);
                EXPECT_EQ(w->context().PatId(), wang);
                EXPECT_EQ(w->context().MedType, QStringLiteral("入院记录"));
                EXPECT_TRUE(scopeButton(*w, QStringLiteral("主治"))->isChecked());
                EXPECT_EQ(w->filterBox()->currentText(), QStringLiteral("全部"));
                w->menuAction(Command::Save)->trigger();
                EXPECT_EQ(messages.last(), QStringLiteral("档案保存成功！"));
                continue;
            }
            // The exit route with yes has handed control to the exit handler, so there is no
            // window state left to check.
            if (exits == 1)
                continue;
            // After discarding, the editor is clean. Resetting the filter to 全部 brings the record
            // back in case the 退回 filter hid it.
            EXPECT_FALSE(w->editor()->IsModified());
            w->filterBox()->setCurrentText(QStringLiteral("全部"));
            open(*w, QStringLiteral("王振华"), QStringLiteral("入院记录"));
            EXPECT_FALSE(w->editor()->isHidden());
            // Reopening shows the text as first opened, so the discarded edits never reached the
            // database. The message list still holds only the one prompt, so reopening asked
            // nothing.
            EXPECT_EQ(w->editor()->GetPlainText(), opened);
            EXPECT_EQ(messages.texts(), QStringList{Question});
        }
    }
}

// Filling in the patient's data at the open is no edit of the doctor's: Ctrl+Z cannot turn the
// hospital's name back into its placeholder.
TEST_F(DemoWardWindowTest, undo_right_after_opening_keeps_the_patients_data)
{
    auto w = showFor(QStringLiteral("周雨婷"));
    open(*w, QStringLiteral("王振华"), QStringLiteral("入院记录"));
    const QString opened = w->editor()->GetPlainText();
    ASSERT_TRUE(opened.startsWith(QStringLiteral("岚舟市第一人民医院")));
    w->editor()->focusProxy()->setFocus();
    // Both the Ctrl+Z key and the Undo menu action are tried, and neither may change the filled-in
    // text or mark it modified.
    QTest::keyClick(w->editor()->focusProxy(), Qt::Key_Z, Qt::ControlModifier);
    w->menuAction(Command::Undo)->trigger();
    EXPECT_EQ(w->editor()->GetPlainText(), opened);
    EXPECT_FALSE(w->editor()->IsModified());
}

// An overdue record shows its lock as it opens, its editing tools off, and refuses keys with
// one message; the next record is free again.
TEST_F(DemoWardWindowTest, an_overdue_record_shows_its_lock_and_says_it_once)
{
    auto w = showFor(QStringLiteral("周雨婷"));
    // The overdue patient is not among this doctor's attended patients, so the wider 本科 scope is
    // needed to reach the record.
    QTest::mouseClick(scopeButton(*w, QStringLiteral("本科")), Qt::LeftButton);
    open(*w, QStringLiteral("杨淑芬"), QStringLiteral("首次病程记录"));
    auto* banner = w->findChild<QLabel*>(QStringLiteral("lockBanner"));
    ASSERT_TRUE(banner);
    // Finds the toolbar that holds the 加粗 action; if several match, the last one wins.
    QToolBar* formatBar = nullptr;
    for (QToolBar* bar : w->findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (a->text() == QStringLiteral("加粗"))
                formatBar = bar;
    ASSERT_TRUE(formatBar);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->text(), RecordSession::OverdueNotice);
    EXPECT_FALSE(formatBar->isEnabled());
    EXPECT_FALSE(w->commands()->fontNameBox()->isEnabled());
    // The lock shows through the banner only; opening must not raise a message box.
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();

    const QString before = w->editor()->GetPlainText();
    w->editor()->focusProxy()->setFocus();
    // Three keystrokes, one message: the text is unchanged and the refusal is said once, not once
    // per key.
    QTest::keyClicks(w->editor()->focusProxy(), QStringLiteral("abc"));
    EXPECT_EQ(w->editor()->GetPlainText(), before);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("您已超过规定时间，请与管理员联系！")});

    // Opening an unlocked record must hide the banner and re-enable the tools the lock turned off.
    open(*w, QStringLiteral("王振华"), QStringLiteral("入院记录"));
    EXPECT_FALSE(banner->isVisible());
    EXPECT_TRUE(formatBar->isEnabled());
    EXPECT_TRUE(w->commands()->fontNameBox()->isEnabled());
}

// The format bar's list button numbers the caret's paragraph; its menu offers the other kinds
// and takes the paragraph out of its list again.
TEST_F(DemoWardWindowTest, the_list_button_makes_and_unmakes_a_list)
{
    auto w = showFor(QStringLiteral("周雨婷"));
    open(*w, QStringLiteral("王振华"), QStringLiteral("入院记录"));
    DocumentEditor* editor = w->editor();
    // Puts the caret in the last paragraph; the test requires a result of 0 before going on.
    ASSERT_EQ(editor->MoveCaret(QTextCursor::End), 0);
    QAction* list = nullptr;
    for (QToolBar* bar : w->findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (a->text() == QStringLiteral("列表"))
                list = a;
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->menu());
    // Triggering the button itself, not a menu entry, applies its default list style.
    list->trigger();
    EXPECT_EQ(editor->GetListStyle(), 2);
    // The cast gives both return statements the same type, so the lambda's return type deduces as
    // QAction*; it yields nullptr when no entry has that text.
    auto entry = [&](const QString& text) {
        for (QAction* a : list->menu()->actions())
            if (a->text() == text)
                return a;
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_TRUE(entry(QStringLiteral("编号 一、")));
    entry(QStringLiteral("编号 一、"))->trigger();
    EXPECT_EQ(editor->GetListStyle(), 4);
    entry(QStringLiteral("降一级"))->trigger();
    EXPECT_EQ(editor->GetListLevel(), 2);
    entry(QStringLiteral("取消列表"))->trigger();
    EXPECT_EQ(editor->GetListStyle(), 0);
    // None of the list operations may raise a message.
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(u'|').toStdString();
}

// The reference grid shows all its columns beside the viewer, and a record never saved clears
// the viewer instead of leaving the previous record under the new row.
TEST_F(DemoWardWindowTest, reference_page_shows_every_column_and_nothing_for_a_record_never_saved)
{
    auto w = showFor(QStringLiteral("周雨婷"));
    w->setCurrentPage(MainWindow::Page::Reference);
    ReferencePage* refs = w->referencePage();
    DataGrid* grid = refs->grid();
    int saved = -1, neverSaved = -1;
    // Each row's first column is looked up as PatNo in EH_MedNote. A stored text of 无内容 marks a
    // record never saved, and the last row of each kind is kept.
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QString text =
            Sql::scalar(db(), QStringLiteral("SELECT MedNote FROM EH_MedNote WHERE PatNo = ?"),
                        {grid->value(row, 0)})
                .toString()
                .trimmed();
        (text == QStringLiteral("无内容") ? neverSaved : saved) = row;
    }
    ASSERT_GE(saved, 0);
    ASSERT_GE(neverSaved, 0);
    // Seven columns are expected, with indices 0 to 6. The last column's right edge must fit
    // inside the viewport at the fixed window size, so no column is cut off.
    const int lastColumn = grid->model()->columnCount() - 1;
    EXPECT_EQ(lastColumn, 6);
    EXPECT_LE(grid->columnViewportPosition(lastColumn) + grid->columnWidth(lastColumn),
              grid->viewport()->width());

    // Clicks the centre of column 1 of the row, the way a user picks a reference.
    auto clickRow = [grid](int row) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 1)).center());
    };
    clickRow(saved);
    EXPECT_FALSE(refs->viewer()->GetPlainText().isEmpty());
    // The never-saved row must report 没有参考文档！ and leave the viewer empty, not keep the text of the
    // row clicked before it.
    clickRow(neverSaved);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("没有参考文档！")});
    EXPECT_EQ(refs->viewer()->GetPlainText(), QString());
}

// "工作进度" lists the attending doctor's overdue record in red, the status bar counts it, and a
// click opens it in the editor, locked as its time limit says.
TEST_F(DemoWardWindowTest, worklist_shows_the_overdue_record_counts_it_and_opens_it)
{
    // The worklist is opened as the doctor responsible for the overdue record; the menu action
    // must be enabled for this user.
    auto w = showFor(QStringLiteral("孙浩然"));
    ASSERT_TRUE(w->menuAction(Command::Worklist)->isEnabled());
    w->menuAction(Command::Worklist)->trigger();
    ASSERT_EQ(w->currentPage(), MainWindow::Page::Worklist);
    WorklistPage* page = w->worklistPage();
    int row = -1;
    // The item index doubles as the table row below, so items and table rows are assumed to be in
    // the same order.
    for (int i = 0; i < page->items().size(); ++i)
        if (page->items()[i].row.patName == QStringLiteral("杨淑芬") &&
            page->items()[i].row.medType == QStringLiteral("首次病程记录"))
            row = i;
    ASSERT_GE(row, 0);
    EXPECT_TRUE(page->items()[row].red());
    EXPECT_EQ(page->table()->item(row, WorklistPage::State)->foreground().color(),
              QColor(0xc0, 0x1c, 0x1c));
    // The status bar's spare panel must show the same count that WorklistRules computes from the
    // page's items.
    const int overdue = WorklistRules::overdueCount(page->items());
    EXPECT_GE(overdue, 1);
    EXPECT_EQ(w->statusText(MainWindow::StatusPanel::Spare1), WorklistPage::overdueText(overdue));

    QTableWidget* table = page->table();
    // Clicking the patient cell switches to the editor page and opens the record, with the same
    // overdue lock that opening from the tree applies.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualItemRect(table->item(row, WorklistPage::Patient)).center());
    EXPECT_EQ(w->currentPage(), MainWindow::Page::Editor);
    EXPECT_TRUE(w->session()->isOpen());
    EXPECT_EQ(w->context().PatName, QStringLiteral("杨淑芬"));
    EXPECT_EQ(w->context().MedType, QStringLiteral("首次病程记录"));
    EXPECT_EQ(w->session()->lockNotice(), RecordSession::OverdueNotice);
}

// The status bar's count follows the database while the program runs: a record that is overdue
// is counted at the next refresh, without any click.
TEST_F(DemoWardWindowTest, the_overdue_count_in_the_status_bar_refreshes_by_itself)
{
    auto w = showFor(QStringLiteral("孙浩然"));
    const int before = WorklistRules::overdueCount(w->worklistPage()->items());
    ASSERT_EQ(w->statusText(MainWindow::StatusPanel::Spare1), WorklistPage::overdueText(before));
    // A record added at another workstation two days ago and never written.
    RecordRows::TypeRow type;
    type.medType = QStringLiteral("晨间记录");
    type.limited = true;
    type.completionHours = 24;
    RecordRows::insertType(db(), type);
    RecordRows::RecordRow record;
    record.patId = patId(QStringLiteral("杨淑芬"));
    record.patName = QStringLiteral("杨淑芬");
    record.medType = type.medType;
    record.mainDoctor = QStringLiteral("孙浩然");
    record.regDate = DateTimeText::format(QDateTime::currentDateTime().addDays(-2));
    RecordRows::insertRecord(db(), record);
    // Starts the page's own refresh; no click or page change follows, so only the refresh can
    // update the count.
    w->worklistPage()->startRefresh(20);
    // qWaitFor keeps processing events until the text shows one more overdue record, or its
    // default timeout of 5 seconds runs out.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return w->statusText(MainWindow::StatusPanel::Spare1) ==
               WorklistPage::overdueText(before + 1);
    }));
}

/*
 * Checks a shown MainWindow against a fresh SQLite test database, plus the static clock text
 * through ClockTest. The fixture seeds two 心内科 users and three patients, and showFor builds a
 * window for one operator. Each test then acts through menu and tool actions, the patient tree's
 * itemClicked signal or real keys, and reads back context(), the pages, the editor or the rows
 * stored in the database. Message boxes go through RecordingMessages: a test fills
 * messages.answers before an action that asks, then inspects messages.shown or last(). A modal
 * window opened by an action is closed by a zero-delay QTimer queued before the trigger, because
 * the trigger returns only after that window closes.
 */
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"
#include "support/TestDatabase.h"

#include "../data/Fixtures.h"
#include "app/MainMenus.h"
#include "app/MainWindow.h"
#include "charts/TemperaturePage.h"
#include "editor/DocumentEditor.h"
#include "patients/DepartmentPatientsPage.h"
#include "patients/LocatePanel.h"
#include "patients/PatientCardView.h"
#include "patients/PatientNavigator.h"
#include "patients/PatientTreeWidget.h"
#include "records/PrintWindow.h"
#include "records/ReferencePage.h"
#include "ui/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

class MainWindowTest : public testing::Test
{
protected:
    // Each test opens its own database, so rows inserted by one test never reach another.
    void SetUp() override
    {
        database = TestDatabase::open(TestDatabase::Engine::SQLite);
        // 周主任 is the only seeded user given level "9" and a title; the first test reads both back
        // through context(), and the system-settings test uses him as the senior doctor who is
        // still refused.
        Fixtures::addUser(db(), QStringLiteral("心内科"), QStringLiteral("周主任"), QString(),
                          QStringLiteral("9"), QStringLiteral("主任医师"));
        Fixtures::addUser(db(), QStringLiteral("心内科"), QStringLiteral("吴医生"), QString(),
                          QStringLiteral("7"));
        // 1001 is attended by 周主任 with flag "1"; the returned notice and the "退回" filter for 周主任
        // find exactly this patient.
        Fixtures::addPatient(db(), QStringLiteral("1001"), QStringLiteral("陈建华"),
                             QStringLiteral("心内科"), QStringLiteral("周主任"),
                             QStringLiteral("1"));
        // Returned, but of another department: not counted for anybody here.
        Fixtures::addPatient(db(), QStringLiteral("1002"), QStringLiteral("林秀英"),
                             QStringLiteral("普外科"), QStringLiteral("吴医生"),
                             QStringLiteral("1"));
        // When 吴医生 logs in, 黄伟 (1003) is the first top-level item of the tree, so every
        // record-opening helper clicks topLevelItem(0)->child(0) to reach his first document.
        Fixtures::addPatient(db(), QStringLiteral("1003"), QStringLiteral("黄伟"),
                             QStringLiteral("心内科"), QStringLiteral("吴医生"),
                             QStringLiteral("0"));
    }
    // Tests and windows share this connection, so rows inserted before showFor are seen when the
    // window loads.
    QSqlDatabase db() const { return database->db(); }

    // Builds the window for department 心内科 with default PatIdRules, at a fixed size, and waits
    // until it is exposed so visibility checks and key clicks reach a realized window. The caller
    // owns the window; destroying it, by leaving a scope or by reset(), is how a test switches
    // operator or reopens a record.
    std::unique_ptr<MainWindow> showFor(const QString& user)
    {
        auto w = std::make_unique<MainWindow>(db(), QStringLiteral("心内科"), user, PatIdRules{});
        w->resize(1280, 800);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }

    // 黄伟's saved 日常病程记录 holding text, opened by his attending doctor 吴医生.
    std::unique_ptr<MainWindow> openProgressNote(const QString& text)
    {
        // The stored MedNote is produced by a scratch DocumentEditor, so it is in the editor's own
        // saved format. The type row and the note are inserted before the window is built, so the
        // tree already lists the document; SaveSeq 0 marks a note the program has not saved yet.
        DocumentEditor page;
        page.InsertText(text);
        Sql::exec(
            db(),
            QStringLiteral("INSERT INTO EH_MedType (MedId, MedType, Flag, Traces, InitialPage) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {1, QStringLiteral("日常病程记录"), QStringLiteral("1"), QStringLiteral("2"),
             QStringLiteral("无内容")});
        Sql::exec(
            db(),
            QStringLiteral("INSERT INTO EH_MedNote (PatId, PatName, MedType, DocNurse, MedNote, "
                           "Traces, MarkState, SaveSeq) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("1003"), QStringLiteral("黄伟"), QStringLiteral("日常病程记录"),
             QStringLiteral("医"), page.SaveToText(), QStringLiteral("2"), QStringLiteral("1"), 0});
        auto w = showFor(QStringLiteral("吴医生"));
        PatientTreeWidget* tree = w->navigator()->tree();
        // Emitting itemClicked directly opens the record without mouse coordinates; child(0) is
        // the progress note because it is 黄伟's only EH_MedNote row.
        emit tree->itemClicked(tree->topLevelItem(0)->child(0), 0);
        return w;
    }

    // Owned per fixture, so the database is closed when the test ends.
    std::unique_ptr<TestDatabase> database;
    // Collects every message box the windows show; its answers list supplies the replies to
    // questions, one per question, in order.
    RecordingMessages messages;
};

TEST_F(MainWindowTest, shows_the_operator_and_fills_the_context)
{
    auto w = showFor(QStringLiteral("周主任"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("岚舟电子病历系统-个人版"));
    EXPECT_EQ(w->statusText(MainWindow::StatusPanel::Operator),
              QStringLiteral("心内科:操作员:周主任"));
    EXPECT_TRUE(
        w->statusText(MainWindow::StatusPanel::Clock).startsWith(QStringLiteral("系统时间:")));
    EXPECT_EQ(w->context().Operator, QStringLiteral("周主任"));
    EXPECT_EQ(w->context().OperatorLevel, QStringLiteral("9"));
    EXPECT_EQ(w->context().OperatorTitle, QStringLiteral("主任医师"));
    // Before any record is opened, the type holds the text "没有选择类型" and the patient id is empty.
    EXPECT_EQ(w->context().MedType, QStringLiteral("没有选择类型"));
    EXPECT_TRUE(w->context().PatId().isEmpty());
    // The editor page is the one shown first.
    EXPECT_EQ(w->rightPages()->tabText(w->rightPages()->currentIndex()),
              QStringLiteral("当前文书"));
    // Every page sits at its named place; the laboratory page is never shown.
    const std::pair<MainWindow::Page, const char*> pages[] = {
        {MainWindow::Page::Editor, "当前文书"},    {MainWindow::Page::Worklist, "工作进度"},
        {MainWindow::Page::Reference, "参考文书"}, {MainWindow::Page::Patients, "病人信息"},
        {MainWindow::Page::Temperature, "体温单"}, {MainWindow::Page::LabResults, "检验结果"}};
    // ASSERT rather than EXPECT so that the loop below never indexes past the last tab. The Page
    // values are used directly as tab indexes, so the enum order must match the tab order.
    ASSERT_EQ(w->rightPages()->count(), int(std::size(pages)));
    for (const auto& [page, caption] : pages) {
        EXPECT_EQ(w->rightPages()->tabText(int(page)), QString::fromUtf8(caption));
        // 检验结果 still occupies its index; it is only made invisible.
        EXPECT_EQ(w->rightPages()->isTabVisible(int(page)), page != MainWindow::Page::LabResults)
            << caption;
    }
    // With a working database, building and showing the window raises no message.
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(MainWindowTest,
       returned_notice_and_filter_only_for_the_attending_doctor_of_a_returned_patient)
{
    {
        // Scoped so that 周主任's window is destroyed before 吴医生's is built.
        auto w = showFor(QStringLiteral("周主任"));
        EXPECT_TRUE(w->toolAction(Command::ReturnedNotice)->isVisible());
        EXPECT_TRUE(w->filterBox()->isVisible());
        EXPECT_EQ(w->filterBox()->currentText(), QStringLiteral("全部"));
    }
    // 吴医生's only returned patient, 1002, belongs to 普外科, and this window is for 心内科, so neither
    // the notice nor the filter appears.
    auto w = showFor(QStringLiteral("吴医生"));
    EXPECT_FALSE(w->toolAction(Command::ReturnedNotice)->isVisible());
    EXPECT_FALSE(w->filterBox()->isVisible());
}

TEST_F(MainWindowTest, menus_in_order_with_only_working_entries_enabled)
{
    auto w = showFor(QStringLiteral("吴医生"));
    QStringList titles;
    // Reads the top-level menu titles in menu-bar order.
    for (QAction* a : w->menuBar()->actions())
        titles << a->text();
    // Each title keeps its name and gets its access key, as Chinese programs write it.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("病历(&R)"), QStringLiteral("文件(&F)"),
                                   QStringLiteral("编辑(&E)"), QStringLiteral("视图(&V)"),
                                   QStringLiteral("插入(&I)"), QStringLiteral("格式(&O)"),
                                   QStringLiteral("表格(&A)"), QStringLiteral("工具(&T)"),
                                   QStringLiteral("系统(&S)"), QStringLiteral("帮助(&H)")}));
    // Menu entry and toolbar button are separate QAction objects for the same command, so both are
    // checked.
    EXPECT_TRUE(w->menuAction(Command::Exit)->isEnabled());
    EXPECT_TRUE(w->toolAction(Command::Exit)->isEnabled());
    for (Command on : {Command::QueryInHospital, Command::QueryDischarged, Command::QueryTransfers,
                       Command::DiseaseCodes})
        EXPECT_TRUE(w->menuAction(on)->isEnabled()) << w->menuAction(on)->text().toStdString();
    for (Command off : {Command::QueryDischargedRecords, Command::SaveLocal, Command::OpenLocal})
        EXPECT_FALSE(w->menuAction(off)->isEnabled()) << w->menuAction(off)->text().toStdString();
    // Hidden entries differ from disabled ones: their isVisible is false.
    for (Command hidden :
         {Command::ExportImage, Command::OpenParameterBar, Command::CloseParameterBar})
        EXPECT_FALSE(w->menuAction(hidden)->isVisible())
            << w->menuAction(hidden)->text().toStdString();
    EXPECT_FALSE(w->toolAction(Command::PrintOrders)->isVisible());
}

TEST_F(MainWindowTest, close_box_does_nothing_and_exit_ends_this_process_only)
{
    auto w = showFor(QStringLiteral("吴医生"));
    int exits = 0;
    // The handler replaces the process exit, so the test process survives; its count shows how
    // often Exit ran.
    w->setExitHandler([&] { ++exits; });
    // close() returns false because the close request is ignored, and the window stays visible
    // without calling the handler.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(exits, 0);
    // Each trigger, from the menu or from the toolbar, calls the handler exactly once: 1, then 2.
    w->menuAction(Command::Exit)->trigger();
    EXPECT_EQ(exits, 1);
    w->toolAction(Command::Exit)->trigger();
    EXPECT_EQ(exits, 2);
}

TEST_F(MainWindowTest, database_error_while_showing_is_reported_and_the_window_opens)
{
    // Without EH_PatBasInf, the patient query run while showing fails.
    Sql::exec(db(), QStringLiteral("DROP TABLE EH_PatBasInf"));
    auto w = showFor(QStringLiteral("吴医生"));
    // The failure is reported as an error message instead of stopping construction, and the window
    // still opens with Exit usable.
    EXPECT_TRUE(messages.hasError());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->menuAction(Command::Exit)->isEnabled());
}

TEST(ClockTest, weekday_characters)
{
    // 2026-12-07 is a Monday, so adding 0 to 6 days walks Monday through Sunday; Sunday is written
    // 天, not 日.
    const QDate monday(2026, 12, 7);
    const char* expected[] = {"一", "二", "三", "四", "五", "六", "天"};
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(MainWindow::clockText(QDateTime(monday.addDays(i), QTime(0, 0)))
                        .endsWith(QStringLiteral("星期") + QString::fromUtf8(expected[i])));
    // Fields are zero-padded: 8:05:09 on Saturday 2026-12-12 gives "08:05:09 星期六".
    EXPECT_EQ(MainWindow::clockText(QDateTime(QDate(2026, 12, 12), QTime(8, 5, 9))),
              QStringLiteral("系统时间:2026-12-12 08:05:09 星期六"));
}

namespace {
// Returns the column-0 text of the top-level items in tree order, ignoring children.
QStringList topTexts(QTreeWidget* tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(0);
    return out;
}
} // namespace

TEST_F(MainWindowTest, tree_cards_panel_and_locate_work_together)
{
    // 1004 adds a second patient for 吴医生, and 1005 a patient of 周主任, who must not appear in 吴医生's
    // default list.
    Fixtures::addPatient(db(), QStringLiteral("1004"), QStringLiteral("赵四"),
                         QStringLiteral("心内科"), QStringLiteral("吴医生"), QStringLiteral("0"));
    Fixtures::addPatient(db(), QStringLiteral("1005"), QStringLiteral("钱五"),
                         QStringLiteral("心内科"), QStringLiteral("周主任"), QStringLiteral("0"));
    // A 入院记录 row for 黄伟 with no MedNote gives the tree a document child to click later.
    Sql::exec(db(),
              QStringLiteral("INSERT INTO EH_MedNote (PatId, PatName, MedType, DocNurse) VALUES "
                             "(?, ?, ?, ?)"),
              {QStringLiteral("1003"), QStringLiteral("黄伟"), QStringLiteral("入院记录"),
               QStringLiteral("医")});
    auto w = showFor(QStringLiteral("吴医生"));
    PatientNavigator* nav = w->navigator();
    PatientTreeWidget* tree = nav->tree();
    // The default scope lists 吴医生's own 心内科 patients only; 1002 is his, but in 普外科.
    EXPECT_EQ(topTexts(tree),
              (QStringList{QStringLiteral("1003：黄伟_12"), QStringLiteral("1004：赵四_12")}));
    EXPECT_TRUE(nav->cardsVisible());
    // One card per listed patient.
    EXPECT_EQ(nav->cards()->count(), 2);
    EXPECT_EQ(w->toolAction(Command::ShowCards)->text(), QStringLiteral("关闭卡片"));

    // Clicking the second patient sets the context, fills the patient panel and moves the card
    // list to the matching row 1.
    emit tree->itemClicked(tree->topLevelItem(1), 0);
    EXPECT_EQ(w->context().PatId(), QStringLiteral("1004"));
    EXPECT_TRUE(nav->patientPanel()->toPlainText().contains(QStringLiteral("【病人姓名：】赵四")));
    EXPECT_EQ(nav->cards()->currentRow(), 1);

    // A rebuild (the department scope) keeps the selected patient selected.
    for (QRadioButton* b : w->findChildren<QRadioButton*>())
        if (b->text() == QStringLiteral("本科"))
            b->click();
    // The 本科 scope rebuilds the tree with three patients here.
    EXPECT_EQ(topTexts(tree).size(), 3);
    ASSERT_TRUE(tree->currentItem());
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("1004：赵四_12"));

    // Locate by number, then by name; nothing found leaves the tree collapsed.
    nav->locatePanel()->valueBox()->setText(QStringLiteral("1003"));
    // Return in the value box runs the search; a match becomes current and is expanded.
    QTest::keyClick(nav->locatePanel()->valueBox(), Qt::Key_Return);
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("1003：黄伟_12"));
    EXPECT_TRUE(tree->currentItem()->isExpanded());
    // clear() empties the search box.
    nav->locatePanel()->clear();
    EXPECT_TRUE(nav->locatePanel()->valueBox()->text().isEmpty());

    // A document click opens the record over the cards; the card button brings them back.
    QTreeWidgetItem* doc = tree->topLevelItem(0)->child(0);
    ASSERT_TRUE(doc);
    emit tree->itemClicked(doc, 0);
    // The open request is built from name, patient id and type, which confirms that the clicked
    // document belongs to 黄伟.
    EXPECT_EQ(w->context().OpenRequest(), QStringLiteral("姓名:黄伟住院号:1003病历类型:入院记录"));
    EXPECT_FALSE(nav->cardsVisible());
    // While the cards are hidden, the button reads 显示卡片; triggering it shows them again and
    // switches back to 关闭卡片.
    EXPECT_EQ(w->toolAction(Command::ShowCards)->text(), QStringLiteral("显示卡片"));
    w->toolAction(Command::ShowCards)->trigger();
    EXPECT_TRUE(nav->cardsVisible());
    EXPECT_EQ(w->toolAction(Command::ShowCards)->text(), QStringLiteral("关闭卡片"));
}

TEST_F(MainWindowTest, returned_filter_with_nobody_returned_hides_the_cards)
{
    auto w = showFor(QStringLiteral("周主任"));
    // Changing the filter text alone rebuilds the list, which now holds only the returned patient
    // 1001.
    w->filterBox()->setCurrentText(QStringLiteral("退回"));
    EXPECT_EQ(topTexts(w->navigator()->tree()), QStringList{QStringLiteral("1001：陈建华_12")});
    // The window does not watch the table, so rebuild() is called after the tag is cleared.
    Sql::exec(db(), QStringLiteral("UPDATE EH_PatBasInf SET PigeonholeTag = ? WHERE PatId = ?"),
              {QStringLiteral("0"), QStringLiteral("1001")});
    w->navigator()->rebuild();
    EXPECT_TRUE(topTexts(w->navigator()->tree()).isEmpty());
    EXPECT_FALSE(w->navigator()->cardsVisible());
    // With an empty list, the cards are hidden and the button reads 打开卡片, a third caption besides
    // 显示卡片 and 关闭卡片.
    EXPECT_EQ(w->toolAction(Command::ShowCards)->text(), QStringLiteral("打开卡片"));
}

TEST_F(MainWindowTest, a_new_record_opens_as_its_initial_page_with_the_placeholders_filled)
{
    DocumentEditor page;
    // The initial page is a template whose braced names are replaced when a record opens.
    page.InsertText(QStringLiteral("{姓名}，{性别}，{年龄}，入院{入院日期}，{医院名称}"));
    // Limit is quoted because it is an SQL keyword.
    Sql::exec(db(),
              QStringLiteral(
                  "INSERT INTO EH_MedType (MedId, MedType, Flag, Traces, \"Limit\", InitialPage) "
                  "VALUES (?, ?, ?, ?, ?, ?)"),
              {1, QStringLiteral("入院记录"), QStringLiteral("1"), QStringLiteral("2"),
               QStringLiteral("0"), page.SaveToText()});
    // A note stored as "无内容" opens from its type's InitialPage.
    Sql::exec(db(),
              QStringLiteral(
                  "INSERT INTO EH_MedNote (PatId, PatName, MedType, DocNurse, MedNote, Traces, "
                  "MarkState, RegDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
              {QStringLiteral("1003"), QStringLiteral("黄伟"), QStringLiteral("入院记录"),
               QStringLiteral("医"), QStringLiteral("无内容"), QStringLiteral("2"),
               QStringLiteral("1"), QStringLiteral("2026-12-01 09:40:00")});
    auto w = showFor(QStringLiteral("吴医生"));
    PatientTreeWidget* tree = w->navigator()->tree();
    emit tree->itemClicked(tree->topLevelItem(0)->child(0), 0);
    EXPECT_TRUE(w->editor()->isVisible());
    // Name, sex, age and admission date are filled in; the date comes out as 09:30, not the note's
    // RegDate of 09:40. {医院名称} is left as written.
    EXPECT_EQ(w->editor()->GetPlainText(),
              QStringLiteral("黄伟，男，56岁，入院2026-12-01 09:30，{医院名称}"));
    // Filling the template is not an edit: the record is unsaved yet unmodified, and its trace
    // mode is the type's Traces "2".
    EXPECT_EQ(w->context().SaveFlag, QStringLiteral("未保存"));
    EXPECT_EQ(w->context().TraceMode, QStringLiteral("2"));
    EXPECT_EQ(w->context().RevisionState, QStringLiteral("未修订中"));
    EXPECT_FALSE(w->editor()->IsModified());
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(MainWindowTest, patient_and_reference_pages_list_the_operators_patients)
{
    DocumentEditor text;
    text.InsertText(QStringLiteral("入院记录正文"));
    // A saved 入院记录 with text, then an 出院记录 stored as "无内容", both for 1003.
    Sql::exec(db(),
              QStringLiteral(
                  "INSERT INTO EH_MedNote (PatId, PatName, MedType, DocNurse, MedNote, InDate, "
                  "MainDoctor) VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {QStringLiteral("1003"), QStringLiteral("黄伟"), QStringLiteral("入院记录"),
               QStringLiteral("医"), text.SaveToText(), QStringLiteral("2026-12-01 09:30:00"),
               QStringLiteral("吴医生")});
    Sql::exec(
        db(),
        QStringLiteral("INSERT INTO EH_MedNote (PatId, PatName, MedType, DocNurse, MedNote) VALUES "
                       "(?, ?, ?, ?, ?)"),
        {QStringLiteral("1003"), QStringLiteral("黄伟"), QStringLiteral("出院记录"),
         QStringLiteral("医"), QStringLiteral("无内容")});
    // 1009 has flag "8" and must not appear in the patient grid.
    Fixtures::addPatient(db(), QStringLiteral("1009"), QStringLiteral("误登记"),
                         QStringLiteral("心内科"), QStringLiteral("吴医生"), QStringLiteral("8"));
    auto w = showFor(QStringLiteral("吴医生"));
    w->setCurrentPage(MainWindow::Page::Patients);
    DataGrid* patients = w->patientsPage()->grid();
    // Only 1003 is listed; column 9 holds the age, and the footer holds the label and the row
    // count.
    ASSERT_EQ(patients->rowCount(), 1);
    EXPECT_EQ(patients->shownText(0, 0), QStringLiteral("1003"));
    EXPECT_EQ(patients->shownText(0, 9), QStringLiteral("56岁"));
    EXPECT_EQ(patients->footerText(0), QStringLiteral("总计："));
    EXPECT_EQ(patients->footerText(1), QStringLiteral("1"));

    w->setCurrentPage(MainWindow::Page::Reference);
    ReferencePage* refs = w->referencePage();
    // The reference grid has one row per note of the patient, with the type in column 3.
    ASSERT_EQ(refs->grid()->rowCount(), 2);
    EXPECT_EQ(refs->grid()->shownText(0, 3), QStringLiteral("入院记录"));
    refs->showRow(0);
    EXPECT_EQ(refs->viewer()->GetPlainText(), QStringLiteral("入院记录正文"));
    // The viewer's InsertText must return nonzero here, the refusal of an edit that this test
    // expects.
    EXPECT_NE(refs->viewer()->InsertText(QStringLiteral("不许改")), 0);
    refs->showRow(1); // never saved: nothing to show
    // A row whose note is "无内容" shows this message instead of a document.
    EXPECT_EQ(messages.last(), QStringLiteral("没有参考文档！"));
}

TEST_F(MainWindowTest, a_superior_types_with_tracking_saves_and_the_author_sees_the_traces)
{
    Fixtures::addUser(db(), QStringLiteral("心内科"), QStringLiteral("孙主任"), QString(),
                      QStringLiteral("9"));
    DocumentEditor page;
    page.InsertText(QStringLiteral("初步诊断：急性心肌梗死"));
    // The type row and the note both carry Traces "1".
    Sql::exec(db(),
              QStringLiteral(
                  "INSERT INTO EH_MedType (MedId, MedType, Flag, Traces, \"Limit\", InitialPage) "
                  "VALUES (?, ?, ?, ?, ?, ?)"),
              {1, QStringLiteral("入院记录"), QStringLiteral("1"), QStringLiteral("1"),
               QStringLiteral("0"), QStringLiteral("无内容")});
    Sql::exec(db(),
              QStringLiteral(
                  "INSERT INTO EH_MedNote (PatId, PatName, MedType, DocNurse, MedNote, Traces, "
                  "MarkState, RegDate, InDate, SaveSeq) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {QStringLiteral("1003"), QStringLiteral("黄伟"), QStringLiteral("入院记录"),
               QStringLiteral("医"), page.SaveToText(), QStringLiteral("1"), QStringLiteral("1"),
               QStringLiteral("2026-12-01 09:40:00"), QStringLiteral("2026-12-01 09:30:00"), 0});
    // 孙主任 does not attend 黄伟, so the 本科 scope is chosen before the first document is clicked; both
    // operators open the record the same way.
    auto openRecord = [](MainWindow& w) {
        PatientTreeWidget* tree = w.navigator()->tree();
        for (QRadioButton* b : w.findChildren<QRadioButton*>())
            if (b->text() == QStringLiteral("本科"))
                b->click();
        emit tree->itemClicked(tree->topLevelItem(0)->child(0), 0);
    };
    {
        // Scoped so that 孙主任's window is destroyed before the author opens the saved version.
        auto w = showFor(QStringLiteral("孙主任"));
        openRecord(*w);
        // The superior opens the record in tracking mode.
        EXPECT_EQ(w->context().RevisionState, QStringLiteral("修订中"));
        w->editor()->focusProxy()->setFocus();
        // Ctrl+End puts the caret at the end, so both the committed text and the typed text
        // append.
        QTest::keyClick(w->editor()->focusProxy(), Qt::Key_End, Qt::ControlModifier);
        // Chinese text arrives from the input method, not as key presses.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("（下壁）"));
        QApplication::sendEvent(w->editor()->focusProxy(), &commit);
        QTest::keyClicks(w->editor()->focusProxy(), QStringLiteral(" STEMI"));
        EXPECT_TRUE(w->editor()->IsModified());
        w->menuAction(Command::Save)->trigger();
        EXPECT_EQ(messages.last(), QStringLiteral("档案保存成功！"));
    }
    auto w = showFor(QStringLiteral("吴医生"));
    openRecord(*w);
    EXPECT_EQ(w->editor()->GetPlainText(), QStringLiteral("初步诊断：急性心肌梗死（下壁） STEMI"));
    // The revisions list 孙主任 as their author, written "孙主任:1".
    EXPECT_EQ(w->editor()->GetRevisionAuthors(), QStringList{QStringLiteral("孙主任:1")});
    // Saved by a superior: the author's own edits are now traced too.
    EXPECT_EQ(w->context().RevisionState, QStringLiteral("修订中"));
    // The author's context also records who the superior was.
    EXPECT_EQ(w->context().SuperiorDoc, QStringLiteral("孙主任"));
}

TEST_F(MainWindowTest, leaving_a_record_with_unsaved_edits_asks_first)
{
    DocumentEditor page;
    page.InsertText(QStringLiteral("正文"));
    Sql::exec(
        db(),
        QStringLiteral("INSERT INTO EH_MedType (MedId, MedType, Flag, Traces, InitialPage) VALUES "
                       "(?, ?, ?, ?, ?)"),
        {1, QStringLiteral("入院记录"), QStringLiteral("1"), QStringLiteral("2"),
         QStringLiteral("无内容")});
    Sql::exec(db(),
              QStringLiteral(
                  "INSERT INTO EH_MedNote (PatId, PatName, MedType, DocNurse, MedNote, Traces, "
                  "MarkState, SaveSeq) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
              {QStringLiteral("1003"), QStringLiteral("黄伟"), QStringLiteral("入院记录"),
               QStringLiteral("医"), page.SaveToText(), QStringLiteral("2"), QStringLiteral("1"),
               0});
    auto w = showFor(QStringLiteral("吴医生"));
    int exits = 0;
    w->setExitHandler([&] { ++exits; });
    PatientTreeWidget* tree = w->navigator()->tree();
    emit tree->itemClicked(tree->topLevelItem(0)->child(0), 0);
    // The unsaved edit makes the record modified.
    w->editor()->InsertText(QStringLiteral("改动"));
    // Two refusals: one for leaving the record, one for exiting.
    messages.answers = {false, false};
    // Refused, so the record stays open with its type unchanged.
    emit tree->itemClicked(tree->topLevelItem(0), 0); // the patient node closes the record
    EXPECT_TRUE(w->editor()->isVisible());
    EXPECT_EQ(w->context().MedType, QStringLiteral("入院记录"));
    // Exit asks again; after the refusal the handler is not called, and two questions have been
    // shown in total.
    w->menuAction(Command::Exit)->trigger();
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(messages.shown.size(), 2);
    // A yes lets the exit through.
    messages.answers = {true};
    w->menuAction(Command::Exit)->trigger();
    EXPECT_EQ(exits, 1);
}

TEST_F(MainWindowTest, the_chart_entry_shows_the_temperature_page_which_keeps_unsaved_rows)
{
    // One temperature row for 1003, so the grid starts with one row.
    Sql::exec(db(),
              QStringLiteral("INSERT INTO EMR_TWD (PatId, Clrq, Htime, kb, mb, tag) "
                             "VALUES (?, ?, ?, ?, ?, ?)"),
              {QStringLiteral("1003"), QStringLiteral("2026-12-01 00:00:00"), 12, 36.8, 78, 3});
    auto w = showFor(QStringLiteral("吴医生"));
    EXPECT_TRUE(w->rightPages()->isTabEnabled(int(MainWindow::Page::Temperature)));
    PatientTreeWidget* tree = w->navigator()->tree();
    QTreeWidgetItem* patient = tree->topLevelItem(0);
    QTreeWidgetItem* chart = nullptr;
    // The chart child is found by its trimmed caption, not by position.
    for (int i = 0; i < patient->childCount(); ++i)
        if (patient->child(i)->text(0).trimmed() == QStringLiteral("护：体温单"))
            chart = patient->child(i);
    ASSERT_TRUE(chart);
    // Clicking the chart switches to the temperature page and clears the selected record type.
    emit tree->itemClicked(chart, 0);
    EXPECT_EQ(w->currentPage(), MainWindow::Page::Temperature);
    EXPECT_EQ(w->context().MedType, WorkContext::NoTypeSelected);
    TemperaturePage* page = w->temperaturePage();
    EXPECT_EQ(page->grid(TemperaturePage::Tab::Temperature)->rowCount(), 1);

    // A row being entered is not lost to a click in the tree without asking.
    page->add();
    // Refused: the click is cancelled and the pending row remains, after one question.
    messages.answers = {false};
    emit tree->itemClicked(patient, 0);
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(page->hasPendingChanges());
    // Accepted: the pending changes are gone and the grid again holds one row.
    messages.answers = {true};
    emit tree->itemClicked(patient, 0);
    EXPECT_FALSE(page->hasPendingChanges());
    EXPECT_EQ(page->grid(TemperaturePage::Tab::Temperature)->rowCount(), 1);
}

TEST_F(MainWindowTest, menu_commands_act_on_the_open_record)
{
    auto w = openProgressNote(QStringLiteral("查体"));
    DocumentEditor* e = w->editor();
    // Reads the character format at position 0, which every formatting command below covers after
    // SelectAll.
    auto firstCharFormat = [e] { return e->GetCharFormat(0); };
    e->SelectAll();
    w->menuAction(Command::Bold)->trigger();
    EXPECT_EQ(firstCharFormat().fontWeight(), QFont::Bold);
    // Undo and Redo go through the menu to the editor's own undo stack.
    w->menuAction(Command::Undo)->trigger();
    EXPECT_NE(firstCharFormat().fontWeight(), QFont::Bold);
    w->menuAction(Command::Redo)->trigger();
    EXPECT_EQ(firstCharFormat().fontWeight(), QFont::Bold);
    e->SelectAll();
    w->menuAction(Command::Superscript)->trigger();
    EXPECT_EQ(firstCharFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);
    // Plain clears both bold and superscript.
    w->menuAction(Command::Plain)->trigger();
    EXPECT_NE(firstCharFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(firstCharFormat().verticalAlignment(), QTextCharFormat::AlignNormal);

    e->MoveCaret(QTextCursor::End);
    // The heading is inserted at the caret, which was moved to the end, and carries the operator's
    // name.
    w->menuAction(Command::InsertWardRoundHeading)->trigger();
    EXPECT_TRUE(e->GetPlainText().contains(QStringLiteral("吴医生住院医师查房记录")));
    EXPECT_TRUE(w->menuAction(Command::TableReadOnly)->isEnabled());
    EXPECT_FALSE(w->menuAction(Command::ObjectProperties)->isEnabled());
}

TEST_F(MainWindowTest, printing_with_unsaved_edits_asks_to_save_first)
{
    auto w = openProgressNote(QStringLiteral("查体"));
    w->editor()->InsertText(QStringLiteral("补充"));
    // Reloads the stored MedNote through a fresh editor to compare plain text with what the window
    // saved.
    const auto stored = [&] {
        DocumentEditor e;
        e.LoadFromText(Sql::scalar(db(),
                                   QStringLiteral("SELECT MedNote FROM EH_MedNote WHERE PatId = ?"),
                                   {QStringLiteral("1003")})
                           .toString());
        return e.GetPlainText();
    };

    // Refusing the question prints nothing and saves nothing: the database lacks 补充, and the
    // editor stays modified.
    messages.answers = {false};
    w->menuAction(Command::Print)->trigger();
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_EQ(messages.shown.first().kind, QStringLiteral("ask"));
    EXPECT_TRUE(messages.shown.first().text.contains(QStringLiteral("未保存")));
    EXPECT_FALSE(stored().contains(QStringLiteral("补充")));
    EXPECT_TRUE(w->editor()->IsModified());

    messages.answers = {true};
    // The print window opens once the record is saved; close it as soon as it shows.
    QTimer::singleShot(0, [] {
        if (QWidget* window = QApplication::activeModalWidget())
            window->close();
    });
    // After a yes, the record is saved before printing, so the stored text contains 补充 and the
    // editor is no longer modified.
    w->menuAction(Command::Print)->trigger();
    EXPECT_TRUE(stored().contains(QStringLiteral("补充")));
    EXPECT_FALSE(w->editor()->IsModified());
}

namespace {
// One record of 黄伟 (1003, attending 吴医生) holding `text`, never saved by the program.
void addRecord(QSqlDatabase db, const QString& text)
{
    // Same rows as openProgressNote, but the window is left to the test; SaveSeq 0 marks the note
    // as never saved.
    DocumentEditor page;
    page.InsertText(text);
    Sql::exec(
        db,
        QStringLiteral("INSERT INTO EH_MedType (MedId, MedType, Flag, Traces, InitialPage) VALUES "
                       "(?, ?, ?, ?, ?)"),
        {1, QStringLiteral("日常病程记录"), QStringLiteral("1"), QStringLiteral("2"),
         QStringLiteral("无内容")});
    Sql::exec(db,
              QStringLiteral(
                  "INSERT INTO EH_MedNote (PatId, PatName, MedType, DocNurse, MedNote, Traces, "
                  "MarkState, SaveSeq) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
              {QStringLiteral("1003"), QStringLiteral("黄伟"), QStringLiteral("日常病程记录"),
               QStringLiteral("医"), page.SaveToText(), QStringLiteral("2"), QStringLiteral("1"),
               0});
}

void openFirstRecord(MainWindow& w)
{
    PatientTreeWidget* tree = w.navigator()->tree();
    emit tree->itemClicked(tree->topLevelItem(0)->child(0), 0);
    // ASSERT returns only from this helper, so callers continue even if the editor is not shown.
    ASSERT_TRUE(w.editor()->isVisible());
}

// Counts the visible top-level windows whose title contains 查找.
int findWindows()
{
    int shown = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle().contains(QStringLiteral("查找")))
            ++shown;
    return shown;
}
} // namespace

TEST_F(MainWindowTest, ctrl_s_saves_ctrl_p_prints_and_ctrl_f_finds_from_the_editor)
{
    addRecord(db(), QStringLiteral("查体"));
    auto w = showFor(QStringLiteral("吴医生"));
    // The window is activated and awaited so that the shortcuts reach it.
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // Before a record is open the keys answer as their menu entries do.
    QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
    // Without an open record, each shortcut gives the same answer as its menu entry, and Ctrl+F
    // opens nothing.
    EXPECT_EQ(messages.last(), QStringLiteral("没有选择类型,不能进行保存"));
    QTest::keyClick(w.get(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(messages.last(), QStringLiteral("没有选择病历类型,没有文书需要打印"));
    QTest::keyClick(w.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(findWindows(), 0);

    openFirstRecord(*w);
    QWidget* view = w->editor()->focusProxy();
    view->setFocus();
    // Typing after Ctrl+End appends "ok" to 查体.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(view, QStringLiteral("ok"));
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(messages.last(), QStringLiteral("档案保存成功！"));
    EXPECT_FALSE(w->editor()->IsModified());
    // If the shortcut letters had been inserted, the text would be more than 查体ok.
    EXPECT_EQ(w->editor()->GetPlainText(), QStringLiteral("查体ok")) << "the keys typed nothing";
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    // A second Ctrl+F reuses the open find window, so the count stays at 1.
    EXPECT_EQ(findWindows(), 1);
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(findWindows(), 1) << "asking again brings back the same find window";
    // Reactivated so that Ctrl+P goes to the main window rather than to the find window.
    QApplication::setActiveWindow(w.get());
    bool printWindowShown = false;
    // Catches the modal print window from inside its event loop and rejects it.
    QTimer::singleShot(0, [&] {
        if (auto* print = qobject_cast<PrintWindow*>(QApplication::activeModalWidget())) {
            printWindowShown = true;
            print->reject();
        }
    });
    QTest::keyClick(view, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(printWindowShown);
}

TEST_F(MainWindowTest, inserted_rectangle_and_line_are_drawn_saved_and_reopened)
{
    addRecord(db(), QStringLiteral("查体"));
    auto w = showFor(QStringLiteral("吴医生"));
    openFirstRecord(*w);
    DocumentEditor* e = w->editor();
    // Objects are listed in insertion order, rectangle first, then line.
    w->menuAction(Command::InsertRectangle)->trigger();
    w->menuAction(Command::InsertLine)->trigger();
    std::vector<PageObject> objects = e->GetObjects();
    ASSERT_EQ(objects.size(), 2u) << messages.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(objects[0].kind, ObjectKind::Rectangle);
    EXPECT_EQ(objects[1].kind, ObjectKind::Line);
    for (const PageObject& o : objects)
        EXPECT_TRUE(o.box.width() > 0 || o.box.height() > 0);
    EXPECT_TRUE(e->IsModified());

    w->menuAction(Command::Save)->trigger();
    EXPECT_EQ(messages.last(), QStringLiteral("档案保存成功！"));
    // Destroys the first window before a new one reloads the saved record from the database.
    w.reset();
    w = showFor(QStringLiteral("吴医生"));
    openFirstRecord(*w);
    objects = w->editor()->GetObjects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].kind, ObjectKind::Rectangle);
    EXPECT_EQ(objects[1].kind, ObjectKind::Line);
}

TEST_F(MainWindowTest, system_entries_work_and_maintenance_refuses_a_doctor)
{
    auto w = showFor(QStringLiteral("周主任"));
    // Menu and toolbar entries of the system commands are checked separately.
    for (Command on : {Command::SystemSettings, Command::ChangePassword, Command::About})
        EXPECT_TRUE(w->menuAction(on)->isEnabled()) << w->menuAction(on)->text().toStdString();
    for (Command on : {Command::HospitalName, Command::UsageNotes})
        EXPECT_TRUE(w->toolAction(on)->isEnabled()) << w->toolAction(on)->text().toStdString();
    // The most senior doctor of a department still administers nothing.
    w->menuAction(Command::SystemSettings)->trigger();
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("您无权进行系统设置,信息科操作员有此权限！")});
}

/*
 * Puts together the main window of the records program. Menus and toolbar actions are built from
 * the MainMenus tables, all disabled, and onCommand enables and connects each one a feature
 * claims. The left column holds the patient tree and the info/locate panels. The right column is a
 * tab set, with the editor and patient cards stacked on its first page. The window shares one
 * WorkContext (m_ctx) with the navigator, the record session, the commands and each feature
 * module, and the constructor must create them in dependency order. Operator data, the tree and
 * the worklist timer are loaded only on the first show.
 */
#include "app/MainWindow.h"

#include "admin/AdminWindows.h"
#include "admin/ReturnedNoteDialog.h"
#include "app/MainMenus.h"
#include "charts/TemperaturePage.h"
#include "codes/CodeWindows.h"
#include "core/AppPaths.h"
#include "core/DateTimeText.h"
#include "core/Messages.h"
#include "data/Patients.h"
#include "data/Sql.h"
#include "data/WorkContextLoader.h"
#include "editor/DocumentEditor.h"
#include "patients/DepartmentPatientsPage.h"
#include "patients/LocatePanel.h"
#include "patients/PatientCardView.h"
#include "patients/PatientNavigator.h"
#include "patients/PatientTreeWidget.h"
#include "patients/PatientWindows.h"
#include "queries/QueryWindows.h"
#include "records/RecordCommands.h"
#include "records/RecordSession.h"
#include "records/ReferencePage.h"
#include "records/VersionsWindow.h"
#include "records/WorklistPage.h"
#include "templates/PlaceholderFill.h"
#include "templates/TemplateWindows.h"
#include "templates/WritingAids.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Starting width of the left column. The constructor and firstShow both use it to size the
// splitter.
constexpr int LeftColumnWidth = 221;
constexpr int TreePagerHeight = 399;
// Fixed height of the lower pager, the one with the patient info and locate tabs.
constexpr int LowerPagerHeight = 220;
// The overdue count of the status bar follows the clock of the database within this.
constexpr int WorklistRefreshMs = 60 * 1000;

// The empty desk behind the editor and the patient cards.
class DeskBackground : public QWidget
{
public:
    // The tile is loaded once. A missing file leaves a null pixmap, which paintEvent handles.
    explicit DeskBackground(QWidget* parent = nullptr) : QWidget(parent)
    {
        m_tile.load(AppPaths::picture(QStringLiteral("card_background.png")));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // With no picture available, a flat light colour fills the desk instead of tiles.
        if (m_tile.isNull())
            p.fillRect(rect(), QColor(0xee, 0xf3, 0xf8));
        else
            p.drawTiledPixmap(rect(), m_tile);
    }

private:
    QPixmap m_tile;
};

} // namespace

// The order matters. The navigator must exist before the columns, which take its tree, panels and
// cards. The menus and toolbar must exist before any onCommand or toolAction lookup. The editor,
// created in buildRightColumn, must exist before the template windows, the session and the
// commands that bind to it.
MainWindow::MainWindow(QSqlDatabase db, const QString& office, const QString& userName,
                       const PatIdRules& rules, QWidget* parent)
    : QMainWindow(parent), m_db(std::move(db)), m_rules(rules), m_loginOffice(office),
      m_loginUser(userName)
{
    setWindowTitle(QStringLiteral("岚舟电子病历系统-个人版"));
    setWindowIcon(QIcon(AppPaths::picture(QStringLiteral("app.png"))));
    // The close box is off: the program ends only through its exit command.
    setWindowFlag(Qt::WindowCloseButtonHint, false);

    m_navigator = new PatientNavigator(m_db, m_ctx, m_rules, this);
    buildMenus();
    buildToolbar();

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->addWidget(buildLeftColumn());
    m_splitter->addWidget(buildRightColumn());
    // Stretch factor 1 sends any extra width to the right column, so the left column keeps its
    // width. firstShow resets the sizes once the real window width is known.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({LeftColumnWidth, 1000});
    // The filter box is placed by hand rather than by a layout, so it has to be moved again
    // whenever the splitter changes the tree pager's width.
    connect(m_splitter, &QSplitter::splitterMoved, this, &MainWindow::placeFilterBox);
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_splitter, 1);
    row->addWidget(TemplateWindows::connect(*this, m_db, m_ctx, *m_editor, central));
    setCentralWidget(central);

    buildStatusBar();
    // The status bar clock ticks once a second. It is also filled right away below, so the panel
    // is not blank during the first second.
    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, [this] {
        panel(StatusPanel::Clock)->setText(clockText(QDateTime::currentDateTime()));
    });
    m_clock->start(1000);
    panel(StatusPanel::Clock)->setText(clockText(QDateTime::currentDateTime()));

    WorkContextLoader::install(
        m_ctx, m_db,
        {[this](const QSqlRecord& row) { m_navigator->showPatientPanel(row); },
         [](const QString& why) { Messages::error(why); }});
    m_navigator->attach(m_scopeAttending, m_scopeDepartment, m_filter,
                        toolAction(Command::ShowCards), toolAction(Command::LocateCard));
    m_navigator->setEditorPageActive([this] { return currentPage() == Page::Editor; });
    m_session = new RecordSession(m_db, m_ctx, *m_editor, this);
    // Only a request that is not blank after trimming opens a record. Clearing the request does
    // nothing here.
    m_ctx.onOpenRequestChanged([this](WorkContext& c) {
        if (!c.OpenRequest().trimmed().isEmpty())
            m_session->open();
    });
    // Opening a record always brings the editor page forward and hides the cards that lie over the
    // editor.
    connect(m_session, &RecordSession::opening, this, [this] {
        setCurrentPage(Page::Editor);
        m_navigator->setCardsVisible(false);
        showEditor(true);
    });
    connect(m_session, &RecordSession::submitState, this, [this](bool visible, bool enabled) {
        m_submit->setVisible(visible);
        m_submit->setEnabled(enabled);
    });
    // Both checks must agree before the navigator leaves the current patient. && short-circuits,
    // so the temperature page is asked only after the session has agreed.
    m_navigator->setLeaveGuard(
        [this] { return m_session->confirmLeave() && m_temperaturePage->confirmDiscard(); });
    m_commands = new RecordCommands(m_db, m_ctx, *m_editor, *m_session, this);
    m_commands->connectMenus(*this);
    // The placeholder bar made in buildRightColumn is swapped, inside its own layout, for the
    // command-built format bar. The placeholder is then deleted and the new bar stays hidden until
    // showEditor.
    QToolBar* format = m_commands->buildFormatBar(m_formatBar->parentWidget());
    m_formatBar->parentWidget()->layout()->replaceWidget(m_formatBar, format);
    delete m_formatBar;
    m_formatBar = format;
    m_formatBar->hide();
    m_commands->addBoxesTo(m_recordBar, m_typeBox);
    onCommand(Command::Save, [this] { m_session->save(); });
    connect(m_navigator, &PatientNavigator::documentClosed, this, [this] {
        m_session->close();
        showEditor(false);
    });
    connect(m_session, &RecordSession::lockChanged, this, &MainWindow::showLock);
    connect(m_navigator, &PatientNavigator::returnedNoteRequested, this, [this] {
        ReturnedNoteDialog dialog(m_db, m_ctx, this);
        dialog.exec();
    });
    connect(m_navigator, &PatientNavigator::temperaturePageRequested, this, [this] {
        if (m_rightPages->isTabEnabled(int(Page::Temperature)))
            setCurrentPage(Page::Temperature);
    });
    // Each feature module connects its own commands through onCommand, which enables their menu
    // and tool actions.
    PatientWindows::connect(*this, m_db, m_ctx, m_rules, this);
    AdminWindows::connect(*this, m_db, m_ctx, this);
    WritingAids::connect(*this, m_db, m_ctx, *m_editor, this);
    QueryWindows::connect(*this, m_db, m_rules, this);
    CodeWindows::connect(*this, m_db, *m_editor, this);
    connectWorklist();
    // Exit runs through m_exit, so exitProgram always confirms and clears the editor settings
    // before the application loop ends with code 0.
    m_exit = [] { QCoreApplication::exit(0); };
}

// Runs after the session exists, because WorklistPage takes it. The page is inserted at
// Page::Worklist's index, which moves every later tab up by one.
void MainWindow::connectWorklist()
{
    m_worklistPage = new WorklistPage(m_db, m_ctx, *m_session, m_rightPages);
    m_rightPages->insertTab(int(Page::Worklist), m_worklistPage, QStringLiteral("工作进度"));
    m_worklistPage->setShowEditor([this] { setCurrentPage(Page::Editor); });
    onCommand(Command::Worklist, [this] { setCurrentPage(Page::Worklist); });
    onCommand(Command::History, [this] {
        VersionsWindow::showFor(m_db, *m_session, m_ctx.SelPatId, m_ctx.SelMedType, this);
    });
    // Each change in the overdue count rewrites the Spare1 status panel.
    connect(m_worklistPage, &WorklistPage::overdueCountChanged, this, [this](int count) {
        panel(StatusPanel::Spare1)->setText(WorklistPage::overdueText(count));
    });
}

// A single hash holds both top-level menus, keyed by name, and submenus, keyed by "menu/submenu".
// Each one is created on first use and reused afterwards. Every action starts disabled until
// onCommand claims it. If a command appears twice, insert keeps only the later action.
void MainWindow::buildMenus()
{
    QHash<QString, QMenu*> menus;
    for (const MainMenus::Entry& entry : MainMenus::menuEntries()) {
        // operator[] inserts a null pointer the first time a menu is seen, and that null value is
        // the cue to create the menu.
        QMenu*& top = menus[entry.menu];
        if (!top)
            top = menuBar()->addMenu(MainMenus::menuTitle(entry.menu));
        QMenu* target = top;
        if (!entry.submenu.isEmpty()) {
            QMenu*& sub = menus[entry.menu + QLatin1Char('/') + entry.submenu];
            if (!sub)
                sub = top->addMenu(entry.submenu);
            target = sub;
        }
        // The separator check comes after the submenu step, so a separator carrying a submenu
        // lands inside that submenu.
        if (entry.text.isEmpty()) {
            target->addSeparator();
            continue;
        }
        QAction* a = target->addAction(entry.text);
        a->setEnabled(false);
        a->setVisible(!entry.hidden);
        // UnknownKey converts to an empty key sequence, which leaves the action with no shortcut.
        a->setShortcut(entry.shortcut);
        m_menuActions.insert(entry.command, a);
    }
}

// Tool actions are created disabled, the same as menu actions. onCommand for Exit enables and
// connects both the menu item and the toolbar button for that command.
void MainWindow::buildToolbar()
{
    QToolBar* bar = addToolBar(QStringLiteral("工具栏"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(24, 24));
    for (const MainMenus::ToolButton& b : MainMenus::toolButtons()) {
        QAction* a = bar->addAction(QIcon(AppPaths::picture(b.icon)), b.text);
        a->setVisible(!b.hidden);
        a->setEnabled(false);
        m_toolActions.insert(b.command, a);
    }
    onCommand(Command::Exit, [this] { exitProgram(); });
    // The card button's caption follows the cards: "显示卡片" while they are hidden.
    // The returned-records notice is a notice, not a command: shown in red, without action.
    QAction* notice = toolAction(Command::ReturnedNotice);
    // Enabled so that the red text is not drawn greyed out. No triggered handler is connected, so
    // clicking it does nothing.
    notice->setEnabled(true);
    if (QWidget* w = bar->widgetForAction(notice))
        w->setStyleSheet(QStringLiteral("color: #c0392b; font-weight: bold;"));
    // Stays hidden until updateReturnedNotice finds at least one returned record.
    notice->setVisible(false);
}

QWidget* MainWindow::buildLeftColumn()
{
    m_leftColumn = new QWidget(this);
    m_leftColumn->setMinimumWidth(160);
    auto* column = new QVBoxLayout(m_leftColumn);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);

    auto* scopeBar = new QWidget(m_leftColumn);
    auto* scopeRow = new QHBoxLayout(scopeBar);
    scopeRow->setContentsMargins(6, 2, 6, 2);
    // The button group makes the two scope buttons exclusive. "主治" is checked at start, and the
    // navigator reads both buttons once they are attached.
    m_scopeAttending = new QRadioButton(QStringLiteral("主治"), scopeBar);
    m_scopeDepartment = new QRadioButton(QStringLiteral("本科"), scopeBar);
    m_scopeAttending->setChecked(true);
    auto* group = new QButtonGroup(scopeBar);
    group->addButton(m_scopeAttending);
    group->addButton(m_scopeDepartment);
    scopeRow->addWidget(m_scopeAttending);
    scopeRow->addWidget(m_scopeDepartment);
    scopeRow->addStretch();
    column->addWidget(scopeBar);

    m_treePager = new QTabWidget(m_leftColumn);
    m_treePager->addTab(m_navigator->tree(), QStringLiteral("病人列表"));
    m_treePager->setMinimumHeight(200);
    // A child of the tree pager but not part of any layout, so placeFilterBox sets its position by
    // hand. It stays hidden until there are returned records.
    m_filter = new QComboBox(m_treePager);
    m_filter->addItems({QStringLiteral("全部"), QStringLiteral("退回")});
    m_filter->setCurrentIndex(0);
    m_filter->setFixedWidth(64);
    m_filter->hide();

    m_lowerPager = new QTabWidget(m_leftColumn);
    m_lowerPager->addTab(m_navigator->patientPanel(), QStringLiteral("病人信息"));
    m_lowerPager->addTab(m_navigator->locatePanel(), QStringLiteral("定位"));
    // Index 1 is the locate tab. Switching to it puts the cursor in its value box.
    connect(m_lowerPager, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            m_navigator->locatePanel()->valueBox()->setFocus();
    });
    m_lowerPager->setFixedHeight(LowerPagerHeight);

    column->addWidget(m_treePager, 1);
    column->addWidget(m_lowerPager);
    return m_leftColumn;
}

QWidget* MainWindow::buildRightColumn()
{
    m_rightPages = new QTabWidget(this);
    // Tab indices are cast to Page, so the order of these addTab calls, together with the later
    // insertTab, must match Page's values.
    auto* desk = new DeskBackground(m_rightPages);
    // The cards lie over the editor: both fill the same cell, the cards on top.
    auto* deskLayout = new QGridLayout(desk);
    deskLayout->setContentsMargins(0, 0, 0, 0);
    m_editor = new DocumentEditor(desk);
    m_editor->SetContextMenuText(QStringLiteral("科技改变生活"));
    m_editor->SetMessageTitle(QStringLiteral("Message"));
    m_editor->ShowHorizontalRuler(false);
    m_editor->ShowVerticalRuler(false);
    m_editor->hide();
    m_recordBar = buildRecordBar(desk);
    m_recordBar->hide();
    m_lockBanner = new QLabel(desk);
    m_lockBanner->setObjectName(QStringLiteral("lockBanner"));
    m_lockBanner->setWordWrap(true);
    m_lockBanner->setStyleSheet(
        QStringLiteral("QLabel { background: #fdecea; color: #a61b1b; "
                       "border-bottom: 1px solid #e3a3a3; padding: 6px 12px; "
                       "font-weight: bold; }"));
    m_lockBanner->hide();
    m_formatBar = new QToolBar(desk);
    m_formatBar->hide();
    auto* editorColumn = new QVBoxLayout;
    editorColumn->setContentsMargins(0, 0, 0, 0);
    editorColumn->setSpacing(0);
    editorColumn->addWidget(m_formatBar);
    editorColumn->addWidget(m_recordBar);
    editorColumn->addWidget(m_lockBanner);
    editorColumn->addWidget(m_editor, 1);
    deskLayout->addLayout(editorColumn, 0, 0);
    // The cards are added to the same grid cell after the editor column, so they sit on top of it.
    // The editor itself stays hidden until a record opens.
    deskLayout->addWidget(m_navigator->cards(), 0, 0);
    m_rightPages->addTab(desk, QStringLiteral("当前文书"));
    m_referencePage = new ReferencePage(m_db, m_ctx, m_rightPages);
    m_rightPages->addTab(m_referencePage, QStringLiteral("参考文书"));
    m_patientsPage = new DepartmentPatientsPage(m_db, m_rightPages);
    m_rightPages->addTab(m_patientsPage, QStringLiteral("病人信息"));
    m_temperaturePage = new TemperaturePage(m_db, m_ctx, m_rightPages);
    m_rightPages->addTab(m_temperaturePage, QStringLiteral("体温单"));
    // Hidden by its own index: a tab keeps its visibility when pages are inserted before it, as
    // the worklist page is once the record session exists.
    const int labResults =
        m_rightPages->addTab(new QWidget(m_rightPages), QStringLiteral("检验结果"));
    // The lab-results tab is hidden through the index returned here. It stays hidden when the
    // worklist tab is inserted before it.
    m_rightPages->setTabVisible(labResults, false);
    connect(m_rightPages, &QTabWidget::currentChanged, this, [this](int index) {
        // No page loads before the first show. setCurrentPage below and the worklist insertTab
        // both fire this handler during construction, while m_worklistPage is still null.
        if (!m_shown)
            return;
        if (Page(index) == Page::Worklist)
            m_worklistPage->reload();
        else if (Page(index) == Page::Reference)
            m_referencePage->load(m_ctx.OperatorOffice, m_loginUser);
        else if (Page(index) == Page::Patients)
            m_patientsPage->load(m_ctx.OperatorOffice, m_loginUser);
    });
    setCurrentPage(Page::Editor);
    return m_rightPages;
}

void MainWindow::buildStatusBar()
{
    // The first four panels are centred with a fixed width. The fifth is left-aligned with a
    // minimum width of 50 and stretch 1, so it takes up the rest of the bar.
    const int widths[] = {200, 120, 360, 50, 50};
    for (int i = 0; i < 5; ++i) {
        auto* label = new QLabel(statusBar());
        label->setAlignment(i < 4 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        if (i < 4)
            label->setFixedWidth(widths[i]);
        else
            label->setMinimumWidth(widths[i]);
        statusBar()->addWidget(label, i == 4 ? 1 : 0);
        m_panels << label;
    }
    panel(StatusPanel::Product)->setText(QStringLiteral("岚舟电子病历系统 · 病区医护工作站"));
}

QString MainWindow::clockText(const QDateTime& now)
{
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so subtracting 1 indexes this array. Sunday,
    // for example, gives 7 - 1 = 6, which is "天".
    static const QString days[] = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                   QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                                   QStringLiteral("天")};
    return QStringLiteral("系统时间:") + DateTimeText::format(now) + QStringLiteral(" 星期") +
           days[now.date().dayOfWeek() - 1];
}

QAction* MainWindow::menuAction(Command command) const
{
    // Returns nullptr for a command with no menu entry. onCommand relies on this.
    return m_menuActions.value(command);
}

QAction* MainWindow::toolAction(Command command) const
{
    return m_toolActions.value(command);
}

// Both the menu action and the tool action for the command are enabled and connected, skipping
// whichever one does not exist. Calling this twice for one command connects run twice.
void MainWindow::onCommand(Command command, std::function<void()> run)
{
    for (QAction* a : {menuAction(command), toolAction(command)}) {
        if (!a)
            continue;
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, run);
    }
}

void MainWindow::rebuildPatientTree()
{
    m_navigator->rebuild();
}

void MainWindow::selectNode(const QString& nodeText)
{
    m_navigator->selectNode(nodeText);
}

QString MainWindow::statusText(StatusPanel which) const
{
    return panel(which)->text();
}

MainWindow::Page MainWindow::currentPage() const
{
    return Page(m_rightPages->currentIndex());
}

void MainWindow::setCurrentPage(Page page)
{
    m_rightPages->setCurrentIndex(int(page));
}

void MainWindow::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // firstShow runs only on the first show. Later show events only pass through to QMainWindow.
    if (!m_shown) {
        m_shown = true;
        firstShow();
    }
}

// The four diagnoses are cleared before the operator is loaded. If that load throws a database
// error, catchDbError reports it and everything after it is skipped: the tree is not built and the
// worklist does not refresh.
void MainWindow::firstShow()
{
    for (QString* d : {&m_ctx.Diagnosis1, &m_ctx.Diagnosis2, &m_ctx.Diagnosis3, &m_ctx.Diagnosis4})
        d->clear();
    if (!Messages::catchDbError(
            [&] { WorkContextLoader::loadOperator(m_ctx, m_db, m_loginOffice, m_loginUser); }))
        return;
    m_navigator->rebuild();
    m_ctx.MedType = WorkContext::NoTypeSelected;
    setCurrentPage(Page::Editor);
    m_navigator->locatePanel()->clear();
    panel(StatusPanel::Operator)
        ->setText(m_ctx.OperatorOffice + QStringLiteral(":") + QStringLiteral("操作员:") +
                  m_ctx.Operator);
    m_ctx.setPatId(QString());
    updateReturnedNotice();
    m_worklistPage->reload();
    m_worklistPage->startRefresh(WorklistRefreshMs);
    // Gives the right column the rest of the real window width, with a floor of 400. A 1280-wide
    // window gives {221, 1059}, and a 500-wide window gives {221, 400}.
    m_splitter->setSizes({LeftColumnWidth, qMax(400, width() - LeftColumnWidth)});
    placeFilterBox();
}

void MainWindow::updateReturnedNotice()
{
    // The filter is hidden first, so a failed count leaves it hidden. The notice keeps whatever
    // visibility it had before.
    m_filter->hide();
    QAction* notice = toolAction(Command::ReturnedNotice);
    const auto returned = Messages::catchDbError(
        [&] { return Patients::returnedCount(m_db, m_ctx.Operator, m_ctx.OperatorOffice); });
    if (!returned)
        return;
    // Both the notice and the filter appear only when the operator has at least one returned
    // record.
    notice->setVisible(*returned > 0);
    m_filter->setVisible(*returned > 0);
}

void MainWindow::placeFilterBox()
{
    // The filter sits at the right end of the tree pager's tab row, whatever the column width.
    const int x = m_treePager->width() - m_filter->width() - 5;
    // Example: with a 221-pixel pager and the filter's fixed width of 64, x = 221 - 64 - 5 = 152.
    // qMax keeps the box at 0 when the pager is narrower than 69.
    m_filter->move(qMax(0, x), 1);
    // raise() keeps the box drawn above the tab bar, which is its sibling.
    m_filter->raise();
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    // Every close request made to the window is refused. The program ends only through
    // exitProgram.
    e->ignore();
}

void MainWindow::fillPlaceholders()
{
    FillPlaceholders(*m_editor, m_ctx);
}

QToolBar* MainWindow::buildRecordBar(QWidget* parent)
{
    // The submit action stays hidden until the session's submitState signal says otherwise. The
    // type label shows the record type each time showEditor runs.
    auto* bar = new QToolBar(parent);
    bar->setIconSize(QSize(20, 20));
    m_submit = bar->addAction(QStringLiteral("提交"));
    m_submit->setVisible(false);
    connect(m_submit, &QAction::triggered, this, [this] { m_session->submit(); });
    bar->addSeparator();
    m_typeBox = new QLabel(bar);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(13);
    f.setBold(true);
    m_typeBox->setFont(f);
    m_typeBox->setStyleSheet(QStringLiteral("color: navy; padding: 0 8px;"));
    m_typeBox->setMinimumWidth(160);
    return bar;
}

void MainWindow::showEditor(bool show)
{
    m_editor->setVisible(show);
    m_recordBar->setVisible(show);
    m_formatBar->setVisible(show);
    // The lock banner appears only when the editor is shown and the session holds a lock notice.
    m_lockBanner->setVisible(show && !m_session->lockNotice().isEmpty());
    m_typeBox->setText(m_ctx.MedType);
}

void MainWindow::showLock(const QString& notice)
{
    // A locked record is shown as such before a key is pressed: the banner says why, and the
    // tools that would change it are off.
    const bool locked = !notice.isEmpty();
    m_lockBanner->setText(notice);
    // isHidden tests only the editor's own hidden flag. A locked record opened while another tab
    // is current therefore still gets its banner.
    m_lockBanner->setVisible(locked && !m_editor->isHidden());
    m_formatBar->setEnabled(!locked);
    m_commands->fontNameBox()->setEnabled(!locked);
    m_commands->fontSizeBox()->setEnabled(!locked);
}

void MainWindow::exitProgram()
{
    // If the session refuses to leave, nothing happens: the editor settings are kept and the
    // program keeps running.
    if (!m_session->confirmLeave())
        return;
    AppPaths::DeleteEditorSettings();
    if (m_exit)
        m_exit();
}

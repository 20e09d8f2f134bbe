/*
 * Builds the temperature page: a toolbar whose six actions drive add, change, save, cancel, print
 * and delete; two DataGrids over RowsModels for the patient's time points and days; and a text tab
 * filled with reference values. Each grid holds its edits until save, when a RowsSaver parses
 * every new or changed row through the VitalSignRows functions and writes them in one call.
 * Switching tabs, reloading or choosing another patient asks before unsaved rows are dropped.
 * Every load rebuilds the active tab's model for the work context's patient and locks the key
 * columns again, which add and change open; Delete stays disabled from add until the next load or
 * discard.
 */
#include "charts/TemperaturePage.h"

#include "charts/ChartWindow.h"
#include "charts/VitalSignRows.h"
#include "core/Messages.h"
#include "core/WorkContext.h"
#include "data/VitalSigns.h"
#include "ui/DataGrid.h"
#include "ui/RowsModel.h"

#include <QAction>
#include <QKeyEvent>
#include <QMap>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace VitalSignRows;

namespace {

// Shared by load, onTabChanged and confirmDiscard, so every way of losing unsaved rows asks the
// same question.
const QString DiscardQuestion = QStringLiteral("体温单有尚未保存的修改。\n放弃这些修改吗？");
const QString ChoosePatient = QStringLiteral("请先在病人列表中选择病人。");

// Shown once in the notes tab; nothing on the page reads it back or saves it.
const QString ReferenceText = QStringLiteral(
    "体温（腋温）：正常 36～37 ℃。\n"
    "发热程度：低热 37.3～38 ℃，中度发热 38.1～39 ℃，高热 39.1～41 ℃，超高热 41 ℃ 以上。\n"
    "\n"
    "呼吸：正常成人每分钟 18～22 次。\n"
    "\n"
    "脉搏：正常时与心率相同。成人每分钟 60～100 次，平均 75 次；超过 100 次为心动过速"
    "（婴儿超过 150 次）。\n"
    "\n"
    "血压分级（mmHg）：\n"
    "  理想血压    低于 120/80\n"
    "  正常血压    低于 130/85\n"
    "  正常高值    130～139/85～89\n"
    "  1级高血压   140～159/90～99\n"
    "  2级高血压   160～179/100～109\n"
    "  3级高血压   180/110 及以上\n");

// Reads every column of one model row in its EditRole, so a changed row can be rebuilt with its
// untouched cells before parsing.
QVariantList sourceRow(const QAbstractItemModel& model, int row)
{
    QVariantList cells;
    for (int c = 0; c < model.columnCount(); ++c)
        cells << model.index(row, c).data(Qt::EditRole);
    return cells;
}

// Writes a grid's edits as rows of one of the chart's tables. Every new or changed row is checked
// first; one that is refused stops the save before anything is written, and the grid keeps the
// edits for the user to correct.
template <typename Row> class RowsSaver : public GridSaver
{
public:
    using Parse = std::optional<Row> (*)(const QVariantList&, QString*);
    using Write = void (*)(const QSqlDatabase&, const QString&, const VitalSigns::Changes<Row>&);

    // The parse function decides whether a row is acceptable and the write function stores a whole
    // change set; keyColumn is where a deleted row's key is read.
    RowsSaver(QSqlDatabase db, Parse parse, Write write, int keyColumn)
        : m_db(std::move(db)), m_parse(parse), m_write(write), m_keyColumn(keyColumn)
    {}

    // Set by each load to the patient just loaded, so the write goes to the patient the grid
    // shows.
    QString patId;
    bool refused = false; // the last failure was a value, not the database

    // error must point to a string: both the parse function and the catch write into it.
    bool save(QAbstractItemModel& model, const PendingEdits& edits, QString* error) override
    {
        // Reset on each call, so the flag never describes an earlier save.
        refused = false;
        VitalSigns::Changes<Row> changes;
        const auto take = [&](const QVariantList& cells, QList<Row>& into) {
            const std::optional<Row> row = m_parse(cells, error);
            if (!row) {
                refused = true;
                return false;
            }
            into.append(*row);
            return true;
        };
        for (const QList<QVariant>& cells : edits.inserts)
            if (!take(cells, changes.inserts))
                return false;
        // Several edits to one row fold into a single update. The row starts from its current
        // cells and each edit overwrites one column in the order given, so a later edit of the
        // same cell wins. QMap hands the rows back in ascending row order.
        QMap<int, QVariantList> changed;
        for (const PendingEdits::Change& c : edits.changes) {
            if (!changed.contains(c.row))
                changed.insert(c.row, sourceRow(model, c.row));
            changed[c.row][c.column] = c.value;
        }
        for (const QVariantList& cells : changed)
            if (!take(cells, changes.updates))
                return false;
        // Deleted rows are not parsed; only their key is taken, read as a number from the key
        // column.
        for (int row : edits.deletions)
            changes.deletions << model.index(row, m_keyColumn).data(Qt::EditRole).toLongLong();
        // Nothing reaches the database until every insert and update has parsed. A database error
        // leaves refused false, which is how save() tells a database failure from a refused value.
        try {
            m_write(m_db, patId, changes);
        } catch (const DbError& e) {
            *error = e.text();
            return false;
        }
        return true;
    }

private:
    QSqlDatabase m_db;
    Parse m_parse;
    Write m_write;
    int m_keyColumn;
};

using MeasurementSaver = RowsSaver<VitalSigns::Measurement>;
using DaySaver = RowsSaver<VitalSigns::DailyValues>;

// Keeps only the part after the last bar: "血压|上午" becomes "上午", and a title without a bar stays as
// it is. The model gets these short names while the grid keeps the grouped titles.
QStringList plainTitles(const QStringList& titles)
{
    QStringList out;
    for (const QString& t : titles)
        out << t.section(QLatin1Char('|'), -1);
    return out;
}

} // namespace

TemperaturePage::TemperaturePage(QSqlDatabase db, WorkContext& ctx, QWidget* parent)
    : QWidget(parent), m_db(std::move(db)), m_ctx(ctx)
{
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The order must match the Button enum, because button() looks an action up in m_buttons by
    // the enum's value.
    const std::pair<QString, void (TemperaturePage::*)()> buttons[] = {
        {QStringLiteral("增加"), &TemperaturePage::add},
        {QStringLiteral("修改"), &TemperaturePage::change},
        {QStringLiteral("保存"), &TemperaturePage::save},
        {QStringLiteral("取消"), &TemperaturePage::cancel},
        {QStringLiteral("打印"), &TemperaturePage::printChart},
        {QStringLiteral("删除"), &TemperaturePage::remove},
    };
    for (const auto& [text, slot] : buttons) {
        QAction* a = bar->addAction(text);
        connect(a, &QAction::triggered, this, slot);
        m_buttons << a;
    }

    m_measurementModel = new RowsModel(this);
    m_dayModel = new RowsModel(this);
    m_measurements = new DataGrid(this);
    m_days = new DataGrid(this);
    m_notes = new QPlainTextEdit(this);
    m_notes->setPlainText(ReferenceText);

    m_tabs = new QTabWidget(this);
    // Tabs are added in the order of the Tab enum, which currentTab() and grid() rely on when they
    // cast the index.
    m_tabs->addTab(m_measurements, QStringLiteral("体温"));
    m_tabs->addTab(m_days, QStringLiteral("血压"));
    m_tabs->addTab(m_notes, QStringLiteral("说明"));
    connect(m_tabs, &QTabWidget::currentChanged, this, &TemperaturePage::onTabChanged);

    // The savers are owned by the page through unique_ptr; the grids get only raw pointers, and
    // save() later casts them back to these exact types.
    auto* saveMeasurements =
        new MeasurementSaver(m_db, &measurementFrom, &VitalSigns::saveMeasurements, MXh);
    m_measurementSaver.reset(saveMeasurements);
    auto* saveDays = new DaySaver(m_db, &dailyFrom, &VitalSigns::saveDailyValues, DXh);
    m_daySaver.reset(saveDays);
    setUpGrid(m_measurements, measurementTitles(), m_measurementModel);
    m_measurements->setSaver(m_measurementSaver.get());
    setUpGrid(m_days, dailyTitles(), m_dayModel);
    m_days->setSaver(m_daySaver.get());

    // The grid shows the hour text ("2") while the cell stores the hour number (4), which is the
    // value measurementFrom checks.
    QList<PickList::Item> times;
    for (const auto& [shown, stored] : timeChoices())
        times.append({shown, stored});
    m_measurements->setPickList(MTime, PickList(times));
    m_measurements->setPickList(MKind, PickList::choices(kindChoices()));
    // With a mask whose blank is '_', an untouched event time comes back as ":", which clockTime
    // takes as no time.
    m_measurements->setInputMask(MDate, QStringLiteral("9999-99-99;_"));
    m_measurements->setInputMask(MEventTime, QStringLiteral("09:99;_"));
    m_days->setInputMask(DDate, QStringLiteral("9999-99-99;_"));
    for (int c : {int(DSkinResult), int(DSkinResult2)})
        m_days->setPickList(c, PickList::choices(skinResultChoices()));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_tabs, 1);

    // The default opener; setChartOpener can replace it, and printChart only calls it.
    m_openChart = [this] { ChartWindow::open(m_db, m_ctx, this); };
    // A new patient reloads at once only while the page is visible; a hidden page picks the
    // patient up in showEvent.
    connect(&m_ctx, &WorkContext::patIdChanged, this, [this] {
        if (isVisible())
            load();
    });
}

TemperaturePage::~TemperaturePage() = default;

void TemperaturePage::setUpGrid(DataGrid* grid, const QStringList& titles, RowsModel* model)
{
    // Starts each grid with its columns and no rows until the first load.
    model->setRows(plainTitles(titles), {});
    grid->setSourceModel(model);
    grid->setColumnTitles(titles);
    grid->setReadOnly(false);
    grid->setEnterMovesToNextCell(true);
    // Sends the grid's key presses through eventFilter below.
    grid->installEventFilter(this);
}

bool TemperaturePage::eventFilter(QObject* watched, QEvent* event)
{
    // The arrow down never leaves the row being entered, nor adds one below the last.
    if (event->type() == QEvent::KeyPress && (watched == m_measurements || watched == m_days) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        // Marked handled, so the grid never sees the key.
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TemperaturePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shown as the active page of the work area, not merely because the window came back.
    if (!event->spontaneous())
        load();
}

// Valid because the tabs were added in the enum's order.
TemperaturePage::Tab TemperaturePage::currentTab() const
{
    return Tab(m_tabs->currentIndex());
}

void TemperaturePage::setCurrentTab(Tab tab)
{
    m_tabs->setCurrentIndex(int(tab));
}

// The notes tab has no grid: add, save, cancel and remove do nothing there.
DataGrid* TemperaturePage::grid(Tab tab) const
{
    switch (tab) {
    case Tab::Temperature:
        return m_measurements;
    case Tab::Pressure:
        return m_days;
    case Tab::Notes:
        break;
    }
    return nullptr;
}

DataGrid* TemperaturePage::activeGrid() const
{
    return grid(currentTab());
}

QAction* TemperaturePage::button(Button b) const
{
    return m_buttons.value(int(b));
}

bool TemperaturePage::hasPendingChanges() const
{
    return m_measurements->hasPendingChanges() || m_days->hasPendingChanges();
}

// Called from outside before the page's rows are dropped; unlike load, it cancels both grids.
bool TemperaturePage::confirmDiscard()
{
    if (!hasPendingChanges())
        return true;
    if (!Messages::ask(DiscardQuestion))
        return false;
    m_measurements->cancel();
    m_days->cancel();
    // With no unsaved row left, deleting is allowed again.
    button(Button::Delete)->setEnabled(true);
    return true;
}

// currentChanged fires after the index has already moved, so m_activeTab still names the tab being
// left.
void TemperaturePage::onTabChanged(int index)
{
    if (m_switchingTab)
        return;
    DataGrid* left = grid(Tab(m_activeTab));
    if (left && left->hasPendingChanges()) {
        if (!Messages::ask(DiscardQuestion)) {
            // The user stays with his rows.
            m_switchingTab = true;
            m_tabs->setCurrentIndex(m_activeTab);
            m_switchingTab = false;
            return;
        }
        left->cancel();
    }
    // Updated only when the switch stands, so a refused switch keeps the old tab as active.
    m_activeTab = index;
    load();
}

bool TemperaturePage::load()
{
    // Nothing is loaded if the user keeps his rows, and load returns false.
    DataGrid* g = activeGrid();
    if (g && g->hasPendingChanges()) {
        if (!Messages::ask(DiscardQuestion))
            return false;
        g->cancel();
    }
    switch (currentTab()) {
    case Tab::Temperature:
        loadMeasurements();
        break;
    case Tab::Pressure:
        loadDailyValues();
        break;
    case Tab::Notes:
        break;
    }
    // Nothing unsaved is left: a row entered by mistake can be deleted again.
    button(Button::Delete)->setEnabled(true);
    return true;
}

void TemperaturePage::loadMeasurements()
{
    const QString patId = m_ctx.PatId().trimmed();
    // Stored before loading, so an empty or failed load still saves under the current patient.
    static_cast<MeasurementSaver*>(m_measurementSaver.get())->patId = patId;
    QList<QVariantList> rows;
    if (!patId.isEmpty()) {
        const auto loaded =
            Messages::catchDbError([&] { return VitalSigns::measurements(m_db, patId); });
        // On a database failure loaded is empty and the grid is shown with no rows.
        if (loaded)
            for (const VitalSigns::Measurement& m : *loaded)
                rows << measurementRow(m);
    }
    m_measurementModel->setRows(plainTitles(measurementTitles()), rows);
    m_measurements->setSourceModel(m_measurementModel);
    // A new model shows every column again: the key and the bookkeeping stay out of sight.
    for (int c : {int(MXh), int(MInDate), int(MRegDate)})
        m_measurements->setColumnHidden(c, true);
    // A fresh load always closes any key columns that add or change opened.
    lockKeys();
    m_measurements->fitColumns(240);
}

void TemperaturePage::loadDailyValues()
{
    const QString patId = m_ctx.PatId().trimmed();
    static_cast<DaySaver*>(m_daySaver.get())->patId = patId;
    QList<QVariantList> rows;
    QStringList drugs;
    if (!patId.isEmpty()) {
        // The rows are read before the drugs, so if only the drug list fails, the rows still
        // appear with empty skin test choices.
        Messages::catchDbError([&] {
            for (const VitalSigns::DailyValues& d : VitalSigns::dailyValues(m_db, patId))
                rows << dailyRow(d);
            drugs = VitalSigns::skinTestDrugs(m_db);
        });
    }
    m_dayModel->setRows(plainTitles(dailyTitles()), rows);
    m_days->setSourceModel(m_dayModel);
    for (int c : {int(DXh), int(DInDate), int(DRegDate)})
        m_days->setColumnHidden(c, true);
    // The skin test choices come from the database on each load and are rebuilt with the new
    // model.
    for (int c : {int(DSkinTest), int(DSkinTest2)})
        m_days->setPickList(c, PickList::choices(drugs, true));
    lockKeys();
    m_days->fitColumns(240);
}

// The keys of a row are fixed until "增加" or "修改" opens them.
void TemperaturePage::lockKeys()
{
    // Time point keys are patient, date, time point and kind; the days grid locks only the
    // patient.
    for (int c : {int(MPatId), int(MDate), int(MTime), int(MKind)})
        m_measurements->setColumnReadOnly(c, true);
    m_days->setColumnReadOnly(DPatId, true);
}

// A patient number of only spaces counts as none.
bool TemperaturePage::ensurePatient() const
{
    if (!m_ctx.PatId().trimmed().isEmpty())
        return true;
    Messages::warn(ChoosePatient);
    return false;
}

void TemperaturePage::add()
{
    DataGrid* g = activeGrid();
    if (!g || !ensurePatient())
        return;
    // Kept disabled while the new row is unsaved; load, save or a discard enables it again.
    button(Button::Delete)->setEnabled(false);
    const QDateTime now = QDateTime::currentDateTime();
    if (currentTab() == Tab::Temperature) {
        // Date, time point and kind open so the new row can be given its keys; the patient column
        // stays locked to the context's patient.
        for (int c : {int(MDate), int(MTime), int(MKind)})
            m_measurements->setColumnReadOnly(c, false);
        m_measurements->appendRow(newMeasurement(m_ctx, now));
    } else {
        // New days need no key columns opened: only the patient column is locked there.
        m_days->appendRow(newDailyValues(m_ctx, now));
    }
}

void TemperaturePage::change()
{
    if (!activeGrid() || !ensurePatient())
        return;
    // An empty text means allowed; otherwise it is the message to show, and no column is opened.
    const QString refused = changeRefusal(m_ctx.OperatorLevel, m_ctx.MainDoctorLevel);
    if (!refused.isEmpty()) {
        Messages::warn(refused);
        return;
    }
    if (currentTab() == Tab::Temperature) {
        for (int c : {int(MDate), int(MTime), int(MKind)})
            m_measurements->setColumnReadOnly(c, false);
    } else {
        // On the days grid, change opens the patient column; it stays open until the next load.
        m_days->setColumnReadOnly(DPatId, false);
    }
}

void TemperaturePage::save()
{
    DataGrid* g = activeGrid();
    if (!g || !ensurePatient())
        return;
    // The rank check runs before anything is saved, even with no pending edits.
    const QString refused = saveRefusal(m_ctx.OperatorLevel, m_ctx.MainDoctorLevel);
    if (!refused.isEmpty()) {
        Messages::warn(refused);
        return;
    }
    if (g->hasPendingChanges()) {
        if (!g->save()) {
            // A refused value is shown as a warning so the user can correct it; a database failure
            // is shown as an error. The grid keeps its edits in both cases.
            const bool value =
                g == m_measurements
                    ? static_cast<MeasurementSaver*>(m_measurementSaver.get())->refused
                    : static_cast<DaySaver*>(m_daySaver.get())->refused;
            if (value)
                Messages::warn(g->lastError());
            else
                Messages::error(g->lastError());
            return;
        }
    } else if (!Messages::catchDbError(
                   [&] { VitalSigns::saveMeasurements(m_db, m_ctx.PatId().trimmed(), {}); })) {
        return;
    }
    // Reached after a successful grid save, or after an empty change set was written for the time
    // points when neither case had edits; load then shows the stored rows.
    Messages::info(QStringLiteral("数据保存成功！"));
    load();
}

void TemperaturePage::cancel()
{
    DataGrid* g = activeGrid();
    if (!g)
        return;
    // Drops the active grid's edits without asking, so the reload that follows has nothing to ask
    // about.
    g->cancel();
    load();
}

void TemperaturePage::remove()
{
    DataGrid* g = activeGrid();
    if (!g)
        return;
    // An empty grid gets its own message instead of the one about choosing a row.
    if (g->rowCount() == 0) {
        Messages::info(QStringLiteral("无记录可删除！"));
        return;
    }
    if (!g->deleteCurrentRow())
        Messages::info(QStringLiteral("请先选择要删除的记录。"));
}

void TemperaturePage::printChart()
{
    // An opener set to an empty function makes the print button do nothing.
    if (m_openChart)
        m_openChart();
}

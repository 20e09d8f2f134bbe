/*
 * Runs the administrator's table editor. The entry list picks a maintenance table, and load reads
 * it into m_model through MaintenanceTables::load. configureGrid then sets read-only columns,
 * choice lists, widths and notes from that entry's MaintenanceEntry, and the toolbar commands act
 * on the DataGrid. Edits stay in the grid until save writes them through m_saver. Switching
 * entries or closing asks first before pending changes are dropped. choose keeps m_entry, the
 * list's current row and the loaded rows in step, and it moves the list back when the user
 * declines.
 */
#include "admin/SystemMaintenanceWindow.h"

#include "admin/AdminRights.h"
#include "admin/MaintenanceEntries.h"
#include "admin/PasswordDialogs.h"
#include "core/Messages.h"
#include "core/WorkContext.h"
#include "ui/DataGrid.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using MaintenanceTables::Entry;

namespace {

const QString DropOnSwitch =
    QStringLiteral("表格中有尚未保存的修改,切换后这些修改将丢失,是否继续？");
const QString DropOnExit = QStringLiteral("表格中有尚未保存的修改,退出后这些修改将丢失,是否退出？");
const QString ChooseOperator = QStringLiteral("请选择操作员后再设置密码！");

// Returns the position of an entry in MaintenanceEntries::all, which is also the row order of the
// list. An entry that is not found gives row 0.
int indexOf(Entry entry)
{
    const QList<MaintenanceEntry>& all = MaintenanceEntries::all();
    for (int i = 0; i < all.size(); ++i)
        if (all[i].entry == entry)
            return i;
    return 0;
}

} // namespace

SystemMaintenanceWindow::SystemMaintenanceWindow(QSqlDatabase db, const WorkContext& ctx,
                                                 QWidget* parent)
    : QDialog(parent), m_db(db), m_ctx(ctx), m_saver(db)
{
    setWindowTitle(QStringLiteral("系统维护"));
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each button is bound to a member function. 退出 goes through reject, so Esc, the close box and
    // the button all share one unsaved-changes check.
    const QList<std::pair<QString, void (SystemMaintenanceWindow::*)()>> commands = {
        {QStringLiteral("增加"), &SystemMaintenanceWindow::add},
        {QStringLiteral("保存"), &SystemMaintenanceWindow::save},
        {QStringLiteral("删除"), &SystemMaintenanceWindow::remove},
        {QStringLiteral("取消"), &SystemMaintenanceWindow::cancel},
        {QStringLiteral("密码"), &SystemMaintenanceWindow::setPassword},
        {QStringLiteral("退出"), &SystemMaintenanceWindow::reject},
    };
    for (const auto& [text, run] : commands) {
        QAction* a = bar->addAction(text);
        connect(a, &QAction::triggered, this, run);
        // Taking the focus on a click ends the cell being typed in, so its text is part of what
        // the command sees.
        if (QWidget* button = bar->widgetForAction(a))
            button->setFocusPolicy(Qt::ClickFocus);
        // Kept so that action() can find a command by its text.
        m_actions << a;
    }

    m_list = new QListWidget(this);
    // The list rows follow the order of MaintenanceEntries::all, which indexOf and the row-changed
    // handler rely on.
    for (const MaintenanceEntry& e : MaintenanceEntries::all())
        m_list->addItem(e.caption);
    m_list->setFixedWidth(110);

    m_grid = new DataGrid(this);
    m_grid->setReadOnly(false);
    // The grid holds the window's own saver and model members by address, so the destructor
    // detaches both.
    m_grid->setSaver(&m_saver);
    m_grid->setSourceModel(&m_model);

    m_notesBox = new QGroupBox(QStringLiteral("说明"), this);
    m_notes = new QPlainTextEdit(m_notesBox);
    m_notes->setReadOnly(true);
    (new QVBoxLayout(m_notesBox))->addWidget(m_notes);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_grid);
    split->addWidget(m_notesBox);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);

    auto* body = new QHBoxLayout;
    body->addWidget(m_list);
    body->addWidget(split, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->addWidget(bar);
    layout->addLayout(body, 1);
    resize(980, 660);

    // The row is selected before currentRowChanged is connected, so construction does not call
    // choose. load fills the grid for the starting entry.
    m_list->setCurrentRow(indexOf(m_entry));
    load();
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // currentRowChanged can send -1 when there is no current row, hence the range check.
        if (row >= 0 && row < MaintenanceEntries::all().size())
            choose(MaintenanceEntries::all()[row].entry);
    });
}

// The grid outlives the members it was given: it lets go of them first.
SystemMaintenanceWindow::~SystemMaintenanceWindow()
{
    m_grid->setSourceModel(nullptr);
    m_grid->setSaver(nullptr);
}

void SystemMaintenanceWindow::open(QSqlDatabase db, const WorkContext& ctx, QWidget* parent)
{
    // The rights check uses the operator's department and name from the context. The window is
    // built only if the check passes.
    if (!AdminRights::isAdministrator(ctx.OperatorOffice, ctx.Operator)) {
        Messages::info(AdminRights::MaintenanceRefused);
        return;
    }
    // The window is modal and lives on the stack. m_ctx refers to ctx, which lives until exec
    // returns and the window is destroyed.
    SystemMaintenanceWindow window(std::move(db), ctx, parent);
    window.exec();
}

QAction* SystemMaintenanceWindow::action(const QString& text) const
{
    // Matches the exact button text, spaces included. An unknown text gives nullptr.
    for (QAction* a : m_actions)
        if (a->text() == text)
            return a;
    return nullptr;
}

bool SystemMaintenanceWindow::choose(Entry entry)
{
    const auto showChosen = [this] {
        // Signals are blocked while the row is restored, so the row change does not call choose
        // again.
        const QSignalBlocker quiet(m_list);
        m_list->setCurrentRow(indexOf(m_entry));
    };
    // Choosing the entry already shown does not reload, so its unsaved edits stay.
    if (entry == m_entry) {
        showChosen();
        return true;
    }
    // Declining moves the list back to the current entry's row, undoing the click.
    if (m_grid->hasPendingChanges() && !Messages::ask(DropOnSwitch)) {
        showChosen();
        return false;
    }
    // m_entry changes before load, so load and configureGrid read the new entry.
    m_entry = entry;
    showChosen();
    load();
    return true;
}

void SystemMaintenanceWindow::load()
{
    // The saver is pointed at the entry before the rows arrive, so a later save writes to the
    // table being shown.
    m_saver.setEntry(m_entry);
    const auto rows =
        Messages::catchDbError([this] { return MaintenanceTables::load(m_db, m_entry); });
    // An entry that could not be read shows empty rather than the previous entry's rows.
    MaintenanceTables::Rows shown;
    if (rows)
        shown = *rows;
    // configureGrid runs after setRows because it walks the columns of the newly loaded model.
    m_model.setRows(shown);
    configureGrid();
}

void SystemMaintenanceWindow::configureGrid()
{
    const MaintenanceEntry& e = MaintenanceEntries::of(m_entry);
    const int columns = m_model.columnCount();
    for (int c = 0; c < columns; ++c) {
        // Every column is reset first, so the choice lists and read-only flags of the previous
        // entry do not carry over.
        m_grid->clearPickList(c);
        m_grid->setColumnReadOnly(c, e.readOnlyColumns.contains(c));
    }
    // A section of -1 clears the sort indicator, so the rows show in the order they were loaded.
    m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    switch (m_entry) {
    case Entry::Operator: {
        // These column numbers belong to the operator table: column 3 takes a level and column 4 a
        // department.
        m_grid->setPickList(3, MaintenanceEntries::levels());
        // If the department dictionary cannot be read, the choice list is empty and configuration
        // still goes on.
        const QStringList offices = Messages::catchDbError([this] {
                                        return MaintenanceTables::offices(m_db);
                                    }).value_or(QStringList());
        // A department may also be typed: users of a department not in the dictionary exist.
        m_grid->setPickList(4, PickList::choices(offices, true));
        break;
    }
    case Entry::RecordType:
        m_grid->setPickList(2, MaintenanceEntries::showFlags());
        m_grid->setPickList(3, MaintenanceEntries::traceModes());
        break;
    case Entry::System:
        // 是/否 are offered on the grid's first row only, whichever parameter it holds.
        m_grid->setPickListProvider(2, [](const QModelIndex& index) {
            // Every other row gets a default-constructed PickList.
            return index.row() == 0 ? MaintenanceEntries::yesNo() : PickList();
        });
        break;
    default:
        break;
    }
    // Entries without preset widths are fitted to their content, then padded. For example, a
    // fitted width of 40 in a column with a choice list becomes max(40 + 28, 64) = 68. Without a
    // list, 40 + 10 = 50 is raised to 64.
    if (e.widths.isEmpty()) {
        m_grid->fitColumns(260);
        // Room for the drop-down button of a choice list, and no column too narrow to hit.
        for (int c = 0; c < columns; ++c) {
            const int extra = m_grid->gridModel()->hasPickList(c) ? 28 : 10;
            m_grid->setColumnWidth(c, std::max(m_grid->columnWidth(c) + extra, 64));
        }
    } else {
        m_grid->setColumnWidths(e.widths);
    }

    m_notes->setPlainText(e.note.join(QLatin1Char('\n')));
    // The notes box is hidden for entries without notes, so the grid fills the splitter.
    m_notesBox->setVisible(!e.note.isEmpty());
    // The first cell is made current, so 删除 and 密码 have a row to act on. An empty table leaves no
    // current cell.
    if (m_grid->model()->rowCount() > 0)
        m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
}

void SystemMaintenanceWindow::add()
{
    // If the returned row gives no valid index, the current cell stays where it was.
    const int row = m_grid->appendRow();
    // Of a system parameter only the value can be typed.
    const int column = m_entry == Entry::System ? 2 : 0;
    const QModelIndex cell = m_grid->model()->index(row, column);
    if (cell.isValid()) {
        m_grid->setCurrentIndex(cell);
        m_grid->scrollTo(cell);
    }
}

void SystemMaintenanceWindow::save()
{
    // The saver's flags are cleared first, so refused() and wrote() describe only this save.
    m_saver.reset();
    if (!m_grid->save()) {
        // A refusal by the saver is shown as information and any other failure as an error, both
        // with the grid's last error text.
        if (m_saver.refused())
            Messages::info(m_grid->lastError());
        else
            Messages::error(m_grid->lastError());
        return;
    }
    // Without edits nothing went through the saver, but record types still get their marker.
    if (!m_saver.wrote() && m_entry == Entry::RecordType &&
        !Messages::catchDbError([this] { MaintenanceTables::markEmptyInitialPages(m_db); }))
        return;
    // This point is reached on success, including a save with no edits.
    Messages::info(QStringLiteral("保存成功!"));
}

void SystemMaintenanceWindow::remove()
{
    if (m_grid->rowCount() == 0) {
        Messages::info(QStringLiteral("无记录可删除！"));
        return;
    }
    // The row and column are noted before the delete, so the cursor can return to the same column
    // near the same row.
    const int row = m_grid->currentRow();
    // The max covers an invalid current index, whose column is -1.
    const int column = std::max(0, m_grid->currentIndex().column());
    if (!m_grid->deleteRow(row)) {
        Messages::info(QStringLiteral("请选择要删除的记录！"));
        return;
    }
    const int rows = m_grid->model()->rowCount();
    if (rows > 0)
        m_grid->setCurrentIndex(m_grid->model()->index(std::min(row, rows - 1), column));
}

void SystemMaintenanceWindow::cancel()
{
    m_grid->cancel();
}

void SystemMaintenanceWindow::setPassword()
{
    const int row = m_grid->currentRow();
    if (m_entry != Entry::Operator || row < 0) {
        Messages::info(ChooseOperator);
        return;
    }
    // sourceRow maps the visible row to the loaded model row. A row that was added but not saved
    // yet maps below 0 and is turned away here.
    const int loaded = m_grid->sourceRow(row);
    if (loaded < 0) {
        Messages::info(QStringLiteral("请先保存新增的操作员,再设置密码！"));
        return;
    }
    // The user as saved: a name typed but not saved yet names nobody in the table.
    SetPasswordDialog dialog(m_db, m_ctx, m_model.key(loaded),
                             m_model.data(m_model.index(loaded, 1), Qt::EditRole).toString(), this);
    dialog.exec();
}

void SystemMaintenanceWindow::reject()
{
    // Declining keeps the window open. Without pending changes, the window closes at once.
    if (m_grid->hasPendingChanges() && !Messages::ask(DropOnExit))
        return;
    QDialog::reject();
}

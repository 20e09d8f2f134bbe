/*
 * Shows the record-type table in an editable grid, with a read-only note below it that explains
 * the trace modes. The constructor builds the toolbar, the grid's pick lists and the note, then
 * calls load, which reads RecordTypes::table into a RowsModel. Edits stay pending in the DataGrid
 * until "保存". The grid then hands them to the nested Saver, which rebuilds each changed or
 * inserted row, checks it and writes all changes in one saveTable call, and save reloads the table
 * afterwards. "取消" drops the pending edits through the grid.
 */
#include "templates/RecordTypeTableDialog.h"

#include "core/Messages.h"
#include "data/RecordStates.h"
#include "data/RecordTypes.h"
#include "ui/DataGrid.h"
#include "ui/RowsModel.h"

#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The default owner, both in the Owner pick list and in new rows.
const QString Shared = QStringLiteral("公用");

// Turns a missing value into an empty string, so the callers can trim the result without a special
// case.
QString textOf(const QVariant& v)
{
    return v.isValid() ? v.toString() : QString();
}

} // namespace

// Static, so the text can be read without building the dialog; the constructor joins the lines
// with newlines into the note.
QStringList RecordTypeTableDialog::traceModeNote()
{
    return {
        QStringLiteral("留痕类型中的参数："),
        QStringLiteral("参数“1”"),
        QStringLiteral("    ①这种类型的病历只有上级医师和病历书写者本人才可以修改，别人无权修改。"),
        QStringLiteral(
            "    ②当这种类型的病历在经过上级医师修改后，如果自己再次进行修改，会产生自己的"
            "修改痕迹。"),
        QStringLiteral("    ③如果这种类型的病历打印过，无论是自己打印的还是上级医师打印的，如果自己"
                       "再次进行修改，会产生自己的修改痕迹。"),
        QStringLiteral("    ④只有本人与上级医师才可以打印，别人无权打印。"),
        QStringLiteral("    ⑤打印后不允许删除这种病历类型"),
        QStringLiteral("参数“2”"),
        QStringLiteral(
            "    ①这种类型的病历上级医师、下级医师、病历书写人本人都可以修改，并且都不产生"
            "痕迹。"),
        QStringLiteral("    ②这种类型的病历所有本科医师都可以打印。"),
        QStringLiteral("    ③这种类型的病历打印后不产生痕迹。"),
        QStringLiteral("参数“3”"),
        QStringLiteral("    ①这种类型的病历上级医师、下级医师、都不可以修改，只有病历书写者本人可以"
                       "修改，并且不产生痕迹。"),
        QStringLiteral("    ②只有本人可以打印，别人无权打印。"),
        QStringLiteral("    ③这种类型的病历打印后不产生痕迹。"),
        QStringLiteral("    "),
        QStringLiteral("参数“4”"),
        QStringLiteral(
            "    ①这种类型的病历上级医师、下级医师、病历书写人本人都可以修改,都产生痕迹。"),
        QStringLiteral(
            "    ②如果这种类型的病历打印过，如果自己对原来的内容进行修改操作，会产生自己的"
            "修改痕迹。"),
        QStringLiteral("    ③本科所有医师都可以打印，打印后如果修改已经打印过的内容会产生痕迹。。"),
        QStringLiteral("    ④打印后不允许删除这种病历类型"),
        QStringLiteral("参数“5”"),
        QStringLiteral("    ①这种类型的病历上级医师、病历书写人本人可以修改,并且不产生痕迹,下级医师"
                       "无权修改。"),
        QStringLiteral("    ②如果这种类型的病历打印过，如果上级医师、病历书写人本人对原来的内容进行"
                       "修改操作，不产生痕迹。"),
        QStringLiteral("    ③只有上级医师、病历书写人本人可以打印，别人无权打印。。"),
        QStringLiteral("    ④这种类型的病历打印后不产生痕迹"),
        QStringLiteral("参数“6”"),
        QStringLiteral("    ①这种类型的病历只有上级医师和病历书写者本人才可以修改，别人无权修改。"),
        QStringLiteral(
            "    ②当这种类型的病历在经过上级医师修改后，如果自己再次进行修改，会产生自己的"
            "修改痕迹。"),
        QStringLiteral("    ③只有本人与上级医师才可以打印，别人无权打印。"),
    };
}

// m_saver is built from m_db after m_db has been moved in; this works only because m_db is
// declared before m_saver, so reordering the members would hand the saver an empty connection.
RecordTypeTableDialog::RecordTypeTableDialog(QSqlDatabase db, QWidget* parent)
    : QDialog(parent), m_db(std::move(db)), m_saver(m_db)
{
    setWindowTitle(QStringLiteral("增加初始页面"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(bar->addAction(QStringLiteral("增加")), &QAction::triggered, this,
            &RecordTypeTableDialog::addRow);
    connect(bar->addAction(QStringLiteral("保存")), &QAction::triggered, this,
            &RecordTypeTableDialog::save);
    connect(bar->addAction(QStringLiteral("删除")), &QAction::triggered, this,
            &RecordTypeTableDialog::deleteRow);
    connect(bar->addAction(QStringLiteral("取消")), &QAction::triggered, this,
            &RecordTypeTableDialog::cancel);
    connect(bar->addAction(QStringLiteral("退出")), &QAction::triggered, this, &QDialog::reject);

    m_model = new RowsModel(this);
    m_grid = new DataGrid;
    // The grid must be editable and hold the saver before any edit, because its save goes through
    // m_saver.
    m_grid->setReadOnly(false);
    m_grid->setSaver(&m_saver);
    // The column "显示" offers only two values: the offered flag and "0".
    m_grid->setPickList(Shown, PickList::choices({RecordStates::OfferedFlag, QStringLiteral("0")}));
    // The modes offered; a type in review mode "7" shows it as stored.
    using Mode = RecordStates::TraceMode;
    QStringList modes;
    // Six modes in a fixed order; their texts come from RecordStates::text, so the pick list
    // follows however that function spells each mode.
    for (Mode m : {Mode::SuperiorsTraced, Mode::Untraced, Mode::Private, Mode::AllTraced,
                   Mode::SuperiorsUntraced, Mode::TracedAfterCorrection})
        modes << RecordStates::text(m);
    m_grid->setPickList(TraceMode, PickList::choices(modes));
    // A type belongs to all ("公用") or to a department, whose name is typed in.
    m_grid->setPickList(Owner, PickList::choices({Shared}, true));

    m_note = new QTextEdit;
    m_note->setReadOnly(true);
    m_note->setPlainText(traceModeNote().join(QLatin1Char('\n')));

    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(m_grid);
    splitter->addWidget(m_note);
    // A 3:2 stretch gives the grid three fifths of the extra height and the note two fifths.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto* tabs = new QTabWidget(this);
    tabs->addTab(splitter, QStringLiteral("信息列表"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(tabs, 1);

    load();
    setFixedSize(720, 620);
}

void RecordTypeTableDialog::load()
{
    // On a database error catchDbError yields no value, so the grid is emptied rather than left
    // with old rows, and the headers are still set.
    const auto rows = Messages::catchDbError([&] { return RecordTypes::table(m_db); });
    QList<QVariantList> values;
    if (rows)
        for (const RecordTypes::TableRow& r : *rows)
            values.append({r.medId, r.medType, r.flag, r.traces, r.holdOperator, r.id});
    // Filled while no grid looks at it: a grid answers every row added, one by one.
    m_grid->setSourceModel(nullptr);
    m_model->setRows({QStringLiteral("编号"), QStringLiteral("病历类型"), QStringLiteral("显示"),
                      QStringLiteral("留痕类型"), QStringLiteral("拥有者"), QStringLiteral("id")},
                     values);
    m_grid->setSourceModel(m_model);
    m_grid->setColumnHidden(Key, true);
    // Five widths for the five visible columns; the key column stays hidden.
    m_grid->setColumnWidths({70, 240, 60, 80, 160});
}

void RecordTypeTableDialog::addRow()
{
    // The next number after every number in the grid, new rows included.
    int next = 1;
    // Example: numbers 3 and 7 and one blank cell, which toInt reads as 0, give next = 8; an empty
    // grid gives 1.
    for (int row = 0; row < m_grid->rowCount(); ++row)
        next = qMax(next, m_grid->value(row, Number).toInt() + 1);
    // A new row starts shown, in the SuperiorsTraced mode and shared. Its type name is left empty
    // for the user, and Saver refuses the row while the name stays empty.
    m_grid->appendRow({{Number, next},
                       {Shown, RecordStates::OfferedFlag},
                       {TraceMode, RecordStates::text(RecordStates::TraceMode::SuperiorsTraced)},
                       {Owner, Shared}});
}

bool RecordTypeTableDialog::save()
{
    // Without edits the save still gives types with an empty page "无内容".
    if (!m_grid->hasPendingChanges()) {
        // saveTable runs even with no changes; a database error stops before the reload and the
        // success message.
        if (!Messages::catchDbError([&] { RecordTypes::saveTable(m_db, {}); }))
            return false;
    } else if (!m_grid->save()) {
        Messages::warn(m_grid->lastError());
        return false;
    }
    // load returns nothing, so the success message follows even when the reload meets a database
    // error.
    load();
    Messages::info(QStringLiteral("保存成功!"));
    return true;
}

void RecordTypeTableDialog::deleteRow()
{
    // An empty grid gets a message instead; otherwise the grid removes the current row as a
    // pending edit, and the table changes only on save.
    if (m_grid->rowCount() == 0) {
        Messages::info(QStringLiteral("无记录可删除！"));
        return;
    }
    m_grid->deleteCurrentRow();
}

void RecordTypeTableDialog::cancel()
{
    // Drops the grid's pending edits; the table itself is untouched.
    m_grid->cancel();
}

// Receives the model as loaded and the edits not yet applied. Changed rows become updates keyed by
// the hidden Key column, inserted rows become inserts with key 0, and deleted rows become keys.
// The first row that fails check stops everything before the database is written.
bool RecordTypeTableDialog::Saver::save(QAbstractItemModel& model, const PendingEdits& edits,
                                        QString* error)
{
    // Every row as it will stand, from the model and the edits.
    const auto cell = [&](int row, int column) {
        // When one cell was changed more than once, the first matching change in the list wins.
        for (const PendingEdits::Change& c : edits.changes)
            if (c.row == row && c.column == column)
                return c.value;
        return model.data(model.index(row, column), Qt::EditRole);
    };
    const auto rowOf = [&](const std::function<QVariant(int)>& value, qint64 key) {
        RecordTypes::TableRow r;
        r.id = key;
        r.medId = value(Number);
        // The text fields are trimmed here; the number is left raw for check.
        r.medType = textOf(value(TypeName)).trimmed();
        r.flag = textOf(value(Shown)).trimmed();
        r.traces = textOf(value(TraceMode)).trimmed();
        r.holdOperator = textOf(value(Owner)).trimmed();
        return r;
    };
    // check may rewrite r.medId. Example: " 12 " becomes the int 12, a blank number becomes a null
    // value, and "1a" fails with a message that names the type and "1a".
    const auto check = [&](RecordTypes::TableRow& r) {
        if (r.medType.isEmpty()) {
            *error = QStringLiteral("病历类型不能为空！");
            return false;
        }
        const QString number = textOf(r.medId).trimmed();
        if (number.isEmpty()) {
            r.medId = QVariant();
            return true;
        }
        bool ok = false;
        const int n = number.toInt(&ok);
        if (!ok) {
            *error = QStringLiteral("病历类型“%1”的编号“%2”不是整数！").arg(r.medType, number);
            return false;
        }
        r.medId = n;
        return true;
    };
    RecordTypes::TableChanges changes;
    // A set, so a row with several changed cells becomes one update.
    QSet<int> changedRows;
    for (const PendingEdits::Change& c : edits.changes)
        changedRows.insert(c.row);
    for (int row : changedRows) {
        RecordTypes::TableRow r = rowOf([&](int column) { return cell(row, column); },
                                        model.data(model.index(row, Key)).toLongLong());
        if (!check(r))
            return false;
        changes.updated.append(r);
    }
    for (const QList<QVariant>& inserted : edits.inserts) {
        RecordTypes::TableRow r = rowOf([&](int column) { return inserted.value(column); }, 0);
        if (!check(r))
            return false;
        changes.inserted.append(r);
    }
    // Deleted rows are read from the model by index, so their keys come from the rows as loaded.
    for (int row : edits.deletions)
        changes.deleted.append(model.data(model.index(row, Key)).toLongLong());
    // Only DbError is caught; its text goes back to the grid through *error.
    try {
        RecordTypes::saveTable(m_db, changes);
    } catch (const DbError& e) {
        *error = e.text();
        return false;
    }
    // The grid takes the edits as the model's values; the window then reads the table again,
    // which gives new rows their keys.
    QString ignored;
    // The edits are applied only after the write has succeeded, and an error while applying them
    // is dropped.
    edits.applyTo(model, &ignored);
    return true;
}

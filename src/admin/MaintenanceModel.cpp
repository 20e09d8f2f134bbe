/*
 * Shows one maintenance entry's loaded rows and writes grid edits back to the database. The model
 * keeps titles, rows and keys as a single Rows value that only setRows replaces. MaintenanceSaver
 * turns the grid's pending edits, which refer to row indexes, into a batch keyed by each row's
 * primary key. It then checks the batch, writes it and reloads the rows into the model.
 */
#include "admin/MaintenanceModel.h"

#include "admin/MaintenanceEntries.h"
#include "core/Messages.h"

MaintenanceModel::MaintenanceModel(QObject* parent) : QAbstractTableModel(parent) {}

void MaintenanceModel::setRows(MaintenanceTables::Rows rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int MaintenanceModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.rows.size());
}

int MaintenanceModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.titles.size());
}

QVariant MaintenanceModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // value() returns an empty QVariant for a row or column out of range instead of failing.
    return m_rows.rows.value(index.row()).value(index.column());
}

QVariant MaintenanceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_rows.titles.value(section);
    // Vertical headers number the rows from 1.
    return section + 1;
}

bool MaintenanceSaver::save(QAbstractItemModel& model, const PendingEdits& edits, QString* error)
{
    // The cast assumes the grid's model is a MaintenanceModel.
    auto& rows = static_cast<MaintenanceModel&>(model);
    MaintenanceTables::Batch batch;
    for (int row : edits.deletions)
        batch.deletions << rows.key(row);
    for (const PendingEdits::Change& c : edits.changes)
        batch.changes.append({rows.key(c.row), c.column, c.value});
    for (const QList<QVariant>& values : edits.inserts)
        batch.inserts << values;

    const QString why = MaintenanceEntries::check(m_entry, batch);
    if (!why.isEmpty()) {
        // The wrote and refused flags are set here and cleared only by reset(), never by save().
        m_refused = true;
        *error = why;
        return false;
    }
    try {
        MaintenanceTables::save(m_db, m_entry, batch);
    } catch (const DbError& e) {
        *error = e.text();
        return false;
    }
    m_wrote = true;
    // Saved; should the reading fail, the grid shows what it held before and says why.
    if (auto fresh = Messages::catchDbError([&] { return MaintenanceTables::load(m_db, m_entry); }))
        rows.setRows(*fresh);
    return true;
}

#include "admin/MaintenanceModel.h"

#include "admin/MaintenanceEntries.h"
#include "core/Messages.h"

void MaintenanceModel::setRows(const MaintenanceTables::Rows& rows)
{
    m_keys = rows.keys;
    RowsModel::setRows(rows.titles, rows.rows);
}

bool MaintenanceSaver::save(QAbstractItemModel& model, const PendingEdits& edits, QString* error)
{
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

#pragma once

#include "data/MaintenanceTables.h"
#include "ui/PendingEdits.h"
#include "ui/RowsModel.h"

#include <QSqlDatabase>

// The rows of one maintenance entry as loaded, each with its primary key. The grid lays its
// unsaved edits over them; the model itself changes only when rows are loaded.
class MaintenanceModel : public RowsModel
{
    Q_OBJECT

public:
    using RowsModel::RowsModel;

    void setRows(const MaintenanceTables::Rows& rows);

    QVariant key(int row) const { return m_keys.value(row); }

private:
    QList<QVariant> m_keys;
};

// Writes a grid's edits of one entry: checked first, then in one transaction, then the rows are
// read again so that new rows carry their keys. On failure the model stays as it was and the
// grid keeps the edits.
class MaintenanceSaver : public GridSaver
{
public:
    explicit MaintenanceSaver(QSqlDatabase db) : m_db(std::move(db)) {}

    void setEntry(MaintenanceTables::Entry entry) { m_entry = entry; }
    // Set by the last save(): whether it got as far as writing, and whether the edits were
    // refused before anything was sent to the database.
    bool wrote() const { return m_wrote; }
    bool refused() const { return m_refused; }
    void reset() { m_wrote = m_refused = false; }

    bool save(QAbstractItemModel& model, const PendingEdits& edits, QString* error) override;

private:
    QSqlDatabase m_db;
    MaintenanceTables::Entry m_entry = MaintenanceTables::Entry::Occupation;
    bool m_wrote = false;
    bool m_refused = false;
};

#pragma once

#include "data/MaintenanceTables.h"
#include "ui/PendingEdits.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>

// The rows of one maintenance entry as loaded, each with its primary key. The grid lays its
// unsaved edits over them; the model itself changes only when rows are loaded.
class MaintenanceModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit MaintenanceModel(QObject* parent = nullptr);

    // Replaces everything at once, so that a table of thousands of rows arrives as one reset.
    void setRows(MaintenanceTables::Rows rows);

    QVariant key(int row) const { return m_rows.keys.value(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    MaintenanceTables::Rows m_rows;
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

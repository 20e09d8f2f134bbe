#pragma once

#include "ui/PendingEdits.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QSet>

// Lays a grid's unsaved edits over the model it was given, which stays untouched until save:
// the source's rows first, then the new rows; changed cells show their new value; deleted rows
// stay until save and say so through RowStateRole. Any change to the source's rows (a reload,
// or the write of a save) starts over without pending edits, unless a save is under way.
class PendingEditsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum RowState
    {
        Unchanged,
        Changed,
        Inserted,
        Deleted
    };
    static constexpr int RowStateRole = Qt::UserRole + 0x4c57;

    explicit PendingEditsModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source);
    QAbstractItemModel* sourceModel() const { return m_source; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    RowState rowState(int row) const;
    bool isInserted(int row) const { return row >= sourceRows(); }
    // The row of the source model, or -1 for a new row.
    int sourceRow(int row) const { return isInserted(row) ? -1 : row; }

    // Appends an empty row carrying `values` (column -> value) and returns its row.
    int appendRow(const QHash<int, QVariant>& values = {});
    // A new row disappears at once; an existing row is marked for deletion.
    void markDeleted(int row);

    bool hasPendingEdits() const;
    PendingEdits pendingEdits() const;
    void discard();

    // While saving, the source's own row changes do not drop the pending edits; the caller
    // decides afterwards with discard() (saved) or by keeping them (failed).
    void setSaving(bool saving) { m_saving = saving; }

signals:
    void pendingEditsChanged(bool pending);

private:
    int sourceRows() const;
    void sourceAboutToChangeRows();
    void sourceChangedRows();
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QList<int>& roles);
    void notifyPending(bool before);
    void clearEdits();

    QPointer<QAbstractItemModel> m_source;
    QList<QMetaObject::Connection> m_connections;
    QHash<QPair<int, int>, QVariant> m_changed;
    QHash<int, int> m_changedPerRow; // sorting asks every row's state, often
    QList<QList<QVariant>> m_inserted;
    QSet<int> m_deleted;
    bool m_saving = false;
    bool m_resetting = false;
};

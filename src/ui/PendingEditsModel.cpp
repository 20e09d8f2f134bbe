/*
 * Lays a grid's unsaved edits over a source model without touching it until a save. The edits live
 * in four pieces of state: changed cells keyed by (row, column), a per-row count of those cells,
 * whole new rows that follow the source's rows, and a set of deleted source rows. data(),
 * rowState() and flags() read that state; setData(), appendRow(), markDeleted() and discard()
 * change it, and each reports through notifyPending(). Any structural change in the source becomes
 * one reset of this model, which drops the edits unless setSaving(true) was called first;
 * pendingEdits() hands the state out in the form PendingEdits::applyTo() expects.
 */
#include "ui/PendingEditsModel.h"

#include <algorithm>

namespace {

// Leaving a NULL cell empty, or typing back the loaded value, is no change worth writing.
bool sameValue(const QVariant& a, const QVariant& b)
{
    // Null and empty text count as the same "nothing", so clearing a NULL cell records no change.
    const bool aEmpty = a.isNull() || (a.typeId() == QMetaType::QString && a.toString().isEmpty());
    const bool bEmpty = b.isNull() || (b.typeId() == QMetaType::QString && b.toString().isEmpty());
    if (aEmpty || bEmpty)
        return aEmpty == bEmpty;
    // Comparing the text as well lets a typed "9" match a loaded integer 9.
    return a == b || a.toString() == b.toString();
}

bool isValueRole(int role)
{
    return role == Qt::DisplayRole || role == Qt::EditRole;
}

} // namespace

PendingEditsModel::PendingEditsModel(QObject* parent) : QAbstractTableModel(parent) {}

void PendingEditsModel::setSourceModel(QAbstractItemModel* source)
{
    // Taken before clearEdits(), so the false signal after the reset fires only if edits were
    // really dropped.
    const bool wasPending = hasPendingEdits();
    beginResetModel();
    // The old connections go first, or a previous source's signals would still reset this model.
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    clearEdits();
    m_source = source;
    if (source) {
        // Every structural signal of the source maps to one reset here, because row numbers key
        // all stored edits and cannot be trusted once rows move.
        auto before = [this] { sourceAboutToChangeRows(); };
        auto after = [this] { sourceChangedRows(); };
        using M = QAbstractItemModel;
        // The destroyed connection detaches the model, so no later call goes to the deleted
        // source.
        m_connections = {
            connect(source, &M::modelAboutToBeReset, this, before),
            connect(source, &M::modelReset, this, after),
            connect(source, &M::rowsAboutToBeInserted, this, before),
            connect(source, &M::rowsInserted, this, after),
            connect(source, &M::rowsAboutToBeRemoved, this, before),
            connect(source, &M::rowsRemoved, this, after),
            connect(source, &M::rowsAboutToBeMoved, this, before),
            connect(source, &M::rowsMoved, this, after),
            connect(source, &M::columnsAboutToBeInserted, this, before),
            connect(source, &M::columnsInserted, this, after),
            connect(source, &M::columnsAboutToBeRemoved, this, before),
            connect(source, &M::columnsRemoved, this, after),
            connect(source, &M::layoutAboutToBeChanged, this, before),
            connect(source, &M::layoutChanged, this, after),
            connect(source, &M::dataChanged, this, &PendingEditsModel::sourceDataChanged),
            connect(source, &M::headerDataChanged, this, &M::headerDataChanged),
            connect(source, &QObject::destroyed, this, [this] { setSourceModel(nullptr); }),
        };
    }
    endResetModel();
    if (wasPending)
        emit pendingEditsChanged(false);
}

int PendingEditsModel::sourceRows() const
{
    return m_source ? m_source->rowCount() : 0;
}

int PendingEditsModel::rowCount(const QModelIndex& parent) const
{
    // New rows follow the source's: with 5 source rows and 2 new ones, rows 5 and 6 are new.
    return parent.isValid() ? 0 : sourceRows() + int(m_inserted.size());
}

int PendingEditsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_source ? 0 : m_source->columnCount();
}

PendingEditsModel::RowState PendingEditsModel::rowState(int row) const
{
    // A deleted row reports Deleted even if some of its cells were changed, because that check
    // comes before the count.
    if (isInserted(row))
        return Inserted;
    if (m_deleted.contains(row))
        return Deleted;
    // value() gives 0 for a row without an entry, so unchanged rows need none.
    return m_changedPerRow.value(row) > 0 ? Changed : Unchanged;
}

QVariant PendingEditsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == RowStateRole)
        return rowState(index.row());
    // New rows answer only value roles; value() yields an invalid QVariant for a column past the
    // stored list.
    if (isInserted(index.row())) {
        if (!isValueRole(role))
            return {};
        return m_inserted[index.row() - sourceRows()].value(index.column());
    }
    // A changed cell overrides only the value roles; other roles still come from the source.
    if (isValueRole(role)) {
        const auto it = m_changed.constFind({index.row(), index.column()});
        if (it != m_changed.cend())
            return *it;
    }
    return m_source->data(m_source->index(index.row(), index.column()), role);
}

bool PendingEditsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || !isValueRole(role))
        return false;
    const int row = index.row();
    // Deleted rows refuse edits until they are saved or discarded.
    if (m_deleted.contains(row))
        return false;
    const bool before = hasPendingEdits();
    if (isInserted(row)) {
        // A new row stores whatever is set, without comparing, since it has no loaded value.
        m_inserted[row - sourceRows()][index.column()] = value;
    } else {
        const QVariant loaded = m_source->data(m_source->index(row, index.column()), Qt::EditRole);
        const QPair<int, int> cell(row, index.column());
        // Typing back the loaded value undoes the change: editing (2, 1) from "a" to "b" makes
        // m_changedPerRow[2] 1; typing "a" again removes the cell and the row's entry, so the row
        // is Unchanged again.
        if (sameValue(loaded, value)) {
            if (m_changed.remove(cell) && --m_changedPerRow[row] == 0)
                m_changedPerRow.remove(row);
        } else {
            // Only a cell's first change counts toward its row; later ones just overwrite the
            // value.
            if (!m_changed.contains(cell))
                ++m_changedPerRow[row];
            m_changed.insert(cell, value);
        }
    }
    // RowStateRole is listed because the row may have switched between Unchanged and Changed.
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, RowStateRole});
    notifyPending(before);
    return true;
}

Qt::ItemFlags PendingEditsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    // Editability comes only from the row's state; the source's flags are not asked.
    if (!m_deleted.contains(index.row()))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant PendingEditsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_source)
        return {};
    // New rows have no source header and are numbered on: with 5 source rows, section 5 shows 6.
    if (orientation == Qt::Vertical && section >= sourceRows())
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    return m_source->headerData(section, orientation, role);
}

int PendingEditsModel::appendRow(const QHash<int, QVariant>& values)
{
    const bool before = hasPendingEdits();
    // Taken before the insert, so it is the new row's number.
    const int row = rowCount();
    QList<QVariant> cells(columnCount());
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Keys outside the columns are dropped without notice.
        if (it.key() >= 0 && it.key() < cells.size())
            cells[it.key()] = it.value();
    }
    beginInsertRows({}, row, row);
    m_inserted.append(cells);
    endInsertRows();
    notifyPending(before);
    return row;
}

void PendingEditsModel::markDeleted(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    const bool before = hasPendingEdits();
    // A new row was never written, so it leaves at once and the new rows after it move up one.
    if (isInserted(row)) {
        beginRemoveRows({}, row, row);
        m_inserted.removeAt(row - sourceRows());
        endRemoveRows();
    } else {
        // Its changed cells stay in m_changed; pendingEdits() leaves them out and discard() clears
        // them.
        m_deleted.insert(row);
        // The whole row is repainted so views can show it as deleted.
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    notifyPending(before);
}

bool PendingEditsModel::hasPendingEdits() const
{
    return !m_changed.isEmpty() || !m_inserted.isEmpty() || !m_deleted.isEmpty();
}

PendingEdits PendingEditsModel::pendingEdits() const
{
    PendingEdits edits;
    for (auto it = m_changed.cbegin(); it != m_changed.cend(); ++it) {
        // Changes in deleted rows are left out, as PendingEdits requires.
        if (!m_deleted.contains(it.key().first))
            edits.changes.append({it.key().first, it.key().second, it.value()});
    }
    // Hash order is arbitrary, so changes are sorted by row, then column.
    std::sort(edits.changes.begin(), edits.changes.end(), [](const auto& a, const auto& b) {
        return std::pair(a.row, a.column) < std::pair(b.row, b.column);
    });
    edits.inserts = m_inserted;
    edits.deletions = m_deleted.values();
    // A QSet has no order, and applyTo() needs the deletions ascending.
    std::sort(edits.deletions.begin(), edits.deletions.end());
    return edits;
}

void PendingEditsModel::discard()
{
    if (!hasPendingEdits())
        return;
    // Row by row rather than a reset, so that the grid keeps its cursor on a loaded row.
    if (!m_inserted.isEmpty()) {
        // All new rows sit in one block at the end, so one removal covers them.
        beginRemoveRows({}, sourceRows(), rowCount() - 1);
        m_inserted.clear();
        endRemoveRows();
    }
    // Collects every loaded row whose look depends on the edits, before the edits are cleared.
    QSet<int> touched = m_deleted;
    for (auto it = m_changed.cbegin(); it != m_changed.cend(); ++it)
        touched.insert(it.key().first);
    m_changed.clear();
    m_changedPerRow.clear();
    m_deleted.clear();
    for (int row : std::as_const(touched)) {
        if (row < sourceRows())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    // Sent without comparing, since the early return leaves only the case where edits existed.
    emit pendingEditsChanged(false);
}

void PendingEditsModel::sourceAboutToChangeRows()
{
    // A begin signal arriving while a reset is open must not call beginResetModel() a second time.
    if (m_resetting)
        return;
    m_resetting = true;
    beginResetModel();
}

void PendingEditsModel::sourceChangedRows()
{
    // An end signal without its begin is ignored, keeping beginResetModel() and endResetModel()
    // paired.
    if (!m_resetting)
        return;
    const bool before = hasPendingEdits();
    // While saving, the source's reload after the write must not drop the edits; the caller then
    // decides with discard() or by keeping them.
    if (!m_saving)
        clearEdits();
    m_resetting = false;
    endResetModel();
    notifyPending(before);
}

void PendingEditsModel::sourceDataChanged(const QModelIndex& topLeft,
                                          const QModelIndex& bottomRight, const QList<int>& roles)
{
    // During a reset the views hold no rows to update.
    if (m_resetting || !topLeft.isValid())
        return;
    // Source rows keep their numbers here, since they come first.
    emit dataChanged(index(topLeft.row(), topLeft.column()),
                     index(bottomRight.row(), bottomRight.column()), roles);
}

void PendingEditsModel::clearEdits()
{
    m_changed.clear();
    m_changedPerRow.clear();
    m_inserted.clear();
    m_deleted.clear();
}

void PendingEditsModel::notifyPending(bool before)
{
    const bool now = hasPendingEdits();
    // Sent only when the model passes between having edits and having none.
    if (now != before)
        emit pendingEditsChanged(now);
}

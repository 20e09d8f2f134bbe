/*
 * Presents a source model that carries PendingEditsModel row states to the grid. data() replaces
 * the stored value of pick-list columns with the choice's text, and greys and strikes out rows
 * marked deleted. flags() removes editing for read-only columns. lessThan orders rows by
 * compareNaturally on the stored values and keeps inserted rows after all others in their source
 * order, whichever way the sort runs. filterAcceptsRow always passes inserted rows, can hide
 * deleted ones, and matches the filter text against each row's shown text.
 */
#include "ui/GridProxyModel.h"

#include "ui/NaturalOrder.h"
#include "ui/PendingEditsModel.h"

#include <QBrush>
#include <QFont>

GridProxyModel::GridProxyModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    // Re-sorting or re-filtering on every edit would move the row under the typist's cursor.
    setDynamicSortFilter(false);
    // Sorting compares stored values, not the choice texts that data() returns for display.
    setSortRole(Qt::EditRole);
}

void GridProxyModel::setTitle(int column, const QString& title)
{
    m_titles.insert(column, title);
    // Tells the view to fetch the new title, which headerData serves from m_titles.
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void GridProxyModel::setColumnReadOnly(int column, bool readOnly)
{
    if (readOnly)
        m_readOnlyColumns.insert(column);
    else
        m_readOnlyColumns.remove(column);
}

void GridProxyModel::setAllReadOnly(bool readOnly)
{
    m_allReadOnly = readOnly;
}

void GridProxyModel::setPickList(int column, const PickList& list)
{
    // A column has either a fixed list or a provider, never both; pickListFor checks providers
    // first, so a leftover provider would hide the new list.
    m_pickProviders.remove(column);
    m_pickLists.insert(column, list);
    // Repaints the whole column. The range is skipped when there are no rows, because rowCount() -
    // 1 would be -1.
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::DisplayRole});
}

void GridProxyModel::setPickListProvider(int column, PickListProvider provider)
{
    m_pickLists.remove(column);
    m_pickProviders.insert(column, std::move(provider));
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::DisplayRole});
}

void GridProxyModel::clearPickList(int column)
{
    m_pickLists.remove(column);
    m_pickProviders.remove(column);
}

bool GridProxyModel::hasPickList(int column) const
{
    return m_pickLists.contains(column) || m_pickProviders.contains(column);
}

PickList GridProxyModel::pickListFor(const QModelIndex& index) const
{
    // Providers are checked first; an empty provider function yields an empty list, and data()
    // then shows the stored value.
    if (const auto p = m_pickProviders.constFind(index.column()); p != m_pickProviders.cend())
        return (*p) ? (*p)(index) : PickList();
    return m_pickLists.value(index.column());
}

void GridProxyModel::setTextFilter(const QString& text, const QList<int>& columns)
{
    // Trimmed, so a filter made only of spaces counts as empty and passes every row.
    m_filterText = text.trimmed();
    m_filterColumns = columns;
    invalidateRowsFilter();
}

void GridProxyModel::setHideDeletedRows(bool hide)
{
    m_hideDeleted = hide;
    invalidateRowsFilter();
}

int GridProxyModel::rowState(int sourceRow) const
{
    // Row state is read from the first column of the source row.
    return sourceModel()->index(sourceRow, 0).data(PendingEditsModel::RowStateRole).toInt();
}

QString GridProxyModel::shownText(int sourceRow, int column) const
{
    // Only fixed lists are applied here; a provider column is matched against its stored display
    // text.
    const QVariant stored = sourceModel()->index(sourceRow, column).data(Qt::DisplayRole);
    // A per-row list needs the row's place in the grid, which a filtered-out row has not got;
    // its stored text is what the filter sees then.
    if (const auto it = m_pickLists.constFind(column); it != m_pickLists.cend())
        return it->shownFor(stored);
    return stored.toString();
}

QVariant GridProxyModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole && hasPickList(index.column())) {
        // The stored value is taken from EditRole, since DisplayRole of this same column is what
        // is being replaced.
        const QVariant stored = QSortFilterProxyModel::data(index, Qt::EditRole);
        const PickList list = pickListFor(index);
        // An empty list leaves the stored value shown as it is.
        return list.isEmpty() ? stored : QVariant(list.shownFor(stored));
    }
    if (role == Qt::FontRole || role == Qt::ForegroundRole) {
        // The row state lives on the source row, so the proxy row is mapped back first.
        const QModelIndex source = mapToSource(index);
        if (rowState(source.row()) == PendingEditsModel::Deleted) {
            if (role == Qt::ForegroundRole)
                return QBrush(Qt::gray);
            // Keeps any font the source gives and adds only the strike-out.
            QFont font = QSortFilterProxyModel::data(index, role).value<QFont>();
            font.setStrikeOut(true);
            return font;
        }
    }
    return QSortFilterProxyModel::data(index, role);
}

Qt::ItemFlags GridProxyModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QSortFilterProxyModel::flags(index);
    // Removes only editing; selection and the other flags stay as the source gives them.
    if (m_allReadOnly || m_readOnlyColumns.contains(index.column()))
        f &= ~Qt::ItemIsEditable;
    return f;
}

QVariant GridProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        // The first click on any column header sorts ascending.
        if (role == Qt::InitialSortOrderRole)
            return Qt::AscendingOrder;
        if (role == Qt::DisplayRole) {
            if (const auto it = m_titles.constFind(section); it != m_titles.cend())
                return *it;
        }
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

bool GridProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // lessThan receives source indexes, so rowState can use their rows directly.
    const bool leftNew = rowState(left.row()) == PendingEditsModel::Inserted;
    const bool rightNew = rowState(right.row()) == PendingEditsModel::Inserted;
    if (leftNew != rightNew) {
        // Descending order asks the same question with the rows swapped.
        return sortOrder() == Qt::AscendingOrder ? rightNew : leftNew;
    }
    if (leftNew)
        return sortOrder() == Qt::AscendingOrder ? left.row() < right.row()
                                                 : right.row() < left.row();
    // Ties between non-inserted rows fall back to source row order, as for inserted rows above.
    const int order = compareNaturally(left.data(Qt::EditRole), right.data(Qt::EditRole));
    // Equal values keep their loaded order in either direction.
    if (order == 0)
        return sortOrder() == Qt::AscendingOrder ? left.row() < right.row()
                                                 : right.row() < left.row();
    return order < 0;
}

bool GridProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const int state = rowState(sourceRow);
    // Inserted rows pass before any other test, so a new, still empty row never drops out of view.
    if (state == PendingEditsModel::Inserted)
        return true;
    if (m_hideDeleted && state == PendingEditsModel::Deleted)
        return false;
    if (m_filterText.isEmpty())
        return true;
    QList<int> columns = m_filterColumns;
    // With no columns given, every source column is searched.
    if (columns.isEmpty()) {
        for (int c = 0; c < sourceModel()->columnCount(sourceParent); ++c)
            columns.append(c);
    }
    for (int column : std::as_const(columns)) {
        // A case-insensitive substring test, so the filter "ab" matches a cell showing "CAB".
        if (shownText(sourceRow, column).contains(m_filterText, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

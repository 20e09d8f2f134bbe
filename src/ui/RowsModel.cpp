/*
 * Holds titles and rows in memory for a read-only grid; setRows() swaps both inside one reset, and
 * the model's read calls answer from them.
 */
#include "ui/RowsModel.h"

void RowsModel::setRows(const QStringList& titles, const QList<QVariantList>& rows)
{
    beginResetModel();
    m_titles = titles;
    m_rows = rows;
    endResetModel();
}

int RowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant RowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // value() gives an invalid QVariant past the data, so a short row shows blank cells.
    return m_rows.value(index.row()).value(index.column());
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_titles.value(section);
    // Rows are numbered from 1 in the vertical header.
    return section + 1;
}

#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariantList>

// An in-memory, read-only table of titles and rows of values, for grids that show what a list
// returned. New rows arrive as one reset, so that a grid over thousands of rows reacts once.
class RowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RowsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // Replaces titles and rows.
    void setRows(const QStringList& titles, const QList<QVariantList>& rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_titles;
    QList<QVariantList> m_rows;
};

#pragma once

#include "ui/PickList.h"

#include <QHash>
#include <QSet>
#include <QSortFilterProxyModel>
#include <functional>

// What a grid shows of its edit buffer: sorted by the stored values, filtered by a text, pick-list
// columns shown by their choices' texts, read-only columns, titles set by the window. New rows
// always stay visible and at the end, so that a row being entered never jumps away or vanishes.
class GridProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using PickListProvider = std::function<PickList(const QModelIndex& gridIndex)>;

    explicit GridProxyModel(QObject* parent = nullptr);

    void setTitle(int column, const QString& title);
    void setColumnReadOnly(int column, bool readOnly);
    bool isColumnReadOnly(int column) const { return m_readOnlyColumns.contains(column); }
    void setAllReadOnly(bool readOnly);

    void setPickList(int column, const PickList& list);
    void setPickListProvider(int column, PickListProvider provider);
    void clearPickList(int column);
    bool hasPickList(int column) const;
    // The choices for one cell of this model; empty when the column has none.
    PickList pickListFor(const QModelIndex& index) const;

    // Rows whose shown text of one of `columns` contains `text` (case-insensitive) pass.
    void setTextFilter(const QString& text, const QList<int>& columns);
    QString textFilter() const { return m_filterText; }

    // Rows marked for deletion: hidden, or shown struck out until saved.
    void setHideDeletedRows(bool hide);
    bool hidesDeletedRows() const { return m_hideDeleted; }
    void refilter() { invalidateRowsFilter(); }

    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    int rowState(int sourceRow) const;
    QString shownText(int sourceRow, int column) const;

    QHash<int, QString> m_titles;
    QSet<int> m_readOnlyColumns;
    bool m_allReadOnly = false;
    QHash<int, PickList> m_pickLists;
    QHash<int, PickListProvider> m_pickProviders;
    QString m_filterText;
    QList<int> m_filterColumns;
    bool m_hideDeleted = true;
};

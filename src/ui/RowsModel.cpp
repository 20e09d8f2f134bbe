#include "ui/RowsModel.h"

void RowsModel::setRows(const QStringList& titles, const QList<QVariantList>& rows)
{
    clear();
    setColumnCount(int(titles.size()));
    setHorizontalHeaderLabels(titles);
    for (const QVariantList& row : rows) {
        QList<QStandardItem*> items;
        items.reserve(row.size());
        for (const QVariant& v : row) {
            auto* item = new QStandardItem;
            item->setData(v, Qt::DisplayRole);
            item->setEditable(false);
            items << item;
        }
        appendRow(items);
    }
}

#pragma once

#include <QList>
#include <QStandardItemModel>
#include <QStringList>
#include <QVariantList>

// An in-memory table of titles and rows of values, for grids that show what a list returned.
class RowsModel : public QStandardItemModel
{
    Q_OBJECT
public:
    explicit RowsModel(QObject* parent = nullptr) : QStandardItemModel(parent) {}

    // Replaces titles and rows.
    void setRows(const QStringList& titles, const QList<QVariantList>& rows);
};

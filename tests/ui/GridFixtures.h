#pragma once

#include "support/QtPrinters.h"
#include "ui/DataGrid.h"
#include "ui/GroupedHeaderView.h"

#include <QStandardItemModel>
#include <memory>

// A table model whose cells hold the given values with their types (ints stay ints).
std::unique_ptr<QStandardItemModel> tableModel(const QStringList& titles,
                                               const QList<QVariantList>& rows);

// The texts a column shows, top to bottom, as the user sees them.
QStringList shownColumn(const DataGrid& grid, int column);

// A grid of a usable size, shown offscreen so that clicks and geometry behave as on screen.
struct ShownGrid
{
    ShownGrid();
    DataGrid grid;
};

void clickTitle(DataGrid& grid, int column);

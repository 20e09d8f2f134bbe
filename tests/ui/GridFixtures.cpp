/*
 * Shared pieces for the grid tests: a QStandardItemModel filled from typed values, the texts a
 * DataGrid column shows, a grid shown at a fixed size, and a click on a column's own title.
 */
#include "GridFixtures.h"

#include "ui/GroupedHeaderView.h"

#include <QTest>

std::unique_ptr<QStandardItemModel> tableModel(const QStringList& titles,
                                               const QList<QVariantList>& rows)
{
    // Sized rows by titles; a row shorter than the titles leaves its last cells empty.
    auto model = std::make_unique<QStandardItemModel>(int(rows.size()), int(titles.size()));
    model->setHorizontalHeaderLabels(titles);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c)
            model->setData(model->index(r, c), rows[r][c], Qt::EditRole);
    }
    return model;
}

QStringList shownColumn(const DataGrid& grid, int column)
{
    QStringList out;
    // Walks the grid's own model, so filtered or hidden rows are skipped and new rows included.
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        out << grid.shownText(row, column);
    return out;
}

ShownGrid::ShownGrid()
{
    grid.resize(640, 320);
    grid.show();
    (void)QTest::qWaitForWindowExposed(&grid);
}

void clickTitle(DataGrid& grid, int column)
{
    GroupedHeaderView* header = grid.groupedHeader();
    // Clicks the centre of the lower title cell, not a group band above it.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->titleRect(column).center());
}

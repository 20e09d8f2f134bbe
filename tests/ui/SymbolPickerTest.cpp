/*
 * Checks that SymbolPicker lays the SymbolTable groups out row by row in ten-column grids, one
 * grid per tab. It also checks that choosing a cell sets the preview text, that a blank cell
 * clears it, and that each shown grid fits without scroll bars.
 */
#include "support/QtPrinters.h"

#include "ui/SymbolPicker.h"
#include "ui/SymbolTable.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

TEST(SymbolPickerTest, groups_fill_their_grids_row_by_row)
{
    EXPECT_EQ(SymbolTable::signs().size() + SymbolTable::numbers().size() +
                  SymbolTable::greek().size(),
              230);
    EXPECT_EQ(SymbolTable::signs().first(), QStringLiteral("∧"));
    EXPECT_EQ(SymbolTable::signs().last(), QStringLiteral("×"));
    EXPECT_EQ(SymbolTable::numbers().value(16), QString()); // the first gap after 卅
    EXPECT_EQ(SymbolTable::numbers().value(20), QStringLiteral("ⅰ"));
    EXPECT_EQ(SymbolTable::greek().value(23), QStringLiteral("Ω"));

    SymbolPicker picker;
    // Cells fill row by row, so an entry's index is row times ten plus column. item(7, 9) below is
    // index 79, the last sign, so the signs fill exactly 8 rows.
    EXPECT_EQ(picker.grid(0)->rowCount(), 8);
    EXPECT_EQ(picker.grid(2)->rowCount(), 7);
    EXPECT_EQ(picker.grid(0)->item(0, 1)->text(), QStringLiteral("∨"));
    EXPECT_EQ(picker.grid(0)->item(7, 9)->text(), QStringLiteral("×"));
    EXPECT_EQ(picker.grid(1)->item(2, 0)->text(), QStringLiteral("ⅰ"));
    EXPECT_EQ(picker.grid(2)->item(6, 5)->text(), QStringLiteral("︳"));
}

TEST(SymbolPickerTest, a_click_previews_and_an_empty_cell_previews_nothing)
{
    SymbolPicker picker;
    EXPECT_TRUE(picker.preview().isEmpty());
    picker.choose(0, 7, 8);
    EXPECT_EQ(picker.preview(), QStringLiteral("℃"));
    // Cell (1, 6) of grid 1 is index 16 of numbers, the empty entry checked above, so the preview
    // goes back to empty instead of keeping ℃.
    picker.choose(1, 1, 6); // a blank cell
    EXPECT_TRUE(picker.preview().isEmpty());
}

TEST(SymbolPickerTest, every_grid_shows_all_its_columns_and_rows_without_scroll_bars)
{
    SymbolPicker picker;
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    auto* tabs = picker.findChild<QTabWidget*>();
    ASSERT_TRUE(tabs);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QTableWidget* grid = picker.grid(i);
        // Each grid is made current and pending events are processed, so it is shown and laid out
        // before its scroll bars and viewport are measured.
        tabs->setCurrentWidget(grid);
        QApplication::processEvents();
        EXPECT_EQ(grid->columnCount(), 10);
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
        // A viewport at least as long as each header means every column and row is fully visible,
        // not merely that the scroll bars are hidden.
        EXPECT_GE(grid->viewport()->width(), grid->horizontalHeader()->length());
        EXPECT_GE(grid->viewport()->height(), grid->verticalHeader()->length());
    }
}

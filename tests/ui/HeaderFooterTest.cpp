/*
 * Checks DataGrid's two-level column titles, its footer and its rendering on rows shaped like the
 * daily-values sheet. A title holding '|' splits into a group label and the column's own title,
 * and neighbouring columns with the same label share one band above their titles. Tests compare
 * band and title rectangles with header section positions, sample pixels from grabs of the header
 * and footer, and click through QTest. The screenshot test also writes a PNG into the working
 * directory.
 */
#include "GridFixtures.h"
#include "ui/GridFooter.h"
#include "ui/GroupedHeaderView.h"

#include <QDir>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Daily values: blood pressure and output each have two or three columns under one title.
const QStringList DailyTitles = {"住院号",       "测量日期", "手术天数",    "血压|上午",
                                 "血压|下午",    "总入液量", "出液量|大便", "出液量|尿量",
                                 "出液量|其它1", "体重"};

std::unique_ptr<QStandardItemModel> dailyRows(int count)
{
    QList<QVariantList> rows;
    for (int i = 0; i < count; ++i) {
        // Values vary with i; for i = 2: admission number 00012, surgery day "1", morning pressure
        // 112/72, intake 1600, weight 61.7. Rows 0 and 1 have no surgery day, and every fourth row
        // has an "other" output.
        rows.append({QStringLiteral("0001%1").arg(i % 3), QDate(2011, 5, 3).addDays(i),
                     i < 2 ? QString() : QString::number(i - 1),
                     QStringLiteral("%1/%2").arg(110 + i % 20).arg(70 + i % 10),
                     QStringLiteral("%1/%2").arg(120 + i % 15).arg(80 + i % 8), 1500 + 50 * i,
                     QString::number(i % 3), QString::number(1200 + 30 * i),
                     i % 4 == 0 ? QStringLiteral("呕吐 100") : QString(),
                     QStringLiteral("%1").arg(61.5 + i * 0.1, 0, 'f', 1)});
    }
    return tableModel(DailyTitles, rows);
}

struct DailyGrid : ShownGrid
{
    DailyGrid()
    {
        grid.setSourceModel(model.get());
        // Titles are set after the model; the '|' parts give groups 血压 over columns 3–4 and 出液量
        // over 6–8.
        grid.setColumnTitles(DailyTitles);
    }
    std::unique_ptr<QStandardItemModel> model = dailyRows(6);
};

TEST(TwoLevelTitles, a_group_spans_its_columns_above_their_own_titles)
{
    DailyGrid g;
    GroupedHeaderView* header = g.grid.groupedHeader();
    ASSERT_EQ(header->groups().size(), 2);
    // A grouped column's title is the part after '|'; an ungrouped one is unchanged.
    EXPECT_EQ(g.grid.columnTitle(3), QStringLiteral("上午"));
    EXPECT_EQ(g.grid.columnTitle(9), QStringLiteral("体重"));

    struct Span
    {
        int group, first, last;
    };
    // Each band starts at the header top, runs from its first column's left edge to its last
    // column's right pixel, and the titles begin on the row right below it.
    for (const Span& s : {Span{0, 3, 4}, Span{1, 6, 8}}) {
        const QRect band = header->groupRect(s.group);
        EXPECT_EQ(band.left(), header->sectionViewportPosition(s.first));
        EXPECT_EQ(band.right(),
                  header->sectionViewportPosition(s.last) + header->sectionSize(s.last) - 1);
        EXPECT_EQ(band.top(), 0);
        EXPECT_EQ(header->titleRect(s.first).top(), band.bottom() + 1);
    }
    EXPECT_EQ(header->titleRect(0).height(), header->height())
        << "ungrouped titles fill the height";

    // The band follows column widths, and hiding column 8 ends it at column 7.
    g.grid.setColumnWidth(3, 140);
    EXPECT_EQ(header->groupRect(0).width(), 140 + header->sectionSize(4));
    g.grid.setColumnHidden(8, true);
    EXPECT_EQ(header->groupRect(1).right(),
              header->sectionViewportPosition(7) + header->sectionSize(7) - 1);
}

TEST(TwoLevelTitles, the_group_cell_is_painted_without_a_border_between_its_columns)
{
    DailyGrid g;
    GroupedHeaderView* header = g.grid.groupedHeader();
    const QImage image = header->grab().toImage();
    // The last pixel of column 3, where a border would be drawn.
    const int edge = header->sectionViewportPosition(4) - 1; // border between 上午 and 下午
    const int bandY = 3;
    const int titleY = header->titleRect(4).top() + 3;
    auto differsFromLeft = [&](int y) {
        // Eight pixels left lies inside the 上午 cell; three pixels matching it across the edge mean
        // no border there.
        const QRgb reference = image.pixel(edge - 8, y);
        for (int x = edge - 1; x <= edge + 1; ++x) {
            if (image.pixel(x, y) != reference)
                return true;
        }
        return false;
    };
    EXPECT_FALSE(differsFromLeft(bandY));
    EXPECT_TRUE(differsFromLeft(titleY)) << "the columns' own titles keep their borders";
}

TEST(TwoLevelTitles, a_click_on_a_group_title_does_not_sort_but_on_a_column_title_does)
{
    DailyGrid g;
    GroupedHeaderView* header = g.grid.groupedHeader();
    // An eighth of the header height above the band centre, still inside the band.
    const QPoint onGroup = header->groupRect(0).center() + QPoint(0, -header->height() / 8);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onGroup);
    EXPECT_EQ(header->sortIndicatorSection(), -1);

    clickTitle(g.grid, 4);
    EXPECT_EQ(header->sortIndicatorSection(), 4);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
}

TEST(TwoLevelTitles, fitting_makes_room_for_a_group_title_wider_than_its_columns)
{
    ShownGrid g;
    auto model = tableModel({"a", "b"}, {{1, 2}});
    g.grid.setSourceModel(model.get());
    g.grid.setColumnTitles({"出液量及其它需要记录的项目|a", "出液量及其它需要记录的项目|b"});
    // fitColumns must widen the two columns until the group label fits its band.
    g.grid.fitColumns();
    const int needed =
        g.grid.fontMetrics().horizontalAdvance(QStringLiteral("出液量及其它需要记录的项目"));
    EXPECT_GE(g.grid.groupedHeader()->groupRect(0).width(), needed);
}

TEST(Footer, lies_under_the_rows_and_lets_the_last_row_scroll_clear_of_it)
{
    DailyGrid g;
    // Forty rows are enough to scroll.
    g.model = dailyRows(40);
    g.grid.setSourceModel(g.model.get());
    g.grid.setFooterText(0, QStringLiteral("总计："));
    g.grid.setFooterRowCount(1);
    g.grid.setFooterColor(Qt::yellow);
    QCoreApplication::processEvents();

    GridFooter* footer = g.grid.footer();
    ASSERT_TRUE(footer->isVisible());
    const QRect viewport = g.grid.viewport()->geometry();
    EXPECT_EQ(footer->geometry().bottom(), viewport.bottom());
    // Sampled two pixels from the left at mid-height, inside the footer's own cells.
    EXPECT_EQ(footer->grab().toImage().pixelColor(2, footer->height() / 2), QColor(Qt::yellow));

    g.grid.scrollToBottom();
    const QModelIndex last = g.grid.model()->index(39, 0);
    // After scrolling by either path, the last row ends above the footer's top edge.
    EXPECT_LE(g.grid.visualRect(last).bottom(), viewport.height() - footer->height());
    g.grid.scrollTo(g.grid.model()->index(0, 0));
    g.grid.scrollTo(last);
    EXPECT_LE(g.grid.visualRect(last).bottom(), viewport.height() - footer->height());
}

// Renders the kind of grid the nurses' daily-values page shows, for a look by eye, and checks
// the fitted columns show their whole texts.
TEST(Screenshot, a_populated_grid_renders_cleanly)
{
    DataGrid grid;
    auto model = dailyRows(14);
    grid.setSourceModel(model.get());
    grid.setColumnTitles(DailyTitles);
    grid.setDateFormat(1, QStringLiteral("yyyy-MM-dd"));
    grid.setPickList(6, PickList({{QStringLiteral("0 次"), QStringLiteral("0")},
                                  {QStringLiteral("1 次"), QStringLiteral("1")},
                                  {QStringLiteral("2 次"), QStringLiteral("2")}}));
    grid.setReadOnly(false);
    grid.setWholeRowSelection(true);
    grid.setDeletedRowsHidden(false);
    grid.setFooterText(0, QStringLiteral("总计："));
    grid.setFooterRowCount(1);
    grid.setFooterColor(QColor(255, 255, 128));
    // Deleted rows are shown, so row 4 is drawn struck out.
    grid.deleteRow(4);
    // A new row with only its first two columns set.
    grid.appendRow({{0, QStringLiteral("00012")}, {1, QDate(2011, 5, 17)}});
    grid.fitColumns();
    grid.resize(980, 440);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.selectRow(2);

    for (int column = 0; column < model->columnCount(); ++column) {
        const QString text = grid.shownText(0, column);
        // Fitted widths must hold each column's text for row 0.
        EXPECT_LE(grid.fontMetrics().horizontalAdvance(text), grid.columnWidth(column))
            << "column " << column;
    }
    EXPECT_EQ(grid.shownText(0, 1), QStringLiteral("2011-05-03"));
    // Column 6 stores "0" in row 0, shown through the pick list as its label.
    EXPECT_EQ(grid.shownText(0, 6), QStringLiteral("0 次"));
    const QString path = QDir::current().filePath(QStringLiteral("datagrid.png"));
    ASSERT_TRUE(grid.grab().save(path));
    std::cout << "screenshot: " << path.toStdString() << '\n';
}

} // namespace

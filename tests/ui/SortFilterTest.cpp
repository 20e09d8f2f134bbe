/*
 * Tests title-click sorting and filter text, both applied in the grid's view while the source
 * model stays as loaded. Four patients are chosen so that every column sorts differently by value
 * than by text: numeric keys, pinyin names, bed labels with embedded numbers, and a pick-list
 * level sorted by its stored value. Clicks alternate ascending and descending, another column
 * starts ascending, and a reload keeps the marked order. Filters match shown text, skip hidden
 * columns, ignore blank input and combine with sorting.
 */
#include "GridFixtures.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// 主任医师 and 副主任医师 share "9", so stored 9 shows as 主任医师 and a "主任" filter matches both level-9 rows.
const PickList Levels({{QStringLiteral("主任医师"), QStringLiteral("9")},
                       {QStringLiteral("副主任医师"), QStringLiteral("9")},
                       {QStringLiteral("主治医师"), QStringLiteral("8")},
                       {QStringLiteral("住院医师"), QStringLiteral("7")}});

// Four patients whose every column sorts differently by value than by text or code point.
std::unique_ptr<QStandardItemModel> patients()
{
    return tableModel({"编号", "姓名", "床位号", "级别"}, {{10, "张三", "10床", "9"},
                                                           {9, "李四", "2床", "8"},
                                                           {100, "王五", "1床", "7"},
                                                           {2, "赵六", "3床", "9"}});
}

struct GridOnPatients : ShownGrid
{
    GridOnPatients()
    {
        grid.setSourceModel(model.get());
        grid.setPickList(3, Levels);
    }
    // Reads the name column in the order the grid shows it, after any sort or filter.
    QStringList names() const { return shownColumn(grid, 1); }
    std::unique_ptr<QStandardItemModel> model = patients();
};

struct SortCase
{
    int column;
    QStringList ascending;
    QStringList descending;
};

class TitleClickSort : public testing::TestWithParam<SortCase>
{
};

TEST_P(TitleClickSort, sorts_ascending_first_then_alternates)
{
    GridOnPatients g;
    const SortCase& c = GetParam();
    clickTitle(g.grid, c.column);
    EXPECT_EQ(g.names(), c.ascending);
    clickTitle(g.grid, c.column);
    EXPECT_EQ(g.names(), c.descending);
    clickTitle(g.grid, c.column);
    EXPECT_EQ(g.names(), c.ascending);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, TitleClickSort,
    testing::Values(
        // 2, 9, 10, 100
        SortCase{0, {"赵六", "李四", "张三", "王五"}, {"王五", "张三", "李四", "赵六"}},
        // li, wang, zhang, zhao
        SortCase{1, {"李四", "王五", "张三", "赵六"}, {"赵六", "张三", "王五", "李四"}},
        // 1床, 2床, 3床, 10床
        SortCase{2, {"王五", "李四", "赵六", "张三"}, {"张三", "赵六", "李四", "王五"}},
        // By the stored level, not by the shown title; equal levels keep their loaded order
        // in both directions.
        SortCase{3, {"王五", "李四", "张三", "赵六"}, {"张三", "赵六", "李四", "王五"}}));

TEST(TitleClickSortAcrossColumns, another_column_starts_ascending_and_source_stays_unsorted)
{
    GridOnPatients g;
    // Spies on the source model: sorting in the view must emit neither signal there.
    QSignalSpy resets(g.model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy layouts(g.model.get(), &QAbstractItemModel::layoutChanged);

    clickTitle(g.grid, 0);
    clickTitle(g.grid, 0); // column 0 now descending
    clickTitle(g.grid, 1);
    EXPECT_EQ(g.names(), (QStringList{"李四", "王五", "张三", "赵六"}));
    // Switching to column 1 resets the header indicator to ascending, even though column 0 was
    // left descending.
    EXPECT_EQ(g.grid.groupedHeader()->sortIndicatorOrder(), Qt::AscendingOrder);

    EXPECT_EQ(resets.count() + layouts.count(), 0);
    // Source row 0 is still the first loaded patient, so the source itself was never reordered.
    EXPECT_EQ(g.model->index(0, 1).data().toString(), QStringLiteral("张三"));
}

TEST(TitleClickSortAcrossColumns, a_reload_keeps_the_marked_order)
{
    GridOnPatients g;
    clickTitle(g.grid, 0);
    auto row = [](int number, const char* name) {
        // The key is stored in the edit role as a number, so the new rows compare by value. Only
        // two items are given, leaving the other columns empty.
        auto* key = new QStandardItem;
        key->setData(number, Qt::EditRole);
        return QList<QStandardItem*>{key, new QStandardItem(QString::fromUtf8(name))};
    };
    // Replaces every row with no new click. The grid stays ascending by column 0, so 50 shows
    // before 60 although it was appended second.
    g.model->removeRows(0, g.model->rowCount());
    g.model->appendRow(row(60, "前"));
    g.model->appendRow(row(50, "后"));
    EXPECT_EQ(g.names(), (QStringList{"后", "前"}));
}

struct FilterCase
{
    const char* name;
    QString text;
    QList<int> columns;
    QStringList names;
};

class ClientFilter : public testing::TestWithParam<FilterCase>
{
};

TEST_P(ClientFilter, shows_rows_whose_shown_text_contains_the_filter)
{
    GridOnPatients g;
    QSignalSpy resets(g.model.get(), &QAbstractItemModel::modelReset);
    const FilterCase& c = GetParam();
    // An empty column list searches every shown column.
    g.grid.setFilterColumns(c.columns);
    g.grid.setFilterText(c.text);
    EXPECT_EQ(g.names(), c.names) << c.name;
    EXPECT_EQ(resets.count(), 0);

    g.grid.setFilterText(QString());
    EXPECT_EQ(g.names().size(), 4) << "clearing the filter shows every row again";
}

// "0" matches 10 and 10床 for 张三 and 100 for 王五. "9" in column 3 matches nothing because the shown
// titles contain no digit. A filter of only spaces shows every row.
INSTANTIATE_TEST_SUITE_P(
    Texts, ClientFilter,
    testing::Values(FilterCase{"name", "张", {}, {"张三"}},
                    FilterCase{"in every row", "床", {}, {"张三", "李四", "王五", "赵六"}},
                    FilterCase{"digits of numbers and texts", "0", {}, {"张三", "王五"}},
                    FilterCase{"one chosen column", "0", {2}, {"张三"}},
                    FilterCase{"pick list matched by its shown text", "主任", {}, {"张三", "赵六"}},
                    FilterCase{
                        "stored value of a pick list is not what the user sees", "9", {3}, {}},
                    FilterCase{"blank filter", "  ", {}, {"张三", "李四", "王五", "赵六"}}),
    [](const testing::TestParamInfo<FilterCase>& info) { return std::to_string(info.index); });

TEST(ClientFilterColumns, hidden_columns_are_not_searched)
{
    GridOnPatients g;
    // 100 appears only in the hidden column 0; no bed label contains it, so no row may match.
    g.grid.setColumnHidden(0, true);
    g.grid.setFilterText(QStringLiteral("100"));
    EXPECT_TRUE(g.names().isEmpty());
}

TEST(ClientFilterColumns, filter_and_sort_combine)
{
    GridOnPatients g;
    // The filter keeps the two level-9 rows, and two clicks on the name column sort them
    // descending by pinyin, zhao before zhang.
    g.grid.setFilterText(QStringLiteral("主任"));
    clickTitle(g.grid, 1);
    clickTitle(g.grid, 1);
    EXPECT_EQ(g.names(), (QStringList{"赵六", "张三"}));
}

} // namespace

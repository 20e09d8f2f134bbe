#include "GridFixtures.h"

#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct EntryGrid : ShownGrid
{
    EntryGrid()
    {
        grid.setSourceModel(model.get());
        grid.setReadOnly(false);
        grid.setColumnHidden(1, true); // a key column the nurse never sees
    }
    QPoint current() const { return {grid.currentIndex().row(), grid.currentIndex().column()}; }
    std::unique_ptr<QStandardItemModel> model =
        tableModel({"体温", "xh", "脉搏", "心率"}, {{36.5, 1, 75, 75}, {37.0, 2, 80, 80}});
};

struct EnterCase
{
    const char* name;
    bool movesOn;
    QPoint from; // row, column
    QPoint to;
};

class EnterKey : public testing::TestWithParam<EnterCase>
{
};

TEST_P(EnterKey, goes_on_to_the_next_shown_cell_when_asked_to)
{
    const EnterCase& c = GetParam();
    EntryGrid g;
    g.grid.setEnterMovesToNextCell(c.movesOn);
    g.grid.setCurrentIndex(g.grid.model()->index(c.from.x(), c.from.y()));
    QTest::keyClick(g.grid.viewport(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(g.current(), c.to) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cells, EnterKey,
    testing::Values(EnterCase{"skips the hidden column", true, {0, 0}, {0, 2}},
                    EnterCase{"next column", true, {0, 2}, {0, 3}},
                    EnterCase{"last column goes to the next row", true, {0, 3}, {1, 0}},
                    EnterCase{"last cell stays", true, {1, 3}, {1, 3}},
                    EnterCase{"off: stays", false, {0, 0}, {0, 0}}),
    [](const testing::TestParamInfo<EnterCase>& info) { return std::to_string(info.index); });

TEST(EnterKeyInEditor, commits_the_typed_value_and_moves_on)
{
    EntryGrid g;
    g.grid.setEnterMovesToNextCell(true);
    const QModelIndex pulse = g.grid.model()->index(0, 2);
    g.grid.setCurrentIndex(pulse);
    g.grid.edit(pulse);
    auto* editor = qobject_cast<QSpinBox*>(g.grid.indexWidget(pulse));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("88"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();

    EXPECT_EQ(g.grid.value(0, 2).toInt(), 88);
    EXPECT_EQ(g.current(), QPoint(0, 3));
    EXPECT_EQ(g.grid.indexWidget(pulse), nullptr) << "the editor is closed";
}

} // namespace

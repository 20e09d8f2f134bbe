/*
 * Tests the keyboard behaviour of an editable DataGrid. Enter moves the current cell across the
 * shown columns, skipping hidden ones and wrapping to the next row. An open editor commits its
 * value before the move, and a column with an input mask edits through a masked QLineEdit. Each
 * test builds a grid on a small model, sets the current index, sends keys with QTest and runs
 * processEvents so that posted events settle before the check.
 */
#include "GridFixtures.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Two rows of four columns with column 1 hidden, so Enter from column 0 has to land on column 2 to
// show that hidden columns are skipped.
struct EntryGrid : ShownGrid
{
    EntryGrid()
    {
        grid.setSourceModel(model.get());
        grid.setReadOnly(false);
        grid.setColumnHidden(1, true); // a key column the nurse never sees
    }
    // Packs the row into x and the column into y, the same layout EnterCase uses for from and to.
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
    // from.x() is the row and from.y() the column, following the EnterCase layout.
    g.grid.setCurrentIndex(g.grid.model()->index(c.from.x(), c.from.y()));
    QTest::keyClick(g.grid.viewport(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(g.current(), c.to) << c.name;
}

// Parameter names are the case index because gtest names allow only letters, digits and
// underscores; the readable name goes into each failure message instead.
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
    // Selecting first makes "88" replace the loaded 75 rather than being inserted into it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("88"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();

    EXPECT_EQ(g.grid.value(0, 2).toInt(), 88);
    EXPECT_EQ(g.current(), QPoint(0, 3));
    // A committed edit closes the editor, so the cell no longer has an index widget.
    EXPECT_EQ(g.grid.indexWidget(pulse), nullptr) << "the editor is closed";
}

TEST(MaskedColumn, edits_through_the_mask_and_stores_nothing_for_an_untouched_field)
{
    ShownGrid g;
    auto model = tableModel({"测量日期", "事件时间"}, {{QStringLiteral("2011-05-03"), QString()}});
    g.grid.setSourceModel(model.get());
    g.grid.setReadOnly(false);
    // Standard QLineEdit mask syntax, where the part after ";" sets the blank character.
    g.grid.setInputMask(1, QStringLiteral("09:99;_"));
    const QModelIndex time = g.grid.model()->index(0, 1);
    g.grid.setCurrentIndex(time);
    g.grid.edit(time);
    auto* editor = qobject_cast<QLineEdit*>(g.grid.indexWidget(time));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->inputMask(), QStringLiteral("09:99;_"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // An untouched masked editor reports only the literal ":" as its text, so the grid must store
    // an empty value instead.
    EXPECT_EQ(g.grid.value(0, 1).toString(), QString()) << "not the mask's \":\"";

    g.grid.setCurrentIndex(time);
    g.grid.edit(time);
    editor = qobject_cast<QLineEdit*>(g.grid.indexWidget(time));
    ASSERT_NE(editor, nullptr);
    editor->setCursorPosition(0);
    // The mask takes only digits, so the trailing "x" is refused and the four digits fill the
    // slots around the colon, giving "10:25".
    QTest::keyClicks(editor, QStringLiteral("1025x"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(g.grid.value(0, 1).toString(), QStringLiteral("10:25"));
    // A column without a mask keeps its plain editor.
    g.grid.edit(g.grid.model()->index(0, 0));
    // Column 0 has no mask set, so its editor's mask must stay empty.
    editor = qobject_cast<QLineEdit*>(g.grid.indexWidget(g.grid.model()->index(0, 0)));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->inputMask().isEmpty());
}

} // namespace

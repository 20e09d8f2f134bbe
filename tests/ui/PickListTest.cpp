/*
 * Tests pick-list columns, where each choice pairs a shown title with a stored value. The grid
 * displays the title for the stored value and writes the value when a title is chosen. Each case
 * loads a value into a one-row grid, checks the shown text, opens the QComboBox editor, picks a
 * choice, presses Enter and compares the stored value and the new shown text. Other tests cover
 * typed free text, a per-row provider that can return no list, and lookups of unknown values.
 */
#include "GridFixtures.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Two titles share the stored value "9", so a stored 9 always shows the first of them, 主任医师.
const PickList Levels({{QStringLiteral("主任医师"), QStringLiteral("9")},
                       {QStringLiteral("副主任医师"), QStringLiteral("9")},
                       {QStringLiteral("主治医师"), QStringLiteral("8")},
                       {QStringLiteral("住院医师"), QStringLiteral("7")},
                       {QStringLiteral("医师"), QStringLiteral("6")}});

// Shown texts are strings and the stored values are ints two higher, so both the type and the
// value differ between what is seen and what is kept.
const PickList Hours({{QStringLiteral("2"), 4},
                      {QStringLiteral("6"), 8},
                      {QStringLiteral("10"), 12},
                      {QStringLiteral("14"), 16},
                      {QStringLiteral("18"), 20},
                      {QStringLiteral("22"), 24}});

// An editable grid with one row: a name and the value under test in column 1.
struct OneRowGrid : ShownGrid
{
    // Column 0 holds a plain name and column 1 the value under test, which carries the pick list.
    explicit OneRowGrid(const QVariant& stored, const PickList& list)
        : model(tableModel({"姓名", "值"}, {{"张三", stored}}))
    {
        grid.setSourceModel(model.get());
        grid.setReadOnly(false);
        grid.setPickList(1, list);
    }

    // The current index is set before edit(); the return is the cell's index widget, or null if no
    // editor opened.
    QWidget* openEditor(int row, int column)
    {
        const QModelIndex index = grid.model()->index(row, column);
        grid.setCurrentIndex(index);
        grid.edit(index);
        return grid.indexWidget(index);
    }

    void pressEnter(QWidget* editor)
    {
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QStandardItemModel> model;
};

// loaded goes into the model; loadedShown is the title it should show; chosen is the title picked
// in the editor; stored and shownAfter are the value and title expected after Enter.
struct PickCase
{
    const char* name;
    PickList list;
    QVariant loaded;
    QString loadedShown;
    QString chosen;
    QVariant stored;
    QString shownAfter;
};

class PickListEditing : public testing::TestWithParam<PickCase>
{
};

TEST_P(PickListEditing, shows_the_choice_and_stores_its_value)
{
    const PickCase& c = GetParam();
    OneRowGrid g(c.loaded, c.list);
    EXPECT_EQ(g.grid.shownText(0, 1), c.loadedShown) << c.name;

    auto* combo = qobject_cast<QComboBox*>(g.openEditor(0, 1));
    ASSERT_NE(combo, nullptr) << c.name;
    EXPECT_EQ(combo->currentText(), c.loadedShown) << "the editor opens on the loaded choice";
    // findText maps the title to its combo row; a title missing from the list would give -1 and
    // leave no selection.
    combo->setCurrentIndex(combo->findText(c.chosen));
    g.pressEnter(combo);

    // Both sides are compared as strings, so an int 8 from the model matches the list's "8". For
    // example, Hours loads 12, which shows "10"; choosing "22" stores 24.
    EXPECT_EQ(g.grid.value(0, 1).toString(), c.stored.toString()) << c.name;
    EXPECT_EQ(g.grid.shownText(0, 1), c.shownAfter) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PickListEditing,
    testing::Values(
        PickCase{"second title of a shared level shows the first", Levels, "7", "住院医师",
                 "副主任医师", "9", "主任医师"},
        PickCase{"number stored by the database as a number", Levels, 8, "主治医师", "医师", "6",
                 "医师"},
        PickCase{"hour shown two below the stored value", Hours, 12, "10", "22", 24, "22"},
        PickCase{"plain choices store what they show", PickList::choices({"腋表", "口表", "肛表"}),
                 "腋表", "腋表", "肛表", "肛表", "肛表"}),
    [](const testing::TestParamInfo<PickCase>& info) { return std::to_string(info.index); });

TEST(PickListFreeText, a_typed_text_is_stored_as_typed_and_a_typed_choice_as_its_value)
{
    const PickList drugs = PickList::choices({"青霉素", "链霉素"}, true);
    OneRowGrid g(QVariant(), drugs);
    auto* combo = qobject_cast<QComboBox*>(g.openEditor(0, 1));
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->isEditable());
    combo->setEditText(QStringLiteral("头孢曲松"));
    g.pressEnter(combo);
    EXPECT_EQ(g.grid.value(0, 1).toString(), QStringLiteral("头孢曲松"));

    // Free-text version of Levels: typing a text that equals a title stores that title's value
    // ("8"), not the typed text.
    OneRowGrid levels(QVariant(), PickList(Levels.items(), true));
    combo = qobject_cast<QComboBox*>(levels.openEditor(0, 1));
    ASSERT_NE(combo, nullptr);
    combo->setEditText(QStringLiteral("主治医师"));
    levels.pressEnter(combo);
    EXPECT_EQ(levels.grid.value(0, 1).toString(), QStringLiteral("8"));
}

TEST(PickListPerRow, the_provider_decides_the_choices_of_each_row)
{
    ShownGrid g;
    auto model = tableModel({"序号", "值"}, {{1, "是"}, {2, "30"}});
    g.grid.setSourceModel(model.get());
    g.grid.setReadOnly(false);
    // Row 0 gets a yes/no list and every other row an empty PickList, which gives that row a plain
    // line editor instead of a combo.
    g.grid.setPickListProvider(1, [](const QModelIndex& index) {
        return index.row() == 0 ? PickList::choices({"是", "否"}) : PickList();
    });

    auto editorAt = [&](int row) {
        const QModelIndex index = g.grid.model()->index(row, 1);
        g.grid.setCurrentIndex(index);
        g.grid.edit(index);
        QWidget* editor = g.grid.indexWidget(index);
        return editor;
    };
    auto* combo = qobject_cast<QComboBox*>(editorAt(0));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    // Escape closes the editor without committing, so the next edit() can open a fresh one.
    QTest::keyClick(combo, Qt::Key_Escape);
    QCoreApplication::processEvents();

    // The first row of the grid as sorted, whichever parameter that is.
    clickTitle(g.grid, 0);
    // The second click sorts descending, so shown row 0 now holds the source row numbered 2. The
    // combo still appears at shown row 0 and a line editor at row 1, which shows the provider is
    // asked with the index as shown rather than the source row.
    clickTitle(g.grid, 0);
    EXPECT_NE(qobject_cast<QComboBox*>(editorAt(0)), nullptr);
    QTest::keyClick(g.grid.indexWidget(g.grid.model()->index(0, 1)), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_NE(qobject_cast<QLineEdit*>(editorAt(1)), nullptr);
}

TEST(PickListLookup, unknown_stored_values_show_as_they_are)
{
    // "5" matches no choice, so it is shown unchanged.
    EXPECT_EQ(Levels.shownFor(QStringLiteral("5")), QStringLiteral("5"));
    // A double 9.0 still finds the title stored as "9", so the lookup does not depend on the
    // variant's type.
    EXPECT_EQ(Levels.shownFor(9.0), QStringLiteral("主任医师"));
    // A title outside the list has no stored value and gives an invalid QVariant.
    EXPECT_FALSE(Levels.storedFor(QStringLiteral("护士")).isValid());
}

} // namespace

/*
 * Checks DataGrid's batch editing and its row-count footer over a three-row QStandardItemModel.
 * Value edits, inserts and deletions stay pending in the grid, which shows them while the source
 * model keeps its loaded values until save hands a PendingEdits to the grid's saver; cancel drops
 * them. FakeSaver keeps every PendingEdits it is given and fails with a constraint message until
 * failWith is cleared, then writes through ModelSaver. Footer column 1 is expected to hold the
 * count of shown rows not marked deleted.
 */
#include "GridFixtures.h"
#include "ui/GridFooter.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Fails with the database's text until told otherwise; then writes like a plain model.
class FakeSaver : public GridSaver
{
public:
    // Records the edits before deciding, so failed attempts also show up in seen.
    bool save(QAbstractItemModel& model, const PendingEdits& edits, QString* error) override
    {
        seen.append(edits);
        if (failWith.isEmpty())
            return ModelSaver().save(model, edits, error);
        *error = failWith;
        return false;
    }
    // Non-empty by default, so a fresh grid's first save fails.
    QString failWith = QStringLiteral("UNIQUE constraint failed: EH_User.UserId");
    QList<PendingEdits> seen;
};

struct BatchGrid : ShownGrid
{
    BatchGrid()
    {
        grid.setSourceModel(model.get());
        grid.setReadOnly(false);
        grid.setSaver(&saver);
        grid.setFooterText(0, QStringLiteral("总计："));
        grid.setFooterRowCount(1);
    }
    // Read through the grid's shown texts, so this reflects pending edits, filter and sort;
    // sourceNames reads the model itself, the saved state.
    QStringList names() const { return shownColumn(grid, 1); }
    QStringList sourceNames() const
    {
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->index(r, 1).data().toString();
        return out;
    }

    std::unique_ptr<QStandardItemModel> model =
        tableModel({"编号", "姓名"}, {{1, "张三"}, {2, "李四"}, {3, "王五"}});
    FakeSaver saver;
};

TEST(BatchFooter, counts_rows_in_view_through_filter_inserts_and_deletions)
{
    BatchGrid g;
    EXPECT_EQ(g.grid.footerText(0), QStringLiteral("总计："));
    EXPECT_EQ(g.grid.footerText(1), QStringLiteral("3"));

    // Only rows passing the filter are counted: one name holds 张.
    g.grid.setFilterText(QStringLiteral("张"));
    EXPECT_EQ(g.grid.footerText(1), QStringLiteral("1"));
    g.grid.setFilterText(QString());

    // Rows are given as column-to-value pairs; unlisted columns stay empty.
    g.grid.appendRow({{1, QStringLiteral("赵六")}});
    EXPECT_EQ(g.grid.footerText(1), QStringLiteral("4"));

    // A deleted row leaves both the view and the count at once, before any save.
    ASSERT_TRUE(g.grid.deleteRow(0));
    EXPECT_EQ(g.grid.footerText(1), QStringLiteral("3"));
    EXPECT_EQ(g.names(), (QStringList{"李四", "王五", "赵六"}));

    g.grid.setDeletedRowsHidden(false);
    EXPECT_EQ(g.names().size(), 4) << "struck-out rows stay in view";
    EXPECT_EQ(g.grid.footerText(1), QStringLiteral("3")) << "but are not counted";

    // Cancel drops the deletion and the new row together, back to the three loaded names.
    g.grid.cancel();
    EXPECT_EQ(g.grid.footerText(1), QStringLiteral("3"));
    EXPECT_EQ(g.names(), (QStringList{"张三", "李四", "王五"}));
}

TEST(BatchFooter, follows_rows_changed_by_a_reload)
{
    BatchGrid g;
    // Rows added or removed in the model directly, as a reload would, also move the count.
    g.model->appendRow({new QStandardItem("4"), new QStandardItem("赵六")});
    EXPECT_EQ(g.grid.footerText(1), QStringLiteral("4"));
    g.model->removeRows(0, 4);
    EXPECT_EQ(g.grid.footerText(1), QStringLiteral("0"));
}

TEST(BatchEdit, edits_stay_in_the_grid_until_saved_and_cancel_drops_them)
{
    BatchGrid g;
    QSignalSpy pending(&g.grid, &DataGrid::pendingChangesChanged);
    EXPECT_TRUE(g.grid.setValue(1, 1, QStringLiteral("李四四")));
    g.grid.appendRow({{0, 4}, {1, QStringLiteral("赵六")}});
    g.grid.deleteRow(2);

    EXPECT_TRUE(g.grid.hasPendingChanges());
    EXPECT_EQ(g.names(), (QStringList{"张三", "李四四", "赵六"}));
    EXPECT_EQ(g.sourceNames(), (QStringList{"张三", "李四", "王五"}));

    g.grid.cancel();
    EXPECT_FALSE(g.grid.hasPendingChanges());
    EXPECT_EQ(g.names(), (QStringList{"张三", "李四", "王五"}));
    EXPECT_EQ(g.sourceNames(), (QStringList{"张三", "李四", "王五"}));
    // The signal fires on transitions only: true at the first of three edits, false at cancel.
    ASSERT_EQ(pending.count(), 2);
    EXPECT_TRUE(pending[0][0].toBool());
    EXPECT_FALSE(pending[1][0].toBool());
}

TEST(BatchEdit, typing_back_the_loaded_value_leaves_nothing_to_save)
{
    BatchGrid g;
    g.grid.setValue(0, 1, QStringLiteral("张三丰"));
    // The pending value is compared with the loaded one, so typing it back clears the change.
    g.grid.setValue(0, 1, QStringLiteral("张三"));
    EXPECT_FALSE(g.grid.hasPendingChanges());
}

TEST(BatchEdit, a_failed_save_reports_the_reason_and_keeps_every_edit)
{
    BatchGrid g;
    g.grid.setValue(1, 1, QStringLiteral("李四四"));
    g.grid.appendRow({{0, 4}, {1, QStringLiteral("赵六")}});
    g.grid.deleteRow(0);

    EXPECT_FALSE(g.grid.save());
    EXPECT_EQ(g.grid.lastError(), g.saver.failWith);
    EXPECT_TRUE(g.grid.hasPendingChanges());
    EXPECT_EQ(g.names(), (QStringList{"李四四", "王五", "赵六"}));
    EXPECT_EQ(g.sourceNames(), (QStringList{"张三", "李四", "王五"}));

    // The saver was told the model's rows, not the grid's.
    ASSERT_EQ(g.saver.seen.size(), 1);
    const PendingEdits& edits = g.saver.seen[0];
    ASSERT_EQ(edits.changes.size(), 1);
    // Row indexes are source-model rows: grid row 0 deleted is source row 0, and the edited row is
    // source row 1 though it shows first.
    EXPECT_EQ(edits.changes[0].row, 1);
    EXPECT_EQ(edits.changes[0].column, 1);
    EXPECT_EQ(edits.deletions, QList<int>{0});
    ASSERT_EQ(edits.inserts.size(), 1);
    // An insert carries the whole row as values in column order.
    EXPECT_EQ(edits.inserts[0], (QList<QVariant>{4, QStringLiteral("赵六")}));

    g.saver.failWith.clear();
    // Once the saver succeeds, the model holds the edits, nothing is pending and the count stays
    // 3.
    EXPECT_TRUE(g.grid.save()) << g.grid.lastError().toStdString();
    EXPECT_FALSE(g.grid.hasPendingChanges());
    EXPECT_EQ(g.sourceNames(), (QStringList{"李四四", "王五", "赵六"}));
    EXPECT_EQ(g.names(), (QStringList{"李四四", "王五", "赵六"}));
    EXPECT_EQ(g.grid.footerText(1), QStringLiteral("3"));
}

TEST(BatchEdit, save_includes_the_cell_still_being_typed)
{
    BatchGrid g;
    g.saver.failWith.clear();
    const QModelIndex cell = g.grid.model()->index(0, 1);
    g.grid.setCurrentIndex(cell);
    g.grid.edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(g.grid.indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("张三丰"));
    // Save commits the open editor's text before handing edits to the saver.
    EXPECT_TRUE(g.grid.save());
    EXPECT_EQ(g.sourceNames().first(), QStringLiteral("张三丰"));
}

TEST(BatchEdit, cancel_or_delete_while_typing_drops_the_typed_text)
{
    BatchGrid g;
    auto typeInto = [&](int row) {
        const QModelIndex cell = g.grid.model()->index(row, 1);
        g.grid.setCurrentIndex(cell);
        g.grid.edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(g.grid.indexWidget(cell));
        if (editor)
            editor->setText(QStringLiteral("打错了"));
        return editor != nullptr;
    };
    ASSERT_TRUE(typeInto(0));
    // Cancel closes the editor without committing what was typed.
    g.grid.cancel();
    EXPECT_FALSE(g.grid.hasPendingChanges());
    EXPECT_EQ(g.grid.indexWidget(g.grid.model()->index(0, 1)), nullptr);

    ASSERT_TRUE(typeInto(1));
    // Deleting the row being typed into drops the typed text, so save writes only the deletion.
    EXPECT_TRUE(g.grid.deleteRow(1));
    EXPECT_EQ(g.names(), (QStringList{"张三", "王五"}));
    g.saver.failWith.clear();
    ASSERT_TRUE(g.grid.save());
    EXPECT_EQ(g.sourceNames(), (QStringList{"张三", "王五"}));
}

TEST(BatchEdit, a_model_that_refuses_edits_is_left_untouched)
{
    ShownGrid g;
    auto model = tableModel({"编号", "姓名"}, {{1, "张三"}});
    // Cell (0,1) refuses edits, so writing the change must fail.
    model->item(0, 1)->setEditable(false);
    g.grid.setSourceModel(model.get());
    g.grid.setReadOnly(false);
    g.grid.appendRow({{1, QStringLiteral("李四")}});
    g.grid.setValue(0, 1, QStringLiteral("改名"));

    EXPECT_FALSE(g.grid.save());
    EXPECT_FALSE(g.grid.lastError().isEmpty());
    // Save is all or nothing: no part of the batch reaches the model, and the edits stay pending.
    EXPECT_EQ(model->rowCount(), 1) << "the new row must not be written half";
    EXPECT_TRUE(g.grid.hasPendingChanges());
}

TEST(BatchEdit, new_rows_go_at_once_and_stay_last_and_visible)
{
    BatchGrid g;
    // Row 7 does not exist, so nothing is deleted.
    EXPECT_FALSE(g.grid.deleteRow(7));
    clickTitle(g.grid, 1); // by name: 李四, 王五, 张三; a new "阿" would sort first
    g.grid.setFilterText(QStringLiteral("王"));
    // 阿 would sort first and fails the 王 filter, yet it is placed last, stays shown and becomes
    // current; sourceRow is -1 because it is not in the model yet.
    const int row = g.grid.appendRow({{1, QStringLiteral("阿")}});
    EXPECT_EQ(g.names(), (QStringList{"王五", "阿"}));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(g.grid.currentRow(), 1);
    EXPECT_EQ(g.grid.sourceRow(row), -1);

    // An unsaved new row deleted again is simply dropped.
    EXPECT_TRUE(g.grid.deleteRow(row));
    EXPECT_FALSE(g.grid.hasPendingChanges()) << "a new row deleted again leaves nothing to save";
}

TEST(BatchEdit, rows_marked_deleted_can_be_shown_struck_out)
{
    BatchGrid g;
    g.grid.setDeletedRowsHidden(false);
    g.grid.deleteRow(1);
    const QModelIndex cell = g.grid.model()->index(1, 1);
    // Shown deleted rows are struck out and lose their editable flag; other rows keep a normal
    // font.
    EXPECT_TRUE(cell.data(Qt::FontRole).value<QFont>().strikeOut());
    EXPECT_FALSE(cell.flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(g.grid.model()->index(0, 1).data(Qt::FontRole).value<QFont>().strikeOut());
    EXPECT_FALSE(g.grid.deleteRow(1)) << "already marked";
}

TEST(BatchEdit, read_only_columns_and_grids_start_no_editor)
{
    BatchGrid g;
    g.grid.setColumnReadOnly(0);
    // Only column 0 loses its editable flag.
    EXPECT_FALSE(g.grid.model()->index(0, 0).flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(g.grid.model()->index(0, 1).flags() & Qt::ItemIsEditable);
    g.grid.setReadOnly(true);
    const QModelIndex cell = g.grid.model()->index(0, 1);
    g.grid.setCurrentIndex(cell);
    QTest::keyClicks(g.grid.viewport(), QStringLiteral("x"));
    QTest::mouseDClick(g.grid.viewport(), Qt::LeftButton, {}, g.grid.visualRect(cell).center());
    // With the whole grid read-only, neither typing nor a double-click opens an editor.
    EXPECT_EQ(g.grid.indexWidget(cell), nullptr);
}

} // namespace

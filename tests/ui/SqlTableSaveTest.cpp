/*
 * Saves DataGrid edits to an in-memory SQLite table through a QSqlTableModel in manual-submit
 * mode. On save() the grid hands its pending edits, inserts and deletions to the installed
 * GridSaver. SqlTableSaver applies them and submits inside one transaction, then commits, or on
 * failure reverts, rolls back and selects again. The tests check that the table is untouched until
 * save, that a batch with a duplicate key writes nothing but keeps the edits for a corrected
 * retry, and that cancel restores both table and model.
 */
#include "GridFixtures.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <gtest/gtest.h>

namespace {

// The saver a data layer writes for a QSqlTableModel in manual-submit mode: one transaction,
// and on failure everything back as it was. submitAll() keeps the rows it wrote before the
// failing one as the model's values even after revertAll(), so the rows are read again after the
// rollback; without that the next try would not send them.
class SqlTableSaver : public GridSaver
{
public:
    bool save(QAbstractItemModel& model, const PendingEdits& edits, QString* error) override
    {
        // The cast is unchecked, so this saver fits only a grid whose source model is a
        // QSqlTableModel.
        auto& table = static_cast<QSqlTableModel&>(model);
        QSqlDatabase db = table.database();
        db.transaction();
        QString applyError;
        if (edits.applyTo(table, &applyError) && table.submitAll()) {
            db.commit();
            return true;
        }
        *error = applyError.isEmpty() ? table.lastError().text() : applyError;
        table.revertAll();
        db.rollback();
        table.select();
        return false;
    }
};

class SqlTableSave : public testing::Test
{
protected:
    void SetUp() override
    {
        // A named connection lets TearDown remove exactly this connection and leave the default
        // one alone.
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        // ":memory:" gives each test a fresh, empty database.
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("create table EH_User (UserId text primary key, "
                           "UserName text not null, Distinction text)"));
        ASSERT_TRUE(q.exec("insert into EH_User values ('1', '张三', '9'), ('2', '李四', '8')"));
        table = std::make_unique<QSqlTableModel>(nullptr, db);
        table->setTable(QStringLiteral("EH_User"));
        table->setEditStrategy(QSqlTableModel::OnManualSubmit);
        // Sorting by UserId fixes model row 0 as '1' and row 1 as '2', which the tests rely on.
        table->setSort(0, Qt::AscendingOrder);
        ASSERT_TRUE(table->select());
        grid.grid.setSourceModel(table.get());
        grid.grid.setReadOnly(false);
        grid.grid.setSaver(&saver);
        grid.grid.setPickList(2, PickList({{QStringLiteral("主任医师"), QStringLiteral("9")},
                                           {QStringLiteral("主治医师"), QStringLiteral("8")},
                                           {QStringLiteral("住院医师"), QStringLiteral("7")}}));
    }
    // The grid is detached and the model and handle released before removeDatabase, because Qt
    // warns when a connection is removed while still in use.
    void TearDown() override
    {
        grid.grid.setSourceModel(nullptr);
        table.reset();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
    }

    // Reads the table directly, bypassing the model, as "id,name,distinction" lines ordered by id.
    QStringList stored() const
    {
        QStringList rows;
        QSqlQuery q(db);
        q.exec("select UserId, UserName, Distinction from EH_User order by UserId");
        while (q.next())
            rows << q.value(0).toString() + "," + q.value(1).toString() + "," +
                        q.value(2).toString();
        return rows;
    }

    const QString connection = QStringLiteral("grid-sql-table");
    QSqlDatabase db;
    std::unique_ptr<QSqlTableModel> table;
    SqlTableSaver saver;
    ShownGrid grid;
};

TEST_F(SqlTableSave, inserts_changes_and_deletions_reach_the_table_in_one_save)
{
    DataGrid& g = grid.grid;
    // Row 1 (李四) gets level 7, a row is appended as column-to-value pairs, and row 0 (张三) is
    // deleted; none of this reaches the table before save().
    g.setValue(1, 2, QStringLiteral("7"));
    g.appendRow({{0, QStringLiteral("3")}, {1, QStringLiteral("王五")}, {2, QStringLiteral("8")}});
    g.deleteRow(0);
    EXPECT_EQ(stored(), (QStringList{"1,张三,9", "2,李四,8"}));

    ASSERT_TRUE(g.save()) << g.lastError().toStdString();
    EXPECT_EQ(stored(), (QStringList{"2,李四,7", "3,王五,8"}));
    EXPECT_FALSE(g.hasPendingChanges());
    // Shows the titles for the stored 7 and 8 after the model is reloaded.
    EXPECT_EQ(shownColumn(g, 2), (QStringList{"住院医师", "主治医师"}));
}

TEST_F(SqlTableSave, a_refused_batch_writes_nothing_and_keeps_the_edits_for_another_try)
{
    DataGrid& g = grid.grid;
    g.setValue(1, 2, QStringLiteral("7"));
    // appendRow returns the new row's index. UserId "1" collides with the primary key of the
    // existing row, so the insert is refused.
    const int fresh = g.appendRow({{0, QStringLiteral("1")}, {1, QStringLiteral("王五")}});

    EXPECT_FALSE(g.save());
    // SQLite's constraint message names UNIQUE, and the saver passes it through lastError.
    EXPECT_TRUE(g.lastError().contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive))
        << g.lastError().toStdString();
    EXPECT_EQ(stored(), (QStringList{"1,张三,9", "2,李四,8"}));
    EXPECT_TRUE(g.hasPendingChanges());
    EXPECT_EQ(shownColumn(g, 1), (QStringList{"张三", "李四", "王五"}));
    EXPECT_EQ(g.shownText(1, 2), QStringLiteral("住院医师"));

    // Giving the pending row a new key lets the same batch succeed. Distinction was never set, so
    // it reads back as empty.
    g.setValue(fresh, 0, QStringLiteral("5"));
    ASSERT_TRUE(g.save()) << g.lastError().toStdString();
    EXPECT_EQ(stored(), (QStringList{"1,张三,9", "2,李四,7", "5,王五,"}));
}

TEST_F(SqlTableSave, cancel_leaves_the_table_and_the_model_as_loaded)
{
    DataGrid& g = grid.grid;
    g.setValue(0, 1, QStringLiteral("张三丰"));
    g.deleteRow(1);
    g.cancel();
    // Cancel must also clear the model's cached edits, not just the grid's own list.
    EXPECT_FALSE(table->isDirty());
    EXPECT_EQ(shownColumn(g, 1), (QStringList{"张三", "李四"}));
    EXPECT_EQ(stored(), (QStringList{"1,张三,9", "2,李四,8"}));
}

} // namespace

/*
 * Checks MaintenanceTables against each database engine from allEngines(). load returns the
 * titles, the rows and a list of keys parallel to the rows for an Entry. save applies a Batch of
 * deletions, inserts and keyed cell changes in one call. Each test starts from tables seeded by
 * WardTables::fill and reads results back through load or direct SQL. A refused batch must throw
 * DbError and leave every table as it was. Both helpers reload the table on each call, so they
 * always see what the database holds after the last save.
 */
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include "WardTables.h"
#include "data/MaintenanceTables.h"
#include "data/PasswordHash.h"
#include "data/Users.h"

using MaintenanceTables::Entry;

namespace {

class MaintenanceTablesTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // DbTest::SetUp may skip the test. Seeding runs only when it did not, because a skipped
        // test has no database to fill.
        if (!IsSkipped())
            WardTables::fill(db());
    }

    // Returns column c of every loaded row as text, in load order. For Operator, column 3 gives
    // the stored level numbers such as "9", not titles.
    QStringList column(Entry entry, int c)
    {
        QStringList out;
        for (const QVariantList& row : MaintenanceTables::load(db(), entry).rows)
            out << row.value(c).toString();
        return out;
    }
    // Returns the key of the first row whose column c reads value, or a null QVariant when none
    // does. One user name appears in two departments, so a lookup by name alone returns whichever
    // row loads first. Tests that need a particular user search by department instead.
    QVariant keyOf(Entry entry, int c, const QString& value)
    {
        const MaintenanceTables::Rows rows = MaintenanceTables::load(db(), entry);
        for (int r = 0; r < rows.rows.size(); ++r)
            if (rows.rows[r].value(c).toString() == value)
                return rows.keys[r];
        return {};
    }
};

TEST_P(MaintenanceTablesTest, every_entry_reads_its_columns_in_entry_order)
{
    // Each case pairs an entry with its expected header titles and the full contents of one
    // column. This pins both the column layout and the order in which rows are read.
    const struct
    {
        Entry entry;
        QStringList titles;
        int column;
        QStringList values;
    } cases[] = {
        {Entry::Office, {"代码", "拼音码", "自定义码", "科室"}, 3, {"心内科", "普外科", "信息科"}},
        {Entry::Folk, {"代码", "拼音码", "自定义码", "民族"}, 3, {"汉族"}},
        {Entry::Occupation, {"代码", "拼音码", "自定义码", "职业"}, 3, {}},
        {Entry::Marriage, {"代码", "拼音码", "自定义码", "婚姻"}, 3, {}},
        // The administrator is never listed, and no password is read.
        {Entry::Operator,
         {"编号", "用户名称", "职称", "级别", "科室"},
         1,
         {"周主任", "吴医生", "吴医生"}},
        {Entry::RecordType,
         {"编号", "病历类型", "显示", "留痕类型"},
         1,
         {"入院记录", "无页记录", "空白记录"}},
        {Entry::DiseaseCode, {"ICD", "拼音码", "自定义码", "疾病名称"}, 0, {"I21.9", "J18.9"}},
        {Entry::System,
         {"序号", "类型", "值", "备注"},
         1,
         {"限定住院号长度", "当前住院号", "是否限制转科医师"}},
    };
    for (const auto& c : cases) {
        // The trace labels a failure with the entry's titles; without it the loop would not show
        // which case failed.
        SCOPED_TRACE(c.titles.join(QLatin1Char(',')).toStdString());
        const MaintenanceTables::Rows rows = MaintenanceTables::load(db(), c.entry);
        EXPECT_EQ(rows.titles, c.titles);
        EXPECT_EQ(column(c.entry, c.column), c.values);
        // keys must stay parallel to rows, because keyOf and every Batch address a row through the
        // key at the same index.
        EXPECT_EQ(rows.keys.size(), rows.rows.size());
    }
    // The operator rows carry levels 9, 7 and 8 and their departments in the same order as the
    // names above, so row r of each column belongs to one user.
    EXPECT_EQ(column(Entry::Operator, 3), (QStringList{"9", "7", "8"}));
    EXPECT_EQ(column(Entry::Operator, 4), (QStringList{"心内科", "心内科", "普外科"}));
}

TEST_P(MaintenanceTablesTest, a_batch_deletes_changes_and_adds_rows_at_once)
{
    // All three kinds of edit go to one save call. The count at the end follows from them: 4
    // seeded users, minus one deleted, plus two inserted, gives 5.
    MaintenanceTables::Batch batch;
    batch.deletions << keyOf(Entry::Operator, 4, QStringLiteral("普外科"));
    // The departing user's name in his department is free again in the same batch.
    batch.inserts << QVariantList{QStringLiteral("2001"), QStringLiteral("吴医生"),
                                  QStringLiteral("主管护师"), QStringLiteral("6"),
                                  QStringLiteral("普外科")};
    // A null first value leaves the number of the new row empty, and the insert is still accepted.
    batch.inserts << QVariantList{QVariant(), QStringLiteral("林医生"), QVariant(),
                                  QStringLiteral("9"), QStringLiteral("心内科")};
    // A change names a row key, a column index and the new text. Column 3 is the level, so the row
    // found by name in column 1 gets level "8".
    batch.changes.append(
        {keyOf(Entry::Operator, 1, QStringLiteral("周主任")), 3, QStringLiteral("8")});
    MaintenanceTables::save(db(), Entry::Operator, batch);

    EXPECT_EQ(WardTables::text(db(),
                               QStringLiteral("SELECT Distinction FROM EH_User WHERE "
                                              "UserName = ?"),
                               {QStringLiteral("周主任")}),
              QStringLiteral("8"));
    // Users::find looks up by department and name, so the new nurse is found in her department
    // even though the same name exists in another one.
    const QSqlRecord nurse = Users::find(db(), QStringLiteral("普外科"), QStringLiteral("吴医生"));
    EXPECT_EQ(Sql::text(nurse, QStringLiteral("Headship")), QStringLiteral("主管护师"));
    // New users are active, and offered as doctors unless their title names a nurse.
    EXPECT_EQ(Sql::text(nurse, QStringLiteral("DocNurseType")), QStringLiteral("护士"));
    EXPECT_EQ(Sql::text(nurse, QStringLiteral("UseFlag")), QStringLiteral("启用"));
    // Nobody logs in as a new user before he is given a password.
    for (const QString& typed : {QString(), QStringLiteral(" "), PasswordHash::NotSet})
        EXPECT_EQ(
            LoginService::check(db(), QStringLiteral("普外科"), QStringLiteral("吴医生"), typed),
            LoginService::Outcome::WrongPassword);
    // Once a hash of "abc" is stored, the same account logs in with the plain "abc".
    Users::setPasswordHash(db(), nurse.value(QStringLiteral("id")),
                           PasswordHash::hash(QStringLiteral("abc")));
    EXPECT_EQ(LoginService::check(db(), QStringLiteral("普外科"), QStringLiteral("吴医生"),
                                  QStringLiteral("abc")),
              LoginService::Outcome::LoggedIn);
    const QSqlRecord doctor = Users::find(db(), QStringLiteral("心内科"), QStringLiteral("林医生"));
    EXPECT_EQ(Sql::text(doctor, QStringLiteral("DocNurseType")), QStringLiteral("医生"));
    EXPECT_EQ(Sql::text(doctor, QStringLiteral("UseFlag")), QStringLiteral("启用"));
    EXPECT_EQ(WardTables::count(db(), QStringLiteral("EH_User")), 5);
}

TEST_P(MaintenanceTablesTest, a_refused_batch_writes_nothing)
{
    const QVariant zhou = keyOf(Entry::Operator, 1, QStringLiteral("周主任"));
    // Re-reads the level of the `zhou` row on each call, so the check after the throw sees the
    // database itself.
    const auto before = [&] {
        return WardTables::text(
            db(), QStringLiteral("SELECT Distinction FROM EH_User WHERE id = ?"), {zhou});
    };
    const QString level = before();
    MaintenanceTables::Batch duplicate;
    duplicate.changes.append({zhou, 3, QStringLiteral("6")});
    duplicate.inserts << QVariantList{QVariant(), QStringLiteral("吴医生"), QVariant(),
                                      QStringLiteral("7"), QStringLiteral("心内科")};
    // The insert repeats a name that already exists in the same department, so save throws. The
    // level change sent in the same batch must not survive either.
    EXPECT_THROW(MaintenanceTables::save(db(), Entry::Operator, duplicate), DbError);
    EXPECT_EQ(before(), level);
    EXPECT_EQ(WardTables::count(db(), QStringLiteral("EH_User")), 4);

    // A row another workstation deleted meanwhile: the change would be lost without a word.
    MaintenanceTables::Batch stale;
    // No seeded row has key 987654. The deletion of `zhou` travels in the same batch, so the
    // unchanged count of 4 shows that the deletion was undone as well.
    stale.changes.append({QVariant(987654), 1, QStringLiteral("某人")});
    stale.deletions << zhou;
    EXPECT_THROW(MaintenanceTables::save(db(), Entry::Operator, stale), DbError);
    EXPECT_EQ(WardTables::count(db(), QStringLiteral("EH_User")), 4);
}

TEST_P(MaintenanceTablesTest, saving_record_types_gives_empty_initial_pages_the_marker)
{
    MaintenanceTables::Batch batch;
    // Values follow the RecordType titles: number 9, the name, display flag "1" and trace type
    // "7". No initial page is given.
    batch.inserts << QVariantList{9, QStringLiteral("新类型"), QStringLiteral("1"),
                                  QStringLiteral("7")};
    MaintenanceTables::save(db(), Entry::RecordType, batch);
    const auto page = [&](const char* type) {
        return Sql::scalar(db(),
                           QStringLiteral("SELECT InitialPage FROM EH_MedType WHERE MedType = ?"),
                           {QString::fromUtf8(type)});
    };
    // The marker is set on the new type and on a type with an empty page. A type that holds a
    // document keeps it, and one whose page is null keeps null.
    EXPECT_EQ(page("新类型").toString(), QStringLiteral("无内容"));
    EXPECT_EQ(page("空白记录").toString(), QStringLiteral("无内容"));
    EXPECT_EQ(page("入院记录").toString(), QStringLiteral("<doc/>"));
    EXPECT_TRUE(page("无页记录").isNull());
    // The new type, numbered 9, is read after the three seeded types.
    EXPECT_EQ(column(Entry::RecordType, 1),
              (QStringList{"入院记录", "无页记录", "空白记录", "新类型"}));
}

TEST_P(MaintenanceTablesTest, parameters_and_codes_keep_their_keys_and_take_values_with_quotes)
{
    MaintenanceTables::Batch batch;
    // The parameter row is addressed by its key, found here by name. Only the value column 2 is
    // edited; the key is not.
    batch.changes.append(
        {keyOf(Entry::System, 1, QStringLiteral("当前住院号")), 2, QStringLiteral("00000100")});
    MaintenanceTables::save(db(), Entry::System, batch);
    // The value comes back as "00000100" with its leading zeros, so it is kept as text, not
    // converted to a number.
    EXPECT_EQ(column(Entry::System, 2), (QStringList{"是", "00000100", "否"}));

    MaintenanceTables::Batch codes;
    // The apostrophe in the name checks that a quote inside a value reaches the table unaltered.
    codes.inserts << QVariantList{QStringLiteral("K35.9"), QStringLiteral("JXLWY"), QVariant(),
                                  QStringLiteral("急性阑尾炎 (O'Brien)")};
    MaintenanceTables::save(db(), Entry::DiseaseCode, codes);
    EXPECT_EQ(column(Entry::DiseaseCode, 3),
              (QStringList{"急性心肌梗死", "肺炎", "急性阑尾炎 (O'Brien)"}));
}

TEST_P(MaintenanceTablesTest, department_choices_come_from_the_dictionary_in_its_order)
{
    // offices lists department names in the dictionary's own order, the same order load returns
    // for Office.
    EXPECT_EQ(MaintenanceTables::offices(db()), (QStringList{"心内科", "普外科", "信息科"}));
}

// Every test above runs once for each engine from allEngines(), and EngineName names each run.
INSTANTIATE_TEST_SUITE_P(Engines, MaintenanceTablesTest, testing::ValuesIn(allEngines()),
                         EngineName());

} // namespace

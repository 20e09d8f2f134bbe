#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include "data/Schema.h"
#include "data/Sql.h"

#include <QSqlRecord>

class SchemaTest : public DbTest
{
};

TEST_P(SchemaTest, new_database_stands_at_latest_version_and_rerun_is_harmless)
{
    EXPECT_EQ(Schema::currentVersion(db()), Schema::latestVersion());
    const auto steps = [&] {
        return Sql::scalar(db(), QStringLiteral("SELECT count(*) FROM schema_version")).toInt();
    };
    const int applied = steps();
    EXPECT_GE(applied, 2);
    Sql::exec(db(), QStringLiteral("INSERT INTO EH_System (Type, Parameter) VALUES (?, ?)"),
              {QStringLiteral("a"), QStringLiteral("b")});
    Schema::upgrade(db());
    EXPECT_EQ(Schema::currentVersion(db()), Schema::latestVersion());
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("SELECT count(*) FROM EH_System")).toInt(), 1);
    EXPECT_EQ(steps(), applied);
}

TEST_P(SchemaTest, tables_keep_their_names_and_columns_read_by_name)
{
    for (const char* table :
         {"EH_User",       "EH_System",       "EH_MedType",      "EH_MedNote",   "EH_MedNoteOut",
          "EH_PatBasInf",  "EH_PatBasInfOut", "EH_PatSwith",     "EH_AllCity",   "EH_Folk",
          "EH_Occupation", "EH_Marriage",     "EH_MedOffice",    "EH_Gx",        "EH_BedRoom",
          "EH_PatIdLen",   "EH_Templet",      "EH_SmallTemplet", "EH_WriteHelp", "EH_ClinicProgram",
          "EH_Jbbm",       "EMR_TWD",         "EMR_TWDclz",      "EH_Psyp",      "EH_cqyz",
          "Eh_blth"}) {
        SCOPED_TRACE(table);
        EXPECT_NO_THROW(
            Sql::exec(db(), QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table))));
    }
    // Chinese column names and the quoted "Limit" column work unquoted / as written on both
    // engines.
    Sql::exec(
        db(),
        QStringLiteral("INSERT INTO EH_Jbbm (ICD, 拼音码, 自定义码, 疾病名称) VALUES (?, ?, ?, ?)"),
        {QStringLiteral("I21.9"), QStringLiteral("JXXJGS"), QString(),
         QStringLiteral("急性心肌梗死")});
    const QSqlRecord r = Sql::first(db(), QStringLiteral("SELECT * FROM EH_Jbbm WHERE 拼音码 = ?"),
                                    {QStringLiteral("JXXJGS")});
    EXPECT_EQ(Sql::text(r, QStringLiteral("疾病名称")), QStringLiteral("急性心肌梗死"));
    Sql::exec(db(),
              QStringLiteral("INSERT INTO EH_MedType (MedId, MedType, \"Limit\") VALUES (?, ?, ?)"),
              {1, QStringLiteral("入院记录"), QStringLiteral("1")});
    EXPECT_EQ(Sql::text(Sql::first(db(), QStringLiteral("SELECT * FROM EH_MedType")),
                        QStringLiteral("Limit")),
              QStringLiteral("1"));
}

TEST_P(SchemaTest, unique_keys_refuse_a_second_document_user_or_admission)
{
    const QString doc = QStringLiteral("INSERT INTO EH_MedNote (PatId, MedType) VALUES (?, ?)");
    const QVariantList docValues = {QStringLiteral("1001"), QStringLiteral("入院记录")};
    Sql::exec(db(), doc, docValues);
    EXPECT_THROW(Sql::exec(db(), doc, docValues), DbError);
    const QString user = QStringLiteral("INSERT INTO EH_User (MedOffice, UserName) VALUES (?, ?)");
    const QVariantList userValues = {QStringLiteral("内科"), QStringLiteral("张三")};
    Sql::exec(db(), user, userValues);
    EXPECT_THROW(Sql::exec(db(), user, userValues), DbError);
    const QString adm = QStringLiteral("INSERT INTO EH_PatBasInf (PatId, InDate) VALUES (?, ?)");
    const QVariantList admValues = {QStringLiteral("1001"), QStringLiteral("2026-01-01 00:00:00")};
    Sql::exec(db(), adm, admValues);
    EXPECT_THROW(Sql::exec(db(), adm, admValues), DbError);
    // A second admission of the same number at another time is allowed.
    EXPECT_NO_THROW(
        Sql::exec(db(), QStringLiteral("INSERT INTO EH_PatBasInf (PatId, InDate) VALUES "
                                       "('1001', '2026-02-01 00:00:00')")));
}

TEST_P(SchemaTest, failed_statement_inside_transaction_leaves_nothing_behind)
{
    try {
        Transaction t(db());
        Sql::exec(db(), QStringLiteral("INSERT INTO EH_System (Type, Parameter) VALUES (?, ?)"),
                  {QStringLiteral("x"), QStringLiteral("y")});
        Sql::exec(db(), QStringLiteral("INSERT INTO no_such_table VALUES (1)"));
        t.commit();
        FAIL() << "the second statement should have failed";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.text().isEmpty());
    }
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("SELECT count(*) FROM EH_System")).toInt(), 0);
}

TEST_P(SchemaTest, values_with_quotes_are_stored_as_typed)
{
    const QString name = QStringLiteral("O'Neil'); DROP TABLE EH_User; --");
    Sql::exec(db(), QStringLiteral("INSERT INTO EH_User (MedOffice, UserName) VALUES (?, ?)"),
              {QStringLiteral("内科"), name});
    EXPECT_EQ(
        Sql::scalar(db(), QStringLiteral("SELECT UserName FROM EH_User WHERE UserName = ?"), {name})
            .toString(),
        name);
}

TEST_P(SchemaTest, database_newer_than_the_program_is_refused_untouched)
{
    Sql::exec(db(), QStringLiteral("INSERT INTO schema_version (version, applied) VALUES (?, ?)"),
              {Schema::latestVersion() + 1, QStringLiteral("later")});
    EXPECT_THROW(Schema::upgrade(db()), DbError);
    EXPECT_EQ(Schema::currentVersion(db()), Schema::latestVersion() + 1);
}

// Steps are numbered when planned and may land out of order: a database made by a build that had
// a later step but not an earlier one gets the earlier one on the next upgrade.
TEST_P(SchemaTest, a_step_missing_below_the_highest_recorded_is_applied)
{
    for (const char* index :
         {"EH_PatBasInf_OfficeDate", "EH_PatBasInf_InDate", "EH_PatSwith_PatId", "EH_Jbbm_ICD"})
        Sql::exec(db(), QStringLiteral("DROP INDEX %1").arg(QLatin1String(index)));
    Sql::exec(db(), QStringLiteral("ALTER TABLE EH_PatBasInf DROP COLUMN PigeonholeDT"));
    Sql::exec(db(), QStringLiteral("DELETE FROM schema_version WHERE version = ?"), {7});
    ASSERT_EQ(Schema::currentVersion(db()), Schema::latestVersion());
    ASSERT_GT(Schema::latestVersion(), 7);

    Schema::upgrade(db());
    EXPECT_EQ(Sql::scalar(db(),
                          QStringLiteral("SELECT count(*) FROM schema_version WHERE version = ?"),
                          {7})
                  .toInt(),
              1);
    EXPECT_NO_THROW(Sql::exec(db(), QStringLiteral("UPDATE EH_PatBasInf SET PigeonholeDT = ?"),
                              {QStringLiteral("2026-01-01 00:00:00")}));
}

// A database saved before record lengths were kept: the records never written are known to be
// empty at once, the others are left to be measured; saved texts stay as they are.
TEST_P(SchemaTest, upgrade_to_kept_lengths_marks_unwritten_records_and_keeps_the_rest)
{
    // The database as it stood before: without the columns, the index and the version row.
    Sql::exec(db(), QStringLiteral("DROP INDEX IF EXISTS EH_MedNote_Worklist"));
    Sql::exec(db(), QStringLiteral("DROP INDEX EH_MedNoteHistory_PatNo"));
    Sql::exec(db(), QStringLiteral("ALTER TABLE EH_MedNote DROP COLUMN PlainLength"));
    Sql::exec(db(), QStringLiteral("ALTER TABLE EH_MedNote DROP COLUMN SubmitTime"));
    Sql::exec(db(), QStringLiteral("DELETE FROM schema_version WHERE version = ?"), {9});
    const QStringList texts = {QStringLiteral("无内容"), QStringLiteral("  无内容 "), QString(),
                               QStringLiteral("<document>写好的</document>")};
    for (int i = 0; i < texts.size(); ++i)
        Sql::exec(
            db(),
            QStringLiteral("INSERT INTO EH_MedNote (PatId, MedType, MedNote) VALUES (?, ?, ?)"),
            {QStringLiteral("1001"), QStringLiteral("类型%1").arg(i), texts[i]});
    Sql::exec(db(), QStringLiteral("INSERT INTO EH_MedNote (PatId, MedType) VALUES (?, ?)"),
              {QStringLiteral("1001"), QStringLiteral("无文字")});

    Schema::upgrade(db());
    EXPECT_EQ(Schema::currentVersion(db()), Schema::latestVersion());
    const QList<QSqlRecord> rows = Sql::rows(
        db(),
        QStringLiteral("SELECT MedType, PlainLength, MedNote FROM EH_MedNote ORDER BY PatNo"));
    ASSERT_EQ(rows.size(), 5);
    const QList<QVariant> lengths = {0, 0, 0, QVariant(), 0};
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].value(0).toString().toStdString());
        EXPECT_EQ(rows[i].value(1).isNull(), lengths[i].isNull());
        if (!lengths[i].isNull())
            EXPECT_EQ(rows[i].value(1).toInt(), 0);
    }
    EXPECT_EQ(rows[3].value(2).toString(), texts[3]);
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemaTest, testing::ValuesIn(allEngines()), EngineName());

// The condition builder: what the condition list shows, the WHERE clause and the bound values built
// from the same conditions, and the rows they find on both engines, hostile values included.
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include "data/ComprehensiveQuery.h"
#include "data/Sql.h"
#include "queries/QueryConditions.h"

using ComprehensiveQuery::Source;

namespace {

// One condition as typed in the window: field, relation and value, plus the logic word joining it
// to the condition before; the default is "并且" (and).
struct Input
{
    const char* field;
    const char* relation;
    const char* value;
    const char* logic = "并且";
};

// Admissions whose names and complaints carry the characters that broke the old statements.
void addAdmission(const QSqlDatabase& db, const QString& patId, const QString& name,
                  const QString& complaint, const QString& inDate, const QString& status = "0")
{
    // Office, sex and age are fixed, and status defaults to "0", the PigeonholeTag the in-hospital
    // search finds; the OR case below finds all five rows.
    Sql::exec(db,
              QStringLiteral("INSERT INTO EH_PatBasInf (PatId, PatName, MainNarrative, InDate, "
                             "PigeonholeTag, MedOffice, Sex, Age) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
              {patId, name, complaint, inDate, status, QStringLiteral("心血管内科"),
               QStringLiteral("男"), QStringLiteral("60")});
}

class QueryConditionsTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        addAdmission(db(), "1001", "张三", "胸痛2小时", "2026-01-05 08:00:00");
        // The fixture rows hold a quote, a percent sign, an underscore and a backslash, which the
        // searches must match as plain characters.
        addAdmission(db(), "1002", "张O'Neil", "主诉不详", "2026-01-10 09:30:00");
        addAdmission(db(), "1003", "李四", "咳嗽3天，体温40%以上", "2026-02-01 10:00:00");
        addAdmission(db(), "1004", "王_五", "头晕1周", "2026-02-15 11:00:00");
        addAdmission(db(), "1005", "赵六", "胸闷\\气短", "2026-03-01 12:00:00");
    }

    // Every add must return an empty message, meaning accepted. The built conditions are copied
    // out for checks when asked, and the 住院号 column is found by its title because the result's
    // column order comes from the query.
    QStringList patIds(const QList<Input>& inputs, QueryConditions* filled = nullptr)
    {
        QueryConditions conditions(Source::InHospital);
        for (const Input& i : inputs)
            EXPECT_TRUE(conditions
                            .add(QString::fromUtf8(i.field), QString::fromUtf8(i.relation),
                                 QString::fromUtf8(i.value), QString::fromUtf8(i.logic))
                            .isEmpty());
        if (filled)
            *filled = conditions;
        const auto result =
            ComprehensiveQuery::run(db(), Source::InHospital, conditions.conditions());
        QStringList out;
        const qsizetype column = result.titles.indexOf(QStringLiteral("住院号"));
        for (const QVariantList& row : result.rows)
            out << row.at(column).toString();
        return out;
    }
};

TEST_P(QueryConditionsTest, texts_clause_values_and_rows_for_each_relation_and_logic)
{
    struct Case
    {
        QList<Input> inputs;
        QStringList lines;
        QString where; // as the statement holds it, between "WHERE (" and ")"
        QStringList values;
        QStringList found;
    };
    // PostgreSQL matches "包含" with ILIKE and SQLite with LIKE; both escape with a backslash.
    const bool pg = GetParam() == TestDatabase::Engine::PostgreSQL;
    const QString like = pg ? QStringLiteral("ILIKE") : QStringLiteral("LIKE");
    // The first line of the list has no logic word, and later lines start with two spaces, the
    // logic word, and a double space before the relation. "包含" wraps the value in percent signs.
    // ">" leaves out the row at exactly that time. ">=" with a bare date still includes later
    // times that day, because it compares text.
    const QList<Case> cases = {
        {{{"住院号", "=", "1001"}, {"姓名", "包含", "张"}},
         {QStringLiteral("住院号 = '1001'"), QStringLiteral("  并且 姓名  包含 '%张%'")},
         QStringLiteral("PatId = ? AND PatName %1 ? ESCAPE '\\'").arg(like),
         {QStringLiteral("1001"), QStringLiteral("%张%")},
         {QStringLiteral("1001")}},
        {{{"入院日期", ">", "2026-02-01 10:00:00"}},
         {QStringLiteral("入院日期 > '2026-02-01 10:00:00'")},
         QStringLiteral("InDate > ?"),
         {QStringLiteral("2026-02-01 10:00:00")},
         {QStringLiteral("1004"), QStringLiteral("1005")}},
        {{{"入院日期", "<", "2026-01-10 09:30:00"}},
         {QStringLiteral("入院日期 < '2026-01-10 09:30:00'")},
         QStringLiteral("InDate < ?"),
         {QStringLiteral("2026-01-10 09:30:00")},
         {QStringLiteral("1001")}},
        {{{"入院日期", ">=", "2026-02-15"}, {"入院日期", "<=", "2026-02-15 23:59:59"}},
         {QStringLiteral("入院日期 >= '2026-02-15'"),
          QStringLiteral("  并且 入院日期  <= '2026-02-15 23:59:59'")},
         QStringLiteral("InDate >= ? AND InDate <= ?"),
         {QStringLiteral("2026-02-15"), QStringLiteral("2026-02-15 23:59:59")},
         {QStringLiteral("1004")}},
        {{{"住院号", "<>", "1001"}, {"住院号", "=", "1001", "或者"}},
         {QStringLiteral("住院号 <> '1001'"), QStringLiteral("  或者 住院号  = '1001'")},
         QStringLiteral("PatId <> ? OR PatId = ?"),
         {QStringLiteral("1001"), QStringLiteral("1001")},
         {QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003"),
          QStringLiteral("1004"), QStringLiteral("1005")}},
        // Values are trimmed, as the list shows them.
        {{{"姓名", "=", "  李四 "}},
         {QStringLiteral("姓名 = '李四'")},
         QStringLiteral("PatName = ?"),
         {QStringLiteral("李四")},
         {QStringLiteral("1003")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join(QString()).toStdString());
        QueryConditions conditions(Source::InHospital);
        const QStringList found = patIds(c.inputs, &conditions);
        EXPECT_EQ(conditions.lines(), c.lines);
        const auto statement =
            ComprehensiveQuery::build(Source::InHospital, conditions.conditions(), {}, pg);
        EXPECT_TRUE(statement.sql.contains(QStringLiteral("WHERE (") + c.where + ')'))
            << statement.sql.toStdString();
        QStringList values;
        for (const QVariant& v : statement.values)
            values << v.toString();
        // The last bound value is the status condition the search adds itself, so it is dropped
        // before comparing with the user's values.
        values.removeLast(); // the status
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(found, c.found);
    }
}

// Values that used to break or rewrite the statement are simply looked for.
TEST_P(QueryConditionsTest, hostile_values_are_searched_for_as_written)
{
    struct Case
    {
        Input input;
        QStringList found;
    };
    // A logic word or field name inside a value stays a value. The % and _ wildcards and the
    // backslash are escaped, so they match only rows that contain those characters.
    const QList<Case> cases = {
        {{"姓名", "=", "张O'Neil"}, {QStringLiteral("1002")}},
        {{"姓名", "包含", "O'N"}, {QStringLiteral("1002")}},
        // A field name inside a value stays a value.
        {{"主诉", "包含", "主诉"}, {QStringLiteral("1002")}},
        {{"主诉", "=", "主诉不详"}, {QStringLiteral("1002")}},
        {{"主诉", "包含", "并且"}, {}},
        // Wildcards and the escape character are characters.
        {{"主诉", "包含", "%"}, {QStringLiteral("1003")}},
        {{"主诉", "包含", "40%"}, {QStringLiteral("1003")}},
        {{"姓名", "包含", "_"}, {QStringLiteral("1004")}},
        {{"主诉", "包含", "\\"}, {QStringLiteral("1005")}},
        // Crafted statements find nothing and change nothing.
        {{"姓名", "=", "' OR '1'='1"}, {}},
        {{"姓名", "包含", "' OR 1=1 --"}, {}},
        {{"住院号", "=", "1001'; DELETE FROM EH_PatBasInf; --"}, {}},
        {{"姓名", "包含", "%' OR PatId LIKE '%"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.value);
        EXPECT_EQ(patIds({c.input}), c.found);
    }
    // The count is still 5 after all the cases, so the value with a DELETE statement in it changed
    // nothing.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("SELECT count(*) FROM EH_PatBasInf")).toInt(), 5);
}

TEST_P(QueryConditionsTest, removing_the_first_condition_makes_the_next_one_first)
{
    QueryConditions conditions(Source::InHospital);
    conditions.add(QStringLiteral("住院号"), QStringLiteral("="), QStringLiteral("1001"),
                   QStringLiteral("并且"));
    conditions.add(QStringLiteral("姓名"), QStringLiteral("包含"), QStringLiteral("四"),
                   QStringLiteral("或者"));
    // Removing the first condition drops the "或者" before the second, so it stands alone and finds
    // only the 四 row.
    conditions.remove(0);
    EXPECT_EQ(conditions.lines(), QStringList{QStringLiteral("姓名 包含 '%四%'")});
    const auto result = ComprehensiveQuery::run(db(), Source::InHospital, conditions.conditions());
    ASSERT_EQ(result.rows.size(), 1);
    // Indexes past the end or below zero are ignored, and the remaining condition stays.
    conditions.remove(5);
    conditions.remove(-1);
    EXPECT_EQ(conditions.conditions().size(), 1);
}

TEST(QueryConditionsRules, empty_value_is_refused_and_nothing_added)
{
    QueryConditions conditions(Source::Transfers);
    // A value that is only blanks is trimmed to empty and refused with a message, and the list
    // stays empty.
    EXPECT_EQ(conditions.add(QStringLiteral("原科室"), QStringLiteral("="), QStringLiteral("   "),
                             QStringLiteral("并且")),
              QStringLiteral("请在值中输入内容后再按“添加”键!"));
    EXPECT_TRUE(conditions.isEmpty());
    EXPECT_TRUE(conditions.lines().isEmpty());
}

TEST(QueryConditionsRules, each_search_offers_its_own_names)
{
    // Each search offers its own field names, in this order; 归档时间 and 登记人员 appear only for
    // discharged patients.
    EXPECT_EQ(ComprehensiveQuery::conditionFields(Source::InHospital).join(' '),
              QStringLiteral("住院号 入院日期 姓名 性别 年龄 民族 籍贯 职业 婚姻 住院科室 主治医师 "
                             "床位 工作单位 家庭住址 登记时间 操作员 主诉"));
    EXPECT_EQ(ComprehensiveQuery::conditionFields(Source::Discharged).join(' '),
              QStringLiteral("住院号 入院日期 姓名 性别 年龄 民族 籍贯 职业 婚姻 住院科室 主治医师 "
                             "床位 工作单位 家庭住址 登记时间 登记人员 操作员 主诉 归档时间"));
    EXPECT_EQ(ComprehensiveQuery::conditionFields(Source::Transfers).join(' '),
              QStringLiteral("住院号 姓名 性别 年龄 原科室 原医师 现科室 现医师"));
    // A name of another search never reaches a statement.
    ComprehensiveQuery::Condition transferOnly;
    transferOnly.field = QStringLiteral("原科室");
    transferOnly.value = QStringLiteral("x");
    // build throws invalid_argument for a field name from another search or a raw column name. It
    // also throws for an empty condition list on the discharged search.
    EXPECT_THROW(ComprehensiveQuery::build(Source::InHospital, {transferOnly}),
                 std::invalid_argument);
    ComprehensiveQuery::Condition column;
    column.field = QStringLiteral("PatId");
    column.value = QStringLiteral("x");
    EXPECT_THROW(ComprehensiveQuery::build(Source::Discharged, {column}), std::invalid_argument);
    EXPECT_THROW(ComprehensiveQuery::build(Source::Discharged, {}), std::invalid_argument);
}

// One instance per engine, so every relation and every value is checked on both SQLite and
// PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, QueryConditionsTest, testing::ValuesIn(allEngines()),
                         EngineName());

} // namespace

// The three searches: which admissions each lists by status, with which columns.
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include "data/ComprehensiveQuery.h"
#include "data/Sql.h"

using ComprehensiveQuery::Condition;
using ComprehensiveQuery::Logic;
using ComprehensiveQuery::Relation;
using ComprehensiveQuery::Source;

namespace {

// fromUtf8 keeps the Chinese field names and values as written. Logic defaults to And, so only the
// conditions meant to be joined by Or name it.
Condition condition(const char* field, Relation relation, const char* value,
                    Logic logic = Logic::And)
{
    Condition c;
    c.field = QString::fromUtf8(field);
    c.relation = relation;
    c.value = QString::fromUtf8(value);
    c.logic = logic;
    return c;
}

// The fixture runs once per engine; SetUp returns early when the base class has skipped the test,
// so no inserts go to an engine that is not there.
class QueryStatementsTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // One admission per status, all in one department; 2004 was registered by 周护士.
        const char* statuses[] = {"0", "1", "8", "9"};
        // Row i gets PatId 200(i+1), status statuses[i] and month i+1. So 2001 has status 0, 2002
        // status 1, 2003 status 8 and 2004 status 9. Only 2004 carries operator 周护士 and archiving
        // time 2026-04-20; the other three get an empty QString().
        for (int i = 0; i < 4; ++i)
            Sql::exec(
                db(),
                QStringLiteral("INSERT INTO EH_PatBasInf (PatId, PatName, InDate, PigeonholeTag, "
                               "MedOffice, DetailedAddress, Operator, PigeonholeDT, BedName) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("200%1").arg(i + 1), QStringLiteral("病人%1").arg(i + 1),
                 QStringLiteral("2026-0%1-01 08:00:00").arg(i + 1), QString::fromUtf8(statuses[i]),
                 QStringLiteral("呼吸内科"), QStringLiteral("中山路%1号").arg(i + 1),
                 i == 3 ? QStringLiteral("周护士") : QStringLiteral("吴护士"),
                 i == 3 ? QStringLiteral("2026-04-20 10:00:00") : QString(),
                 QStringLiteral("%1床").arg(i + 1)});
        // A single transfer, for 2001, from 心血管内科/王医生 to 呼吸内科/何医生, for the transfer test.
        Sql::exec(db(),
                  QStringLiteral("INSERT INTO EH_PatSwith (PatId, PatName, Sex, Age, "
                                 "SouMedOffice, SouMainDoctor, DesMedOffice, DesMainDoctor, "
                                 "SwDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {QStringLiteral("2001"), QStringLiteral("病人1"), QStringLiteral("男"),
                   QStringLiteral("60岁"), QStringLiteral("心血管内科"), QStringLiteral("王医生"),
                   QStringLiteral("呼吸内科"), QStringLiteral("何医生"),
                   QStringLiteral("2026-01-02 09:00:00")});
    }

    // Returns the 住院号 of each result row, in result order; titles receives the column titles when
    // given. Callers keep 住院号 among the columns, either by default or by choosing it.
    QStringList found(Source source, const QList<Condition>& conditions,
                      const QStringList& fields = {}, QStringList* titles = nullptr)
    {
        const auto r = ComprehensiveQuery::run(db(), source, conditions, fields);
        if (titles)
            *titles = r.titles;
        QStringList ids;
        // The column is found by its title because chosen fields can put 住院号 at a different
        // position.
        const qsizetype column = r.titles.indexOf(QStringLiteral("住院号"));
        for (const QVariantList& row : r.rows)
            ids << row.at(column).toString();
        return ids;
    }
};

TEST_P(QueryStatementsTest, each_search_lists_the_admissions_of_its_status)
{
    const QList<Condition> office = {condition("住院科室", Relation::Equal, "呼吸内科")};
    QStringList titles;
    // All four rows share the department, but only 2001 (status 0) comes back with the default
    // columns.
    EXPECT_EQ(found(Source::InHospital, office, {}, &titles), QStringList{QStringLiteral("2001")});
    EXPECT_EQ(titles.join(' '),
              QStringLiteral("序号 住院号 入院日期 病人姓名 性别 年龄 主诉 民族 详细住址 职业 "
                             "住院科室 主治医师 工作单位 操作员 婚姻 床号"));
    // Only 2004 (status 9) comes back, with the same 16 default columns.
    EXPECT_EQ(found(Source::Discharged, office, {}, &titles), QStringList{QStringLiteral("2004")});
    EXPECT_EQ(titles.size(), 16);
    // With chosen fields the search also lists returned and archived admissions, in the list's
    // order of fields, but never a deleted registration.
    EXPECT_EQ(
        found(Source::InHospital, office,
              {QStringLiteral("姓名"), QStringLiteral("住院号"), QStringLiteral("家庭住址")},
              &titles),
        (QStringList{QStringLiteral("2001"), QStringLiteral("2002"), QStringLiteral("2004")}));
    // The ids found above are 2001, 2002 and 2004, so statuses 0, 1 and 9 pass and 8 does not. The
    // titles come back as 住院号, 姓名, 家庭住址: the list's order, not the order requested.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("住院号"), QStringLiteral("姓名"),
                                   QStringLiteral("家庭住址")}));
}

// "或者" among the user's conditions once let rows of every status through the status filter.
TEST_P(QueryStatementsTest, an_or_condition_does_not_reach_past_the_status)
{
    // The three ids are joined by Or. A result of just 2001 for in-hospital shows the status
    // filter still applies to every Or branch rather than only to the last one.
    const QList<Condition> any = {condition("住院号", Relation::Equal, "2003"),
                                  condition("住院号", Relation::Equal, "2004", Logic::Or),
                                  condition("住院号", Relation::Equal, "2001", Logic::Or)};
    EXPECT_EQ(found(Source::InHospital, any), QStringList{QStringLiteral("2001")});
    EXPECT_EQ(found(Source::Discharged, any), QStringList{QStringLiteral("2004")});
    // With chosen fields, statuses 0, 1 and 9 qualify, so 2004 joins 2001 while 2003 stays out.
    EXPECT_EQ(found(Source::InHospital, any, {QStringLiteral("住院号")}),
              (QStringList{QStringLiteral("2001"), QStringLiteral("2004")}));
}

// 家庭住址 is the street address, 登记人员 the registering user, 归档时间 the archiving time.
TEST_P(QueryStatementsTest, every_offered_name_reaches_a_column)
{
    // Each name hits only 2004: 中山路4号 is its DetailedAddress, 周护士 its Operator, 2026-04-20 its
    // PigeonholeDT.
    EXPECT_EQ(found(Source::Discharged, {condition("家庭住址", Relation::Contains, "中山路4")}),
              QStringList{QStringLiteral("2004")});
    EXPECT_EQ(found(Source::Discharged, {condition("登记人员", Relation::Equal, "周护士")}),
              QStringList{QStringLiteral("2004")});
    EXPECT_EQ(
        found(Source::Discharged, {condition("归档时间", Relation::GreaterOrEqual, "2026-04-20")}),
        QStringList{QStringLiteral("2004")});
    // Contains "x" matches nothing, but it builds and runs a statement for each offered name on
    // each source, so a name with no column throws. SCOPED_TRACE shows which name failed.
    for (const Source source : {Source::InHospital, Source::Discharged, Source::Transfers}) {
        for (const QString& name : ComprehensiveQuery::conditionFields(source)) {
            SCOPED_TRACE(name.toStdString());
            Condition c;
            c.field = name;
            c.relation = Relation::Contains;
            c.value = QStringLiteral("x");
            EXPECT_NO_THROW(ComprehensiveQuery::run(db(), source, {c}));
        }
    }
    // Each selectable field chosen alone must be the only title and must still find 2001, which
    // has an in-hospital status.
    for (const QString& name : ComprehensiveQuery::selectableFields()) {
        SCOPED_TRACE(name.toStdString());
        const auto r = ComprehensiveQuery::run(
            db(), Source::InHospital, {condition("住院号", Relation::Equal, "2001")}, {name});
        EXPECT_EQ(r.titles, QStringList{name});
        EXPECT_EQ(r.rows.size(), 1);
    }
}

TEST_P(QueryStatementsTest, transfers_are_listed_with_both_departments)
{
    QStringList titles;
    const auto r = ComprehensiveQuery::run(db(), Source::Transfers,
                                           {condition("原科室", Relation::Equal, "心血管内科"),
                                            condition("现医师", Relation::Equal, "何医生")});
    // Default transfer columns; 序号 is column 0, so 住院号 is column 1 and 原住院科室 column 5.
    EXPECT_EQ(r.titles.join(' '), QStringLiteral("序号 住院号 姓名 性别 年龄 原住院科室 "
                                                 "原主治医师 现住院科室 现主治医师"));
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0][1].toString(), QStringLiteral("2001"));
    EXPECT_EQ(r.rows[0][5].toString(), QStringLiteral("心血管内科"));
    // 呼吸内科 is only the destination, so a source-department filter on it must find nothing. This
    // shows 原科室 reads the source column.
    EXPECT_TRUE(
        found(Source::Transfers, {condition("原科室", Relation::Equal, "呼吸内科")}).isEmpty());
}

// Each test runs once per engine from allEngines(), named by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, QueryStatementsTest, testing::ValuesIn(allEngines()),
                         EngineName());

} // namespace

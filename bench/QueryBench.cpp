// The comprehensive query over 100,000 admissions (ten years of a hospital, most of them
// archived), three conditions each, on SQLite and (when EH_TEST_PG names a server) on PostgreSQL.
// Target: within 100 ms per search, rows read included.
//   scripts/bench.sh --benchmark_filter=Query
#include <benchmark/benchmark.h>

#include "BenchDatabases.h"
#include "data/ComprehensiveQuery.h"
#include "data/Sql.h"
#include "data/seed/BatchInsert.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRandomGenerator>

using ComprehensiveQuery::Condition;
using ComprehensiveQuery::Logic;
using ComprehensiveQuery::Relation;
using ComprehensiveQuery::Source;

namespace {

// Admission count; the fill loop makes exactly this many rows, with PatId running from 10000000 to
// 10099999.
constexpr int Admissions = 100000;
// Twelve offices, matching random.bounded(12) below; index 0 is the cardiology office two searches
// filter on, and the index also goes into the doctor's name.
const char* const Offices[] = {"心血管内科", "呼吸内科", "普通外科", "妇产科",
                               "神经内科",   "消化内科", "骨科",     "泌尿外科",
                               "儿科",       "肾内科",   "内分泌科", "肿瘤科"};
const char* const Surnames[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴",
                                "徐", "孙", "胡", "朱", "高", "林", "何", "郭", "马", "罗"};
const char* const Given[] = {"建华", "秀英", "志强", "丽", "国平", "红梅", "海波", "静",
                             "明",   "敏",   "永刚", "芳", "文杰", "玉兰", "立新", "婷"};
const char* const Complaints[] = {"胸痛2小时",     "咳嗽、咳痰3天", "腹痛1天", "头晕1周",
                                  "发热2天",       "心悸1月",       "气促1周", "停经39周",
                                  "反复胸闷3年",   "腰痛3天",       "呕吐1天", "乏力2月",
                                  "双下肢水肿1周", "头痛3天",       "便血2天", "尿频、尿急3天",
                                  "右上腹痛2天",   "肢体麻木1周",   "皮疹3天", "多饮多尿1月"};

// Seeds EH_PatBasInf with the same admissions on each engine. Every value comes from one
// fixed-seed generator, so the order of the bounded() calls decides the data: reordering or adding
// a draw changes every later row and the row counts the searches report.
void fill(const QSqlDatabase& db)
{
    // All 100,000 inserts go into one transaction; finish() is called before commit() so whatever
    // it still writes lands inside it.
    Transaction t(db);
    BatchInsert rows(db, QStringLiteral("EH_PatBasInf"),
                     {QStringLiteral("PatId"), QStringLiteral("PatName"), QStringLiteral("Sex"),
                      QStringLiteral("Age"), QStringLiteral("MedOffice"),
                      QStringLiteral("MainDoctor"), QStringLiteral("InDate"),
                      QStringLiteral("MainNarrative"), QStringLiteral("PigeonholeTag"),
                      QStringLiteral("Operator"), QStringLiteral("BedName")});
    // Each row steps 3150 s and adds an offset of 0 to 2999 s, so admission times strictly
    // increase: neighbours differ by at least 3150 - 2999 = 151 s. i * 7919 peaks near 7.9e8,
    // inside int range, and the last row falls about 3,646 days after this start.
    const QDateTime first(QDate(2016, 4, 1), QTime(8, 0));
    QRandomGenerator random(20260301); // the same hospital every run
    for (int i = 0; i < Admissions; ++i) {
        // About 27 admissions a day over ten years; the last few hundred are still in hospital.
        const QDateTime inDate = first.addSecs(qint64(i) * 3150 + (i * 7919) % 3000);
        // The last 400 rows (i >= 99600) get "0"; of the rest, each i divisible by 97, starting
        // with i = 0, gets "8", 1,027 rows in all; the others get "9".
        const QString status = i >= Admissions - 400 ? QStringLiteral("0")
                               : i % 97 == 0         ? QStringLiteral("8")
                                                     : QStringLiteral("9");
        // Drawn once and used for both the office name and the doctor name, so each doctor belongs
        // to one office and 医生0_1 appears only in 心血管内科.
        const int office = int(random.bounded(12));
        // One complaint in a few hundred is rare (咯血); the rest are spread over the list.
        const QString complaint = random.bounded(400) == 0
                                      ? QStringLiteral("咯血1天")
                                      : QString::fromUtf8(Complaints[random.bounded(20)]);
        // Values follow the column list: ages 18 to 87, doctors 医生<office>_0 to _5, nurses 护士0 to
        // 8, beds 1床 to 40床. The rare complaint hits about 1 row in 400, near 250 in all.
        rows.add({QStringLiteral("%1").arg(10000000 + i),
                  QString::fromUtf8(Surnames[random.bounded(20)]) +
                      QString::fromUtf8(Given[random.bounded(16)]),
                  random.bounded(2) ? QStringLiteral("男") : QStringLiteral("女"),
                  QString::number(18 + random.bounded(70)), QString::fromUtf8(Offices[office]),
                  QStringLiteral("医生%1_%2").arg(office).arg(random.bounded(6)),
                  inDate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), complaint, status,
                  QStringLiteral("护士%1").arg(random.bounded(9)),
                  QStringLiteral("%1床").arg(random.bounded(40) + 1)});
    }
    rows.finish();
    t.commit();
}

// Builds one search condition; logic defaults to And, so only conditions joined by Or pass it.
Condition condition(const char* field, Relation relation, const QString& value,
                    Logic logic = Logic::And)
{
    Condition c;
    c.field = QString::fromUtf8(field);
    c.relation = relation;
    c.value = value;
    c.logic = logic;
    return c;
}

// One benchmarked search: name goes into the report label, source and conditions are passed
// unchanged to ComprehensiveQuery::run.
struct Search
{
    const char* name;
    Source source;
    QList<Condition> conditions;
};

// A search's position here is the second benchmark argument and args() sizes its range from this
// list, so a search added here is benchmarked with no other change, while reordering renumbers the
// runs.
QList<Search> searches()
{
    return {
        // Who of cardiology was discharged since last spring with a name like 张...
        {"Discharged office+date+name",
         Source::Discharged,
         {condition("住院科室", Relation::Equal, QStringLiteral("心血管内科")),
          condition("入院日期", Relation::GreaterOrEqual, QStringLiteral("2025-04-01")),
          condition("姓名", Relation::Contains, QStringLiteral("张"))}},
        // A whole year of one department's discharges: many rows to read.
        {"Discharged office+year",
         Source::Discharged,
         {condition("住院科室", Relation::Equal, QStringLiteral("呼吸内科")),
          condition("入院日期", Relation::GreaterOrEqual, QStringLiteral("2024-01-01")),
          condition("入院日期", Relation::Less, QStringLiteral("2025-01-01"))}},
        {"InHospital office+doctor+complaint",
         Source::InHospital,
         {condition("住院科室", Relation::Equal, QStringLiteral("心血管内科")),
          condition("主治医师", Relation::Equal, QStringLiteral("医生0_1")),
          condition("主诉", Relation::Contains, QStringLiteral("胸痛"))}},
        // Nothing to narrow by: every admission is looked at.
        {"Discharged name or complaint",
         Source::Discharged,
         {condition("姓名", Relation::Equal, QStringLiteral("周建华")),
          condition("主诉", Relation::Contains, QStringLiteral("咯血"), Logic::Or),
          condition("住院号", Relation::Equal, QStringLiteral("10000017"), Logic::Or)}},
    };
}

// Built on first call and kept for the process; main() calls it before the benchmarks start so the
// 100,000-row fill is not timed.
BenchDatabases& databases()
{
    static BenchDatabases dbs(QStringLiteral("query"), fill);
    return dbs;
}

// range(0) picks the engine and range(1) the search. The search is copied once outside the timed
// loop; rows keeps the last iteration's count for the label.
void BM_Query(benchmark::State& state)
{
    const BenchDatabases::Engine& e = databases().engine(int(state.range(0)));
    const Search s = searches()[state.range(1)];
    qsizetype rows = 0;
    for (auto _ : state) {
        const auto r = ComprehensiveQuery::run(e.db, s.source, s.conditions);
        rows = r.rows.size();
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel(e.name.toStdString() + ", " + s.name + ", " + std::to_string(rows) + " rows");
}

// Every search on every engine: SQLite, and PostgreSQL when a server is named.
void args(benchmark::internal::Benchmark* b)
{
    // With four searches this yields search args 0 to 3 with engine 0 alone, or with engines 0 and
    // 1 when EH_TEST_PG is non-empty: four or eight runs.
    const int count = int(searches().size());
    const bool pg = !qEnvironmentVariableIsEmpty("EH_TEST_PG");
    b->ArgsProduct({pg ? std::vector<int64_t>{0, 1} : std::vector<int64_t>{0},
                    benchmark::CreateDenseRange(0, count - 1, 1)});
}

BENCHMARK(BM_Query)->Apply(args)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The Qt application object exists before any database work, and Initialize strips the
    // benchmark flags from argv before databases() seeds the data.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    databases();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

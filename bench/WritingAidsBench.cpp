// The writing aids with a ward's worth of data, on SQLite and (when EH_TEST_PG names a server) on
// PostgreSQL. Targets: the small-template picker opened with 5,000 items within 16 ms, and a plan
// of 20,000 characters unscrambled within 16 ms.
//   scripts/bench.sh --benchmark_filter=WritingAids
#include <benchmark/benchmark.h>

#include "BenchDatabases.h"
#include "BenchMain.h"
#include "core/AppPaths.h"
#include "core/ScramblerKeys.h"
#include "core/WorkContext.h"
#include "data/SmallTemplateRows.h"
#include "data/Sql.h"
#include "data/TextScrambler.h"
#include "data/TreatmentPlanRows.h"
#include "editor/DocumentEditor.h"
#include "templates/SmallTemplateBrowser.h"
#include "templates/SmallTemplatePicker.h"
#include "templates/TreatmentPlanLibrary.h"
#include "ui/DataGrid.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

const QString Writer = QStringLiteral("周雨婷");
const QString Office = QStringLiteral("心血管内科");
constexpr int Items = 5000;
constexpr int PlanCharacters = 20000;

// 5,000 items: 4,000 of the writer's own in 40 outlines, the rest the department's and the
// hospital's. The writer's largest outline is "提纲00" with 100 items.
void fillSmallTemplates(const QSqlDatabase& db)
{
    Transaction t(db);
    const QString key = ScramblerKeys::smallTemplates();
    const QString text = QStringLiteral("双肺呼吸音清，未闻及干湿性啰音。心率72次/分，律齐。");
    for (int i = 0; i < Items; ++i) {
        const QString owner = i < 4000 ? Writer : (i < 4500 ? Office : QStringLiteral("全院"));
        SmallTemplateRows::Item item;
        item.number = QStringLiteral("2025%1").arg(i, 10, 10, QLatin1Char('0'));
        item.outline = QStringLiteral("提纲%1").arg(i % 40, 2, 10, QLatin1Char('0'));
        item.name = QStringLiteral("项目%1").arg(i);
        item.owner = owner;
        item.creator = Writer;
        item.scrambledText = ScrambleText(text, key);
        SmallTemplateRows::insert(db, item);
    }
    t.commit();
}

QString planText()
{
    const QString paragraph = QStringLiteral(
        "【治疗方案】一般治疗：卧床休息，持续心电、血压、血氧监测，建立静脉通道，必要时吸氧。"
        "抗血小板：阿司匹林负荷量300mg嚼服，后100mg每日一次。\n");
    QString text;
    while (text.size() < PlanCharacters)
        text += paragraph;
    text.truncate(PlanCharacters);
    return text;
}

void fillPlan(const QSqlDatabase& db)
{
    TreatmentPlanRows::insert(db, {{QStringLiteral("西医"), Office, QStringLiteral("长方案"),
                                    ScrambleText(planText(), ScramblerKeys::treatmentPlans())}});
}

BenchDatabases& databases()
{
    static BenchDatabases d(QStringLiteral("aids"), [](const QSqlDatabase& db) {
        fillSmallTemplates(db);
        fillPlan(db);
    });
    return d;
}

struct Writing
{
    explicit Writing(const QSqlDatabase& db) : db(db)
    {
        ctx.Operator = Writer;
        ctx.OperatorOffice = Office;
    }
    QSqlDatabase db;
    WorkContext ctx;
    DocumentEditor editor;
};

// The picker as "调用小模板" opens it: the window, its owner list and the writer's outlines.
void BM_WritingAids_OpenPicker(benchmark::State& state)
{
    const BenchDatabases::Engine& e = databases().engine(int(state.range(0)));
    state.SetLabel(e.name.toStdString());
    Writing w(e.db);
    int outlines = 0;
    for (auto _ : state) {
        SmallTemplatePicker picker(w.db, w.ctx, w.editor);
        outlines = picker.browser()->outlineGrid()->rowCount();
    }
    state.counters["items"] = Items;
    state.counters["outlines"] = outlines;
}

// The same, and the window drawn once, as the writer first sees it.
void BM_WritingAids_OpenPickerDrawn(benchmark::State& state)
{
    const BenchDatabases::Engine& e = databases().engine(int(state.range(0)));
    state.SetLabel(e.name.toStdString());
    Writing w(e.db);
    for (auto _ : state) {
        SmallTemplatePicker picker(w.db, w.ctx, w.editor);
        benchmark::DoNotOptimize(picker.grab());
    }
}

// A click on the writer's outline lists its 100 items.
void BM_WritingAids_ClickOutline(benchmark::State& state)
{
    const BenchDatabases::Engine& e = databases().engine(int(state.range(0)));
    state.SetLabel(e.name.toStdString());
    Writing w(e.db);
    SmallTemplatePicker picker(w.db, w.ctx, w.editor);
    for (auto _ : state)
        picker.browser()->clickOutline(0);
    state.counters["items_shown"] = picker.browser()->itemGrid()->rowCount();
}

// The scrambler alone on a plan of 20,000 characters.
void BM_WritingAids_UnscramblePlan(benchmark::State& state)
{
    const QString key = ScramblerKeys::treatmentPlans();
    const QString stored = ScrambleText(planText(), key);
    qsizetype size = 0;
    for (auto _ : state)
        size = UnscrambleText(stored, key)->size();
    state.counters["characters"] = double(size);
    state.counters["stored_characters"] = double(stored.size());
}

// The viewer's click on the plan: reading the row and unscrambling it.
void BM_WritingAids_ReadPlan(benchmark::State& state)
{
    const BenchDatabases::Engine& e = databases().engine(int(state.range(0)));
    state.SetLabel(e.name.toStdString());
    Writing w(e.db);
    TreatmentPlanLibrary library(w.db, w.ctx);
    qsizetype size = 0;
    for (auto _ : state)
        size = library.plan(QStringLiteral("西医"), Office, QStringLiteral("长方案"))->size();
    state.counters["characters"] = double(size);
}

BENCHMARK(BM_WritingAids_OpenPicker)
    ->Apply(BenchDatabases::engineArgs)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritingAids_OpenPickerDrawn)
    ->Apply(BenchDatabases::engineArgs)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritingAids_ClickOutline)
    ->Apply(BenchDatabases::engineArgs)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritingAids_UnscramblePlan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritingAids_ReadPlan)
    ->Apply(BenchDatabases::engineArgs)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A data folder of its own: the shipped keys, whatever the machine's own settings say.
    QTemporaryDir dataDir;
    AppPaths::setDataDir(dataDir.path());
    return runWindowBenchmarks(argc, argv, [] { databases(); });
}

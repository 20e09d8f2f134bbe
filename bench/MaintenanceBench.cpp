// Opening the "疾病编码" entry of the system-maintenance window with a disease-code table of the
// delivered size (2,423 ICD-10 codes), on SQLite and (when EH_TEST_PG names a server) on
// PostgreSQL: the rows read, put in the grid and the grid drawn. Target: within 100 ms.
//   scripts/bench.sh --benchmark_filter=Maintenance
#include <benchmark/benchmark.h>

#include "BenchClock.h"
#include "BenchDatabases.h"
#include "BenchMain.h"
#include "admin/SystemMaintenanceWindow.h"
#include "core/WorkContext.h"
#include "data/Sql.h"
#include "ui/DataGrid.h"

#include <QApplication>
#include <QImage>
#include <QSqlQuery>

namespace {

constexpr int Codes = 2423;

// Codes shaped like ICD-10 ones ("K35.9"), with pinyin initials and names of the usual length.
void fill(const QSqlDatabase& db)
{
    static const QString syllables =
        QStringLiteral("急性慢性肺炎心肌梗死胃肠炎肝硬化肾功能不全糖尿病"
                       "高血压脑梗死骨折感染出血综合征恶性肿瘤");
    Transaction t(db);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO EH_Jbbm (ICD, 拼音码, 自定义码, 疾病名称) "
                             "VALUES (?, ?, ?, ?)"));
    for (int i = 0; i < Codes; ++i) {
        const QChar chapter(u'A' + i / 100 % 26);
        const QString code = QStringLiteral("%1%2.%3")
                                 .arg(chapter)
                                 .arg(i % 100, 2, 10, QLatin1Char('0'))
                                 .arg(i % 10);
        QString name;
        for (int k = 0; k < 4 + i % 9; ++k)
            name += syllables[(i * 7 + k * 3) % syllables.size()];
        QString pinyin;
        for (int k = 0; k < name.size(); ++k)
            pinyin += QChar(u'A' + (i + k * 5) % 26);
        q.addBindValue(code);
        q.addBindValue(pinyin);
        q.addBindValue(QString(QLatin1String("")));
        q.addBindValue(name);
        if (!q.exec())
            qFatal("insert code failed");
    }
    t.commit();
}

BenchDatabases& databases()
{
    static BenchDatabases dbs(QStringLiteral("maintenance"), fill);
    return dbs;
}

void BM_MaintenanceOpenDiseaseCodes(benchmark::State& state)
{
    const BenchDatabases::Engine& e = databases().engine(int(state.range(0)));
    state.SetLabel(e.name.toStdString());
    WorkContext ctx;
    ctx.Operator = QStringLiteral("Manager");
    ctx.OperatorOffice = QStringLiteral("信息科");
    SystemMaintenanceWindow window(e.db, ctx);
    window.show();
    QApplication::processEvents();
    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    Times times;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window.choose(MaintenanceTables::Entry::Occupation);
        QApplication::processEvents();
        state.ResumeTiming();
        Stopwatch watch;
        window.choose(MaintenanceTables::Entry::DiseaseCode);
        window.render(&frame);
        times.add(watch);
        rows = window.grid()->rowCount();
    }
    state.counters["rows"] = rows;
    state.counters["cpu_ms"] = times.cpuMedian();
    state.counters["wall_ms"] = times.wallMedian();
}

BENCHMARK(BM_MaintenanceOpenDiseaseCodes)
    ->Apply(BenchDatabases::engineArgs)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [] { databases(); });
}

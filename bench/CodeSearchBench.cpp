// Narrowing the disease codes while typing, over the whole delivered table, in the disease-code
// window as it is shown: the filter and the grid's repaint per keystroke.
// Target: within one frame (16 ms) per keystroke.
//   scripts/bench.sh --benchmark_filter=CodeSearch
#include <benchmark/benchmark.h>

#include "BenchClock.h"
#include "BenchMain.h"
#include "codes/DiseaseCodeWindow.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/seed/DeliveredRows.h"
#include "ui/DataGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

struct Window
{
    QTemporaryDir dir;
    std::unique_ptr<DiseaseCodeWindow> window;

    Window()
    {
        ConnectionSettings s;
        s.file = dir.filePath(QStringLiteral("codes.db"));
        QSqlDatabase db = Database::open(s, true, QStringLiteral("codes"));
        Schema::upgrade(db);
        DeliveredRows::insertDiseaseCodes(db);
        window = std::make_unique<DiseaseCodeWindow>(db, nullptr);
        window->resize(720, 560);
        window->show();
        QApplication::processEvents();
    }
};

Window& shown()
{
    static Window w;
    return w;
}

// One keystroke: the search field takes the text (which filters the grid) and the grid is
// painted as the next frame would paint it.
void BM_CodeSearchKeystroke(benchmark::State& state)
{
    Window& w = shown();
    const QStringList typed = {QStringLiteral("g"),    QStringLiteral("gx"),
                               QStringLiteral("gxy"),  QStringLiteral("x"),
                               QStringLiteral("xz"),   QStringLiteral("急"),
                               QStringLiteral("急性"), QStringLiteral("急性心"),
                               QStringLiteral("I2"),   QStringLiteral("I21")};
    Times times;
    int rows = 0;
    qsizetype next = 0;
    for (auto _ : state) {
        const QString text = typed[next++ % typed.size()];
        Stopwatch watch;
        w.window->searchEdit()->setText(text);
        w.window->grid()->viewport()->repaint();
        times.add(watch);
        rows = w.window->grid()->rowCount();
    }
    state.counters["wall_ms_median"] = times.wallMedian();
    state.counters["cpu_ms_median"] = times.cpuMedian();
    state.counters["rows_last"] = rows;
    state.SetLabel(std::to_string(w.window->grid()->sourceModel()->rowCount()) + " codes");
}

// Emptying the field brings every code back: the widest repaint and the whole table filtered.
void BM_CodeSearchClear(benchmark::State& state)
{
    Window& w = shown();
    for (auto _ : state) {
        state.PauseTiming();
        w.window->searchEdit()->setText(QStringLiteral("gxy"));
        state.ResumeTiming();
        w.window->searchEdit()->clear();
        w.window->grid()->viewport()->repaint();
    }
}

BENCHMARK(BM_CodeSearchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodeSearchClear)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(
        argc, argv, [] { shown(); },
        [] {
            shown().window.reset();
            Database::close(QStringLiteral("codes"));
        });
}

// Start-up of the workstation until the login window is shown and ready, on the default SQLite
// database holding the demo ward. Each repetition runs the real executable once.
//   build/bench/startup_bench --benchmark_repetitions=15 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

// Created once per process: the demo database is built in a temporary directory by one run of the
// executable with --init-db --demo, given up to 120 s; a timeout or non-zero exit stops the
// program through qFatal.
QTemporaryDir& dataDir()
{
    static QTemporaryDir dir;
    static const bool ready = [] {
        QProcess init;
        init.start(QStringLiteral(LARKWELL_EXE),
                   {QStringLiteral("--init-db"), QStringLiteral("--demo"),
                    QStringLiteral("--data-dir"), dir.path()});
        return init.waitForFinished(120000) && init.exitCode() == 0;
    }();
    if (!ready)
        qFatal("could not create the demo database");
    return dir;
}

void BM_StartupUntilLoginReady(benchmark::State& state)
{
    const QString dir = dataDir().path();
    // The child gets the caller's environment, with the offscreen platform added only when none is
    // set and without EH_DATABASE, so a value set in the shell cannot reach it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("EH_DATABASE"));
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(LARKWELL_EXE),
                {QStringLiteral("--quit-when-ready"), QStringLiteral("--data-dir"), dir});
        // Each launch may take up to 30 s; a timeout or non-zero exit marks the benchmark failed
        // and stops the loop.
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            state.SkipWithError("larkwell did not start cleanly");
            break;
        }
    }
}
// The work runs in a child process, hence real time and one launch per repetition.
BENCHMARK(BM_StartupUntilLoginReady)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

/*
 * Runs a Google Benchmark program inside a QApplication. A message sink is installed that answers
 * questions yes and logs warnings and errors, so the windows under test never wait on a dialog.
 */
#include "BenchMain.h"

#include "core/Messages.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// A benchmark has nobody to answer: questions are answered yes, warnings and errors logged.
class LoggedMessages : public MessageSink
{
public:
    void info(const QString&) override {}
    void warn(const QString& t) override { qWarning("%s", qPrintable(t)); }
    // Answering yes lets every confirmation go ahead with nobody there.
    bool ask(const QString&) override { return true; }
    void error(const QString& t) override { qWarning("%s", qPrintable(t)); }
};

} // namespace

int runWindowBenchmarks(int argc, char** argv, const std::function<void()>& prepare,
                        const std::function<void()>& finish)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LoggedMessages messages;
    Messages::install(&messages);
    benchmark::Initialize(&argc, argv);
    if (prepare)
        prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (finish)
        finish();
    // The sink is removed before the local messages object it points to goes away.
    Messages::install(nullptr);
    return 0;
}

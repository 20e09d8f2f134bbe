// Speed and memory of the editor's stored form on a long record, with Qt's own HTML export and
// import of the same content as the yardstick. The stored form's round trip should take at most
// half the yardstick's time; a tracked one-character insertion in the model well under 1 ms.
#include "BenchDocument.h"
#include "editor/DocumentEditor.h"
#include "editor/DocumentXml.h"
#include "editor/EditController.h"
#include "editor/RevisionEditing.h"

#include <QApplication>
#include <QTextCursor>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

EditorDocument& benchDocument()
{
    static EditorDocument* document = [] {
        auto* d = new EditorDocument;
        buildBenchDocument(*d);
        return d;
    }();
    return *document;
}

const QString& storedText()
{
    static const QString text = DocumentXml::write(benchDocument());
    return text;
}

qint64 characters()
{
    qint64 n = 0;
    for (int i = 0; i < benchDocument().sheetCount(); ++i)
        n += benchDocument().sheet(i)->characterCount();
    return n;
}

void describe(benchmark::State& state)
{
    state.counters["chars"] = double(characters());
    state.counters["stored_chars"] = double(storedText().size());
}

void BM_SaveToText(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DocumentXml::write(benchDocument()));
    describe(state);
}

void BM_LoadFromText(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DocumentXml::read(storedText()));
    describe(state);
}

void BM_RoundTrip(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DocumentXml::read(DocumentXml::write(benchDocument())));
    describe(state);
}

// The yardstick: the same sheets through QTextDocument's HTML.
void BM_YardstickHtmlRoundTrip(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < benchDocument().sheetCount(); ++i) {
            QTextDocument copy;
            copy.setHtml(benchDocument().sheet(i)->toHtml());
            benchmark::DoNotOptimize(copy.characterCount());
        }
    }
    describe(state);
}

// Loading into the widget also hands the sheet to the view.
void BM_EditorLoadFromText(benchmark::State& state)
{
    DocumentEditor editor;
    for (auto _ : state)
        benchmark::DoNotOptimize(editor.LoadFromText(storedText()));
    describe(state);
}

void BM_TrackedInsertInTheMiddle(benchmark::State& state)
{
    EditorDocument document;
    buildBenchDocument(document);
    EditController controller(&document);
    controller.setUserName(QStringLiteral("医生0:1"));
    controller.setTracking(true);
    QTextDocument* sheet = document.activeSheet();
    const int middle = sheet->characterCount() / 2;
    for (auto _ : state) {
        QTextCursor cursor(sheet);
        cursor.setPosition(middle);
        controller.type(cursor, QStringLiteral("字"), 0, {});
        state.PauseTiming();
        sheet->undo();
        controller.breakGroup();
        state.ResumeTiming();
    }
    state.counters["sheet_chars"] = double(sheet->characterCount());
}

void BM_MemoryOfLoadedDocument(benchmark::State& state)
{
    for (auto _ : state) {
        malloc_trim(0);
        // Small blocks and blocks mapped on their own both count.
        auto heap = [] {
            const struct mallinfo2 info = mallinfo2();
            return info.uordblks + info.hblkhd;
        };
        const size_t before = heap();
        auto loaded = DocumentXml::read(storedText());
        const size_t after = heap();
        state.counters["loaded_bytes"] = double(after - before);
        state.counters["bytes_per_char"] = double(after - before) / double(characters());
        benchmark::DoNotOptimize(loaded);
    }
    describe(state);
}

BENCHMARK(BM_SaveToText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YardstickHtmlRoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorLoadFromText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackedInsertInTheMiddle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemoryOfLoadedDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Speed and memory of the editor's stored form on a long record, with Qt's own HTML export and
// import of the same content as the yardstick. The stored form's round trip should take at most
// half the yardstick's time; a tracked one-character insertion in the model well under 1 ms.
// Loading a 180,000-character record into the shown editor widget, drawing it and saving it
// should cost at most half of Qt's setHtml, page layout and toHtml of the same content.
#include "../BenchClock.h"
#include "BenchDocument.h"
#include "editor/DocumentEditor.h"
#include "editor/EditorFonts.h"
#include "editor/internal/DocumentXml.h"
#include "editor/internal/EditController.h"
#include "editor/internal/RevisionEditing.h"
#include "editor/internal/SheetText.h"

#include <QApplication>
#include <QImage>
#include <QTextCursor>
#include <algorithm>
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

// The same text through the general reader alone, which foreign and damaged texts still take:
// what the quick path saves.
void BM_LoadFromTextGeneralReader(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DocumentXml::readWithGeneralReader(storedText()));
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

// One sheet of 1,780 paragraphs: 180,000 characters, about 130 pages.
constexpr int WidgetParagraphs = 1780;

// Both sides in turn each iteration, so that a busy machine slows both alike; the ratios are of
// the CPU times' medians. Ours: the stored text loaded into the shown editor, the window drawn and
// the text saved again (ours_all_pages also waits for the page count). Qt's: the same content's
// HTML set into a QTextDocument, laid out on A4 pages and written out again.
void BM_WidgetLoadSaveAgainstQtHtml(benchmark::State& state)
{
    EditorDocument model;
    buildLongRecord(model, WidgetParagraphs);
    const QString stored = DocumentXml::write(model);
    const QString html = model.sheet(0)->toHtml();
    DocumentEditor editor;
    editor.resize(900, 1000);
    editor.show();
    QImage frame(editor.size(), QImage::Format_ARGB32_Premultiplied);
    Times ours;
    Times oursAllPages;
    Times qt;
    for (auto _ : state) {
        Stopwatch watch;
        editor.LoadFromText(stored);
        editor.render(&frame);
        benchmark::DoNotOptimize(editor.SaveToText());
        ours.add(watch);

        watch.restart();
        editor.LoadFromText(stored);
        editor.render(&frame);
        benchmark::DoNotOptimize(editor.GetPageCount());
        benchmark::DoNotOptimize(editor.SaveToText());
        oursAllPages.add(watch);

        watch.restart();
        {
            QTextDocument document;
            document.setDefaultFont(StoryText::defaultTextFont());
            document.setPageSize(PageSetup().pagePixels());
            document.setDocumentMargin(96);
            document.setHtml(html);
            benchmark::DoNotOptimize(document.pageCount());
            benchmark::DoNotOptimize(document.toHtml());
        }
        qt.add(watch);
        state.SetIterationTime((ours.wall.back() + oursAllPages.wall.back() + qt.wall.back()) /
                               1000);
    }
    state.counters["ours_cpu_ms"] = ours.cpuMedian();
    state.counters["ours_all_pages_cpu_ms"] = oursAllPages.cpuMedian();
    state.counters["qt_cpu_ms"] = qt.cpuMedian();
    state.counters["ours_wall_ms"] = ours.wallMedian();
    state.counters["qt_wall_ms"] = qt.wallMedian();
    state.counters["ratio"] = ours.cpuMedian() / std::max(1e-9, qt.cpuMedian());
    state.counters["ratio_all_pages"] = oursAllPages.cpuMedian() / std::max(1e-9, qt.cpuMedian());
    state.counters["chars"] = double(model.sheet(0)->characterCount());
    state.counters["pages"] = double(editor.GetPageCount());
}

BENCHMARK(BM_SaveToText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromTextGeneralReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YardstickHtmlRoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorLoadFromText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackedInsertInTheMiddle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemoryOfLoadedDocument)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WidgetLoadSaveAgainstQtHtml)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program's fonts, as the program registers them, so that pages break as they do there.
    EditorFonts::registerSubstitutions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

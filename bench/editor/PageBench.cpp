// Page layout, drawing and PDF output of long records. Targets: the 200,000-character record laid
// out into pages and written as PDF well under a second each; one page repainted within a frame
// (16 ms); a tracked keystroke anywhere in a 100-page record, page layout included, 8 ms at the
// median and 16 ms at the 95th percentile.
#include "BenchDocument.h"
#include "editor/DocumentEditor.h"
#include "editor/internal/EditController.h"
#include "editor/internal/EditorInternals.h"
#include "editor/internal/EditorView.h"
#include "editor/internal/PageLayout.h"
#include "editor/internal/Printing.h"
#include "editor/internal/SheetText.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextCursor>
#include <benchmark/benchmark.h>

namespace {

// Paragraphs that fill a little over 100 pages.
constexpr int HundredPages = 1400;

void BM_LayoutIntoPages(benchmark::State& state)
{
    EditorDocument document;
    buildBenchDocument(document);
    int pages = 0;
    for (auto _ : state) {
        for (int i = 0; i < document.sheetCount(); ++i) {
            SheetText* sheet = document.sheetText(i);
            state.PauseTiming();
            sheet->markContentsDirty(0, sheet->characterCount());
            state.ResumeTiming();
            pages = sheet->pageLayout()->pageCount();
        }
    }
    state.counters["pages_of_last_sheet"] = pages;
}

void BM_RepaintOnePage(benchmark::State& state)
{
    DocumentEditor editor;
    buildBenchDocument(EditorInternals::document(editor));
    editor.resize(900, 1200);
    editor.show();
    EditorView* view = EditorInternals::view(editor);
    view->setZoom(100);
    QImage target(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view->viewport()->render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
    // The view knows only the pages laid out so far; the sheet counts them all.
    state.counters["pages"] = editor.GetPageCount();
}

// Both sheets, one file each: the whole 200,000 characters, through what ExportPdf does for the
// active sheet.
void BM_ExportPdf(benchmark::State& state)
{
    EditorDocument document;
    buildBenchDocument(document);
    QTemporaryDir dir;
    auto path = [&](int sheet) { return dir.filePath(QStringLiteral("%1.pdf").arg(sheet)); };
    for (int i = 0; i < document.sheetCount(); ++i)
        document.sheetText(i)->pageLayout()->ensureLayout(); // timed in BM_LayoutIntoPages
    for (auto _ : state) {
        for (int i = 0; i < document.sheetCount(); ++i) {
            if (!Printing::exportPdf(*document.sheetText(i), path(i), document.sheetName(i)))
                state.SkipWithError("ExportPdf failed");
        }
    }
    double pages = 0;
    double bytes = 0;
    for (int i = 0; i < document.sheetCount(); ++i) {
        pages += document.sheetText(i)->pageCount();
        bytes += double(QFileInfo(path(i)).size());
    }
    state.counters["pages"] = pages;
    state.counters["bytes"] = bytes;
}

// A typed character at random places of a shown 100-page record with tracking on, each followed
// by what the view does before the next key: layout to the end of the change and the caret
// brought into sight.
void BM_TrackedKeystrokeWithLayout(benchmark::State& state)
{
    DocumentEditor editor;
    buildLongRecord(EditorInternals::document(editor), HundredPages);
    editor.resize(900, 1000);
    editor.show();
    editor.SetUserName(QStringLiteral("医生0:1"));
    editor.SetRevisionMode(true);
    SheetText* sheet = EditorInternals::document(editor).activeSheetText();
    sheet->pageLayout()->ensureLayout();
    QRandomGenerator random(42);
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        const int at = int(random.bounded(sheet->characterCount() - 1));
        QTextCursor cursor(sheet);
        cursor.setPosition(at);
        EditorInternals::view(editor)->setTextCursor(cursor);
        EditorInternals::controller(editor).breakGroup();
        QElapsedTimer timer;
        state.ResumeTiming();
        timer.start();
        QTextCursor typing = EditorInternals::view(editor)->textCursor();
        EditorInternals::controller(editor).type(typing, QStringLiteral("字"), 0, {});
        EditorInternals::view(editor)->setTextCursor(typing);
        sheet->pageLayout()->ensureLayout();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
        state.counters["max_ms"] = ms.back();
    }
    state.counters["pages"] = sheet->pageCount();
}

BENCHMARK(BM_LayoutIntoPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintOnePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackedKeystrokeWithLayout)->Unit(benchmark::kMillisecond)->Iterations(400);

} // namespace

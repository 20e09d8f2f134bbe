// Pasting word-processor HTML: 20 pages as Word writes them to the clipboard (list paragraphs
// with typed markers, tables with a merged cell, 2,000 format runs), cleaned, read, inserted
// and laid out into pages. Target: within 200 ms, layout included.
#include "editor/DocumentEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Each page adds one level-1 list paragraph, four level-2 list paragraphs, five normal paragraphs
// and one table with a header row and seven data rows.
constexpr int Pages = 20;
// Each of the five normal paragraphs on a page gets RunsPerPage / 5 = 20 styled runs, so 20 pages
// give 2,000 runs.
constexpr int RunsPerPage = 100;

// Adds one to *runs for each styled run and never resets it, so the caller must pass a counter
// that starts at zero.
QString wordHtml(int* runs)
{
    QString body;
    // styles and ends are parallel arrays: ends[k] closes exactly the tags that styles[k] opens,
    // so every run is well nested.
    const QString styles[] = {
        QStringLiteral("<b><span style='font-family:宋体'>"),
        QStringLiteral("<i><span style='font-size:12.0pt;color:#1F4E79'>"),
        QStringLiteral("<u><span style='font-family:楷体;letter-spacing:1.0pt'>"),
        QStringLiteral("<span style='font-size:10.5pt;background:yellow'>")};
    const QString ends[] = {QStringLiteral("</span></b>"), QStringLiteral("</span></i>"),
                            QStringLiteral("</span></u>"), QStringLiteral("</span>")};
    for (int page = 0; page < Pages; ++page) {
        body += QStringLiteral(
                    "<p class=MsoListParagraph style='margin-left:18.0pt;text-indent:-18.0pt;"
                    "mso-list:l0 level1 lfo1'><![if !supportLists]><span style='mso-list:Ignore'>"
                    "%1、<span style='font:7.0pt \"Times New Roman\"'>&nbsp;</span></span>"
                    "<![endif]><b>第%1部分</b><o:p></o:p></p>\n")
                    .arg(page + 1);
        for (int item = 0; item < 4; ++item) {
            body += QStringLiteral(
                        "<p class=MsoListParagraph style='margin-left:36.0pt;text-indent:-18.0pt;"
                        "mso-list:l0 level2 lfo1'><![if !supportLists]><span "
                        "style='mso-list:Ignore'>(%1)<span>&nbsp;</span></span><![endif]>"
                        "检查项目说明第%1条<o:p></o:p></p>\n")
                        .arg(item + 1);
        }
        for (int paragraph = 0; paragraph < 5; ++paragraph) {
            body += QStringLiteral("<p class=MsoNormal style='text-indent:21.0pt'>");
            for (int run = 0; run < RunsPerPage / 5; ++run) {
                // The style cycles through all four, and its starting point shifts with each
                // paragraph and page. For example, page 0, paragraph 1, run 2 gives k = 3, the
                // yellow-background span.
                const int k = (page + paragraph + run) % 4;
                body += styles[k] + QStringLiteral("体征平稳，") + ends[k];
                body += QStringLiteral("观察。");
                ++*runs;
            }
            body += QStringLiteral("</p>\n");
        }
        // The first header cell spans two columns, so the header row covers five column positions
        // while each data row has four cells.
        body += QStringLiteral("<table class=MsoTableGrid border=1 cellspacing=0 cellpadding=0 "
                               "style='border-collapse:collapse'>\n<tr><td colspan=2 "
                               "style='border:solid windowtext 1.0pt'><p class=MsoNormal>时间"
                               "</p></td><td><p class=MsoNormal>体温</p></td><td><p "
                               "class=MsoNormal>脉搏</p></td></tr>\n");
        for (int row = 0; row < 7; ++row) {
            body += QStringLiteral("<tr>");
            for (int column = 0; column < 4; ++column)
                body += QStringLiteral("<td style='border:solid windowtext 1.0pt'><p "
                                       "class=MsoNormal>%1</p></td>")
                            .arg(36.5 + row * 0.1 + column);
            body += QStringLiteral("</tr>\n");
        }
        body += QStringLiteral("</table>\n");
    }
    // Wraps the body in the office namespace, the ProgId meta tag, a style block and the
    // StartFragment/EndFragment markers that clipboard HTML from the word processor carries.
    return QStringLiteral("<html xmlns:o=\"urn:schemas-microsoft-com:office:office\"><head>"
                          "<meta name=ProgId content=Word.Document><style>p.MsoNormal "
                          "{margin:0cm;font-size:10.5pt;font-family:宋体;}</style></head>"
                          "<body lang=ZH-CN><!--StartFragment-->") +
           body + QStringLiteral("<!--EndFragment--></body></html>");
}

void BM_PasteWordProcessorHtml(benchmark::State& state)
{
    int runs = 0;
    // The HTML is built once, before the timed loop, so building it is never measured. Afterwards
    // runs holds 2,000.
    const QString html = wordHtml(&runs);
    int pages = 0;
    for (auto _ : state) {
        // Timing is paused while the editor is created and the clipboard is filled, so only Paste
        // and layout are measured. The clipboard takes ownership of the QMimeData.
        state.PauseTiming();
        auto editor = std::make_unique<DocumentEditor>();
        auto* data = new QMimeData;
        data->setHtml(html);
        QApplication::clipboard()->setMimeData(data);
        state.ResumeTiming();
        // Any non-zero result counts as a refusal and marks the benchmark run as failed.
        if (editor->Paste() != 0)
            state.SkipWithError("paste refused");
        // This call stays inside the timed region because it forces layout, and the 200 ms target
        // includes layout.
        pages = editor->GetPageCount(); // lays out every page
        state.PauseTiming();
        // Destroying the editor and its 20-page document happens while timing is paused.
        editor.reset();
        state.ResumeTiming();
    }
    // pages reports the page count from the last iteration. runs and html_chars describe the fixed
    // input.
    state.counters["pages"] = pages;
    state.counters["runs"] = runs;
    state.counters["html_chars"] = double(html.size());
}

BENCHMARK(BM_PasteWordProcessorHtml)->Unit(benchmark::kMillisecond);

} // namespace

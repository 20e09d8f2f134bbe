// The template panel and the template window, on SQLite and (when EH_TEST_PG names a server) on
// PostgreSQL, in the program's own fonts.
// Targets: a click on a 10-page template in the panel until the sheet "模板" shows the patient's
// data within 50 ms; the template window opened on a hospital list of 2,000 templates and drawn
// within 100 ms.
//   build/bench/template_bench
#include <benchmark/benchmark.h>

#include "BenchClock.h"
#include "BenchDatabases.h"
#include "BenchMain.h"
#include "core/WorkContext.h"
#include "data/RecordRows.h"
#include "data/Sql.h"
#include "data/Templates.h"
#include "data/WorkContextLoader.h"
#include "editor/DocumentEditor.h"
#include "editor/EditorFonts.h"
#include "templates/TemplateUse.h"
#include "templates/TemplateWindow.h"
#include "ui/DataGrid.h"

#include <QApplication>
#include <QImage>

namespace {

const QString Paragraph =
    QStringLiteral("患者{姓名}，{性别}，{年龄}，因反复胸闷、胸痛3年，加重2天入院。入院后完善相关"
                   "检查，心电图示窦性心律，ST段压低，给予抗血小板、调脂、扩冠及改善心肌供血等治"
                   "疗，症状较前缓解。查体：神志清，双肺呼吸音清，心率72次/分，律齐。\n");

const QString TenPageNo = QStringLiteral("20260101000000");
int g_templatePages = 0;

// A template of about ten pages of clinical prose, every paragraph with the patient's
// placeholders.
QString tenPageTemplate()
{
    DocumentEditor e;
    int paragraphs = 0;
    while (e.GetPageCount() < 10) {
        for (int i = 0; i < 10; ++i, ++paragraphs)
            e.InsertText(Paragraph);
    }
    g_templatePages = e.GetPageCount();
    return e.SaveToText();
}

void fill(const QSqlDatabase& db)
{
    static const QString big = tenPageTemplate();
    DocumentEditor small;
    small.InsertText(QStringLiteral("模板正文：{姓名}，{性别}，{年龄}。"));
    const QString smallText = small.SaveToText();
    Sql::exec(db,
              QStringLiteral("INSERT INTO EH_User (UserName, MedOffice, Distinction, PassWord) "
                             "VALUES (?, ?, ?, ?)"),
              {QStringLiteral("吴医生"), QStringLiteral("心内科"), QStringLiteral("7"), QString()});
    Sql::exec(
        db,
        QStringLiteral("INSERT INTO EH_PatBasInf (PatId, PatName, Sex, Age, AgeUnit, MedOffice, "
                       "MainDoctor, PigeonholeTag, InDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {QStringLiteral("1001"), QStringLiteral("陈建华"), QStringLiteral("男"),
         QStringLiteral("56"), QStringLiteral("岁"), QStringLiteral("心内科"),
         QStringLiteral("吴医生"), QStringLiteral("0"), QStringLiteral("2026-12-01 09:30:00")});
    Transaction t(db);
    Templates::Row row;
    row.type = QStringLiteral("日常病程记录");
    row.operatorName = QStringLiteral("吴医生");
    row.holdOperator = Templates::WholeHospital;
    row.createDate = QStringLiteral("2026-01-01 08:00:00");
    row.no = TenPageNo;
    row.name = QStringLiteral("十页模板");
    row.note = big;
    Templates::insertRow(db, row);
    // 2,000 in the hospital's list in all.
    for (int i = 1; i < 2000; ++i) {
        row.no = QString::number(20250101000000LL + i);
        row.name = QStringLiteral("模板%1").arg(i, 4, 10, QLatin1Char('0'));
        row.note = smallText;
        Templates::insertRow(db, row);
    }
    t.commit();
}

BenchDatabases& databases()
{
    static BenchDatabases dbs(QStringLiteral("templates"), fill);
    return dbs;
}

// The doctor's workstation: patient 1001's record open in the shown main editor.
struct Workstation
{
    WorkContext ctx;
    DocumentEditor record;
    DocumentEditor buffer;
    QImage frame;

    explicit Workstation(const QSqlDatabase& db)
    {
        WorkContextLoader::install(ctx, db);
        WorkContextLoader::loadOperator(ctx, db, QStringLiteral("心内科"),
                                        QStringLiteral("吴医生"));
        ctx.setPatId(QStringLiteral("1001"));
        ctx.PatName = QStringLiteral("陈建华");
        ctx.SelPatId = QStringLiteral("1001");
        ctx.SelMedType = ctx.MedType = ctx.SelectedNode = QStringLiteral("日常病程记录");
        ctx.DocumentKind = QStringLiteral("医");
        ctx.setOpenRequest(QStringLiteral("姓名:陈建华住院号:1001病历类型:日常病程记录"));
        record.InsertText(QStringLiteral("日常病程记录"));
        record.resize(900, 1000);
        record.show();
        frame = QImage(record.size(), QImage::Format_ARGB32_Premultiplied);
    }
};

// A click on the 10-page template in the panel: read, loaded, copied in as the sheet "模板",
// filled with the patient's data, and the editor drawn.
void BM_PanelClickTenPages(benchmark::State& state)
{
    const BenchDatabases::Engine& e = databases().engine(int(state.range(0)));
    state.SetLabel(e.name.toStdString());
    Workstation w(e.db);
    for (auto _ : state) {
        if (!TemplateUse::addFromPanel(e.db, w.ctx, w.record, w.buffer, QStringLiteral("全院"),
                                       TenPageNo)) {
            state.SkipWithError("the template was not added");
            break;
        }
        w.record.render(&w.frame);
    }
    state.counters["template_pages"] = g_templatePages;
    state.counters["filled"] = w.record.GetPlainText().startsWith(QStringLiteral("患者陈建华"));
}

// The template window opened on its hospital list of 2,000 templates, shown and drawn.
void BM_OpenTemplateWindow(benchmark::State& state)
{
    const BenchDatabases::Engine& e = databases().engine(int(state.range(0)));
    state.SetLabel(e.name.toStdString());
    Workstation w(e.db);
    int rows = 0;
    for (auto _ : state) {
        TemplateWindow window(e.db, w.ctx, w.record);
        window.resize(1280, 800);
        window.show();
        QImage shot(window.size(), QImage::Format_ARGB32_Premultiplied);
        window.render(&shot);
        rows = window.grid(TemplateWindow::Tab::Own)->model()->rowCount();
        state.PauseTiming();
        window.hide();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

BENCHMARK(BM_PanelClickTenPages)->Apply(BenchDatabases::engineArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTemplateWindow)->Apply(BenchDatabases::engineArgs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [] {
        EditorFonts::registerSubstitutions();
        databases();
    });
}

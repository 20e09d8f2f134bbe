// Opening, saving and printing a 20-page record with traces of two doctors, on SQLite and (when EH_TEST_PG
// names a server) on PostgreSQL. Open = the reads, loading, the trace set-up and both placeholder
// fills; save = the rights, the history row and the update.
//   scripts/bench.sh --benchmark_filter=Record
#include <benchmark/benchmark.h>

#include "core/Messages.h"
#include "core/WorkContext.h"
#include "BenchDatabases.h"
#include "data/PasswordHash.h"
#include "data/Sql.h"
#include "data/WorkContextLoader.h"
#include "editor/DocumentEditor.h"
#include "records/PrintWindow.h"
#include "records/RecordSession.h"

#include <QApplication>

namespace {

class Silent : public MessageSink
{
public:
    void info(const QString&) override {}
    void warn(const QString& t) override { qWarning("%s", qPrintable(t)); }
    bool ask(const QString&) override { return true; }
    void error(const QString& t) override { qWarning("%s", qPrintable(t)); }
};

// About twenty A4 pages of 宋体 小四: paragraphs of clinical prose, then a superior's tracked
// corrections spread through them.
QString twentyPages()
{
    DocumentEditor e;
    const QString paragraph = QStringLiteral(
        "患者{姓名}，{性别}，{年龄}，因反复胸闷、胸痛3年，加重2天入院。入院后完善相关检查，心电图示窦性心律，"
        "ST段压低，心肌酶谱轻度升高，给予抗血小板、调脂、扩冠及改善心肌供血等治疗，症状较前缓解。今日查房，"
        "患者一般情况可，无发热，饮食睡眠可，二便正常。查体：神志清，精神可，双肺呼吸音清，未闻及干湿性啰音，"
        "心率72次/分，律齐，各瓣膜听诊区未闻及病理性杂音，双下肢无水肿。继续目前治疗，密切观察病情变化。\n");
    for (int i = 0; i < 140; ++i)
        e.InsertText(paragraph);
    e.SetUserName(QStringLiteral("周主任:1"));
    e.SetRevisionMode(true);
    e.SetRevisionInsertColor(QStringLiteral("周主任:1"), 174111);
    e.ReplaceAll(QStringLiteral("症状较前缓解"), QStringLiteral("胸痛症状较前明显缓解"));
    e.ReplaceAll(QStringLiteral("密切观察病情变化"), QStringLiteral("密切观察心电图及心肌酶变化"));
    return e.SaveToText();
}

void fill(const QSqlDatabase& db, const QString& text)
{
    Sql::exec(db, QStringLiteral("INSERT INTO EH_User (UserName, MedOffice, Distinction, PassWord) VALUES "
                                 "('吴医生', '心内科', '7', ''), ('周主任', '心内科', '9', '')"));
    Sql::exec(db, QStringLiteral("INSERT INTO EH_PatBasInf (PatId, PatName, Sex, Age, AgeUnit, MedOffice, "
                                 "MainDoctor, PigeonholeTag, InDate) VALUES ('1001', '陈建华', '男', '56', '岁', "
                                 "'心内科', '吴医生', '0', '2026-12-01 09:30:00')"));
    Sql::exec(db, QStringLiteral("INSERT INTO EH_MedType (MedId, MedType, Flag, Traces, \"Limit\", "
                                 "CompletionTime, InitialPage) VALUES (1, '日常病程记录', '1', '1', '0', 24, '无内容')"));
    Sql::exec(db, QStringLiteral("INSERT INTO EH_MedNote (PatId, PatName, MedType, DocNurse, Traces, InDate, "
                                 "MedNote, RegDate, MainDoctor, MarkState, SuperiorDoc, SaveSeq) VALUES ('1001', "
                                 "'陈建华', '日常病程记录', '医', '1', '2026-12-01 09:30:00', ?, "
                                 "'2026-12-01 10:00:00', '吴医生', '1', '周主任', 0)"),
              {text});
}

BenchDatabases& databases()
{
    static BenchDatabases dbs(QStringLiteral("records"), [](const QSqlDatabase& db) { fill(db, twentyPages()); });
    return dbs;
}

struct Workstation
{
    DocumentEditor editor;
    WorkContext ctx;
    std::unique_ptr<RecordSession> session;

    Workstation(const QSqlDatabase& db, const QString& user)
    {
        WorkContextLoader::loadOperator(ctx, db, QStringLiteral("心内科"), user);
        WorkContextLoader::install(ctx, db);
        ctx.setPatId(QStringLiteral("1001"));
        ctx.PatName = QStringLiteral("陈建华");
        ctx.SelPatId = QStringLiteral("1001");
        ctx.SelMedType = ctx.MedType = ctx.SelectedNode = QStringLiteral("日常病程记录");
        ctx.DocumentKind = QStringLiteral("医");
        session = std::make_unique<RecordSession>(db, ctx, editor);
    }
};

void BM_OpenRecord(benchmark::State& state)
{
    const BenchDatabases::Engine& e = databases().engine(int(state.range(0)));
    state.SetLabel(e.name.toStdString());
    Workstation w(e.db, QStringLiteral("周主任"));
    for (auto _ : state)
        w.session->open();
    state.counters["chars"] = double(w.editor.GetPlainText().size());
    state.counters["pages"] = double(w.editor.GetPageCount());
}

void BM_SaveRecord(benchmark::State& state)
{
    const BenchDatabases::Engine& e = databases().engine(int(state.range(0)));
    state.SetLabel(e.name.toStdString());
    Workstation w(e.db, QStringLiteral("周主任"));
    w.session->open();
    w.editor.InsertText(QStringLiteral("主任查房意见：同意目前诊疗。"));
    for (auto _ : state)
        w.session->save();
}

// The print window's load of the stored record, clean, and its pages written as PDF.
void BM_PrintRecordPdf(benchmark::State& state)
{
    const BenchDatabases::Engine& e = databases().engine(int(state.range(0)));
    state.SetLabel(e.name.toStdString());
    Workstation w(e.db, QStringLiteral("吴医生"));
    w.session->open();
    w.ctx.SaveFlag = QStringLiteral("已保存");
    const QString pdf = databases().filePath(QStringLiteral("record.pdf"));
    for (auto _ : state) {
        PrintWindow window(e.db, w.ctx, *w.session);
        window.setPrintFunction([&pdf](DocumentEditor& editor, PrintWindow::Pages pages) {
            return editor.ExportPdf(pdf, pages.from, pages.to);
        });
        window.print();
    }
}

BENCHMARK(BM_OpenRecord)->Apply(BenchDatabases::engineArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveRecord)->Apply(BenchDatabases::engineArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintRecordPdf)->Apply(BenchDatabases::engineArgs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Silent silent;
    Messages::install(&silent);
    benchmark::Initialize(&argc, argv);
    databases();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Messages::install(nullptr);
    return 0;
}

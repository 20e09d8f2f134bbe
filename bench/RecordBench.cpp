// Opening, saving and printing a record with traces of two doctors, on SQLite and (when EH_TEST_PG
// names a server) on PostgreSQL, in the program's own fonts. Open = the reads, loading, the trace
// set-up and both placeholder fills; save = the rights, the history row and the update.
// Targets: the benchmark's record (about 26 pages) opened and its window drawn within 30 ms; a
// 100-page record costs at most 1.5 times a 10-page one to open. A record of about 10 MB of
// pictures is measured for time and peak memory.
//   scripts/bench.sh --benchmark_filter=Record
#include <benchmark/benchmark.h>

#include "BenchClock.h"
#include "BenchDatabases.h"
#include "BenchMain.h"
#include "core/WorkContext.h"
#include "data/PasswordHash.h"
#include "data/RecordRows.h"
#include "data/RecordStates.h"
#include "data/Sql.h"
#include "data/WorkContextLoader.h"
#include "editor/DocumentEditor.h"
#include "editor/EditorFonts.h"
#include "editor/HeadlessDocument.h"
#include "records/PrintWindow.h"
#include "records/RecordSession.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <algorithm>
#include <malloc.h>

namespace {

const QString Paragraph = QStringLiteral(
    "患者{姓名}，{性别}，{年龄}"
    "，因反复胸闷、胸痛3年，加重2天入院。入院后完善相关检查，心电图示窦性心律，"
    "ST段压低，心肌酶谱轻度升高，给予抗血小板、调脂、扩冠及改善心肌供血等治疗，症状较前缓解。今日查"
    "房，"
    "患者一般情况可，无发热，饮食睡眠可，二便正常。查体：神志清，精神可，双肺呼吸音清，未闻及干湿性"
    "啰音，"
    "心率72次/"
    "分，律齐，各瓣膜听诊区未闻及病理性杂音，双下肢无水肿。继续目前治疗，密切观察病情变化。\n");

// The superior's tracked corrections, spread through the whole record.
QString withCorrections(HeadlessDocument& e)
{
    e.SetUserName(QStringLiteral("周主任:1"));
    e.SetRevisionMode(true);
    e.SetRevisionInsertColor(QStringLiteral("周主任:1"), 174111);
    e.ReplaceAll(QStringLiteral("症状较前缓解"), QStringLiteral("胸痛症状较前明显缓解"));
    e.ReplaceAll(QStringLiteral("密切观察病情变化"), QStringLiteral("密切观察心电图及心肌酶变化"));
    return e.SaveToText();
}

// The benchmark's record: 140 paragraphs of clinical prose in 宋体 小四, each with the patient's
// placeholders, then a superior's tracked corrections spread through them.
QString benchmarkRecord()
{
    HeadlessDocument e;
    for (int i = 0; i < 140; ++i)
        e.InsertText(Paragraph);
    return withCorrections(e);
}

// A record as a stay leaves it: the placeholders of its first paragraph (the rest were filled
// when the earlier entries were first saved), then the same prose and the same kind of
// corrections throughout.
QString recordOfParagraphs(int paragraphs, int* pages)
{
    HeadlessDocument e;
    e.InsertText(Paragraph);
    QString filled = Paragraph;
    filled.replace(QStringLiteral("{姓名}"), QStringLiteral("陈建华"))
        .replace(QStringLiteral("{性别}"), QStringLiteral("男"))
        .replace(QStringLiteral("{年龄}"), QStringLiteral("56岁"));
    for (int i = 1; i < paragraphs; ++i)
        e.InsertText(filled);
    const QString text = withCorrections(e);
    *pages = e.GetPageCount();
    return text;
}

// Such a record of about `pages` pages in the program's fonts.
QString recordOfPages(int pages)
{
    int laidOut = 1;
    const int guess = 5 * pages;
    recordOfParagraphs(guess, &laidOut);
    return recordOfParagraphs(std::max(1, guess * pages / laidOut), &laidOut);
}

void addRecord(const QSqlDatabase& db, const QString& type, const QString& text)
{
    RecordRows::TypeRow t;
    t.medType = type;
    t.traces = RecordStates::TraceMode::SuperiorsTraced;
    t.limited = false;
    t.completionHours = 24;
    t.initialPage = Records::NoContent;
    RecordRows::insertType(db, t);
    RecordRows::RecordRow r;
    r.patId = QStringLiteral("1001");
    r.patName = QStringLiteral("陈建华");
    r.medType = type;
    r.traces = RecordStates::TraceMode::SuperiorsTraced;
    r.inDate = QStringLiteral("2026-12-01 09:30:00");
    r.medNote = text;
    r.regDate = QStringLiteral("2026-12-01 10:00:00");
    r.mainDoctor = QStringLiteral("吴医生");
    r.superiorDoc = QStringLiteral("周主任");
    RecordRows::insertRecord(db, r);
}

void addPeople(const QSqlDatabase& db)
{
    for (const auto& [name, level] : {std::pair{QStringLiteral("吴医生"), QStringLiteral("7")},
                                      std::pair{QStringLiteral("周主任"), QStringLiteral("9")}})
        Sql::exec(db,
                  QStringLiteral("INSERT INTO EH_User (UserName, MedOffice, Distinction, PassWord) "
                                 "VALUES (?, ?, ?, ?)"),
                  {name, QStringLiteral("心内科"), level, QString()});
    Sql::exec(
        db,
        QStringLiteral("INSERT INTO EH_PatBasInf (PatId, PatName, Sex, Age, AgeUnit, MedOffice, "
                       "MainDoctor, PigeonholeTag, InDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {QStringLiteral("1001"), QStringLiteral("陈建华"), QStringLiteral("男"),
         QStringLiteral("56"), QStringLiteral("岁"), QStringLiteral("心内科"),
         QStringLiteral("吴医生"), QStringLiteral("0"), QStringLiteral("2026-12-01 09:30:00")});
}

const QString BenchmarkRecord = QStringLiteral("日常病程记录");
const QString TenPages = QStringLiteral("十页病程记录");
const QString HundredPages = QStringLiteral("百页病程记录");
const QString Pictures = QStringLiteral("图片记录");

BenchDatabases& databases()
{
    static BenchDatabases dbs(QStringLiteral("records"), [](const QSqlDatabase& db) {
        static const QString records[3] = {benchmarkRecord(), recordOfPages(10),
                                           recordOfPages(100)};
        addPeople(db);
        addRecord(db, BenchmarkRecord, records[0]);
        addRecord(db, TenPages, records[1]);
        addRecord(db, HundredPages, records[2]);
    });
    return dbs;
}

// About 10 MB stored: six photographs of 1900 x 1500 pixels inserted from files, with a
// paragraph of text before each.
QString pictureRecord(const QString& folder)
{
    HeadlessDocument e;
    for (int n = 0; n < 6; ++n) {
        QImage photo(1900, 1500, QImage::Format_RGB32);
        QRandomGenerator random(quint32(n + 1));
        for (int y = 0; y < photo.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x) {
                // Smooth light with a little grain, which compresses about as photographs do.
                const int grain = int(random.bounded(2));
                line[x] = qRgb((x / 8 + n * 30 + grain) & 255, (y / 6 + grain) & 255,
                               ((x + y) / 14 + grain) & 255);
            }
        }
        const QString file = QStringLiteral("%1/photo%2.png").arg(folder).arg(n);
        photo.save(file);
        e.InsertText(Paragraph);
        e.InsertPicture(file);
        e.InsertText(QStringLiteral("\n"));
    }
    return e.SaveToText();
}

BenchDatabases& pictureDatabases()
{
    static BenchDatabases dbs(QStringLiteral("pictures"), [](const QSqlDatabase& db) {
        static const QString record = pictureRecord(databases().filePath(QString()));
        addPeople(db);
        addRecord(db, Pictures, record);
    });
    return dbs;
}

struct Workstation
{
    DocumentEditor editor;
    WorkContext ctx;
    std::unique_ptr<RecordSession> session;

    Workstation(const QSqlDatabase& db, const QString& user, const QString& type = BenchmarkRecord)
    {
        WorkContextLoader::loadOperator(ctx, db, QStringLiteral("心内科"), user);
        WorkContextLoader::install(ctx, db);
        ctx.setPatId(QStringLiteral("1001"));
        ctx.PatName = QStringLiteral("陈建华");
        ctx.SelPatId = QStringLiteral("1001");
        select(type);
        ctx.DocumentKind = QStringLiteral("医");
        session = std::make_unique<RecordSession>(db, ctx, editor);
    }

    void select(const QString& type) { ctx.SelMedType = ctx.MedType = ctx.SelectedNode = type; }

    // The editor as the record window shows it: one page wide, a page and a half high.
    void show()
    {
        editor.resize(900, 1000);
        editor.show();
        frame = QImage(editor.size(), QImage::Format_ARGB32_Premultiplied);
    }

    // What the user waits for: the record opened and the window drawn.
    void openAndDraw()
    {
        session->open();
        editor.render(&frame);
    }

    QImage frame;
};

// The record read, loaded and filled, with the editor hidden (nothing laid out for a window).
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

// Opening as the user sees it: the record opened in the shown editor and the window drawn. The
// pages out of sight may still be laid out afterwards; all_pages_* is the time until the page
// count is known as well.
void BM_OpenRecordShown(benchmark::State& state)
{
    const BenchDatabases::Engine& e = databases().engine(int(state.range(0)));
    state.SetLabel(e.name.toStdString());
    Workstation w(e.db, QStringLiteral("周主任"));
    w.show();
    Times allPages;
    for (auto _ : state) {
        Stopwatch watch;
        w.openAndDraw();
        state.PauseTiming();
        w.editor.GetPageCount();
        allPages.add(watch);
        state.ResumeTiming();
    }
    state.counters["all_pages_cpu_ms"] = allPages.cpuMedian();
    state.counters["all_pages_wall_ms"] = allPages.wallMedian();
    state.counters["pages"] = double(w.editor.GetPageCount());
}

// A 10-page and a 100-page record opened in turn in the shown editor, the window drawn each time.
// The ratio is of the CPU times' medians.
void BM_OpenTenAndHundredPages(benchmark::State& state)
{
    const BenchDatabases::Engine& e = databases().engine(int(state.range(0)));
    state.SetLabel(e.name.toStdString());
    Workstation w(e.db, QStringLiteral("周主任"));
    w.show();
    Times times[2];
    int pages[2] = {0, 0};
    for (auto _ : state) {
        double total = 0;
        for (int which = 0; which < 2; ++which) {
            w.select(which == 0 ? TenPages : HundredPages);
            Stopwatch watch;
            w.openAndDraw();
            times[which].add(watch);
            total += watch.wallMs();
            pages[which] = w.editor.GetPageCount();
        }
        state.SetIterationTime(total / 1000);
    }
    state.counters["ten_cpu_ms"] = times[0].cpuMedian();
    state.counters["hundred_cpu_ms"] = times[1].cpuMedian();
    state.counters["ten_wall_ms"] = times[0].wallMedian();
    state.counters["hundred_wall_ms"] = times[1].wallMedian();
    state.counters["ratio"] = times[1].cpuMedian() / std::max(1e-9, times[0].cpuMedian());
    state.counters["ten_pages"] = pages[0];
    state.counters["hundred_pages"] = pages[1];
}

// Starts measuring the peak memory of this process afresh (Linux).
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// A "Vm...:" line of /proc/self/status in bytes: VmHWM the peak, VmRSS the present size.
qint64 memoryBytes(const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').front().toLongLong() * 1024;
    }
    return 0;
}

// A record of about 10 MB of pictures opened in the shown editor and drawn, then its pages
// counted; the peak memory of the process while doing so, and how far above what it held before.
void BM_OpenPictureRecord(benchmark::State& state)
{
    const BenchDatabases::Engine& e = pictureDatabases().engine(int(state.range(0)));
    state.SetLabel(e.name.toStdString());
    Workstation w(e.db, QStringLiteral("周主任"), Pictures);
    w.show();
    Times allPages;
    double peak = 0;
    double added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.editor.NewDocument();
        malloc_trim(0);
        const qint64 before = memoryBytes("VmRSS");
        resetPeak();
        state.ResumeTiming();
        Stopwatch watch;
        w.openAndDraw();
        state.PauseTiming();
        w.editor.GetPageCount();
        allPages.add(watch);
        const qint64 top = memoryBytes("VmHWM");
        peak = std::max(peak, double(top));
        added = std::max(added, double(top - before));
        state.ResumeTiming();
    }
    state.counters["all_pages_cpu_ms"] = allPages.cpuMedian();
    state.counters["all_pages_wall_ms"] = allPages.wallMedian();
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["open_peak_MB"] = added / 1e6;
    state.counters["stored_MB"] = double(w.editor.SaveToText().size()) / 1e6;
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
    w.ctx.SaveFlag = RecordStates::saveFlagText(true);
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
BENCHMARK(BM_OpenRecordShown)->Apply(BenchDatabases::engineArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTenAndHundredPages)
    ->Apply(BenchDatabases::engineArgs)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_OpenPictureRecord)
    ->Apply(BenchDatabases::engineArgs)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_SaveRecord)->Apply(BenchDatabases::engineArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintRecordPdf)->Apply(BenchDatabases::engineArgs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [] {
        // The program's fonts, as the program registers them, so that pages break as they do there.
        EditorFonts::registerSubstitutions();
        databases();
    });
}

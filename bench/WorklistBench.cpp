// The worklist of a department of 300 in-hospital patients with 25 records each, read by a
// superior who sees them all, on SQLite and (when EH_TEST_PG names a server) PostgreSQL; and the
// differences between two versions of a 20-page record, worked out and shown in the window's
// document view. Targets: the worklist within 50 ms on both engines; the differences within 200 ms.
//   scripts/bench.sh --benchmark_filter=Worklist\|Differences
#include <benchmark/benchmark.h>

#include "BenchDatabases.h"
#include "BenchMain.h"
#include "data/RecordRows.h"
#include "data/Sql.h"
#include "editor/EditorFonts.h"
#include "editor/HeadlessDocument.h"
#include "records/TextDiff.h"
#include "records/VersionHistory.h"
#include "records/Worklist.h"

#include <QApplication>
#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QTextBrowser>

namespace {

// Patients times RecordsEach gives the 7,500 note rows that the worklist label reports.
constexpr int Patients = 300;
constexpr int RecordsEach = 25;
// Every user, patient and record is put in this one office, and the worklist is loaded for it as
// well.
const QString Office = QStringLiteral("心血管内科");

// Stored texts of about the size real records have (a written page is some 8 KB stored), so that
// reading the list pays for stepping over them as it would in a ward.
QString storedText(int plainLength)
{
    // The cache is keyed by plain length. fill asks only for 120 and 900, because length 0 stores
    // 无内容, so at most two documents are ever built for all 7,500 rows.
    static QHash<int, QString> texts;
    if (!texts.contains(plainLength)) {
        HeadlessDocument d;
        d.InsertText(QString(plainLength, QChar(0x75c5)));
        // The 8,000 appended spaces pad each stored text to roughly the size of a written page.
        texts.insert(plainLength, d.SaveToText() + QString(8000, QLatin1Char(' ')));
    }
    return texts.value(plainLength);
}

void fill(const QSqlDatabase& db)
{
    // All inserts share one transaction, committed at the end. A failed insert stops the process
    // through qFatal before that commit.
    Transaction t(db);
    // There are 20 doctors, matching the i % 20 used for each patient's MainDoctor below.
    for (int d = 0; d < 20; ++d)
        Sql::exec(
            db,
            QStringLiteral("INSERT INTO EH_User (UserName, MedOffice, Distinction, "
                           "DocNurseType) VALUES (?, ?, ?, ?)"),
            {QStringLiteral("医生%1").arg(d), Office, QStringLiteral("7"), QStringLiteral("医生")});
    // Type names 记录00 to 记录24 must equal the MedType written for each record. Types 00, 05, 10, 15
    // and 20 submit for review, even k types are limited, and completion hours cycle 24, 48, 72 (k
    // = 4 gives 48).
    for (int k = 0; k < RecordsEach; ++k) {
        RecordRows::TypeRow type;
        type.medType = QStringLiteral("记录%1").arg(k, 2, 10, QLatin1Char('0'));
        type.traces = k % 5 == 0 ? RecordStates::TraceMode::SubmitForReview
                                 : RecordStates::TraceMode::SuperiorsTraced;
        type.limited = k % 2 == 0;
        type.completionHours = 24 * (1 + k % 3);
        RecordRows::insertType(db, type);
    }
    // Records created over the last days: some written, some nearly empty, some late.
    const QDateTime now = QDateTime::currentDateTime();
    // Both inserts are prepared once and reused for every row, with values bound in column order.
    QSqlQuery patient(db);
    patient.prepare(QStringLiteral(
        "INSERT INTO EH_PatBasInf (PatId, PatName, MainDoctor, BedNumber, PigeonholeTag, "
        "MedOffice, InDate) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery record(db);
    record.prepare(QStringLiteral(
        "INSERT INTO EH_MedNote (PatId, PatName, MedType, DocNurse, Traces, InDate, MedNote, "
        "RegDate, MainDoctor, PlainLength, Submit, SaveSeq) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?)"));
    // Ids run from 200000 to 200299, and admission dates spread over ten days: patient 13 came in
    // 3 days ago.
    for (int i = 0; i < Patients; ++i) {
        const QString id = QString::number(200000 + i);
        const QString name = QStringLiteral("病人%1").arg(i);
        const QString doctor = QStringLiteral("医生%1").arg(i % 20);
        const QString inDate =
            now.addDays(-(i % 10)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        for (const QVariant& v :
             {QVariant(id), QVariant(name), QVariant(doctor), QVariant(QString::number(i + 1)),
              QVariant(QStringLiteral("0")), QVariant(Office), QVariant(inDate)})
            patient.addBindValue(v);
        if (!patient.exec())
            qFatal("insert patient failed");
        for (int k = 0; k < RecordsEach; ++k) {
            // Length cycles 0, 120, 900, 900 with (i + k) % 4, so a quarter of the records are
            // nearly empty. For example, i = 1 and k = 2 gives 3, which means 900.
            const int length = (i + k) % 4 == 0 ? 0 : (i + k) % 4 == 1 ? 120 : 900;
            for (const QVariant& v :
                 {QVariant(id), QVariant(name),
                  QVariant(QStringLiteral("记录%1").arg(k, 2, 10, QLatin1Char('0'))),
                  QVariant(QStringLiteral("医")),
                  QVariant(k % 5 == 0 ? QStringLiteral("7") : QStringLiteral("1")),
                  QVariant(inDate),
                  QVariant(length == 0 ? QStringLiteral("无内容") : storedText(length)),
                  QVariant(now.addSecs(-3600 * ((i * 7 + k * 5) % 96))
                               .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                  QVariant(doctor), QVariant(length),
                  QVariant(k % 5 == 0 && i % 3 == 0 ? QStringLiteral("1") : QStringLiteral("0")),
                  QVariant(0)})
                record.addBindValue(v);
            // Record times go back (i*7 + k*5) % 96 hours. For example, i = 2 and k = 3 is 29
            // hours ago, so with 24 to 72 hour limits some records are late. Submit is 1 only on
            // review types for every third patient.
            if (!record.exec())
                qFatal("insert record failed");
        }
    }
    t.commit();
}

BenchDatabases& databases()
{
    // Static, so fill runs once per process. main calls this before any benchmark, which keeps
    // filling out of the timed loops.
    static BenchDatabases dbs(QStringLiteral("worklist"), fill);
    return dbs;
}

void BM_WorklistDepartment(benchmark::State& state)
{
    const BenchDatabases::Engine& e = databases().engine(int(state.range(0)));
    qsizetype items = 0;
    // Only the last iteration's count is kept, for the label.
    for (auto _ : state)
        items =
            Worklist::load(e.db, Office, {QStringLiteral("主任"), QStringLiteral("9"), {}}).size();
    state.SetLabel(QStringLiteral("%1, %2 records, %3 listed")
                       .arg(e.name)
                       .arg(Patients * RecordsEach)
                       .arg(items)
                       .toStdString());
}

// A record of at least 20 pages, and a later version corrected in about twenty places.
struct TwoVersions
{
    // The stored text of the first version.
    QString before;
    QString after;
    // The page count of the first version, which is at least 20.
    int pages = 0;
};

const TwoVersions& versions()
{
    // Built once, before the timing loop starts.
    static const TwoVersions v = [] {
        HeadlessDocument d;
        int n = 0;
        // Ten paragraphs are added per round until 20 pages exist, so n is a multiple of 10 and
        // the count may pass 20 pages.
        while (d.GetPageCount() < 20) {
            for (int k = 0; k < 10; ++k, ++n) {
                d.InsertText(
                    QStringLiteral(
                        "第%1段：患者胸闷、胸痛较前缓解，无发热，饮食睡眠可，二便正常。查体："
                        "神志清，双肺呼吸音清，心率72次/分，律齐，双下肢无水肿。继续目前治疗。")
                        .arg(n));
                d.InsertParagraphBreak();
            }
        }
        TwoVersions out;
        out.before = d.SaveToText();
        out.pages = d.GetPageCount();
        // A step of n / 20 makes about twenty corrections. For example, n = 300 gives a step of 15
        // and edits paragraphs 0, 15, … 285.
        for (int k = 0; k < n; k += n / 20)
            d.ReplaceAll(QStringLiteral("第%1段：患者胸闷").arg(k),
                         QStringLiteral("第%1段：患者偶有胸闷").arg(k));
        // One more correction, of a different kind, in a paragraph heading.
        d.ReplaceAll(QStringLiteral("第3段"), QStringLiteral("第三段"));
        out.after = d.SaveToText();
        return out;
    }();
    return v;
}

void BM_DifferencesTwentyPages(benchmark::State& state)
{
    const TwoVersions& v = versions();
    // The view is created once at a fixed size, so each iteration lays out at the same width.
    QTextBrowser view;
    view.resize(700, 900);
    for (auto _ : state) {
        const QList<TextDiff::Paragraph> diff =
            TextDiff::paragraphs(TextDiff::splitParagraphs(VersionHistory::plainText(v.before)),
                                 TextDiff::splitParagraphs(VersionHistory::plainText(v.after)));
        view.setHtml(TextDiff::toHtml(diff));
        // Laid out as the window shows it.
        benchmark::DoNotOptimize(view.document()->size());
    }
    state.SetLabel(QStringLiteral("%1 pages").arg(v.pages).toStdString());
}

BENCHMARK(BM_WorklistDepartment)->Apply(BenchDatabases::engineArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DifferencesTwentyPages)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Fonts are registered before databases() fills, because storedText lays out documents during
    // the fill.
    return runWindowBenchmarks(argc, argv, [] {
        EditorFonts::registerSubstitutions();
        databases();
    });
}

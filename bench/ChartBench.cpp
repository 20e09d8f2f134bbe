// Drawing one week of the temperature chart (42 time points and seven days of daily values, read
// from the database and drawn into the bitmap), and writing the week's A4 page as PDF, on SQLite
// and (when EH_TEST_PG names a server) on PostgreSQL. The yardstick reads each day with a
// statement of its own.
//   scripts/bench.sh --benchmark_filter=Chart
#include <benchmark/benchmark.h>

#include "BenchDatabases.h"
#include "BenchMain.h"
#include "charts/ChartData.h"
#include "charts/ChartExport.h"
#include "charts/TemperatureChart.h"
#include "data/Sql.h"
#include "data/VitalSigns.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

// Forty patients fill the tables, so the chart's reads pick one patient's rows out of a whole
// ward.
constexpr int Patients = 40;
constexpr int Weeks = 3;
// This is patIdOf(7): 100000 + 7, zero-padded to eight digits, gives 00100007, so the charted
// patient is one that fill writes.
const QString Charted = QStringLiteral("00100007");
const QDate Admitted(2026, 11, 2);

QString patIdOf(int i)
{
    return QStringLiteral("%1").arg(100000 + i, 8, 10, QLatin1Char('0'));
}

// A ward of patients, each with three weeks of readings at every time point and a row for each
// day, numbered as the entry page numbers them (each patient's rows in one transaction).
void fill(const QSqlDatabase& db)
{
    for (int i = 0; i < Patients; ++i) {
        const QString patId = patIdOf(i);
        Sql::exec(db,
                  QStringLiteral("INSERT INTO EH_PatBasInf (PatId, PatName, Sex, Age, AgeUnit, "
                                 "MedOffice, BedNumber, InDate, PigeonholeTag) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {patId, QStringLiteral("病人%1").arg(i), QStringLiteral("女"),
                   QStringLiteral("60"), QStringLiteral("岁"), QStringLiteral("呼吸内科"),
                   QString::number(i + 1), QStringLiteral("2026-11-02 08:30:00"),
                   QStringLiteral("0")});
        VitalSigns::Changes<VitalSigns::Measurement> points;
        VitalSigns::Changes<VitalSigns::DailyValues> days;
        for (int d = 0; d < 7 * Weeks; ++d) {
            const QDate date = Admitted.addDays(d);
            for (int h = 0; h < 6; ++h) {
                VitalSigns::Measurement m;
                m.patId = patId;
                m.date = date;
                m.htime = VitalSigns::StoredHours[h];
                m.kind = h % 3 ? QStringLiteral("腋表") : QStringLiteral("口表");
                // The temperature runs through 30 steps of 0.1, from 36.4 to 39.3. For d = 1, h =
                // 2: (8 × 7) % 30 = 26, so 36.4 + 2.6 = 39.0, which also gets a cooled value of
                // 38.2.
                m.temperature = 36.4 + ((d * 6 + h) * 7 % 30) / 10.0;
                m.cooled = m.temperature >= 39 ? std::optional<double>(38.2) : std::nullopt;
                // The pulse stays within 70..109, and the heart rate adds 6 at odd time points.
                m.pulse = 70 + (d * 6 + h) * 11 % 40;
                m.heartRate = *m.pulse + (h % 2) * 6;
                m.respiration = QString::number(18 + h % 4);
                // An event falls on the third time point of every fifth day: days 0, 5, 10, 15 and
                // 20.
                if (h == 2 && d % 5 == 0) {
                    m.event = QStringLiteral("手术");
                    m.eventTime = QStringLiteral("09:30");
                }
                points.inserts << m;
            }
            VitalSigns::DailyValues v;
            v.patId = patId;
            v.date = date;
            v.daysAfterOperation = QString::number(d);
            v.pressureAm = QStringLiteral("128/80");
            v.pressurePm = QStringLiteral("124/78");
            v.intake = QStringLiteral("1800");
            v.stools = QStringLiteral("1");
            v.urine = QStringLiteral("1500");
            v.weight = QStringLiteral("56");
            v.skinTest = QStringLiteral("青霉素");
            v.skinResult = d % 2 ? QStringLiteral("(阴性)") : QStringLiteral("(阳性)");
            days.inserts << v;
        }
        VitalSigns::saveMeasurements(db, patId, points);
        VitalSigns::saveDailyValues(db, patId, days);
    }
}

BenchDatabases& databases()
{
    // Built on the first call. main makes that call in prepare, before any benchmark, so filling
    // the tables stays out of every timing.
    static BenchDatabases dbs(QStringLiteral("chart"), fill);
    return dbs;
}

ChartHeader header(const QSqlDatabase& db)
{
    // Read once, from whichever database is passed first, and returned for every later call.
    // headerFromAdmission must find the charted patient.
    static const ChartHeader h = *ChartData::headerFromAdmission(db, Charted);
    return h;
}

// The yardstick: the week's points, then each day on its own.
ChartWeek weekDayByDay(const QSqlDatabase& db, const ChartHeader& h, int week)
{
    ChartWeek w;
    w.header = h;
    w.week = week;
    w.rows = VitalSigns::weekMeasurements(db, h.patId, week);
    // Week n starts 7 × (n − 1) days after admission. Week 2 starts on the eighth day.
    const QDate first = Admitted.addDays(7 * (week - 1));
    for (int d = 0; d < 7; ++d) {
        const QDate date = first.addDays(d);
        w.days[d].date = date.toString(Qt::ISODate);
        // Each day is read with its own one-day range. These seven statements are what the
        // yardstick adds.
        const QList<VitalSigns::DailyValues> rows =
            VitalSigns::daysBetween(db, h.patId, date, date);
        // A day without a row keeps default values but still gets its date string.
        if (!rows.isEmpty())
            w.days[d].values = rows.first();
    }
    return w;
}

void BM_ChartWeek(benchmark::State& state)
{
    const BenchDatabases::Engine& e = databases().engine(int(state.range(0)));
    state.SetLabel(e.name.toStdString());
    const ChartHeader h = header(e.db);
    for (auto _ : state) {
        // Reading and drawing both happen inside the loop, so each iteration times the two
        // together.
        const ChartWeek w = ChartData::week(e.db, h, 2);
        // 42 is 7 days × 6 time points, as fill writes them.
        if (w.rows.size() != 42)
            state.SkipWithError("the week does not hold 42 time points");
        benchmark::DoNotOptimize(TemperatureChart::weekImage(w));
    }
}

// The drawing alone, the week read once.
void BM_ChartDrawing(benchmark::State& state)
{
    // Always SQLite. The week is read once, outside the loop, so only the drawing is timed and the
    // engine makes no difference.
    const BenchDatabases::Engine& e = databases().engine(0);
    const ChartWeek w = ChartData::week(e.db, header(e.db), 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(TemperatureChart::weekImage(w));
}

void BM_ChartWeekStatementPerDay(benchmark::State& state)
{
    const BenchDatabases::Engine& e = databases().engine(int(state.range(0)));
    // The suffix tells the yardstick rows apart from BM_ChartWeek in the output.
    state.SetLabel(e.name.toStdString() + " (yardstick)");
    const ChartHeader h = header(e.db);
    for (auto _ : state)
        benchmark::DoNotOptimize(TemperatureChart::weekImage(weekDayByDay(e.db, h, 2)));
}

void BM_ChartPdf(benchmark::State& state)
{
    const BenchDatabases::Engine& e = databases().engine(int(state.range(0)));
    state.SetLabel(e.name.toStdString());
    // The directory holds the PDF and is removed when the benchmark function returns.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("week.pdf"));
    for (auto _ : state) {
        // Each iteration reads week 2 of the charted patient and writes the page. A failure's
        // message becomes the skip reason.
        const ChartExport::Result r =
            ChartExport::write(e.db, Charted, 2, file, QStringLiteral("岚舟市第一人民医"));
        if (!r.ok)
            state.SkipWithError(qPrintable(r.message));
    }
}

// Apply adds one argument per engine, and range(0) picks databases().engine by that index.
BENCHMARK(BM_ChartWeek)->Apply(BenchDatabases::engineArgs)->Unit(benchmark::kMillisecond);
// This has no engine argument because BM_ChartDrawing only uses engine 0.
BENCHMARK(BM_ChartDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartWeekStatementPerDay)
    ->Apply(BenchDatabases::engineArgs)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartPdf)->Apply(BenchDatabases::engineArgs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // databases() here builds and fills both databases before the first benchmark runs.
    return runWindowBenchmarks(argc, argv, [] { databases(); });
}

// Registering a patient on SQLite and (when EH_TEST_PG names a server) on PostgreSQL: the
// automatic number issued, the row inserted, the attending doctor's tree rebuilt with the new
// patient chosen. Two wards: a busy department of 60 patients, the doctor's 15 of them with 20
// documents each; and the patient-tree benchmark's extreme of 300 patients of one doctor with 25
// documents each. And the registration window opened over the full table of divisions, then a
// province's cities dropped down; times of the calling thread's CPU are counted beside the wall
// clock, which a busy machine stretches.
// Targets: a save within 20 ms on both engines; opening and dropping down within one frame (16 ms).
//   scripts/bench.sh --benchmark_filter=Registration
#include <benchmark/benchmark.h>

#include "BenchClock.h"
#include "BenchDatabases.h"
#include "BenchMain.h"
#include "core/MainWindowCommands.h"
#include "core/WorkContext.h"
#include "data/PasswordHash.h"
#include "data/Sql.h"
#include "data/seed/DeliveredRows.h"
#include "patients/InputMethods.h"
#include "patients/PatientNavigator.h"
#include "patients/PatientRegistration.h"
#include "patients/PatientTreeWidget.h"
#include "patients/PatientWindow.h"

#include <QApplication>
#include <QSqlQuery>

namespace {

// One ward: its office, up to four doctors, the patients each doctor has, and the documents each
// patient has.
struct Ward
{
    const char* office;
    // A null slot pads a ward that has fewer than four doctors; fill skips it.
    const char* doctors[4];
    int patientsEach;
    int documentsEach;
};
// The first doctor of each ward registers.
const Ward kWards[] = {
    {"心血管内科", {"王建华", "赵丽娟", "孙浩然", "周雨婷"}, 15, 20},
    {"综合病区", {"张大夫", nullptr, nullptr, nullptr}, 300, 25},
};
// The office and first doctor of ward 0, used by the two window benchmarks.
const QString Office = QString::fromUtf8(kWards[0].office);
const QString Doctor = QString::fromUtf8(kWards[0].doctors[0]);

// An input-method source that offers nothing, for the windows opened here.
class NoInputMethods : public InputMethodSource
{
public:
    QList<Method> methods() override { return {}; }
    QString current() override { return {}; }
    void activate(const QString&) override {}
};

// The main window's side of a registration: rebuild the navigator's tree and choose the node.
class Commands : public MainWindowCommands
{
public:
    explicit Commands(PatientNavigator& navigator) : m_navigator(navigator) {}
    void rebuildPatientTree() override { m_navigator.rebuild(); }
    void selectNode(const QString& text) override { m_navigator.selectNode(text); }
    // Menu and tool actions are absent and commands are ignored. Only the tree rebuild and the
    // node choice take part in a save.
    QAction* menuAction(Command) const override { return nullptr; }
    QAction* toolAction(Command) const override { return nullptr; }
    void onCommand(Command, std::function<void()>) override {}

private:
    PatientNavigator& m_navigator;
};

// The delivered rows (divisions and dictionaries), automatic numbers, and the wards.
void fill(const QSqlDatabase& db)
{
    Transaction t(db);
    DeliveredRows::insert(db, PasswordHash::hash(QStringLiteral("bench")));
    // Turns on automatic patient numbers, so save(d, true) issues the number.
    Sql::exec(db, QStringLiteral("UPDATE EH_System SET Parameter = ? WHERE Type = ?"),
              {QStringLiteral("是"), QStringLiteral("是否自动生成住院号")});
    QSqlQuery patient(db);
    patient.prepare(QStringLiteral(
        "INSERT INTO EH_PatBasInf (PatId, PatName, Sex, Age, AgeUnit, MainDoctor, BedNumber, "
        "PigeonholeTag, MedOffice, InDate, Diagnosis1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery doc(db);
    doc.prepare(
        QStringLiteral("INSERT INTO EH_MedNote (PatId, PatName, MedType, DocNurse, MedNote) "
                       "VALUES (?, ?, ?, ?, ?)"));
    // number is pre-incremented, so the first id is 00100001. Ward 0 adds 4 × 15 = 60 patients and
    // ward 1 adds 1 × 300, so number ends at 100360.
    int number = 100000;
    for (const Ward& ward : kWards) {
        for (const char* doctor : ward.doctors) {
            if (!doctor)
                continue;
            for (int i = 0; i < ward.patientsEach; ++i) {
                const QString id = QStringLiteral("%1").arg(++number, 8, 10, QLatin1Char('0'));
                const QString name = QStringLiteral("病人%1").arg(number);
                // Values are bound in the order of the column list in the prepared INSERT.
                for (const QVariant& v :
                     {QVariant(id), QVariant(name), QVariant(QStringLiteral("男")),
                      QVariant(QStringLiteral("60")), QVariant(QStringLiteral("岁")),
                      QVariant(QString::fromUtf8(doctor)), QVariant(QString::number(i + 1)),
                      QVariant(QStringLiteral("0")), QVariant(QString::fromUtf8(ward.office)),
                      QVariant(QStringLiteral("2026-12-01 08:00:00")),
                      QVariant(QStringLiteral("高血压病"))})
                    patient.addBindValue(v);
                if (!patient.exec())
                    qFatal("insert patient failed");
                for (int d = 0; d < ward.documentsEach; ++d) {
                    for (const QVariant& v :
                         {QVariant(id), QVariant(name),
                          QVariant(QStringLiteral("病程记录%1").arg(d, 2, 10, QLatin1Char('0'))),
                          QVariant(QStringLiteral("医")), QVariant(QStringLiteral("无内容"))})
                        doc.addBindValue(v);
                    if (!doc.exec())
                        qFatal("insert document failed");
                }
            }
        }
    }
    // Records the last id filled, 100360, under 当前住院号.
    Sql::exec(db, QStringLiteral("UPDATE EH_System SET Parameter = ? WHERE Type = ?"),
              {QString::number(number), QStringLiteral("当前住院号")});
    t.commit();
}

BenchDatabases& databases()
{
    static BenchDatabases dbs(QStringLiteral("registration"), fill);
    return dbs;
}

// The i-th new patient's form. Name and bed (400 + i) change with i; the patient id is left for
// save to issue.
PatientData form(int i)
{
    PatientData d;
    d[PatientField::PatName] = QStringLiteral("新病人%1").arg(i);
    d[PatientField::Sex] = QStringLiteral("女");
    d[PatientField::Birthdate] = QStringLiteral("1961-05-20");
    d[PatientField::Age] = QStringLiteral("65");
    d[PatientField::AgeUnit] = QStringLiteral("岁");
    d[PatientField::InDate] = QStringLiteral("2026-12-08 10:00:00");
    d[PatientField::BedNumber] = QString::number(400 + i);
    d[PatientField::MainNarrative] = QStringLiteral("反复胸闷3年，加重2天");
    return d;
}

void BM_RegistrationSave(benchmark::State& state)
{
    const BenchDatabases::Engine& e = databases().engine(int(state.range(0)));
    // range(1) picks the ward, and its first doctor registers. That doctor starts with 15 patients
    // in ward 0 and 300 in ward 1.
    const Ward& ward = kWards[state.range(1)];
    const QString office = QString::fromUtf8(ward.office);
    const QString doctor = QString::fromUtf8(ward.doctors[0]);
    state.SetLabel(e.name.toStdString());
    WorkContext ctx;
    ctx.Operator = doctor;
    ctx.OperatorOffice = office;
    PatIdRules rules;
    rules.PatIdLimit = QStringLiteral("是");
    rules.PatIdLen = 8;
    PatientNavigator navigator(e.db, ctx, rules, nullptr);
    // The tree is built once before the loop. Each timed save then rebuilds an existing tree.
    navigator.rebuild();
    Commands commands(navigator);
    const PatientRegistration registration(e.db, rules, doctor, office);
    Times times;
    int i = 0;
    for (auto _ : state) {
        // The stopwatch covers filling the form, the save, the tree rebuild and the node choice.
        Stopwatch watch;
        PatientData d = form(i++);
        const PatientRegistration::Saved s = registration.save(d, true);
        if (!s.stored)
            state.SkipWithError("not stored");
        // The issued number goes into the form, so nodeText names the node of the patient just
        // saved.
        d[PatientField::PatId] = s.number;
        commands.rebuildPatientTree();
        commands.selectNode(PatientRegistration::nodeText(d));
        times.add(watch);
    }
    state.counters["cpu_ms"] = times.cpuMedian();
    // Read after all 25 saves, so the count includes the new patients.
    state.counters["tree_patients"] = double(navigator.tree()->topLevelItemCount());
}

// Opened, shown and painted once; closing is not part of opening.
void BM_RegistrationWindowOpen(benchmark::State& state)
{
    const BenchDatabases::Engine& e = databases().engine(int(state.range(0)));
    state.SetLabel(e.name.toStdString());
    WorkContext ctx;
    ctx.Operator = Doctor;
    ctx.OperatorOffice = Office;
    NoInputMethods none;
    PatientNavigator navigator(e.db, ctx, PatIdRules{}, nullptr);
    Commands commands(navigator);
    Times times;
    for (auto _ : state) {
        Stopwatch watch;
        // w is destroyed at the end of each iteration, after the time is taken. Under
        // UseManualTime only the seconds passed to SetIterationTime count, so closing is not
        // timed.
        auto w = std::make_unique<PatientWindow>(PatientWindow::Mode::Register, e.db, ctx,
                                                 PatIdRules{}, commands, none);
        w->show();
        // Lets the events that show() queued run before the explicit repaint.
        QCoreApplication::processEvents();
        w->repaint();
        times.add(watch);
        state.SetIterationTime(watch.wallMs() / 1e3);
    }
    state.counters["cpu_ms"] = times.cpuMedian();
}

void BM_RegistrationCityDropDown(benchmark::State& state)
{
    const BenchDatabases::Engine& e = databases().engine(int(state.range(0)));
    state.SetLabel(e.name.toStdString());
    WorkContext ctx;
    ctx.Operator = Doctor;
    ctx.OperatorOffice = Office;
    NoInputMethods none;
    PatientNavigator navigator(e.db, ctx, PatIdRules{}, nullptr);
    Commands commands(navigator);
    PatientWindow w(PatientWindow::Mode::Register, e.db, ctx, PatIdRules{}, commands, none);
    w.show();
    QCoreApplication::processEvents();
    // The province is set before timing, so the loop times only the drop-down of its cities.
    w.form()->setValue(PatientField::Birthplace, QStringLiteral("江苏省"));
    QComboBox* cities = w.form()->comboBox(PatientField::BirthplaceCity);
    Times times;
    for (auto _ : state) {
        Stopwatch watch;
        cities->showPopup();
        QCoreApplication::processEvents();
        times.add(watch);
        // Hidden after the time is taken, so each iteration opens the popup again from closed.
        cities->hidePopup();
    }
    state.counters["cpu_ms"] = times.cpuMedian();
    state.counters["cities"] = double(cities->count());
}

void savesArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"engine", "ward"});
    // The product of engines and wards: four runs when EH_TEST_PG is set, otherwise two on SQLite,
    // one per ward.
    for (int engine : {0, 1})
        for (int ward : {0, 1})
            if (engine == 0 || !qEnvironmentVariableIsEmpty("EH_TEST_PG"))
                b->Args({engine, ward});
}

// A fixed number of saves, so that the new patients do not swamp the doctor's tree.
BENCHMARK(BM_RegistrationSave)->Apply(savesArgs)->Iterations(25)->Unit(benchmark::kMillisecond);
// UseManualTime replaces the loop's own clock with the wall time each iteration reports.
BENCHMARK(BM_RegistrationWindowOpen)
    ->Apply(BenchDatabases::engineArgs)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistrationCityDropDown)
    ->Apply(BenchDatabases::engineArgs)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // databases() here builds and fills both databases before the first benchmark runs.
    return runWindowBenchmarks(argc, argv, [] { databases(); });
}

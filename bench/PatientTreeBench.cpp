// Building the patient tree for a department of 300 in-hospital patients with 25 documents each,
// on SQLite and (when EH_TEST_PG names a server) on PostgreSQL, against the yardstick of one
// directory statement per patient. Both must give the same tree.
//   scripts/bench.sh --benchmark_filter=Tree
#include <benchmark/benchmark.h>

#include "BenchDatabases.h"
#include "data/PasswordHash.h"
#include "data/PatientTree.h"
#include "data/Sql.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace {

// 300 × 25 gives 7,500 document rows, all under one doctor and one office.
constexpr int Patients = 300;
constexpr int DocumentsEach = 25;
const QString Office = QStringLiteral("心血管内科");
const QString Doctor = QStringLiteral("王建华");

void fill(const QSqlDatabase& db)
{
    // A single transaction covers every insert in fill.
    Transaction t(db);
    QSqlQuery patient(db);
    patient.prepare(QStringLiteral(
        "INSERT INTO EH_PatBasInf (PatId, PatName, Sex, Age, AgeUnit, MainDoctor, BedNumber, "
        "PigeonholeTag, MedOffice, InDate, Diagnosis1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?)"));
    QSqlQuery doc(db);
    doc.prepare(
        QStringLiteral("INSERT INTO EH_MedNote (PatId, PatName, MedType, DocNurse, MedNote) "
                       "VALUES (?, ?, ?, ?, ?)"));
    for (int i = 0; i < Patients; ++i) {
        // Ids run from 00100000 to 00100299, zero-padded to eight digits.
        const QString id = QStringLiteral("%1").arg(100000 + i, 8, 10, QLatin1Char('0'));
        const QString name = QStringLiteral("病人%1").arg(i);
        for (const QVariant& v :
             {QVariant(id), QVariant(name), QVariant(QStringLiteral("男")),
              QVariant(QStringLiteral("60")), QVariant(QStringLiteral("岁")), QVariant(Doctor),
              QVariant(QString::number(i + 1)), QVariant(QStringLiteral("0")), QVariant(Office),
              QVariant(QStringLiteral("2026-12-01 08:00:00")),
              QVariant(QStringLiteral("高血压病"))})
            patient.addBindValue(v);
        if (!patient.exec())
            qFatal("insert patient failed");
        // Types 病程记录00 to 病程记录24, each written with DocNurse 医, the value both tree builders
        // select on.
        for (int d = 0; d < DocumentsEach; ++d) {
            doc.addBindValue(id);
            doc.addBindValue(name);
            doc.addBindValue(QStringLiteral("病程记录%1").arg(d, 2, 10, QLatin1Char('0')));
            doc.addBindValue(QStringLiteral("医"));
            doc.addBindValue(QStringLiteral("无内容"));
            if (!doc.exec())
                qFatal("insert document failed");
        }
    }
    t.commit();
}

// The yardstick: the patients, then one directory statement per patient.
QList<PatientTree::Patient> perPatient(const QSqlDatabase& db)
{
    QList<PatientTree::Patient> out;
    // Only the attending doctor's in-hospital patients (PigeonholeTag 0) in the office are read,
    // ordered by id.
    QSqlQuery q =
        Sql::exec(db,
                  QStringLiteral("SELECT PatId, PatName, Sex, Age, AgeUnit, MainDoctor, BedNumber, "
                                 "PigeonholeTag, MedOffice, InDate, Diagnosis1 FROM EH_PatBasInf "
                                 "WHERE MainDoctor = ? AND MedOffice = ? AND PigeonholeTag = ? "
                                 "ORDER BY PatId"),
                  {Doctor, Office, QStringLiteral("0")});
    while (q.next()) {
        PatientTree::Patient p;
        p.PatId = q.value(0).toString().trimmed();
        p.PatName = q.value(1).toString().trimmed();
        p.BedNumber = q.value(6).toString().trimmed();
        p.InDate = q.value(9).toString();
        out.append(p);
    }
    for (PatientTree::Patient& p : out) {
        // One statement per patient: 300 statements after the patient list. This is the cost the
        // yardstick measures.
        QSqlQuery d = Sql::exec(
            db,
            QStringLiteral("SELECT PatId, PatName, MedType, DocNurse FROM EH_MedNote "
                           "WHERE PatId = ? AND DocNurse = ? ORDER BY PatId, DocNurse DESC"),
            {p.PatId, QStringLiteral("医")});
        while (d.next()) {
            PatientTree::DirectoryEntry e;
            e.PatId = p.PatId;
            e.PatName = d.value(1).toString().trimmed();
            e.MedType = d.value(2).toString().trimmed();
            e.DocNurse = d.value(3).toString().trimmed();
            p.directory.append(e);
        }
        // Fixed entries are added after the documents, so the flattened texts cover every node.
        PatientTree::addFixedEntries(p);
    }
    return out;
}

// Flattens a tree into node texts: each patient, followed by its directory entries. Equal lists
// mean the same nodes in the same order.
QStringList texts(const QList<PatientTree::Patient>& patients)
{
    QStringList out;
    for (const auto& p : patients) {
        out << p.nodeText();
        for (const auto& e : p.directory)
            out << e.nodeText();
    }
    return out;
}

BenchDatabases& databases()
{
    static BenchDatabases dbs(QStringLiteral("tree"), fill);
    // Runs once, after filling. Both builders are compared on every engine before any timing, and
    // a disagreement stops the program with qFatal.
    static const bool checked = [] {
        for (const BenchDatabases::Engine& e : dbs.engines())
            if (texts(PatientTree::load(e.db, PatientTree::Scope::Attending,
                                        PatientTree::Filter::All, Doctor, Office)) !=
                texts(perPatient(e.db)))
                qFatal("the two ways of building the tree disagree on %s", qPrintable(e.name));
        return true;
    }();
    (void)checked;
    return dbs;
}

void BM_TreeTwoStatements(benchmark::State& state)
{
    const BenchDatabases::Engine& e = databases().engine(int(state.range(0)));
    state.SetLabel(e.name.toStdString());
    for (auto _ : state)
        benchmark::DoNotOptimize(PatientTree::load(e.db, PatientTree::Scope::Attending,
                                                   PatientTree::Filter::All, Doctor, Office));
}

void BM_TreeStatementPerPatient(benchmark::State& state)
{
    const BenchDatabases::Engine& e = databases().engine(int(state.range(0)));
    state.SetLabel(e.name.toStdString() + " (yardstick)");
    for (auto _ : state)
        benchmark::DoNotOptimize(perPatient(e.db));
}

BENCHMARK(BM_TreeTwoStatements)->Apply(BenchDatabases::engineArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeStatementPerPatient)
    ->Apply(BenchDatabases::engineArgs)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A plain QCoreApplication, since nothing here shows a window. databases() builds and checks
    // both databases after the arguments are parsed and before the runs.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    databases();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

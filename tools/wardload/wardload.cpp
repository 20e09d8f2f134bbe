// The ward load test: twenty workstations (larkwell_station, the program's own record session
// without windows) open, edit and save the records of shared patients on one PostgreSQL server
// for a few minutes, with random pauses, several on the same records at once. It reports the
// saves, the conflicts refused with the conflict message, lost updates (a save whose predecessor
// is not in the history: must be 0), save and open latencies, and the server connections used.
// With --restart-after the server is stopped and started again once in the middle.
//
//   larkwell_wardload --database postgresql://user@host:port/db [--stations 20] [--seconds 150]
//                     [--restart-after 60 --pg-dir DIR]
// tools/wardload/wardload.sh runs both cases on throwaway servers.
#include "data/Database.h"
#include "data/PasswordHash.h"
#include "data/RecordRows.h"
#include "data/Schema.h"
#include "data/Sql.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// The department that the station users and the load patients all belong to; each station logs in
// with this office.
const QString Office = QStringLiteral("负载科");
// A fixed admission time, used both for each patient's InDate and for each record's inDate and
// regDate.
const QString InDate = QStringLiteral("2026-12-01 09:30:00");
// Each patient gets one record of each of these types, so the default 10 patients give 30 shared
// records.
const QStringList Types = {QStringLiteral("病程记录"), QStringLiteral("查房记录"),
                           QStringLiteral("护理会诊")};

// Looks only at the first occurrence of the flag. It returns the fallback when the flag is missing
// or is the last argument.
QString option(const QStringList& args, const QString& name, const QString& fallback = {})
{
    const int i = int(args.indexOf(name));
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}

// Turns the zero-based index into the one-based, zero-padded user id, so 0 gives "站01" and 19
// gives "站20". The same id is checked later against ReplacedBy.
QString station(int i)
{
    return QStringLiteral("站%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

// The load ward: the stations' users, the shared patients and their records (mode 2: everybody
// edits and saves, so every save is a real contender). Returns the records as "PatId/Type".
QStringList prepare(const QSqlDatabase& db, int stations, int patients, const QString& password)
{
    // The schema is brought up to date before the transaction starts. The inserts below rely on
    // its tables.
    Schema::upgrade(db);
    // All users, types, patients and records are inserted here and become visible together at
    // commit.
    Transaction t(db);
    // Hashed once: every station user shares the same password and so the same hash.
    const QString hash = PasswordHash::hash(password);
    for (int i = 0; i < stations; ++i)
        Sql::exec(db,
                  QStringLiteral("INSERT INTO EH_User (UserId, UserName, PassWord, MedOffice, "
                                 "Headship, Distinction, DocNurseType, UseFlag) VALUES (?, ?, ?, "
                                 "?, ?, ?, ?, ?)"),
                  {station(i), station(i), hash, Office, QStringLiteral("住院医师"),
                   QStringLiteral("7"), QStringLiteral("医生"), QStringLiteral("启用")});
    // Each record type is registered with Untraced trace mode, and its records use the same mode.
    for (const QString& type : Types) {
        RecordRows::TypeRow row;
        row.medType = type;
        row.traces = RecordStates::TraceMode::Untraced;
        RecordRows::insertType(db, row);
    }
    QStringList records;
    // Patient ids run "L0001", "L0002" and so on. The chain check in main selects records by the
    // "L" prefix.
    for (int p = 0; p < patients; ++p) {
        const QString patId = QStringLiteral("L%1").arg(p + 1, 4, 10, QLatin1Char('0'));
        Sql::exec(db,
                  QStringLiteral("INSERT INTO EH_PatBasInf (PatId, PatName, MedOffice, MainDoctor, "
                                 "PigeonholeTag, InDate, BedNumber) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {patId, QStringLiteral("负载病人%1").arg(p + 1), Office, station(0),
                   QStringLiteral("0"), InDate, QString::number(p + 1)});
        for (const QString& type : Types) {
            RecordRows::RecordRow r;
            r.patId = patId;
            r.patName = QStringLiteral("负载病人%1").arg(p + 1);
            r.medType = type;
            r.traces = RecordStates::TraceMode::Untraced;
            r.inDate = InDate;
            r.operatorName = station(0);
            r.regDate = InDate;
            r.mainDoctor = station(0);
            // Records are appended patient by patient, in Types order. Each station picks from
            // this list at random.
            RecordRows::insertRecord(db, r);
            records << patId + QLatin1Char('/') + type;
        }
    }
    t.commit();
    return records;
}

// Nearest-rank percentile on a sorted copy; the list is taken by value, so the caller's order is
// kept. With 20 values and p 95, ceil(19) - 1 = 18 gives the 19th smallest. An empty list gives 0.
double percentile(QList<double> v, double p)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    const int i = std::clamp(int(std::ceil(p / 100.0 * v.size())) - 1, 0, int(v.size()) - 1);
    return v[i];
}

// Runs the test-server script with the command and data directory and blocks until it exits. It
// returns QProcess::execute's exit code.
int runScript(const QString& command, const QString& dir)
{
    return QProcess::execute(QStringLiteral(LARKWELL_SOURCE_DIR "/scripts/pg-test-server.sh"),
                             {command, dir});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString address = option(args, QStringLiteral("--database"));
    // Stations, seconds and patients default to 20, 150 and 10. A non-number gives 0.
    const int stations = option(args, QStringLiteral("--stations"), QStringLiteral("20")).toInt();
    const int seconds = option(args, QStringLiteral("--seconds"), QStringLiteral("150")).toInt();
    const int patients = option(args, QStringLiteral("--patients"), QStringLiteral("10")).toInt();
    // 0, the default, means the server is never restarted.
    const int restartAfter =
        option(args, QStringLiteral("--restart-after"), QStringLiteral("0")).toInt();
    const QString pgDir = option(args, QStringLiteral("--pg-dir"));
    QString error;
    std::optional<ConnectionSettings> settings = ConnectionSettings::parse(address, &error);
    // Only PostgreSQL is accepted. The connection count below reads pg_stat_activity.
    if (!settings || settings->engine != ConnectionSettings::Engine::PostgreSQL) {
        std::fprintf(stderr, "--database postgresql://user@host:port/db\n%s\n", qPrintable(error));
        return 2;
    }
    // The restart drives the script's halt and resume on this directory, so it cannot run without
    // it.
    if (restartAfter > 0 && pgDir.isEmpty()) {
        std::fprintf(stderr,
                     "--restart-after needs --pg-dir of a scripts/pg-test-server.sh server\n");
        return 2;
    }
    // The coordinator's own connection takes its password from PGPASSWORD. The children inherit
    // the same variable through the system environment.
    settings->password = qEnvironmentVariable("PGPASSWORD");
    // The stations' password is made for this run and handed over in their environment only.
    const QString password = QString::number(QRandomGenerator::system()->generate64(), 36);
    QSqlDatabase db;
    QStringList records;
    try {
        // A connection named "wardload" of its own, kept open for preparing, sampling and the
        // final checks.
        db = Database::open(*settings, false, QStringLiteral("wardload"));
        records = prepare(db, stations, patients, password);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }

    // The temporary data directories must outlive the stations that write into them, so they are
    // kept until main returns.
    QList<std::shared_ptr<QTemporaryDir>> dataDirs;
    QList<std::shared_ptr<QProcess>> children;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LARKWELL_PASSWORD"), password);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Every station gets its own data directory but the same full list of records. This makes
    // several of them contend for the same records.
    for (int i = 0; i < stations; ++i) {
        auto dir = std::make_shared<QTemporaryDir>();
        auto p = std::make_shared<QProcess>();
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(STATION_EXE),
                 {QStringLiteral("--database"), address, QStringLiteral("--data-dir"), dir->path(),
                  QStringLiteral("--office"), Office, QStringLiteral("--user"), station(i),
                  QStringLiteral("--load"), QString::number(seconds), QStringLiteral("--records"),
                  records.join(QLatin1Char(','))});
        dataDirs << dir;
        children << p;
    }
    // Watch the server's connections while they work; stop and start it once when asked.
    int peakConnections = 0;
    // Zero means the restart has not happened. Without a restart resumeAt stays 0, so any save
    // time counts as after it.
    qint64 haltAt = 0, resumeAt = 0;
    QElapsedTimer run;
    run.start();
    const auto running = [&] {
        return std::any_of(children.begin(), children.end(),
                           [](const auto& p) { return p->state() != QProcess::NotRunning; });
    };
    // Stops when every station has exited, or 120 s after the planned run length at the latest;
    // with 150 s that is 270 s.
    while (running() && run.elapsed() < qint64(seconds + 120) * 1000) {
        try {
            // Counts the other connections to this database, excluding the coordinator's own.
            // retryOnce gets the sample through a connection broken by the restart.
            const int n = Database::retryOnce(db, [&] {
                return Sql::scalar(db, QStringLiteral("SELECT count(*) FROM pg_stat_activity "
                                                      "WHERE datname = current_database() AND "
                                                      "pid <> pg_backend_pid()"))
                    .toInt();
            });
            // Only the highest count seen is kept.
            peakConnections = std::max(peakConnections, n);
        } catch (const DbError&) {
        }
        // Fires once: the nonzero haltAt stops any repeat. The loop blocks for 3 s plus the time
        // both scripts take, and the reported down time includes the scripts.
        if (restartAfter > 0 && !haltAt && run.elapsed() >= qint64(restartAfter) * 1000) {
            haltAt = QDateTime::currentMSecsSinceEpoch();
            runScript(QStringLiteral("halt"), pgDir);
            QThread::sleep(3);
            runScript(QStringLiteral("resume"), pgDir);
            resumeAt = QDateTime::currentMSecsSinceEpoch();
        }
        // No event loop runs, so each child is polled without waiting. This picks up its exit and
        // reads the output it has written so far.
        for (const auto& p : children)
            p->waitForFinished(0);
        // Connections are sampled about twice a second.
        QThread::msleep(500);
    }

    int saves = 0, conflicts = 0, refused = 0, errors = 0, lost = 0, recovered = 0, failed = 0;
    QList<double> openMs, saveMs;
    for (int i = 0; i < children.size(); ++i) {
        QProcess& p = *children[i];
        // Stations still running get 60 s more before they are killed. The output collected until
        // then is still read.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
        }
        const QByteArray out = p.readAllStandardOutput().trimmed();
        // Only the last line of output is parsed as the station's JSON result. Output without a
        // valid object counts the station as failed.
        const QJsonObject o = QJsonDocument::fromJson(out.split('\n').last()).object();
        if (o.isEmpty()) {
            ++failed;
            std::fprintf(stderr, "%s: %s\n", qPrintable(station(i)),
                         p.readAllStandardError().constData());
            continue;
        }
        saves += o[QStringLiteral("saves")].toInt();
        conflicts += o[QStringLiteral("conflicts")].toInt();
        refused += o[QStringLiteral("refused")].toInt();
        errors += o[QStringLiteral("errors")].toInt();
        for (const QJsonValue v : o[QStringLiteral("openMs")].toArray())
            openMs << v.toDouble();
        for (const QJsonValue v : o[QStringLiteral("saveMs")].toArray())
            saveMs << v.toDouble();
        bool savedAfter = false;
        for (const QJsonValue v : o[QStringLiteral("saved")].toArray()) {
            const QJsonObject s = v.toObject();
            // A station counts as recovered when at least one of its saves was made after the
            // server came back.
            savedAfter = savedAfter || qint64(s[QStringLiteral("at")].toDouble()) > resumeAt;
            // The save's predecessor is in the history, replaced by this very station.
            const int found =
                Database::retryOnce(db, [&] {
                    return Sql::scalar(db,
                                       QStringLiteral("SELECT count(*) FROM EH_MedNoteHistory "
                                                      "WHERE PatId = ? AND MedType = ? AND "
                                                      "SaveSeq = ? AND ReplacedBy = ?"),
                                       {s[QStringLiteral("patId")].toString(),
                                        s[QStringLiteral("type")].toString(),
                                        s[QStringLiteral("seq")].toInt() - 1, station(i)});
                }).toInt();
            // Example: a save by 站03 with seq 5 needs exactly one history row with SaveSeq 4 and
            // ReplacedBy 站03. No row, or more than one, counts as a lost update.
            if (found != 1)
                ++lost;
        }
        if (savedAfter)
            ++recovered;
    }
    // Every step of every record's chain is one save: no SaveSeq replaced twice, none skipped.
    const QList<QSqlRecord> chains = Sql::rows(
        db,
        QStringLiteral("SELECT n.PatNo, n.SaveSeq, count(h.id) AS kept, count(DISTINCT "
                       "h.SaveSeq) AS steps FROM EH_MedNote n LEFT JOIN EH_MedNoteHistory h ON "
                       "h.PatNo = n.PatNo WHERE n.PatId LIKE ? GROUP BY n.PatNo, n.SaveSeq"),
        {QStringLiteral("L%")});
    // A record is broken when its history rows, or their distinct SaveSeqs, differ from its final
    // SaveSeq. For example, SaveSeq 7 needs 7 rows with 7 distinct values. stored adds up the
    // final SaveSeqs and is printed beside the stations' own save count.
    int broken = 0, stored = 0;
    for (const QSqlRecord& r : chains) {
        const int seq = r.value(1).toInt();
        stored += seq;
        if (r.value(2).toInt() != seq || r.value(3).toInt() != seq)
            ++broken;
    }
    // The restart part is printed only when a restart was asked for.
    std::printf("stations %d, %d s, %d shared records%s\n", stations, seconds, int(records.size()),
                restartAfter > 0
                    ? qPrintable(QStringLiteral(", server restarted after %1 s (down %2 s)")
                                     .arg(restartAfter)
                                     .arg((resumeAt - haltAt) / 1000.0, 0, 'f', 1))
                    : "");
    std::printf("saves %d (stored %d), conflicts refused %d, other refusals %d, errors %d, "
                "stations without a result %d\n",
                saves, stored, conflicts, refused, errors, failed);
    std::printf("lost updates %d (saves without their predecessor in the history %d, broken "
                "chains %d)\n",
                lost + broken, lost, broken);
    std::printf("open ms p50 %.1f p95 %.1f p99 %.1f; save ms p50 %.1f p95 %.1f p99 %.1f\n",
                percentile(openMs, 50), percentile(openMs, 95), percentile(openMs, 99),
                percentile(saveMs, 50), percentile(saveMs, 95), percentile(saveMs, 99));
    std::printf("server connections at most %d\n", peakConnections);
    if (restartAfter > 0)
        std::printf("stations saving again after the restart %d of %d\n", recovered, stations);
    // Exits 0 only when no update was lost, no chain is broken and every station reported a
    // result. Conflicts, refusals and errors do not change the exit code.
    return lost + broken == 0 && failed == 0 ? 0 : 1;
}

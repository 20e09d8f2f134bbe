// One workstation without windows: the program's own record session, main editor and drafts,
// logged in with the password checks of the login window. Used by the ward load test and by the
// test that kills a workstation while a record is being edited.
//
//   LARKWELL_PASSWORD=... larkwell_station --database ADDR --data-dir DIR --office O --user U
//       --edit PATID TYPE TEXT [--draft-interval-ms N]
//         opens the record, types TEXT, prints "editing" and keeps running until it is killed
//       --load SECONDS --records PATID/TYPE,... [--seed N]
//         opens, edits and saves the records at random with random pauses; prints one JSON line
//
// The password comes from the environment only, never the command line (process lists show it).
#include "core/AppPaths.h"
#include "core/DateTimeText.h"
#include "core/Messages.h"
#include "core/WorkContext.h"
#include "data/Database.h"
#include "data/Users.h"
#include "data/WorkContextLoader.h"
#include "editor/DocumentEditor.h"
#include "editor/EditorFonts.h"
#include "records/RecordSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace {

// Answers every question with OK (late saves are saved) and remembers what was said last.
class Recorder : public MessageSink
{
public:
    void info(const QString& t) override { last = t; }
    void warn(const QString& t) override { last = t; }
    bool ask(const QString&) override { return true; }
    void error(const QString& t) override
    {
        last = t;
        errors = true;
    }
    QString last;
    bool errors = false;
};

QString option(const QStringList& args, const QString& name, const QString& fallback = {})
{
    const int i = int(args.indexOf(name));
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}

int fail(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return 2;
}

struct Station
{
    QSqlDatabase db;
    WorkContext ctx;
    DocumentEditor editor;
    std::unique_ptr<RecordSession> session;

    // As a click on the record's node of the tree does it.
    void select(const QString& patId, const QString& type)
    {
        ctx.setPatId(patId);
        ctx.SelPatId = patId;
        ctx.SelMedType = type;
        ctx.MedType = type;
        ctx.SelectedNode = type;
        ctx.DocumentKind = QStringLiteral("医");
        ctx.setOpenRequest(QStringLiteral("住院号:") + patId + QStringLiteral("病历类型:") + type);
    }
};

void pause(int fromMs, int toMs)
{
    const int ms = fromMs + int(QRandomGenerator::global()->bounded(toMs - fromMs + 1));
    QElapsedTimer t;
    t.start();
    // The event loop keeps running: the draft timer and the driver's signals are served.
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

int load(Station& s, Recorder& said, int seconds, const QStringList& records)
{
    int saves = 0, conflicts = 0, refused = 0, errors = 0;
    QJsonArray openMs, saveMs, saved, errorAt;
    QElapsedTimer run;
    run.start();
    int n = 0;
    while (run.elapsed() < qint64(seconds) * 1000) {
        const QStringList key =
            records[int(QRandomGenerator::global()->bounded(records.size()))].split(
                QLatin1Char('/'));
        said.last.clear();
        said.errors = false;
        s.ctx.setOpenRequest(QString());
        QElapsedTimer t;
        t.start();
        s.select(key[0], key[1]);
        const double opened = t.nsecsElapsed() / 1e6;
        if (said.errors || !s.session->isOpen()) {
            ++errors;
            errorAt.append(QDateTime::currentMSecsSinceEpoch());
            pause(500, 1000);
            continue;
        }
        openMs.append(opened);
        pause(300, 2500); // typing
        s.editor.MoveCaret(QTextCursor::End);
        s.editor.InsertText(QStringLiteral("%1 第%2次修改。").arg(s.ctx.Operator).arg(++n));
        said.last.clear();
        said.errors = false;
        t.restart();
        s.session->save();
        const double took = t.nsecsElapsed() / 1e6;
        if (said.last == QStringLiteral("档案保存成功！")) {
            ++saves;
            saveMs.append(took);
            saved.append(QJsonObject{{QStringLiteral("patId"), key[0]},
                                     {QStringLiteral("type"), key[1]},
                                     {QStringLiteral("seq"), s.session->saveSeq()},
                                     {QStringLiteral("at"), QDateTime::currentMSecsSinceEpoch()}});
        } else if (said.last.contains(QStringLiteral("您的修改没有保存"))) {
            ++conflicts;
        } else if (said.errors) {
            ++errors;
            errorAt.append(QDateTime::currentMSecsSinceEpoch());
        } else {
            ++refused;
            std::fprintf(stderr, "%s\n", qPrintable(said.last));
        }
        // Whatever happened, this workstation's edits are not wanted any more.
        s.session->close();
        pause(200, 1500);
    }
    const QJsonObject out{
        {QStringLiteral("user"), s.ctx.Operator}, {QStringLiteral("saves"), saves},
        {QStringLiteral("conflicts"), conflicts}, {QStringLiteral("refused"), refused},
        {QStringLiteral("errors"), errors},       {QStringLiteral("openMs"), openMs},
        {QStringLiteral("saveMs"), saveMs},       {QStringLiteral("saved"), saved},
        {QStringLiteral("errorAt"), errorAt}};
    std::printf("%s\n", QJsonDocument(out).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    EditorFonts::registerSubstitutions();
    const QStringList args = QCoreApplication::arguments();
    AppPaths::setDataDir(option(args, QStringLiteral("--data-dir")));
    QString error;
    std::optional<ConnectionSettings> settings =
        ConnectionSettings::parse(option(args, QStringLiteral("--database")), &error);
    if (!settings)
        return fail(error);
    settings->password = qEnvironmentVariable("PGPASSWORD");
    const QString office = option(args, QStringLiteral("--office"));
    const QString user = option(args, QStringLiteral("--user"));
    Recorder said;
    Messages::install(&said);
    Station s;
    try {
        s.db = Database::open(*settings, false);
        const LoginService::Outcome login =
            LoginService::check(s.db, office, user, qEnvironmentVariable("LARKWELL_PASSWORD"));
        if (login != LoginService::Outcome::LoggedIn)
            return fail(LoginService::message(login));
        WorkContextLoader::loadOperator(s.ctx, s.db, office, user);
    } catch (const DbError& e) {
        return fail(e.text());
    }
    WorkContextLoader::install(s.ctx, s.db);
    s.session = std::make_unique<RecordSession>(s.db, s.ctx, s.editor);
    s.ctx.onOpenRequestChanged([&](WorkContext& c) {
        if (!c.OpenRequest().isEmpty())
            s.session->open();
    });
    s.session->setDraftOffer([](const Draft&) { return RecordSession::DraftChoice::Keep; });
    s.session->setDraftInterval(option(args, QStringLiteral("--draft-interval-ms"),
                                       QString::number(RecordSession::DraftIntervalMs))
                                    .toInt());

    const int edit = int(args.indexOf(QStringLiteral("--edit")));
    if (edit >= 0 && edit + 3 < args.size()) {
        s.select(args[edit + 1], args[edit + 2]);
        if (!s.session->isOpen())
            return fail(said.last);
        s.editor.MoveCaret(QTextCursor::End);
        if (s.editor.InsertText(args[edit + 3]) != 0)
            return fail(said.last);
        std::printf("editing\n");
        std::fflush(stdout);
        return app.exec();
    }
    const QString seconds = option(args, QStringLiteral("--load"));
    if (!seconds.isEmpty())
        return load(
            s, said, seconds.toInt(),
            option(args, QStringLiteral("--records")).split(QLatin1Char(','), Qt::SkipEmptyParts));
    return fail(QStringLiteral(
        "用法：larkwell_station --database 地址 --data-dir 目录 --office 科室 "
        "--user 用户 (--edit 住院号 病历类型 文字 | --load 秒数 --records 住院号/类型,...)"));
}

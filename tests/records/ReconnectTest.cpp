#include "../data/Fixtures.h"
#include "CuttingProxy.h"
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"
#include "support/TestDatabase.h"

#include "core/WorkContext.h"
#include "data/Database.h"
#include "data/PatientTree.h"
#include "data/Records.h"
#include "data/Schema.h"
#include "data/WorkContextLoader.h"
#include "editor/DocumentEditor.h"
#include "records/RecordSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

using namespace Fixtures;

namespace {

const QString Cardio = QStringLiteral("心内科");
const QString Admission = QStringLiteral("入院记录");
const QString Saved = QStringLiteral("档案保存成功！");
const QString NotSaved = QStringLiteral("无法连接数据库服务器，病历未保存。");

// Patient 1001 with a mode-2 admission record, written by his attending doctor 吴医生.
void addWard(const QSqlDatabase& db)
{
    Fixtures::addUser(db, Cardio, QStringLiteral("吴医生"), QString(), QStringLiteral("7"));
    Fixtures::addPatient(db, QStringLiteral("1001"), QStringLiteral("陈建华"), Cardio,
                         QStringLiteral("吴医生"), QStringLiteral("0"));
    addType(db, Admission, QStringLiteral("2"), QStringLiteral("无内容"));
    addRecord(db, QStringLiteral("1001"), Admission, QStringLiteral("2"),
              documentText(QStringLiteral("原文")), QStringLiteral("2099-01-01 00:00:00"));
}

// 吴医生's workstation with the record open.
struct Workstation
{
    explicit Workstation(const QSqlDatabase& db)
    {
        WorkContextLoader::loadOperator(ctx, db, Cardio, QStringLiteral("吴医生"));
        WorkContextLoader::install(ctx, db);
        ctx.setPatId(QStringLiteral("1001"));
        ctx.PatName = QStringLiteral("陈建华");
        ctx.SelPatId = QStringLiteral("1001");
        ctx.SelMedType = Admission;
        ctx.MedType = Admission;
        ctx.SelectedNode = Admission;
        ctx.DocumentKind = QStringLiteral("医");
        session = std::make_unique<RecordSession>(db, ctx, editor);
        session->open();
    }
    ~Workstation() { session.reset(); }

    DocumentEditor editor;
    WorkContext ctx;
    std::unique_ptr<RecordSession> session;
};

QString storedPlainText(const QSqlDatabase& db)
{
    DocumentEditor e;
    e.LoadFromText(column(db, QStringLiteral("MedNote")) + QLatin1Char(' '));
    return e.GetPlainText();
}

// A PostgreSQL server of the test's own, stopped and started again like a restarted server.
class OwnServer
{
public:
    static bool installed()
    {
        const QDir root(QStringLiteral("/usr/lib/postgresql"));
        for (const QString& version : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (QFileInfo::exists(root.filePath(version + QStringLiteral("/bin/pg_ctl"))))
                return true;
        return false;
    }

    OwnServer()
        : m_dir(QDir::temp().filePath(
              QStringLiteral("larkwell-restart-%1").arg(QCoreApplication::applicationPid())))
    {}
    ~OwnServer() { run("stop"); }

    // The server's address; empty when it did not start.
    QString start()
    {
        QString out;
        return run("start", &out) ? out.trimmed() : QString();
    }
    bool halt() { return run("halt"); }
    bool resume() { return run("resume"); }
    const QString& errors() const { return m_errors; }

private:
    bool run(const char* command, QString* out = nullptr)
    {
        QProcess p;
        p.start(QStringLiteral(LARKWELL_SOURCE_DIR "/scripts/pg-test-server.sh"),
                {QString::fromLatin1(command), m_dir});
        const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit &&
                        p.exitCode() == 0;
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput());
        if (!ok)
            m_errors += QString::fromUtf8(p.readAllStandardError());
        return ok;
    }

    QString m_dir;
    QString m_errors;
};

} // namespace

// The ward's server is restarted, or away for a while, under a workstation that keeps running.
TEST(ServerRestartTest, saves_reconnect_after_a_restart_and_say_so_while_the_server_is_away)
{
    if (!OwnServer::installed())
        GTEST_SKIP() << "PostgreSQL is not installed";
    OwnServer server;
    const QString url = server.start();
    ASSERT_FALSE(url.isEmpty()) << server.errors().toStdString();
    QString error;
    auto settings = ConnectionSettings::parse(url, &error);
    ASSERT_TRUE(settings);
    settings->password = QStringLiteral("ehtest"); // the throwaway server's role
    PasswordHash::useFastHashing(true);
    // The program's own connection, handed to the windows as copies.
    Database::open(*settings, false);
    struct Closer
    {
        ~Closer() { Database::close(); }
    } closer;
    Schema::upgrade(Database::shared());
    addWard(Database::shared());
    RecordingMessages messages;
    Workstation ws(Database::shared());
    ws.editor.InsertText(QStringLiteral("甲"));
    ws.session->save();
    ASSERT_EQ(messages.last(), Saved);

    // Restarted while the workstation sat idle: the next save simply works.
    ASSERT_TRUE(server.halt());
    ASSERT_TRUE(server.resume());
    ws.editor.InsertText(QStringLiteral("乙"));
    ws.session->save();
    EXPECT_EQ(messages.last(), Saved);
    EXPECT_EQ(storedPlainText(Database::shared()), QStringLiteral("甲乙原文"));

    // So does the patient tree.
    ASSERT_TRUE(server.halt());
    ASSERT_TRUE(server.resume());
    EXPECT_EQ(PatientTree::load(Database::shared(), PatientTree::Scope::Attending,
                                PatientTree::Filter::All, QStringLiteral("吴医生"), Cardio)
                  .size(),
              1);

    // Away: the save says so in plain words and the text stays in the editor, still unsaved.
    ASSERT_TRUE(server.halt());
    ws.editor.InsertText(QStringLiteral("丙"));
    messages.shown.clear();
    ws.session->save();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, QStringLiteral("error"));
    EXPECT_TRUE(messages.shown[0].text.startsWith(NotSaved))
        << messages.shown[0].text.toStdString();
    EXPECT_EQ(ws.editor.GetPlainText(), QStringLiteral("甲乙丙原文"));
    EXPECT_TRUE(ws.editor.IsModified());
    try {
        PatientTree::load(Database::shared(), PatientTree::Scope::Attending,
                          PatientTree::Filter::All, QStringLiteral("吴医生"), Cardio);
        ADD_FAILURE() << "the tree loaded without a server";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.serverAway()) << e.text().toStdString();
    }

    // Back again: the same connection, under the same name, saves what waited in the editor.
    ASSERT_TRUE(server.resume());
    ws.session->save();
    EXPECT_EQ(messages.last(), Saved);
    EXPECT_FALSE(ws.editor.IsModified());
    EXPECT_EQ(storedPlainText(Database::shared()), QStringLiteral("甲乙丙原文"));
    EXPECT_EQ(ws.session->saveSeq(), 3);
    EXPECT_EQ(QSqlDatabase::connectionNames().count(Database::ConnectionName), 1);
}

namespace {

// The moments at which the network fails during a save, as the proxy sees them.
const QByteArray CommitReply("C\0\0\0\x0b"
                             "COMMIT\0",
                             12);                 // the server's "COMMIT done"
const QByteArray UpdateSent("UPDATE EH_MedNote"); // the statement that writes the record

} // namespace

class LostConnectionSaveTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!TestDatabase::available(TestDatabase::Engine::PostgreSQL))
            GTEST_SKIP() << "EH_TEST_PG is not set";
        database = TestDatabase::open(TestDatabase::Engine::PostgreSQL);
        addWard(database->db());
        proxy = std::make_unique<CuttingProxy>(quint16(database->settings().port));
        ConnectionSettings through = database->settings();
        through.host = QStringLiteral("127.0.0.1");
        through.port = proxy->port();
        name = QStringLiteral("through_proxy_%1").arg(QCoreApplication::applicationPid());
        Database::open(through, false, name);
    }
    void TearDown() override
    {
        Database::close(name);
        proxy.reset();
        database.reset();
    }
    QSqlDatabase proxied() const { return QSqlDatabase::database(name, false); }
    int history() const
    {
        return Sql::scalar(database->db(), QStringLiteral("SELECT count(*) FROM EH_MedNoteHistory"))
            .toInt();
    }

    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<CuttingProxy> proxy;
    QString name;
};

// The outcome of a save whose connection broke is found out, never guessed: stored once and
// reported saved, or not stored and reported as not reaching the server.
TEST_F(LostConnectionSaveTest, a_save_cut_off_is_stored_once_and_reported_as_it_ended)
{
    struct Case
    {
        const char* name;
        CuttingProxy::Direction direction;
        QByteArray pattern;
        bool serverStaysAway;
        bool reportedSaved;
        int storedSeq;
    };
    using D = CuttingProxy::Direction;
    const Case cases[] = {
        {"committed, its reply lost", D::ToClient, CommitReply, false, true, 1},
        {"cut before the update", D::ToServer, UpdateSent, false, true, 1},
        {"committed, its reply lost, server away", D::ToClient, CommitReply, true, false, 1},
        {"cut before the update, server away", D::ToServer, UpdateSent, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sql::exec(database->db(), QStringLiteral("DELETE FROM EH_MedNoteHistory"));
        Sql::exec(database->db(),
                  QStringLiteral("UPDATE EH_MedNote SET SaveSeq = 0, MedNote = '原文'"));
        Records::SaveRequest q;
        q.patId = QStringLiteral("1001");
        q.medType = Admission;
        q.text = QStringLiteral("新的内容");
        q.operatorName = QStringLiteral("吴医生");
        q.now = QStringLiteral("2026-12-02 08:00:00");
        // Each save starts on a working connection; the one before may have left it broken.
        proxy->refuseNewConnections(false);
        Sql::scalar(proxied(), QStringLiteral("SELECT 1"));
        proxy->refuseNewConnections(c.serverStaysAway);
        proxy->cutWhen(c.direction, c.pattern);
        try {
            const Records::SaveResult r = Records::save(proxied(), q);
            EXPECT_TRUE(c.reportedSaved);
            EXPECT_EQ(int(r.status), int(Records::SaveResult::Status::Saved));
            EXPECT_EQ(r.newSaveSeq, 1);
        } catch (const DbError& e) {
            EXPECT_FALSE(c.reportedSaved) << e.text().toStdString();
            EXPECT_TRUE(e.serverAway()) << e.text().toStdString();
        }
        EXPECT_TRUE(proxy->hasCut());
        EXPECT_EQ(column(database->db(), QStringLiteral("SaveSeq")).toInt(), c.storedSeq);
        EXPECT_EQ(history(), c.storedSeq);
    }
}

// Stored, but the answer never came and the server stayed away: the operator was told it was not
// saved. When the server is back, his next save builds on the stored one instead of clashing
// with his own earlier save.
TEST_F(LostConnectionSaveTest, the_next_save_builds_on_a_save_that_was_stored_unawares)
{
    RecordingMessages messages;
    Workstation ws(proxied());
    ws.editor.InsertText(QStringLiteral("甲"));
    proxy->refuseNewConnections(true);
    proxy->cutWhen(CuttingProxy::Direction::ToClient, CommitReply);
    ws.session->save();
    ASSERT_TRUE(proxy->hasCut());
    EXPECT_TRUE(messages.last().startsWith(NotSaved)) << messages.last().toStdString();
    EXPECT_EQ(column(database->db(), QStringLiteral("SaveSeq")), QStringLiteral("1"));

    proxy->refuseNewConnections(false);
    ws.editor.InsertText(QStringLiteral("乙"));
    ws.session->save();
    EXPECT_EQ(messages.last(), Saved);
    EXPECT_EQ(storedPlainText(database->db()), QStringLiteral("甲乙原文"));
    EXPECT_EQ(ws.session->saveSeq(), 2);
}

// A workstation killed while a record is being edited: the program's record session, editor and
// drafts run in a process of their own (larkwell_station), which is killed without warning; the
// next open of the record offers what was typed.
#include "../data/Fixtures.h"
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"
#include "support/TestDatabase.h"

#include "core/AppPaths.h"
#include "core/WorkContext.h"
#include "data/WorkContextLoader.h"
#include "editor/DocumentEditor.h"
#include "records/Drafts.h"
#include "records/RecordSession.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using namespace Fixtures;

TEST(DraftCrashTest, a_killed_workstation_leaves_a_draft_that_the_next_open_takes_and_saves)
{
    auto database = TestDatabase::open(TestDatabase::Engine::SQLite);
    QSqlDatabase db = database->db();
    const QString office = QStringLiteral("心内科");
    addHashedUser(db, office, QStringLiteral("吴医生"), QStringLiteral("s3cret-pw"));
    addPatient(db, QStringLiteral("1001"), QStringLiteral("陈建华"), office,
               QStringLiteral("吴医生"), QStringLiteral("0"));
    addType(db, QStringLiteral("入院记录"), QStringLiteral("2"), QString());
    addRecord(db, QStringLiteral("1001"), QStringLiteral("入院记录"), QStringLiteral("2"),
              documentText(QStringLiteral("已保存的内容")), QStringLiteral("2099-01-01 00:00:00"));
    QTemporaryDir data;
    const QString typed = QStringLiteral("崩溃前输入的文字");

    QProcess station;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LARKWELL_PASSWORD"), QStringLiteral("s3cret-pw"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    station.setProcessEnvironment(env);
    station.start(
        QStringLiteral(STATION_EXE),
        {QStringLiteral("--database"), QStringLiteral("sqlite:") + database->settings().file,
         QStringLiteral("--data-dir"), data.path(), QStringLiteral("--office"), office,
         QStringLiteral("--user"), QStringLiteral("吴医生"), QStringLiteral("--draft-interval-ms"),
         QStringLiteral("200"), QStringLiteral("--edit"), QStringLiteral("1001"),
         QStringLiteral("入院记录"), typed});
    ASSERT_TRUE(station.waitForReadyRead(60000)) << station.readAllStandardError().toStdString();
    ASSERT_EQ(station.readLine().trimmed(), QByteArray("editing"));
    AppPaths::setDataDir(data.path());
    const QString file = Drafts::fileFor(QStringLiteral("1001"), QStringLiteral("入院记录"));
    QDeadlineTimer deadline(30000);
    while (!QFile::exists(file) && !deadline.hasExpired())
        QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(file));
    station.kill(); // no chance to clean up: as a crash or a power cut
    ASSERT_TRUE(station.waitForFinished(10000));

    // The doctor starts again and opens the record: the draft is offered with its time.
    RecordingMessages messages;
    DocumentEditor editor;
    WorkContext ctx;
    WorkContextLoader::loadOperator(ctx, db, office, QStringLiteral("吴医生"));
    WorkContextLoader::install(ctx, db);
    ctx.setPatId(QStringLiteral("1001"));
    ctx.SelPatId = QStringLiteral("1001");
    ctx.SelMedType = ctx.MedType = ctx.SelectedNode = QStringLiteral("入院记录");
    ctx.DocumentKind = QStringLiteral("医");
    RecordSession session(db, ctx, editor);
    std::optional<Draft> offered;
    session.setDraftOffer([&](const Draft& d) {
        offered = d;
        return RecordSession::DraftChoice::Take;
    });
    session.open();
    ASSERT_TRUE(offered);
    EXPECT_FALSE(offered->writtenAt.isEmpty());
    EXPECT_EQ(editor.GetPlainText(), QStringLiteral("已保存的内容") + typed);
    EXPECT_TRUE(session.hasUnsavedEdits());
    // Still unsaved: nothing reached the database before the save.
    HeadlessDocument stored;
    stored.LoadFromText(column(db, QStringLiteral("MedNote")));
    EXPECT_EQ(stored.GetPlainText(), QStringLiteral("已保存的内容"));

    session.save();
    EXPECT_EQ(messages.last(), QStringLiteral("档案保存成功！"));
    stored.LoadFromText(column(db, QStringLiteral("MedNote")));
    EXPECT_EQ(stored.GetPlainText(), QStringLiteral("已保存的内容") + typed);
    EXPECT_FALSE(QFile::exists(file));
}

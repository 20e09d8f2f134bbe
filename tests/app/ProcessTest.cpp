// Runs the built program itself, as an administrator would from a shell: what only a real process
// shows (the application object it creates, its exit code, what it prints) is checked here.
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include "data/Sql.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Outcome of one run of the program. exitCode stays -1 when the run timed out or ended abnormally,
// so a test that expects 0 fails in either case. out and err hold the whole streams, read after
// the process has ended.
struct ProcessResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Sets whether the child gets a graphical platform. With None, both QT_QPA_PLATFORM and DISPLAY
// are removed, so it has no display at all. With Offscreen, Qt's offscreen platform is set for
// starts that build windows.
enum class Display
{
    None,
    Offscreen
};

// display None: as from a shell on a machine without a display, where --init-db must work too.
ProcessResult larkwell(const QStringList& arguments, const QString& workingDir = QString(),
                       Display display = Display::None)
{
    QProcess p;
    // Starts from this process's environment, then removes whatever would steer the child: the
    // display settings and EH_DATABASE / EH_ORDER_DATABASE. That way only the command-line
    // arguments choose the databases.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    if (display == Display::Offscreen)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("EH_DATABASE"));
    env.remove(QStringLiteral("EH_ORDER_DATABASE"));
    // Gives the administrator a known password through the environment. The startup tests show
    // that without one, a random password is generated.
    env.insert(QStringLiteral("EH_ADMIN_PASSWORD"), QStringLiteral("admin-pw"));
    p.setProcessEnvironment(env);
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    // QStringLiteral needs a literal, so LARKWELL_EXE must expand to the quoted path of the built
    // program.
    p.start(QStringLiteral(LARKWELL_EXE), arguments);
    ProcessResult r;
    // Waits at most 240000 ms, which is four minutes. On timeout the child is killed and reaped,
    // and r is returned as it is: exitCode -1 and empty out and err.
    if (!p.waitForFinished(240000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // A crash maps to -1, so it can never compare equal to a successful 0.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Returns the row count of the table. The name is pasted into the SQL text with arg(), so it must
// be a plain table name taken from the test code.
qlonglong count(const QSqlDatabase& db, const char* table)
{
    return Sql::scalar(db, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table)))
        .toLongLong();
}

} // namespace

// Runs once for each engine in allEngines(). EngineName gives each instance its name.
class InitDbProcessTest : public testing::TestWithParam<ConnectionSettings::Engine>
{
};

TEST_P(InitDbProcessTest, init_db_with_demo_creates_the_whole_ward_and_a_rerun_changes_nothing)
{
    if (!TestDatabase::available(GetParam()))
        GTEST_SKIP() << "EH_TEST_PG is not set; PostgreSQL cases skipped";
    // The test database is opened only to learn its settings. Its connection is then closed so the
    // child is the only user. For SQLite the file is also deleted, so the first run must create it
    // from nothing.
    auto database = TestDatabase::open(GetParam(), false);
    ASSERT_TRUE(database);
    Database::close(database->db().connectionName());
    if (GetParam() == ConnectionSettings::Engine::SQLite)
        QFile::remove(database->settings().file);
    QTemporaryDir dataDir;
    // The same argument list serves both runs, so the rerun differs from the first run only in
    // what it finds.
    QStringList a = {QStringLiteral("--data-dir"), dataDir.path(),
                     QStringLiteral("--database"), database->settings().describe(),
                     QStringLiteral("--init-db"),  QStringLiteral("--demo")};
    // The demo's orders go to the order database named on the command line, or by default to
    // a SQLite file in the data folder.
    std::unique_ptr<TestDatabase> orderServer;
    ConnectionSettings orders;
    // PostgreSQL gets a second test database for the orders, named with --order-database. SQLite
    // passes no flag, so orders.file points to the expected default location (EHorders.db in the
    // data folder), where the test can open it.
    if (GetParam() == ConnectionSettings::Engine::PostgreSQL) {
        orderServer = TestDatabase::open(GetParam(), false);
        orders = orderServer->settings();
        a << QStringLiteral("--order-database") << orders.describe();
    } else {
        orders.file = QDir(dataDir.path()).filePath(QStringLiteral("EHorders.db"));
    }

    const ProcessResult first = larkwell(a);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    // The output must report the creation and must name the order database with exactly the
    // describe() text of these settings.
    EXPECT_TRUE(first.out.contains(QStringLiteral("已创建"))) << first.out.toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral("已创建演示医嘱数据库：") + orders.describe()))
        << first.out.toStdString();
    // Opens the order database under its own connection name "orders", counts the rows of
    // ys_cqyz_cy, and closes the connection again, so no connection stays open between the runs.
    const auto orderCount = [&] {
        QSqlDatabase db = Database::open(orders, false, QStringLiteral("orders"));
        const qlonglong n = count(db, "ys_cqyz_cy");
        // The handle is dropped first, so no copy of the connection is still in use when the named
        // connection is closed.
        db = QSqlDatabase();
        Database::close(QStringLiteral("orders"));
        return n;
    };
    const qlonglong demoOrders = orderCount();
    EXPECT_GT(demoOrders, 100);

    // Counts four tables in a fixed order: record types, records, users, patients. The lists from
    // the two runs are compared whole.
    const auto counts = [&] {
        QSqlDatabase db = Database::open(database->settings(), false, QStringLiteral("counted"));
        const QList<qlonglong> c = {count(db, "EH_MedType"), count(db, "EH_MedNote"),
                                    count(db, "EH_User"), count(db, "EH_PatBasInf")};
        db = QSqlDatabase();
        Database::close(QStringLiteral("counted"));
        return c;
    };
    const QList<qlonglong> created = counts();
    EXPECT_GT(created[0], 0) << "record types";
    EXPECT_GT(created[1], 0) << "records";
    // Greater than 1 means at least two users, so more than a single account was created.
    EXPECT_GT(created[2], 1) << "users";
    EXPECT_GT(created[3], 0) << "patients";

    // The second run with the same arguments must exit 0 and report the database as up to date
    // ("最新"). No table count and no order count may grow, so no demo row is inserted twice.
    const ProcessResult again = larkwell(a);
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("最新"))) << again.out.toStdString();
    EXPECT_EQ(counts(), created);
    EXPECT_EQ(orderCount(), demoOrders);
}

INSTANTIATE_TEST_SUITE_P(Engines, InitDbProcessTest, testing::ValuesIn(allEngines()), EngineName());

// Each address must be refused with a non-zero exit and a message on stderr. The working directory
// is the temporary folder, so a relative file named after the address would land there.
// entryList(QDir::Files) lists files only, so the data subfolder does not count.
TEST(ProcessTest, addresses_other_than_the_accepted_forms_are_refused_and_create_nothing)
{
    QTemporaryDir work;
    for (const QString& address :
         {QStringLiteral("@@ !! garbage"), QStringLiteral("mysql://ward@127.0.0.1/emr"),
          QStringLiteral("postgre://ward@127.0.0.1/emr")}) {
        SCOPED_TRACE(address.toStdString());
        const ProcessResult r =
            larkwell({QStringLiteral("--data-dir"), work.filePath(QStringLiteral("data")),
                      QStringLiteral("--init-db"), QStringLiteral("--database"), address},
                     work.path());
        EXPECT_NE(r.exitCode, 0);
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList());
    }
    const ProcessResult scheme =
        larkwell({QStringLiteral("--data-dir"), work.filePath(QStringLiteral("data")),
                  QStringLiteral("--init-db"), QStringLiteral("--database"),
                  QStringLiteral("mysql://ward@127.0.0.1/emr")});
    EXPECT_TRUE(scheme.err.contains(QStringLiteral("sqlite:"))) << scheme.err.toStdString();
    EXPECT_TRUE(scheme.err.contains(QStringLiteral("postgresql://"))) << scheme.err.toStdString();
}

// Runs offscreen, because this start, unlike --init-db, is not run without a display. The first
// run uses the default database in a fresh data folder and must exit 0. The second names a missing
// SQLite file and must fail with "不存在".
TEST(ProcessTest, quit_when_ready_tells_by_its_exit_code_whether_the_database_opened)
{
    QTemporaryDir work;
    const QString data = work.filePath(QStringLiteral("data"));
    const ProcessResult good =
        larkwell({QStringLiteral("--data-dir"), data, QStringLiteral("--quit-when-ready")},
                 QString(), Display::Offscreen);
    EXPECT_EQ(good.exitCode, 0) << good.err.toStdString();

    const ProcessResult bad =
        larkwell({QStringLiteral("--data-dir"), data, QStringLiteral("--quit-when-ready"),
                  QStringLiteral("--database"),
                  QStringLiteral("sqlite:") + work.filePath(QStringLiteral("gone.db"))},
                 QString(), Display::Offscreen);
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("不存在"))) << bad.err.toStdString();
}

// --export-chart from a shell without a display: a week of a patient's chart into a file, and a
// non-zero exit with the reason for each way it can fail.
class ExportChartProcessTest : public testing::TestWithParam<ConnectionSettings::Engine>
{
};

TEST_P(ExportChartProcessTest, writes_png_and_pdf_and_refuses_what_it_cannot_export)
{
    if (!TestDatabase::available(GetParam()))
        GTEST_SKIP() << "EH_TEST_PG is not set; PostgreSQL cases skipped";
    // One patient, with three temperature points at the same date and hour that differ only in
    // their tag: 3, 4 and 45.
    auto database = TestDatabase::open(GetParam());
    ASSERT_TRUE(database);
    Sql::exec(database->db(),
              QStringLiteral("INSERT INTO EH_PatBasInf (PatId, PatName, Sex, Age, AgeUnit, "
                             "MedOffice, BedNumber, InDate, PigeonholeTag) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {QStringLiteral("00186509"), QStringLiteral("罗桂珍"), QStringLiteral("女"),
               QStringLiteral("77"), QStringLiteral("岁"), QStringLiteral("呼吸内科"),
               QStringLiteral("5"), QStringLiteral("2026-11-29 08:30:00"), QStringLiteral("9")});
    for (int tag : {3, 4, 45})
        Sql::exec(database->db(),
                  QStringLiteral("INSERT INTO EMR_TWD (PatId, Clrq, Htime, cllx, kb, mb, tag) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {QStringLiteral("00186509"), QStringLiteral("2026-11-29 00:00:00"), 12,
                   QStringLiteral("腋表"), 38.6, 96, tag});
    QTemporaryDir work;
    // Each export is a separate display-less run against the same data folder and database. Only
    // the patient, week and output file vary.
    const auto exportChart = [&](const QString& patId, int week, const QString& file) {
        return larkwell({QStringLiteral("--data-dir"), work.filePath(QStringLiteral("data")),
                         QStringLiteral("--database"), database->settings().describe(),
                         QStringLiteral("--export-chart"), patId, QStringLiteral("--week"),
                         QString::number(week), QStringLiteral("--output"), file});
    };

    const QString png = work.filePath(QStringLiteral("w2.png"));
    const ProcessResult drawn = exportChart(QStringLiteral("00186509"), 2, png);
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err.toStdString();
    const QImage image(png);
    // A PNG export must have the size 750 × 972.
    EXPECT_EQ(image.size(), QSize(750, 972));
    // Tag 45 is slot 3 of week 2 (x 195); 38.6 ℃ lies at y 359: the centre of its blue cross.
    EXPECT_EQ(image.pixelColor(195, 359), QColor(Qt::blue));

    const QString pdf = work.filePath(QStringLiteral("w1.pdf"));
    const ProcessResult printed = exportChart(QStringLiteral("00186509"), 1, pdf);
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    // A PDF export is recognised only by its "%PDF" header.
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));

    // One failing export. what names the case in the trace, and inMessage is a text the stderr
    // output must contain.
    struct Failure
    {
        const char* what;
        QString patId;
        int week;
        QString file;
        const char* inMessage;
    };
    // The three cases are: a patient id that is not in the database, week 3 (which has no points),
    // and an output path inside a folder that does not exist.
    const Failure failures[] = {
        {"unknown patient", QStringLiteral("00999999"), 1, work.filePath(QStringLiteral("a.png")),
         "00999999"},
        {"a week without data", QStringLiteral("00186509"), 3,
         work.filePath(QStringLiteral("b.png")), "第 3 周没有体温数据"},
        {"a file that cannot be written", QStringLiteral("00186509"), 1,
         work.filePath(QStringLiteral("missing/c.png")), "无法写入"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        const ProcessResult r = exportChart(f.patId, f.week, f.file);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(f.inMessage))) << r.err.toStdString();
        // A failed export must leave no file, not even a partial one.
        EXPECT_FALSE(QFile::exists(f.file));
    }
    // The export only reads: the points keep the numbers they had.
    EXPECT_EQ(Sql::scalar(database->db(), QStringLiteral("SELECT sum(tag) FROM EMR_TWD")).toInt(),
              3 + 4 + 45);
}

// Repeats the export test for each engine, as for --init-db.
INSTANTIATE_TEST_SUITE_P(Engines, ExportChartProcessTest, testing::ValuesIn(allEngines()),
                         EngineName());

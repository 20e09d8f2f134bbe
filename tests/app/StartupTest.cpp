/*
 * Tests the start of the program in-process: Startup::run, Startup::initDatabase and
 * CommandLine::parse. Each test gets a fresh temporary data folder from Folder, whose options()
 * sets only dataDir, and each check reads both the returned StartState (error, connected, created,
 * departments, generatedAdminPassword) and the files left on disk. The fixture makes password
 * hashing fast, keeps EH_DATABASE out of the choice of database, and closes the shared connection
 * after each test. Where a test starts twice on the same folder, it closes the shared connection
 * between the two starts. The command-line tests check how arguments map to actions and options,
 * and that each malformed combination is refused with a message.
 */
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include "app/CommandLine.h"
#include "app/Startup.h"
#include "core/AppPaths.h"
#include "data/Database.h"
#include "data/PasswordHash.h"
#include "data/Schema.h"
#include "data/Sql.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <unistd.h>

namespace {

// Owns a temporary data folder, which is deleted with the Folder. options() returns StartOptions
// with only dataDir set, so every other option keeps its default.
struct Folder
{
    QTemporaryDir dir;
    StartOptions options() const
    {
        StartOptions o;
        o.dataDir = dir.path();
        return o;
    }
};

// A failing ASSERT here returns only from writeFile. The failure is still recorded for the calling
// test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A SQLite file at path, filled by fill and closed again; returns path.
QString makeDatabase(const QString& path, const std::function<void(const QSqlDatabase&)>& fill)
{
    {
        // The inner scope ends the QSqlDatabase passed to fill before the "mk" connection is
        // closed, so no copy of it is left in use.
        ConnectionSettings s;
        s.file = path;
        fill(Database::open(s, true, QStringLiteral("mk")));
    }
    Database::close(QStringLiteral("mk"));
    return path;
}

} // namespace

class StartupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        PasswordHash::useFastHashing(true);
        // EH_DATABASE is cleared so that only StartOptions.database, never the environment,
        // chooses the database.
        qunsetenv("EH_DATABASE");
    }
    // Closes the shared connection, so the next test starts without one.
    void TearDown() override { Database::close(); }
};

TEST_F(StartupTest, first_start_creates_the_default_database_with_settings_and_delivered_rows)
{
    Folder f;
    StartOptions o = f.options();
    o.adminPassword = QStringLiteral("s3cret-admin");
    // A stale MyMemo.INI is planted first, to show that the first start removes it.
    writeFile(f.dir.filePath(QStringLiteral("MyMemo.INI")), "stale editor settings");
    const StartState s = Startup::run(o);
    ASSERT_TRUE(s.error.isEmpty()) << s.error.toStdString();
    EXPECT_TRUE(s.connected);
    EXPECT_TRUE(s.created);
    // A password was given, so none is generated.
    EXPECT_TRUE(s.generatedAdminPassword.isEmpty());
    EXPECT_TRUE(QFile::exists(f.dir.filePath(QStringLiteral("EHdata.db"))));
    EXPECT_FALSE(QFile::exists(f.dir.filePath(QStringLiteral("MyMemo.INI"))));
    EXPECT_EQ(s.departments.last(), QStringLiteral("信息科"));
    // The data source password is a setting, written with its default on first start.
    QSettings ini(f.dir.filePath(QStringLiteral("larkwell.ini")), QSettings::IniFormat);
    // The setting must be written, but its value is not checked.
    EXPECT_FALSE(ini.value(QStringLiteral("EHDataAccessDB/PWD")).toString().isEmpty());
    const QString stored =
        Sql::scalar(Database::shared(),
                    QStringLiteral("SELECT PassWord FROM EH_User WHERE UserName = 'Manager'"))
            .toString();
    EXPECT_TRUE(PasswordHash::verify(stored, QStringLiteral("s3cret-admin")));

    // A second start finds it and changes nothing.
    Database::close();
    // The connection is closed first, so this run really opens the existing file again. It must
    // find the file and report it as not created.
    const StartState again = Startup::run(o);
    EXPECT_TRUE(again.error.isEmpty());
    EXPECT_FALSE(again.created);
}

TEST_F(StartupTest, without_a_given_password_the_administrator_gets_a_random_one_shown_once)
{
    Folder f;
    // With neither the option nor EH_ADMIN_PASSWORD set, a password must be generated. It must
    // have at least 12 characters, and the stored hash must verify against it.
    qunsetenv("EH_ADMIN_PASSWORD");
    const StartState s = Startup::run(f.options());
    ASSERT_TRUE(s.error.isEmpty());
    EXPECT_GE(s.generatedAdminPassword.size(), 12);
    const QString stored =
        Sql::scalar(Database::shared(),
                    QStringLiteral("SELECT PassWord FROM EH_User WHERE UserName = 'Manager'"))
            .toString();
    EXPECT_TRUE(PasswordHash::verify(stored, s.generatedAdminPassword));
}

// Each case prepares a faulty address in its own folder. The start must then fail with the
// expected words, list no departments, create no default EHdata.db, and leave no file named after
// the bare text in the current directory.
TEST_F(StartupTest, faults_are_reported_in_words_and_nothing_is_written)
{
    struct Case
    {
        const char* name;
        std::function<QString(const QString& dir)> prepare; // returns the --database address
        const char* expectedWords;
    };
    const QList<Case> cases = {
        {"missing file",
         [](const QString& dir) {
             return QStringLiteral("sqlite:") + dir + QStringLiteral("/gone.db");
         },
         "不存在"},
        {"damaged file",
         [](const QString& dir) {
             const QString p = dir + QStringLiteral("/bad.db");
             // 2048 filler bytes with no SQLite header: the file exists but cannot be read as a
             // database.
             writeFile(p, QByteArray(2048, '\x5a'));
             return QStringLiteral("sqlite:") + p;
         },
         "无法读取"},
        {"empty foreign database",
         [](const QString& dir) {
             return QStringLiteral("sqlite:") +
                    makeDatabase(dir + QStringLiteral("/empty.db"), [](const QSqlDatabase& db) {
                        // A valid SQLite database holding only a table of its own. The error must
                        // point to --init-db.
                        Sql::exec(db, QStringLiteral("CREATE TABLE other (x integer)"));
                    });
         },
         "--init-db"},
        {"newer schema",
         [](const QString& dir) {
             return QStringLiteral("sqlite:") +
                    makeDatabase(dir + QStringLiteral("/newer.db"), [](const QSqlDatabase& db) {
                        // The file is brought to the latest schema and then records a version 5
                        // beyond latestVersion(), so it claims a schema newer than the program
                        // knows.
                        Schema::upgrade(db);
                        Sql::exec(db,
                                  QStringLiteral("INSERT INTO schema_version (version, applied) "
                                                 "VALUES (?, ?)"),
                                  {Schema::latestVersion() + 5, QStringLiteral("x")});
                    });
         },
         "新"},
        {"pages overwritten",
         [](const QString& dir) {
             const QString p = makeDatabase(dir + QStringLiteral("/damaged.db"),
                                            [](const QSqlDatabase& db) { Schema::upgrade(db); });
             QFile f(p);
             EXPECT_TRUE(f.open(QIODevice::ReadWrite));
             // The size is read before writing, so the filler covers exactly the rest of the file.
             // For example, a 20480-byte file gets 16384 bytes overwritten.
             const qint64 size = f.size();
             f.seek(4096); // the first page, with the file header, stays readable
             f.write(QByteArray(size - 4096, '\x5a'));
             return QStringLiteral("sqlite:") + p;
         },
         "已损坏"},
        {"unknown scheme",
         [](const QString&) { return QStringLiteral("mysql://ward@127.0.0.1/emr"); },
         "sqlite:文件路径"},
        {"mistyped scheme",
         [](const QString&) { return QStringLiteral("postgre://ward@127.0.0.1/emr"); },
         "postgresql://"},
        {"bare text naming no file", [](const QString&) { return QStringLiteral("@@ !! garbage"); },
         "不存在"},
        {"address with password",
         [](const QString&) { return QStringLiteral("postgresql://u:pw@127.0.0.1/db"); }, "密码"},
        {"unreachable server",
         [](const QString&) { return QStringLiteral("postgresql://nobody@127.0.0.1:1/db"); },
         "无法连接"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        StartOptions o = f.options();
        o.database = c.prepare(f.dir.path());
        const StartState s = Startup::run(o);
        EXPECT_TRUE(s.error.contains(QString::fromUtf8(c.expectedWords))) << s.error.toStdString();
        EXPECT_TRUE(s.departments.isEmpty());
        EXPECT_FALSE(QFile::exists(f.dir.filePath(QStringLiteral("EHdata.db"))));
        EXPECT_FALSE(QFile::exists(QStringLiteral("@@ !! garbage")));
        // Closes whatever connection the case left behind, so the next case starts without one.
        Database::close();
    }
}

// Root ignores file modes, so the test makes the file immutable instead where it runs as root.
struct ReadOnlyFile
{
    QString path;
    // True only if the file was really made read-only. The test is skipped otherwise.
    bool ok = false;
    explicit ReadOnlyFile(const QString& p) : path(p)
    {
        if (geteuid() == 0)
            ok = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
        else
            ok = QFile::setPermissions(path, QFile::ReadOwner);
    }
    // Undoes both ways. An immutable file cannot be removed, so without this the temporary folder
    // could not be deleted.
    ~ReadOnlyFile()
    {
        if (geteuid() == 0)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
};

// The first run creates the database. Once the file is read-only, the second run must fail with
// "只读" and must not be connected.
TEST_F(StartupTest, a_database_that_cannot_be_written_is_refused_before_anybody_writes)
{
    Folder f;
    StartOptions o = f.options();
    o.adminPassword = QStringLiteral("x");
    ASSERT_TRUE(Startup::run(o).error.isEmpty());
    Database::close();
    // Declared after f, so it is destroyed first and the file is writable again before the folder
    // is removed.
    ReadOnlyFile ro(f.dir.filePath(QStringLiteral("EHdata.db")));
    if (!ro.ok)
        GTEST_SKIP() << "cannot make a file read-only here";
    const StartState s = Startup::run(o);
    EXPECT_TRUE(s.error.contains(QStringLiteral("只读"))) << s.error.toStdString();
    EXPECT_FALSE(s.connected);
}

// A start without demo writes no MyEhConfig.ini. A demo start writes the hospital name under
// YYMC/YYMC.
TEST_F(StartupTest, only_a_demo_database_gives_the_workstation_a_hospital_name)
{
    Folder plain;
    ASSERT_TRUE(Startup::run(plain.options()).error.isEmpty());
    Database::close();
    EXPECT_FALSE(QFile::exists(plain.dir.filePath(QStringLiteral("MyEhConfig.ini"))));

    Folder demo;
    StartOptions o = demo.options();
    o.demo = true;
    ASSERT_TRUE(Startup::run(o).error.isEmpty());
    Database::close();
    QSettings ini(demo.dir.filePath(QStringLiteral("MyEhConfig.ini")), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("YYMC/YYMC")).toString(),
              QStringLiteral("岚舟市第一人民医"));
}

TEST_F(StartupTest, the_data_folder_and_its_files_are_private_to_their_owner)
{
    QTemporaryDir parent;
    StartOptions o;
    // Two levels that do not exist yet. The start must create them.
    o.dataDir = parent.filePath(QStringLiteral("ward/data"));
    o.demo = true;
    ASSERT_TRUE(Startup::run(o).error.isEmpty());
    Database::close();
    const auto owner = QFile::ReadOwner | QFile::WriteOwner;
    struct Expected
    {
        const char* name;
        QFile::Permissions permissions;
    };
    // The empty name makes the path dataDir + "/", which is the folder itself. The folder needs
    // the owner's execute bit; the files must not have it.
    for (const Expected& e : {Expected{"", owner | QFile::ExeOwner}, Expected{"EHdata.db", owner},
                              Expected{"MyEhConfig.ini", owner}, Expected{"larkwell.ini", owner}}) {
        SCOPED_TRACE(e.name);
        const QFileInfo info(o.dataDir + QLatin1Char('/') + QLatin1String(e.name));
        ASSERT_TRUE(info.exists());
        // Only the owner's bits; QFile reports the user's bits too, which are the owner's here.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        EXPECT_EQ(info.permissions() & others, QFile::Permissions());
        // Owner bits are compared exactly, so an execute bit on a file fails the test as surely as
        // a missing read or write bit.
        EXPECT_EQ(info.permissions() & (owner | QFile::ExeOwner), e.permissions);
    }
}

TEST_F(StartupTest, init_db_creates_and_then_upgrades_harmlessly)
{
    Folder f;
    StartOptions o = f.options();
    o.database = QStringLiteral("sqlite:") + f.dir.filePath(QStringLiteral("ward.db"));
    o.adminPassword = QStringLiteral("x");
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    // The first call creates the named SQLite file and returns 0.
    EXPECT_EQ(Startup::initDatabase(o, out, err), 0);
    EXPECT_TRUE(outText.contains(QStringLiteral("已创建")));
    // Cleared so the next check sees only the second call's output. err is never cleared, so it
    // must stay empty across both calls.
    outText.clear();
    EXPECT_EQ(Startup::initDatabase(o, out, err), 0);
    EXPECT_TRUE(outText.contains(QStringLiteral("最新")));
    EXPECT_TRUE(errText.isEmpty());
}

// The list starts with the program name, as argv does. parse returns an empty result on failure
// and fills error. An unknown option and a stray positional argument both fail.
TEST(CommandLineTest, options_and_mistakes)
{
    QString error;
    auto c = CommandLine::parse({QStringLiteral("larkwell"), QStringLiteral("--init-db"),
                                 QStringLiteral("--demo"), QStringLiteral("--database"),
                                 QStringLiteral("postgresql://w@h:5432/emr"),
                                 QStringLiteral("--data-dir"), QStringLiteral("/tmp/eh")},
                                &error);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->action, CommandLine::Action::InitDatabase);
    EXPECT_TRUE(c->options.demo);
    EXPECT_EQ(c->options.database, QStringLiteral("postgresql://w@h:5432/emr"));
    EXPECT_EQ(c->options.dataDir, QStringLiteral("/tmp/eh"));
    EXPECT_EQ(CommandLine::parse({QStringLiteral("larkwell"), QStringLiteral("--version")}, &error)
                  ->action,
              CommandLine::Action::ShowVersion);
    EXPECT_FALSE(
        CommandLine::parse({QStringLiteral("larkwell"), QStringLiteral("--bogus")}, &error));
    EXPECT_FALSE(CommandLine::parse({QStringLiteral("larkwell"), QStringLiteral("stray")}, &error));
    EXPECT_TRUE(CommandLine::helpText().contains(QStringLiteral("--database")));
}

TEST(CommandLineTest, export_chart_needs_a_patient_a_week_and_a_file)
{
    QString error;
    const auto c = CommandLine::parse({QStringLiteral("larkwell"), QStringLiteral("--export-chart"),
                                       QStringLiteral("00186509"), QStringLiteral("--week"),
                                       QStringLiteral("2"), QStringLiteral("--output"),
                                       QStringLiteral("/tmp/w2.pdf")},
                                      &error);
    ASSERT_TRUE(c) << error.toStdString();
    EXPECT_EQ(c->action, CommandLine::Action::ExportChart);
    EXPECT_EQ(c->options.chartPatId, QStringLiteral("00186509"));
    EXPECT_EQ(c->options.chartWeek, 2);
    EXPECT_EQ(c->options.chartOutput, QStringLiteral("/tmp/w2.pdf"));
    // Each list lacks or breaks one part: the week is missing, the week is 0, the week is not a
    // number, the output is missing, the patient id is empty, --init-db is added, or --week is
    // given without --export-chart.
    const QStringList mistakes[] = {
        {"--export-chart", "1", "--output", "a.png"},
        {"--export-chart", "1", "--week", "0", "--output", "a.png"},
        {"--export-chart", "1", "--week", "two", "--output", "a.png"},
        {"--export-chart", "1", "--week", "1"},
        {"--export-chart", "", "--week", "1", "--output", "a.png"},
        {"--export-chart", "1", "--week", "1", "--output", "a.png", "--init-db"},
        {"--week", "1"},
    };
    for (const QStringList& m : mistakes) {
        SCOPED_TRACE(m.join(QLatin1Char(' ')).toStdString());
        // error is cleared so the non-empty check proves that this case produced its own message.
        error.clear();
        EXPECT_FALSE(CommandLine::parse(QStringList{QStringLiteral("larkwell")} + m, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

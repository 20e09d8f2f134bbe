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
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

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

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class StartupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        PasswordHash::useFastHashing(true);
        qunsetenv("EH_DATABASE");
    }
    void TearDown() override { Database::close(); }
};

TEST_F(StartupTest, first_start_creates_the_default_database_with_settings_and_delivered_rows)
{
    Folder f;
    StartOptions o = f.options();
    o.adminPassword = QStringLiteral("s3cret-admin");
    writeFile(f.dir.filePath(QStringLiteral("MyMemo.INI")), "stale editor settings");
    const StartState s = Startup::run(o);
    ASSERT_TRUE(s.error.isEmpty()) << s.error.toStdString();
    EXPECT_TRUE(s.connected);
    EXPECT_TRUE(s.created);
    EXPECT_TRUE(s.generatedAdminPassword.isEmpty());
    EXPECT_TRUE(QFile::exists(f.dir.filePath(QStringLiteral("EHdata.db"))));
    EXPECT_FALSE(QFile::exists(f.dir.filePath(QStringLiteral("MyMemo.INI"))));
    EXPECT_EQ(s.departments.last(), QStringLiteral("信息科"));
    // The data source password is a setting, written with its default on first start.
    QSettings ini(f.dir.filePath(QStringLiteral("larkwell.ini")), QSettings::IniFormat);
    EXPECT_FALSE(ini.value(QStringLiteral("EHDataAccessDB/PWD")).toString().isEmpty());
    const QString stored = Sql::scalar(Database::shared(),
                                       QStringLiteral("SELECT PassWord FROM EH_User WHERE UserName = 'Manager'"))
                               .toString();
    EXPECT_TRUE(PasswordHash::verify(stored, QStringLiteral("s3cret-admin")));

    // A second start finds it and changes nothing.
    Database::close();
    const StartState again = Startup::run(o);
    EXPECT_TRUE(again.error.isEmpty());
    EXPECT_FALSE(again.created);
}

TEST_F(StartupTest, without_a_given_password_the_administrator_gets_a_random_one_shown_once)
{
    Folder f;
    qunsetenv("EH_ADMIN_PASSWORD");
    const StartState s = Startup::run(f.options());
    ASSERT_TRUE(s.error.isEmpty());
    EXPECT_GE(s.generatedAdminPassword.size(), 12);
    const QString stored = Sql::scalar(Database::shared(),
                                       QStringLiteral("SELECT PassWord FROM EH_User WHERE UserName = 'Manager'"))
                               .toString();
    EXPECT_TRUE(PasswordHash::verify(stored, s.generatedAdminPassword));
}

TEST_F(StartupTest, faults_are_reported_in_words_and_nothing_is_written)
{
    struct Case
    {
        const char* name;
        std::function<QString(const QString& dir)> prepare; // returns the --database address
        const char* expectedWords;
    };
    const QList<Case> cases = {
        {"missing file", [](const QString& dir) { return QStringLiteral("sqlite:") + dir + QStringLiteral("/gone.db"); },
         "不存在"},
        {"damaged file",
         [](const QString& dir) {
             const QString p = dir + QStringLiteral("/bad.db");
             writeFile(p, QByteArray(2048, '\x5a'));
             return QStringLiteral("sqlite:") + p;
         },
         "无法读取"},
        {"empty foreign database",
         [](const QString& dir) {
             const QString p = dir + QStringLiteral("/empty.db");
             {
                 ConnectionSettings s;
                 s.file = p;
                 QSqlDatabase db = Database::open(s, true, QStringLiteral("mk"));
                 Sql::exec(db, QStringLiteral("CREATE TABLE other (x integer)"));
             }
             Database::close(QStringLiteral("mk"));
             return QStringLiteral("sqlite:") + p;
         },
         "--init-db"},
        {"newer schema",
         [](const QString& dir) {
             const QString p = dir + QStringLiteral("/newer.db");
             {
                 ConnectionSettings s;
                 s.file = p;
                 QSqlDatabase db = Database::open(s, true, QStringLiteral("mk"));
                 Schema::upgrade(db);
                 Sql::exec(db, QStringLiteral("INSERT INTO schema_version (version, applied) VALUES (?, 'x')"),
                           {Schema::latestVersion() + 5});
             }
             Database::close(QStringLiteral("mk"));
             return QStringLiteral("sqlite:") + p;
         },
         "新"},
        {"address with password", [](const QString&) { return QStringLiteral("postgresql://u:pw@127.0.0.1/db"); },
         "密码"},
        {"unreachable server", [](const QString&) { return QStringLiteral("postgresql://nobody@127.0.0.1:1/db"); },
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
        Database::close();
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
    EXPECT_EQ(Startup::initDatabase(o, out, err), 0);
    EXPECT_TRUE(outText.contains(QStringLiteral("已创建")));
    outText.clear();
    EXPECT_EQ(Startup::initDatabase(o, out, err), 0);
    EXPECT_TRUE(outText.contains(QStringLiteral("最新")));
    EXPECT_TRUE(errText.isEmpty());
}

TEST(CommandLineTest, options_and_mistakes)
{
    QString error;
    auto c = CommandLine::parse({QStringLiteral("larkwell"), QStringLiteral("--init-db"), QStringLiteral("--demo"),
                                 QStringLiteral("--database"), QStringLiteral("postgresql://w@h:5432/emr"),
                                 QStringLiteral("--data-dir"), QStringLiteral("/tmp/eh")},
                                &error);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->action, CommandLine::Action::InitDatabase);
    EXPECT_TRUE(c->options.demo);
    EXPECT_EQ(c->options.database, QStringLiteral("postgresql://w@h:5432/emr"));
    EXPECT_EQ(c->options.dataDir, QStringLiteral("/tmp/eh"));
    EXPECT_EQ(CommandLine::parse({QStringLiteral("larkwell"), QStringLiteral("--version")}, &error)->action,
              CommandLine::Action::ShowVersion);
    EXPECT_FALSE(CommandLine::parse({QStringLiteral("larkwell"), QStringLiteral("--bogus")}, &error));
    EXPECT_FALSE(CommandLine::parse({QStringLiteral("larkwell"), QStringLiteral("stray")}, &error));
    EXPECT_TRUE(CommandLine::helpText().contains(QStringLiteral("--database")));
}

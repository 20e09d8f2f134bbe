#include "app/Startup.h"

#include "charts/ChartExport.h"
#include "core/AppPaths.h"
#include "core/DateTimeText.h"
#include "core/LocalConfig.h"
#include "data/OrderDatabase.h"
#include "data/Schema.h"
#include "data/Sql.h"
#include "data/Users.h"
#include "data/seed/DatabaseSetup.h"
#include "data/seed/DemoOrders.h"
#include "data/seed/DemoWard.h"
#include "records/DemoRecords.h"
#include "templates/DemoTemplates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QTextStream>

namespace {

// Copies the shipped default settings into the data folder the first time, so an administrator
// finds every setting in one place.
void ensureSettingsFile()
{
    const QString path = AppPaths::settingsFile();
    if (QFileInfo::exists(path))
        return;
    AppPaths::ensureDataDir();
    if (QFile::copy(QStringLiteral(":/config/larkwell-defaults.ini"), path))
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

QString randomPassword()
{
    static const char alphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString out;
    for (int i = 0; i < 12; ++i)
        out += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet) - 1)]);
    return out;
}

struct Opened
{
    QSqlDatabase db;
    ConnectionSettings settings;
    bool created = false;
    QString generatedPassword;
    QString demoOrders;
    QString demoOrdersError;
};

// Opens the database and brings its schema up to date. mayCreate: an empty database gets the
// delivered rows; otherwise an empty database is refused, so that a mistyped address never
// fills somebody else's database with tables.
Opened openAndPrepare(const StartOptions& o, bool forceCreate)
{
    bool isDefault = false;
    QString error;
    auto settings = Startup::resolveConnection(o, &isDefault, &error);
    if (!settings)
        throw DbError(error);
    const bool mayCreate = forceCreate || isDefault;
    if (isDefault)
        AppPaths::ensureDataDir();
    Opened r;
    r.settings = *settings;
    r.db = Database::open(*settings, mayCreate);
    const bool sqlite = settings->engine == ConnectionSettings::Engine::SQLite;
    int version = 0;
    try {
        version = Schema::currentVersion(r.db);
    } catch (const DbError&) {
        if (sqlite)
            Database::checkIntact(r.db, settings->file);
        throw;
    }
    // A damaged file can hide its tables and look empty; it must not be taken for a new database.
    if (version == 0 && sqlite && QFileInfo(settings->file).size() > 0)
        Database::checkIntact(r.db, settings->file);
    if (version > Schema::latestVersion())
        throw DbError(QStringLiteral("数据库版本 %1 比本程序支持的版本 %2 新，请使用新版程序。")
                          .arg(version)
                          .arg(Schema::latestVersion()));
    if (version == 0 && !mayCreate)
        throw DbError(QStringLiteral("数据库 %1 尚未初始化，请先运行 larkwell --init-db。")
                          .arg(settings->describe()));
    QString adminPassword = o.adminPassword;
    if (adminPassword.isEmpty())
        adminPassword = qEnvironmentVariable("EH_ADMIN_PASSWORD");
    if (adminPassword.isEmpty() && o.demo)
        adminPassword = DemoWard::demoPassword();
    const bool generate = adminPassword.isEmpty();
    if (generate)
        adminPassword = randomPassword();
    const QString today = DateTimeText::now();
    const DatabaseSetup::Result res =
        DatabaseSetup::prepare(r.db, o.demo, adminPassword, [&](const QSqlDatabase& db) {
            DemoRecords::insertWithinTransaction(db, today);
            DemoTemplates::insert(db, today);
        });
    // The demo's records name their hospital; a workstation that has none yet gets one. A real
    // ward's workstation is never given a made-up name.
    if (res.created && o.demo && LocalConfig::hospitalName().isEmpty())
        LocalConfig::setHospitalName(QStringLiteral("岚舟市第一人民医"));
    r.created = res.created;
    if (res.created && generate)
        r.generatedPassword = adminPassword;
    // The demo's discharged patients get their orders in an order database of their own; one
    // that already holds orders is never touched.
    // The ward is complete without them: a failure here is reported, and the start goes on.
    if (res.created && o.demo) {
        try {
            r.demoOrders = DemoOrders::createDemoDatabase(r.db);
        } catch (const DbError& e) {
            r.demoOrdersError = QStringLiteral("演示医嘱数据库未能创建：") + e.text();
        }
    }
    return r;
}

} // namespace

namespace Startup {

std::optional<ConnectionSettings> resolveConnection(const StartOptions& o, bool* isDefault,
                                                    QString* error)
{
    ensureSettingsFile();
    QSettings ini(AppPaths::settingsFile(), QSettings::IniFormat);
    QString address = o.database;
    if (address.isEmpty())
        address = qEnvironmentVariable("EH_DATABASE");
    if (address.isEmpty())
        address = ini.value(QStringLiteral("EHDataAccessDB/Database")).toString().trimmed();
    *isDefault = address.isEmpty();
    if (*isDefault)
        address = QStringLiteral("sqlite:") + AppPaths::defaultDatabaseFile();
    auto s = ConnectionSettings::parse(address, error);
    if (s && s->engine == ConnectionSettings::Engine::PostgreSQL) {
        s->password = qEnvironmentVariable("PGPASSWORD");
        if (s->password.isEmpty())
            s->password = ini.value(QStringLiteral("EHDataAccessDB/PWD")).toString();
    }
    return s;
}

StartState run(const StartOptions& o)
{
    AppPaths::setDataDir(o.dataDir);
    OrderDatabase::setCommandLineAddress(o.orderDatabase);
    AppPaths::DeleteEditorSettings();
    StartState state;
    try {
        Opened opened = openAndPrepare(o, false);
        Database::checkWritable(opened.db, opened.settings.describe());
        state.connected = true;
        state.settings = opened.settings;
        state.created = opened.created;
        state.generatedAdminPassword = opened.generatedPassword;
        state.demoOrders = opened.demoOrders;
        state.demoOrdersError = opened.demoOrdersError;
        state.rules = PatIdRules::load(opened.db);
        state.departments = Users::departments(opened.db);
    } catch (const DbError& e) {
        state.error = e.text();
    }
    return state;
}

int initDatabase(const StartOptions& o, QTextStream& out, QTextStream& err)
{
    AppPaths::setDataDir(o.dataDir);
    OrderDatabase::setCommandLineAddress(o.orderDatabase);
    try {
        {
            const Opened opened = openAndPrepare(o, true);
            out << (opened.created ? QStringLiteral("已创建数据库：")
                                   : QStringLiteral("数据库已是最新："))
                << opened.settings.describe() << Qt::endl;
            if (!opened.demoOrders.isEmpty())
                out << QStringLiteral("已创建演示医嘱数据库：") << opened.demoOrders << Qt::endl;
            if (!opened.demoOrdersError.isEmpty())
                err << opened.demoOrdersError << Qt::endl;
            if (!opened.generatedPassword.isEmpty())
                out << QStringLiteral("系统管理员 Manager（信息科）的初始密码：")
                    << opened.generatedPassword << Qt::endl
                    << QStringLiteral("请登录后立即修改。") << Qt::endl;
        } // the connection's last handle goes before it is closed
        Database::close();
        return 0;
    } catch (const DbError& e) {
        err << e.text() << Qt::endl;
        Database::close();
        return 1;
    }
}

int exportChart(const StartOptions& o, QTextStream& out, QTextStream& err)
{
    AppPaths::setDataDir(o.dataDir);
    int code = 1;
    try {
        const ChartExport::Result r = [&] {
            bool isDefault = false;
            QString error;
            const auto settings = resolveConnection(o, &isDefault, &error);
            if (!settings)
                throw DbError(error);
            // Reading only: an export never creates, upgrades or otherwise changes a database.
            const QSqlDatabase db = Database::open(*settings, false);
            const int version = Schema::currentVersion(db);
            if (version == 0)
                throw DbError(QStringLiteral("数据库 %1 尚未初始化，请先运行 larkwell --init-db。")
                                  .arg(settings->describe()));
            if (version > Schema::latestVersion())
                throw DbError(
                    QStringLiteral("数据库版本 %1 比本程序支持的版本 %2 新，请使用新版程序。")
                        .arg(version)
                        .arg(Schema::latestVersion()));
            return ChartExport::write(db, o.chartPatId, o.chartWeek, o.chartOutput,
                                      LocalConfig::hospitalName());
        }(); // the connection's last handle goes before it is closed
        if (r.ok) {
            out << QStringLiteral("已写入体温单：") << QDir::toNativeSeparators(o.chartOutput)
                << Qt::endl;
            code = 0;
        } else {
            err << r.message << Qt::endl;
        }
    } catch (const DbError& e) {
        err << e.text() << Qt::endl;
    }
    Database::close();
    return code;
}

} // namespace Startup

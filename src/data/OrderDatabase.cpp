/*
 * Finds and opens the order database. The address comes from the command line, then the
 * environment, then the settings file, then a default SQLite file; a PostgreSQL password is added
 * afterwards. An open connection is reused as it is, so setCommandLineAddress only counts when
 * called before connection() opens it or after close().
 */
#include "data/OrderDatabase.h"

#include "core/AppPaths.h"

#include <QSettings>

namespace {
// The trimmed command-line address; empty means the later sources are asked.
QString g_commandLineAddress;
}

namespace OrderDatabase {

void setCommandLineAddress(const QString& address)
{
    g_commandLineAddress = address.trimmed();
}

std::optional<ConnectionSettings> resolve(bool* isDefault, QString* error)
{
    QSettings ini(AppPaths::settingsFile(), QSettings::IniFormat);
    QString address = g_commandLineAddress;
    if (address.isEmpty())
        address = qEnvironmentVariable("EH_ORDER_DATABASE").trimmed();
    if (address.isEmpty())
        address = ini.value(QStringLiteral("OrderDatabase/Database")).toString().trimmed();
    // Set before the default path is filled in, so it is true only when no source gave an address.
    if (isDefault)
        *isDefault = address.isEmpty();
    if (address.isEmpty())
        address = QStringLiteral("sqlite:") + AppPaths::dataDir() + QStringLiteral("/EHorders.db");
    auto s = ConnectionSettings::parse(address, error);
    if (s && s->engine == ConnectionSettings::Engine::PostgreSQL) {
        s->password = ini.value(QStringLiteral("OrderDatabase/PWD")).toString();
        if (s->password.isEmpty())
            s->password = qEnvironmentVariable("PGPASSWORD");
    }
    return s;
}

QSqlDatabase connection()
{
    // A registered but closed connection is not reused: the settings are resolved again, so an
    // address changed since close() takes effect.
    if (QSqlDatabase::contains(ConnectionName)) {
        QSqlDatabase db = QSqlDatabase::database(ConnectionName, false);
        if (db.isOpen())
            return db;
    }
    QString error;
    const auto settings = resolve(nullptr, &error);
    if (!settings)
        throw DbError(QStringLiteral("医嘱数据库的地址有误：%1").arg(error));
    try {
        return Database::open(*settings, false, ConnectionName);
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("无法打开医嘱数据库。%1\n医嘱数据库在 larkwell.ini 的 "
                                     "[OrderDatabase] Database= 或 --order-database 中设置。")
                          .arg(e.text()));
    }
}

void close()
{
    Database::close(ConnectionName);
}

} // namespace OrderDatabase

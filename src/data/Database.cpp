#include "data/Database.h"

#include "data/Sql.h"

#include <QFileInfo>
#include <QSqlError>
#include <QUrl>

std::optional<ConnectionSettings> ConnectionSettings::parse(const QString& raw, QString* error)
{
    const QString address = raw.trimmed();
    ConnectionSettings s;
    auto fail = [&](const QString& why) -> std::optional<ConnectionSettings> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (address.isEmpty())
        return fail(QStringLiteral("数据库地址为空。"));
    if (address.startsWith(QLatin1String("postgresql://")) ||
        address.startsWith(QLatin1String("postgres://"))) {
        const QUrl url(address);
        if (!url.isValid() || url.host().isEmpty())
            return fail(QStringLiteral("数据库地址无法识别：%1").arg(address));
        if (!url.password().isEmpty())
            return fail(QStringLiteral("数据库地址中不能包含密码，请在设置文件或 PGPASSWORD 中给出密码。"));
        s.engine = Engine::PostgreSQL;
        s.host = url.host();
        s.port = url.port(5432);
        s.user = url.userName();
        s.dbName = url.path().mid(1);
        if (s.dbName.isEmpty())
            return fail(QStringLiteral("数据库地址缺少数据库名：%1").arg(address));
        return s;
    }
    QString path = address;
    if (path.startsWith(QLatin1String("sqlite:")))
        path = path.mid(7);
    if (path.startsWith(QLatin1String("//")))
        path = path.mid(2);
    if (path.isEmpty())
        return fail(QStringLiteral("数据库地址缺少文件名。"));
    s.engine = Engine::SQLite;
    s.file = QFileInfo(path).absoluteFilePath();
    return s;
}

QString ConnectionSettings::describe() const
{
    if (engine == Engine::SQLite)
        return QStringLiteral("sqlite:") + file;
    QString who = user.isEmpty() ? QString() : user + QLatin1Char('@');
    return QStringLiteral("postgresql://%1%2:%3/%4").arg(who, host).arg(port).arg(dbName);
}

namespace Database {

QSqlDatabase open(const ConnectionSettings& s, bool mayCreate, const QString& name)
{
    close(name);
    const bool pg = s.engine == ConnectionSettings::Engine::PostgreSQL;
    if (!pg && !mayCreate && !QFileInfo::exists(s.file))
        throw DbError(QStringLiteral("数据库文件不存在：%1").arg(s.file));
    if (!QSqlDatabase::isDriverAvailable(pg ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE")))
        throw DbError(QStringLiteral("缺少数据库驱动 %1，请安装后再启动。")
                          .arg(pg ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE")));
    QSqlDatabase db = QSqlDatabase::addDatabase(pg ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name);
    if (pg) {
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setDatabaseName(s.dbName);
        db.setPassword(s.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    } else {
        db.setDatabaseName(s.file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    }
    if (!db.open()) {
        const QString why = db.lastError().text().trimmed();
        QSqlDatabase::removeDatabase(name);
        throw DbError(QStringLiteral("无法连接数据库 %1：%2").arg(s.describe(), why));
    }
    if (!pg) {
        // A damaged or foreign file opens without complaint; the first read tells.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("PRAGMA schema_version"))) {
            const QString why = probe.lastError().text().trimmed();
            probe = QSqlQuery();
            db.close();
            QSqlDatabase::removeDatabase(name);
            throw DbError(QStringLiteral("数据库文件无法读取 %1：%2").arg(s.file, why));
        }
        probe.finish();
        QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    }
    return db;
}

void close(const QString& name)
{
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QSqlDatabase shared() { return QSqlDatabase::database(ConnectionName, false); }

} // namespace Database

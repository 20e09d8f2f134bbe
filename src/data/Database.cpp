/*
 * Reads a database address into ConnectionSettings and opens named Qt connections to SQLite or
 * PostgreSQL, with checks for a damaged or read-only database. Two flags, broken and
 * in-transaction, are kept as properties on the connection's driver, so every copy of the
 * connection sees them. checkBroken sets broken after a failed statement. ensureUsable then calls
 * reopen before the next statement unless a transaction is open. reopen clears broken on success
 * and marks it again while the server stays away.
 */
#include "data/Database.h"

#include "data/Sql.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>

#include <libpq-fe.h>

std::optional<ConnectionSettings> ConnectionSettings::parse(const QString& raw, QString* error)
{
    const QString address = raw.trimmed();
    ConnectionSettings s;
    // Writes the reason only when the caller gave a place for it, and yields nullopt every time.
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
            return fail(
                QStringLiteral("数据库地址中不能包含密码，请在设置文件或 PGPASSWORD 中给出密码。"));
        s.engine = Engine::PostgreSQL;
        s.host = url.host();
        s.port = url.port(5432);
        s.user = url.userName();
        // mid(1) drops the path's leading slash. A URL with no path, or only "/", has no database
        // name and is refused.
        s.dbName = url.path().mid(1);
        if (s.dbName.isEmpty())
            return fail(QStringLiteral("数据库地址缺少数据库名：%1").arg(address));
        return s;
    }
    // Any scheme-like prefix other than sqlite, in any letter case, is refused with the accepted
    // forms.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch m = scheme.match(address);
    QString path = address;
    if (m.hasMatch()) {
        if (m.captured(1).compare(QLatin1String("sqlite"), Qt::CaseInsensitive) != 0)
            return fail(
                QStringLiteral("不支持的数据库地址：%1\n可用的形式：sqlite:文件路径、"
                               "postgresql://用户@主机:端口/数据库名，或一个已有数据库文件的路径。")
                    .arg(address));
        path = address.mid(m.capturedLength());
        if (path.startsWith(QLatin1String("//")))
            path = path.mid(2);
    } else if (!QFileInfo(path).isFile()) {
        // A bare word is only taken for an existing database: a typo must not leave a new, empty
        // file behind. New files are asked for as "sqlite:PATH".
        return fail(
            QStringLiteral("数据库文件不存在：%1\n新建数据库请写 sqlite:%1。").arg(address));
    }
    if (path.isEmpty())
        return fail(QStringLiteral("数据库地址缺少文件名。"));
    s.engine = Engine::SQLite;
    // A relative path is resolved against the current working directory, so the stored file path
    // is absolute.
    s.file = QFileInfo(path).absoluteFilePath();
    return s;
}

QString ConnectionSettings::describe() const
{
    if (engine == Engine::SQLite)
        return QStringLiteral("sqlite:") + file;
    // With no user the address carries no "user@"; the password is never part of it.
    QString who = user.isEmpty() ? QString() : user + QLatin1Char('@');
    return QStringLiteral("postgresql://%1%2:%3/%4").arg(who, host).arg(port).arg(dbName);
}

namespace {

// Per-connection state lives on the driver, which every copy of the connection shares.
constexpr char BrokenProperty[] = "larkwellBroken";
constexpr char InTransactionProperty[] = "larkwellInTransaction";

// Reads false when the connection has no driver, so an invalid connection never counts as broken
// or in a transaction.
bool flag(const QSqlDatabase& db, const char* name)
{
    const QSqlDriver* d = db.driver();
    return d && d->property(name).toBool();
}

void setFlag(const QSqlDatabase& db, const char* name, bool on)
{
    if (QSqlDriver* d = db.driver())
        d->setProperty(name, on);
}

bool isPostgres(const QSqlDatabase& db)
{
    return db.driverName() == QLatin1String("QPSQL");
}

// libpq's own view: it marks the connection bad once the server has gone away under it.
bool postgresConnectionBad(const QSqlDatabase& db)
{
    if (!isPostgres(db) || !db.driver())
        return false;
    const QVariant h = db.driver()->handle();
    // Qt names the type after the struct behind libpq's typedef.
    if (!h.isValid() ||
        (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0))
        return false;
    // The variant holds a PGconn pointer and constData points at that pointer, hence the double
    // indirection.
    PGconn* conn = *static_cast<PGconn* const*>(h.constData());
    return conn && PQstatus(conn) == CONNECTION_BAD;
}

// Rebuilds settings from an open connection for reopen's message. For SQLite the engine stays at
// its default and only file is set.
ConnectionSettings settingsOf(const QSqlDatabase& db)
{
    ConnectionSettings s;
    if (isPostgres(db)) {
        s.engine = ConnectionSettings::Engine::PostgreSQL;
        s.host = db.hostName();
        s.port = db.port();
        s.user = db.userName();
        s.dbName = db.databaseName();
    } else {
        s.file = db.databaseName();
    }
    return s;
}

// What every new session needs beyond what the driver sets up itself.
void prepareSession(const QSqlDatabase& db)
{
    // Runs on every open and reopen, so each SQLite session enforces foreign keys.
    if (!isPostgres(db))
        QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys = ON"));
}

// SQLite would create the file with the umask's permissions, readable by everybody on the machine;
// an empty file is a valid new database, so it is made first, for its owner only.
void createPrivateFile(const QString& path)
{
    // NewOnly fails if the file has appeared in the meantime, so an existing file is never
    // truncated.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw DbError(QStringLiteral("无法创建数据库文件 %1：%2").arg(path, f.errorString()));
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

// Runs a statement without throwing: it returns false on failure and, when asked, gives the
// driver's trimmed text.
bool execQuietly(const QSqlDatabase& db, const QString& sql, QString* error = nullptr)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError().text().trimmed();
    return false;
}

} // namespace

namespace Database {

QSqlDatabase open(const ConnectionSettings& s, bool mayCreate, const QString& name)
{
    // Dropping any connection of the same name first lets the name be reused for a new database.
    close(name);
    const bool pg = s.engine == ConnectionSettings::Engine::PostgreSQL;
    if (!pg && !QFileInfo::exists(s.file)) {
        if (!mayCreate)
            throw DbError(QStringLiteral("数据库文件不存在：%1").arg(s.file));
        createPrivateFile(s.file);
    }
    if (!QSqlDatabase::isDriverAvailable(pg ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE")))
        throw DbError(QStringLiteral("缺少数据库驱动 %1，请安装后再启动。")
                          .arg(pg ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE")));
    QSqlDatabase db =
        QSqlDatabase::addDatabase(pg ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name);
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
    // The half-made connection is removed, so a later open under the same name starts anew.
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
            // The query is released before close and removeDatabase, so no query still holds the
            // connection when it is removed.
            probe = QSqlQuery();
            db.close();
            QSqlDatabase::removeDatabase(name);
            throw DbError(QStringLiteral("数据库文件无法读取 %1：%2").arg(s.file, why));
        }
        // finish() frees the probe's result before the session statements run.
        probe.finish();
    }
    prepareSession(db);
    return db;
}

void checkIntact(const QSqlDatabase& db, const QString& file)
{
    if (db.driverName() != QLatin1String("QSQLITE"))
        return;
    QSqlQuery q(db);
    QString verdict;
    // quick_check(5) reports at most five problems. A sound file gives the single row "ok";
    // anything else becomes the message.
    if (q.exec(QStringLiteral("PRAGMA quick_check(5)"))) {
        QStringList lines;
        while (q.next())
            lines << q.value(0).toString();
        if (lines == QStringList{QStringLiteral("ok")})
            return;
        verdict = lines.join(QLatin1Char('\n'));
    } else {
        verdict = q.lastError().text().trimmed();
    }
    throw DbError(QStringLiteral("数据库文件已损坏：%1\n%2\n请从备份恢复，或联系管理员。")
                      .arg(file, verdict));
}

void checkWritable(const QSqlDatabase& db, const QString& address)
{
    const auto readOnly = [&](const QString& why) {
        return DbError(QStringLiteral("数据库 %1 是只读的，写好的病历将无法保存：%2\n"
                                      "请检查数据库文件及其文件夹的写权限，或联系管理员。")
                           .arg(address, why));
    };
    // On PostgreSQL the server answers directly. A read-only session, or missing INSERT and UPDATE
    // rights on eh_mednote, is refused.
    if (db.driverName() == QLatin1String("QPSQL")) {
        const QSqlRecord row = Sql::first(
            db, QStringLiteral("SELECT current_setting('transaction_read_only') AS ro, "
                               "has_table_privilege('eh_mednote', 'INSERT, UPDATE') AS w"));
        if (row.value(QStringLiteral("ro")).toString() == QLatin1String("on"))
            throw readOnly(QStringLiteral("服务器只允许读取"));
        if (!row.value(QStringLiteral("w")).toBool())
            throw readOnly(QStringLiteral("当前数据库用户没有写入病历的权限"));
        return;
    }
    // A read-only file or folder only shows on the first write: try one, and take it back.
    QString why;
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so a file that cannot be written fails
    // here. The probe table is then rolled back in every case, leaving nothing in the file.
    if (!execQuietly(db, QStringLiteral("BEGIN IMMEDIATE"), &why))
        throw readOnly(why);
    const bool wrote =
        execQuietly(db, QStringLiteral("CREATE TABLE larkwell_write_probe (x integer)"), &why);
    execQuietly(db, QStringLiteral("ROLLBACK"));
    if (!wrote)
        throw readOnly(why);
}

void close(const QString& name)
{
    if (!QSqlDatabase::contains(name))
        return;
    {
        // The copy lives in its own scope so that it is gone before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QSqlDatabase shared()
{
    // Passing false returns the connection as it is, without trying to open it.
    return QSqlDatabase::database(ConnectionName, false);
}

void reopen(const QSqlDatabase& handle)
{
    QSqlDatabase db = handle;
    // A transaction ends with the old session, so its flag is cleared before the connection
    // closes.
    setFlag(db, InTransactionProperty, false);
    db.close();
    if (!db.open()) {
        // While it stays marked broken, ensureUsable tries again before the next statement.
        setFlag(db, BrokenProperty, true);
        const QString why = db.lastError().text().trimmed();
        throw DbError(QStringLiteral("数据库服务器 %1 无法连接，请检查网络或稍后再试。（%2）")
                          .arg(settingsOf(db).describe(), why),
                      DbError::Kind::Unreachable);
    }
    setFlag(db, BrokenProperty, false);
    prepareSession(db);
}

bool checkBroken(const QSqlDatabase& db, const QSqlError& error)
{
    // Besides Qt's connection-error type, libpq's own status counts, so a statement failing on a
    // dead server is caught even when it is reported as a statement error.
    bool broken = error.type() == QSqlError::ConnectionError || postgresConnectionBad(db);
    if (!broken && isPostgres(db)) {
        // Class 08 is a connection failure; 57P01-57P03 a server shutting down or starting up.
        const QString code = error.nativeErrorCode();
        broken = code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") ||
                 code == QLatin1String("57P02") || code == QLatin1String("57P03");
    }
    // Only the flag is set here; the reopen waits for ensureUsable.
    if (broken)
        setFlag(db, BrokenProperty, true);
    return broken;
}

bool isBroken(const QSqlDatabase& db)
{
    return flag(db, BrokenProperty) || postgresConnectionBad(db);
}

void ensureUsable(const QSqlDatabase& db)
{
    // Invalid connections and open transactions are left alone, so a statement inside a
    // transaction fails instead of going on in a new session.
    if (db.isValid() && !flag(db, InTransactionProperty) && isBroken(db))
        reopen(db);
}

void setInTransaction(const QSqlDatabase& db, bool open)
{
    setFlag(db, InTransactionProperty, open);
}

} // namespace Database

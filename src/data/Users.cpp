/*
 * Holds the user table lookups and the login check built on them. Input names are trimmed, and
 * stored names are compared through rtrim. LoginService::check screens the input for control
 * characters, finds the user row with Users::find, and checks the password against either a hash
 * or a clear text. When it accepts a clear password, it stores the hash in its place.
 */
#include "data/Users.h"

#include "data/PasswordHash.h"
#include "data/Sql.h"

namespace Users {

bool hasControlCharacters(const QString& text)
{
    // Category Other_Control covers NUL, tab, carriage return and line feed, among others.
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

QStringList departments(const QSqlDatabase& db)
{
    QStringList out;
    for (const QSqlRecord& r :
         Sql::rows(db, QStringLiteral("SELECT MedOffice FROM EH_User ORDER BY id"))) {
        const QString office = r.value(0).toString().trimmed();
        // InformationOffice is skipped here and appended after the loop, so it ends up last and is
        // listed even when no user row names it.
        if (office.isEmpty() || office == InformationOffice || out.contains(office))
            continue;
        out << office;
    }
    out << InformationOffice;
    return out;
}

QStringList namesIn(const QSqlDatabase& db, const QString& office)
{
    QStringList out;
    // A name with control characters cannot match, so the query is not run.
    if (hasControlCharacters(office))
        return out;
    for (const QSqlRecord& r :
         Sql::rows(db,
                   QStringLiteral("SELECT UserName FROM EH_User WHERE rtrim(MedOffice) = ? "
                                  "ORDER BY id"),
                   {office.trimmed()}))
        out << r.value(0).toString().trimmed();
    return out;
}

QSqlRecord find(const QSqlDatabase& db, const QString& office, const QString& userName)
{
    return Sql::first(db,
                      QStringLiteral("SELECT * FROM EH_User WHERE rtrim(MedOffice) = ? "
                                     "AND rtrim(UserName) = ? ORDER BY id"),
                      {office.trimmed(), userName.trimmed()});
}

QString level(const QSqlDatabase& db, const QString& office, const QString& userName)
{
    return Sql::text(find(db, office, userName), QStringLiteral("Distinction"));
}

QList<Doctor> doctorsIn(const QSqlDatabase& db, const QString& office)
{
    QList<Doctor> out;
    // Unlike the other lookups, this compares the department untrimmed with the stored value.
    // Distinction text that is not a number gives level 0.
    for (const QSqlRecord& r :
         Sql::rows(db,
                   QStringLiteral("SELECT UserName, Headship, Distinction FROM EH_User "
                                  "WHERE MedOffice = ? AND DocNurseType = ? ORDER BY id"),
                   {office, QStringLiteral("医生")}))
        out.append({Sql::text(r, QStringLiteral("UserName")),
                    Sql::text(r, QStringLiteral("Headship")),
                    Sql::text(r, QStringLiteral("Distinction")).toInt()});
    return out;
}

int setPasswordHash(const QSqlDatabase& db, const QVariant& id, const QString& hash)
{
    return Sql::affected(
        Sql::exec(db, QStringLiteral("UPDATE EH_User SET PassWord = ? WHERE id = ?"), {hash, id}));
}

} // namespace Users

LoginService::Outcome LoginService::check(const QSqlDatabase& db, const QString& office,
                                          const QString& userName, const QString& password)
{
    // Such text cannot be a name anybody was given, and a NUL would reach the server's parser.
    if (Users::hasControlCharacters(office) || Users::hasControlCharacters(userName) ||
        Users::hasControlCharacters(password))
        return Outcome::ControlCharacters;
    const QSqlRecord row = Users::find(db, office, userName);
    if (row.isEmpty())
        return Outcome::NoSuchUser;
    // Checked after the lookup: an empty department gives NoSuchUser, not NoDepartment, unless
    // some user row with an empty department has that name.
    if (office.trimmed().isEmpty())
        return Outcome::NoDepartment;

    const QString typed = password.trimmed();
    const QString stored = row.value(QStringLiteral("PassWord")).toString();
    bool passwordOk;
    bool carriedOver = false;
    if (PasswordHash::isHash(stored)) {
        passwordOk = PasswordHash::verify(stored, typed);
    } else {
        passwordOk = stored.trimmed() == typed;
        carriedOver = passwordOk;
    }
    // On top of the database's own comparison, the row's name and department must equal the
    // trimmed input as Qt compares text.
    const bool same = passwordOk &&
                      Sql::text(row, QStringLiteral("UserName")) == userName.trimmed() &&
                      Sql::text(row, QStringLiteral("MedOffice")) == office.trimmed();
    if (!same)
        return Outcome::WrongPassword;
    // Replaces the clear password with the hash of the trimmed input. The login succeeds whether
    // or not this update changes a row.
    if (carriedOver)
        Sql::exec(db, QStringLiteral("UPDATE EH_User SET PassWord = ? WHERE id = ?"),
                  {PasswordHash::hash(typed), row.value(QStringLiteral("id"))});
    return Outcome::LoggedIn;
}

QString LoginService::message(Outcome outcome)
{
    switch (outcome) {
    case Outcome::LoggedIn:
        return {};
    case Outcome::NoSuchUser:
        return QStringLiteral("输入不正确,请重新输入！");
    case Outcome::NoDepartment:
        return QStringLiteral("请选择科室！");
    case Outcome::WrongPassword:
        return QStringLiteral("密码不正确,请重新输入！");
    case Outcome::ControlCharacters:
        return QStringLiteral("科室、用户名和密码中不能含有控制字符,请重新输入！");
    }
    // Reached only for a value outside the enum's five.
    return {};
}

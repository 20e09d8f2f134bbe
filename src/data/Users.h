#pragma once

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Users {

inline const QString InformationOffice = QStringLiteral("信息科");

// Whether text holds characters nobody types into a name or password (NUL, tab, line breaks...).
bool hasControlCharacters(const QString& text);

// The departments offered at login: every department of a user, trimmed, once each, in the order
// users were entered, and "信息科" last in any case.
QStringList departments(const QSqlDatabase& db);

// The trimmed names of the users of a department, in the order they were entered.
QStringList namesIn(const QSqlDatabase& db, const QString& office);

// The first user row with this department and name (stored trailing blanks are ignored, as the
// department and user lists show names trimmed); empty when there is none.
QSqlRecord find(const QSqlDatabase& db, const QString& office, const QString& userName);

// The trimmed rank (Distinction) of a user of a department; empty when there is no such user.
QString level(const QSqlDatabase& db, const QString& office, const QString& userName);

struct Doctor
{
    QString name;
    QString headship;
    int level = 0; // Distinction
};

// The doctors (not the nurses) of a department, in the order they were entered.
QList<Doctor> doctorsIn(const QSqlDatabase& db, const QString& office);

// Stores a password hash in the user row with this primary key (id). Returns the number of rows
// changed: 0 when the row is gone.
int setPasswordHash(const QSqlDatabase& db, const QVariant& id, const QString& hash);

} // namespace Users

// The login check: department, user and password, in the order and with the messages the login
// window shows. A password still stored in the clear is accepted once and replaced by its hash.
class LoginService
{
public:
    enum class Outcome
    {
        LoggedIn,
        NoSuchUser,
        NoDepartment,
        WrongPassword,
        ControlCharacters
    };

    static Outcome check(const QSqlDatabase& db, const QString& office, const QString& userName,
                         const QString& password);
    static QString message(Outcome outcome);
};

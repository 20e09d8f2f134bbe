#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Changing one's own password and setting another user's. Passwords are stored as hashes; a
// password still stored in the clear is compared as it stands, and replaced by a hash when it
// changes. Blanks around typed passwords do not count, as at login.
class Passwords
{
public:
    enum class Outcome
    {
        Done,
        NotAllowed,
        UserNotFound,
        WrongOldPassword,
        Mismatch,
        Empty,
        ControlCharacters,
    };

    // The operator's own password, his row found by department and name. Throws DbError.
    static Outcome change(const QSqlDatabase& db, const QString& office, const QString& userName,
                          const QString& oldPassword, const QString& newPassword,
                          const QString& confirmation);
    static QString changeMessage(Outcome outcome);

    // An administrator sets the password of the user row with this key (EH_User.id) without
    // knowing the old one. Throws DbError.
    static Outcome set(const QSqlDatabase& db, const QString& operatorOffice,
                       const QString& operatorName, const QVariant& userKey,
                       const QString& password);
    static QString setMessage(Outcome outcome);

private:
    static Outcome store(const QSqlDatabase& db, const QVariant& userKey, const QString& password);
};

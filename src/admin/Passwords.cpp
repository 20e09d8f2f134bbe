/*
 * Checks and stores passwords for the two dialogs. change finds the user by office and name,
 * verifies the old password, compares the new password with its confirmation after trimming, and
 * then calls store. set requires administrator rights and then calls store, with no old password.
 * store trims the password, refuses it when empty or containing control characters, writes its
 * hash, and reports UserNotFound when no row was updated. Both message functions fall back to
 * refusal for the texts the two dialogs share.
 */
#include "admin/Passwords.h"

#include "admin/AdminRights.h"
#include "data/PasswordHash.h"
#include "data/Users.h"

namespace {

bool matches(const QString& stored, const QString& typed)
{
    // A stored value may be a hash or plain text. A hash is verified against the trimmed typed
    // text; plain text is compared with both sides trimmed.
    if (PasswordHash::isHash(stored))
        return PasswordHash::verify(stored, typed.trimmed());
    return stored.trimmed() == typed.trimmed();
}

QString refusal(Passwords::Outcome outcome)
{
    switch (outcome) {
    case Passwords::Outcome::NotAllowed:
        return AdminRights::SetPasswordRefused;
    case Passwords::Outcome::WrongOldPassword:
        return QStringLiteral("原密码不正确,请重新录入！");
    case Passwords::Outcome::Mismatch:
        return QStringLiteral("新密码与效验密码不一致,请重新录入！");
    case Passwords::Outcome::ControlCharacters:
        return QStringLiteral("密码中不能含有控制字符,请重新录入！");
    case Passwords::Outcome::Done:
    case Passwords::Outcome::UserNotFound:
    case Passwords::Outcome::Empty:
        break;
    }
    // Done, UserNotFound and Empty have their own texts in each message function; this empty
    // string is reached only through those cases here.
    return {};
}

} // namespace

Passwords::Outcome Passwords::store(const QSqlDatabase& db, const QVariant& userKey,
                                    const QString& password)
{
    // The trimmed value is what gets hashed, so " abc " and "abc" give the same password; matches
    // trims the typed text too, which keeps the two consistent.
    const QString typed = password.trimmed();
    if (typed.isEmpty())
        return Outcome::Empty;
    // Login refuses such characters, so the user could never log in again.
    if (Users::hasControlCharacters(typed))
        return Outcome::ControlCharacters;
    // Zero updated rows means the key matched no user, for example a key that is no longer in the
    // table.
    if (Users::setPasswordHash(db, userKey, PasswordHash::hash(typed)) == 0)
        return Outcome::UserNotFound;
    return Outcome::Done;
}

Passwords::Outcome Passwords::change(const QSqlDatabase& db, const QString& office,
                                     const QString& userName, const QString& oldPassword,
                                     const QString& newPassword, const QString& confirmation)
{
    const QSqlRecord row = Users::find(db, office, userName);
    if (row.isEmpty())
        return Outcome::UserNotFound;
    // The row's PassWord column holds the stored value and its id column holds the key passed to
    // store.
    if (!matches(row.value(QStringLiteral("PassWord")).toString(), oldPassword))
        return Outcome::WrongOldPassword;
    // Two empty fields pass this comparison, and store then reports Empty.
    if (newPassword.trimmed() != confirmation.trimmed())
        return Outcome::Mismatch;
    return store(db, row.value(QStringLiteral("id")), newPassword);
}

QString Passwords::changeMessage(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done:
        return QStringLiteral("密码修改成功！");
    case Outcome::UserNotFound:
        return QStringLiteral("没有找到该用户,密码未修改！");
    case Outcome::Empty:
        return QStringLiteral("新密码不能为空,请重新录入！");
    default:
        return refusal(outcome);
    }
}

Passwords::Outcome Passwords::set(const QSqlDatabase& db, const QString& operatorOffice,
                                  const QString& operatorName, const QVariant& userKey,
                                  const QString& password)
{
    if (!AdminRights::isAdministrator(operatorOffice, operatorName))
        return Outcome::NotAllowed;
    return store(db, userKey, password);
}

QString Passwords::setMessage(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done:
        return QStringLiteral("密码设置成功!");
    case Outcome::UserNotFound:
        return QStringLiteral("没有找到该用户,密码未设置！");
    case Outcome::Empty:
        return QStringLiteral("密码不能为空,请重新录入！");
    default:
        return refusal(outcome);
    }
}

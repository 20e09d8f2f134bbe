/*
 * Checks the password rules of Passwords against every database engine. change verifies the old
 * password and the confirmation before it stores a hash. set lets only operators of 信息科 store a
 * password for a chosen user row. Each Outcome maps to a fixed message. The tests check both
 * LoginService::check and the raw PassWord column, so they see the login result and what was
 * written. The last test drives ChangePasswordDialog with key presses and captures its messages
 * with RecordingMessages.
 */
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"
#include "support/TestDatabase.h"

#include "WardTables.h"
#include "admin/PasswordDialogs.h"
#include "admin/Passwords.h"
#include "core/WorkContext.h"
#include "data/PasswordHash.h"
#include "data/Users.h"

#include <QLineEdit>
#include <QTest>

namespace {

using Outcome = Passwords::Outcome;

class PasswordsTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skipped engine has no database, so seeding is left out.
        if (!IsSkipped())
            WardTables::fill(db());
    }

    // Reads the raw PassWord column, which holds either clear text or a hash, depending on whether
    // the account has been converted.
    QString stored(const QString& office, const QString& user)
    {
        return Users::find(db(), office, user).value(QStringLiteral("PassWord")).toString();
    }
    // Returns the id that Passwords::set expects as the row to change.
    QVariant key(const QString& office, const QString& user)
    {
        return Users::find(db(), office, user).value(QStringLiteral("id"));
    }
    bool logsIn(const QString& office, const QString& user, const QString& password)
    {
        return LoginService::check(db(), office, user, password) == LoginService::Outcome::LoggedIn;
    }

    // The name in `wu` exists in both `cardio` and `surgery`, so every lookup also names the
    // department.
    const QString cardio = QStringLiteral("心内科");
    const QString surgery = QStringLiteral("普外科");
    const QString wu = QStringLiteral("吴医生");
};

TEST_P(PasswordsTest, change_checks_old_password_and_confirmation_before_storing_a_hash)
{
    // The cases run in order against the same account. Each refused case must leave the stored
    // value untouched, and only the last case changes it.
    const struct
    {
        const char* oldPassword;
        const char* newPassword;
        const char* confirmation;
        Outcome outcome;
        const char* message;
    } cases[] = {
        {"wrong", "neu-1", "neu-1", Outcome::WrongOldPassword, "原密码不正确,请重新录入！"},
        {"wu-xn", "neu-1", "neu-2", Outcome::Mismatch, "新密码与效验密码不一致,请重新录入！"},
        {"wu-xn", "   ", "", Outcome::Empty, "新密码不能为空,请重新录入！"},
        {"wu-xn", "a\tb", "a\tb", Outcome::ControlCharacters,
         "密码中不能含有控制字符,请重新录入！"},
        // Blanks around the old and the new password do not count, as at login.
        {"  wu-xn ", " neu-1  ", "neu-1", Outcome::Done, "密码修改成功！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The value is taken afresh for each case, so a refusal is compared with what was stored
        // just before that attempt.
        const QString before = stored(cardio, wu);
        const Outcome outcome =
            Passwords::change(db(), cardio, wu, QString::fromUtf8(c.oldPassword),
                              QString::fromUtf8(c.newPassword), QString::fromUtf8(c.confirmation));
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(Passwords::changeMessage(outcome), QString::fromUtf8(c.message));
        if (c.outcome != Outcome::Done)
            EXPECT_EQ(stored(cardio, wu), before);
    }
    // After the loop, the stored value is a hash of neu-1 that does not contain the password text
    // itself.
    const QString hash = stored(cardio, wu);
    EXPECT_TRUE(PasswordHash::isHash(hash)) << hash.toStdString();
    EXPECT_FALSE(hash.contains(QStringLiteral("neu-1")));
    EXPECT_TRUE(logsIn(cardio, wu, QStringLiteral("neu-1")));
    // Once the change succeeded, the old password no longer logs in.
    EXPECT_FALSE(logsIn(cardio, wu, QStringLiteral("wu-xn")));
    // The namesake of the other department keeps his password.
    EXPECT_TRUE(logsIn(surgery, wu, QStringLiteral("wu-pw")));
}

TEST_P(PasswordsTest, a_password_still_in_the_clear_logs_in_once_and_changes_to_a_hash)
{
    // addUser stores the given password without hashing it.
    Fixtures::addUser(db(), cardio, QStringLiteral("老医生"), QStringLiteral("old pw"));
    // The whole stored text must match: "old" is only a prefix of "old pw", so it is refused.
    EXPECT_EQ(Passwords::change(db(), cardio, QStringLiteral("老医生"), QStringLiteral("old"),
                                QStringLiteral("x"), QStringLiteral("x")),
              Outcome::WrongOldPassword);
    // The trailing blank is trimmed, so "old pw " matches. The new password is then stored as a
    // hash.
    EXPECT_EQ(Passwords::change(db(), cardio, QStringLiteral("老医生"), QStringLiteral("old pw "),
                                QStringLiteral("new pw"), QStringLiteral("new pw")),
              Outcome::Done);
    EXPECT_TRUE(PasswordHash::isHash(stored(cardio, QStringLiteral("老医生"))));
    EXPECT_TRUE(logsIn(cardio, QStringLiteral("老医生"), QStringLiteral("new pw")));

    Fixtures::addUser(db(), cardio, QStringLiteral("旧用户"), QStringLiteral("plain"));
    // A successful login with a clear-text password rewrites the stored value as a hash, and the
    // same password keeps working afterwards.
    EXPECT_TRUE(logsIn(cardio, QStringLiteral("旧用户"), QStringLiteral("plain")));
    EXPECT_TRUE(PasswordHash::isHash(stored(cardio, QStringLiteral("旧用户"))));
    EXPECT_TRUE(logsIn(cardio, QStringLiteral("旧用户"), QStringLiteral("plain")));
}

TEST_P(PasswordsTest, a_user_who_is_not_found_is_told_so_and_nothing_changes)
{
    // The row of the operator's department is gone (renamed at another workstation).
    const Outcome outcome = Passwords::change(db(), QStringLiteral("急诊科"), wu, QString(),
                                              QStringLiteral("abc"), QStringLiteral("abc"));
    // An office with no matching user gives UserNotFound and its own message, not
    // WrongOldPassword.
    EXPECT_EQ(outcome, Outcome::UserNotFound);
    EXPECT_EQ(Passwords::changeMessage(outcome), QStringLiteral("没有找到该用户,密码未修改！"));

    // The target row is deleted before set runs, so even an administrator's set finds nothing to
    // update.
    const QVariant gone = key(surgery, wu);
    Sql::exec(db(), QStringLiteral("DELETE FROM EH_User WHERE id = ?"), {gone});
    const Outcome set = Passwords::set(db(), QStringLiteral("信息科"), QStringLiteral("Manager"),
                                       gone, QStringLiteral("abc"));
    EXPECT_EQ(set, Outcome::UserNotFound);
    EXPECT_EQ(Passwords::setMessage(set), QStringLiteral("没有找到该用户,密码未设置！"));
}

TEST_P(PasswordsTest, only_administrators_set_passwords_and_only_of_the_chosen_row)
{
    // Operators are tried in order against the same target row. A refused one must leave the value
    // that the previous successful set stored.
    const struct
    {
        const char* office;
        const char* name;
        Outcome outcome;
    } operators[] = {
        {"心内科", "周主任", Outcome::NotAllowed}, // the most senior doctor is no administrator
        {"普外科", "吴医生", Outcome::NotAllowed},
        {"信息科", "Manager", Outcome::Done},
        {"信息科", "刘工程师", Outcome::Done},
    };
    for (const auto& o : operators) {
        SCOPED_TRACE(o.name);
        const QString before = stored(surgery, wu);
        // Each new password starts with a blank, which is trimmed, so login succeeds with "pw-"
        // plus the operator's name.
        const Outcome outcome =
            Passwords::set(db(), QString::fromUtf8(o.office), QString::fromUtf8(o.name),
                           key(surgery, wu), QStringLiteral(" pw-") + QString::fromUtf8(o.name));
        EXPECT_EQ(outcome, o.outcome);
        if (outcome == Outcome::NotAllowed) {
            EXPECT_EQ(Passwords::setMessage(outcome),
                      QStringLiteral("您无权设置密码,信息科操作员有此权限！"));
            EXPECT_EQ(stored(surgery, wu), before);
        } else {
            EXPECT_EQ(Passwords::setMessage(outcome), QStringLiteral("密码设置成功!"));
            EXPECT_TRUE(logsIn(surgery, wu, QStringLiteral("pw-") + QString::fromUtf8(o.name)));
        }
    }
    // The namesake in `cardio` keeps his own password throughout, so set touched only the chosen
    // key.
    EXPECT_TRUE(logsIn(cardio, wu, QStringLiteral("wu-xn")));
    // A password of blanks only is Empty even for an administrator, and the password from the last
    // successful set still logs in.
    EXPECT_EQ(Passwords::set(db(), QStringLiteral("信息科"), QStringLiteral("Manager"),
                             key(surgery, wu), QStringLiteral("  ")),
              Outcome::Empty);
    EXPECT_TRUE(logsIn(surgery, wu, QStringLiteral("pw-刘工程师")));
}

TEST_P(PasswordsTest, change_dialog_moves_on_with_enter_and_empties_the_fields_after_a_refusal)
{
    // RecordingMessages captures each message, so the test reads the texts instead of waiting on a
    // box.
    RecordingMessages messages;
    // The dialog takes the operator and the department from the WorkContext.
    WorkContext ctx;
    ctx.Operator = wu;
    ctx.OperatorOffice = cardio;
    ChangePasswordDialog dialog(db(), ctx);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Focus starts on the old-password field, and what is typed there is masked.
    EXPECT_TRUE(dialog.oldPassword()->hasFocus());
    EXPECT_EQ(dialog.oldPassword()->echoMode(), QLineEdit::Password);

    QTest::keyClicks(dialog.oldPassword(), QStringLiteral("wrong"));
    // Return moves focus to the next field; on the confirmation field it submits the form.
    QTest::keyClick(dialog.oldPassword(), Qt::Key_Return);
    EXPECT_TRUE(dialog.newPassword()->hasFocus());
    QTest::keyClicks(dialog.newPassword(), QStringLiteral("abc"));
    QTest::keyClick(dialog.newPassword(), Qt::Key_Return);
    EXPECT_TRUE(dialog.confirmation()->hasFocus());
    QTest::keyClicks(dialog.confirmation(), QStringLiteral("abc"));
    QTest::keyClick(dialog.confirmation(), Qt::Key_Return);
    // The refusal shows exactly one message, clears all three fields and leaves the dialog open
    // for a new try.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("原密码不正确,请重新录入！")});
    for (QLineEdit* e : {dialog.oldPassword(), dialog.newPassword(), dialog.confirmation()})
        EXPECT_TRUE(e->text().isEmpty());
    EXPECT_TRUE(dialog.isVisible());

    dialog.oldPassword()->setText(QStringLiteral("wu-xn"));
    dialog.newPassword()->setText(QStringLiteral("abc"));
    dialog.confirmation()->setText(QStringLiteral("abc"));
    // confirm submits directly. Success shows its message and accepts the dialog.
    dialog.confirm();
    EXPECT_EQ(messages.last(), QStringLiteral("密码修改成功！"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(logsIn(cardio, wu, QStringLiteral("abc")));
}

INSTANTIATE_TEST_SUITE_P(Engines, PasswordsTest, testing::ValuesIn(allEngines()), EngineName());

} // namespace

#pragma once

#include <QDialog>
#include <QSqlDatabase>
#include <QVariant>

class QLineEdit;
class QPushButton;
class WorkContext;

// "修改密码": the logged-in user changes his own password after giving the old one.
class ChangePasswordDialog : public QDialog
{
    Q_OBJECT

public:
    ChangePasswordDialog(QSqlDatabase db, const WorkContext& ctx, QWidget* parent = nullptr);

    void confirm(); // "  确定  "

    QLineEdit* oldPassword() const { return m_old; }
    QLineEdit* newPassword() const { return m_new; }
    QLineEdit* confirmation() const { return m_confirm; }

private:
    void clearPasswords();

    QSqlDatabase m_db;
    const WorkContext& m_ctx;
    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_confirm;
};

// "设置密码": an administrator gives a user of the maintenance grid a new password.
class SetPasswordDialog : public QDialog
{
    Q_OBJECT

public:
    SetPasswordDialog(QSqlDatabase db, const WorkContext& ctx, const QVariant& userKey,
                      const QString& userName, QWidget* parent = nullptr);

    void confirm(); // "    确定    "

    QLineEdit* userName() const { return m_user; }
    QLineEdit* password() const { return m_password; }

private:
    QSqlDatabase m_db;
    const WorkContext& m_ctx;
    QVariant m_key;
    QLineEdit* m_user;
    QLineEdit* m_password;
};

/*
 * Builds the two password dialogs and passes their input to Passwords. Both share one look: fixed
 * size, buttons in a row above the form, and no default button, so Enter is handled only by each
 * field's own connection. On Enter, ChangePasswordDialog moves focus from the old field to the new
 * field to the confirmation field and confirms from the last; SetPasswordDialog confirms from its
 * single field. Each confirm runs its Passwords call inside Messages::catchDbError and stops when
 * no outcome comes back. Otherwise it shows the outcome's message and either closes the dialog or
 * clears the input for another try.
 */
#include "admin/PasswordDialogs.h"

#include "admin/Passwords.h"
#include "core/Messages.h"
#include "core/WorkContext.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A small fixed dialog with only the system-menu button, centred over its parent.
void setUpSmallDialog(QDialog* d, const QString& title)
{
    d->setWindowTitle(title);
    // CustomizeWindowHint with only the title, system-menu and close hints leaves no minimise or
    // maximise buttons.
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                      Qt::MSWindowsFixedSizeDialogHint);
}

QLineEdit* shownField(const QString& text, QWidget* parent)
{
    // Used for names that are shown but may not be edited.
    auto* e = new QLineEdit(text, parent);
    e->setReadOnly(true);
    return e;
}

QLineEdit* maskedField(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setEchoMode(QLineEdit::Password);
    return e;
}

// The buttons along the top, as a toolbar; Enter in a field is the form's own business, so
// neither button is a default button.
QHBoxLayout* buttonRow(QPushButton* ok, QPushButton* quit)
{
    for (QPushButton* b : {ok, quit}) {
        // In a QDialog a push button is auto-default unless told otherwise, so pressing Enter
        // while it has focus would press it; both flags are cleared.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto* row = new QHBoxLayout;
    row->addWidget(ok);
    row->addWidget(quit);
    row->addStretch();
    return row;
}

void finishLayout(QDialog* d, QHBoxLayout* buttons, QFormLayout* form)
{
    auto* layout = new QVBoxLayout(d);
    layout->addLayout(buttons);
    layout->addLayout(form);
    // SetFixedSize pins the dialog to its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace

ChangePasswordDialog::ChangePasswordDialog(QSqlDatabase db, const WorkContext& ctx, QWidget* parent)
    : QDialog(parent), m_db(std::move(db)), m_ctx(ctx)
{
    setUpSmallDialog(this, QStringLiteral("修改密码"));
    auto* ok = new QPushButton(QStringLiteral("  确定  "), this);
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    connect(ok, &QPushButton::clicked, this, &ChangePasswordDialog::confirm);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    m_old = maskedField(this);
    m_new = maskedField(this);
    m_confirm = maskedField(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用户名称"), shownField(ctx.Operator, this));
    form->addRow(QStringLiteral("用户科室"), shownField(ctx.OperatorOffice, this));
    form->addRow(QStringLiteral("原密码"), m_old);
    form->addRow(QStringLiteral("新密码"), m_new);
    form->addRow(QStringLiteral("效验密码"), m_confirm);
    for (QLineEdit* e : {m_old, m_new, m_confirm})
        e->setMinimumWidth(200);
    finishLayout(this, buttonRow(ok, quit), form);

    connect(m_old, &QLineEdit::returnPressed, m_new, [this] { m_new->setFocus(); });
    connect(m_new, &QLineEdit::returnPressed, m_confirm, [this] { m_confirm->setFocus(); });
    connect(m_confirm, &QLineEdit::returnPressed, this, &ChangePasswordDialog::confirm);
    // Besides emptying the fields, this puts the initial focus on the old password field.
    clearPasswords();
}

void ChangePasswordDialog::clearPasswords()
{
    m_old->clear();
    m_new->clear();
    m_confirm->clear();
    m_old->setFocus();
}

void ChangePasswordDialog::confirm()
{
    const auto outcome = Messages::catchDbError([&] {
        // The texts are passed exactly as typed; Passwords does the trimming.
        return Passwords::change(m_db, m_ctx.OperatorOffice, m_ctx.Operator, m_old->text(),
                                 m_new->text(), m_confirm->text());
    });
    if (!outcome)
        return;
    Messages::info(Passwords::changeMessage(*outcome));
    // Only Done closes the dialog. Every other outcome empties all three fields and returns focus
    // to the old password field.
    if (*outcome == Passwords::Outcome::Done)
        accept();
    else
        clearPasswords();
}

SetPasswordDialog::SetPasswordDialog(QSqlDatabase db, const WorkContext& ctx,
                                     const QVariant& userKey, const QString& userName,
                                     QWidget* parent)
    : QDialog(parent), m_db(std::move(db)), m_ctx(ctx), m_key(userKey)
{
    setUpSmallDialog(this, QStringLiteral("设置密码"));
    auto* ok = new QPushButton(QStringLiteral("    确定    "), this);
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    connect(ok, &QPushButton::clicked, this, &SetPasswordDialog::confirm);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    m_user = shownField(userName, this);
    m_password = maskedField(this);
    m_password->setMinimumWidth(200);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用户名"), m_user);
    form->addRow(QStringLiteral("密码"), m_password);
    finishLayout(this, buttonRow(ok, quit), form);
    connect(m_password, &QLineEdit::returnPressed, this, &SetPasswordDialog::confirm);
    m_password->setFocus();
}

void SetPasswordDialog::confirm()
{
    const auto outcome = Messages::catchDbError([&] {
        return Passwords::set(m_db, m_ctx.OperatorOffice, m_ctx.Operator, m_key,
                              m_password->text());
    });
    if (!outcome)
        return;
    Messages::info(Passwords::setMessage(*outcome));
    // NotAllowed also closes the dialog, because the rights check depends only on the operator's
    // office and name, which retyping cannot change.
    if (*outcome == Passwords::Outcome::Done || *outcome == Passwords::Outcome::NotAllowed) {
        accept();
    } else {
        m_password->clear();
        m_password->setFocus();
    }
}

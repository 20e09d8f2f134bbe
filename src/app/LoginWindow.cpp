/*
 * Draws a fixed-size frameless login window over a background picture. The department and user
 * combo boxes and the password field sit at absolute positions. When the focus leaves the
 * department box, the user list is refilled from Users::namesIn, and the event filter moves Enter
 * from department to user to password and then to login. login checks the entry with
 * LoginService::check. It then either emits loggedIn with the trimmed department and user, or
 * shows the outcome and puts the focus where the user must act. Two picture labels open a local
 * copy of the about page, and a left-button drag moves the window, since it has no title bar.
 */
#include "app/LoginWindow.h"

#include "core/AppPaths.h"
#include "core/Messages.h"
#include "data/Sql.h"
#include "data/Users.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace {

// Sizes are in pixels, so the text fits the fixed pixel geometry used throughout the window.
QFont songFont(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QLabel* caption(const QString& text, QWidget* parent, const QRect& geometry)
{
    auto* l = new QLabel(text, parent);
    l->setFont(songFont(13, true));
    l->setStyleSheet(QStringLiteral("color: #1d3b57;"));
    l->setGeometry(geometry);
    return l;
}

} // namespace

LoginWindow::LoginWindow(QSqlDatabase db, const QStringList& departments, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Window), m_db(std::move(db))
{
    setWindowTitle(QStringLiteral("医生"));
    // This size matches the absolute geometry of every widget below. paintEvent stretches the
    // background to fill it.
    setFixedSize(893, 546);
    setFont(songFont(13));
    m_background.load(AppPaths::picture(QStringLiteral("login_background.png")));

    const int left = 570, fieldLeft = 630, width = 210, rowHeight = 26;
    caption(QStringLiteral("科  室"), this, QRect(left, 190, 60, rowHeight));
    caption(QStringLiteral("用  户"), this, QRect(left, 232, 60, rowHeight));
    caption(QStringLiteral("密  码"), this, QRect(left, 274, 60, rowHeight));

    m_department = new QComboBox(this);
    m_department->setEditable(false);
    m_department->addItems(departments);
    // No department is chosen at first, and the user list stays empty until the focus leaves the
    // department box.
    m_department->setCurrentIndex(-1);
    m_department->setGeometry(fieldLeft, 190, width, rowHeight);

    m_user = new QComboBox(this);
    m_user->setEditable(false);
    m_user->setGeometry(fieldLeft, 232, width, rowHeight);

    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setGeometry(fieldLeft, 274, width, rowHeight);

    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setGeometry(fieldLeft, 324, 96, 30);
    // Neither button reacts to Enter by itself; the event filter handles Enter instead.
    m_ok->setDefault(false);
    m_ok->setAutoDefault(false);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setGeometry(fieldLeft + width - 96, 324, 96, 30);
    m_cancel->setAutoDefault(false);
    const QString buttonStyle = QStringLiteral(
        "QPushButton { background: #2f6f9f; color: white; border: none; border-radius: 4px; }"
        "QPushButton:hover { background: #3a82b8; } QPushButton:pressed { background: #255a82; }"
        "QPushButton:focus { outline: none; border: 1px solid #9cc9ea; }");
    m_ok->setStyleSheet(buttonStyle);
    m_cancel->setStyleSheet(buttonStyle);

    auto* build = new QLabel(QStringLiteral("V2014032601"), this);
    build->setStyleSheet(QStringLiteral("color: navy;"));
    build->setGeometry(700, 512, 90, 18);
    auto* version = new QLabel(QStringLiteral("V6.1.6.20170718"), this);
    version->setStyleSheet(QStringLiteral("color: black;"));
    version->setGeometry(790, 512, 100, 18);

    m_lowerLink = new QLabel(this);
    m_lowerLink->setPixmap(QPixmap(AppPaths::picture(QStringLiteral("tb_hospital.png"))));
    m_lowerLink->setGeometry(20, 505, 32, 32);
    m_lowerLink->setToolTip(QStringLiteral("详情请点击"));
    m_lowerLink->setCursor(Qt::BusyCursor);
    m_lowerLink->setMouseTracking(true);
    m_sideLink = new QLabel(this);
    m_sideLink->setPixmap(QPixmap(AppPaths::picture(QStringLiteral("tb_notes.png"))));
    m_sideLink->setGeometry(fieldLeft + width + 8, 190, 32, 32);
    m_sideLink->setToolTip(QStringLiteral("详情请点击"));
    m_sideLink->setCursor(Qt::PointingHandCursor);
    // The filter watches the two picture labels for clicks and hover, and the three inputs for
    // Enter and loss of focus.
    for (QWidget* w : {static_cast<QWidget*>(m_lowerLink), static_cast<QWidget*>(m_sideLink),
                       static_cast<QWidget*>(m_department), static_cast<QWidget*>(m_user),
                       static_cast<QWidget*>(m_password)})
        w->installEventFilter(this);

    setTabOrder(m_department, m_user);
    setTabOrder(m_user, m_password);
    setTabOrder(m_password, m_ok);
    setTabOrder(m_ok, m_cancel);

    // A new department clears the chosen user. The list itself is refilled only when the focus
    // leaves the department box.
    connect(m_department, &QComboBox::currentIndexChanged, this,
            [this] { m_user->setCurrentIndex(-1); });
    connect(m_ok, &QPushButton::clicked, this, &LoginWindow::login);
    connect(m_cancel, &QPushButton::clicked, this, &LoginWindow::cancelled);

    // Centers the window on the free area of the screen it starts on.
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

// These trimmed values are what loggedIn carries, while check receives the untrimmed text.
QString LoginWindow::department() const
{
    return m_department->currentText().trimmed();
}
QString LoginWindow::userName() const
{
    return m_user->currentText().trimmed();
}

void LoginWindow::refillUsers()
{
    m_user->clear();
    Messages::catchDbError(
        [&] { m_user->addItems(Users::namesIn(m_db, m_department->currentText())); });
    m_user->setCurrentIndex(-1);
}

void LoginWindow::login()
{
    // The editor settings are deleted before every attempt, whatever the outcome.
    AppPaths::DeleteEditorSettings();
    const auto checked = Messages::catchDbError([&] {
        return LoginService::check(m_db, m_department->currentText(), m_user->currentText(),
                                   m_password->text());
    });
    // A database error ends the attempt and changes nothing else in the window.
    if (!checked)
        return;
    const LoginService::Outcome outcome = *checked;
    switch (outcome) {
    case LoginService::Outcome::LoggedIn:
        emit loggedIn(department(), userName());
        return;
    case LoginService::Outcome::NoSuchUser:
    case LoginService::Outcome::ControlCharacters:
        Messages::info(LoginService::message(outcome));
        return;
    case LoginService::Outcome::NoDepartment:
        Messages::info(LoginService::message(outcome));
        m_department->setFocus();
        return;
    case LoginService::Outcome::WrongPassword:
        Messages::info(LoginService::message(outcome));
        // Only a wrong password clears the field.
        m_password->clear();
        m_password->setFocus();
        return;
    }
}

void LoginWindow::openVendorPage()
{
    // The flag is set first, so hovering over the lower picture opens the page at most once. A
    // click opens it every time.
    m_pageOpened = true;
    const QString page = AppPaths::dataDir() + QStringLiteral("/about.html");
    // The page is copied from the resources only when no file is there yet, so an existing copy in
    // the data folder is kept. Files copied from resources are read-only, hence the permissions
    // set here.
    if (!QFile::exists(page)) {
        QFile::copy(QStringLiteral(":/config/about.html"), page);
        QFile::setPermissions(page, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                        QFile::ReadOther);
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

bool LoginWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lowerLink || watched == m_sideLink) {
        if (event->type() == QEvent::MouseButtonRelease)
            openVendorPage();
        else if (watched == m_lowerLink && event->type() == QEvent::MouseMove && !m_pageOpened)
            openVendorPage();
        // Returns false so the labels still receive their own events.
        return false;
    }
    if (event->type() == QEvent::FocusOut && watched == m_department) {
        // A drop-down list takes the focus while open; only a real departure refills.
        if (!m_department->view()->isVisible())
            refillUsers();
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_department)
                m_user->setFocus();
            else if (watched == m_user)
                m_password->setFocus();
            else if (watched == m_password)
                login();
            // Enter is consumed in the three inputs, so the combo boxes do not act on it as well.
            // Everywhere else it passes on.
            return watched == m_department || watched == m_user || watched == m_password;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LoginWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_background.isNull())
        p.fillRect(rect(), QColor(0xe8, 0xf1, 0xf8));
    else
        p.drawPixmap(rect(), m_background);
}

void LoginWindow::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        m_dragging = true;
        // The offset of the press from the window's corner is kept, so the window does not jump
        // under the cursor while it is dragged.
        m_dragFrom = e->globalPosition().toPoint() - frameGeometry().topLeft();
    }
}

void LoginWindow::mouseMoveEvent(QMouseEvent* e)
{
    if (m_dragging)
        move(e->globalPosition().toPoint() - m_dragFrom);
}

void LoginWindow::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

#pragma once

#include <QPoint>
#include <QSqlDatabase>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The first window: department, user and password. Borderless, 893 x 546, dragged by its
// background. A successful login emits loggedIn(); the window stays alive (hidden) for the run.
class LoginWindow : public QWidget
{
    Q_OBJECT
public:
    LoginWindow(QSqlDatabase db, const QStringList& departments, QWidget* parent = nullptr);

    QString department() const;
    QString userName() const;

    QComboBox* departmentBox() const { return m_department; }
    QComboBox* userBox() const { return m_user; }
    QLineEdit* passwordBox() const { return m_password; }
    QPushButton* okButton() const { return m_ok; }

    // The login command.
    void login();
    // Leaving the department box: the users of the chosen department.
    void refillUsers();

signals:
    void loggedIn(const QString& office, const QString& userName);
    void cancelled();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openVendorPage();

    QSqlDatabase m_db;
    QComboBox* m_department;
    QComboBox* m_user;
    QLineEdit* m_password;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QLabel* m_lowerLink;
    QLabel* m_sideLink;
    QPixmap m_background;
    QPoint m_dragFrom;
    bool m_dragging = false;
    bool m_pageOpened = false;
};

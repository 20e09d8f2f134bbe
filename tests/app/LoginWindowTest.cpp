/*
 * Tests the login window against a SQLite database holding three hashed users in two departments.
 * The window gets its department list once, at construction. Its user list is refilled only when
 * focus leaves the department box, and Enter moves focus on through the boxes to a login attempt.
 * A successful login emits loggedIn with the department and user name; failures show a message
 * through RecordingMessages.
 */
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"
#include "support/TestDatabase.h"

#include "../data/Fixtures.h"
#include "app/LoginWindow.h"
#include "data/Users.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class LoginWindowTest : public testing::Test
{
protected:
    // The users must exist before the window is built, because the department list is passed in at
    // construction. The window must be active so that the focus changes these tests rely on
    // actually happen.
    void SetUp() override
    {
        database = TestDatabase::open(TestDatabase::Engine::SQLite);
        Fixtures::addHashedUser(db(), QStringLiteral("心内科"), QStringLiteral("李明"),
                                QStringLiteral("pw1"));
        Fixtures::addHashedUser(db(), QStringLiteral("心内科"), QStringLiteral("王芳"),
                                QStringLiteral("pw2"));
        Fixtures::addHashedUser(db(), QStringLiteral("普外科"), QStringLiteral("赵刚"),
                                QStringLiteral("pw3"));
        window = std::make_unique<LoginWindow>(db(), Users::departments(db()));
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QSqlDatabase db() const { return database->db(); }

    // Setting the text alone does not refill the user list. Focus has to move away, and
    // processEvents delivers the focus-out so the refill has run before the caller checks the user
    // box.
    void chooseDepartment(const QString& office)
    {
        window->departmentBox()->setFocus();
        window->departmentBox()->setCurrentText(office);
        // Leaving the department box refills the user list.
        window->passwordBox()->setFocus();
        QApplication::processEvents();
    }

    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<LoginWindow> window;
    RecordingMessages messages;
};

TEST_F(LoginWindowTest, layout_and_department_list)
{
    // Checks the fixed size, frameless frame and title. The department box must list departments
    // in this order and must not accept typed names.
    EXPECT_EQ(window->size(), QSize(893, 546));
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("医生"));
    QStringList items;
    for (int i = 0; i < window->departmentBox()->count(); ++i)
        items << window->departmentBox()->itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("心内科"), QStringLiteral("普外科"),
                                  QStringLiteral("信息科")}));
    EXPECT_FALSE(window->departmentBox()->isEditable());
    EXPECT_EQ(window->passwordBox()->echoMode(), QLineEdit::Password);
}

TEST_F(LoginWindowTest, leaving_the_department_refills_users_and_changing_it_empties_the_user)
{
    chooseDepartment(QStringLiteral("心内科"));
    ASSERT_EQ(window->userBox()->count(), 2);
    // Index 1 picks the second user of the refilled department.
    window->userBox()->setCurrentIndex(1);
    EXPECT_EQ(window->userName(), QStringLiteral("王芳"));
    // Changing the department text clears the chosen user straight away, though the list keeps the
    // old department's entries for now.
    window->departmentBox()->setCurrentText(QStringLiteral("普外科"));
    EXPECT_TRUE(window->userName().isEmpty());
    // The list itself changes only when the department box is left.
    EXPECT_EQ(window->userBox()->count(), 2);
    chooseDepartment(QStringLiteral("普外科"));
    EXPECT_EQ(window->userBox()->count(), 1);
}

TEST_F(LoginWindowTest, enter_moves_through_the_boxes_and_logs_in)
{
    chooseDepartment(QStringLiteral("心内科"));
    // Enter in the department box moves focus to the user box, and Enter there moves it to the
    // password box, so Enter walks the boxes.
    window->departmentBox()->setFocus();
    QTest::keyClick(window->departmentBox(), Qt::Key_Return);
    EXPECT_TRUE(window->userBox()->hasFocus());
    window->userBox()->setCurrentText(QStringLiteral("李明"));
    QTest::keyClick(window->userBox(), Qt::Key_Return);
    EXPECT_TRUE(window->passwordBox()->hasFocus());
    QSignalSpy spy(window.get(), &LoginWindow::loggedIn);
    // The password is typed with surrounding spaces and still logs in. loggedIn carries the
    // department as its first argument and the user name as its second.
    QTest::keyClicks(window->passwordBox(), QStringLiteral(" pw1 "));
    QTest::keyClick(window->passwordBox(), Qt::Key_Return);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("心内科"));
    EXPECT_EQ(spy.at(0).at(1).toString(), QStringLiteral("李明"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(LoginWindowTest, wrong_password_is_said_and_the_box_emptied_for_another_try)
{
    chooseDepartment(QStringLiteral("心内科"));
    window->userBox()->setCurrentText(QStringLiteral("李明"));
    QSignalSpy spy(window.get(), &LoginWindow::loggedIn);
    // Another user's correct password must still fail for this user.
    window->passwordBox()->setText(QStringLiteral("pw2"));
    QTest::mouseClick(window->okButton(), Qt::LeftButton);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("密码不正确,请重新输入！")});
    // The box is emptied and focused again, so the second try logs in with one click and exactly
    // one signal.
    EXPECT_TRUE(window->passwordBox()->text().isEmpty());
    EXPECT_TRUE(window->passwordBox()->hasFocus());
    window->passwordBox()->setText(QStringLiteral("pw1"));
    QTest::mouseClick(window->okButton(), Qt::LeftButton);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(LoginWindowTest, no_user_chosen_and_lost_database_are_reported)
{
    chooseDepartment(QStringLiteral("心内科"));
    // Login with a department but no user picked is refused with the input message.
    window->login();
    EXPECT_EQ(messages.last(), QStringLiteral("输入不正确,请重新输入！"));
    window->userBox()->setCurrentText(QStringLiteral("李明"));
    window->passwordBox()->setText(QStringLiteral("pw1"));
    // Destroying the TestDatabase drops the connection. The next attempt must report an error
    // message and emit nothing.
    database.reset(); // the connection is gone
    QSignalSpy spy(window.get(), &LoginWindow::loggedIn);
    window->login();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(messages.hasError());
}

#include "Fixtures.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include "data/PasswordHash.h"
#include "data/Users.h"

using Outcome = LoginService::Outcome;

class LoginTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        Fixtures::addHashedUser(db(), QStringLiteral("心内科"), QStringLiteral("李明"),
                                QStringLiteral("pw1"));
        Fixtures::addHashedUser(db(), QStringLiteral("心内科"), QStringLiteral("王芳"), QString());
        // The same name in another department is another user with another password.
        Fixtures::addHashedUser(db(), QStringLiteral("普外科"), QStringLiteral("李明"),
                                QStringLiteral("pw2"));
        // Stored with trailing blanks, as data carried over often is.
        Fixtures::addHashedUser(db(), QStringLiteral("呼吸内科  "), QStringLiteral("赵刚 "),
                                QStringLiteral("pw3"));
        Fixtures::addHashedUser(db(), QStringLiteral("信息科"), QStringLiteral("Manager"),
                                QStringLiteral("admin"));
    }
};

TEST_P(LoginTest, outcomes_and_messages)
{
    struct Case
    {
        const char* office;
        const char* user;
        const char* password;
        Outcome expected;
        const char* message;
    };
    const Case cases[] = {
        {"心内科", "李明", "pw1", Outcome::LoggedIn, ""},
        {"  心内科 ", " 李明", "  pw1  ", Outcome::LoggedIn, ""}, // blanks on both sides ignored
        {"心内科", "李明", "pw2", Outcome::WrongPassword, "密码不正确,请重新输入！"},
        {"心内科", "李明", "PW1", Outcome::WrongPassword, "密码不正确,请重新输入！"},
        {"心内科", "李明", "", Outcome::WrongPassword, "密码不正确,请重新输入！"},
        {"普外科", "李明", "pw2", Outcome::LoggedIn, ""},
        {"普外科", "李明", "pw1", Outcome::WrongPassword, "密码不正确,请重新输入！"},
        {"心内科", "王芳", "", Outcome::LoggedIn, ""}, // empty password logs in with an empty box
        {"心内科", "王芳", "   ", Outcome::LoggedIn, ""},
        {"心内科", "王芳", "x", Outcome::WrongPassword, "密码不正确,请重新输入！"},
        {"心内科", "张三", "pw1", Outcome::NoSuchUser, "输入不正确,请重新输入！"},
        {"", "李明", "pw1", Outcome::NoSuchUser, "输入不正确,请重新输入！"},
        {"心内科", "", "", Outcome::NoSuchUser, "输入不正确,请重新输入！"},
        {"呼吸内科", "赵刚", "pw3", Outcome::LoggedIn, ""},
        {"信息科", "Manager", "admin", Outcome::LoggedIn, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.office) + "/" + c.user + "/" + c.password);
        const Outcome got =
            LoginService::check(db(), QString::fromUtf8(c.office), QString::fromUtf8(c.user),
                                QString::fromUtf8(c.password));
        EXPECT_EQ(static_cast<int>(got), static_cast<int>(c.expected));
        EXPECT_EQ(LoginService::message(got), QString::fromUtf8(c.message));
    }
}

TEST_P(LoginTest, control_characters_are_refused_in_the_program_words_before_any_statement)
{
    const QString nul = QString(QChar(0));
    const QString msg = QStringLiteral("科室、用户名和密码中不能含有控制字符,请重新输入！");
    const struct
    {
        QString office, user, password;
    } cases[] = {
        {QStringLiteral("心内科"), QStringLiteral("李明") + nul, QStringLiteral("pw1")},
        {QStringLiteral("心内科") + nul + QStringLiteral("'"), QStringLiteral("李明"),
         QStringLiteral("pw1")},
        {QStringLiteral("心内科"), QStringLiteral("李明"), QStringLiteral("pw1") + nul},
        {QStringLiteral("心内科"), QStringLiteral("李\n明"), QStringLiteral("pw1")},
    };
    for (const auto& c : cases) {
        const Outcome got = LoginService::check(db(), c.office, c.user, c.password);
        EXPECT_EQ(static_cast<int>(got), static_cast<int>(Outcome::ControlCharacters));
        EXPECT_EQ(LoginService::message(got), msg);
    }
    EXPECT_TRUE(Users::namesIn(db(), QStringLiteral("心内科") + nul).isEmpty());
}

TEST_P(LoginTest, user_of_an_empty_department_is_asked_for_the_department)
{
    Fixtures::addHashedUser(db(), QStringLiteral(""), QStringLiteral("游离"), QStringLiteral("p"));
    const Outcome got =
        LoginService::check(db(), QString(), QStringLiteral("游离"), QStringLiteral("p"));
    EXPECT_EQ(LoginService::message(got), QStringLiteral("请选择科室！"));
}

TEST_P(LoginTest, password_carried_over_in_the_clear_logs_in_once_and_is_rewritten_as_hash)
{
    Fixtures::addUser(db(), QStringLiteral("心内科"), QStringLiteral("老用户"),
                      QStringLiteral(" 123456 "));
    EXPECT_EQ(LoginService::check(db(), QStringLiteral("心内科"), QStringLiteral("老用户"),
                                  QStringLiteral("bad")),
              Outcome::WrongPassword);
    // A refused attempt does not touch the stored value.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("SELECT PassWord FROM EH_User WHERE UserName = ?"),
                          {QStringLiteral("老用户")})
                  .toString(),
              QStringLiteral(" 123456 "));
    EXPECT_EQ(LoginService::check(db(), QStringLiteral("心内科"), QStringLiteral("老用户"),
                                  QStringLiteral("123456")),
              Outcome::LoggedIn);
    const QString stored =
        Sql::scalar(db(), QStringLiteral("SELECT PassWord FROM EH_User WHERE UserName = ?"),
                    {QStringLiteral("老用户")})
            .toString();
    EXPECT_TRUE(PasswordHash::isHash(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("123456")));
    EXPECT_EQ(LoginService::check(db(), QStringLiteral("心内科"), QStringLiteral("老用户"),
                                  QStringLiteral("123456")),
              Outcome::LoggedIn);
}

TEST_P(LoginTest, department_list_is_trimmed_unique_with_information_office_last)
{
    EXPECT_EQ(Users::departments(db()),
              (QStringList{QStringLiteral("心内科"), QStringLiteral("普外科"),
                           QStringLiteral("呼吸内科"), QStringLiteral("信息科")}));
    EXPECT_EQ(Users::namesIn(db(), QStringLiteral("心内科")),
              (QStringList{QStringLiteral("李明"), QStringLiteral("王芳")}));
    EXPECT_EQ(Users::namesIn(db(), QStringLiteral("呼吸内科")),
              QStringList{QStringLiteral("赵刚")});
    EXPECT_TRUE(Users::namesIn(db(), QStringLiteral("O'Neil科")).isEmpty());
}

TEST_P(LoginTest, information_office_is_offered_even_without_users)
{
    Sql::exec(db(), QStringLiteral("DELETE FROM EH_User WHERE MedOffice = '信息科'"));
    EXPECT_EQ(Users::departments(db()).last(), QStringLiteral("信息科"));
    EXPECT_EQ(Users::departments(db()).count(QStringLiteral("信息科")), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, LoginTest, testing::ValuesIn(allEngines()), EngineName());

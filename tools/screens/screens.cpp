// Creates a demo database in a temporary data folder, shows the login window and, logged in as a
// demo doctor, the main window, and saves what they look like.
#include "app/Fonts.h"
#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "app/PatientNavigator.h"
#include "patients/PatientTreeWidget.h"
#include "app/Startup.h"
#include "data/Database.h"
#include "data/Sql.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::registerSubstitutions();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screens");
    QDir().mkpath(out);
    QTemporaryDir data;
    StartOptions o;
    o.dataDir = data.path();
    o.demo = true;
    const StartState state = Startup::run(o);
    if (!state.error.isEmpty())
        qFatal("%s", qPrintable(state.error));

    LoginWindow login(Database::shared(), state.departments);
    login.show();
    QTest::qWaitForWindowExposed(&login);
    login.departmentBox()->setCurrentIndex(0);
    login.refillUsers();
    login.userBox()->setCurrentIndex(0);
    login.grab().save(out + QStringLiteral("/login.png"));

    const QSqlRecord doctor = Sql::first(
        Database::shared(),
        QStringLiteral("SELECT u.MedOffice, u.UserName FROM EH_User u JOIN EH_PatBasInf p "
                       "ON p.MainDoctor = u.UserName AND p.MedOffice = u.MedOffice "
                       "WHERE p.PigeonholeTag = '1' ORDER BY u.id"));
    MainWindow main(Database::shared(), Sql::text(doctor, QStringLiteral("MedOffice")),
                    Sql::text(doctor, QStringLiteral("UserName")), state.rules);
    main.resize(1366, 768);
    main.show();
    QTest::qWaitForWindowExposed(&main);
    QTest::qWait(50);
    main.grab().save(out + QStringLiteral("/main.png"));

    // The whole department, with the second patient selected.
    for (QRadioButton* b : main.findChildren<QRadioButton*>())
        if (b->text() == QStringLiteral("本科"))
            b->click();
    PatientTreeWidget* tree = main.navigator()->tree();
    if (tree->topLevelItemCount() > 1)
        emit tree->itemClicked(tree->topLevelItem(1), 0);
    QTest::qWait(50);
    main.grab().save(out + QStringLiteral("/main_department.png"));
    return 0;
}

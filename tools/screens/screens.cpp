// Creates a demo database in a temporary data folder, shows the login window and, logged in as a
// demo doctor, the main window, and saves what they look like.
#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "app/Translations.h"
#include "data/Database.h"
#include "data/Sql.h"
#include "editor/DocumentEditor.h"
#include "editor/EditorFonts.h"
#include "patients/PatientNavigator.h"
#include "patients/PatientTreeWidget.h"
#include "records/RecordSession.h"
#include "records/VersionsWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    EditorFonts::registerSubstitutions();
    Translations::installQtChinese();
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
                       "WHERE p.PigeonholeTag = ? ORDER BY u.id"),
        {QStringLiteral("1")});
    MainWindow main(Database::shared(), Sql::text(doctor, QStringLiteral("MedOffice")),
                    Sql::text(doctor, QStringLiteral("UserName")), state.rules);
    main.resize(1366, 768);
    main.show();
    QTest::qWaitForWindowExposed(&main);
    QTest::qWait(50);
    main.grab().save(out + QStringLiteral("/main.png"));
    main.setCurrentPage(MainWindow::Page::Worklist);
    QTest::qWait(50);
    main.grab().save(out + QStringLiteral("/worklist.png"));
    main.setCurrentPage(MainWindow::Page::Editor);

    // The whole department, with the second patient selected.
    for (QRadioButton* b : main.findChildren<QRadioButton*>())
        if (b->text() == QStringLiteral("本科"))
            b->click();
    PatientTreeWidget* tree = main.navigator()->tree();
    if (tree->topLevelItemCount() > 1)
        emit tree->itemClicked(tree->topLevelItem(1), 0);
    QTest::qWait(50);
    main.grab().save(out + QStringLiteral("/main_department.png"));

    // A record with a superior's corrections, opened by that superior, who then adds a line.
    const QSqlRecord traced =
        Sql::first(Database::shared(),
                   QStringLiteral("SELECT n.PatId, n.MedType, n.SuperiorDoc, p.MedOffice "
                                  "FROM EH_MedNote n JOIN EH_PatBasInf p "
                                  "ON p.PatId = n.PatId WHERE n.SuperiorDoc <> ? AND "
                                  "n.MedType = ? ORDER BY n.PatNo"),
                   {QString(""), QStringLiteral("入院记录")});
    if (!traced.isEmpty()) {
        MainWindow chief(Database::shared(), Sql::text(traced, QStringLiteral("MedOffice")),
                         Sql::text(traced, QStringLiteral("SuperiorDoc")), state.rules);
        chief.resize(1366, 900);
        chief.show();
        QTest::qWaitForWindowExposed(&chief);
        for (QRadioButton* b : chief.findChildren<QRadioButton*>())
            if (b->text() == QStringLiteral("本科"))
                b->click();
        PatientTreeWidget* t = chief.navigator()->tree();
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            QTreeWidgetItem* p = t->topLevelItem(i);
            if (!p->text(0).startsWith(Sql::text(traced, QStringLiteral("PatId"))))
                continue;
            for (int j = 0; j < p->childCount(); ++j)
                if (p->child(j)->text(0).endsWith(Sql::text(traced, QStringLiteral("MedType"))))
                    emit t->itemClicked(p->child(j), 0);
        }
        chief.editor()->InsertText(QStringLiteral("【上级医师补充】同意目前诊断，加强抗凝治疗。"));
        QTest::qWait(50);
        chief.grab().save(out + QStringLiteral("/record_superior.png"));

        // Its versions, the one before the current text compared with it.
        VersionsWindow versions(Database::shared(), *chief.session(),
                                Sql::text(traced, QStringLiteral("PatId")),
                                Sql::text(traced, QStringLiteral("MedType")));
        versions.reload();
        if (versions.versions().size() > 1) {
            versions.table()->selectRow(1);
            versions.compareChosen();
        }
        versions.show();
        QTest::qWaitForWindowExposed(&versions);
        QTest::qWait(50);
        versions.grab().save(out + QStringLiteral("/versions.png"));
    }
    return 0;
}

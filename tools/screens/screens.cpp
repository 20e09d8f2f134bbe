// Creates a demo database in a temporary data folder, shows the login window and, logged in as a
// demo doctor, the main window, and saves what they look like.
#include "PatientScreens.h"
#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "app/Translations.h"
#include "charts/ChartWindow.h"
#include "charts/TemperaturePage.h"
#include "codes/DiseaseCodeWindow.h"
#include "data/Database.h"
#include "data/OrderDatabase.h"
#include "data/OrderSheets.h"
#include "data/Sql.h"
#include "editor/DocumentEditor.h"
#include "editor/EditorFonts.h"
#include "patients/PatientNavigator.h"
#include "patients/PatientTreeWidget.h"
#include "queries/OrderSheetDocument.h"
#include "queries/OrderSheetPreview.h"
#include "queries/OrderSheetWindow.h"
#include "queries/QueryWindow.h"
#include "queries/QueryWindows.h"
#include "records/RecordSession.h"
#include "records/VersionsWindow.h"
#include "templates/NewTemplateDialog.h"
#include "templates/RecordTypeTableDialog.h"
#include "templates/RecordTypesDialog.h"
#include "templates/TemplatePanel.h"
#include "templates/TemplateWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

// Takes the output folder as its optional first argument; without one, images go to "screens"
// under the working directory.
int main(int argc, char** argv)
{
    // Runs on the offscreen platform unless the caller has set one, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    EditorFonts::registerSubstitutions();
    Translations::installQtChinese();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screens");
    // mkpath also creates any missing parent folders and does nothing if the folder exists.
    QDir().mkpath(out);
    // The temporary folder and the demo database in it are removed when `data` goes out of scope
    // at the end of main.
    QTemporaryDir data;
    StartOptions o;
    o.dataDir = data.path();
    o.demo = true;
    // A non-empty error aborts the run through qFatal before any window is built.
    const StartState state = Startup::run(o);
    if (!state.error.isEmpty())
        qFatal("%s", qPrintable(state.error));

    LoginWindow login(Database::shared(), state.departments);
    login.show();
    QTest::qWaitForWindowExposed(&login);
    // The department is chosen first and refillUsers is called before the user is chosen, so the
    // user list matches the chosen department.
    login.departmentBox()->setCurrentIndex(0);
    login.refillUsers();
    login.userBox()->setCurrentIndex(0);
    login.grab().save(out + QStringLiteral("/login.png"));

    // Picks the first user, by id, who is the main doctor of a patient with PigeonholeTag "1" in
    // the same office; the join matches both name and office.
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
    // The short waits let pending layout and paint events run before each grab.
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
    // The second patient is clicked only when the tree has at least two; emitting itemClicked runs
    // the same handlers as a mouse click.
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
    // With no such record, the superior's record and versions images are not made.
    if (!traced.isEmpty()) {
        // Opens the main window as the superior doctor, in the patient's office.
        MainWindow chief(Database::shared(), Sql::text(traced, QStringLiteral("MedOffice")),
                         Sql::text(traced, QStringLiteral("SuperiorDoc")), state.rules);
        chief.resize(1366, 900);
        chief.show();
        QTest::qWaitForWindowExposed(&chief);
        for (QRadioButton* b : chief.findChildren<QRadioButton*>())
            if (b->text() == QStringLiteral("本科"))
                b->click();
        PatientTreeWidget* t = chief.navigator()->tree();
        // A patient row matches when its text starts with the PatId; each child ending with the
        // record type is clicked.
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            QTreeWidgetItem* p = t->topLevelItem(i);
            if (!p->text(0).startsWith(Sql::text(traced, QStringLiteral("PatId"))))
                continue;
            for (int j = 0; j < p->childCount(); ++j)
                if (p->child(j)->text(0).endsWith(Sql::text(traced, QStringLiteral("MedType"))))
                    emit t->itemClicked(p->child(j), 0);
        }
        // Inserts the line into the record opened by the click above.
        chief.editor()->InsertText(QStringLiteral("【上级医师补充】同意目前诊断，加强抗凝治疗。"));
        QTest::qWait(50);
        chief.grab().save(out + QStringLiteral("/record_superior.png"));

        // Its versions, the one before the current text compared with it.
        VersionsWindow versions(Database::shared(), *chief.session(),
                                Sql::text(traced, QStringLiteral("PatId")),
                                Sql::text(traced, QStringLiteral("MedType")));
        versions.reload();
        // Only with at least two versions is row 1 selected and compared with the current text.
        if (versions.versions().size() > 1) {
            versions.table()->selectRow(1);
            versions.compareChosen();
        }
        versions.show();
        QTest::qWaitForWindowExposed(&versions);
        QTest::qWait(50);
        versions.grab().save(out + QStringLiteral("/versions.png"));
    }
    savePatientWindows(Database::shared(), state.rules, out);

    // Templates: the panel with a template added to a record, the template window showing a
    // department's template, and the record-type dialogs.
    {
        // Opens the main window for a fixed office and doctor from the demo data.
        MainWindow doctor(Database::shared(), QStringLiteral("心血管内科"),
                          QStringLiteral("周雨婷"), state.rules);
        doctor.resize(1366, 768);
        doctor.show();
        QTest::qWaitForWindowExposed(&doctor);
        PatientTreeWidget* t = doctor.navigator()->tree();
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            QTreeWidgetItem* p = t->topLevelItem(i);
            // The patient is found by name in the row text; the row is expanded and its admission
            // record clicked.
            if (!p->text(0).contains(QStringLiteral("王振华")))
                continue;
            p->setExpanded(true);
            for (int j = 0; j < p->childCount(); ++j)
                if (p->child(j)->text(0).endsWith(QStringLiteral("入院记录")))
                    emit t->itemClicked(p->child(j), 0);
        }
        // findChild returns null when there is no panel; then the image shows the window without
        // it.
        if (auto* panel = doctor.findChild<TemplatePanel*>()) {
            panel->slide(true);
            panel->ownerBox()->setCurrentText(QStringLiteral("本科"));
            panel->clickRow(0);
        }
        QTest::qWait(50);
        doctor.grab().save(out + QStringLiteral("/template_panel.png"));

        // The template window works on the doctor window's context and editor, so it is built
        // after the record is open.
        TemplateWindow templates(Database::shared(), doctor.context(), *doctor.editor());
        templates.resize(1366, 768);
        templates.show();
        QTest::qWaitForWindowExposed(&templates);
        // Department scope is chosen before the first own template is clicked, so the click picks
        // from that scope.
        templates.scopeButton(Templates::Scope::Department)->click();
        templates.clickRow(TemplateWindow::Tab::Own, 0);
        QTest::qWait(50);
        templates.grab().save(out + QStringLiteral("/templates.png"));
        // The Reference tab is made current before its first row is clicked and the content bar is
        // toggled.
        templates.tabs()->setCurrentIndex(int(TemplateWindow::Tab::Reference));
        templates.clickRow(TemplateWindow::Tab::Reference, 0);
        templates.toggleContentBar();
        QTest::qWait(50);
        templates.grab().save(out + QStringLiteral("/templates_reference.png"));
        // Hidden before the next dialogs so it does not cover them.
        templates.hide();

        NewTemplateDialog saveAs(Database::shared(), doctor.context(), *doctor.editor());
        saveAs.show();
        QTest::qWaitForWindowExposed(&saveAs);
        saveAs.grab().save(out + QStringLiteral("/save_as_template.png"));

        RecordTypesDialog types(Database::shared(), doctor.context());
        types.show();
        QTest::qWaitForWindowExposed(&types);
        // Toggles the first record type before the grab.
        types.toggle(0);
        types.grab().save(out + QStringLiteral("/record_types.png"));
        RecordTypeTableDialog table(Database::shared());
        table.show();
        QTest::qWaitForWindowExposed(&table);
        table.grab().save(out + QStringLiteral("/record_type_table.png"));
    }

    // The temperature page and the chart window of a patient with fever and physical cooling.
    const QSqlRecord charted =
        Sql::first(Database::shared(),
                   QStringLiteral("SELECT PatId, MedOffice, MainDoctor FROM EH_PatBasInf "
                                  "WHERE PatName = ? ORDER BY PatNo"),
                   {QStringLiteral("罗桂珍")});
    if (!charted.isEmpty()) {
        MainWindow ward(Database::shared(), Sql::text(charted, QStringLiteral("MedOffice")),
                        Sql::text(charted, QStringLiteral("MainDoctor")), state.rules);
        ward.resize(1366, 768);
        ward.show();
        QTest::qWaitForWindowExposed(&ward);
        PatientTreeWidget* t = ward.navigator()->tree();
        // Clicks each temperature-page child of the patient rows whose text starts with the PatId.
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            QTreeWidgetItem* p = t->topLevelItem(i);
            if (!p->text(0).startsWith(Sql::text(charted, QStringLiteral("PatId"))))
                continue;
            for (int j = 0; j < p->childCount(); ++j)
                if (p->child(j)->text(0).endsWith(QStringLiteral("体温单")))
                    emit t->itemClicked(p->child(j), 0);
        }
        QTest::qWait(50);
        ward.grab().save(out + QStringLiteral("/temperature_page.png"));
        ward.temperaturePage()->setCurrentTab(TemperaturePage::Tab::Pressure);
        QTest::qWait(50);
        ward.grab().save(out + QStringLiteral("/temperature_days.png"));
        // The chart window is parented to the ward window and shown only when start() returns
        // true.
        ChartWindow chart(Database::shared(), ward.context(), &ward);
        if (chart.start()) {
            chart.resize(1000, 1130);
            chart.show();
            QTest::qWaitForWindowExposed(&chart);
            QTest::qWait(50);
            chart.grab().save(out + QStringLiteral("/chart_window.png"));
        }
    }

    // The discharged search of one department, the disease codes narrowed to a pinyin code, and
    // both pages of the first discharged patient's order sheets.
    for (const auto source :
         {ComprehensiveQuery::Source::InHospital, ComprehensiveQuery::Source::Discharged}) {
        QueryWindow query(Database::shared(), source, {});
        query.resize(1366, 768);
        query.show();
        (void)QTest::qWaitForWindowExposed(&query);
        // The field and relation are set before the value, and each condition is added before the
        // next is set up.
        query.fieldBox()->setCurrentText(QStringLiteral("入院日期"));
        query.relationBox()->setCurrentText(QStringLiteral(">="));
        query.valueEdit()->setText(QStringLiteral("2000-01-01"));
        query.addCondition();
        query.fieldBox()->setCurrentText(QStringLiteral("主诉"));
        query.relationBox()->setCurrentText(QStringLiteral("包含"));
        query.valueEdit()->setText(QStringLiteral("痛"));
        query.addCondition();
        query.runQuery();
        QTest::qWait(50);
        query.grab().save(out + QStringLiteral("/query_%1.png")
                                    .arg(source == ComprehensiveQuery::Source::InHospital
                                             ? QStringLiteral("in_hospital")
                                             : QStringLiteral("discharged")));
    }
    {
        DiseaseCodeWindow codes(Database::shared(), {});
        codes.show();
        (void)QTest::qWaitForWindowExposed(&codes);
        // keyClicks types the letters one by one, so the search reacts as it does to typing.
        QTest::keyClicks(codes.searchEdit(), QStringLiteral("xj"));
        QTest::qWait(50);
        codes.grab().save(out + QStringLiteral("/disease_codes.png"));
    }
    {
        const QSqlDatabase orders = OrderDatabase::connection();
        // The first patient by PatId with PigeonholeTag "9"; its PatId and InDate select the order
        // sheets for both kinds.
        const QSqlRecord a = Sql::first(
            Database::shared(),
            QStringLiteral("SELECT PatId, InDate FROM EH_PatBasInf WHERE PigeonholeTag = ? "
                           "ORDER BY PatId"),
            {QStringLiteral("9")});
        for (const OrderSheets::Kind kind :
             {OrderSheets::Kind::LongTerm, OrderSheets::Kind::Temporary}) {
            const OrderSheetDocument doc(OrderSheets::read(orders, kind,
                                                           Sql::text(a, QStringLiteral("PatId")),
                                                           Sql::text(a, QStringLiteral("InDate"))),
                                         kind, QueryWindows::hospitalName());
            for (int page = 0; page < doc.pageCount(); ++page) {
                // With the painter scaled by 0.5, page coordinates up to 2100 by 2970 land inside
                // the 1050 by 1485 image.
                QImage image(1050, 1485, QImage::Format_RGB32);
                image.fill(Qt::white);
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setRenderHint(QPainter::TextAntialiasing);
                painter.scale(0.5, 0.5);
                doc.paintPage(painter, page);
                // The painter is ended before the image is saved, so all painting is finished.
                painter.end();
                // Pages are numbered from 1 in the file name: page 0 of a sheet titled T is saved
                // as T_1.png.
                image.save(out + QStringLiteral("/%1_%2.png").arg(doc.title()).arg(page + 1));
            }
            // Only the long-term sheet is shown in the preview window.
            if (kind == OrderSheets::Kind::LongTerm) {
                OrderSheetPreview preview(doc);
                preview.show();
                (void)QTest::qWaitForWindowExposed(&preview);
                QTest::qWait(100);
                preview.grab().save(out + QStringLiteral("/order_preview.png"));
            }
        }
        // The window is given a function that returns the order database connection rather than a
        // connection itself.
        OrderSheetWindow window(state.rules, QueryWindows::hospitalName(),
                                [] { return OrderDatabase::connection(); });
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        // Typed without its leading zeros, as a number is said.
        QString typed = Sql::text(a, QStringLiteral("PatId"));
        // Strips every leading zero: "00186599" becomes "186599"; a number of only zeros becomes
        // empty.
        while (typed.startsWith(QLatin1Char('0')))
            typed.remove(0, 1);
        window.patIdEdit()->setText(typed);
        // The dates are loaded for the typed number before the grab.
        window.loadDates();
        window.grab().save(out + QStringLiteral("/order_window.png"));
    }
    // The order database is closed before main returns.
    OrderDatabase::close();
    return 0;
}

// The patient windows of the demo ward, filled as a user would fill them.
#include "PatientScreens.h"

#include "core/MainWindowCommands.h"
#include "core/WorkContext.h"
#include "data/Sql.h"
#include "data/seed/DemoAdmissions.h"
#include "data/seed/ResidentId.h"
#include "patients/ArchiveWindow.h"
#include "patients/InputMethods.h"
#include "patients/PatientWindow.h"
#include "patients/TransferWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

// Implements every MainWindowCommands override as a no-op, with null menu and tool actions, so the
// patient windows can be built without a main window; any tree rebuild, node selection or command
// they request does nothing.
class NoCommands : public MainWindowCommands
{
public:
    void rebuildPatientTree() override {}
    void selectNode(const QString&) override {}
    QAction* menuAction(Command) const override { return nullptr; }
    QAction* toolAction(Command) const override { return nullptr; }
    void onCommand(Command, std::function<void()>) override {}
};

// Shows the widget and waits until it is exposed, then 30 ms more so pending layout and paint
// events run, before grabbing it into the file named by `file`.
void save(QWidget& w, const QString& file)
{
    w.show();
    QTest::qWaitForWindowExposed(&w);
    QTest::qWait(30);
    w.grab().save(file);
}

// Focuses the field and sends Return, so whatever the window does on a confirmed entry in that
// field runs as it would for a user.
void enter(QWidget* w)
{
    w->setFocus();
    QTest::keyClick(w, Qt::Key_Return);
}

} // namespace

// Each window lives in its own block and is destroyed before the next is built; all of them use
// the same seeded patient, the one admitted twice.
void savePatientWindows(const QSqlDatabase& db, const PatIdRules& rules, const QString& out)
{
    using F = PatientField;
    const QSqlRecord twice = Sql::first(
        db,
        QStringLiteral("SELECT PatId, MainDoctor, MedOffice FROM EH_PatBasInf WHERE PatName = ?"),
        {QString::fromUtf8(DemoAdmissions::AdmittedTwice)});
    // The windows work as that patient's own main doctor in that doctor's office.
    WorkContext ctx;
    ctx.Operator = Sql::text(twice, QStringLiteral("MainDoctor"));
    ctx.OperatorOffice = Sql::text(twice, QStringLiteral("MedOffice"));
    NoCommands commands;
    // The input methods must outlive both PatientWindows, which take them by reference; both are
    // destroyed at the end of their blocks, before this pointer is.
    const std::unique_ptr<InputMethodSource> inputMethods = systemInputMethods();

    {
        PatientWindow w(PatientWindow::Mode::Register, db, ctx, rules, commands, *inputMethods);
        PatientForm& f = *w.form();
        f.setValue(F::PatId, QStringLiteral("00186599"));
        f.setValue(F::PatName, QStringLiteral("钱文华"));
        // The ID number is built from a region code, a birth date and a sequence number rather
        // than written out.
        f.setValue(F::IDNumber,
                   ResidentId::make(QStringLiteral("320102"), QDate(1956, 4, 18), 315));
        // Return is sent only after the ID number is set, so the window handles the full number.
        enter(f.field(F::IDNumber));
        f.comboBox(F::Folk)->setCurrentIndex(0);
        f.setValue(F::Birthplace, QStringLiteral("江苏省"));
        // The city and county levels are filled in that order after the province; each popup is
        // opened and closed before its first entry is chosen.
        for (F level : {F::BirthplaceCity, F::BirthplaceCounties}) {
            f.comboBox(level)->showPopup();
            f.comboBox(level)->hidePopup();
            f.comboBox(level)->setCurrentIndex(0);
        }
        f.setValue(F::MainNarrative, QStringLiteral("反复胸闷3年，加重2天"));
        save(w, out + QStringLiteral("/registration.png"));
    }
    {
        // In change mode the existing patient is found by entering its number and pressing Return.
        PatientWindow w(PatientWindow::Mode::Change, db, ctx, rules, commands, *inputMethods);
        w.form()->setValue(F::PatId, Sql::text(twice, QStringLiteral("PatId")));
        enter(w.form()->field(F::PatId));
        save(w, out + QStringLiteral("/change.png"));
    }
    {
        TransferWindow w(db, ctx, rules, commands);
        w.numberField()->setText(Sql::text(twice, QStringLiteral("PatId")));
        enter(w.numberField());
        // The department is chosen before the doctor, so the doctor is picked from the list for
        // that department.
        w.departmentList()->setCurrentIndex(2);
        w.doctorList()->setCurrentIndex(0);
        save(w, out + QStringLiteral("/transfer.png"));
    }
    {
        ArchiveWindow w(ArchiveWindow::Direction::Unarchive, db, ctx, rules, commands);
        w.numberField()->setText(Sql::text(twice, QStringLiteral("PatId")));
        enter(w.numberField());
        save(w, out + QStringLiteral("/unarchive.png"));
    }
}

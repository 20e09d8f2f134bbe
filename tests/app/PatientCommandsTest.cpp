/*
 * Tests the patient commands against a MainWindow that SetUp shows for 吴医生, with one patient,
 * 1003. openedBy queues a zero-delay timer before triggering an action, so that the modal dialog
 * the action opens can be caught, its title read, the test's code run inside it, and the dialog
 * rejected while the trigger is still blocked.
 */
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"
#include "support/TestDatabase.h"

#include "../data/Fixtures.h"
#include "app/MainWindow.h"
#include "patients/PatientNavigator.h"
#include "patients/PatientTreeWidget.h"
#include "patients/PatientWindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

// The patient commands of the main window: each menu entry and toolbar button opens its window,
// and a registration shows in the tree with the new patient chosen.
class PatientCommandsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        database = TestDatabase::open(TestDatabase::Engine::SQLite);
        Fixtures::addUser(db(), QStringLiteral("心内科"), QStringLiteral("吴医生"), QString());
        Fixtures::addPatient(db(), QStringLiteral("1003"), QStringLiteral("黄伟"),
                             QStringLiteral("心内科"), QStringLiteral("吴医生"),
                             QStringLiteral("0"));
        // Built in SetUp, so every test starts with a shown window and the seeded patient in its
        // tree.
        window = std::make_unique<MainWindow>(db(), QStringLiteral("心内科"),
                                              QStringLiteral("吴医生"), PatIdRules{});
        window->resize(1280, 800);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QSqlDatabase db() const { return database->db(); }

    // Runs the action; `inside` sees the modal window it opens, which is then closed.
    QString openedBy(QAction* action, const std::function<void(QDialog*)>& inside = {})
    {
        QString caption;
        // The timer runs inside the dialog's modal loop; with no modal QDialog, the caption stays
        // empty.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            caption = dialog->windowTitle();
            if (inside)
                inside(dialog);
            // inside may already have closed the dialog through its main action, so it is only
            // rejected if still visible.
            if (dialog->isVisible())
                dialog->reject();
        });
        action->trigger();
        return caption;
    }

    std::unique_ptr<TestDatabase> database;
    RecordingMessages messages;
    std::unique_ptr<MainWindow> window;
};

TEST_F(PatientCommandsTest, menu_entries_and_toolbar_buttons_open_their_windows)
{
    const struct
    {
        Command command;
        const char* caption;
    } commands[] = {
        {Command::Register, "病人档案登记"},
        {Command::ChangePatient, "病人信息修改"},
        {Command::DeleteRegistration, "删除登记"},
        {Command::Transfer, "病人转科"},
        {Command::Archive, "病历归档"},
        {Command::Unarchive, "撤销归档"},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.caption);
        // Each command is reached both from its menu entry and from its toolbar button, and both
        // must open the same titled window.
        for (QAction* a : {window->menuAction(c.command), window->toolAction(c.command)}) {
            ASSERT_TRUE(a);
            EXPECT_TRUE(a->isEnabled());
            EXPECT_EQ(openedBy(a), QString::fromUtf8(c.caption));
        }
    }
}

TEST_F(PatientCommandsTest, a_registered_patient_is_chosen_in_the_rebuilt_tree)
{
    // Fills only the id and the name, then runs the window's main action to register the patient.
    openedBy(window->menuAction(Command::Register), [](QDialog* dialog) {
        auto* w = qobject_cast<PatientWindow*>(dialog);
        ASSERT_TRUE(w);
        w->form()->setValue(PatientField::PatId, QStringLiteral("1004"));
        w->form()->setValue(PatientField::PatName, QStringLiteral("赵四"));
        w->mainAction()->trigger();
    });
    // The confirmation lines are separated by \r.
    EXPECT_EQ(messages.last(),
              QStringLiteral("病人登记成功\r当前病人信息\r住院号:1004\r姓  名:赵四"));
    PatientTreeWidget* tree = window->navigator()->tree();
    // The rebuilt tree holds the old patient and the new one, with the new patient current and in
    // the context.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    ASSERT_TRUE(tree->currentItem());
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("1004：赵四"));
    EXPECT_EQ(window->context().PatId(), QStringLiteral("1004"));
}

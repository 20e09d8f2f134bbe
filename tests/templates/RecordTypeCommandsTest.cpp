/*
 * Runs RecordTypeCommands on each engine against the TemplateWard database, with FakeWindow
 * standing in for the main window. It checks the rows added to or removed from EH_MedNote, the
 * last message shown and the window calls that follow. addTypes takes a callback standing in for
 * the choice dialog; the callback here notes that it ran and calls addChosen with the case's
 * types. Deletion reads the EH_System switch, the operator's rank and the last printer from the
 * context, and asks a question answered from messages.answers.
 */
#include "TemplateWard.h"

#include "core/MainWindowCommands.h"
#include "data/SystemParams.h"
#include "templates/RecordTypeCommands.h"
#include "templates/RecordTypeRules.h"

#include <QAction>

namespace {

// The main window as the commands see it: what they asked of it, in order.
class FakeWindow : public MainWindowCommands
{
public:
    // Triggering the LocateCard tool action is logged as "locate", so it shows in calls in order
    // alongside rebuild and select.
    FakeWindow()
    {
        QObject::connect(&locate, &QAction::triggered,
                         [this] { calls << QStringLiteral("locate"); });
    }
    void rebuildPatientTree() override { calls << QStringLiteral("rebuild"); }
    void selectNode(const QString& node) override { calls << QStringLiteral("select ") + node; }
    QAction* menuAction(Command) const override { return nullptr; }
    QAction* toolAction(Command c) const override
    {
        // Only the LocateCard tool action exists. toolAction is const but hands out a non-const
        // action, hence the const_cast.
        return c == Command::LocateCard ? const_cast<QAction*>(&locate) : nullptr;
    }
    void onCommand(Command, std::function<void()>) override {}

    QStringList calls;
    QAction locate;
};

} // namespace

class RecordTypeCommandsTest : public TemplateWard
{
protected:
    // Counts every row of EH_MedNote, whatever the patient.
    int records()
    {
        return Sql::scalar(db(), QStringLiteral("SELECT count(*) FROM EH_MedNote")).toInt();
    }
    FakeWindow window;
};

TEST_P(RecordTypeCommandsTest, adding_types_refreshes_the_window_only_when_records_were_added)
{
    // Two record types are available to choose in the cases below.
    Fixtures::addType(db(), QStringLiteral("会诊记录"), QStringLiteral("3"),
                      QStringLiteral("无内容"));
    Fixtures::addType(db(), QStringLiteral("出院记录"), QStringLiteral("5"),
                      QStringLiteral("无内容"));
    struct Case
    {
        const char* user;
        QStringList types;
        bool dialogOpens;
        QString message;
        int added;
    };
    // The cases run in order on one database. The same-rank colleague never sees the dialog. The
    // third case adds both types, so the fourth finds its type already added and gets
    // NothingChosen.
    const QList<Case> cases = {
        {"郑同事", {}, false, {}, 0},
        {"吴医生", {}, true, RecordTypeCommands::NothingChosen, 0},
        {"吴医生",
         {"会诊记录", "出院记录"},
         true,
         "增加病历类型成功\r\r    您选择了【2】条病历类型",
         2},
        // Added meanwhile: nothing more to add.
        {"周主任", {"会诊记录"}, true, RecordTypeCommands::NothingChosen, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        loginOnRecord(QString::fromUtf8(c.user));
        RecordTypeCommands commands(db(), *ctx, window, *record);
        window.calls.clear();
        messages.shown.clear();
        const int before = records();
        bool opened = false;
        commands.addTypes([&] {
            opened = true;
            return RecordTypeCommands::addChosen(db(), *ctx, c.types);
        });
        EXPECT_EQ(opened, c.dialogOpens);
        EXPECT_EQ(messages.last(), c.message);
        EXPECT_EQ(records() - before, c.added);
        const QStringList refreshed = {QStringLiteral("rebuild"), QStringLiteral("locate")};
        // The window is only refreshed (rebuild, then locate) after rows were actually added.
        EXPECT_EQ(window.calls, c.added ? refreshed : QStringList());
    }
}

TEST_P(RecordTypeCommandsTest, a_failed_insert_adds_nothing_and_says_why)
{
    loginOnRecord(QStringLiteral("吴医生"));
    // With the table dropped, the insert must fail; addChosen then returns false and shows the
    // reason.
    Sql::exec(db(), QStringLiteral("DROP TABLE EH_MedNote"));
    Fixtures::addType(db(), QStringLiteral("会诊记录"), QStringLiteral("3"),
                      QStringLiteral("无内容"));
    EXPECT_FALSE(RecordTypeCommands::addChosen(db(), *ctx, {QStringLiteral("会诊记录")}));
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("增加病历类型失败!\r\r    原因:")));
}

TEST_P(RecordTypeCommandsTest, deleting_a_record_asks_deletes_and_reselects_the_patient)
{
    struct Case
    {
        const char* name;
        const char* user;
        const char* parameter; // nullptr: no row
        const char* lastPrinter;
        bool answer;
        bool deleted;
        QStringList calls;
    };
    const QString node = QStringLiteral("select 1001：陈建华_12");
    const QList<Case> cases = {
        {"attending doctor, cancelled", "吴医生", nullptr, "", false, false, {}},
        {"attending doctor", "吴医生", nullptr, "", true, true, {"rebuild", "locate", node}},
        {"attending doctor, printed mode 1", "吴医生", nullptr, "吴医生", true, false, {node}},
        {"superior without the switch", "周主任", nullptr, "", true, false, {}},
        {"superior, switch stored with a blank", "周主任", "是 ", "", true, false, {}},
        {"superior, cancelled", "周主任", "是", "吴医生", false, false, {node}},
        {"superior", "周主任", "是", "吴医生", true, true, {"rebuild", "locate", node}},
        {"colleague of the same rank", "郑同事", "是", "", true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so only this case's deletion switch is stored; a null parameter
        // leaves no row.
        Sql::exec(db(), QStringLiteral("DELETE FROM EH_System"));
        if (c.parameter)
            Fixtures::setParam(db(), SystemParams::DeleteRecordType,
                               QString::fromUtf8(c.parameter));
        // The record is re-added only when an earlier case deleted it, so each case starts with
        // exactly one.
        if (records() == 0)
            Fixtures::addRecord(db(), QStringLiteral("1001"), Admission, QStringLiteral("1"),
                                QStringLiteral("无内容"), QStringLiteral("2099-01-01 00:00:00"));
        loginOnRecord(QString::fromUtf8(c.user));
        ctx->LastPrnName = QString::fromUtf8(c.lastPrinter);
        // Trace mode 1 with the attending doctor as last printer refuses the deletion but still
        // reselects the patient's node.
        ctx->TraceMode = QStringLiteral("1");
        RecordTypeCommands commands(db(), *ctx, window, *record);
        window.calls.clear();
        // The queued answer replies to the confirmation question. The stored switch "是 " with its
        // trailing blank does not count as on.
        messages.answers = {c.answer};
        commands.deleteType();
        EXPECT_EQ(records(), c.deleted ? 0 : 1);
        EXPECT_EQ(window.calls, c.calls);
        if (c.deleted)
            EXPECT_EQ(messages.last(), RecordTypeRules::Deleted);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordTypeCommandsTest, testing::ValuesIn(allEngines()),
                         EngineName());

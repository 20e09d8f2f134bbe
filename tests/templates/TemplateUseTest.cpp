/*
 * Exercises TemplateUse and TemplateSheets on the TemplateWard data. It covers adding a template
 * from the panel as an extra sheet of the open record, refusing additions that cannot go ahead,
 * and replacing the whole record with a template. Each step first calls loginOnRecord, which
 * rebuilds the context and the record editor. The functions are then called directly; messages
 * records what would be shown, and messages.answers supplies the replies to questions.
 */
#include "TemplateWard.h"

#include "templates/TemplateRules.h"
#include "templates/TemplateSheets.h"
#include "templates/TemplateUse.h"

class TemplateUseTest : public TemplateWard
{
protected:
    // Adds template `no` as if clicked in the panel, with 全院 as the owner unless a case gives
    // another; buffer is the editor the template is loaded into.
    bool click(const QString& no, const QString& owner = QStringLiteral("全院"))
    {
        return TemplateUse::addFromPanel(db(), *ctx, *record, buffer, owner, no);
    }
    // Shared by all clicks of one test.
    DocumentEditor buffer;
};

TEST_P(TemplateUseTest, panel_clicks_leave_exactly_one_template_sheet_with_the_patient_s_data)
{
    loginOnRecord(QStringLiteral("郑同事"));
    // 郑同事 clicks 吴医生's own template with owner 全院, and it is still added.
    ASSERT_TRUE(click(QStringLiteral("20260101080001")));
    ASSERT_TRUE(click(QStringLiteral("20260101080002")));
    // After two clicks the record holds one template sheet, not two, and it is the active one.
    EXPECT_EQ(record->GetSheetNames(),
              (QStringList{QStringLiteral("sheet1"), TemplateSheets::SheetName}));
    EXPECT_EQ(record->GetActiveSheetName(), TemplateSheets::SheetName);
    // The second template, filled in; the record's own sheet untouched.
    EXPECT_EQ(record->GetPlainText(), QStringLiteral("科室模板：陈建华"));
    record->SetActiveSheet(QStringLiteral("sheet1"));
    EXPECT_EQ(record->GetPlainText(), QStringLiteral("病历原文"));
    EXPECT_TRUE(messages.shown.isEmpty());
    // "取消模板" takes it out, and again changes nothing.
    for (int i = 0; i < 2; ++i) {
        // Removing a second time, with no template sheet left, must leave the record as it was.
        TemplateSheets::removeTemplateSheet(*record);
        EXPECT_EQ(record->GetSheetNames(), QStringList{QStringLiteral("sheet1")});
        EXPECT_EQ(record->GetPlainText(), QStringLiteral("病历原文"));
    }
}

TEST_P(TemplateUseTest, panel_clicks_that_cannot_add_a_template_change_nothing)
{
    // The empty text makes the fixture store the placeholder note 无内容.
    addTemplate(QStringLiteral("20260101080009"), QStringLiteral("空模板"), QStringLiteral("全院"),
                QStringLiteral("Manager"), QString());
    Templates::Row damaged;
    damaged.no = QStringLiteral("20260101080010");
    damaged.name = QStringLiteral("坏模板");
    // The note is set without documentText, so the record loader cannot read it.
    damaged.note = QStringLiteral("<损坏");
    damaged.holdOperator = QStringLiteral("全院");
    Templates::insertRow(db(), damaged);
    struct Case
    {
        const char* name;
        std::function<void()> setUp;
        QString no;
        QString owner;
        QString message;
    };
    const QList<Case> cases = {
        {"patient node chosen", [this] { choosePatientNode(); }, "20260101080001", "全院",
         TemplateRules::ChooseRecordFirst},
        {"owner empty", [] {}, "20260101080001", "", TemplateRules::ChooseOwner},
        {"record locked", [this] { record->SetDocumentMode(DocumentMode::ReadOnly); },
         "20260101080001", "全院", TemplateRules::ReadOnlyRecord},
        {"template deleted meanwhile", [] {}, "20269999999999", "全院",
         "没有找到此模板，可能已被删除，请刷新模板列表。"},
        {"template without content", [] {}, "20260101080009", "全院",
         "模板“空模板”没有内容，未调用。"},
        {"damaged template", [] {}, "20260101080010", "全院",
         "模板“坏模板”的内容无法读取，可能已经损坏，未调用。病历没有改动。"},
    };
    // Each case logs in again, so a lock or a node chosen by an earlier case cannot carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loginOnRecord(QStringLiteral("吴医生"));
        messages.shown.clear();
        c.setUp();
        // The whole saved text of the record is compared, not only its plain text, to show that
        // nothing changed at all.
        const QString before = record->SaveToText();
        EXPECT_FALSE(click(c.no, c.owner));
        EXPECT_EQ(messages.last(), c.message);
        EXPECT_EQ(record->SaveToText(), before);
    }
}

TEST_P(TemplateUseTest, use_replaces_the_record_for_its_attending_doctor_only)
{
    DocumentEditor shown;
    shown.LoadFromText(note(QStringLiteral("20260101080003")));
    loginOnRecord(QStringLiteral("周主任"));
    // 周主任 is refused because the patient's attending doctor is 吴医生.
    EXPECT_FALSE(TemplateUse::useInRecord(*ctx, *record, shown, true));
    EXPECT_EQ(messages.last(), TemplateRules::OnlyMainDoctorUses);
    EXPECT_EQ(record->GetPlainText(), QStringLiteral("病历原文"));

    loginOnRecord(QStringLiteral("吴医生"));
    // A template sheet added before goes too: the record becomes the template, alone.
    buffer.LoadFromText(note(QStringLiteral("20260101080001")));
    TemplateSheets::addTemplateSheet(*record, buffer);
    // Marks the record as saved after the sheet is added. This keeps the call below from meeting
    // the unsaved-edits question that the next test covers.
    record->NotifySaved();
    EXPECT_TRUE(TemplateUse::useInRecord(*ctx, *record, shown, true));
    EXPECT_EQ(messages.last(), QStringLiteral("模板使用成功！！"));
    // Using the template removes the added template sheet as well, leaving only sheet1.
    EXPECT_EQ(record->GetSheetNames(), QStringList{QStringLiteral("sheet1")});
    EXPECT_EQ(record->GetPlainText(), QStringLiteral("全院模板：陈建华"));
}

TEST_P(TemplateUseTest, use_asks_before_it_replaces_unsaved_edits)
{
    DocumentEditor shown;
    shown.LoadFromText(note(QStringLiteral("20260101080003")));
    loginOnRecord(QStringLiteral("吴医生"));
    record->InsertText(QStringLiteral("新写的一句。"));
    const QString edited = record->GetPlainText();
    // The reply to the unsaved-edits question is no, so the edit stays.
    messages.answers = {false};
    EXPECT_FALSE(TemplateUse::useInRecord(*ctx, *record, shown, true));
    EXPECT_EQ(messages.last(), TemplateRules::UnsavedQuestion);
    EXPECT_EQ(record->GetPlainText(), edited);
    // With a yes, the same call replaces the edited record.
    messages.answers = {true};
    EXPECT_TRUE(TemplateUse::useInRecord(*ctx, *record, shown, true));
    EXPECT_EQ(record->GetPlainText(), QStringLiteral("全院模板：陈建华"));
}

INSTANTIATE_TEST_SUITE_P(Engines, TemplateUseTest, testing::ValuesIn(allEngines()), EngineName());

/*
 * Tests TemplateCreation once per value of allEngines(). They check that creating an empty
 * template needs an owner and takes its note from the record type's initial page. They also check
 * that saving an open record as a template masks patient data while the record on screen stays
 * unchanged, and that nothing is saved when no record is open. Each test logs in through the
 * TemplateWard fixture and reads results back through Templates::read, note() and the last message
 * shown.
 */
#include "TemplateWard.h"

#include "core/AppPaths.h"
#include "core/LocalConfig.h"
#include "templates/TemplateCreation.h"

#include <QTemporaryDir>

class TemplateCreationTest : public TemplateWard
{
};

TEST_P(TemplateCreationTest, a_new_template_needs_an_owner_and_says_when_its_type_has_no_row)
{
    loginOnRecord(QStringLiteral("吴医生"));
    // The choices come in a fixed order: the logged-in doctor, then the office, then the
    // whole-hospital entry.
    EXPECT_EQ(TemplateCreation::ownerChoices(*ctx),
              (QStringList{QStringLiteral("吴医生"), Cardio, QStringLiteral("全院")}));
    // An empty owner makes creation fail with no row and the OwnerMissing message.
    EXPECT_FALSE(TemplateCreation::createEmpty(db(), *ctx, QStringLiteral("甲"), Admission, {}));
    EXPECT_EQ(messages.last(), TemplateCreation::OwnerMissing);

    const auto withPage =
        TemplateCreation::createEmpty(db(), *ctx, QStringLiteral("甲"), Admission, Cardio);
    ASSERT_TRUE(withPage);
    EXPECT_EQ(messages.last(), QStringLiteral("保存成功！"));
    // The owner passed in is stored as holdOperator.
    EXPECT_EQ(Templates::read(db(), *withPage).holdOperator, Cardio);
    DocumentEditor page;
    // The note must load as a document before its text can be compared with the Admission type's
    // initial page.
    ASSERT_EQ(page.LoadFromText(note(*withPage)), 0);
    EXPECT_EQ(page.GetPlainText(), QStringLiteral("入院记录初始页面 {姓名}"));

    // A type missing from the record-type table still creates the template, with "无内容" as its note
    // and a message naming the missing type.
    const auto without = TemplateCreation::createEmpty(
        db(), *ctx, QStringLiteral("乙"), QStringLiteral("不在表中"), QStringLiteral("全院"));
    ASSERT_TRUE(without);
    EXPECT_EQ(note(*without), QStringLiteral("无内容"));
    EXPECT_TRUE(messages.last().contains(QStringLiteral("不在病历类型表中")));
}

TEST_P(TemplateCreationTest, a_record_saved_as_template_keeps_no_patient_data)
{
    QTemporaryDir dir;
    AppPaths::setDataDir(dir.path());
    // The hospital name lacks the final "院", so the record's "…医院" is expected to become
    // "[YYMC]院".
    LocalConfig::setHospitalName(QStringLiteral("岚舟市第一人民医"));
    loginOnRecord(QStringLiteral("吴医生"));
    // The patient part as the ward's data has it: 陈建华, 男, 56岁, 心血管内科, 吴医生.
    record->NewDocument();
    record->InsertText(QStringLiteral("岚舟市第一人民医院\n姓名：陈建华，男，56岁，住院号1001，"
                                      "心血管内科。\n男性，子女体健。主管医生吴医生。"));
    // The superior's tracked correction is taken as it reads.
    record->SetUserName(QStringLiteral("周主任:1"));
    record->SetRevisionMode(true);
    record->ReplaceAll(QStringLiteral("子女体健"), QStringLiteral("子女均体健"));
    // The full serialized text, revision marks included, is kept so the later comparison catches
    // any change to the record.
    const QString before = record->SaveToText();

    const auto no = TemplateCreation::saveRecordAs(
        db(), *ctx, *record, QStringLiteral("我的入院记录"), QStringLiteral("吴医生"));
    ASSERT_TRUE(no);
    EXPECT_EQ(record->SaveToText(), before) << "the record on screen is left alone";
    const Templates::Template t = Templates::read(db(), *no);
    EXPECT_EQ(t.listed.type, Admission);
    EXPECT_EQ(t.holdOperator, QStringLiteral("吴医生"));
    // The raw stored note is checked, not only its plain text, so no value may survive in markup
    // or revision history either.
    for (const char* data : {"陈建华", "1001", "56岁", "心血管内科", "吴医生", "岚舟市"})
        EXPECT_FALSE(t.note.contains(QString::fromUtf8(data))) << data;
    DocumentEditor stored;
    ASSERT_EQ(stored.LoadFromText(t.note), 0);
    // Name, sex, age, number and office become braced placeholders and the doctor becomes ×××. The
    // tracked correction reads as accepted text.
    EXPECT_EQ(
        stored.GetPlainText(),
        QStringLiteral("[YYMC]院\n姓名：{姓名}，{性别}，{年龄}，住院号{住院号}，{住院科室}。\n"
                       "男性，子女均体健。主管医生×××。"));
}

TEST_P(TemplateCreationTest, only_an_open_record_with_content_is_saved_as_template)
{
    loginOnRecord(QStringLiteral("吴医生"));
    record->NewDocument();
    // A new, empty document already draws a refusal.
    EXPECT_FALSE(TemplateCreation::saveAsRefusal(*ctx, *record).isEmpty());
    // With the patient node chosen, no record counts as open.
    choosePatientNode();
    EXPECT_FALSE(TemplateCreation::saveRecordAs(db(), *ctx, *record, QStringLiteral("甲"),
                                                QStringLiteral("吴医生")));
    // saveRecordAs shows the refusal itself and returns no template number.
    EXPECT_EQ(messages.last(), QStringLiteral("请先打开一份病历，再存为模板。"));
    // This doctor still has exactly one own template, so nothing was written.
    EXPECT_EQ(Templates::list(db(), Templates::Scope::Own, QStringLiteral("吴医生"), {}).size(), 1);
}

// Each test runs once per engine, and EngineName names each run.
INSTANTIATE_TEST_SUITE_P(Engines, TemplateCreationTest, testing::ValuesIn(allEngines()),
                         EngineName());

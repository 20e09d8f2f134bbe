/*
 * Tests TemplateMasking without a database. replacements() gives find/replace pairs for one Mask
 * whose Boundary decides which occurrences qualify, and apply() runs a list of masks on a
 * DocumentEditor. storedValues() builds masks from a template's stored fields, and patientData()
 * builds them from a WorkContext and a hospital name. The tests compare the resulting plain text
 * and check that masking leaves no data in revision marks.
 */
#include "support/QtPrinters.h"

#include "core/WorkContext.h"
#include "data/Templates.h"
#include "editor/DocumentEditor.h"
#include "templates/TemplateMasking.h"

#include <gtest/gtest.h>

using namespace TemplateMasking;

namespace {

// What the calls of `replacements` make of `text`, applied as ReplaceAll would.
QString masked(QString text, const Mask& m)
{
    // Asks again after each round, for at most four rounds, because occurrences that share context
    // may not all be covered by one round's pairs. An empty list ends the loop early.
    for (int turn = 0; turn < 4; ++turn) {
        const auto calls = replacements(text, m);
        if (calls.isEmpty())
            break;
        // Each pair replaces every match in the whole text, like ReplaceAll in the editor.
        for (const auto& [find, replacement] : calls)
            text.replace(find, replacement);
    }
    return text;
}

} // namespace

TEST(TemplateMaskingTest, only_the_occurrences_the_boundary_admits_are_replaced)
{
    const Mask sex{QStringLiteral("男"), QStringLiteral("{性别}"), Boundary::Standalone};
    const Mask number{QStringLiteral("1001"), QStringLiteral("{住院号}"), Boundary::NotInsideCode};
    const Mask name{QStringLiteral("陈建华"), QStringLiteral("{姓名}"), Boundary::Anywhere};
    struct Case
    {
        const char* name;
        Mask mask;
        QString text;
        QString expected;
    };
    // Standalone leaves "男性" and "男方" alone. NotInsideCode leaves "10012" alone but masks "1001号",
    // because Chinese text beside the number does not make it part of a longer code.
    const QList<Case> cases = {
        {"every name", name, "患者陈建华入院。陈建华家属", "患者{姓名}入院。{姓名}家属"},
        {"sex between commas", sex, "陈建华，男，56岁", "陈建华，{性别}，56岁"},
        {"sex inside words stays", sex, "性别：男\n男性患者，子女体健，男，",
         "性别：{性别}\n男性患者，子女体健，{性别}，"},
        {"neighbours sharing a comma", sex, "男，男，男性", "{性别}，{性别}，男性"},
        {"sex ending a paragraph, another inside a word", sex, "性别：男\n男方",
         "性别：{性别}\n男方"},
        {"only standalone occurrences", sex, "男\n男", "{性别}\n{性别}"},
        // An occurrence with no context but a paragraph break cannot be told apart from one
        // inside a word: left for the writer.
        {"alone in its paragraph beside a word", sex, "男\n男性", "男\n男性"},
        {"number, not inside a longer number", number, "住院号：1001，床号10012",
         "住院号：{住院号}，床号10012"},
        {"number beside Chinese text", number, "住院号1001号", "住院号{住院号}号"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // masked() applies the pairs to a copy, so each case starts from its own text.
        EXPECT_EQ(masked(c.text, c.mask), c.expected);
    }
}

TEST(TemplateMaskingTest, stored_values_mask_every_occurrence_but_the_hospital_system)
{
    Templates::Listed stored;
    stored.xm = QStringLiteral("刘建国");
    stored.xb = QStringLiteral("男");
    stored.nl = QStringLiteral("67岁");
    // "系统" appears in the text but must stay: hsName is the one stored value left unmasked.
    stored.hsName = QStringLiteral("系统");
    stored.zzys = QStringLiteral("黄国平");
    DocumentEditor e;
    e.InsertText(
        QStringLiteral("姓名：刘建国　性别：男　年龄：67岁\n男性，由黄国平收治于系统内。"));
    // Stored values replace every occurrence, so the "男" in "男性" becomes "{性别}性". zzys becomes
    // ×××.
    apply(e, storedValues(stored));
    EXPECT_EQ(e.GetPlainText(), QStringLiteral("姓名：{姓名}　性别：{性别}　年龄：{年龄}\n"
                                               "{性别}性，由×××收治于系统内。"));
}

TEST(TemplateMaskingTest, patient_data_of_a_record_becomes_placeholders_without_marks)
{
    WorkContext c;
    c.setPatId(QStringLiteral("00186501"));
    c.PatName = QStringLiteral("王振华");
    c.MedOffice = QStringLiteral("心血管内科");
    c.setMainDoctor(QStringLiteral("周雨婷"));
    c.Sex = QStringLiteral("男");
    c.Age = QStringLiteral("67岁");
    c.IDNumber = QStringLiteral("320102195905061234");
    c.LinkmanTel = QStringLiteral("13812345678");
    DocumentEditor e;
    e.InsertText(QStringLiteral("岚舟市第一人民医院 心血管内科\n"
                                "姓名：王振华 性别：男 年龄：67岁 住院号：00186501\n"
                                "身份证号：320102195905061234，联系电话13812345678。\n"
                                "主诉：胸痛2小时。既往体健，子女体健，男性吸烟者。\n"
                                "主管医生：周雨婷"));
    // Tracking is switched on under a named user so the test can show that masking bypasses it.
    e.SetUserName(QStringLiteral("周主任:1"));
    e.SetRevisionMode(true);
    // The hospital name is matched as a prefix, so "…医院" becomes "[YYMC]院". The Standalone sex
    // mask leaves "男性吸烟者" untouched.
    apply(e, patientData(c, QStringLiteral("岚舟市第一人民医")));
    EXPECT_EQ(e.GetPlainText(), QStringLiteral("[YYMC]院 {住院科室}\n"
                                               "姓名：{姓名} 性别：{性别} 年龄：{年龄} "
                                               "住院号：{住院号}\n"
                                               "身份证号：{身份证号}，联系电话{联系人电话}。\n"
                                               "主诉：胸痛2小时。既往体健，子女体健，男性吸烟者。\n"
                                               "主管医生：×××"));
    // Nobody's edit: no revision marks, which would keep the data as struck-out text; and
    // tracking is as it was.
    const QString stored = e.SaveToText();
    // Checks the serialized text, where struck-out revisions would still hold the original values.
    for (const char* data : {"王振华", "00186501", "320102195905061234", "周雨婷", "67岁"})
        EXPECT_FALSE(stored.contains(QString::fromUtf8(data))) << data;
    // Masking leaves revision mode on, as it was set before.
    EXPECT_NE(e.GetRevisionMode(), 0);
}

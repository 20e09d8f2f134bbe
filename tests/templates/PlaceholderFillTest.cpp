/*
 * Runs FillPlaceholders over a DocumentEditor with a WorkContext set up by patientContext, and
 * checks the text left behind, the flag it returns, the order PlaceholderFill::values replaces in,
 * the field each placeholder reads, and the header and footer. The returned flag says whether a
 * second fill would still find something. That holds only when a value brings back a placeholder
 * whose turn in the order has passed, or forms a new one with the text around it. Each test builds
 * its own context and editor, so no state passes between tests.
 */
#include "support/QtPrinters.h"

#include "core/AppPaths.h"
#include "core/LocalConfig.h"
#include "core/WorkContext.h"
#include "editor/DocumentEditor.h"
#include "templates/PlaceholderFill.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A fixed patient for the fill tests; Diagnosis3 is cleared so that {诊断3} becomes empty text
// rather than being left in place.
WorkContext& patientContext(WorkContext& c)
{
    c.setPatId(QStringLiteral("00186501"));
    c.PatName = QStringLiteral("王振华");
    c.MedOffice = QStringLiteral("心血管内科");
    c.Age = QStringLiteral("67岁");
    c.Sex = QStringLiteral("男");
    c.NativePlaceProvince = QStringLiteral("江苏省");
    c.NativePlaceCity = QStringLiteral("南京市");
    c.Diagnosis1 = QStringLiteral("急性心肌梗死");
    c.Diagnosis3.clear();
    c.InDate = QStringLiteral("2026-12-02 00:00:00");
    // splitInDate runs after InDate is set, so the year, month, day, hour and minute parts match
    // it: 2026/12/02 00:00 in the expected text below.
    c.splitInDate();
    c.BirthDate = QStringLiteral("1959-05-06");
    c.Operator = QStringLiteral("王建华");
    return c;
}

} // namespace

TEST(PlaceholderFillTest, replaces_every_placeholder_and_leaves_the_hand_filled_ones)
{
    QTemporaryDir dir;
    // The data directory is pointed at a temporary one before LocalConfig sets the hospital name.
    AppPaths::setDataDir(dir.path());
    LocalConfig::setHospitalName(QStringLiteral("岚舟市第一人民医"));
    WorkContext ctx;
    patientContext(ctx);

    DocumentEditor editor;
    editor.InsertText(QStringLiteral(
        "[YYMC]院 {住院科室} 住院号{住院号} 姓名{姓名}{姓名} 年龄{年龄} 性别{性别} 籍贯{籍贯} "
        "诊断1:{诊断1} 诊断3:{诊断3}| 入院{入院日期} 时间{入院时间} {年}/{月}/{日} {时}:{分} "
        "出生{出生日期} 书写{操作员} 留给医生:{医院名称} ××× ×××医师 {邮编} {电话} {@@@@}"));
    // False: nothing inserted forms a new placeholder. In the expected text, [YYMC] becomes the
    // hospital name and the literal 院 after it stays. {入院日期} and {入院时间} both become date and
    // minutes with no seconds. {医院名称}, {邮编}, {电话}, {@@@@} and the ××× marks are left for the
    // doctor.
    EXPECT_FALSE(FillPlaceholders(editor, ctx));
    EXPECT_EQ(editor.GetPlainText(),
              QStringLiteral(
                  "岚舟市第一人民医院 心血管内科 住院号00186501 姓名王振华王振华 年龄67岁 性别男 "
                  "籍贯江苏省南京市 诊断1:急性心肌梗死 诊断3:| 入院2026-12-02 00:00 "
                  "时间2026-12-02 00:00 2026/12/02 00:00 出生1959-05-06 书写王建华 "
                  "留给医生:{医院名称} ××× ×××医师 {邮编} {电话} {@@@@}"));
}

// A fill says whether another would find anything, so that a long record is not searched again
// for nothing: only a value that brings back a placeholder whose turn has passed, or that forms
// one with the text around it, leaves work for a second fill.
TEST(PlaceholderFillTest, says_whether_a_further_fill_has_anything_to_replace)
{
    // age and marriage may themselves hold placeholders; left is what the first fill should
    // return, and filled is the text after both fills.
    struct Case
    {
        const char* text;
        const char* age;
        const char* marriage;
        bool left;
        const char* filled;
    };
    // With age "{性别}", the sex placeholder's later turn replaces it in the same fill, so nothing
    // is left. With "{姓名}", the name's turn has already passed, so a second fill is needed. With
    // marriage "名", the text "{姓{婚姻}}" becomes "{姓名}", formed with the braces around it.
    const Case cases[] = {
        {"姓名{姓名} 年龄{年龄}", "67岁", "", false, "姓名王振华 年龄67岁"},
        {"没有占位符", "67岁", "", false, "没有占位符"},
        {"年龄{年龄}", "{性别}", "", false, "年龄男"},    // a later turn takes it
        {"年龄{年龄}", "{姓名}", "", true, "年龄王振华"}, // its turn had passed
        {"{姓{婚姻}}", "67岁", "名", true, "王振华"},     // formed with the text around
        {"{婚姻}{婚姻}", "67岁", "{姓名}", true, "王振华王振华"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WorkContext ctx;
        patientContext(ctx);
        ctx.Age = QString::fromUtf8(c.age);
        ctx.Marriage = QString::fromUtf8(c.marriage);
        DocumentEditor editor;
        editor.InsertText(QString::fromUtf8(c.text));
        EXPECT_EQ(FillPlaceholders(editor, ctx), c.left);
        // A second fill must always report nothing more to do, and the text below is checked after
        // both fills.
        EXPECT_FALSE(FillPlaceholders(editor, ctx));
        EXPECT_EQ(editor.GetPlainText(), QString::fromUtf8(c.filled));
    }
}

TEST(PlaceholderFillTest, order_puts_specific_placeholders_before_their_prefixes)
{
    WorkContext ctx;
    patientContext(ctx);
    // Each entry pairs a placeholder with its value, and the list order is the order of
    // replacement.
    const auto values = PlaceholderFill::values(ctx, QString());
    QStringList order;
    for (const auto& v : values)
        order << v.first;
    // "{籍贯}" would otherwise never see "{籍贯省}"; likewise the address parts.
    EXPECT_LT(order.indexOf(QStringLiteral("{籍贯省}")), order.indexOf(QStringLiteral("{籍贯}")));
    EXPECT_LT(order.indexOf(QStringLiteral("{详细住址}")), order.indexOf(QStringLiteral("{住址}")));
    // [YYMC] comes first and {出生日期} comes last in the order.
    EXPECT_EQ(order.first(), QStringLiteral("[YYMC]"));
    EXPECT_EQ(order.last(), QStringLiteral("{出生日期}"));
}

TEST(PlaceholderFillTest, each_placeholder_takes_its_own_field)
{
    WorkContext c;
    // The patient id is set through setPatId and read back through PatId(), so it is not one of
    // the plain fields below.
    c.setPatId(QStringLiteral("P"));
    int n = 0;
    // Each call gives the next distinct value (v1, v2, …), so a placeholder reading the wrong
    // field shows the wrong number.
    auto v = [&n] { return QStringLiteral("v%1").arg(++n); };
    // The order of this array sets the numbers: InDateYear through InDateMinute are the 39th to
    // 43rd fields, giving v39 to v43, which the combined check at the end relies on.
    QString* fields[] = {&c.MedOffice,
                         &c.PatName,
                         &c.Age,
                         &c.Sex,
                         &c.Folk,
                         &c.Occupation,
                         &c.Marriage,
                         &c.IDNumber,
                         &c.Native,
                         &c.NativeCity,
                         &c.NativeCounty,
                         &c.NativePlaceProvince,
                         &c.NativePlaceCity,
                         &c.CurrAddressProvince,
                         &c.CurrAddressCity,
                         &c.CurrAddressCounty,
                         &c.CurrAddressTel,
                         &c.CurrAddressZip,
                         &c.DetailedAddress,
                         &c.RegAddressProvince,
                         &c.RegAddressCity,
                         &c.RegAddressCounty,
                         &c.RegAddressZip,
                         &c.WorkAddress,
                         &c.WorkTel,
                         &c.WorkZip,
                         &c.Linkman,
                         &c.LinkmanRelation,
                         &c.LinkmanTel,
                         &c.LinkmanAddress,
                         &c.Room,
                         &c.BedNumber,
                         &c.MainNarrative,
                         &c.Outpatientdiagnosis,
                         &c.Diagnosis1,
                         &c.Diagnosis2,
                         &c.Diagnosis3,
                         &c.Diagnosis4,
                         &c.InDateYear,
                         &c.InDateMonth,
                         &c.InDateDay,
                         &c.InDateHour,
                         &c.InDateMinute,
                         &c.Operator,
                         &c.BirthDate};
    for (QString* f : fields)
        *f = v();
    const struct
    {
        const char* placeholder;
        // The value is held by reference, so each row reads what the loop above stored in that
        // field.
        const QString& value;
    } table[] = {
        {"{住院科室}", c.MedOffice},
        {"{住院号}", c.PatId()},
        {"{姓名}", c.PatName},
        {"{年龄}", c.Age},
        {"{性别}", c.Sex},
        {"{民族}", c.Folk},
        {"{职业}", c.Occupation},
        {"{婚姻}", c.Marriage},
        {"{身份证号}", c.IDNumber},
        {"{出生地省}", c.Native},
        {"{出生地市}", c.NativeCity},
        {"{出生地县区}", c.NativeCounty},
        {"{籍贯省}", c.NativePlaceProvince},
        {"{籍贯市}", c.NativePlaceCity},
        {"{现住址省}", c.CurrAddressProvince},
        {"{现住址市}", c.CurrAddressCity},
        {"{现住址县区}", c.CurrAddressCounty},
        {"{现住址电话}", c.CurrAddressTel},
        {"{现住址邮编}", c.CurrAddressZip},
        {"{详细住址}", c.DetailedAddress},
        {"{住址}", c.DetailedAddress},
        {"{户口地址省}", c.RegAddressProvince},
        {"{户口地址市}", c.RegAddressCity},
        {"{户口地址县区}", c.RegAddressCounty},
        {"{户口地址邮编}", c.RegAddressZip},
        {"{工作单位}", c.WorkAddress},
        {"{工作单位电话}", c.WorkTel},
        {"{工作单位邮编}", c.WorkZip},
        {"{联系人}", c.Linkman},
        {"{关系}", c.LinkmanRelation},
        {"{联系人电话}", c.LinkmanTel},
        {"{联系人地址}", c.LinkmanAddress},
        {"{病房}", c.Room},
        {"{床号}", c.BedNumber},
        {"{主诉}", c.MainNarrative},
        {"{门急诊诊断}", c.Outpatientdiagnosis},
        {"{诊断1}", c.Diagnosis1},
        {"{诊断2}", c.Diagnosis2},
        {"{诊断3}", c.Diagnosis3},
        {"{诊断4}", c.Diagnosis4},
        {"{年}", c.InDateYear},
        {"{月}", c.InDateMonth},
        {"{日}", c.InDateDay},
        {"{时}", c.InDateHour},
        {"{分}", c.InDateMinute},
        {"{操作员}", c.Operator},
        {"{出生日期}", c.BirthDate},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.placeholder);
        DocumentEditor editor;
        // The brackets on both sides show that only the placeholder itself is replaced and its
        // neighbours are kept.
        editor.InsertText(QStringLiteral("[") + QString::fromUtf8(row.placeholder) +
                          QStringLiteral("]"));
        FillPlaceholders(editor, c);
        EXPECT_EQ(editor.GetPlainText(), QStringLiteral("[") + row.value + QStringLiteral("]"));
    }
    DocumentEditor editor;
    // These placeholders combine several fields: {籍贯} joins the place province and city. {入院日期}
    // and {入院时间} are both built from the five InDate parts as year-month-day hour:minute, so
    // v39-v40-v41 v42:v43, not from InDate itself.
    editor.InsertText(QStringLiteral("{籍贯}|{入院日期}|{入院时间}"));
    FillPlaceholders(editor, c);
    EXPECT_EQ(editor.GetPlainText(), c.NativePlaceProvince + c.NativePlaceCity +
                                         QStringLiteral("|") +
                                         QStringLiteral("v39-v40-v41 v42:v43|v39-v40-v41 v42:v43"));
}

// A placeholder may stand only in the header or the footer, which print on every page.
TEST(PlaceholderFillTest, fills_the_header_and_footer_too)
{
    WorkContext ctx;
    patientContext(ctx);
    DocumentEditor editor;
    // Text typed after InsertHeader and InsertFooter goes into those parts until CloseHeaderFooter
    // returns to the body.
    editor.InsertHeader();
    editor.InsertText(QStringLiteral("姓名:{姓名} 住院号:{住院号}"));
    editor.InsertFooter();
    editor.InsertText(QStringLiteral("{住院科室} 床号:{床号}"));
    editor.CloseHeaderFooter();
    editor.InsertText(QStringLiteral("病程记录"));
    FillPlaceholders(editor, ctx);
    // Header and footer come back joined by a newline. {床号} is empty because patientContext sets
    // no bed number.
    EXPECT_EQ(editor.GetHeaderFooterText(),
              QStringLiteral("姓名:王振华 住院号:00186501\n心血管内科 床号:"));
    EXPECT_EQ(editor.GetPlainText(), QStringLiteral("病程记录"));
}

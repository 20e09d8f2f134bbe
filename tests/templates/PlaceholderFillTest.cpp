#include "support/QtPrinters.h"

#include "core/AppPaths.h"
#include "core/LocalConfig.h"
#include "core/WorkContext.h"
#include "editor/DocumentEditor.h"
#include "templates/PlaceholderFill.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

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
    c.splitInDate();
    c.BirthDate = QStringLiteral("1959-05-06");
    c.Operator = QStringLiteral("王建华");
    return c;
}

} // namespace

TEST(PlaceholderFillTest, replaces_every_placeholder_and_leaves_the_hand_filled_ones)
{
    QTemporaryDir dir;
    AppPaths::setDataDir(dir.path());
    LocalConfig::setHospitalName(QStringLiteral("岚舟市第一人民医"));
    WorkContext ctx;
    patientContext(ctx);

    DocumentEditor editor;
    editor.InsertText(QStringLiteral(
        "[YYMC]院 {住院科室} 住院号{住院号} 姓名{姓名}{姓名} 年龄{年龄} 性别{性别} 籍贯{籍贯} "
        "诊断1:{诊断1} 诊断3:{诊断3}| 入院{入院日期} 时间{入院时间} {年}/{月}/{日} {时}:{分} "
        "出生{出生日期} 书写{操作员} 留给医生:{医院名称} ××× ×××医师 {邮编} {电话} {@@@@}"));
    FillPlaceholders(editor, ctx);
    EXPECT_EQ(editor.GetPlainText(),
              QStringLiteral("岚舟市第一人民医院 心血管内科 住院号00186501 姓名王振华王振华 年龄67岁 性别男 "
                             "籍贯江苏省南京市 诊断1:急性心肌梗死 诊断3:| 入院2026-12-02 00:00 "
                             "时间2026-12-02 00:00 2026/12/02 00:00 出生1959-05-06 书写王建华 "
                             "留给医生:{医院名称} ××× ×××医师 {邮编} {电话} {@@@@}"));
}

TEST(PlaceholderFillTest, order_puts_specific_placeholders_before_their_prefixes)
{
    WorkContext ctx;
    patientContext(ctx);
    const auto values = PlaceholderFill::values(ctx, QString());
    QStringList order;
    for (const auto& v : values)
        order << v.first;
    // "{籍贯}" would otherwise never see "{籍贯省}"; likewise the address parts.
    EXPECT_LT(order.indexOf(QStringLiteral("{籍贯省}")), order.indexOf(QStringLiteral("{籍贯}")));
    EXPECT_LT(order.indexOf(QStringLiteral("{详细住址}")), order.indexOf(QStringLiteral("{住址}")));
    EXPECT_EQ(order.first(), QStringLiteral("[YYMC]"));
    EXPECT_EQ(order.last(), QStringLiteral("{出生日期}"));
}

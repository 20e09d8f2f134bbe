#include "templates/PlaceholderFill.h"

#include "core/LocalConfig.h"
#include "core/WorkContext.h"
#include "editor/DocumentEditor.h"

#include <QSet>

namespace PlaceholderFill {

QList<QPair<QString, QString>> values(const WorkContext& c, const QString& hospitalName)
{
    const QString admitted = c.InDateYear + QLatin1Char('-') + c.InDateMonth + QLatin1Char('-') +
                             c.InDateDay + QLatin1Char(' ') + c.InDateHour + QLatin1Char(':') +
                             c.InDateMinute;
    auto p = [](const char* placeholder, const QString& value) {
        return qMakePair(QString::fromUtf8(placeholder), value);
    };
    return {
        p("[YYMC]", hospitalName),
        p("{住院科室}", c.MedOffice),
        p("{住院号}", c.PatId()),
        p("{姓名}", c.PatName),
        p("{年龄}", c.Age),
        p("{性别}", c.Sex),
        p("{民族}", c.Folk),
        p("{职业}", c.Occupation),
        p("{婚姻}", c.Marriage),
        p("{身份证号}", c.IDNumber),
        p("{出生地省}", c.Native),
        p("{出生地市}", c.NativeCity),
        p("{出生地县区}", c.NativeCounty),
        p("{籍贯省}", c.NativePlaceProvince),
        p("{籍贯市}", c.NativePlaceCity),
        p("{籍贯}", c.NativePlaceProvince + c.NativePlaceCity),
        p("{现住址省}", c.CurrAddressProvince),
        p("{现住址市}", c.CurrAddressCity),
        p("{现住址县区}", c.CurrAddressCounty),
        p("{现住址电话}", c.CurrAddressTel),
        p("{现住址邮编}", c.CurrAddressZip),
        p("{详细住址}", c.DetailedAddress),
        p("{住址}", c.DetailedAddress),
        p("{户口地址省}", c.RegAddressProvince),
        p("{户口地址市}", c.RegAddressCity),
        p("{户口地址县区}", c.RegAddressCounty),
        p("{户口地址邮编}", c.RegAddressZip),
        p("{工作单位}", c.WorkAddress),
        p("{工作单位电话}", c.WorkTel),
        p("{工作单位邮编}", c.WorkZip),
        p("{联系人}", c.Linkman),
        p("{关系}", c.LinkmanRelation),
        p("{联系人电话}", c.LinkmanTel),
        p("{联系人地址}", c.LinkmanAddress),
        p("{病房}", c.Room),
        p("{床号}", c.BedNumber),
        p("{主诉}", c.MainNarrative),
        p("{门急诊诊断}", c.Outpatientdiagnosis),
        p("{诊断1}", c.Diagnosis1),
        p("{诊断2}", c.Diagnosis2),
        p("{诊断3}", c.Diagnosis3),
        p("{诊断4}", c.Diagnosis4),
        p("{年}", c.InDateYear),
        p("{月}", c.InDateMonth),
        p("{日}", c.InDateDay),
        p("{时}", c.InDateHour),
        p("{分}", c.InDateMinute),
        p("{操作员}", c.Operator),
        p("{入院日期}", admitted),
        p("{入院时间}", admitted),
        p("{出生日期}", c.BirthDate),
    };
}

} // namespace PlaceholderFill

namespace {

using Values = QList<QPair<QString, QString>>;

// The placeholders of `values` that occur in `text`. Every placeholder opens with a brace or a
// bracket, so one look at those characters answers for all of them; the text between them is
// passed over by the library's search, which a long record is worth.
QSet<QString> placeholdersIn(QStringView text, const Values& values)
{
    QSet<QString> found;
    qsizetype brace = text.indexOf(u'{');
    qsizetype bracket = text.indexOf(u'[');
    while (brace >= 0 || bracket >= 0) {
        qsizetype at = 0;
        if (bracket < 0 || (brace >= 0 && brace < bracket)) {
            at = brace;
            brace = text.indexOf(u'{', at + 1);
        } else {
            at = bracket;
            bracket = text.indexOf(u'[', at + 1);
        }
        const QStringView rest = text.mid(at);
        for (const auto& value : values) {
            if (rest.startsWith(value.first))
                found.insert(value.first);
        }
    }
    return found;
}

} // namespace

bool FillPlaceholders(DocumentEditor& editor, const WorkContext& ctx)
{
    // Searching the document costs; most placeholders are not in it. One look through the
    // paragraphs that could hold one (each opens with a brace or a bracket), header and footer
    // included, tells which ones are.
    const Values values = PlaceholderFill::values(ctx, LocalConfig::hospitalName());
    QString text = editor.GetParagraphsContaining(QStringLiteral("{["));
    QSet<QString> present = placeholdersIn(text, values);
    if (present.isEmpty())
        return false;
    for (const auto& [placeholder, value] : values) {
        if (!present.contains(placeholder))
            continue;
        editor.ReplaceAll(placeholder, value, 0);
        // The same on the copy, so that what is left afterwards is known without reading the
        // document again.
        text.replace(placeholder, value);
        // A value may bring placeholders of its own, which later turns then replace.
        present.remove(placeholder);
        present.unite(placeholdersIn(value, values));
    }
    return !placeholdersIn(text, values).isEmpty();
}

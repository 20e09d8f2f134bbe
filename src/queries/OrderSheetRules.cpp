/*
 * Keeps the order-sheet window's input checks, messages and titles as free functions. They return
 * text and touch no widget.
 */
#include "queries/OrderSheetRules.h"

namespace OrderSheetRules {

QString padPatId(const QString& typed, const PatIdRules& rules)
{
    const QString number = typed.trimmed();
    // An empty or all-blank entry stays empty instead of being padded into a number.
    if (number.isEmpty())
        return number;
    return rules.pad(number);
}

QString checkInputs(const QString& patId, const QString& inDate)
{
    const QString number = patId.trimmed();
    const QString date = inDate.trimmed();
    if (number.isEmpty())
        return QStringLiteral("请输入住院号!");
    if (number.size() > OrderSheets::MaxPatIdLength)
        return QStringLiteral("住院号不能超过%1个字符!").arg(OrderSheets::MaxPatIdLength);
    if (date.isEmpty())
        return QStringLiteral("请选择入院日期!");
    if (date.size() > OrderSheets::MaxInDateLength)
        return QStringLiteral("入院日期不能超过%1个字符!").arg(OrderSheets::MaxInDateLength);
    return {};
}

QString noAdmissionsMessage(const QString& patId)
{
    // The number is trimmed here as well, so the message shows it without the spaces the user
    // typed.
    return QStringLiteral("医嘱数据库中没有住院号为%1的医嘱!").arg(patId.trimmed());
}

QString noOrdersMessage(OrderSheets::Kind kind)
{
    return kind == OrderSheets::Kind::LongTerm
               ? QStringLiteral("医嘱数据库中没有该病人此次住院的长期医嘱!")
               : QStringLiteral("医嘱数据库中没有该病人此次住院的临时医嘱!");
}

QString sheetTitle(OrderSheets::Kind kind)
{
    return kind == OrderSheets::Kind::LongTerm ? QStringLiteral("长期医嘱单")
                                               : QStringLiteral("临时医嘱单");
}

} // namespace OrderSheetRules

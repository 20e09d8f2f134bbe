/*
 * Builds the display texts for a patient: the positioned lines a card draws and the multi-line
 * text of the patient panel. Both are pure functions of their arguments and read nothing from the
 * database.
 */
#include "patients/PatientTexts.h"

#include "core/DateTimeText.h"
#include "data/Sql.h"

namespace PatientTexts {

QList<CardLine> cardLines(const PatientTree::Patient& p)
{
    // The admission time shows to the minute; an unreadable one shows as stored instead of
    // stopping the drawing of every card.
    const QDateTime in = DateTimeText::parse(p.cardInDate);
    const QString admitted =
        in.isValid() ? in.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : p.cardInDate.trimmed();
    return {
        {53, 15, QStringLiteral("住院号：") + p.cardPatId},
        {60, 32, QStringLiteral("  姓名：") + p.cardPatName},
        {60, 49,
         QStringLiteral("  性别：") + p.Sex + QStringLiteral("  年龄：") + p.Age + p.AgeUnit},
        {60, 66, QStringLiteral("  床号：") + p.cardBedNumber},
        {15, 83, QStringLiteral("入院日期：") + admitted},
        {15, 100, QStringLiteral("诊断：") + p.Diagnosis1},
    };
}

QString panel(const QSqlRecord& row, const QString& mainDoctor)
{
    // Each field is read by column name through Sql::text. The lambda captures row by reference
    // and is only called after the empty check.
    auto t = [&](const char* c) { return Sql::text(row, QString::fromLatin1(c)); };
    // An empty row gives an empty string, and PatientPanel::fitLines does nothing for an empty
    // document.
    if (row.isEmpty())
        return {};
    // The admission date has a label line and a value line of its own, which makes twelve lines.
    // Native place and city are joined without a separator.
    const QStringList lines = {
        QStringLiteral("【主治医师：】") + mainDoctor,
        QStringLiteral("【住院号：】") + t("PatId"),
        QStringLiteral("【病人姓名：】") + t("PatName"),
        QStringLiteral("【性别：】") + t("Sex"),
        QStringLiteral("【年龄：】") + t("Age"),
        QStringLiteral("【民族：】") + t("Folk"),
        QStringLiteral("【科室：】") + t("MedOffice"),
        QStringLiteral("【籍贯：】") + t("Native") + t("NativeCity"),
        QStringLiteral("【职业：】") + t("Occupation"),
        QStringLiteral("【床位号：】") + t("BedName"),
        QStringLiteral("【入院日期：】"),
        DateTimeText::canonical(row.value(QStringLiteral("InDate"))),
    };
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace PatientTexts

/*
 * Pure helper functions for the patient windows: checking and advancing in-hospital numbers,
 * reading an identity-card number, computing an age, and phrasing address messages and composed
 * addresses. The private helpers at the top are shared. allDigits backs both the counter check and
 * the card checks, sexOf turns the card's sex digit into text, and withSuffix appends a division
 * word to an address part. No function keeps state between calls.
 */
#include "patients/PatientRules.h"

#include "data/seed/ResidentId.h"

#include <limits>

namespace {

// Accepts only ASCII 0 to 9, so full-width and other Unicode digits fail. An empty string does not
// count as all digits.
bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString sexOf(QChar digit)
{
    // Odd digits give 男 and even ones 女: '3' gives 男, '4' gives 女.
    return digit.digitValue() % 2 == 1 ? QStringLiteral("男") : QStringLiteral("女");
}

QString withSuffix(const QString& name, const QString& suffix)
{
    // The last characters of the division names the program is delivered with.
    static const QString divisionWords = QStringLiteral("省市区县旗州盟岛城会域划");
    const QString n = name.trimmed();
    // Example: 江苏 with suffix 省 gives 江苏省, while 南京市 stays as it is because it already ends in 市.
    if (n.isEmpty() || divisionWords.contains(n.back()))
        return n;
    return n + suffix;
}

} // namespace

namespace PatientNumbers {

QString illegalCharacterMessage()
{
    return QStringLiteral("非法字符！\r\r住院号只能是字母或数字！");
}

std::optional<QString> next(const QString& counter, const PatIdRules& rules)
{
    const QString digits = counter.trimmed();
    // Example: the counter " 0099 " trims to "0099", parses to 99 and yields pad("100").
    if (!allDigits(digits))
        return std::nullopt;
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok);
    // toULongLong fails beyond the range of qulonglong. The maximum itself is refused so that
    // value + 1 cannot wrap to 0.
    if (!ok || value == std::numeric_limits<qulonglong>::max())
        return std::nullopt;
    return rules.pad(QString::number(value + 1));
}

} // namespace PatientNumbers

namespace PatientAge {

int years(const QDate& birth, const QDate& today)
{
    // Example: 2000-01-01 to 2010-01-01 is 3653 days, which is 10.0014 years and gives 10. One day
    // fewer is 9.9986 years and gives 9.
    return static_cast<int>(static_cast<double>(birth.daysTo(today)) / 365.25);
}

} // namespace PatientAge

namespace IdentityCard {

Reading read(const QString& raw, const QDate& today)
{
    Reading r;
    const QString number = raw.trimmed();
    QString dateText;
    QChar sexDigit;
    if (number.size() == 18) {
        const QString first17 = number.left(17);
        // Upper-casing lets a lower-case x pass as the check character.
        const QChar last = number.back().toUpper();
        if (!allDigits(first17) || !(last.isDigit() || last == QLatin1Char('X'))) {
            r.outcome = Outcome::Malformed;
            r.message = QStringLiteral("身份证号只能由数字和末位的X组成，请核对！");
            return r;
        }
        if (ResidentId::checkCharacter(first17) != last) {
            r.outcome = Outcome::WrongCheck;
            r.message = QStringLiteral("身份证号校验位不正确，请核对！");
            return r;
        }
        dateText = number.mid(6, 8);
        sexDigit = number.at(16);
    } else if (number.size() == 15) {
        if (!allDigits(number)) {
            r.outcome = Outcome::Malformed;
            r.message = QStringLiteral("身份证号只能由数字和末位的X组成，请核对！");
            return r;
        }
        dateText = QStringLiteral("19") + number.mid(6, 6);
        sexDigit = number.at(14);
    } else {
        // Any other length returns Ignored with no message, so a half-typed number raises nothing.
        return r;
    }
    const QDate birth = QDate::fromString(dateText, QStringLiteral("yyyyMMdd"));
    // BadDate carries no message, so the caller decides what to show.
    if (!birth.isValid() || birth > today) {
        r.outcome = Outcome::BadDate;
        return r;
    }
    r.outcome = Outcome::Read;
    r.birthDate = birth;
    r.age = PatientAge::years(birth, today);
    r.sex = sexOf(sexDigit);
    return r;
}

} // namespace IdentityCard

namespace AddressRules {

QString missingParentMessage(Group group, Level level)
{
    const bool city = level == Level::City;
    switch (group) {
    case Group::Birthplace:
        return city ? QStringLiteral("请选择出生地！") : QStringLiteral("请选择出生城市！");
    case Group::Native:
        // The native place has no county list, so its county message is empty.
        return city ? QStringLiteral("请选择籍贯！") : QString();
    case Group::Current:
        return city ? QStringLiteral("请选择现住址！") : QStringLiteral("请选择现住址城市！");
    case Group::Registered:
        // Registered falls through to the return after the switch.
        break;
    }
    return city ? QStringLiteral("请选择户口地址！") : QStringLiteral("请选择户口城市！");
}

QString compose(const QString& province, const QString& city, const QString& county,
                bool countySuffix)
{
    // The county is trimmed but gets no suffix when countySuffix is false. For example, 江苏, 南京 and
    // 玄武区 give 江苏省南京市玄武区.
    return withSuffix(province, QStringLiteral("省")) + withSuffix(city, QStringLiteral("市")) +
           (countySuffix ? withSuffix(county, QStringLiteral("县")) : county.trimmed());
}

} // namespace AddressRules

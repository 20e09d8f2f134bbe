/*
 * Builds and checks 18-character identity numbers. make joins region code, birth date and a
 * three-digit sequence, then appends the character that checkCharacter computes from those 17
 * digits. isValid recomputes that character and also requires a real calendar date at positions 6
 * to 13.
 */
#include "data/seed/ResidentId.h"

namespace ResidentId {

QChar checkCharacter(const QString& first17)
{
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static const char checks[] = "10X98765432";
    if (first17.size() != 17)
        return {};
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        const QChar c = first17.at(i);
        // Any non-digit, including a check 'X' passed by mistake among the first 17, makes the
        // result a null QChar.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
        sum += (c.unicode() - '0') * weights[i];
    }
    // The weighted sum modulo 11 indexes the 11-character table; a remainder of 2, for example,
    // gives 'X'.
    return QLatin1Char(checks[sum % 11]);
}

QString make(const QString& regionCode, const QDate& birthDate, int sequence)
{
    // sequence % 1000 is zero-padded to three digits, so 7 becomes "007" and 1234 becomes "234".
    const QString first17 = regionCode + birthDate.toString(QStringLiteral("yyyyMMdd")) +
                            QStringLiteral("%1").arg(sequence % 1000, 3, 10, QLatin1Char('0'));
    return first17 + checkCharacter(first17);
}

bool isValid(const QString& number)
{
    if (number.size() != 18)
        return false;
    const QChar check = checkCharacter(number.left(17));
    if (check.isNull() || check != number.at(17))
        return false;
    // Characters 6 to 13 are the birth date, so a number for the 30th of February fails here even
    // when its check character matches.
    return QDate::fromString(number.mid(6, 8), QStringLiteral("yyyyMMdd")).isValid();
}

} // namespace ResidentId

#pragma once

#include <QChar>
#include <QDate>
#include <QString>

// The 18-character resident identity-card number: 6-digit region code, birth date yyyyMMdd,
// 3-digit sequence (odd for men, even for women) and a check character (ISO 7064 MOD 11-2).
namespace ResidentId {

// The check character for the first 17 digits; a null QChar when they are not 17 digits.
QChar checkCharacter(const QString& first17);

// Builds a number; sequence is taken modulo 1000.
QString make(const QString& regionCode, const QDate& birthDate, int sequence);

// Whether the number has the right shape, a real date and a matching check character.
bool isValid(const QString& number);

} // namespace ResidentId

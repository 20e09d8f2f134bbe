#pragma once

#include "data/SystemParams.h"

#include <QDate>
#include <QString>
#include <optional>

// The rules the patient windows share: in-hospital numbers, the identity-card number and the
// address lists. Pure functions, no database.
namespace PatientNumbers {

// The message for a character an in-hospital number may not hold.
QString illegalCharacterMessage();

// The automatic number after the counter's: its whole number plus one, padded to the fixed
// length when numbers have one. nullopt when the counter (trimmed) is not a whole number.
std::optional<QString> next(const QString& counter, const PatIdRules& rules);

} // namespace PatientNumbers

namespace IdentityCard {

enum class Outcome
{
    Ignored,    // neither 15 nor 18 characters: nothing to read
    Malformed,  // 15 or 18 characters that are not a card number's digits
    WrongCheck, // 18 characters whose check character does not match
    BadDate,    // the digits hold no real birth date (or one after today)
    Read,
};

struct Reading
{
    Outcome outcome = Outcome::Ignored;
    QDate birthDate;
    int age = 0;
    QString sex; // "男" or "女"
    // What to tell the user (Malformed, WrongCheck); empty otherwise.
    QString message;
};

// Reads birth date, age on `today` and sex from a resident identity-card number: 18 characters
// (birth date in characters 7-14, sex by the parity of the 17th, a check character), or the older
// 15 digits (birth date yyMMdd of the 1900s in characters 7-12, sex by the 15th).
Reading read(const QString& number, const QDate& today);

} // namespace IdentityCard

namespace PatientAge {

// Whole years from birth to today: the elapsed days divided by 365.25, truncated.
int years(const QDate& birth, const QDate& today);

} // namespace PatientAge

namespace AddressRules {

enum class Group
{
    Birthplace, // 出生地
    Native,     // 籍贯 (no county)
    Current,    // 现住址
    Registered, // 户口地址
};

enum class Level
{
    City,
    County,
};

// The message shown when a city or county list is dropped down while the list to its left is
// empty; empty for the native place's county, which does not exist.
QString missingParentMessage(Group group, Level level);

// The detailed address composed from the current address: province + "省" + city + "市" +
// county (+ "县" when countySuffix). A name that already ends in a division word (江苏省, 南京市,
// 玄武区, 旗 ...) gets no second one, and an empty name none at all.
QString compose(const QString& province, const QString& city, const QString& county,
                bool countySuffix);

} // namespace AddressRules

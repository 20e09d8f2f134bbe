/*
 * Table-driven tests of the patient rules that need no database or window: the next automatic
 * number taken from a stored counter, zero padding and the character check for numbers, reading a
 * resident identity number into birth date, age and sex, whole-year ages, and how address parts
 * are joined and which message an address list with an empty parent shows. Each table row runs
 * under a SCOPED_TRACE that names its input, so a failing row can be told apart from the others.
 */
#include "support/QtPrinters.h"

#include "data/seed/ResidentId.h"
#include "patients/PatientRules.h"

#include <gtest/gtest.h>

namespace {

// Switches the length limit on ("是") with the given length; a default PatIdRules has no limit, and
// the tables use that for the unpadded case.
PatIdRules limitedTo(int length)
{
    PatIdRules r;
    r.PatIdLimit = QStringLiteral("是");
    r.PatIdLen = length;
    return r;
}

} // namespace

TEST(PatientNumbersTest, next_automatic_number_from_the_counter)
{
    struct Case
    {
        const char* counter;
        PatIdRules rules;
        std::optional<QString> expected;
    };
    // Worked row: counter "41" with an eight-character rule gives 41 + 1 = 42, padded to
    // "00000042". Spaces and leading zeros around the counter are accepted. Empty text, a letter,
    // a sign, an inner space or a 23-digit value give nullopt instead of a number. "99999999" + 1
    // has nine digits and keeps all of them, because padding never cuts.
    const Case cases[] = {
        {"41", limitedTo(8), QStringLiteral("00000042")},
        {"41", PatIdRules{}, QStringLiteral("42")}, // no limit: no zeros in front
        {" 00000041 ", limitedTo(8), QStringLiteral("00000042")},
        {"99999999", limitedTo(8), QStringLiteral("100000000")}, // longer numbers stay long
        {"0", limitedTo(6), QStringLiteral("000001")},
        {"", limitedTo(8), std::nullopt},
        {"4l", limitedTo(8), std::nullopt},
        {"-5", limitedTo(8), std::nullopt},
        {"4 1", limitedTo(8), std::nullopt},
        {"99999999999999999999999", limitedTo(8), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        // Compared as optionals, so an expected nullopt matches only a refusal and never an empty
        // string.
        EXPECT_EQ(PatientNumbers::next(QString::fromUtf8(c.counter), c.rules), c.expected);
    }
}

TEST(PatientNumbersTest, padding_puts_zeros_in_front_only_when_numbers_have_a_length)
{
    // Padding fills with leading zeros up to the length ("123" becomes "000123") and leaves longer
    // numbers alone; with no limit nothing changes. isValid accepts ASCII letters and digits only,
    // so a quote or full-width digits fail.
    EXPECT_EQ(limitedTo(6).pad(QStringLiteral("123")), QStringLiteral("000123"));
    EXPECT_EQ(limitedTo(6).pad(QStringLiteral("1234567")), QStringLiteral("1234567"));
    EXPECT_EQ(PatIdRules{}.pad(QStringLiteral("123")), QStringLiteral("123"));
    EXPECT_TRUE(PatIdRules::isValid(QStringLiteral("A12b")));
    EXPECT_FALSE(PatIdRules::isValid(QStringLiteral("12'3")));
    EXPECT_FALSE(PatIdRules::isValid(QStringLiteral("１２")));
}

TEST(IdentityCardTest, reads_birth_date_age_and_sex_or_changes_nothing)
{
    const QDate today(2026, 3, 1);
    // ResidentId::make builds an 18-character number with a correct check character from area,
    // birth date and sequence, so the rows need no number written out by hand.
    const QString valid18 = ResidentId::make(QStringLiteral("320102"), QDate(1958, 7, 14), 123);
    QString wrongCheck = valid18;
    // Replaces the check character with one that surely differs, so the only fault in the number
    // is its check.
    wrongCheck[17] = valid18[17] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    struct Case
    {
        QString number;
        IdentityCard::Outcome outcome;
        QDate birth;
        int age;
        const char* sex;
    };
    using O = IdentityCard::Outcome;
    // Lengths other than 15 or 18 (here 17 and 19) are Ignored, a bad check is WrongCheck, letters
    // where digits belong are Malformed, and a birth date after `today` or a 13th month is
    // BadDate. Every outcome except Read leaves birth date, age and sex empty.
    const Case cases[] = {
        {valid18, O::Read, QDate(1958, 7, 14), 67, "男"},
        {QStringLiteral(" ") + valid18 + QStringLiteral(" "), O::Read, QDate(1958, 7, 14), 67,
         "男"},
        // The older 15 digits: born in the 1900s, sex by the last digit.
        {QStringLiteral("320102580714124"), O::Read, QDate(1958, 7, 14), 67, "女"},
        {valid18.left(17), O::Ignored, {}, 0, ""},
        {valid18 + QLatin1Char('1'), O::Ignored, {}, 0, ""},
        {wrongCheck, O::WrongCheck, {}, 0, ""},
        {QStringLiteral("32010219580714A23X"), O::Malformed, {}, 0, ""},
        {valid18.left(17) + QLatin1Char('Y'), O::Malformed, {}, 0, ""},
        {QStringLiteral("32010258071412A"), O::Malformed, {}, 0, ""},
        {ResidentId::make(QStringLiteral("320102"), QDate(2027, 1, 1), 5), O::BadDate, {}, 0, ""},
        {QStringLiteral("320102581341123"), O::BadDate, {}, 0, ""}, // 13th month
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        // A fixed `today` keeps the expected age of 67 stable whenever the test runs.
        const IdentityCard::Reading r = IdentityCard::read(c.number, today);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.birthDate, c.birth);
        EXPECT_EQ(r.age, c.age);
        EXPECT_EQ(r.sex, QString::fromUtf8(c.sex));
        // Refusals say why; everything else is quiet.
        EXPECT_EQ(r.message.isEmpty(), c.outcome != O::WrongCheck && c.outcome != O::Malformed);
    }
}

TEST(PatientAgeTest, whole_years_by_days_over_365_25)
{
    // One day before the 68th birthday gives 67 and one day after gives 68. A span of under a year
    // gives 0.
    EXPECT_EQ(PatientAge::years(QDate(1958, 7, 14), QDate(2026, 7, 13)), 67);
    EXPECT_EQ(PatientAge::years(QDate(1958, 7, 14), QDate(2026, 7, 15)), 68);
    EXPECT_EQ(PatientAge::years(QDate(2026, 2, 1), QDate(2026, 3, 1)), 0);
}

TEST(AddressRulesTest, detailed_address_never_doubles_a_suffix)
{
    struct Case
    {
        const char* province;
        const char* city;
        const char* county;
        bool countySuffix;
        const char* expected;
    };
    // Rows: "省" and "市" are added when missing and the county gets "县" only when countySuffix is
    // true. Parts that already end in a suffix such as 区, 盟, 旗 or 自治区 are not doubled. Surrounding
    // spaces are trimmed, empty parts are dropped, and all-empty input gives an empty address.
    const Case cases[] = {
        {"江苏省", "南京市", "玄武区", true, "江苏省南京市玄武区"},
        {"江苏", "南京", "高淳", true, "江苏省南京市高淳县"},
        {"江苏", "南京", "高淳", false, "江苏省南京市高淳"},
        {"内蒙古自治区", "锡林郭勒盟", "正蓝旗", true, "内蒙古自治区锡林郭勒盟正蓝旗"},
        {"北京市", "市辖区", "东城区", true, "北京市市辖区东城区"},
        {" 江苏 ", "", "", true, "江苏省"},
        {"", "", "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(AddressRules::compose(QString::fromUtf8(c.province), QString::fromUtf8(c.city),
                                        QString::fromUtf8(c.county), c.countySuffix),
                  QString::fromUtf8(c.expected));
    }
}

TEST(AddressRulesTest, each_list_names_the_field_it_needs)
{
    using AddressRules::Group;
    using AddressRules::Level;
    // The message for a list names the field one level up: a city list with no province asks for
    // the province of its group, and a county list with no city asks for that group's city.
    const struct
    {
        Group group;
        Level level;
        const char* message;
    } cases[] = {
        {Group::Birthplace, Level::City, "请选择出生地！"},
        {Group::Birthplace, Level::County, "请选择出生城市！"},
        {Group::Native, Level::City, "请选择籍贯！"},
        {Group::Current, Level::City, "请选择现住址！"},
        {Group::Current, Level::County, "请选择现住址城市！"},
        {Group::Registered, Level::City, "请选择户口地址！"},
        {Group::Registered, Level::County, "请选择户口城市！"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddressRules::missingParentMessage(c.group, c.level),
                  QString::fromUtf8(c.message));
}

/*
 * Tests PatientRegistration against a real database, once for each engine from allEngines. Every
 * test starts from DbTest's setup plus a ward. Some tests then switch on automatic numbering with
 * a chosen counter value. The tests drive open, confirmNumber and save, and check the returned
 * notices, the rows in EH_PatBasInf and the stored counter. Together they cover automatic and
 * typed numbers, padding under eightDigits, refusals that store nothing, verbatim storage of
 * quotes, a failed insert, and two threads with their own connections registering at the same
 * time.
 */
#include "PatientFixtures.h"
#include "support/QtPrinters.h"

#include "data/Database.h"
#include "patients/PatientRegistration.h"

#include <QSet>
#include <thread>

using namespace PatientFixtures;
using F = PatientField;

namespace {

// The exact refusal that save returns for each incomplete form in incomplete_forms_store_nothing;
// it is compared whole, so the message and this text must change together.
const QString kIncomplete =
    QStringLiteral("病人信息不全,请重新录入！\r请检查<住院号,姓名,住院科室，主治医师>是否已经录入");

} // namespace

class RegistrationTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When the base setup skipped the test, return before writing anything, so no ward is
        // added.
        if (IsSkipped())
            return;
        addWard(db());
    }

    // The counter holds the last number issued, so open proposes the counter plus one: a value of
    // "41" gives 42.
    void automatic(const QString& counterValue)
    {
        Fixtures::setParam(db(), QStringLiteral("是否自动生成住院号"), QStringLiteral("是"));
        Fixtures::setParam(db(), QStringLiteral("当前住院号"), counterValue);
    }

    // The operator is passed with blanks around it, and the column checks compare against Wu, so
    // the blanks are expected to be trimmed before storing; the default rules pad numbers to eight
    // digits.
    PatientRegistration registration(const PatIdRules& rules = eightDigits()) const
    {
        return PatientRegistration(db(), rules, QStringLiteral(" 吴医生 "), Cardio);
    }
};

TEST_P(RegistrationTest, automatic_numbers_are_shown_padded_and_stored_with_the_counter)
{
    automatic(QStringLiteral("41"));
    const PatientRegistration reg = registration();
    const PatientRegistration::Opening opening = reg.open();
    EXPECT_TRUE(opening.automatic);
    // 41 + 1 = 42, padded on the left with zeros to eight digits.
    EXPECT_EQ(opening.number, QStringLiteral("00000042"));
    EXPECT_TRUE(opening.notices.isEmpty());

    // An empty form number with the automatic flag set means the proposed number is used.
    const PatientRegistration::Saved s = reg.save(form(QString(), QStringLiteral("陈建华")), true);
    ASSERT_TRUE(s.stored) << texts(s.notices).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(s.number, QStringLiteral("00000042"));
    EXPECT_EQ(texts(s.notices), QStringList{QStringLiteral(
                                    "病人登记成功\r当前病人信息\r住院号:00000042\r姓  名:陈建华")});
    // The counter is stored in its padded form, not as "42".
    EXPECT_EQ(counter(db()), QStringLiteral("00000042"));
    // The attending doctor and department are the operator's, whatever the form said.
    EXPECT_EQ(column(db(), s.number, QStringLiteral("MainDoctor")), Wu);
    EXPECT_EQ(column(db(), s.number, QStringLiteral("MedOffice")), Cardio);
    EXPECT_EQ(column(db(), s.number, QStringLiteral("Operator")), Wu);
    // A new registration is stored with PigeonholeTag "0".
    EXPECT_EQ(column(db(), s.number, QStringLiteral("PigeonholeTag")), QStringLiteral("0"));

    // Without the length rule the next number has no zeros in front.
    EXPECT_EQ(registration(PatIdRules{}).open().number, QStringLiteral("43"));
}

// "4l" has a letter in it, so it does not parse as a whole number.
TEST_P(RegistrationTest, a_counter_without_a_whole_number_stores_nothing_and_says_so)
{
    automatic(QStringLiteral("4l"));
    const PatientRegistration reg = registration();
    const PatientRegistration::Opening opening = reg.open();
    EXPECT_TRUE(opening.number.isEmpty());
    ASSERT_EQ(opening.notices.size(), 1);
    // The single notice from open names the parameter, so the user knows which setting to correct.
    EXPECT_TRUE(opening.notices[0].text.contains(QStringLiteral("“当前住院号”")));

    const PatientRegistration::Saved s = reg.save(form(QString(), QStringLiteral("陈建华")), true);
    EXPECT_FALSE(s.stored);
    ASSERT_EQ(s.notices.size(), 1);
    // The refusal from save quotes the bad counter value itself.
    EXPECT_TRUE(s.notices[0].text.contains(QStringLiteral("4l")));
    EXPECT_EQ(admissions(db()), 0);
    // The bad counter is left exactly as it was, not reset.
    EXPECT_EQ(counter(db()), QStringLiteral("4l"));
}

// The counter says 41, but 00000042 already has an admission, so the proposed number collides.
TEST_P(RegistrationTest, an_automatic_number_already_given_is_refused_and_the_counter_kept)
{
    automatic(QStringLiteral("41"));
    // Typed by hand earlier: the counter never heard of it.
    Fixtures::addPatient(db(), QStringLiteral("00000042"), QStringLiteral("林秀英"), Cardio, Zhou,
                         QStringLiteral("8"));
    const PatientRegistration::Saved s =
        registration().save(form(QString(), QStringLiteral("陈建华")), true);
    EXPECT_FALSE(s.stored);
    EXPECT_TRUE(texts(s.notices).join(QString()).contains(QStringLiteral("00000042")));
    EXPECT_EQ(admissions(db()), 1);
    // A refused save does not use up the number: the counter stays at 41.
    EXPECT_EQ(counter(db()), QStringLiteral("41"));
}

TEST_P(RegistrationTest, typed_numbers_are_padded_and_checked_at_enter_and_again_at_saving)
{
    // This existing row with number 00000123 makes a typed "123" collide after padding.
    Fixtures::addPatient(db(), QStringLiteral("00000123"), QStringLiteral("删除者"), Cardio, Zhou,
                         QStringLiteral("8"));
    const PatientRegistration reg = registration();
    EXPECT_FALSE(reg.open().automatic);

    struct Case
    {
        const char* typed;
        bool accepted;
        const char* number;
        const char* message;
    };
    // Trace: "124" pads to "00000124"; "123456789" already has more than eight digits and is kept
    // as typed; "12'4" is refused, and its number is echoed back unpadded.
    const Case cases[] = {
        {"", false, "", "请输入住院号！！！"},
        {"123", false, "", "病人信息已经登记！"}, // a deleted registration keeps its number
        {"124", true, "00000124", nullptr},
        {"123456789", true, "123456789", nullptr},
        {"12'4", false, "12'4", "非法字符！\r\r住院号只能是字母或数字！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const PatientRegistration::NumberCheck check =
            reg.confirmNumber(QString::fromUtf8(c.typed));
        EXPECT_EQ(check.accepted, c.accepted);
        EXPECT_EQ(check.number, QString::fromUtf8(c.number));
        EXPECT_EQ(texts(check.notices),
                  c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }

    // "  保存  " with a number never confirmed: padded and checked all the same.
    PatientRegistration::Saved s =
        reg.save(form(QStringLiteral("123"), QStringLiteral("陈建华")), false);
    EXPECT_FALSE(s.stored);
    EXPECT_TRUE(s.clearNumber);
    EXPECT_EQ(s.focus, PatientRegistration::Focus::Number);
    EXPECT_EQ(texts(s.notices), QStringList{QStringLiteral("病人信息已经登记！")});
    // The blanks are trimmed before padding: " 77 " becomes "00000077".
    s = reg.save(form(QStringLiteral(" 77 "), QStringLiteral("陈建华")), false);
    ASSERT_TRUE(s.stored);
    EXPECT_EQ(s.number, QStringLiteral("00000077"));
    EXPECT_EQ(admissions(db()), 2);
    // nodeText joins the number and the name with a full-width colon.
    EXPECT_EQ(PatientRegistration::nodeText(form(s.number, QStringLiteral("陈建华"))),
              QStringLiteral("00000077：陈建华"));
}

TEST_P(RegistrationTest, incomplete_forms_store_nothing)
{
    const PatientRegistration reg = registration();
    // In typed mode the focus goes to the number field even when only the name is blank; only in
    // automatic mode does a blank name send the focus to the name field.
    const struct
    {
        const char* number;
        const char* name;
        bool automatic;
        PatientRegistration::Focus focus;
    } cases[] = {
        {"", "陈建华", false, PatientRegistration::Focus::Number},
        {"77", "  ", false, PatientRegistration::Focus::Number},
        {"", " ", true, PatientRegistration::Focus::Name},
    };
    for (const auto& c : cases) {
        const PatientRegistration::Saved s =
            reg.save(form(QString::fromUtf8(c.number), QString::fromUtf8(c.name)), c.automatic);
        EXPECT_FALSE(s.stored);
        EXPECT_EQ(s.focus, c.focus);
        EXPECT_EQ(texts(s.notices), QStringList{kIncomplete});
    }
    // No case reached an insert.
    EXPECT_EQ(admissions(db()), 0);
}

TEST_P(RegistrationTest, values_are_stored_as_typed_quotes_included_and_trimmed)
{
    // The name is stored trimmed, but the quotes inside it and in the other fields are stored as
    // typed.
    PatientData d = form(QStringLiteral("1001"), QStringLiteral(" O'Neil "));
    d[F::Linkman] = QStringLiteral("张'三");
    d[F::DetailedAddress] = QStringLiteral("江苏省南京市玄武区中山东路1号\"A\"座");
    // The unparseable birth date is not stored as typed: the check below expects 1980-10-01 in the
    // column.
    d[F::Birthdate] = QStringLiteral("not a date");
    d[F::InDate] = QStringLiteral("2026-03-01 09:30:15");
    const PatientRegistration::Saved s = registration().save(d, false);
    ASSERT_TRUE(s.stored);
    EXPECT_EQ(column(db(), s.number, QStringLiteral("PatName")), QStringLiteral("O'Neil"));
    EXPECT_EQ(column(db(), s.number, QStringLiteral("Linkman")), QStringLiteral("张'三"));
    EXPECT_EQ(column(db(), s.number, QStringLiteral("DetailedAddress")),
              QStringLiteral("江苏省南京市玄武区中山东路1号\"A\"座"));
    EXPECT_EQ(column(db(), s.number, QStringLiteral("Birthdate")), QStringLiteral("1980-10-01"));
    EXPECT_EQ(column(db(), s.number, QStringLiteral("InDate")),
              QStringLiteral("2026-03-01 09:30:15"));
    // A field left out of the form is stored as an empty value.
    EXPECT_EQ(column(db(), s.number, QStringLiteral("Occupation")), QString());
}

TEST_P(RegistrationTest, a_failed_insert_leaves_the_counter_where_it_was)
{
    automatic(QStringLiteral("41"));
    // Renaming a column that the insert writes makes the insert fail after the number has been
    // chosen.
    Sql::exec(db(), QStringLiteral("ALTER TABLE EH_PatBasInf RENAME COLUMN Diagnosis4 TO Gone"));
    const PatientRegistration::Saved s =
        registration().save(form(QString(), QStringLiteral("陈建华")), true);
    EXPECT_FALSE(s.stored);
    ASSERT_EQ(s.notices.size(), 2);
    // The first notice is the database error; the second is the general failure message.
    EXPECT_EQ(s.notices[0].kind, Notice::Kind::Error);
    EXPECT_EQ(s.notices[1], Notice::info(QStringLiteral("病人登记失败 ！")));
    // The counter is not left advanced by a registration that was never stored.
    EXPECT_EQ(counter(db()), QStringLiteral("41"));
}

// Two workstations registering at the same moment: each has its own connection, and every
// number is issued once.
TEST_P(RegistrationTest, two_workstations_registering_at_once_never_share_a_number)
{
    // Starting at 0, the automatic round ends at 2 × 60 = 120, so the counter must end as
    // "00000120".
    automatic(QStringLiteral("0"));
    constexpr int PerWorkstation = 60;
    const ConnectionSettings settings = database().settings();
    QStringList issued[2];
    int refused[2] = {0, 0};
    const auto workstation = [&](int w, bool typed) {
        // The name includes the workstation and the mode, so the two threads and the two rounds
        // never share a connection name.
        const QString name = QStringLiteral("ws%1_%2").arg(w).arg(typed);
        {
            // The inner block destroys c and reg before Database::close runs for the same name, so
            // no handle to the connection outlives its closing.
            QSqlDatabase c = Database::open(settings, false, name);
            PatientRegistration reg(c, eightDigits(), Wu, Cardio);
            for (int i = 0; i < PerWorkstation; ++i) {
                // Typed: both workstations type the same numbers.
                const QString number = typed ? QString::number(90000 + i) : QString();
                const PatientRegistration::Saved s =
                    reg.save(form(number, QStringLiteral("病人%1").arg(i)), !typed);
                if (s.stored)
                    issued[w] << s.number;
                else
                    ++refused[w];
            }
        }
        Database::close(name);
    };
    // The same workstations run twice, first with automatic numbers and then with typed ones; the
    // result lists are reset before each round.
    for (bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed" : "automatic");
        issued[0].clear();
        issued[1].clear();
        refused[0] = refused[1] = 0;
        std::thread a(workstation, 0, typed);
        std::thread b(workstation, 1, typed);
        a.join();
        b.join();
        const QStringList all = issued[0] + issued[1];
        const QSet<QString> distinct(all.begin(), all.end());
        // If any number were issued twice, the set would be smaller than the list.
        EXPECT_EQ(distinct.size(), all.size());
        if (typed) {
            EXPECT_EQ(all.size(), PerWorkstation);
            // Of the 120 attempts, exactly 60 succeed and 60 are refused as duplicates.
            EXPECT_EQ(refused[0] + refused[1], PerWorkstation);
        } else {
            EXPECT_EQ(all.size(), 2 * PerWorkstation);
            // String order works as number order here only because every issued number has the
            // same eight-digit width.
            EXPECT_EQ(*std::max_element(all.begin(), all.end()), counter(db()));
            EXPECT_EQ(counter(db()),
                      QStringLiteral("%1").arg(2 * PerWorkstation, 8, 10, QLatin1Char('0')));
        }
    }
    // Across both rounds, no number was stored twice: typed 90000 pads to 00090000, which lies
    // outside the automatic range 00000001 to 00000120.
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(DISTINCT PatId) FROM EH_PatBasInf")),
              admissions(db()));
}

INSTANTIATE_TEST_SUITE_P(Engines, RegistrationTest, testing::ValuesIn(allEngines()), EngineName());

/*
 * Checks the demo ward that DemoWardDbTest inserts for kToday, once per engine. The tests cover
 * staff, patient registrations, status and date rules, and number bookkeeping in EH_System. They
 * also check that filling a second database gives the same rows. Each test reads rows through Sql
 * and SeedFixture::count and checks them against lookup tables such as EH_AllCity and EH_User. The
 * last test is not tied to the database: it checks the README's account table against DemoRoster.
 */
#include "SeedFixture.h"
#include "support/DemoWardDb.h"

#include "core/DateTimeText.h"
#include "data/PasswordHash.h"
#include "data/seed/DeliveredRows.h"
#include "data/seed/DemoRoster.h"
#include "data/seed/DemoWard.h"
#include "data/seed/ResidentId.h"

#include <QFile>
#include <QHash>
#include <algorithm>

using namespace SeedFixture;

namespace {

class DemoWardTest : public DemoWardDbTest
{
protected:
    // Ordering by PatId, then InDate, keeps a patient's admissions together and in time order, and
    // lets two databases be compared row by row.
    QList<QSqlRecord> patients() const
    {
        return Sql::rows(db(), QStringLiteral("SELECT * FROM EH_PatBasInf ORDER BY PatId, InDate"));
    }
};

// True only when exactly one six-character area code row matches, so a missing row and a duplicate
// row both fail.
bool isCountyRow(const QSqlDatabase& db, const QString& province, const QString& city,
                 const QString& county)
{
    return count(db,
                 QStringLiteral("SELECT count(*) FROM EH_AllCity WHERE length(Areacode) = 6 AND "
                                "Province = ? AND City = ? AND County = ?"),
                 {province, city, county}) == 1;
}

TEST_P(DemoWardTest, every_attending_doctor_is_an_active_doctor_of_the_patients_department)
{
    for (const QSqlRecord& p : patients()) {
        const QString doctor = Sql::text(p, QStringLiteral("MainDoctor"));
        // u is empty when the patient's department has no user with the MainDoctor name; the
        // assert below stops before its fields are read.
        const QSqlRecord u =
            Sql::first(db(),
                       QStringLiteral("SELECT DocNurseType, UseFlag, Distinction FROM EH_User "
                                      "WHERE MedOffice = ? AND UserName = ?"),
                       {Sql::text(p, QStringLiteral("MedOffice")), doctor});
        SCOPED_TRACE(
            (Sql::text(p, QStringLiteral("PatName")) + QLatin1Char(' ') + doctor).toStdString());
        ASSERT_FALSE(u.isEmpty());
        EXPECT_EQ(Sql::text(u, QStringLiteral("DocNurseType")), QStringLiteral("医生"));
        EXPECT_EQ(Sql::text(u, QStringLiteral("UseFlag")), QStringLiteral("启用"));
        // The operator was on the ward's staff too.
        EXPECT_EQ(count(db(),
                        QStringLiteral(
                            "SELECT count(*) FROM EH_User WHERE MedOffice = ? AND UserName = ?"),
                        {Sql::text(p, QStringLiteral("MedOffice")),
                         Sql::text(p, QStringLiteral("Operator"))}),
                  1);
    }
}

TEST_P(DemoWardTest, each_department_has_doctors_of_every_level_and_nurses)
{
    // The Manager account is left out so its department is not counted among the ward's
    // departments.
    const QList<QSqlRecord> departments = Sql::rows(
        db(), QStringLiteral("SELECT DISTINCT MedOffice FROM EH_User WHERE UserName <> ?"),
        {QStringLiteral("Manager")});
    EXPECT_GE(departments.size(), 4);
    // Each pair is a Distinction value and a Headship. Every department needs at least one doctor
    // for each pair, and the first two pairs share one Distinction.
    const QString levels[][2] = {{"9", "主任医师"},
                                 {"9", "副主任医师"},
                                 {"8", "主治医师"},
                                 {"7", "住院医师"},
                                 {"6", "医师"}};
    for (const QSqlRecord& d : departments) {
        const QString office = Sql::text(d, QStringLiteral("MedOffice"));
        SCOPED_TRACE(office.toStdString());
        for (const auto& level : levels)
            EXPECT_GE(count(db(),
                            QStringLiteral("SELECT count(*) FROM EH_User WHERE MedOffice = ? AND "
                                           "Distinction = ? AND Headship = ? AND DocNurseType = ?"),
                            {office, level[0], level[1], QStringLiteral("医生")}),
                      1)
                << level[1].toStdString();
        // At least two nurses are required for each department.
        EXPECT_GE(
            count(db(),
                  QStringLiteral(
                      "SELECT count(*) FROM EH_User WHERE MedOffice = ? AND DocNurseType = ?"),
                  {office, QStringLiteral("护士")}),
            2);
        // Patients of a department exist for its doctors to write about.
        EXPECT_GE(count(db(),
                        QStringLiteral("SELECT count(*) FROM EH_PatBasInf WHERE MedOffice = ? AND "
                                       "PigeonholeTag = ?"),
                        {office, QStringLiteral("0")}),
                  5);
    }
}

// Each stored hash must verify against the demo password.
TEST_P(DemoWardTest, every_demo_user_logs_in_with_the_demo_password)
{
    const QList<QSqlRecord> users = Sql::rows(
        db(), QStringLiteral("SELECT UserName, PassWord FROM EH_User WHERE UserName <> ?"),
        {QStringLiteral("Manager")});
    QSet<QString> hashes;
    for (const QSqlRecord& u : users) {
        const QString stored = Sql::text(u, QStringLiteral("PassWord"));
        EXPECT_TRUE(PasswordHash::verify(stored, DemoWard::demoPassword()))
            << Sql::text(u, QStringLiteral("UserName")).toStdString();
        hashes.insert(stored);
    }
    // n users must give n distinct stored strings.
    EXPECT_EQ(hashes.size(), users.size()); // salted one by one, never one hash copied to all
}

// Works in a single pass over every admission, gathering statuses, the in-hospital count, the
// highest number and whether any admission is at midnight.
TEST_P(DemoWardTest, statuses_admission_times_and_numbers)
{
    QSet<QString> statuses;
    QHash<QString, QString> personOf; // number -> identity-card number
    bool midnight = false;
    const QDateTime today = DateTimeText::parse(kToday);
    const QList<QSqlRecord> all = patients();
    int inHospital = 0;
    QString highest;
    for (const QSqlRecord& p : all) {
        const QString patId = Sql::text(p, QStringLiteral("PatId"));
        SCOPED_TRACE(patId.toStdString());
        const QString status = Sql::text(p, QStringLiteral("PigeonholeTag"));
        statuses.insert(status);
        inHospital += status == QLatin1String("0");
        // A number is one person's: a patient admitted again keeps his number.
        const QString person = Sql::text(p, QStringLiteral("IDNumber"));
        // value() falls back to person the first time a number is seen, so only a later admission
        // with a different IDNumber fails.
        EXPECT_EQ(personOf.value(patId, person), person);
        personOf.insert(patId, person);
        // The comparison is on text, which matches the numeric order only because every number has
        // eight digits (checked below). For example, "00000012" is greater than "00000009".
        highest = qMax(highest, patId);
        EXPECT_EQ(patId.size(), 8);
        EXPECT_TRUE(std::all_of(patId.begin(), patId.end(), [](QChar c) { return c.isDigit(); }));

        // canonical gives one text form for whatever type the engine returns, so parse behaves the
        // same on SQLite and PostgreSQL.
        const QString inText = DateTimeText::canonical(p.value(QStringLiteral("InDate")));
        const QDateTime in = DateTimeText::parse(inText);
        ASSERT_TRUE(in.isValid());
        EXPECT_LE(in, today);
        // Every admission falls within the 60 days up to kToday.
        EXPECT_GE(in, today.addDays(-60));
        // At least one admission must start exactly at midnight; this is checked after the loop.
        midnight = midnight || inText.endsWith(QLatin1String(" 00:00:00"));
        const QDateTime reg =
            DateTimeText::parse(DateTimeText::canonical(p.value(QStringLiteral("RegDate"))));
        EXPECT_GE(reg, in);
        EXPECT_LE(reg, today);
    }
    // The set must be exactly these four statuses, no more and no fewer.
    EXPECT_EQ(statuses, (QSet<QString>{"0", "1", "8", "9"}));
    EXPECT_GE(inHospital, 35);
    EXPECT_TRUE(midnight);
    // The EH_System row for the current number must equal the highest PatId seen.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("SELECT Parameter FROM EH_System WHERE Type = ?"),
                          {QStringLiteral("当前住院号")})
                  .toString(),
              highest);
}

TEST_P(DemoWardTest, registrations_are_complete_and_agree_with_themselves)
{
    for (const QSqlRecord& p : patients()) {
        const auto text = [&](const char* column) {
            return Sql::text(p, QString::fromLatin1(column));
        };
        SCOPED_TRACE(text("PatName").toStdString());
        // Only an archived admission has an archiving time.
        const bool archived = text("PigeonholeTag") == QLatin1String("9");
        // Every column must be non-empty except PigeonholeDT, which must be empty exactly when the
        // admission is not archived.
        for (int i = 0; i < p.count(); ++i) {
            const bool archiveTime =
                p.fieldName(i).compare(QLatin1String("PigeonholeDT"), Qt::CaseInsensitive) == 0;
            EXPECT_EQ(p.value(i).toString().trimmed().isEmpty(), archiveTime && !archived)
                << p.fieldName(i).toStdString();
        }

        // The identity number carries birth date, sex and the birthplace's region code.
        const QString id = text("IDNumber");
        EXPECT_TRUE(ResidentId::isValid(id)) << id.toStdString();
        const QDate birth = QDate::fromString(
            DateTimeText::datePart(p.value(QStringLiteral("Birthdate"))), DateTimeText::DateFormat);
        // Characters 6 to 13 hold the birth date. For example, "11010519491231002X" gives
        // "19491231".
        EXPECT_EQ(id.mid(6, 8), birth.toString(QStringLiteral("yyyyMMdd")));
        // The digit at index 16 must be odd exactly when Sex is 男.
        EXPECT_EQ(id.at(16).digitValue() % 2 == 1, text("Sex") == QStringLiteral("男"));
        // The first six characters must be an EH_AllCity code whose province, city and county
        // match the birthplace fields.
        EXPECT_EQ(count(db(),
                        QStringLiteral("SELECT count(*) FROM EH_AllCity WHERE Areacode = ? AND "
                                       "Province = ? AND City = ? AND County = ?"),
                        {id.left(6), text("Birthplace"), text("BirthplaceCity"),
                         text("BirthplaceCounties")}),
                  1);

        // Age in full years at admission.
        const QDate in =
            DateTimeText::parse(DateTimeText::canonical(p.value(QStringLiteral("InDate")))).date();
        // The age starts as the difference in years and drops by one if the birthday has not come
        // by the admission date.
        int age = in.year() - birth.year();
        // The birthday is built as the first of the month plus day-1, so a 29 February birth in a
        // non-leap year becomes 1 March instead of an invalid date. For example, someone born
        // 1958-02-28 and admitted 2026-02-27 gets 68-1=67.
        if (QDate(in.year(), birth.month(), 1).addDays(birth.day() - 1) > in)
            --age;
        EXPECT_EQ(text("Age"), QString::number(age));
        EXPECT_EQ(text("AgeUnit"), QStringLiteral("岁"));

        EXPECT_TRUE(isCountyRow(db(), text("CurrentAddress"), text("CurrentCity"),
                                text("CurrentCounties")));
        EXPECT_TRUE(isCountyRow(db(), text("AnmeldungAddress"), text("AnmelAddCity"),
                                text("AnmelAddCounties")));
        // The native place must match exactly one four-character area code row.
        EXPECT_EQ(
            count(db(),
                  QStringLiteral("SELECT count(*) FROM EH_AllCity WHERE length(Areacode) = 4 AND "
                                 "Province = ? AND City = ?"),
                  {text("Native"), text("NativeCity")}),
            1);
        EXPECT_EQ(text("CurrAddressZipCode").size(), 6);

        // Every list value is one the registration window offers.
        const struct
        {
            const char* table;
            const char* column;
            const char* value;
        } lists[] = {{"EH_Folk", "Folk", "Folk"},
                     {"EH_Occupation", "Occupation", "Occupation"},
                     {"EH_Marriage", "Marriage", "Marriage"},
                     {"EH_Gx", "Gx", "LinkmanRelation"},
                     {"EH_BedRoom", "BedRoom", "BedRoom"},
                     {"EH_MedOffice", "MedOffice", "MedOffice"}};
        for (const auto& l : lists)
            EXPECT_EQ(
                count(db(),
                      QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(l.table, l.column),
                      {text(l.value)}),
                1)
                << l.value;
        // The admission route must be one of these four fixed values.
        EXPECT_TRUE(QStringList({"门诊", "急诊", "其他医疗机构转入", "其他"})
                        .contains(text("InHisApproach")));
    }
}

// The ward is data other work builds on: the same day must give the same rows.
TEST_P(DemoWardTest, same_day_gives_the_same_ward)
{
    // Opens a second database on the same engine and fills it with the same fill(), so it uses the
    // same kToday.
    auto other = TestDatabase::open(GetParam());
    ASSERT_TRUE(other);
    fill(other->db());
    const QList<QSqlRecord> a = patients();
    const QList<QSqlRecord> b =
        Sql::rows(other->db(), QStringLiteral("SELECT * FROM EH_PatBasInf ORDER BY PatId, InDate"));
    ASSERT_EQ(a.size(), b.size());
    for (int r = 0; r < a.size(); ++r) {
        for (int i = 0; i < a[r].count(); ++i) {
            // PatNo is skipped; every other column must match, and the shared ORDER BY lines up
            // rows r of a and b.
            if (a[r].fieldName(i).compare(QLatin1String("PatNo"), Qt::CaseInsensitive) != 0) {
                EXPECT_EQ(a[r].value(i), b[r].value(i)) << a[r].fieldName(i).toStdString();
            }
        }
    }
}

// Runs every test once per engine.
INSTANTIATE_TEST_SUITE_P(Engines, DemoWardTest, testing::ValuesIn(allEngines()), EngineName());

} // namespace

// The README tells readers whom to log in as: its account table must name every demo user, in
// the row of that user's department, with the title and level the roster gives.
TEST(DemoReadmeTest, the_account_table_lists_every_demo_user)
{
    // LARKWELL_README is a path given to the compiler as a macro.
    QFile readme(QStringLiteral(LARKWELL_README));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("## Demo accounts"));
    ASSERT_GE(start, 0);
    // Keeps the text from the heading up to the next "## " heading, or to the end if there is
    // none, as separate lines.
    const QStringList lines = text.mid(start).section(QStringLiteral("\n## "), 0, 0).split(u'\n');
    for (const DemoRoster::Staff& s : DemoRoster::staff()) {
        const QString department = QString::fromUtf8(DemoRoster::departments()[s.department].name);
        // The level is filled into %3 by a second arg() call, giving an entry in the form "name
        // (headship, level)".
        const QString entry = QStringLiteral("%1 (%2, %3)")
                                  .arg(QString::fromUtf8(s.name), QString::fromUtf8(s.headship))
                                  .arg(s.level);
        // A line counts only if it is the table row that starts with "| department |" and also
        // contains the entry.
        const bool listed = std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
            return line.startsWith(QStringLiteral("| ") + department + QStringLiteral(" |")) &&
                   line.contains(entry);
        });
        EXPECT_TRUE(listed) << entry.toStdString() << " in " << department.toStdString();
    }
}

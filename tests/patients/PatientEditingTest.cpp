/*
 * Checks changes to a patient's registration and its deletion on every database engine. The
 * fixture stores two admissions under one number, an archived one and an open one, with one
 * document each. A test first loads a number through PatientChange or RegistrationDeletion, then
 * passes the loaded admission back to save or remove, and the call acts only if that admission and
 * number still match. Refusals return notices and store nothing, and a change updates the
 * admission together with the documents' times, or nothing at all.
 */
#include "PatientFixtures.h"
#include "support/QtPrinters.h"

#include "patients/PatientEditing.h"

using namespace PatientFixtures;
using F = PatientField;

namespace {

// Only the number, the document type and the admission time vary. The other columns are fixed
// text.
void addDocument(const QSqlDatabase& db, const QString& patId, const QString& type,
                 const QString& inDate)
{
    Sql::exec(db,
              QStringLiteral("INSERT INTO EH_MedNote (PatId, PatName, MedType, DocNurse, InDate, "
                             "MedNote) VALUES (?, ?, ?, ?, ?, ?)"),
              {patId, QStringLiteral("陈建华"), type, QStringLiteral("医"), inDate,
               QStringLiteral("无内容")});
}

} // namespace

class PatientEditingTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        addWard(db());
        // 陈建华 was here before (archived) and is in hospital again, under the same number.
        Fixtures::addPatient(db(), QStringLiteral("00001001"), QStringLiteral("陈建华"), Cardio,
                             Zhou, QStringLiteral("9"), QStringLiteral("2025-11-02 08:00:00"));
        Fixtures::addPatient(db(), QStringLiteral("00001001"), QStringLiteral("陈建华"), Cardio, Wu,
                             QStringLiteral("0"), QStringLiteral("2026-02-20 09:30:45"));
        addDocument(db(), QStringLiteral("00001001"), QStringLiteral("入院记录"),
                    QStringLiteral("2026-02-20 09:30:45"));
        // This document carries the archived admission's time. The change test still expects it to
        // move to the new time, so a change rewrites every document of the number.
        addDocument(db(), QStringLiteral("00001001"), QStringLiteral("首次病程记录"),
                    QStringLiteral("2025-11-02 08:00:00"));
    }

    // A fresh PatientChange for each call, always acting as Wu.
    PatientChange change() const { return PatientChange(db(), eightDigits(), Wu); }
    RegistrationDeletion deletion(const QString& user) const
    {
        return RegistrationDeletion(db(), eightDigits(), user);
    }

    // The form as the change window holds it after loading: dates in their masks.
    PatientData loadedForm(const LoadedAdmission& a) const
    {
        PatientData d = a.data;
        // The change window's mask holds the admission time only to the minute. Keeping the first
        // 16 characters of a 19-character time drops its seconds, as in 09:30:45 becoming 09:30.
        d[F::InDate] = d[F::InDate].left(16);
        return d;
    }
};

TEST_P(PatientEditingTest, lookup_pads_the_number_and_loads_the_latest_admission)
{
    // The short number is padded to eight digits. The latest admission, the open one, is the one
    // that gets loaded.
    AdmissionLookup l = change().load(QStringLiteral("1001"));
    ASSERT_TRUE(l.loaded);
    EXPECT_EQ(l.number, QStringLiteral("00001001"));
    EXPECT_EQ(l.loaded->data[F::MainDoctor], Wu);
    EXPECT_EQ(l.loaded->data[F::InDate], QStringLiteral("2026-02-20 09:30:45"));
    EXPECT_EQ(l.loaded->data[F::Birthdate], QStringLiteral("1970-03-05"));
    EXPECT_TRUE(l.notices.isEmpty());

    l = change().load(QStringLiteral("2002"));
    EXPECT_FALSE(l.loaded);
    // An unknown number asks the window to clear its fields and gives one notice.
    EXPECT_TRUE(l.clear);
    EXPECT_EQ(texts(l.notices), QStringList{QStringLiteral("无此病人信息！！！")});
    // A blank entry counts as empty and gets its own notice.
    EXPECT_EQ(texts(change().load(QStringLiteral(" ")).notices),
              QStringList{QStringLiteral("请输入住院号！！！")});
    // The deletion window says nothing about an empty field.
    l = deletion(Wu).load(QString());
    EXPECT_FALSE(l.loaded);
    EXPECT_TRUE(l.notices.isEmpty());
}

TEST_P(PatientEditingTest, a_change_writes_the_loaded_admission_and_every_documents_time)
{
    const AdmissionLookup l = change().load(QStringLiteral("1001"));
    ASSERT_TRUE(l.loaded);
    PatientData d = loadedForm(*l.loaded);
    // The surrounding spaces are trimmed on save. The apostrophes here and in the next value must
    // be stored intact.
    d[F::PatName] = QStringLiteral(" O'Neil 陈 ");
    d[F::Linkman] = QStringLiteral("张'三");
    d[F::Birthdate] = QStringLiteral("1970-03-06");
    const PatientChange::Saved s = change().save(d, l.loaded);
    ASSERT_TRUE(s.stored) << texts(s.notices).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(texts(s.notices), QStringList{QStringLiteral("档案修改成功！")});

    const QList<PatientRows::Admission> rows =
        PatientRows::admissions(db(), QStringLiteral("00001001"));
    // The rows come in admission order, so row 0 is the archived stay and row 1 the open stay that
    // was changed.
    ASSERT_EQ(rows.size(), 2);
    // The earlier, archived admission keeps its own data.
    EXPECT_EQ(rows[0].data[F::PatName], QStringLiteral("陈建华"));
    EXPECT_EQ(rows[0].data[F::InDate], QStringLiteral("2025-11-02 08:00:00"));
    EXPECT_EQ(rows[0].pigeonholeTag, QStringLiteral("9"));
    EXPECT_EQ(rows[1].data[F::PatName], QStringLiteral("O'Neil 陈"));
    EXPECT_EQ(rows[1].data[F::Linkman], QStringLiteral("张'三"));
    EXPECT_EQ(rows[1].data[F::Birthdate], QStringLiteral("1970-03-06"));
    // Year to minute: the seconds go, and every document gets that time.
    EXPECT_EQ(rows[1].data[F::InDate], QStringLiteral("2026-02-20 09:30:00"));
    EXPECT_EQ(
        count(db(),
              QStringLiteral("SELECT count(*) FROM EH_MedNote WHERE PatId = ? AND InDate = ?"),
              {QStringLiteral("00001001"), QStringLiteral("2026-02-20 09:30:00")}),
        2);
    // The saving user is written as Operator on the open admission.
    EXPECT_EQ(Sql::scalar(db(),
                          QStringLiteral("SELECT Operator FROM EH_PatBasInf WHERE PatId = ? AND "
                                         "PigeonholeTag = '0'"),
                          {QStringLiteral("00001001")})
                  .toString(),
              Wu);
}

TEST_P(PatientEditingTest, refusals_of_a_change_store_nothing)
{
    const AdmissionLookup l = change().load(QStringLiteral("1001"));
    ASSERT_TRUE(l.loaded);
    // The \r separates the two lines of this notice.
    const QString incomplete = QStringLiteral(
        "病人信息不全,请重新录入！\r请检查<住院号,姓名,住院科室，主治医师>是否已经录入");
    struct Case
    {
        const char* what;
        F field;
        const char* value;
        bool loaded;
        QStringList messages;
    };
    const QString failed = QStringLiteral("病人信息修改失败 ！");
    const Case cases[] = {
        {"no name", F::PatName, " ", true, {incomplete}},
        {"no doctor", F::MainDoctor, "", true, {incomplete}},
        {"no number", F::PatId, "", true, {incomplete}},
        // Another number typed after loading, never confirmed.
        {"number changed", F::PatId, "00001002", true, {QStringLiteral("住院号不正确！")}},
        {"nothing loaded", F::PatName, "陈建华", false, {QStringLiteral("住院号不正确！")}},
        {"blank birth date",
         F::Birthdate,
         "--",
         true,
         {QStringLiteral("出生日期“--”不是有效的日期，请按“年-月-日”输入！"), failed}},
        {"no such day",
         F::Birthdate,
         "1970-02-30",
         true,
         {QStringLiteral("出生日期“1970-02-30”不是有效的日期，请按“年-月-日”输入！"), failed}},
        {"no admission time",
         F::InDate,
         "-- :",
         true,
         {QStringLiteral("入院时间“-- :”不是有效的时间！"), failed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an unchanged copy of the loaded form. It sets one bad field plus
        // the Diagnosis4 marker, so any row wrongly stored would show the marker.
        PatientData d = loadedForm(*l.loaded);
        d[c.field] = QString::fromUtf8(c.value);
        d[F::Diagnosis4] = QStringLiteral("changed");
        const PatientChange::Saved s =
            change().save(d, c.loaded ? l.loaded : std::optional<LoadedAdmission>());
        EXPECT_FALSE(s.stored);
        EXPECT_EQ(texts(s.notices), c.messages);
    }
    // No case stored the marker, so no refusal wrote anything.
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM EH_PatBasInf WHERE Diagnosis4 = ?"),
                    {QStringLiteral("changed")}),
              0);
}

// The admission and its documents change together or not at all.
TEST_P(PatientEditingTest, a_change_whose_second_statement_fails_changes_nothing)
{
    const AdmissionLookup l = change().load(QStringLiteral("1001"));
    ASSERT_TRUE(l.loaded);
    // Renaming the column makes the documents' update fail after the admission's own statement has
    // run.
    Sql::exec(db(), QStringLiteral("ALTER TABLE EH_MedNote RENAME COLUMN InDate TO Gone"));
    PatientData d = loadedForm(*l.loaded);
    d[F::PatName] = QStringLiteral("陈建国");
    const PatientChange::Saved s = change().save(d, l.loaded);
    EXPECT_FALSE(s.stored);
    // The database error comes first, then the general failure notice.
    ASSERT_EQ(s.notices.size(), 2);
    EXPECT_EQ(s.notices[0].kind, Notice::Kind::Error);
    EXPECT_EQ(s.notices[1], Notice::info(QStringLiteral("病人信息修改失败 ！")));
    // The new name is absent, so the admission's update was rolled back with the failed one.
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM EH_PatBasInf WHERE PatName = ?"),
                    {QStringLiteral("陈建国")}),
              0);
}

TEST_P(PatientEditingTest, age_from_a_typed_birth_date_or_none)
{
    const QDate today(2026, 3, 1);
    // The year difference is 68, but the birthday's month 7 has not come by month 3 of today, so
    // the age is 67.
    EXPECT_EQ(PatientChange::ageFromBirthDate(QStringLiteral("1958-07-14"), today), 67);
    EXPECT_EQ(PatientChange::ageFromBirthDate(QStringLiteral("1958-13-14"), today), std::nullopt);
    EXPECT_EQ(PatientChange::ageFromBirthDate(QStringLiteral("--"), today), std::nullopt);
    // A birth date after today gives no age, just like an invalid or blank date.
    EXPECT_EQ(PatientChange::ageFromBirthDate(QStringLiteral("2027-01-01"), today), std::nullopt);
}

TEST_P(PatientEditingTest, only_the_attending_doctor_deletes_and_only_the_loaded_number)
{
    const AdmissionLookup l = deletion(Wu).load(QStringLiteral("1001"));
    ASSERT_TRUE(l.loaded);
    // A user other than the attending doctor is refused, and the notice names who holds the right.
    RegistrationDeletion::Deleted d = deletion(Zhou).remove(l.number, l.loaded);
    EXPECT_FALSE(d.deleted);
    EXPECT_EQ(texts(d.notices), QStringList{QStringLiteral(
                                    "您无权删除此病人的病历！\r<吴医生>有删除该病历资料的权限")});
    // A number that differs from the loaded one is refused, and so is a number with nothing
    // loaded.
    d = deletion(Wu).remove(QStringLiteral("00001002"), l.loaded);
    EXPECT_EQ(texts(d.notices), QStringList{QStringLiteral("住院号不正确！")});
    d = deletion(Wu).remove(QStringLiteral("00001001"), std::nullopt);
    EXPECT_EQ(texts(d.notices), QStringList{QStringLiteral("住院号不正确！")});
    // None of the refusals marked any row with tag 8.
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM EH_PatBasInf WHERE "
                                         "PigeonholeTag = '8'")),
              0);

    d = deletion(Wu).remove(QStringLiteral("00001001"), l.loaded);
    EXPECT_TRUE(d.deleted);
    EXPECT_EQ(texts(d.notices), QStringList{QStringLiteral("删除成功！")});
    // Every admission of the number, the archived one too; the documents stay.
    EXPECT_EQ(count(db(),
                    QStringLiteral("SELECT count(*) FROM EH_PatBasInf WHERE PatId = ? AND "
                                   "PigeonholeTag = '8'"),
                    {QStringLiteral("00001001")}),
              2);
    // Both documents remain.
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM EH_MedNote")), 2);
    // The number still counts as taken after deletion.
    EXPECT_TRUE(PatientRows::patIdTaken(db(), QStringLiteral("00001001")));
}

// Every test runs once per engine.
INSTANTIATE_TEST_SUITE_P(Engines, PatientEditingTest, testing::ValuesIn(allEngines()),
                         EngineName());

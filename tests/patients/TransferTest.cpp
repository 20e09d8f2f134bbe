/*
 * Tests PatientTransfer and the Transfers lists, once for each engine. Setup adds a ward and a
 * disabled surgery user. It adds two admissions under one number, an older one tagged "9" with
 * Zhou and a current one tagged "0" with Wu, plus one admission note. It also adds five long-term
 * orders in EH_cqyz, each in a different stop state. Each test calls load and then transfer, and
 * checks the 是否限制转科医师 switch, the updated admissions and notes, the single EH_PatSwith log row,
 * how running orders are stopped, refusals that change nothing, and a failure part-way that leaves
 * everything unchanged.
 */
#include "PatientFixtures.h"
#include "support/QtPrinters.h"

#include "data/Transfers.h"
#include "patients/PatientTransfer.h"

using namespace PatientFixtures;

namespace {

const QString kNumber = QStringLiteral("00001001");

// Each stop time is filled only when its stop name is not NULL: an empty name gets a fixed time,
// while a NULL name gets a NULL time. This lets the setup tell apart an order never written and
// one written with empty stops.
void addOrder(const QSqlDatabase& db, const QString& group, const QVariant& tzys,
              const QVariant& tzhs)
{
    Sql::exec(db,
              QStringLiteral("INSERT INTO EH_cqyz (Patid, zyzh, fyzh, tzys, tzsjys, tzhs, tzsjhs) "
                             "VALUES (?, ?, '1', ?, ?, ?, ?)"),
              {kNumber, group, tzys,
               tzys.isNull() ? tzys : QVariant(QStringLiteral("2026-02-21 08:00:00")), tzhs,
               tzhs.isNull() ? tzhs : QVariant(QStringLiteral("2026-02-21 09:00:00"))});
}

// Returns "doctor stop/nurse stop" for one order group, so a single comparison checks both stops.
QString order(const QSqlDatabase& db, const QString& group)
{
    const QSqlRecord r = Sql::first(
        db, QStringLiteral("SELECT tzys, tzhs FROM EH_cqyz WHERE Patid = ? AND zyzh = ?"),
        {kNumber, group});
    return Sql::text(r, QStringLiteral("tzys")) + QLatin1Char('/') +
           Sql::text(r, QStringLiteral("tzhs"));
}

} // namespace

class TransferTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        addWard(db());
        // This user is marked 停用 straight away, so the doctors list must leave it out.
        Fixtures::addUser(db(), Surgery, QStringLiteral("停用医生"), QString());
        Sql::exec(db(), QStringLiteral("UPDATE EH_User SET UseFlag = '停用' WHERE UserName = ?"),
                  {QStringLiteral("停用医生")});
        Fixtures::addPatient(db(), kNumber, QStringLiteral("陈建华"), Cardio, Zhou,
                             QStringLiteral("9"), QStringLiteral("2025-11-02 08:00:00"));
        // Same number as the row above, so a transfer has two admissions to move.
        Fixtures::addPatient(db(), kNumber, QStringLiteral("陈建华"), Cardio, Wu,
                             QStringLiteral("0"), QStringLiteral("2026-02-20 09:30:00"));
        Sql::exec(db(),
                  QStringLiteral("INSERT INTO EH_MedNote (PatId, MedType, DocNurse, MainDoctor, "
                                 "Operator) VALUES (?, '入院记录', '医', ?, ?)"),
                  {kNumber, Wu, Wu});
        // A NULL with the QString type, so the bound parameter is a typed NULL rather than an
        // invalid variant.
        const QVariant null(QMetaType::fromType<QString>());
        const QString doctor = Wu, empty;
        addOrder(db(), QStringLiteral("1"), empty, empty);  // running
        addOrder(db(), QStringLiteral("2"), null, null);    // running, never written
        addOrder(db(), QStringLiteral("3"), doctor, empty); // doctor stopped, nurse not yet
        addOrder(db(), QStringLiteral("4"), empty, QStringLiteral("护士"));  // nurse only
        addOrder(db(), QStringLiteral("5"), doctor, QStringLiteral("护士")); // stopped
    }

    PatientTransfer transfer(const QString& user, const QString& office = Cardio) const
    {
        return PatientTransfer(db(), eightDigits(), user, office);
    }
};

TEST_P(TransferTest, lists_of_departments_and_their_doctors_in_use)
{
    EXPECT_EQ(Transfers::departments(db()), (QStringList{Cardio, Surgery}));
    // A department name with blanks around it still matches, and the disabled user is not listed.
    EXPECT_EQ(Transfers::doctors(db(), QStringLiteral(" 普外科 ")), QStringList{Zheng});
}

TEST_P(TransferTest, lookup_shows_the_patient_or_says_there_is_none)
{
    // The short number "1001" is padded to the eight-digit kNumber before the lookup.
    PatientTransfer::Lookup l = transfer(Wu).load(QStringLiteral("1001"));
    ASSERT_TRUE(l.patient);
    EXPECT_EQ(l.number, kNumber);
    EXPECT_EQ(l.patient->age, QStringLiteral("56岁"));
    // The doctor shown comes from the current admission (Wu), not from the older Zhou one.
    EXPECT_EQ(l.patient->doctor, Wu);
    l = transfer(Wu).load(QStringLiteral("1002"));
    EXPECT_FALSE(l.patient);
    EXPECT_EQ(texts(l.notices), QStringList{QStringLiteral("无此病人,请重新输入！")});
}

TEST_P(TransferTest, who_may_transfer_by_the_switch)
{
    const QString byDepartment =
        QStringLiteral("您无权对此病人转科！\r<心内科>医师可对此病人进行转科操作！");
    const QString byDoctor =
        QStringLiteral("您无权对此病人转科！1\r<吴医生>医师可对此病人进行转科操作！");
    struct Case
    {
        const char* setting; // nullptr: no row
        QString user;
        QString office;
        QString refusal; // empty: allowed
    };
    // No setting row means any doctor of the patient's department may transfer. "否" also limits by
    // department, so Zheng of Surgery is refused. "是" limits the transfer to the attending doctor,
    // so Zhou is refused and Wu is allowed.
    const Case cases[] = {
        {nullptr, Zhou, Cardio, {}}, // any doctor of the department
        {"否", Zheng, Surgery, byDepartment},
        {"是 ", Zhou, Cardio, byDoctor}, // a blank after 是 still switches it on
        {"是", Wu, Cardio, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "no row");
        // Each case starts with no settings at all, so an earlier case's row cannot leak into the
        // next one.
        Sql::exec(db(), QStringLiteral("DELETE FROM EH_System"));
        if (c.setting)
            Fixtures::setParam(db(), QStringLiteral("是否限制转科医师"),
                               QString::fromUtf8(c.setting));
        // The lookup and the transfer each use a fresh PatientTransfer built for this case's user
        // and office.
        const auto looked = transfer(c.user, c.office).load(kNumber).patient;
        // Transfer within the department so that the next case starts from the same place.
        const PatientTransfer::Done d =
            transfer(c.user, c.office).transfer(kNumber, looked, Cardio, Wu);
        EXPECT_EQ(d.transferred, c.refusal.isEmpty());
        EXPECT_EQ(texts(d.notices), c.refusal.isEmpty()
                                        ? QStringList{QStringLiteral("转科操作成功！")}
                                        : QStringList{c.refusal});
    }
}

TEST_P(TransferTest, a_transfer_moves_every_admission_logs_once_and_stops_running_orders)
{
    const auto looked = transfer(Wu).load(kNumber).patient;
    const PatientTransfer::Done d = transfer(Wu).transfer(kNumber, looked, Surgery, Zheng);
    ASSERT_TRUE(d.transferred);
    // Both admissions move, the older one included, and Operator becomes the target doctor Zheng
    // rather than the user Wu.
    EXPECT_EQ(count(db(),
                    QStringLiteral("SELECT count(*) FROM EH_PatBasInf WHERE PatId = ? AND "
                                   "MedOffice = ? AND MainDoctor = ? AND Operator = ?"),
                    {kNumber, Surgery, Zheng, Zheng}),
              2);
    EXPECT_EQ(count(db(),
                    QStringLiteral("SELECT count(*) FROM EH_MedNote WHERE MainDoctor = ? AND "
                                   "Operator = ?"),
                    {Zheng, Zheng}),
              1);
    const QSqlRecord log = Sql::first(db(), QStringLiteral("SELECT * FROM EH_PatSwith"));
    // Two admissions moved, but only one log row is written.
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM EH_PatSwith")), 1);
    EXPECT_EQ(Sql::text(log, QStringLiteral("Age")), QStringLiteral("56岁"));
    EXPECT_EQ(Sql::text(log, QStringLiteral("SouMedOffice")), Cardio);
    EXPECT_EQ(Sql::text(log, QStringLiteral("SouMainDoctor")), Wu);
    EXPECT_EQ(Sql::text(log, QStringLiteral("DesMedOffice")), Surgery);
    EXPECT_EQ(Sql::text(log, QStringLiteral("DesMainDoctor")), Zheng);
    // The log's SwDate holds a full date and time of 19 characters.
    EXPECT_EQ(Sql::text(log, QStringLiteral("SwDate")).size(), 19);

    // Department rule: running while either stop is missing; NULL is missing too. An order the
    // doctor stopped gets only the nurse's stop.
    const QString t = QStringLiteral("转科停止");
    EXPECT_EQ(order(db(), QStringLiteral("1")), t + QLatin1Char('/') + t);
    EXPECT_EQ(order(db(), QStringLiteral("2")), t + QLatin1Char('/') + t);
    EXPECT_EQ(order(db(), QStringLiteral("3")), Wu + QLatin1Char('/') + t);
    EXPECT_EQ(order(db(), QStringLiteral("4")), t + QLatin1Char('/') + t);
    EXPECT_EQ(order(db(), QStringLiteral("5")), Wu + QStringLiteral("/护士"));
    // After the transfer, no order is left with a missing stop time.
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM EH_cqyz WHERE tzsjhs IS NULL OR "
                                         "tzsjys IS NULL")),
              0);
}

TEST_P(TransferTest, under_the_doctor_rule_orders_the_nurse_confirmed_keep_running)
{
    Fixtures::setParam(db(), QStringLiteral("是否限制转科医师"), QStringLiteral("是"));
    const auto looked = transfer(Wu).load(kNumber).patient;
    ASSERT_TRUE(transfer(Wu).transfer(kNumber, looked, Surgery, Zheng).transferred);
    const QString t = QStringLiteral("转科停止");
    EXPECT_EQ(order(db(), QStringLiteral("2")), t + QLatin1Char('/') + t);
    // Under the doctor rule, order 4 (nurse stop only, empty doctor stop) is left unchanged, while
    // order 2 (never written) is still stopped.
    EXPECT_EQ(order(db(), QStringLiteral("4")), QStringLiteral("/护士"));
}

TEST_P(TransferTest, refusals_change_nothing)
{
    const auto looked = transfer(Wu).load(kNumber).patient;
    struct Case
    {
        const char* what;
        QString number;
        std::optional<PatientTransfer::Patient> looked;
        QString office, doctor;
        const char* message;
    };
    // Each case is refused before anything is written, and the focus goes back to the number
    // field.
    const Case cases[] = {
        {"no target doctor", kNumber, looked, Surgery, QString(), "信息不全,请重新录入！"},
        {"no target department", kNumber, looked, QStringLiteral(" "), Zheng,
         "信息不全,请重新录入！"},
        {"nothing looked up", kNumber, std::nullopt, Surgery, Zheng, "信息不全,请重新录入！"},
        // Another number typed after the lookup: the right and the log would be the other's.
        {"number changed", QStringLiteral("1002"), looked, Surgery, Zheng, "住院号不正确！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PatientTransfer::Done d =
            transfer(Wu).transfer(c.number, c.looked, c.office, c.doctor);
        EXPECT_FALSE(d.transferred);
        EXPECT_TRUE(d.focusNumber);
        EXPECT_EQ(texts(d.notices), QStringList{QString::fromUtf8(c.message)});
    }
    // None of the four refusals wrote a log row or moved an admission.
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM EH_PatSwith")), 0);
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM EH_PatBasInf WHERE MedOffice = ?"),
                    {Surgery}),
              0);
}

// The admissions, the documents, the log and the orders move together or not at all.
TEST_P(TransferTest, a_transfer_that_fails_half_way_changes_nothing)
{
    // Renaming the doctor stop-time column makes the step that stops orders throw after the other
    // updates have been issued.
    Sql::exec(db(), QStringLiteral("ALTER TABLE EH_cqyz RENAME COLUMN tzsjys TO Gone"));
    const auto looked = transfer(Wu).load(kNumber).patient;
    EXPECT_THROW(transfer(Wu).transfer(kNumber, looked, Surgery, Zheng), DbError);
    // The log, the admissions and the notes are all unchanged, so the earlier writes were undone
    // together with the failed one.
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM EH_PatSwith")), 0);
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM EH_PatBasInf WHERE MedOffice = ?"),
                    {Surgery}),
              0);
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM EH_MedNote WHERE MainDoctor = ?"),
                    {Zheng}),
              0);
}

INSTANTIATE_TEST_SUITE_P(Engines, TransferTest, testing::ValuesIn(allEngines()), EngineName());

/*
 * Checks archiving and unarchiving of admissions on every database engine. Each test starts from
 * one ward and three admissions: two archived stays under one number, with tag 9, and one open
 * stay under another number, with tag 0. The tests build an Archiving for a direction and a user,
 * call load to look up a number, or confirm to act on it, and then check the notices, the lookup
 * result and the PigeonholeTag and PigeonholeDT columns. Calling confirm with an empty admission
 * time acts on the admission that the lookup itself chooses.
 */
#include "PatientFixtures.h"
#include "support/QtPrinters.h"

#include "patients/Archiving.h"

#include "core/DateTimeText.h"

using namespace PatientFixtures;

namespace {

// Lookups are given short forms such as 1001 and are expected to pad them to this eight-digit
// form.
const QString kNumber = QStringLiteral("00001001");

// The number alone matches both stays, so the admission time picks out the one row whose tag is
// read.
QString status(const QSqlDatabase& db, const QString& inDate)
{
    return Sql::scalar(db,
                       QStringLiteral("SELECT PigeonholeTag FROM EH_PatBasInf WHERE PatId = ? AND "
                                      "InDate = ?"),
                       {kNumber, inDate})
        .toString();
}

} // namespace

class ArchivingTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        addWard(db());
        // Two stays, both archived.
        Fixtures::addPatient(db(), kNumber, QStringLiteral("陈建华"), Cardio, Wu,
                             QStringLiteral("9"), QStringLiteral("2025-11-02 08:00:00"));
        Fixtures::addPatient(db(), kNumber, QStringLiteral("陈建华"), Cardio, Wu,
                             QStringLiteral("9"), QStringLiteral("2026-01-10 14:20:00"));
        // This is the only stay with tag 0, so it is the only one that can be archived.
        Fixtures::addPatient(db(), QStringLiteral("00001003"), QStringLiteral("黄伟"), Cardio, Wu,
                             QStringLiteral("0"), QStringLiteral("2026-02-20 09:30:00"));
    }

    // A new Archiving is built for each call, so no state passes between load and confirm except
    // through what the test hands over. The user defaults to Wu.
    Archiving archiving(Archiving::Direction d, const QString& user = Wu) const
    {
        return Archiving(db(), eightDigits(), user, d);
    }
};

TEST_P(ArchivingTest, archiving_sets_9_and_unarchiving_only_the_chosen_admission)
{
    // An empty admission time lets confirm use the admission that its own lookup chose.
    Archiving::Done d =
        archiving(Archiving::Direction::Archive).confirm(QStringLiteral("1003"), {});
    EXPECT_TRUE(d.done);
    EXPECT_EQ(texts(d.notices), QStringList{QStringLiteral("病历归档成功！")});
    EXPECT_EQ(d.lookup.number, QStringLiteral("00001003"));
    EXPECT_EQ(d.lookup.chosen, QStringLiteral("2026-02-20 09:30:00"));
    const auto archivedAt = [&](const QString& patId) {
        return Sql::scalar(
            db(), QStringLiteral("SELECT PigeonholeDT FROM EH_PatBasInf WHERE PatId = ?"), {patId});
    };
    // The discharged search offers the archiving time; it is the server's clock at archiving.
    EXPECT_TRUE(DateTimeText::parse(archivedAt(QStringLiteral("00001003")).toString()).isValid());

    const Archiving::Lookup l =
        archiving(Archiving::Direction::Unarchive).load(QStringLiteral("1001"));
    // Only archived stays are offered for unarchiving, newest first.
    EXPECT_EQ(l.inDates, (QStringList{QStringLiteral("2026-01-10 14:20:00"),
                                      QStringLiteral("2025-11-02 08:00:00")}));
    // With no choice made, the lookup chooses the first stay in the list, which is the newest.
    EXPECT_EQ(l.chosen, l.inDates.first());
    // Naming an admission time unarchives only that stay. The other stay keeps tag 9, as the next
    // checks show.
    d = archiving(Archiving::Direction::Unarchive)
            .confirm(QStringLiteral("1001"), QStringLiteral("2025-11-02 08:00:00"));
    EXPECT_TRUE(d.done);
    EXPECT_EQ(texts(d.notices), QStringList{QStringLiteral("病历撤销归档成功！")});
    EXPECT_EQ(status(db(), QStringLiteral("2025-11-02 08:00:00")), QStringLiteral("0"));
    EXPECT_EQ(status(db(), QStringLiteral("2026-01-10 14:20:00")), QStringLiteral("9"));
    const QVariant unarchivedAt = Sql::scalar(
        db(),
        QStringLiteral("SELECT PigeonholeDT FROM EH_PatBasInf WHERE PatId = ? AND InDate = ?"),
        {kNumber, QStringLiteral("2025-11-02 08:00:00")});
    // A cleared archiving time may come back as null or as empty text, so the check accepts both
    // and holds on every engine.
    EXPECT_TRUE(unarchivedAt.isNull() || unarchivedAt.toString().isEmpty());
    // The un-archived stay is no longer offered.
    EXPECT_EQ(archiving(Archiving::Direction::Unarchive).load(kNumber).inDates,
              QStringList{QStringLiteral("2026-01-10 14:20:00")});
}

TEST_P(ArchivingTest, refusals_in_both_windows)
{
    for (Archiving::Direction dir :
         {Archiving::Direction::Archive, Archiving::Direction::Unarchive}) {
        SCOPED_TRACE(dir == Archiving::Direction::Archive ? "archive" : "unarchive");
        // Zhou is refused, with no change, even for a number that exists.
        Archiving::Done d = archiving(dir, Zhou).confirm(kNumber, {});
        EXPECT_FALSE(d.done);
        EXPECT_EQ(texts(d.notices), QStringList{QStringLiteral("你无权归档此病人的病历！")});
        // A number that is not found: the lookup says so and clears, then there is no right.
        d = archiving(dir).confirm(QStringLiteral("2002"), {});
        EXPECT_FALSE(d.done);
        EXPECT_TRUE(d.lookup.number.isEmpty());
        EXPECT_EQ(texts(d.notices), (QStringList{QStringLiteral("无此病人,请重新输入！"),
                                                 QStringLiteral("你无权归档此病人的病历！")}));
    }
    // Only archived admissions can be taken back.
    EXPECT_FALSE(archiving(Archiving::Direction::Unarchive).load(QStringLiteral("1003")).found);
    // After all the refusals, still only one stay has tag 0, so no refusal changed any status.
    EXPECT_EQ(count(db(), QStringLiteral("SELECT count(*) FROM EH_PatBasInf WHERE "
                                         "PigeonholeTag = '0'")),
              1);
}

// An admission time stored without its seconds does not match the text the lookup shows: nothing
// changes, and the window must not say it did.
TEST_P(ArchivingTest, a_status_that_changes_no_row_is_reported_as_a_failure)
{
    // Without its seconds, the stored time no longer equals the text the lookup shows, so the
    // update matches no row.
    Sql::exec(db(), QStringLiteral("UPDATE EH_PatBasInf SET InDate = ? WHERE PatId = ?"),
              {QStringLiteral("2026-02-20 09:30"), QStringLiteral("00001003")});
    const Archiving::Done d =
        archiving(Archiving::Direction::Archive).confirm(QStringLiteral("1003"), {});
    EXPECT_FALSE(d.done);
    EXPECT_EQ(texts(d.notices), QStringList{QStringLiteral("病历归档失败！")});
    // The tag is still 0, so the reported failure matches the database.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("SELECT PigeonholeTag FROM EH_PatBasInf WHERE "
                                               "PatId = '00001003'"))
                  .toString(),
              QStringLiteral("0"));
}

// Every test runs once per engine, and EngineName gives each run a readable name.
INSTANTIATE_TEST_SUITE_P(Engines, ArchivingTest, testing::ValuesIn(allEngines()), EngineName());

/*
 * Database tests of PatientTree::load and the bed-label lookup, run once for each engine through
 * the parameterised DbTest fixture. SetUp puts one ward into the database: patients in several
 * states, one patient in another department, a second admission of one number, and a few notes.
 * The tests call load with a scope, a filter, a user and a department and compare node texts, then
 * check the directory each patient carries. The rows with state "9" and "8" never appear in any of
 * these results.
 */
#include "../data/Fixtures.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include "data/PatientTree.h"

using namespace PatientTree;

namespace {

// Adds one note row and copies PatName by subquery from the first admission row with that number.
// DocNurse defaults to 医, which the directory shows as a doctor's document.
void addDocument(const QSqlDatabase& db, const QString& patId, const QString& type,
                 const QString& docNurse = QStringLiteral("医"))
{
    Sql::exec(db,
              QStringLiteral("INSERT INTO EH_MedNote (PatId, PatName, MedType, DocNurse, MedNote) "
                             "VALUES (?, (SELECT PatName FROM EH_PatBasInf WHERE PatId = ? LIMIT "
                             "1), ?, ?, '无内容')"),
              {patId, patId, type, docNurse});
}

// Flattens the tree into one list: each patient, then its directory entries indented by two
// spaces, so a single comparison checks both content and order.
QStringList nodeTexts(const QList<Patient>& patients)
{
    QStringList out;
    for (const Patient& p : patients) {
        out << p.nodeText();
        for (const DirectoryEntry& e : p.directory)
            out << QStringLiteral("  ") + e.nodeText();
    }
    return out;
}

} // namespace

class PatientTreeTest : public DbTest
{
protected:
    void SetUp() override
    {
        // When the base SetUp marks the test skipped, nothing is inserted.
        DbTest::SetUp();
        if (IsSkipped())
            return;
        const QString cardio = QStringLiteral("心内科");
        const QString zhou = QStringLiteral("周主任"), wu = QStringLiteral("吴医生");
        // 1003 is added before 1001, but the results list 1001 first, so the order comes from load
        // and not from insertion order.
        Fixtures::addPatient(db(), QStringLiteral("1003"), QStringLiteral("黄伟"), cardio, wu,
                             QStringLiteral("0"));
        Fixtures::addPatient(db(), QStringLiteral("1001"), QStringLiteral("陈建华"), cardio, zhou,
                             QStringLiteral("0"));
        Fixtures::addPatient(db(), QStringLiteral("1002"), QStringLiteral("林秀英"), cardio, zhou,
                             QStringLiteral("1"));
        Fixtures::addPatient(db(), QStringLiteral("1004"), QStringLiteral("归档者"), cardio, zhou,
                             QStringLiteral("9"));
        Fixtures::addPatient(db(), QStringLiteral("1005"), QStringLiteral("删除者"), cardio, zhou,
                             QStringLiteral("8"));
        // This patient has the same attending doctor but another department, and the attending
        // scope still leaves it out.
        Fixtures::addPatient(db(), QStringLiteral("1006"), QStringLiteral("外科人"),
                             QStringLiteral("普外科"), zhou, QStringLiteral("0"));
        // Second admission of 1001 under the same name: a second node with the same text.
        Fixtures::addPatient(db(), QStringLiteral("1001"), QStringLiteral("陈建华"), cardio, zhou,
                             QStringLiteral("0"), QStringLiteral("2026-12-05 10:00:00"));
        // Clears the bed of 1003, so its node label has no "_bed" suffix.
        Sql::exec(db(), QStringLiteral("UPDATE EH_PatBasInf SET BedNumber = ? WHERE PatId = ?"),
                  {QString(""), QStringLiteral("1003")});
        addDocument(db(), QStringLiteral("1001"), QStringLiteral("入院记录"));
        addDocument(db(), QStringLiteral("1001"), QStringLiteral("首次病程记录"));
        // This nurse note does not appear in the expected directories; the only 护 entry there is
        // the fixed temperature chart.
        addDocument(db(), QStringLiteral("1001"), QStringLiteral("护理记录"), QStringLiteral("护"));
        addDocument(db(), QStringLiteral("1003"), QStringLiteral("入院记录"));
    }
};

TEST_P(PatientTreeTest, scopes_and_filters_choose_the_patients)
{
    struct Case
    {
        Scope scope;
        Filter filter;
        const char* user;
        QStringList expected;
    };
    const QString cardio = QStringLiteral("心内科");
    // Attending lists the user's own patients in state "0". Department lists every such patient of
    // the department. Returned lists only state "1", so a doctor with no returned patient gets an
    // empty list.
    const QList<Case> cases = {
        {Scope::Attending,
         Filter::All,
         "周主任",
         {QStringLiteral("1001：陈建华_12"), QStringLiteral("1001：陈建华_12")}},
        {Scope::Department,
         Filter::All,
         "周主任",
         {QStringLiteral("1001：陈建华_12"), QStringLiteral("1001：陈建华_12"),
          QStringLiteral("1003：黄伟")}},
        {Scope::Attending, Filter::Returned, "周主任", {QStringLiteral("1002：林秀英_12")}},
        {Scope::Attending, Filter::Returned, "吴医生", {}},
        {Scope::Attending, Filter::All, "吴医生", {QStringLiteral("1003：黄伟")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        QStringList got;
        for (const Patient& p : load(db(), c.scope, c.filter, QString::fromUtf8(c.user), cardio))
            got << p.nodeText();
        EXPECT_EQ(got, c.expected);
    }
}

TEST_P(PatientTreeTest, directories_list_doctor_documents_then_the_fixed_entries)
{
    // No user is given; the department scope needs only the department.
    const QList<Patient> patients =
        load(db(), Scope::Department, Filter::All, QString(), QStringLiteral("心内科"));
    // The doctor notes come first, then three fixed entries: temperature chart, long-term orders
    // and temporary orders. Both admissions of 1001 list the same two notes, because a note row
    // holds only the number.
    EXPECT_EQ(nodeTexts(patients),
              (QStringList{QStringLiteral("1001：陈建华_12"), QStringLiteral("  医：入院记录"),
                           QStringLiteral("  医：首次病程记录"), QStringLiteral("  护：体温单"),
                           QStringLiteral("  长期医嘱"), QStringLiteral("  临时医嘱"),
                           QStringLiteral("1001：陈建华_12"), QStringLiteral("  医：入院记录"),
                           QStringLiteral("  医：首次病程记录"), QStringLiteral("  护：体温单"),
                           QStringLiteral("  长期医嘱"), QStringLiteral("  临时医嘱"),
                           QStringLiteral("1003：黄伟"), QStringLiteral("  医：入院记录"),
                           QStringLiteral("  护：体温单"), QStringLiteral("  长期医嘱"),
                           QStringLiteral("  临时医嘱")}));
    // patients[2] is 1003. Its note entry carries the doctor and admission time of that patient's
    // row, while a fixed entry has an empty DocNurse and reports isFixedEntry.
    const DirectoryEntry& doc = patients[2].directory[0];
    EXPECT_EQ(doc.MedType, QStringLiteral("入院记录"));
    EXPECT_EQ(doc.DocNurse, QStringLiteral("医"));
    EXPECT_EQ(doc.MainDoctor, QStringLiteral("吴医生"));
    EXPECT_EQ(doc.InDate, QStringLiteral("2026-12-01 09:30:00"));
    const DirectoryEntry& fixed = patients[2].directory[1];
    EXPECT_EQ(fixed.MedType, TemperatureKey);
    EXPECT_TRUE(fixed.DocNurse.isEmpty());
    EXPECT_TRUE(fixed.isFixedEntry());
}

TEST_P(PatientTreeTest, patient_without_documents_has_only_the_fixed_entries_and_bed_lookup)
{
    // The quote in the name must pass through insert and load unchanged.
    Fixtures::addPatient(db(), QStringLiteral("2001"), QStringLiteral("O'Neil"),
                         QStringLiteral("心内科"), QStringLiteral("吴医生"), QStringLiteral("0"));
    // Two patients of the same department get the same bed label; the lookup is expected to return
    // 2001, and to find nothing in another department.
    Sql::exec(db(), QStringLiteral("UPDATE EH_PatBasInf SET BedName = ? WHERE PatId IN (?, ?)"),
              {QStringLiteral("床7"), QStringLiteral("2001"), QStringLiteral("1003")});
    const QList<Patient> patients = load(db(), Scope::Attending, Filter::All,
                                         QStringLiteral("吴医生"), QStringLiteral("心内科"));
    ASSERT_EQ(patients.size(), 2);
    // 2001 sorts after 1003, and the "_12" comes from the bed addPatient stores. With no notes,
    // its directory has only the three fixed entries.
    EXPECT_EQ(patients[1].nodeText(), QStringLiteral("2001：O'Neil_12"));
    EXPECT_EQ(patients[1].directory.size(), 3);
    EXPECT_EQ(patIdByBedLabel(db(), QStringLiteral("心内科"), QStringLiteral("床7")),
              QStringLiteral("2001"));
    EXPECT_TRUE(patIdByBedLabel(db(), QStringLiteral("普外科"), QStringLiteral("床7")).isEmpty());
}

// Runs the suite once for each engine from allEngines, with test names made by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, PatientTreeTest, testing::ValuesIn(allEngines()), EngineName());

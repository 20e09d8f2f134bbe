/*
 * Tests how clicks in the patient tree fill the shared WorkContext. A patient click sets the
 * patient fields and clears the open request. A document click sets the document fields and raises
 * an open request only when that document isn't already the one selected. Fixed entries set or
 * clear the type without opening anything. The fixture builds an SQLite database with one
 * operator, two patients of one office and two notes each. It installs the context loader with a
 * callback that counts patient reloads, and records every non-empty open request through the
 * context's change hook.
 */
#include "../data/Fixtures.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include "core/WorkContext.h"
#include "data/WorkContextLoader.h"
#include "patients/TreeSelection.h"

using namespace PatientTree;

class TreeSelectionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        database = TestDatabase::open(TestDatabase::Engine::SQLite);
        const QString cardio = QStringLiteral("心内科");
        // The last value given to the operator here is the one the second test reads back as
        // MainDoctorLevel after a patient reload.
        Fixtures::addUser(db(), cardio, QStringLiteral("周主任"), QString(), QStringLiteral("9"));
        Fixtures::addPatient(db(), QStringLiteral("1001"), QStringLiteral("陈建华"), cardio,
                             QStringLiteral("周主任"), QStringLiteral("0"));
        Fixtures::addPatient(db(), QStringLiteral("1002"), QStringLiteral("林秀英"), cardio,
                             QStringLiteral("周主任"), QStringLiteral("1"));
        // Each patient gets both note types; PatName is copied from EH_PatBasInf, and DocNurse "医"
        // is what a document click later shows as DocumentKind.
        for (const char* id : {"1001", "1002"})
            for (const char* type : {"入院记录", "首次病程记录"})
                Sql::exec(
                    db(),
                    QStringLiteral(
                        "INSERT INTO EH_MedNote (PatId, PatName, MedType, DocNurse) "
                        "VALUES (?, (SELECT PatName FROM EH_PatBasInf WHERE PatId = ?), ?, ?)"),
                    {QString::fromUtf8(id), QString::fromUtf8(id), QString::fromUtf8(type),
                     QStringLiteral("医")});
        // The operator and office must be set before the loads below, which take ctx.Operator.
        ctx.OperatorOffice = cardio;
        ctx.Operator = QStringLiteral("周主任");
        // The callback runs once per patient-record reload, so reloads counts how often a click
        // reloaded the patient.
        WorkContextLoader::install(ctx, db(), {[this](const QSqlRecord&) { ++reloads; }});
        ctx.onOpenRequestChanged([this](WorkContext& c) {
            // Only non-empty requests are recorded, so the clearing done by a patient click never
            // appears in opened.
            if (!c.OpenRequest().isEmpty())
                opened << c.OpenRequest();
        });
        // patients is the office's All load followed by its Returned load; the tests use indexes 0
        // and 1 of this joined list.
        patients = load(db(), Scope::Department, Filter::All, ctx.Operator, cardio) +
                   load(db(), Scope::Department, Filter::Returned, ctx.Operator, cardio);
    }
    QSqlDatabase db() const { return database->db(); }
    // Throws rather than returning a default, so a note missing from the fixture fails the test
    // instead of clicking an empty entry.
    const DirectoryEntry& entry(int patient, const QString& type)
    {
        for (const DirectoryEntry& e : patients[patient].directory)
            if (e.MedType == type)
                return e;
        throw std::logic_error("no such entry");
    }

    std::unique_ptr<TestDatabase> database;
    WorkContext ctx;
    QList<Patient> patients;
    int reloads = 0;
    QStringList opened;
};

TEST_F(TreeSelectionTest, patient_click_fills_the_selection_and_forgets_the_open_request)
{
    // A request is set first, then the log cleared, so the checks below show the patient click
    // empties the request without recording anything.
    ctx.setOpenRequest(QStringLiteral("something open"));
    opened.clear();
    const auto r = TreeSelection::clickPatient(ctx, patients[0], true, Filter::All);
    EXPECT_TRUE(r.locateCard);
    EXPECT_FALSE(r.showReturnedNote);
    // The parent and selected node both take the patient text: id, a full-width colon, name, an
    // underscore, then bed 12.
    EXPECT_EQ(ctx.ParentNode, QStringLiteral("1001：陈建华_12"));
    EXPECT_EQ(ctx.SelectedNode, QStringLiteral("1001：陈建华_12"));
    EXPECT_EQ(ctx.PatId(), QStringLiteral("1001"));
    EXPECT_EQ(ctx.SelPatId, QStringLiteral("1001"));
    EXPECT_EQ(ctx.SelPatName, QStringLiteral("陈建华"));
    EXPECT_EQ(ctx.SelBedNumber, QStringLiteral("12"));
    // A patient click resets both type fields to the no-type marker and leaves DocumentKind empty.
    EXPECT_EQ(ctx.MedType, WorkContext::NoTypeSelected);
    EXPECT_EQ(ctx.SelMedType, WorkContext::NoTypeSelected);
    EXPECT_TRUE(ctx.DocumentKind.isEmpty());
    EXPECT_EQ(ctx.NodeLevel, QStringLiteral("0"));
    EXPECT_TRUE(ctx.OpenRequest().isEmpty());
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(opened.isEmpty());

    // With the Returned filter and false, the result swaps: no card lookup, and the returned note
    // is shown.
    const auto returned = TreeSelection::clickPatient(ctx, patients[1], false, Filter::Returned);
    EXPECT_FALSE(returned.locateCard);
    EXPECT_TRUE(returned.showReturnedNote);
}

TEST_F(TreeSelectionTest, document_clicks_open_once_and_reload_the_patient_only_when_it_changes)
{
    using A = TreeSelection::ChildAction;
    // This is the first click, and no patient is loaded yet, so the patient is reloaded once
    // before the open.
    EXPECT_EQ(TreeSelection::clickChild(ctx, patients[0], entry(0, QStringLiteral("入院记录"))),
              A::OpenedDocument);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(ctx.MedType, QStringLiteral("入院记录"));
    EXPECT_EQ(ctx.SelMedType, QStringLiteral("入院记录"));
    EXPECT_EQ(ctx.SelectedNode, QStringLiteral("入院记录"));
    EXPECT_EQ(ctx.DocumentKind, QStringLiteral("医"));
    EXPECT_EQ(ctx.NodeLevel, QStringLiteral("1"));
    EXPECT_EQ(ctx.ParentNode, QStringLiteral("1001：陈建华_12"));
    // The request text joins the name, the id and the note type.
    EXPECT_EQ(ctx.OpenRequest(), QStringLiteral("姓名:陈建华住院号:1001病历类型:入院记录"));

    // The same document again: already open, nothing happens.
    EXPECT_EQ(TreeSelection::clickChild(ctx, patients[0], entry(0, QStringLiteral("入院记录"))),
              A::None);
    // A second document of the same patient: no reload of the patient part.
    EXPECT_EQ(TreeSelection::clickChild(ctx, patients[0], entry(0, QStringLiteral("首次病程记录"))),
              A::OpenedDocument);
    // Still 1: a second document of the patient already loaded doesn't reload it.
    EXPECT_EQ(reloads, 1);
    // A document of another patient reloads the patient before the open.
    EXPECT_EQ(TreeSelection::clickChild(ctx, patients[1], entry(1, QStringLiteral("入院记录"))),
              A::OpenedDocument);
    // Switching patient reloaded once more and refreshed the operator's level.
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(ctx.MainDoctorLevel, QStringLiteral("9"));
    // Patient node in between: the same document opens again.
    TreeSelection::clickPatient(ctx, patients[1], false, Filter::All);
    EXPECT_EQ(TreeSelection::clickChild(ctx, patients[1], entry(1, QStringLiteral("入院记录"))),
              A::OpenedDocument);
    // Four opens: the first note, the second note, the other patient's note, and the reopen after
    // the patient click; the repeated click in between added none.
    EXPECT_EQ(opened.size(), 4);
}

TEST_F(TreeSelectionTest, fixed_entries_open_nothing)
{
    using A = TreeSelection::ChildAction;
    // A document is opened first so the checks below can show the fixed entries clearing or
    // replacing its fields.
    TreeSelection::clickChild(ctx, patients[0], entry(0, QStringLiteral("入院记录")));
    opened.clear();
    // The temperature entry returns its own action and clears both the type and the document kind.
    EXPECT_EQ(TreeSelection::clickChild(ctx, patients[0], entry(0, TemperatureKey)),
              A::ShowTemperature);
    EXPECT_EQ(ctx.MedType, WorkContext::NoTypeSelected);
    EXPECT_TRUE(ctx.DocumentKind.isEmpty());
    EXPECT_EQ(TreeSelection::clickChild(ctx, patients[0], entry(0, StandingOrdersKey)), A::None);
    // The order entry's key becomes the type, with no document kind: saving refuses it later.
    EXPECT_EQ(ctx.MedType, StandingOrdersKey);
    // The node level is still set to the child level even though no document opened.
    EXPECT_TRUE(ctx.DocumentKind.isEmpty());
    EXPECT_EQ(ctx.NodeLevel, QStringLiteral("1"));
    EXPECT_TRUE(opened.isEmpty());
}

/*
 * Tests TemplateRules' pure checks. saveRefusal, deleteRefusal and renameRefusal compare the list
 * kind, stored creator, operator and office. useRefusal and panelRefusal judge RecordFacts, which
 * recordFacts() derives from a WorkContext. Each check returns an empty string to allow the action
 * and a refusal message otherwise, so the tables compare strings, and {} means allowed.
 */
#include "support/QtPrinters.h"

#include "core/WorkContext.h"
#include "templates/TemplateRules.h"

#include <gtest/gtest.h>

using namespace TemplateRules;

TEST(TemplateRulesTest, who_may_save_delete_and_rename_a_template)
{
    struct Case
    {
        const char* name;
        ListKind list;
        QString creator, operatorName, office;
        QString save, remove, rename;
    };
    const QString cardio = QStringLiteral("心血管内科"), info = QStringLiteral("信息科");
    // A trailing blank in the stored creator still matches the operator. Saving to the reference
    // list needs the name Manager and the information office together. Deleting and renaming
    // compare only creator and operator.
    const QList<Case> cases = {
        {"own template", ListKind::Own, "吴医生", "吴医生", cardio, {}, {}, {}},
        {"own template, stored with blanks",
         ListKind::Own,
         "吴医生 ",
         "吴医生",
         cardio,
         {},
         {},
         {}},
        {"a colleague's template", ListKind::Own, "周主任", "吴医生", cardio, NoRightToChange,
         NoRightToDelete, NoRightToRename},
        {"reference template, the administrator",
         ListKind::Reference,
         "Manager",
         "Manager",
         info,
         {},
         {},
         {}},
        // The stored creator alone gives nobody the right: only the administrator changes it.
        {"reference template by the administrator, a doctor", ListKind::Reference, "Manager",
         "吴医生", cardio, NoRightToChangeReference, NoRightToDelete, NoRightToRename},
        {"reference template, a ward's user named Manager",
         ListKind::Reference,
         "Manager",
         "Manager",
         cardio,
         NoRightToChangeReference,
         {},
         {}},
        {"reference template of a doctor, the administrator",
         ListKind::Reference,
         "吴医生",
         "Manager",
         info,
         {},
         NoRightToDelete,
         NoRightToRename},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the save check takes the list kind and office.
        EXPECT_EQ(saveRefusal(c.list, c.creator, c.operatorName, c.office), c.save);
        // With no list or office passed, deleting and renaming depend on creator and operator
        // alone. That is why a cardiology user named Manager may delete and rename a reference
        // template but not save it.
        EXPECT_EQ(deleteRefusal(c.creator, c.operatorName), c.remove);
        EXPECT_EQ(renameRefusal(c.creator, c.operatorName), c.rename);
    }
}

namespace {
// Base facts for a usable record: the operator is the main doctor, the node and type name the same
// record type, and the record is open. Each case changes only what it tests.
RecordFacts onRecord()
{
    RecordFacts f;
    f.operatorName = QStringLiteral("吴医生");
    f.mainDoctor = QStringLiteral("吴医生");
    f.selectedNode = QStringLiteral("入院记录");
    f.medType = QStringLiteral("入院记录");
    f.recordOpen = true;
    return f;
}
} // namespace

TEST(TemplateRulesTest, when_a_template_may_go_into_the_record)
{
    struct Case
    {
        const char* name;
        std::function<void(RecordFacts&)> change;
        bool templateShown;
        QString owner;
        QString use;
        QString panel;
    };
    const QString all = QStringLiteral("全院");
    const QList<Case> cases = {
        {"attending doctor on his record", [](RecordFacts&) {}, true, all, {}, {}},
        // The panel asks no rank: a colleague may add a template sheet, not replace the record.
        {"another doctor",
         [](RecordFacts& f) { f.operatorName = QStringLiteral("周主任"); },
         true,
         all,
         OnlyMainDoctorUses,
         {}},
        {"patient node chosen",
         [](RecordFacts& f) {
             // A patient node leaves no record type selected and no record open.
             f.selectedNode = QStringLiteral("1001：陈建华_12");
             f.medType = WorkContext::NoTypeSelected;
             f.recordOpen = false;
         },
         true, all, WrongSelection, ChooseRecordFirst},
        {"nothing chosen since the start",
         [](RecordFacts& f) {
             f.selectedNode.clear();
             f.medType.clear();
             f.recordOpen = false;
         },
         true, all, WrongSelection, ChooseRecordFirst},
        {"an order entry, no record open",
         [](RecordFacts& f) {
             // An order entry names a node and type that are not a record, and nothing is open.
             f.selectedNode = f.medType = QStringLiteral("长期医嘱系统");
             f.recordOpen = false;
         },
         true, all, WrongSelection, ChooseRecordFirst},
        {"no template shown", [](RecordFacts&) {}, false, all, NoTemplateShown, {}},
        {"owner not chosen", [](RecordFacts&) {}, true, QString(), {}, ChooseOwner},
        {"record takes no edits", [](RecordFacts& f) { f.recordReadOnly = true; }, true, all,
         ReadOnlyRecord, ReadOnlyRecord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy per case keeps one case's change out of the next.
        RecordFacts f = onRecord();
        c.change(f);
        EXPECT_EQ(useRefusal(f, c.templateShown), c.use);
        EXPECT_EQ(panelRefusal(f, c.owner), c.panel);
    }
}

TEST(TemplateRulesTest, a_record_is_open_while_its_open_request_stands)
{
    WorkContext ctx;
    ctx.Operator = QStringLiteral("吴医生");
    ctx.setMainDoctor(QStringLiteral("吴医生"));
    ctx.MedType = ctx.SelectedNode = QStringLiteral("入院记录");
    // A matching type and node alone do not make the record open.
    EXPECT_FALSE(recordFacts(ctx, false).recordOpen);
    ctx.setOpenRequest(QStringLiteral("姓名:陈建华住院号:1001病历类型:入院记录"));
    // Setting an open request is what makes recordOpen true. Since the operator is also the main
    // doctor, use is then allowed.
    EXPECT_TRUE(recordFacts(ctx, false).recordOpen);
    EXPECT_TRUE(useRefusal(recordFacts(ctx, false), true).isEmpty());
}

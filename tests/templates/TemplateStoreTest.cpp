/*
 * Checks the template and record-type stores against a database on each engine. It covers listing
 * templates by owner scope, creating them from a type's initial page, numbering them by creation
 * second and keeping quoted text as typed. It also covers the record-type rules for missing types,
 * added records, saved table changes and initial pages. Each test seeds rows through the fixtures,
 * the local addTemplate helper or plain SQL, calls the store functions, then reads the results
 * back through the stores. The suite is instantiated per engine, so each expectation must hold on
 * every engine.
 */
#include "../data/Fixtures.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include "data/RecordTypes.h"
#include "data/Templates.h"

using namespace Fixtures;

namespace {

// Inserts a template row directly, without Templates::create, so the test chooses the number and
// the creation date itself. Every row gets type 入院记录 and the note 无内容, and the creator is 吴医生
// unless a caller names another, as the reference rows do.
void addTemplate(const QSqlDatabase& db, const QString& no, const QString& name,
                 const QString& owner, bool reference = false,
                 const QString& creator = QStringLiteral("吴医生"))
{
    Templates::Row row;
    row.no = no;
    row.name = name;
    row.type = QStringLiteral("入院记录");
    row.note = QStringLiteral("无内容");
    row.operatorName = creator;
    row.holdOperator = owner;
    row.createDate = QStringLiteral("2026-01-01 08:00:00");
    row.reference = reference;
    Templates::insertRow(db, row);
}

// Keeps the names in the order the store returned them, so the list comparisons below also check
// ordering.
QStringList names(const QList<Templates::Listed>& list)
{
    QStringList out;
    for (const Templates::Listed& t : list)
        out << t.name;
    return out;
}

} // namespace

// Adds nothing to DbTest; each test works on its db(), one per engine from the instantiation at
// the end.
class TemplateStoreTest : public DbTest
{
};

TEST_P(TemplateStoreTest, each_scope_lists_exactly_its_owner_s_templates)
{
    const QString cardio = QStringLiteral("心血管内科");
    // The operator's two own templates are inserted against name order: number …01 is 吴的模板2 and
    // …02 is 吴的模板1.
    addTemplate(db(), "20260101080001", "吴的模板2", "吴医生");
    addTemplate(db(), "20260101080002", "吴的模板1", "吴医生");
    addTemplate(db(), "20260101080003", "科室模板", cardio);
    addTemplate(db(), "20260101080004", "全院模板", "全院");
    // Rows owned by another department and by another doctor must appear in none of the three
    // scopes for 吴医生 of 心血管内科.
    addTemplate(db(), "20260101080005", "别科模板", "呼吸内科");
    addTemplate(db(), "20260101080006", "周的模板", "周主任");
    // Reference templates are owned by 全院 like the hospital template, so they belong to the
    // hospital scope as well as to references().
    addTemplate(db(), "20260101080007", "参考模板旧", "全院", true, "Manager");
    addTemplate(db(), "20260101080008", "参考模板新", "全院", true, "Manager");
    const auto list = [&](Templates::Scope s) {
        // The operator is passed with blanks around the name; the Own expectation passing shows
        // the blanks do not stop the match with holdOperator 吴医生.
        return names(Templates::list(db(), s, QStringLiteral(" 吴医生 "), cardio));
    };
    // 吴的模板1 comes first although it was inserted second, so the listing does not follow insertion
    // order.
    EXPECT_EQ(list(Templates::Scope::Own),
              (QStringList{QStringLiteral("吴的模板1"), QStringLiteral("吴的模板2")}));
    // The department's list holds none of the operator's own.
    EXPECT_EQ(list(Templates::Scope::Department), QStringList{QStringLiteral("科室模板")});
    // The hospital scope mixes the plain 全院 template with both reference templates.
    EXPECT_EQ(list(Templates::Scope::Hospital),
              (QStringList{QStringLiteral("全院模板"), QStringLiteral("参考模板新"),
                           QStringLiteral("参考模板旧")}));
    // Only rows inserted with reference set appear here; 全院模板 shares the owner but is left out.
    EXPECT_EQ(names(Templates::references(db())),
              (QStringList{QStringLiteral("参考模板新"), QStringLiteral("参考模板旧")}));
}

TEST_P(TemplateStoreTest, a_new_template_starts_as_its_type_s_initial_page)
{
    // 入院记录 gets a real page containing a placeholder, so its new template must carry that exact
    // text, unfilled.
    const QString page = documentText(QStringLiteral("入院记录 {姓名}"));
    addType(db(), QStringLiteral("入院记录"), QStringLiteral("1"), page);
    addType(db(), QStringLiteral("会诊记录"), QStringLiteral("3"), QStringLiteral("无内容"));
    struct Case
    {
        const char* type;
        QString note;
        // Whether create reports finding a row for the type in the type table.
        bool typeFound;
    };
    const QList<Case> cases = {
        {"入院记录", page, true},
        {"会诊记录", QStringLiteral("无内容"), true},
        // No row in the type table: no content, and the caller is told.
        {"不存在的类型", QStringLiteral("无内容"), false},
        {"", QStringLiteral("无内容"), false},
    };
    // Each case is created one minute after the previous one, so no two of them share a creation
    // second.
    QDateTime at(QDate(2026, 3, 1), QTime(9, 0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Templates::NewTemplate t;
        t.name = QStringLiteral("新模板");
        t.type = QString::fromUtf8(c.type);
        t.operatorName = QStringLiteral("吴医生");
        t.holdOperator = QStringLiteral("吴医生");
        t.created = at;
        at = at.addSecs(60);
        // The new template's note is taken from the type's initial page. It is then read back by
        // the number that create returned.
        const Templates::Created created = Templates::create(db(), t);
        EXPECT_EQ(created.typeFound, c.typeFound);
        const Templates::Template stored = Templates::read(db(), created.no);
        ASSERT_TRUE(stored.found);
        EXPECT_EQ(stored.note, c.note);
        EXPECT_EQ(stored.operatorName, QStringLiteral("吴医生"));
        // The date shown in the listing is the same string that create handed back.
        EXPECT_EQ(stored.listed.createDate, created.createDate);
    }
}

TEST_P(TemplateStoreTest, templates_of_the_same_second_are_both_kept)
{
    Templates::NewTemplate t;
    t.name = QStringLiteral("模板");
    t.operatorName = t.holdOperator = QStringLiteral("吴医生");
    // One second before the minute turns. The second create in that same second is expected to
    // move one second on: 20260301090059 becomes 20260301090100, with createDate 2026-03-01
    // 09:01:00.
    t.created = QDateTime(QDate(2026, 3, 1), QTime(9, 0, 59));
    const Templates::Created first = Templates::create(db(), t);
    const Templates::Created second = Templates::create(db(), t);
    EXPECT_EQ(first.no, QStringLiteral("20260301090059"));
    EXPECT_EQ(second.no, QStringLiteral("20260301090100"));
    EXPECT_EQ(second.createDate, QStringLiteral("2026-03-01 09:01:00"));
    // Neither row replaced the other: the operator's own list has both.
    EXPECT_EQ(Templates::list(db(), Templates::Scope::Own, t.operatorName, {}).size(), 2);
}

TEST_P(TemplateStoreTest, quotes_in_names_numbers_and_texts_are_stored_as_typed)
{
    // Single and double quotes appear in the name, type, operator and note, so any quoting in the
    // stored text would show in the read-back.
    const QString name = QStringLiteral("O'Neil的\"模板\"");
    const QString note = documentText(QStringLiteral("患者说：'我不痛了'；\"好\""));
    Templates::NewTemplate t;
    t.name = name;
    t.type = QStringLiteral("入院'记录");
    t.operatorName = QStringLiteral("O'Neil");
    t.holdOperator = QStringLiteral("O'Neil");
    t.created = QDateTime(QDate(2026, 3, 1), QTime(9, 0, 0));
    t.note = note;
    const QString no = Templates::create(db(), t).no;
    // rename and saveNote each return 1 for this template. Each appends one more quote, so the
    // read-back values can be told apart from those that create inserted.
    EXPECT_EQ(Templates::rename(db(), no, name + QStringLiteral("'"), t.type), 1);
    EXPECT_EQ(Templates::saveNote(db(), no, note + QStringLiteral("'")), 1);
    const Templates::Template stored = Templates::read(db(), no);
    EXPECT_EQ(stored.listed.name, name + QStringLiteral("'"));
    EXPECT_EQ(stored.listed.type, QStringLiteral("入院'记录"));
    EXPECT_EQ(stored.note, note + QStringLiteral("'"));
    // An owner containing a quote still matches in the Own scope.
    EXPECT_EQ(Templates::list(db(), Templates::Scope::Own, QStringLiteral("O'Neil"), {}).size(), 1);
    // remove returns 1, and afterwards read reports the number as not found.
    EXPECT_EQ(Templates::remove(db(), no), 1);
    EXPECT_FALSE(Templates::read(db(), no).found);
}

TEST_P(TemplateStoreTest, the_types_a_patient_lacks_compare_names_without_trailing_blanks)
{
    // The type name has a trailing blank here, while the patient's record of that type has none.
    addType(db(), QStringLiteral("入院记录 "), QStringLiteral("1"), QStringLiteral("无内容"));
    addType(db(), QStringLiteral("首次病程记录"), QStringLiteral("6"), QStringLiteral("无内容"));
    addType(db(), QStringLiteral("日常病程记录"), QStringLiteral("2"), QStringLiteral("无内容"));
    addRecord(db(), QStringLiteral("1001"), QStringLiteral("入院记录"), QStringLiteral("1"),
              QStringLiteral("无内容"), QStringLiteral("2026-01-01 08:00:00"));
    // The reverse case: the record's type name carries two trailing blanks and the type table's
    // name has none.
    addRecord(db(), QStringLiteral("1001"), QStringLiteral("首次病程记录  "), QStringLiteral("6"),
              QStringLiteral("无内容"), QStringLiteral("2026-01-01 08:00:00"));
    // A record without a type name (written by other software) hides nothing.
    Sql::exec(db(), QStringLiteral("INSERT INTO EH_MedNote (PatId, DocNurse) VALUES (?, ?)"),
              {QStringLiteral("1001"), QStringLiteral("医")});
    QStringList lacking;
    for (const RecordTypes::Choice& c : RecordTypes::missingFor(db(), QStringLiteral("1001")))
        lacking << c.medType;
    // Both the padded matches count as present, and the row with a null type name matches nothing,
    // so only 日常病程记录 is lacking.
    EXPECT_EQ(lacking, QStringList{QStringLiteral("日常病程记录")});
    // Patient 1002 has no records, so all three types are lacking.
    EXPECT_EQ(RecordTypes::missingFor(db(), QStringLiteral("1002")).size(), 3);
}

TEST_P(TemplateStoreTest, added_records_are_never_saved_doctor_s_documents_of_their_type)
{
    addType(db(), QStringLiteral("入院记录"), QStringLiteral("1"), QStringLiteral("无内容"));
    addType(db(), QStringLiteral("会诊记录"), QStringLiteral(" 3 "), QStringLiteral("无内容"));
    addType(db(), QStringLiteral("出院记录"), QStringLiteral("5"), QStringLiteral("无内容"));
    RecordTypes::NewRecords who;
    // The patient id is padded too, yet the columns are read back under 1001.
    who.patId = QStringLiteral(" 1001 ");
    who.patName = QStringLiteral("O'Brien 陈");
    who.inDate = QStringLiteral("2026-12-01 09:30:00");
    who.operatorName = QStringLiteral("吴医生");
    who.mainDoctor = QStringLiteral("吴医生");
    who.mainNarrative = QStringLiteral("胸痛'2小时");
    // 已删除的类型 has no row in the type table, so it adds nothing and the count is 2.
    const int added = RecordTypes::addRecords(
        db(), who,
        {QStringLiteral("入院记录"), QStringLiteral("会诊记录"), QStringLiteral("已删除的类型")});
    EXPECT_EQ(added, 2);
    const QString type = QStringLiteral("会诊记录");
    EXPECT_EQ(column(db(), "MedNote", "1001", type), QStringLiteral("无内容"));
    EXPECT_EQ(column(db(), "MarkState", "1001", type), QStringLiteral("1"));
    EXPECT_EQ(column(db(), "DocNurse", "1001", type), QStringLiteral("医"));
    EXPECT_EQ(column(db(), "Traces", "1001", type), QStringLiteral("3"));
    EXPECT_EQ(column(db(), "PatName", "1001", type), QStringLiteral("O'Brien 陈"));
    EXPECT_EQ(column(db(), "MainNarrative", "1001", type), QStringLiteral("胸痛'2小时"));
    EXPECT_EQ(column(db(), "InDate", "1001", type), QStringLiteral("2026-12-01 09:30:00"));
    // RegDate is set when the record is added, so only its length is checked: 19 characters, the
    // same yyyy-MM-dd hh:mm:ss form as InDate.
    EXPECT_EQ(column(db(), "RegDate", "1001", type).size(), 19);
    // A type the patient has meanwhile been given is passed over, not doubled.
    EXPECT_EQ(RecordTypes::addRecords(db(), who,
                                      {QStringLiteral("入院记录"), QStringLiteral("出院记录")}),
              1);
    // 入院记录 and 会诊记录 from the first call, plus 出院记录 from the second.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("SELECT count(*) FROM EH_MedNote")).toInt(), 3);
    // The first delete removes the record; the second finds nothing and returns 0.
    EXPECT_EQ(RecordTypes::deleteRecord(db(), QStringLiteral("1001"), type), 1);
    EXPECT_EQ(RecordTypes::deleteRecord(db(), QStringLiteral("1001"), type), 0);
}

TEST_P(TemplateStoreTest, the_type_table_gives_types_without_a_page_no_content)
{
    // A type stored with an empty page, as opposed to 外来类型 below, which has a null page.
    addType(db(), QStringLiteral("入院记录"), QStringLiteral("1"), QStringLiteral(""));
    addType(db(), QStringLiteral("会诊记录"), QStringLiteral("3"), QStringLiteral("无内容"));
    // Only MedId and MedType are given, so InitialPage stays null.
    Sql::exec(db(), QStringLiteral("INSERT INTO EH_MedType (MedId, MedType) VALUES (?, ?)"),
              {9, QStringLiteral("外来类型")});
    QList<RecordTypes::TableRow> rows = RecordTypes::table(db());
    ASSERT_EQ(rows.size(), 3);
    RecordTypes::TableChanges changes;
    // The second row is renamed, with a quote in the new name, and its traces are changed; it is
    // then sent as an update.
    rows[1].medType = QStringLiteral("会诊记录'甲");
    rows[1].traces = QStringLiteral("4");
    changes.updated = {rows[1]};
    changes.inserted = {{0, 20, QStringLiteral("新类型"), QStringLiteral("1"), QStringLiteral("2"),
                         QStringLiteral("公用")}};
    // saveTable takes deleted, updated and inserted lists in one change set; here only updated and
    // inserted are filled.
    RecordTypes::saveTable(db(), changes);
    const auto page = [&](const QString& type) {
        return Sql::scalar(
            db(), QStringLiteral("SELECT InitialPage FROM EH_MedType WHERE MedType = ?"), {type});
    };
    // Both the empty page and the new type's page read back as 无内容.
    EXPECT_EQ(page(QStringLiteral("入院记录")).toString(), QStringLiteral("无内容"));
    EXPECT_EQ(page(QStringLiteral("新类型")).toString(), QStringLiteral("无内容"));
    // A page nobody ever set (null) is left as it is; every reader takes it as none.
    EXPECT_TRUE(page(QStringLiteral("外来类型")).isNull());
    // The renamed type replaces 会诊记录 and the inserted type is added, giving four names.
    QStringList names = RecordTypes::names(db());
    EXPECT_EQ(names, (QStringList{QStringLiteral("入院记录"), QStringLiteral("会诊记录'甲"),
                                  QStringLiteral("外来类型"), QStringLiteral("新类型")}));
    // The change set is cleared so the update and insert are not applied again along with the
    // deletion.
    changes = {};
    changes.deleted = {rows[2].id};
    RecordTypes::saveTable(db(), changes);
    // Four rows before the deletion, three after.
    EXPECT_EQ(RecordTypes::table(db()).size(), 3);
}

TEST_P(TemplateStoreTest, an_initial_page_is_stored_and_deleted_by_number_and_name)
{
    // The type name carries a trailing blank; the name from list() is passed back unchanged to the
    // calls below.
    addType(db(), QStringLiteral("入院记录 "), QStringLiteral("1"), QStringLiteral("无内容"));
    const RecordTypes::Listed listed = RecordTypes::list(db()).first();
    const QString text = documentText(QStringLiteral("主诉：{主诉}'"));
    EXPECT_EQ(RecordTypes::saveInitialPage(db(), listed.medId, listed.medType, text), 1);
    EXPECT_EQ(RecordTypes::page(db(), listed.medId).initialPage, text);
    // Both number and name must match: the same number with another name changes no row and
    // returns 0.
    EXPECT_EQ(RecordTypes::saveInitialPage(db(), listed.medId, QStringLiteral("别的类型"), text),
              0);
    // deleteType also goes by number and name. After it, reading the page by number finds nothing.
    EXPECT_EQ(RecordTypes::deleteType(db(), listed.medId, listed.medType), 1);
    EXPECT_FALSE(RecordTypes::page(db(), listed.medId).found);
}

// Runs every test of the suite once for each engine in allEngines(), naming each run with
// EngineName().
INSTANTIATE_TEST_SUITE_P(Engines, TemplateStoreTest, testing::ValuesIn(allEngines()), EngineName());

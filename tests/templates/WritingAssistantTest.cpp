/*
 * Checks the writing-aid snippet book and its dialog once for each database engine the suite is
 * instantiated with. Rows go straight into EH_WriteHelp through WriteHelpRows, and then a
 * WritingHelpBook built on the fixture's database and work context is asked for owners, keyword
 * trees, texts, additions, changes, deletions and fills into a DocumentEditor. Each outcome is
 * judged by the return value together with the last message the recording sink got. Each expected
 * message is checked right after its call, before the next call records another. The dialog test
 * drives the same rules through the widgets and actions the dialog exposes.
 */
#include "WritingAidsFixture.h"

#include "data/Sql.h"
#include "editor/DocumentEditor.h"
#include "editor/EditRequest.h"
#include "templates/PlainTextBox.h"
#include "templates/WritingAssistantDialog.h"
#include "templates/WritingHelpBook.h"

#include <QAction>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

using Scope = WritingHelpBook::Scope;

// The keyword tree as lines: keywords, and their snippets indented by a tab.
QStringList lines(const std::optional<QList<WritingHelpBook::Keyword>>& keywords)
{
    QStringList out;
    // An empty optional gives an empty list, so a scope with no rows and a failed lookup compare
    // the same here.
    for (const auto& k : keywords.value_or(QList<WritingHelpBook::Keyword>())) {
        out << k.keyword;
        for (const auto& e : k.entries)
            out << QLatin1Char('\t') + e.description;
    }
    return out;
}

} // namespace

class WritingAssistantTest : public WritingAidsTest
{
protected:
    // The insert takes number, keyword, description, text, creator, owner, which is not this
    // helper's parameter order, so callers pass owner before creator.
    void store(const QString& number, const QString& keyword, const QString& description,
               const QString& owner, const QString& creator, const QString& text)
    {
        WriteHelpRows::insert(db(), {number, keyword, description, text, creator, owner});
    }
    WritingHelpBook book() { return WritingHelpBook(db(), ctx); }
    int rows()
    {
        // Counts every snippet whatever its owner, so a refused add or delete can be shown to have
        // written nothing.
        return Sql::scalar(db(), QStringLiteral("SELECT count(*) FROM EH_WriteHelp")).toInt();
    }
};

TEST_P(WritingAssistantTest, each_owner_option_shows_only_that_owners_snippets)
{
    store(QStringLiteral("20250101000001"), QStringLiteral("心率"), QStringLiteral("自己的"), Own,
          Own, QStringLiteral("72"));
    store(QStringLiteral("20250101000002"), QStringLiteral("心率"), QStringLiteral("本科的"),
          Office, Colleague, QStringLiteral("80"));
    store(QStringLiteral("20250101000003"), QStringLiteral("饮食"), QStringLiteral("全院的"),
          QStringLiteral("全院"), Colleague, QStringLiteral("低盐"));
    // A colleague's own snippet is nobody else's, not even his department's.
    store(QStringLiteral("20250101000004"), QStringLiteral("心率"), QStringLiteral("同事的"),
          Colleague, Colleague, QStringLiteral("90"));
    const WritingHelpBook b = book();
    struct Case
    {
        Scope scope;
        QString owner;
        QStringList tree;
    };
    // Each scope maps to one owner string: Own to the writer's name, Department to her office,
    // Hospital to the literal 全院. The tree holds only rows with exactly that owner, so the
    // colleague's row 000004 shows in none of the three.
    const QList<Case> cases = {
        {Scope::Own, Own, {QStringLiteral("心率"), QStringLiteral("\t自己的")}},
        {Scope::Department, Office, {QStringLiteral("心率"), QStringLiteral("\t本科的")}},
        {Scope::Hospital,
         QStringLiteral("全院"),
         {QStringLiteral("饮食"), QStringLiteral("\t全院的")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owner.toStdString());
        EXPECT_EQ(b.owner(c.scope), c.owner);
        EXPECT_EQ(lines(b.keywords(c.scope)), c.tree);
    }
    // Lookup by number ignores scope; an unknown number yields an empty optional, not an empty
    // string.
    EXPECT_EQ(b.text(QStringLiteral("20250101000002")), QStringLiteral("80"));
    EXPECT_FALSE(b.text(QStringLiteral("19990101000000")).has_value());
}

TEST_P(WritingAssistantTest, new_snippets_need_every_box_and_a_description_nobody_uses)
{
    store(QStringLiteral("20250101000001"), QStringLiteral("饮食"), QStringLiteral("低盐低脂"),
          QStringLiteral("全院"), Colleague, QStringLiteral("低盐低脂饮食"));
    const WritingHelpBook b = book();
    struct Case
    {
        QString keyword, description, text;
        const char* message;
    };
    // The first three cases leave one box empty or blank; a lone space counts as empty. The last
    // two reuse the stored description, bare and then padded, under another keyword and scope, so
    // the duplicate check trims before comparing.
    const QList<Case> cases = {
        {QString(), QStringLiteral("说明"), QStringLiteral("内容"), "信息不全,请重新录入！"},
        {QStringLiteral("关键字"), QStringLiteral(" "), QStringLiteral("内容"),
         "信息不全,请重新录入！"},
        {QStringLiteral("关键字"), QStringLiteral("说明"), QString(), "信息不全,请重新录入！"},
        // Unique over the whole table: another keyword and another owner do not matter.
        {QStringLiteral("心率"), QStringLiteral("低盐低脂"), QStringLiteral("内容"),
         "说明不能重复，请修改说明！"},
        {QStringLiteral("心率"), QStringLiteral(" 低盐低脂 "), QStringLiteral("内容"),
         "说明不能重复，请修改说明！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.keyword + QLatin1Char('|') + c.description).toStdString());
        // Every case must be refused and must name its own reason in the last message.
        EXPECT_FALSE(b.add(c.keyword, c.description, c.text, Scope::Own, noon()));
        EXPECT_EQ(messages.last(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(rows(), 1);

    // Quotes are stored as typed; two snippets in one second get two numbers.
    const auto first = b.add(QStringLiteral("O'Neil"), QStringLiteral("说明 \"甲\""),
                             QStringLiteral(" 'x' "), Scope::Department, noon());
    const auto second = b.add(QStringLiteral("O'Neil"), QStringLiteral("说明 '乙'"),
                              QStringLiteral("y"), Scope::Department, noon());
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(messages.last(), QStringLiteral("档案保存成功！"));
    EXPECT_EQ(lines(b.keywords(Scope::Department)),
              (QStringList{QStringLiteral("O'Neil"), QStringLiteral("\t说明 \"甲\""),
                           QStringLiteral("\t说明 '乙'")}));
    // The text was saved as " 'x' " and comes back as "'x'": the outer spaces are trimmed, the
    // inner quotes are kept.
    EXPECT_EQ(b.text(*first), QStringLiteral("'x'"));
    EXPECT_FALSE(messages.hasError());
}

TEST_P(WritingAssistantTest, only_the_creator_changes_or_deletes_and_descriptions_stay_unique)
{
    store(QStringLiteral("20250101000001"), QStringLiteral("心率"), QStringLiteral("同事的"),
          QStringLiteral("全院"), Colleague, QStringLiteral("90"));
    store(QStringLiteral("20250101000002"), QStringLiteral("心率"), QStringLiteral("自己的"),
          QStringLiteral("全院"), Own, QStringLiteral("72"));
    const WritingHelpBook b = book();
    // Number 000002 is her own, yet an empty description is refused with the selection message.
    EXPECT_FALSE(b.mayChange(QStringLiteral("20250101000002"), QString()));
    EXPECT_EQ(messages.last(), QStringLiteral("不正确的选择方式！"));
    // Row 000001 is owned by 全院 but created by the colleague; the right to change it follows the
    // creator, not the owner.
    EXPECT_FALSE(b.mayChange(QStringLiteral("20250101000001"), QStringLiteral("同事的")));
    EXPECT_EQ(messages.last(), QStringLiteral("你无权修改此记录！！！"));
    EXPECT_FALSE(b.remove(QStringLiteral("20250101000001")));
    EXPECT_EQ(messages.last(), QStringLiteral("你无权删除此记录！！！"));
    // The selection may have moved to the colleague's snippet after the change began.
    EXPECT_TRUE(b.mayChange(QStringLiteral("20250101000002"), QStringLiteral("自己的")));
    // A passing mayChange on one number does not carry over: change checks the creator again for
    // the number it is given.
    EXPECT_FALSE(
        b.change(QStringLiteral("20250101000001"), QStringLiteral("改"), QStringLiteral("改")));
    EXPECT_EQ(messages.last(), QStringLiteral("你无权修改此记录！！！"));
    EXPECT_EQ(b.text(QStringLiteral("20250101000001")), QStringLiteral("90"));
    // Changing into a description in use would break the table's rule: refused in words.
    EXPECT_FALSE(
        b.change(QStringLiteral("20250101000002"), QStringLiteral("同事的"), QStringLiteral("72")));
    // The target description belongs to another row, so uniqueness is checked across rows whatever
    // their creator.
    EXPECT_EQ(messages.last(), QStringLiteral("说明不能重复，请修改说明！"));
    // A snippet without a description could never be chosen for a change again.
    EXPECT_FALSE(
        b.change(QStringLiteral("20250101000002"), QStringLiteral(" "), QStringLiteral("72")));
    EXPECT_EQ(messages.last(), QStringLiteral("信息不全,请重新录入！"));
    // Both padded values are trimmed, and keeping the row's own description is not counted as a
    // duplicate.
    EXPECT_TRUE(b.change(QStringLiteral("20250101000002"), QStringLiteral(" 自己的 "),
                         QStringLiteral(" 75 ")));
    EXPECT_EQ(messages.last(), QStringLiteral("修改成功！"));
    EXPECT_EQ(b.text(QStringLiteral("20250101000002")), QStringLiteral("75"));

    // Answers are queued for the confirmation question; false cancels, and the question itself is
    // then the last message.
    messages.answers = {false};
    EXPECT_FALSE(b.remove(QStringLiteral("20250101000002")));
    EXPECT_EQ(messages.last(), QStringLiteral("确定要删除吗？"));
    messages.answers = {true};
    EXPECT_TRUE(b.remove(QStringLiteral("20250101000002")));
    EXPECT_EQ(messages.last(), QStringLiteral("删除成功！！！"));
    // Only the colleague's row is left.
    EXPECT_EQ(rows(), 1);
    EXPECT_FALSE(messages.hasError());
}

TEST_P(WritingAssistantTest, fill_replaces_every_braced_keyword_and_says_when_there_is_none)
{
    const WritingHelpBook b = book();
    DocumentEditor editor;
    // Two exact {心率} and one {心率 } with an inner space; only exact matches are to be replaced.
    editor.InsertText(QStringLiteral("心率{心率}次/分，复查心率{心率}次/分，{心率 }不是。"));
    // No record open.
    EXPECT_FALSE(b.fill(editor, QStringLiteral("心率"), QStringLiteral("72")));
    EXPECT_EQ(messages.last(), QStringLiteral("请先打开要书写的病历。"));
    // The book was built before this, so it reads the open request from ctx at fill time.
    ctx.setOpenRequest(QStringLiteral("入院记录"));

    EXPECT_FALSE(b.fill(editor, QStringLiteral("血压"), QStringLiteral("120/80")));
    EXPECT_EQ(messages.last(), QStringLiteral("病历中没有“{血压}”，未作替换。"));
    EXPECT_FALSE(b.fill(editor, QString(), QStringLiteral("72")));
    EXPECT_EQ(messages.last(), QStringLiteral("不正确的选择方式！"));

    // The record's rules see the change first and may refuse it.
    bool refuse = true;
    // The handler runs before any change is made and can refuse it through the request.
    QObject::connect(&editor, &DocumentEditor::BeforeEdit, [&](EditRequest* r) {
        if (refuse)
            r->refuse();
    });
    messages.shown.clear();
    EXPECT_FALSE(b.fill(editor, QStringLiteral("心率"), QStringLiteral("72")));
    // A refusal by the record's rules shows no message from fill.
    EXPECT_TRUE(messages.shown.isEmpty());
    refuse = false;
    editor.SetDocumentMode(DocumentMode::ReadOnly);
    EXPECT_FALSE(b.fill(editor, QStringLiteral("心率"), QStringLiteral("72")));
    EXPECT_EQ(messages.last(), QStringLiteral("此病历为只读，不能修改。"));
    // The read-only refusal leaves the braced keyword in place.
    EXPECT_TRUE(editor.GetPlainText().contains(QStringLiteral("{心率}")));

    editor.SetDocumentMode(DocumentMode::Free);
    EXPECT_TRUE(b.fill(editor, QStringLiteral("心率"), QStringLiteral("72")));
    EXPECT_EQ(messages.last(), QStringLiteral("引用成功！"));
    // Both exact matches become 72 and the spaced variant stays as typed.
    EXPECT_EQ(editor.GetPlainText(), QStringLiteral("心率72次/分，复查心率72次/分，{心率 }不是。"));
}

TEST_P(WritingAssistantTest, the_dialog_shows_descriptions_exactly_and_changes_step_by_step)
{
    // Descriptions that look like the numbers the tree shows after them.
    store(QStringLiteral("20250101000001"), QStringLiteral("心率"), QStringLiteral("快:20250101"),
          Own, Own, QStringLiteral("108"));
    store(QStringLiteral("20250101000002"), QStringLiteral("心率"), QStringLiteral("慢"), Own, Own,
          QStringLiteral("50"));
    DocumentEditor editor;
    WritingAssistantDialog dialog(db(), ctx, editor);
    // Saves then take their time from noon() instead of the real clock.
    dialog.setClock(noon);
    EXPECT_FALSE(dialog.keywordBox()->isEnabled());
    EXPECT_FALSE(dialog.finishChangeAction()->isVisible());
    QTreeWidget* tree = dialog.tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* keyword = tree->topLevelItem(0);
    ASSERT_EQ(keyword->childCount(), 2);
    // A child node shows description, colon and number, so a description that itself has a colon
    // and digits must still yield the stored number and description on click.
    EXPECT_EQ(keyword->child(0)->text(0), QStringLiteral("快:20250101:20250101000001"));

    // Clicking a snippet node fills keyword, description, number and text from the stored row.
    dialog.clickNode(keyword->child(0));
    EXPECT_EQ(dialog.keywordBox()->text(), QStringLiteral("心率"));
    EXPECT_EQ(dialog.descriptionBox()->text(), QStringLiteral("快:20250101"));
    EXPECT_EQ(dialog.number(), QStringLiteral("20250101000001"));
    EXPECT_EQ(dialog.textBox()->toPlainText(), QStringLiteral("108"));
    // A keyword node fills the keyword and leaves the text box as it was.
    dialog.clickNode(keyword);
    EXPECT_EQ(dialog.keywordBox()->text(), QStringLiteral("心率"));
    EXPECT_EQ(dialog.textBox()->toPlainText(), QStringLiteral("108"));

    dialog.clickNode(keyword->child(1));
    // Actions are found by their caption, padding spaces included.
    dialog.action(QStringLiteral("   修改   "))->trigger();
    // While changing, add and delete are off and the keyword is locked; only description and text
    // can be edited.
    EXPECT_TRUE(dialog.isChanging());
    EXPECT_FALSE(dialog.action(QStringLiteral("新增"))->isEnabled());
    EXPECT_FALSE(dialog.action(QStringLiteral("删除"))->isEnabled());
    EXPECT_FALSE(dialog.keywordBox()->isEnabled());
    EXPECT_TRUE(dialog.descriptionBox()->isEnabled());
    dialog.descriptionBox()->setText(QStringLiteral("心动过缓"));
    dialog.textBox()->setPlainText(QStringLiteral("48"));
    dialog.finishChangeAction()->trigger();
    EXPECT_EQ(messages.last(), QStringLiteral("修改成功！"));
    EXPECT_FALSE(dialog.isChanging());
    EXPECT_TRUE(dialog.action(QStringLiteral("新增"))->isEnabled());
    // The tree is rebuilt after the change, so the node shows the new description with the same
    // number.
    EXPECT_EQ(dialog.tree()->topLevelItem(0)->child(1)->text(0),
              QStringLiteral("心动过缓:20250101000002"));

    // New snippets go under the chosen owner; 本科 then shows only the department's.
    dialog.action(QStringLiteral("新增"))->trigger();
    // Add unlocks the keyword box and keeps the keyword of the last selection.
    EXPECT_TRUE(dialog.keywordBox()->isEnabled());
    EXPECT_EQ(dialog.keywordBox()->text(), QStringLiteral("心率"));
    // Switching scope reloads the tree for the department, which has no snippets yet.
    dialog.setScope(Scope::Department);
    EXPECT_EQ(dialog.tree()->topLevelItemCount(), 0);
    dialog.descriptionBox()->setText(QStringLiteral("科室常用"));
    dialog.textBox()->setPlainText(QStringLiteral("80"));
    dialog.action(QStringLiteral("保存"))->trigger();
    EXPECT_EQ(messages.last(), QStringLiteral("档案保存成功！"));
    EXPECT_EQ(dialog.tree()->topLevelItemCount(), 1);
    // After a successful save the keyword box is cleared for the next entry.
    EXPECT_TRUE(dialog.keywordBox()->text().isEmpty());
    EXPECT_FALSE(messages.hasError());
}

// One instantiation per engine from allEngines(), named by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, WritingAssistantTest, testing::ValuesIn(allEngines()),
                         EngineName());

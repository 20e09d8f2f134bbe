/*
 * Exercises small templates through SmallTemplateBook on each engine, and through the picker,
 * browser and maintenance windows. It covers listing by owner and by outline, numbering new items
 * from the clock, the rule that only an item's creator may change or delete it, scrambled storage,
 * and the messages each path shows. Rows from other workstations are written directly with
 * SmallTemplateRows::insert, their text scrambled under the small-template key, so reading them
 * takes the same path as the book's own items. The fixture's messages record what was shown and
 * supply the answers to confirmation questions.
 */
#include "WritingAidsFixture.h"

#include "core/ScramblerKeys.h"
#include "data/Sql.h"
#include "data/TextScrambler.h"
#include "editor/DocumentEditor.h"
#include "templates/PlainTextBox.h"
#include "templates/SmallTemplateBook.h"
#include "templates/SmallTemplateBrowser.h"
#include "templates/SmallTemplateMaintenance.h"
#include "templates/SmallTemplatePicker.h"
#include "templates/WritingAids.h"
#include "ui/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QTimer>

namespace {

using Item = SmallTemplateBook::Item;

// An empty optional, a failed read, gives an empty list, so it compares as no items.
QStringList names(const std::optional<QList<Item>>& items)
{
    QStringList out;
    for (const Item& i : items.value_or(QList<Item>()))
        out << i.name;
    return out;
}

} // namespace

class SmallTemplateTest : public WritingAidsTest
{
protected:
    // An item as another workstation stored it.
    void store(const QString& number, const QString& outline, const QString& name,
               const QString& owner, const QString& creator, const QString& text)
    {
        // The text column holds scrambled text, so it is scrambled here as the book would store
        // it.
        SmallTemplateRows::insert(db(), {number, outline, name, owner, creator,
                                         ScrambleText(text, ScramblerKeys::smallTemplates())});
    }
    QString storedText(const QString& number)
    {
        // Reads the stored column directly, past the book, to see the scrambled form.
        return Sql::scalar(db(), QStringLiteral("SELECT xmxxnr FROM EH_SmallTemplet WHERE xh = ?"),
                           {number})
            .toString();
    }
    SmallTemplateBook book() { return SmallTemplateBook(db(), ctx); }
};

TEST_P(SmallTemplateTest, lists_follow_the_owner_in_the_picker_and_the_outline_in_maintenance)
{
    const SmallTemplateBook b = book();
    // The system owner can be browsed but is missing from newItemOwners, so a new item cannot be
    // given to it.
    EXPECT_EQ(b.owners(),
              (QStringList{Own, Office, QStringLiteral("全院"), QStringLiteral("系统")}));
    EXPECT_EQ(b.newItemOwners(), (QStringList{Own, Office, QStringLiteral("全院")}));
    ASSERT_TRUE(b.add(QStringLiteral("体格检查"), QStringLiteral("自己的"), QStringLiteral("甲"),
                      Own, noon()));
    ASSERT_TRUE(b.add(QStringLiteral("体格检查"), QStringLiteral("科室的"), QStringLiteral("乙"),
                      Office, noon()));
    ASSERT_TRUE(b.add(QStringLiteral("体格检查"), QStringLiteral("全院的"), QStringLiteral("丙"),
                      QStringLiteral("全院"), noon()));
    // Rows for owners the writer cannot pick are stored directly.
    store(QStringLiteral("20250101000000"), QStringLiteral("病程记录"), QStringLiteral("同事的"),
          Colleague, Colleague, QStringLiteral("丁"));
    store(QStringLiteral("20250101000001"), QStringLiteral("常用语"), QStringLiteral("系统的"),
          QStringLiteral("系统"), QStringLiteral("Manager"), QStringLiteral("戊"));

    struct Case
    {
        QString owner;
        QStringList outlines;
        QStringList pickerItems; // of 体格检查
    };
    // Each owner sees only its own outlines. The system and the colleague own nothing under 体格检查,
    // so their picker lists are empty.
    const QList<Case> cases = {
        {Own, {QStringLiteral("体格检查")}, {QStringLiteral("自己的")}},
        {Office, {QStringLiteral("体格检查")}, {QStringLiteral("科室的")}},
        {QStringLiteral("全院"), {QStringLiteral("体格检查")}, {QStringLiteral("全院的")}},
        {QStringLiteral("系统"), {QStringLiteral("常用语")}, {}},
        {Colleague, {QStringLiteral("病程记录")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owner.toStdString());
        EXPECT_EQ(b.outlines(c.owner), c.outlines);
        EXPECT_EQ(names(b.items(QStringLiteral("体格检查"), c.owner)), c.pickerItems);
    }
    // Maintenance lists an outline's items whoever owns them, by number.
    EXPECT_EQ(names(b.itemsOfOutline(QStringLiteral("体格检查"))),
              (QStringList{QStringLiteral("自己的"), QStringLiteral("科室的"),
                           QStringLiteral("全院的")}));
    // The choice lists of a new item hold every outline in use, whoever owns it.
    QStringList all = b.allOutlines().value_or(QStringList());
    all.sort();
    QStringList expected = {QStringLiteral("体格检查"), QStringLiteral("常用语"),
                            QStringLiteral("病程记录")};
    expected.sort();
    EXPECT_EQ(all, expected);
    EXPECT_FALSE(messages.hasError());
}

TEST_P(SmallTemplateTest, texts_and_names_with_quotes_and_line_breaks_are_stored_as_typed)
{
    const SmallTemplateBook b = book();
    const QString outline = QStringLiteral("O'Neil \"常用\"");
    // The name looks like an SQL statement and must come back unchanged, like the quotes in the
    // outline.
    const QString name = QStringLiteral("它's; DROP TABLE EH_SmallTemplet; --");
    // Single and double quotes, LF and CRLF breaks, a tab and a character outside the Basic
    // Multilingual Plane.
    const QString text = QStringLiteral("第一行 'single' \"double\"\n第二行\r\n\t缩进😀");
    const auto first = b.add(outline, name, text, Own, noon());
    const auto second = b.add(outline, name, text, Own, noon());
    ASSERT_TRUE(first && second);
    // Both made within one second: the second takes the next free number.
    EXPECT_EQ(*first, QStringLiteral("20260301120000"));
    EXPECT_EQ(*second, QStringLiteral("20260301120001"));
    EXPECT_EQ(messages.last(), QStringLiteral("项目数据保存成功！"));
    EXPECT_EQ(b.outlines(Own), QStringList{outline});
    EXPECT_EQ(names(b.items(outline, Own)), (QStringList{name, name}));
    EXPECT_EQ(b.text(*first), text);
    EXPECT_EQ(b.text(*second), text);
    // Stored scrambled, and differently each time.
    EXPECT_NE(storedText(*first), storedText(*second));
    EXPECT_FALSE(storedText(*first).contains(QStringLiteral("第一行")));
}

TEST_P(SmallTemplateTest, new_items_without_outline_or_name_are_refused)
{
    const SmallTemplateBook b = book();
    // An outline or name that is empty or only blanks is refused, each with the same single
    // message.
    const QList<QPair<QString, QString>> cases = {
        {QString(), QStringLiteral("项目")},
        {QStringLiteral("提纲"), QString()},
        {QStringLiteral("  "), QStringLiteral("项目")},
        {QStringLiteral("提纲"), QStringLiteral("\t ")},
    };
    for (const auto& [outline, name] : cases) {
        SCOPED_TRACE((outline + QLatin1Char('|') + name).toStdString());
        messages.shown.clear();
        EXPECT_FALSE(b.add(outline, name, QStringLiteral("内容"), Own, noon()));
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("提纲或项目不能为空！")});
    }
    // None of the refused items reached the table.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("SELECT count(*) FROM EH_SmallTemplet")).toInt(), 0);
}

TEST_P(SmallTemplateTest, only_the_creator_changes_or_deletes_an_item)
{
    // The first item is owned by the writer but created by the colleague; the second is owned by
    // the whole hospital but created by the writer. The creator, not the owner, decides who may
    // change it.
    store(QStringLiteral("20250101000000"), QStringLiteral("提纲"), QStringLiteral("同事的"), Own,
          Colleague, QStringLiteral("同事写的"));
    store(QStringLiteral("20250101000001"), QStringLiteral("提纲"), QStringLiteral("自己的"),
          QStringLiteral("全院"), Own, QStringLiteral("自己写的"));
    const SmallTemplateBook b = book();

    // Owned by the writer, but created by a colleague: still the colleague's to change.
    EXPECT_FALSE(b.change(QStringLiteral("20250101000000"), QStringLiteral("改")));
    EXPECT_EQ(messages.last(),
              QStringLiteral("您无权修改此并保存此病历！\r陈志刚有删修改并保存此病历的权限"));
    EXPECT_FALSE(b.remove(QStringLiteral("20250101000000")));
    EXPECT_EQ(messages.last(), QStringLiteral("您无权删除此项目！只有维护此模板的操作员有此权限"));
    EXPECT_EQ(b.text(QStringLiteral("20250101000000")), QStringLiteral("同事写的"));

    EXPECT_TRUE(b.change(QStringLiteral("20250101000001"), QStringLiteral("改过的")));
    EXPECT_EQ(messages.last(), QStringLiteral("项目数据保存成功！"));
    EXPECT_EQ(b.text(QStringLiteral("20250101000001")), QStringLiteral("改过的"));

    // Answering no to the confirmation leaves the item in place.
    messages.answers = {false};
    EXPECT_FALSE(b.remove(QStringLiteral("20250101000001")));
    EXPECT_EQ(messages.last(), QStringLiteral("您确定要删除此记录吗？"));
    EXPECT_TRUE(b.text(QStringLiteral("20250101000001")).has_value());
    messages.answers = {true};
    EXPECT_TRUE(b.remove(QStringLiteral("20250101000001")));
    EXPECT_EQ(messages.last(), QStringLiteral("删除成功"));
    EXPECT_FALSE(b.text(QStringLiteral("20250101000001")).has_value());
    // Reading a deleted item fails and shows the not-found message.
    EXPECT_EQ(messages.last(), QStringLiteral("找不到此项目，可能已被他人删除。"));
    EXPECT_FALSE(messages.hasError());
}

TEST_P(SmallTemplateTest, unreadable_texts_are_reported_in_the_programs_words)
{
    // Stored forms that do not unscramble: empty, too short, not of the stored form, or
    // unscrambled plain text.
    const QStringList damaged = {QString(),
                                 QStringLiteral("7"),
                                 QStringLiteral("7F1"),
                                 QStringLiteral("ZZZZ"),
                                 QStringLiteral("7F1A2"),
                                 QStringLiteral("双肺呼吸音清")};
    int n = 0;
    for (const QString& stored : damaged) {
        SCOPED_TRACE(stored.toStdString());
        // Each damaged row gets its own number, 20250101000000 to 20250101000005.
        const QString number = QStringLiteral("2025010100000%1").arg(n++);
        SmallTemplateRows::insert(
            db(), {number, QStringLiteral("提纲"), QStringLiteral("坏的"), Own, Own, stored});
        messages.shown.clear();
        EXPECT_FALSE(book().text(number).has_value());
        // Each failure shows exactly one message, a warning rather than an error.
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].kind, QStringLiteral("warn"));
        EXPECT_EQ(messages.last(), QStringLiteral("此项目的内容无法读取，可能已经损坏。"));
    }
    // The form of an empty text, its start pair alone, is an empty text, not damage.
    SmallTemplateRows::insert(db(), {QStringLiteral("20250102000000"), QStringLiteral("提纲"),
                                     QStringLiteral("空的"), Own, Own,
                                     ScrambleText(QString(), ScramblerKeys::smallTemplates())});
    messages.shown.clear();
    EXPECT_EQ(book().text(QStringLiteral("20250102000000")), QString());
    EXPECT_TRUE(messages.shown.isEmpty());
}

// The windows: what the writer clicks and sees.
TEST_P(SmallTemplateTest, picker_inserts_the_text_as_edited_and_leaves_the_item_alone)
{
    store(QStringLiteral("20250101000000"), QStringLiteral("体格检查"), QStringLiteral("胸肺"),
          QStringLiteral("全院"), Colleague, QStringLiteral("双肺呼吸音清。"));
    DocumentEditor editor;
    editor.InsertText(QStringLiteral("查体："));
    // Marks a record as open for writing; without it the picker refuses, as the next test shows.
    ctx.setOpenRequest(QStringLiteral("入院记录"));
    SmallTemplatePicker picker(db(), ctx, editor);
    SmallTemplateBrowser* b = picker.browser();
    EXPECT_EQ(b->ownerBox()->currentText(), Own);
    EXPECT_EQ(b->outlineGrid()->rowCount(), 0);
    // Index 2 is the whole-hospital owner in the owners order checked above.
    b->ownerBox()->setCurrentIndex(2); // 全院
    ASSERT_EQ(b->outlineGrid()->rowCount(), 1);
    b->clickOutline(0);
    ASSERT_EQ(b->itemGrid()->rowCount(), 1);
    EXPECT_EQ(b->itemGrid()->value(0, 1).toString(), QStringLiteral("胸肺"));
    b->clickItem(0);
    EXPECT_EQ(b->textBox()->toPlainText(), QStringLiteral("双肺呼吸音清。"));
    // The edited text, not the stored one, goes into the record, and the stored item is left
    // unchanged.
    b->textBox()->setPlainText(QStringLiteral("双肺呼吸音粗。"));
    picker.okAction()->trigger();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(editor.GetPlainText(), QStringLiteral("查体：双肺呼吸音粗。"));
    EXPECT_EQ(book().text(QStringLiteral("20250101000000")), QStringLiteral("双肺呼吸音清。"));
}

TEST_P(SmallTemplateTest, picker_without_an_open_record_says_so_and_stays_open)
{
    store(QStringLiteral("20250101000000"), QStringLiteral("体格检查"), QStringLiteral("胸肺"), Own,
          Own, QStringLiteral("双肺呼吸音清。"));
    DocumentEditor editor;
    SmallTemplatePicker picker(db(), ctx, editor);
    // Row 0 is found under the default owner, the writer's own.
    picker.browser()->clickOutline(0);
    picker.browser()->clickItem(0);
    picker.okAction()->trigger();
    EXPECT_EQ(messages.last(), QStringLiteral("请先打开要书写的病历。"));
    EXPECT_NE(picker.result(), QDialog::Accepted);
    EXPECT_TRUE(editor.GetPlainText().isEmpty());
}

TEST_P(SmallTemplateTest, save_as_keeps_the_selection_through_a_refusal_and_closes_once_saved)
{
    // In SaveAs mode the dialog opens adding, with the passed selection as its text and with
    // delete and cancel hidden.
    ctx.SmallTemplateAction = SmallTemplateBook::SaveAs;
    SmallTemplateMaintenance dialog(db(), ctx, QStringLiteral("选中的文字"));
    dialog.setClock(noon);
    EXPECT_TRUE(dialog.isAdding());
    EXPECT_FALSE(dialog.action(QStringLiteral("删除"))->isVisible());
    EXPECT_FALSE(dialog.action(QStringLiteral("取消"))->isVisible());
    EXPECT_EQ(dialog.newTextBox()->toPlainText(), QStringLiteral("选中的文字"));
    EXPECT_EQ(dialog.newOwnerBox()->currentText(), Own);

    // Outline and name are still empty, so saving is refused; the text and the open dialog
    // survive.
    dialog.save();
    EXPECT_EQ(messages.last(), QStringLiteral("提纲或项目不能为空！"));
    EXPECT_EQ(dialog.newTextBox()->toPlainText(), QStringLiteral("选中的文字"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    dialog.newOutlineBox()->setCurrentText(QStringLiteral("病程记录"));
    dialog.newNameBox()->setCurrentText(QStringLiteral("新项目"));
    // Index 1 is the office owner, so the item is listed under the office with the writer as
    // creator.
    dialog.newOwnerBox()->setCurrentIndex(1);
    dialog.save();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const auto items = book().items(QStringLiteral("病程记录"), Office);
    ASSERT_EQ(names(items), QStringList{QStringLiteral("新项目")});
    EXPECT_EQ(items->first().creator, Own);
    EXPECT_EQ(book().text(items->first().number), QStringLiteral("选中的文字"));
}

// "存为小模板" opens the maintenance dialog modally; the test reads it while it is shown.
TEST_P(SmallTemplateTest, save_selection_takes_the_records_selection_and_nothing_else)
{
    DocumentEditor editor;
    editor.InsertText(QStringLiteral("患者胸痛2小时。"));
    ctx.ScratchText = QStringLiteral("早先复制的");
    struct Case
    {
        const char* select; // nullptr: nothing selected
        const char* shown;
        const char* scratch;
    };
    const Case cases[] = {
        // Whatever the clipboard held before is no part of the record.
        {nullptr, "", "早先复制的"},
        {"胸痛", "胸痛", "胸痛"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The clipboard is set to outside text each time, to show it never becomes the template
        // text.
        QApplication::clipboard()->setText(QStringLiteral("别处的剪贴板"));
        editor.MoveCaret(QTextCursor::Start);
        if (c.select)
            editor.Find(QString::fromUtf8(c.select));
        QString shown = QStringLiteral("(not shown)");
        bool saveAs = false;
        // A zero timer runs once the modal dialog's event loop has started. It reads the dialog
        // and rejects it so the call below returns; with no modal dialog, shown keeps "(not
        // shown)" and the case fails.
        QTimer::singleShot(0, [&] {
            auto* dialog =
                qobject_cast<SmallTemplateMaintenance*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = dialog->newTextBox()->toPlainText();
            saveAs = dialog->isSaveAs() && dialog->isAdding();
            dialog->reject();
        });
        WritingAids::saveSelectionAsSmallTemplate(db(), ctx, editor, nullptr);
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        EXPECT_TRUE(saveAs);
        // ScratchText takes the selection when there is one; with nothing selected, the earlier
        // text stays.
        EXPECT_EQ(ctx.ScratchText, QString::fromUtf8(c.scratch));
        EXPECT_EQ(ctx.SmallTemplateAction, SmallTemplateBook::SaveAs);
    }
}

TEST_P(SmallTemplateTest, maintenance_adds_then_browses_the_saved_outline)
{
    store(QStringLiteral("20250101000000"), QStringLiteral("病程记录"), QStringLiteral("同事的"),
          Colleague, Colleague, QStringLiteral("同事写的"));
    ctx.SmallTemplateAction = SmallTemplateBook::Maintain;
    SmallTemplateMaintenance dialog(db(), ctx, QString());
    dialog.setClock(noon);
    EXPECT_FALSE(dialog.isAdding());
    // 增加 switches the dialog from browsing to adding.
    dialog.action(QStringLiteral("增加"))->trigger();
    EXPECT_TRUE(dialog.isAdding());
    // The only outline in use is the colleague's, whoever owns it.
    EXPECT_EQ(dialog.newOutlineBox()->count(), 1); // every outline in use, whoever owns it
    dialog.newOutlineBox()->setCurrentText(QStringLiteral("病程记录"));
    dialog.newNameBox()->setCurrentText(QStringLiteral("自己的"));
    dialog.newTextBox()->setPlainText(QStringLiteral("自己写的"));
    dialog.action(QStringLiteral("保存"))->trigger();
    EXPECT_FALSE(dialog.isAdding());
    // The saved outline, with every owner's items.
    EXPECT_EQ(dialog.browser()->itemGrid()->rowCount(), 2);
    EXPECT_EQ(dialog.browser()->outlineGrid()->rowCount(), 1);

    // Changing the colleague's item from the browse pane is refused.
    dialog.browser()->clickItem(0);
    EXPECT_EQ(dialog.browser()->textBox()->toPlainText(), QStringLiteral("同事写的"));
    dialog.browser()->textBox()->setPlainText(QStringLiteral("篡改"));
    dialog.action(QStringLiteral("保存"))->trigger();
    EXPECT_EQ(messages.last(),
              QStringLiteral("您无权修改此并保存此病历！\r陈志刚有删修改并保存此病历的权限"));
    // The refused save leaves the colleague's stored text as it was.
    EXPECT_EQ(book().text(QStringLiteral("20250101000000")), QStringLiteral("同事写的"));
}

INSTANTIATE_TEST_SUITE_P(Engines, SmallTemplateTest, testing::ValuesIn(allEngines()), EngineName());

/*
 * Tests TemplateLibrary, which shows a template or a record type's initial page in a
 * DocumentEditor and saves, deletes or renames it. Each test calls open() to log in and build a
 * fresh library over the fixture's database and context. It then picks a tab and shows an entry
 * with showTemplate or showInitialPage. Next it edits the shared editor and calls save, remove or
 * rename. Refusals use TemplateRules' messages, and results are checked through the last message,
 * the stored note and current().
 */
#include "TemplateWard.h"

#include "data/RecordTypes.h"
#include "templates/TemplateLibrary.h"
#include "templates/TemplateRules.h"

class TemplateLibraryTest : public TemplateWard
{
protected:
    // Logs in first, then replaces the library, so each call starts a library with nothing shown
    // while the same editor is reused.
    void open(const QString& user, const QString& office = Cardio)
    {
        loginOnRecord(user, office);
        library = std::make_unique<TemplateLibrary>(db(), *ctx, editor);
    }
    // Reads the row again from the database on each call, so a rename shows at once.
    Templates::Listed listed(const QString& no) { return Templates::read(db(), no).listed; }

    // Declared before library, so it is destroyed after the library that was built over it.
    DocumentEditor editor;
    std::unique_ptr<TemplateLibrary> library;
};

TEST_P(TemplateLibraryTest, a_template_shows_with_its_stored_values_masked)
{
    open(QStringLiteral("吴医生"));
    library->setTab(TemplateLibrary::Tab::Reference);
    ASSERT_TRUE(library->showTemplate(listed(QStringLiteral("20260101080004"))));
    EXPECT_TRUE(library->editorShown());
    // The template's stored patient values come up as placeholders when shown.
    EXPECT_EQ(editor.GetPlainText(), QStringLiteral("参考：{姓名}，{性别}，{年龄}"));
    // Masking done while showing does not count as an unsaved edit.
    EXPECT_FALSE(library->hasUnsavedEdits());
    EXPECT_EQ(library->current().listed.no, QStringLiteral("20260101080004"));
}

TEST_P(TemplateLibraryTest, a_damaged_template_leaves_the_one_shown_before_in_place)
{
    Templates::Row damaged;
    damaged.no = QStringLiteral("20260101080010");
    damaged.name = QStringLiteral("坏模板");
    // A truncated note that the editor cannot load.
    damaged.note = QStringLiteral("<sheet");
    damaged.operatorName = damaged.holdOperator = QStringLiteral("吴医生");
    Templates::insertRow(db(), damaged);
    open(QStringLiteral("吴医生"));
    ASSERT_TRUE(library->showTemplate(listed(QStringLiteral("20260101080001"))));
    // The edit makes the editor's text differ from the stored note, so the later save visibly
    // writes it.
    editor.InsertText(QStringLiteral("补一句"));
    const QString shown = editor.GetPlainText();
    // A failed show reports "无法读取" and leaves both the editor text and current() on the earlier
    // template.
    EXPECT_FALSE(library->showTemplate(listed(QStringLiteral("20260101080010"))));
    EXPECT_TRUE(messages.last().contains(QStringLiteral("无法读取")));
    EXPECT_EQ(editor.GetPlainText(), shown);
    // A save still goes to the template the editor holds, never over the damaged one.
    EXPECT_EQ(library->current().listed.no, QStringLiteral("20260101080001"));
    EXPECT_TRUE(library->save());
    // The damaged note is still exactly as inserted.
    EXPECT_EQ(note(QStringLiteral("20260101080010")), QStringLiteral("<sheet"));
    DocumentEditor stored;
    stored.LoadFromText(note(QStringLiteral("20260101080001")));
    EXPECT_EQ(stored.GetPlainText(), shown);
}

TEST_P(TemplateLibraryTest, who_may_save_a_template)
{
    struct Case
    {
        const char* name;
        QString user, office;
        TemplateLibrary::Tab tab;
        QString no;
        QString message;
    };
    const QString info = Users::InformationOffice;
    // Only the creator on the own list and the administrator of the information office on the
    // reference list may save. Each other case expects its refusal message.
    const QList<Case> cases = {
        {"creator, own list", "吴医生", Cardio, TemplateLibrary::Tab::Own, "20260101080001",
         TemplateLibrary::Saved},
        {"colleague, own list", "郑同事", Cardio, TemplateLibrary::Tab::Own, "20260101080001",
         TemplateRules::NoRightToChange},
        {"superior, not the creator", "周主任", Cardio, TemplateLibrary::Tab::Own, "20260101080001",
         TemplateRules::NoRightToChange},
        {"administrator, reference list", "Manager", info, TemplateLibrary::Tab::Reference,
         "20260101080004", "模板保存成功！"},
        {"doctor, reference list", "吴医生", Cardio, TemplateLibrary::Tab::Reference,
         "20260101080004", TemplateRules::NoRightToChangeReference},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.user, c.office);
        library->setTab(c.tab);
        // Taken before editing, so the stored note can show whether save wrote anything.
        const QString before = note(c.no);
        ASSERT_TRUE(library->showTemplate(listed(c.no)));
        // The apostrophe makes the saved text carry a quote character, which a successful save
        // must store like any other.
        editor.InsertText(QStringLiteral("改'动"));
        const bool saved = library->save();
        EXPECT_EQ(messages.last(), c.message);
        // A true result must go with a changed note, and a false one with an unchanged note.
        EXPECT_EQ(saved, note(c.no) != before);
        // True results go only with the two success messages; a refusal must leave the template as
        // it was.
        EXPECT_EQ(saved, c.message == TemplateLibrary::Saved ||
                             c.message == QStringLiteral("模板保存成功！"));
    }
}

TEST_P(TemplateLibraryTest, nothing_shown_nothing_saved)
{
    open(QStringLiteral("吴医生"));
    // Saving before anything is shown fails with NothingToSave.
    EXPECT_FALSE(library->save());
    EXPECT_EQ(messages.last(), TemplateLibrary::NothingToSave);
}

TEST_P(TemplateLibraryTest, only_the_creator_deletes_and_only_after_the_question)
{
    open(QStringLiteral("郑同事"));
    ASSERT_TRUE(library->showTemplate(listed(QStringLiteral("20260101080001"))));
    // A colleague is refused before any question is asked.
    EXPECT_FALSE(library->remove());
    EXPECT_EQ(messages.last(), TemplateRules::NoRightToDelete);

    open(QStringLiteral("吴医生"));
    ASSERT_TRUE(library->showTemplate(listed(QStringLiteral("20260101080001"))));
    // The queued answer declines the confirmation, so remove returns false and the template stays.
    messages.answers = {false};
    EXPECT_FALSE(library->remove());
    EXPECT_TRUE(Templates::read(db(), QStringLiteral("20260101080001")).found);
    messages.answers = {true};
    // A yes deletes the row, hides the editor and empties current().
    EXPECT_TRUE(library->remove());
    EXPECT_EQ(messages.last(), QStringLiteral("删除成功！！！"));
    EXPECT_FALSE(Templates::read(db(), QStringLiteral("20260101080001")).found);
    EXPECT_FALSE(library->editorShown());
    EXPECT_TRUE(library->current().isEmpty());

    // From the reference list nothing is deleted, not even by the administrator.
    open(QStringLiteral("Manager"), Users::InformationOffice);
    library->setTab(TemplateLibrary::Tab::Reference);
    ASSERT_TRUE(library->showTemplate(listed(QStringLiteral("20260101080004"))));
    // Clearing the log lets the next check prove that remove on the reference list asks and says
    // nothing.
    messages.shown.clear();
    EXPECT_FALSE(library->remove());
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(Templates::read(db(), QStringLiteral("20260101080004")).found);
}

TEST_P(TemplateLibraryTest, renaming_by_the_creator_with_both_new_values)
{
    bool close = false;
    open(QStringLiteral("郑同事"));
    ASSERT_TRUE(library->showTemplate(listed(QStringLiteral("20260101080001"))));
    // A refused rename still sets close to true, so the dialog does not stay open for a user who
    // may never rename.
    EXPECT_FALSE(library->rename(QStringLiteral("新名"), QStringLiteral("会诊记录"), &close));
    EXPECT_EQ(messages.last(), TemplateRules::NoRightToRename);
    EXPECT_TRUE(close);

    open(QStringLiteral("吴医生"));
    ASSERT_TRUE(library->showTemplate(listed(QStringLiteral("20260101080001"))));
    // A type of only a blank counts as missing. close stays false so the user can correct the
    // input.
    EXPECT_FALSE(library->rename(QStringLiteral("新名"), QStringLiteral(" "), &close));
    EXPECT_EQ(messages.last(), QStringLiteral("信息不全，请重新输入！"));
    EXPECT_FALSE(close);
    // The name with an apostrophe is stored as given, and current() takes the new values too.
    EXPECT_TRUE(library->rename(QStringLiteral("O'新名"), QStringLiteral("会诊记录"), &close));
    EXPECT_TRUE(close);
    EXPECT_EQ(listed(QStringLiteral("20260101080001")).name, QStringLiteral("O'新名"));
    EXPECT_EQ(listed(QStringLiteral("20260101080001")).type, QStringLiteral("会诊记录"));
    EXPECT_EQ(library->current().listed.name, QStringLiteral("O'新名"));
}

TEST_P(TemplateLibraryTest, initial_pages_are_shown_saved_and_kept_when_unreadable)
{
    Fixtures::addType(db(), QStringLiteral("会诊记录"), QStringLiteral("3"),
                      QStringLiteral("无内容"));
    // A record type whose initial page the editor cannot load.
    Fixtures::addType(db(), QStringLiteral("坏类型"), QStringLiteral("3"), QStringLiteral("<x"));
    open(QStringLiteral("吴医生"));
    library->setTab(TemplateLibrary::Tab::InitialPages);
    const QList<RecordTypes::Listed> types = RecordTypes::list(db());
    // The fixture's Admission type plus the two added here, in the order the test indexes them.
    ASSERT_EQ(types.size(), 3);
    QString comment;
    ASSERT_TRUE(library->showInitialPage(types[0], &comment));
    EXPECT_EQ(editor.GetPlainText(), QStringLiteral("入院记录初始页面 {姓名}"));
    // A type without a page shows an empty one.
    ASSERT_TRUE(library->showInitialPage(types[1], &comment));
    // The page stored as "无内容" loads as an empty editor.
    EXPECT_TRUE(editor.GetPlainText().isEmpty());
    editor.InsertText(QStringLiteral("会诊申请：{姓名}"));
    // The unreadable page is refused, and the editor keeps the text typed for the previous type.
    EXPECT_FALSE(library->showInitialPage(types[2], &comment));
    EXPECT_EQ(editor.GetPlainText(), QStringLiteral("会诊申请：{姓名}"));
    // currentType() still names the type shown before the refused one, so the save goes there.
    EXPECT_EQ(library->currentType().medType, QStringLiteral("会诊记录"));
    EXPECT_TRUE(library->save());
    EXPECT_EQ(messages.last(), TemplateLibrary::Saved);
    DocumentEditor stored;
    ASSERT_EQ(stored.LoadFromText(RecordTypes::page(db(), types[1].medId).initialPage), 0);
    EXPECT_EQ(stored.GetPlainText(), QStringLiteral("会诊申请：{姓名}"));
    // The unreadable page is left as it was.
    EXPECT_EQ(RecordTypes::page(db(), types[2].medId).initialPage, QStringLiteral("<x"));

    // The type gone meanwhile: the save says it failed.
    RecordTypes::deleteType(db(), types[1].medId, types[1].medType);
    // A save after the type was deleted fails with NotSaved instead of reporting success.
    EXPECT_FALSE(library->save());
    EXPECT_EQ(messages.last(), TemplateLibrary::NotSaved);
}

INSTANTIATE_TEST_SUITE_P(Engines, TemplateLibraryTest, testing::ValuesIn(allEngines()),
                         EngineName());

/*
 * Builds a one-patient ward in a temporary SQLite database, opens its admission record in a
 * DocumentEditor through a RecordSession as a chosen user, then applies the small-template picker
 * and WritingHelpBook to that open record. SetUp seeds three users of one department, the patient,
 * the record type, one record whose text holds a {心率} keyword, and one scrambled small template.
 * openAs must run before pick or WritingHelpBook::fill, because both read the ctx and editor it
 * builds. One test opens as a user whose edits are tracked and expects tracked changes; the other
 * opens as a user without rights and expects unchanged text and one refusal per attempt.
 */
#include "../data/Fixtures.h"
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"
#include "support/TestDatabase.h"

#include "core/AppPaths.h"
#include "core/ScramblerKeys.h"
#include "core/WorkContext.h"
#include "data/SmallTemplateRows.h"
#include "data/TextScrambler.h"
#include "data/WorkContextLoader.h"
#include "editor/DocumentEditor.h"
#include "records/RecordSession.h"
#include "templates/PlainTextBox.h"
#include "templates/SmallTemplateBrowser.h"
#include "templates/SmallTemplatePicker.h"
#include "templates/WritingHelpBook.h"

#include <QAction>
#include <QComboBox>
#include <QTemporaryDir>

using namespace Fixtures;

namespace {
// Shared by the seeded rows and the context fields, so the record openAs asks for is the one SetUp
// inserted.
const QString Cardio = QStringLiteral("心内科");
const QString Admission = QStringLiteral("入院记录");

} // namespace

// The writing aids change the open record the way typing does: through the record's rights
// check, and tracked when the record tracks the writer's edits.
class WritingAidsInRecordTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Sends the application's data files into the temporary directory, so nothing a test
        // writes outlives the fixture.
        AppPaths::setDataDir(dataDir.path());
        database = TestDatabase::open(TestDatabase::Engine::SQLite);
        addUser(db(), Cardio, QStringLiteral("吴医生"), QString(), QStringLiteral("7"));
        addUser(db(), Cardio, QStringLiteral("周主任"), QString(), QStringLiteral("9"));
        addUser(db(), Cardio, QStringLiteral("郑同事"), QString(), QStringLiteral("7"));
        addPatient(db(), QStringLiteral("1001"), QStringLiteral("陈建华"), Cardio,
                   QStringLiteral("吴医生"), QStringLiteral("0"));
        addType(db(), Admission, QStringLiteral("1"), QStringLiteral("无内容"));
        // The record text carries the {心率} keyword that fill replaces in the first test.
        addRecord(db(), QStringLiteral("1001"), Admission, QStringLiteral("1"),
                  documentText(QStringLiteral("查体：心率{心率}次/分。")),
                  QStringLiteral("2099-01-01 00:00:00"));
        // The template body is stored scrambled with the small-template key; its outline 体格检查 and
        // item 胸肺 are the single entries pick clicks at index 0, and its owner 全院 is the entry
        // pick selects in the owner box.
        SmallTemplateRows::insert(
            db(),
            {QStringLiteral("20250101000000"), QStringLiteral("体格检查"), QStringLiteral("胸肺"),
             QStringLiteral("全院"), QStringLiteral("吴医生"),
             ScrambleText(QStringLiteral("双肺呼吸音清。"), ScramblerKeys::smallTemplates())});
    }
    QSqlDatabase db() const { return database->db(); }

    void openAs(const QString& user)
    {
        // The old session is dropped first because it was built on the editor and context that the
        // next two lines replace.
        session.reset();
        editor = std::make_unique<DocumentEditor>();
        ctx = std::make_unique<WorkContext>();
        WorkContextLoader::loadOperator(*ctx, db(), Cardio, user);
        WorkContextLoader::install(*ctx, db());
        ctx->setPatId(QStringLiteral("1001"));
        ctx->SelPatId = QStringLiteral("1001");
        ctx->SelMedType = Admission;
        ctx->MedType = Admission;
        ctx->setOpenRequest(Admission);
        session = std::make_unique<RecordSession>(db(), *ctx, *editor);
        session->open();
        // With the caret at the end, a picked template is appended after the record's final 。, as
        // the first test's expected text shows.
        editor->MoveCaret(QTextCursor::End);
    }

    // Picks 全院 → 体格检查 → 胸肺 and presses "确定".
    bool pick()
    {
        SmallTemplatePicker picker(db(), *ctx, *editor);
        // Index 2 is the entry the comment above calls 全院, the owner stored in SetUp's template
        // row.
        picker.browser()->ownerBox()->setCurrentIndex(2);
        picker.browser()->clickOutline(0);
        picker.browser()->clickItem(0);
        picker.okAction()->trigger();
        // Accepted only when the picker actually inserted the template; a refused edit leaves the
        // dialog not accepted.
        return picker.result() == QDialog::Accepted;
    }

    QTemporaryDir dataDir;
    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<DocumentEditor> editor;
    std::unique_ptr<WorkContext> ctx;
    // Declared after editor and ctx so it is destroyed before the objects it refers to.
    std::unique_ptr<RecordSession> session;
    RecordingMessages messages;
};

TEST_F(WritingAidsInRecordTest, a_superiors_small_template_and_filled_keyword_are_tracked)
{
    openAs(QStringLiteral("周主任"));
    // Opening as this user puts the record in the 修订中 state with no revision authors yet, so any
    // author seen later comes from the writing aids.
    ASSERT_EQ(ctx->RevisionState, QStringLiteral("修订中"));
    ASSERT_TRUE(editor->GetRevisionAuthors().isEmpty());
    EXPECT_TRUE(pick());
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("查体：心率{心率}次/分。双肺呼吸音清。"));
    // The single pick shows up as one revision entry under the opening user's name.
    EXPECT_EQ(editor->GetRevisionAuthors(), QStringList{QStringLiteral("周主任:1")});
    EXPECT_TRUE(editor->IsModified());

    EXPECT_TRUE(
        WritingHelpBook(db(), *ctx).fill(*editor, QStringLiteral("心率"), QStringLiteral("72")));
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("查体：心率72次/分。双肺呼吸音清。"));
    // The replaced keyword stays in the record, struck through under the superior's name.
    EXPECT_TRUE(editor->SaveToText().contains(QStringLiteral("{心率}")));
}

TEST_F(WritingAidsInRecordTest, a_colleague_without_rights_changes_nothing_and_is_told_why)
{
    openAs(QStringLiteral("郑同事"));
    // Cleared after openAs so only the messages caused by pick and fill are compared below:
    // exactly two identical refusals, one for each aid.
    messages.shown.clear();
    EXPECT_FALSE(pick());
    EXPECT_FALSE(
        WritingHelpBook(db(), *ctx).fill(*editor, QStringLiteral("心率"), QStringLiteral("72")));
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("查体：心率{心率}次/分。"));
    EXPECT_FALSE(editor->IsModified());
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("您无权编辑此病历!"),
                                             QStringLiteral("您无权编辑此病历!")}));
}

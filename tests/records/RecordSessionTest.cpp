/*
 * Drives RecordSession end to end on an SQLite test database. Each test adds a record type and a
 * record for patient 1001. openAs logs a user in, fills a WorkContext and opens the record into a
 * fresh DocumentEditor. The tests then act through the editor (InsertText, Undo) and the session
 * (save, submit, confirmLeave, writeDraft). They check the editor's text and mode, context fields
 * such as SaveFlag and Rw, the stored columns, the messages RecordingMessages captured and the
 * draft files under Drafts. The answers queue of RecordingMessages supplies the user's replies to
 * the questions the session asks.
 */
#include "../data/Fixtures.h"
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"
#include "support/TestDatabase.h"

#include "core/WorkContext.h"
#include "data/WorkContextLoader.h"
#include "editor/DocumentEditor.h"
#include "records/Drafts.h"
#include "records/RecordSession.h"

#include <QFile>
#include <QFileInfo>

using namespace Fixtures;

namespace {
const QString Cardio = QStringLiteral("心内科");
const QString Admission = QStringLiteral("入院记录");
} // namespace

// One workstation: an operator, the main editor and the record session, on the record of
// patient 1001 (attending doctor 吴医生, level 7).
class RecordSessionTest : public testing::Test
{
protected:
    // Three users of one ward: the patient's attending doctor and a colleague at the same level 7,
    // plus a superior at level 9; the patient is assigned to the first.
    void SetUp() override
    {
        database = TestDatabase::open(TestDatabase::Engine::SQLite);
        Fixtures::addUser(db(), Cardio, QStringLiteral("吴医生"), QString(), QStringLiteral("7"));
        Fixtures::addUser(db(), Cardio, QStringLiteral("周主任"), QString(), QStringLiteral("9"));
        Fixtures::addUser(db(), Cardio, QStringLiteral("郑同事"), QString(), QStringLiteral("7"));
        Fixtures::addPatient(db(), QStringLiteral("1001"), QStringLiteral("陈建华"), Cardio,
                             QStringLiteral("吴医生"), QStringLiteral("0"));
    }
    QSqlDatabase db() const { return database->db(); }

    // Logs in as `user` and opens the record of `type`.
    void openAs(const QString& user, const QString& type = Admission,
                const std::function<void(WorkContext&)>& patient = {})
    {
        // The old session goes before the editor and context it was built from are replaced, so it
        // never outlives them.
        session.reset();
        editor = std::make_unique<DocumentEditor>();
        ctx = std::make_unique<WorkContext>();
        WorkContextLoader::loadOperator(*ctx, db(), Cardio, user);
        WorkContextLoader::install(*ctx, db());
        ctx->setPatId(QStringLiteral("1001"));
        ctx->PatName = QStringLiteral("陈建华");
        ctx->SelPatId = QStringLiteral("1001");
        ctx->SelMedType = type;
        ctx->MedType = type;
        ctx->SelectedNode = type;
        ctx->DocumentKind = QStringLiteral("医");
        // The hook runs after the defaults and before the session exists, so a test can change any
        // context field that open() will read.
        if (patient)
            patient(*ctx);
        // open() loads the stored record into the editor; everything the tests check after openAs
        // is the state open() leaves.
        session = std::make_unique<RecordSession>(db(), *ctx, *editor);
        session->open();
    }

    // The default registration time lies far in the future, so creation time plus any completion
    // limit is never passed and the record is never late unless a test passes an older time.
    void record(const QString& traces, const QString& medNote,
                const QString& regDate = QStringLiteral("2099-01-01 00:00:00"))
    {
        addRecord(db(), QStringLiteral("1001"), Admission, traces, medNote, regDate);
    }

    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<DocumentEditor> editor;
    std::unique_ptr<WorkContext> ctx;
    std::unique_ptr<RecordSession> session;
    // Shown messages collect across calls until a test clears them, so tests clear before the step
    // whose messages they check.
    RecordingMessages messages;
};

TEST_F(RecordSessionTest, opening_stored_text_initial_page_blank_and_unreadable)
{
    // Mode-2 type whose initial page holds one braced placeholder; the expected text shows that
    // open() fills it for the blank and never-saved cases.
    addType(db(), Admission, QStringLiteral("2"), documentText(QStringLiteral("主诉：{主诉}")));
    struct Case
    {
        const char* name;
        QString stored;
        const char* text;
        const char* saveFlag;
        bool readOnly;
    };
    // Per case: the stored MedNote, the plain text the editor must show, the expected SaveFlag and
    // whether the editor is read-only. The no-content marker and a blank string both open the
    // filled initial page as unsaved; text that is not a document opens empty, read-only and
    // flagged as saved.
    const QList<Case> cases = {
        {"stored", documentText(QStringLiteral("已写好的病历")), "已写好的病历", "已保存", false},
        {"never saved", QStringLiteral("无内容"), "主诉：胸痛2小时", "未保存", false},
        {"blank", QStringLiteral("   "), "主诉：胸痛2小时", "未保存", false},
        {"unreadable", QStringLiteral("<not a document"), "", "已保存", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty table so the only record is the one this case stores.
        Sql::exec(db(), QStringLiteral("DELETE FROM EH_MedNote"));
        record(QStringLiteral("2"), c.stored);
        messages.shown.clear();
        openAs(QStringLiteral("吴医生"));
        EXPECT_EQ(editor->GetPlainText(), QString::fromUtf8(c.text));
        EXPECT_EQ(ctx->SaveFlag, QString::fromUtf8(c.saveFlag));
        // Document mode 1 is the read-only mode, the one the unreadable case expects.
        EXPECT_EQ(editor->GetDocumentMode() == 1, c.readOnly);
        // A message is shown exactly in the read-only case; any other message is printed to
        // explain the failure.
        EXPECT_EQ(messages.shown.isEmpty(), !c.readOnly)
            << messages.texts().join(QLatin1Char('|')).toStdString();
    }
    // The damaged record is never overwritten by the empty page shown in its place.
    messages.shown.clear();
    // The session here is the one from the last case, the unreadable record.
    session->save();
    EXPECT_EQ(column(db(), QStringLiteral("MedNote")), QStringLiteral("<not a document"));
    EXPECT_FALSE(messages.texts().contains(QStringLiteral("档案保存成功！")));
}

TEST_F(RecordSessionTest, overdue_nearly_empty_record_locks_by_the_database_clock)
{
    // A limited mode-1 type with a 24-hour completion limit; the record below was made long before
    // the database's current time, so it is overdue.
    addType(db(), Admission, QStringLiteral("1"), QStringLiteral("无内容"), QStringLiteral("1"),
            24);
    // Short content counts as nearly empty, which together with being overdue is what locks it.
    record(QStringLiteral("1"), documentText(QStringLiteral("短")),
           QStringLiteral("2000-01-01 08:00:00"));
    openAs(QStringLiteral("吴医生"));
    EXPECT_EQ(editor->GetDocumentMode(), 1);
    EXPECT_EQ(ctx->Rw, QStringLiteral("R"));
    // The lock is written to the RW column as well as the context, so it holds for every later
    // opening.
    EXPECT_EQ(column(db(), QStringLiteral("RW")), QStringLiteral("R"));
    EXPECT_EQ(session->lockNotice(), RecordSession::OverdueNotice);
    // Opened again it stays locked and says so before a key is pressed. Edits are refused with
    // the reason, once per opening rather than a box a key; a colleague whose rank would be
    // refused anyway hears the same single reason.
    for (const char* user : {"吴医生", "郑同事"}) {
        SCOPED_TRACE(user);
        openAs(QString::fromUtf8(user));
        EXPECT_EQ(editor->GetDocumentMode(), 1);
        EXPECT_EQ(session->lockNotice(), RecordSession::OverdueNotice);
        messages.shown.clear();
        // Every insertion is refused with a nonzero result, yet the expected message list below
        // holds the reason only once.
        for (const char* edit : {"补", "写", "记"})
            EXPECT_NE(editor->InsertText(QString::fromUtf8(edit)), 0);
        EXPECT_EQ(editor->GetPlainText(), QStringLiteral("短"));
        EXPECT_EQ(messages.texts(),
                  QStringList{QStringLiteral("您已超过规定时间，请与管理员联系！")});
    }

    // A record with enough content, or one exempted outside the system, is never locked.
    Sql::exec(db(), QStringLiteral("UPDATE EH_MedNote SET RW = ?, MedNote = ?"),
              {QString(""), documentText(QString(200, QChar(0x5b57)))});
    openAs(QStringLiteral("吴医生"));
    EXPECT_EQ(editor->GetDocumentMode(), 0);
    EXPECT_EQ(session->lockNotice(), QString());
    // RW set to W keeps even short content editable.
    Sql::exec(db(), QStringLiteral("UPDATE EH_MedNote SET RW = ?, MedNote = ?"),
              {QStringLiteral("W"), documentText(QStringLiteral("短"))});
    openAs(QStringLiteral("吴医生"));
    EXPECT_EQ(editor->GetDocumentMode(), 0);
}

TEST_F(RecordSessionTest, superior_edits_are_traced_saved_as_superior_and_seen_by_the_author)
{
    // Mode-1 type, in which the superior's edits are traced as revisions.
    addType(db(), Admission, QStringLiteral("1"), QStringLiteral("无内容"));
    record(QStringLiteral("1"), documentText(QStringLiteral("患者胸痛。")));
    openAs(QStringLiteral("周主任"));
    // The superior opens in the revision state before typing anything.
    EXPECT_EQ(ctx->RevisionState, QStringLiteral("修订中"));
    EXPECT_EQ(editor->InsertText(QStringLiteral("考虑急性冠脉综合征。")), 0);
    session->save();
    EXPECT_EQ(messages.last(), QStringLiteral("档案保存成功！"));
    // A superior's save records his name in SuperiorDoc and leaves LastDateTime, the author's save
    // time, untouched.
    EXPECT_EQ(column(db(), QStringLiteral("SuperiorDoc")), QStringLiteral("周主任"));
    EXPECT_TRUE(column(db(), QStringLiteral("LastDateTime")).isEmpty());

    openAs(QStringLiteral("吴医生"));
    EXPECT_TRUE(editor->GetPlainText().contains(QStringLiteral("考虑急性冠脉综合征。")));
    // The revision author list names the superior with a count after the colon.
    EXPECT_TRUE(editor->GetRevisionAuthors().contains(QStringLiteral("周主任:1")));
    // Saved by a superior: the author's own edits are traced from now on, in the trace colour.
    EXPECT_EQ(ctx->RevisionState, QStringLiteral("修订中"));
}

TEST_F(RecordSessionTest, a_colleague_of_the_same_rank_is_refused_before_anything_changes)
{
    // Mode-1 record; under mode 1 a same-rank colleague may neither edit nor save.
    addType(db(), Admission, QStringLiteral("1"), QStringLiteral("无内容"));
    record(QStringLiteral("1"), documentText(QStringLiteral("原文")));
    openAs(QStringLiteral("吴医生"));
    editor->InsertText(QStringLiteral("作者补充"));
    // Reopening replaces the editor, so the author's unsaved insertion is lost and the colleague
    // sees only the stored text.
    openAs(QStringLiteral("郑同事"));
    messages.shown.clear();
    // The refusal comes at the first keystroke: the insertion returns nonzero and the text stays
    // the stored one.
    EXPECT_NE(editor->InsertText(QStringLiteral("同事的字")), 0);
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("原文"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("您无权编辑此病历!")});
    session->save();
    EXPECT_EQ(messages.last(), QStringLiteral("您无权保存此病历!"));
}

TEST_F(RecordSessionTest, save_refusals_conflicts_and_the_missing_admission)
{
    // Mode 2 lets the colleague edit, so the save itself is what the following steps refuse.
    addType(db(), Admission, QStringLiteral("2"), QStringLiteral("无内容"));
    record(QStringLiteral("2"), documentText(QStringLiteral("原文")));
    openAs(QStringLiteral("郑同事"));
    editor->InsertText(QStringLiteral("同事补充"));
    // A mode-2 save in time by a colleague names the admission; this one matches no row.
    ctx->InDate = QStringLiteral("2025-05-05 05:05:05");
    // The admission time matches no row, so nothing is written: SaveFlag stays saved and the
    // editor keeps its modified state and the edits.
    session->save();
    EXPECT_EQ(messages.last(), QStringLiteral("没有找到与当前病人入院时间相符的病历，未保存。"));
    EXPECT_EQ(ctx->SaveFlag, QStringLiteral("已保存"));
    EXPECT_TRUE(editor->IsModified());

    // Somebody else saves meanwhile: this save is refused and the text stays in the editor.
    ctx->InDate = QStringLiteral("2026-12-01 09:30:00");
    // Another save made directly in the table advances SaveSeq past the version this session
    // opened and names the superior as its writer.
    Sql::exec(db(),
              QStringLiteral("UPDATE EH_MedNote SET SaveSeq = SaveSeq + 1, SuperiorDoc = ?, "
                             "SupSaveDataTime = ?"),
              {QStringLiteral("周主任"), QStringLiteral("2026-12-05 10:00:00")});
    // Refused as stale: the message names who saved, the edits stay in the editor and the stored
    // text is unchanged.
    session->save();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("周主任")));
    EXPECT_TRUE(editor->GetPlainText().contains(QStringLiteral("同事补充")));
    EXPECT_EQ(column(db(), QStringLiteral("MedNote")), documentText(QStringLiteral("原文")));

    // Leaving with those edits asks; no means stay.
    messages.answers = {false};
    EXPECT_FALSE(session->confirmLeave());

    // A nursing order type with the document kind cleared is refused as a nurse's document before
    // any other check.
    ctx->MedType = QStringLiteral("长期医嘱系统");
    ctx->DocumentKind.clear();
    session->save();
    EXPECT_EQ(messages.last(), QStringLiteral("护士文书，您不能进行保存"));
}

TEST_F(RecordSessionTest, late_save_asks_unless_the_record_is_long_enough)
{
    // Limited type with 24 hours; the record is long overdue but holds 300 characters.
    addType(db(), Admission, QStringLiteral("1"), QStringLiteral("无内容"), QStringLiteral("1"),
            24);
    record(QStringLiteral("1"), documentText(QString(300, QChar(0x5b57))),
           QStringLiteral("2000-01-01 08:00:00"));
    openAs(QStringLiteral("吴医生"));
    // In mode 1 the long record saves without a question; only the success message is shown.
    session->save();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("档案保存成功！")});

    // The type and record switch to mode 7 with Submit 0.
    Sql::exec(db(), QStringLiteral("UPDATE EH_MedType SET Traces = ?"), {QStringLiteral("7")});
    Sql::exec(db(), QStringLiteral("UPDATE EH_MedNote SET Traces = ?, Submit = ?"),
              {QStringLiteral("7"), QStringLiteral("0")});
    openAs(QStringLiteral("吴医生"));
    messages.shown.clear();
    messages.answers = {false};
    // Now the same overdue record asks before saving; the false answer leaves the question as the
    // only message.
    session->save();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("已超过规定时限,是否进行保存？")});
}

TEST_F(RecordSessionTest, submission_of_a_mode_seven_record)
{
    // Mode-7 type with Submit 0 on the record, so the record is still unsubmitted.
    addType(db(), Admission, QStringLiteral("7"), QStringLiteral("无内容"));
    record(QStringLiteral("7"), documentText(QStringLiteral("待审")));
    Sql::exec(db(), QStringLiteral("UPDATE EH_MedNote SET Submit = ?"), {QStringLiteral("0")});
    bool visible = false, enabled = false;
    openAs(QStringLiteral("周主任"));
    // The handler records the last visible/enabled pair the session emits for the submit control.
    QObject::connect(session.get(), &RecordSession::submitState, [&](bool v, bool e) {
        visible = v;
        enabled = e;
    });
    session->submit();
    // The superior is not allowed to submit this record.
    EXPECT_EQ(messages.last(), QStringLiteral("您无权提交此病历！"));

    openAs(QStringLiteral("吴医生"));
    // openAs created a new session, so the signal has to be connected again.
    QObject::connect(session.get(), &RecordSession::submitState, [&](bool v, bool e) {
        visible = v;
        enabled = e;
    });
    // The admission time must match the record for the submit to find it.
    ctx->InDate = QStringLiteral("2026-12-01 09:30:00");
    session->submit();
    // The question before the last message asks for confirmation, listing patient id and record
    // type separated by carriage returns.
    EXPECT_EQ(messages.shown[messages.shown.size() - 2].text,
              QStringLiteral("确定要提交吗？\r住院号:1001\r病历类型:入院记录"));
    EXPECT_EQ(messages.last(), QStringLiteral("提交成功！！！"));
    // After submitting, the submit control stays visible but is disabled.
    EXPECT_TRUE(visible);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(column(db(), QStringLiteral("Submit")), QStringLiteral("1"));
    // Submitted: the author may no longer change it.
    messages.shown.clear();
    // A submitted record refuses the author's edits with the submitted message.
    EXPECT_NE(editor->InsertText(QStringLiteral("再改")), 0);
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("此病历已经提交，您不能进行修改!")));
}

TEST_F(RecordSessionTest, filling_the_patients_data_leaves_no_revision_marks)
{
    // Mode-1 type so the superior's own typing is traced.
    addType(db(), Admission, QStringLiteral("1"), QStringLiteral("无内容"));
    record(QStringLiteral("1"), documentText(QStringLiteral("[YYMC]院 患者{姓名}")));
    openAs(QStringLiteral("周主任")); // a superior: his own edits are traced
    EXPECT_EQ(ctx->RevisionState, QStringLiteral("修订中"));
    // The bracketed field is replaced with nothing here and the braced one with the patient's
    // name, without leaving revision marks.
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("院 患者陈建华"));
    EXPECT_TRUE(editor->GetRevisionAuthors().isEmpty());
    editor->InsertText(QStringLiteral("补"));
    // Only the user's own insertion creates a revision author.
    EXPECT_FALSE(editor->GetRevisionAuthors().isEmpty());
}

// The open fills twice; the second turn replaces what the first one's values brought in.
TEST_F(RecordSessionTest, placeholders_brought_in_by_the_patients_data_are_filled_too)
{
    addType(db(), Admission, QStringLiteral("2"), QStringLiteral("无内容"));
    record(QStringLiteral("2"), documentText(QStringLiteral("{姓名}：{年龄}")));
    // Age is set to a placeholder, so the name appears only if a second filling pass runs after
    // the first brought it in.
    openAs(QStringLiteral("吴医生"), Admission,
           [](WorkContext& c) { c.Age = QStringLiteral("{姓名}"); });
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("陈建华：陈建华"));
}

TEST_F(RecordSessionTest, a_record_opens_with_the_caret_at_its_beginning)
{
    addType(db(), Admission, QStringLiteral("2"), QStringLiteral("无内容"));
    record(QStringLiteral("2"), documentText(QStringLiteral("{姓名}入院记录")));
    openAs(QStringLiteral("吴医生"));
    // The insertion lands before the filled name, showing the caret sits at the start after
    // open().
    editor->InsertText(QStringLiteral("甲"));
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("甲陈建华入院记录"));
}

// Filling the patient's data at the open is the program's doing: undo stops at the record as
// it opened, never turning the name back into its placeholder.
TEST_F(RecordSessionTest, undo_after_opening_leaves_the_filled_placeholders)
{
    addType(db(), Admission, QStringLiteral("2"), QStringLiteral("无内容"));
    record(QStringLiteral("2"), documentText(QStringLiteral("{姓名}入院记录")));
    openAs(QStringLiteral("吴医生"));
    // Undo reports nothing to undo, because the filling is not on the undo stack.
    EXPECT_NE(editor->Undo(), 0);
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("陈建华入院记录"));
    // Not modified, so confirmLeave below returns true without asking anything.
    EXPECT_FALSE(editor->IsModified());
    EXPECT_TRUE(session->confirmLeave());
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Unsaved edits are kept in a private draft file; the unsaved-edits question writes it first.
// Dropping the edits removes it, keeping them keeps it; a save removes it too.
TEST_F(RecordSessionTest, a_draft_is_written_before_the_question_and_removed_by_discard_or_save)
{
    addType(db(), Admission, QStringLiteral("2"), QStringLiteral("无内容"));
    record(QStringLiteral("2"), documentText(QStringLiteral("原有内容")));
    openAs(QStringLiteral("吴医生"));
    // Drafts are found by patient id and record type alone.
    const QString file = Drafts::fileFor(QStringLiteral("1001"), Admission);
    // Opening a record writes no draft.
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_EQ(editor->InsertText(QStringLiteral("尚未保存的一句")), 0);

    messages.answers = {false};
    // Answering false keeps the edits and stays; the draft file is written before the question is
    // asked.
    EXPECT_FALSE(session->confirmLeave());
    ASSERT_TRUE(QFile::exists(file));
    // All nine owner, group and other bits; the mask drops the separate user bits Qt also reports,
    // so only the owner read and write bits may be set.
    const QFileDevice::Permissions anyone =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(file) & anyone, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const std::optional<Draft> draft = Drafts::read(QStringLiteral("1001"), Admission);
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->operatorName, QStringLiteral("吴医生"));
    // The draft remembers the SaveSeq the edits started from, 0 here, so a later save can tell
    // whether the record was saved over.
    EXPECT_EQ(draft->baseSaveSeq, 0);
    EXPECT_EQ(draft->text, editor->SaveToText());

    // Answering true drops the edits, removes the draft and lets the user leave.
    messages.answers = {true};
    EXPECT_TRUE(session->confirmLeave());
    EXPECT_FALSE(QFile::exists(file));

    ASSERT_EQ(editor->InsertText(QStringLiteral("再写一句")), 0);
    ASSERT_TRUE(session->writeDraft());
    ASSERT_TRUE(QFile::exists(file));
    // A successful save removes the draft, and with no unsaved edits confirmLeave no longer asks.
    session->save();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(session->confirmLeave());
}

// At the next open the writer is offered his draft: taken, the editor holds it as unsaved edits
// under the normal save rules; a draft made on a version somebody has since saved over is refused
// at saving like any stale edit, and nobody else is offered another's draft.
TEST_F(RecordSessionTest, a_draft_is_offered_to_its_writer_and_saved_under_the_normal_rules)
{
    addType(db(), Admission, QStringLiteral("2"), QStringLiteral("无内容"));
    record(QStringLiteral("2"), documentText(QStringLiteral("原有内容")));
    struct Case
    {
        const char* name;
        const char* reopener;
        RecordSession::DraftChoice choice;
        bool savedInBetween;
        bool offered;
        const char* savedText; // after the reopener's save; empty: refused
        bool draftLeft;
    };
    using C = RecordSession::DraftChoice;
    const QList<Case> cases = {
        {"taken and saved", "吴医生", C::Take, false, true, "原有内容草稿里的字", false},
        {"thrown away", "吴医生", C::Discard, false, true, "原有内容", false},
        {"kept for later", "吴医生", C::Keep, false, true, "原有内容", true},
        {"taken but saved over since", "吴医生", C::Take, true, true, "", true},
        {"another doctor's", "郑同事", C::Take, false, false, "原有内容", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from version 0 of the original text with no draft on disk.
        Sql::exec(db(), QStringLiteral("UPDATE EH_MedNote SET MedNote = ?, SaveSeq = 0"),
                  {documentText(QStringLiteral("原有内容"))});
        Drafts::remove(QStringLiteral("1001"), Admission);
        openAs(QStringLiteral("吴医生"));
        // Typing at the end makes the draft text the original followed by the new words.
        editor->MoveCaret(QTextCursor::End);
        ASSERT_EQ(editor->InsertText(QStringLiteral("草稿里的字")), 0);
        ASSERT_TRUE(session->writeDraft());
        // Dropping the session without confirmLeave leaves the draft file behind.
        session.reset(); // the process ends without a word
        if (c.savedInBetween)
            Sql::exec(db(), QStringLiteral("UPDATE EH_MedNote SET MedNote = ?, SaveSeq = 1"),
                      {documentText(QStringLiteral("别处保存的内容"))});

        bool offered = false;
        // openAs is written out here so the offer callback can be installed before open() runs.
        session.reset();
        editor = std::make_unique<DocumentEditor>();
        ctx = std::make_unique<WorkContext>();
        WorkContextLoader::loadOperator(*ctx, db(), Cardio, QString::fromUtf8(c.reopener));
        WorkContextLoader::install(*ctx, db());
        ctx->setPatId(QStringLiteral("1001"));
        ctx->SelPatId = QStringLiteral("1001");
        ctx->SelMedType = ctx->MedType = ctx->SelectedNode = Admission;
        ctx->DocumentKind = QStringLiteral("医");
        session = std::make_unique<RecordSession>(db(), *ctx, *editor);
        session->setDraftOffer([&](const Draft& d) {
            offered = true;
            EXPECT_FALSE(d.writtenAt.isEmpty());
            return c.choice;
        });
        session->open();
        EXPECT_EQ(offered, c.offered);
        // Only a taken draft puts unsaved edits into the editor.
        const bool taken = c.offered && c.choice == C::Take;
        EXPECT_EQ(session->hasUnsavedEdits(), taken);
        messages.shown.clear();
        session->save();
        const QString stored = Fixtures::column(db(), QStringLiteral("MedNote"));
        HeadlessDocument read;
        read.LoadFromText(stored);
        // An empty expected text marks the refused case: the other save's text stays and the
        // message says the edits were not saved.
        if (*c.savedText) {
            EXPECT_EQ(read.GetPlainText(), QString::fromUtf8(c.savedText));
        } else {
            EXPECT_EQ(read.GetPlainText(), QStringLiteral("别处保存的内容"));
            EXPECT_TRUE(messages.last().contains(QStringLiteral("您的修改没有保存")))
                << messages.last().toStdString();
        }
        // The draft survives when kept, when its save is refused, and when someone else opens the
        // record.
        EXPECT_EQ(QFile::exists(Drafts::fileFor(QStringLiteral("1001"), Admission)), c.draftLeft);
    }
}

TEST(DraftsTest, record_keys_never_lead_the_file_out_of_the_drafts_folder)
{
    // The drafts folder is taken from the file of an ordinary key.
    const QString folder =
        QFileInfo(Drafts::fileFor(QStringLiteral("1"), QStringLiteral("a"))).absolutePath();
    // Keys containing parent-directory steps, an absolute path and a backslash must all map to
    // files in that same folder.
    for (const QString& patId : {QStringLiteral("../../etc/passwd"), QStringLiteral("/tmp/x"),
                                 QStringLiteral("a\\b"), QStringLiteral("..")}) {
        SCOPED_TRACE(patId.toStdString());
        const QString file = Drafts::fileFor(patId, QStringLiteral("../入院记录"));
        EXPECT_EQ(QFileInfo(file).absolutePath(), folder);
        // The written draft carries base version 3, checked after reading it back.
        ASSERT_TRUE(Drafts::write({patId, QStringLiteral("../入院记录"), QStringLiteral("吴医生"),
                                   QStringLiteral("2026-12-13 08:00:00"), 3, QStringLiteral("x")}));
        const std::optional<Draft> back = Drafts::read(patId, QStringLiteral("../入院记录"));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->baseSaveSeq, 3);
        // Another record's keys never read it.
        EXPECT_FALSE(Drafts::read(patId + QLatin1Char('x'), QStringLiteral("../入院记录")));
    }
}

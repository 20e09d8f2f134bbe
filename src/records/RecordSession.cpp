#include "records/RecordSession.h"

#include "core/DateTimeText.h"
#include "core/Messages.h"
#include "core/WorkContext.h"
#include "data/Database.h"
#include "data/RecordStates.h"
#include "data/Records.h"
#include "data/Sql.h"
#include "editor/DocumentEditor.h"
#include "records/DraftDialog.h"
#include "records/SaveRules.h"
#include "templates/PlaceholderFill.h"

#include <QTimer>
#include <utility>

namespace {

// The sheet being worked on becomes the record's "sheet1": a template sheet that is active
// replaces the earlier content, while an active "sheet1" stays as it is.
void makeActiveSheetTheRecord(DocumentEditor& editor)
{
    const QString active = editor.GetActiveSheetName();
    if (active == QLatin1String("sheet1"))
        return;
    editor.DeleteSheet(QStringLiteral("sheet1"));
    editor.RenameSheet(active, QStringLiteral("sheet1"));
}

bool blank(const QString& stored)
{
    const QString t = stored.trimmed();
    return t.isEmpty() || t == Records::NoContent;
}

// The context holds a type's Limit as text, empty when the type was not found.
QString limitOf(const Records::Type& type)
{
    return type.found ? RecordStates::limitText(type.limited) : QString();
}

} // namespace

RecordSession::RecordSession(QSqlDatabase db, WorkContext& ctx, DocumentEditor& editor,
                             QObject* parent)
    : QObject(parent), m_db(std::move(db)), m_ctx(ctx), m_editor(editor)
{
    connect(&m_editor, &DocumentEditor::BeforeEdit, this, &RecordSession::checkEdit);
    m_draftTimer = new QTimer(this);
    connect(m_draftTimer, &QTimer::timeout, this, [this] { writeDraft(); });
    m_draftTimer->start(DraftIntervalMs);
    m_draftOffer = [this](const Draft& d) {
        return DraftDialog::ask(d, qobject_cast<QWidget*>(m_editor.window()));
    };
}

void RecordSession::setDraftInterval(int ms)
{
    m_draftTimer->start(ms);
}

bool RecordSession::hasUnsavedEdits() const
{
    return m_open && !m_unreadable && (m_heldUnsaved || m_editor.IsModified());
}

bool RecordSession::writeDraft()
{
    if (!hasUnsavedEdits())
        return true;
    QString error;
    if (Drafts::write({m_patId, m_medType, m_ctx.Operator, DateTimeText::now(), m_saveSeq,
                       m_editor.SaveToText()},
                      &error)) {
        m_draftFailureSaid = false;
        m_draftWritten = true;
        return true;
    }
    // Said once, not every half minute; the edits themselves are still in the editor.
    if (!m_draftFailureSaid) {
        m_draftFailureSaid = true;
        Messages::warn(
            QStringLiteral("无法写入病历草稿（%1），程序意外退出时未保存的修改将会丢失。")
                .arg(error));
    }
    return false;
}

void RecordSession::offerDraft()
{
    const std::optional<Draft> draft = Drafts::read(m_patId, m_medType);
    // A draft is its writer's: somebody else at this workstation is not handed his edits.
    if (!draft || draft->operatorName != m_ctx.Operator.trimmed())
        return;
    switch (m_draftOffer(*draft)) {
    case DraftChoice::Keep:
        return;
    case DraftChoice::Discard:
        Drafts::remove(m_patId, m_medType);
        return;
    case DraftChoice::Take:
        break;
    }
    if (m_editor.LoadFromText(draft->text) != 0) {
        Messages::warn(QStringLiteral("草稿无法读取，已打开数据库中的病历。草稿文件未删除。"));
        return;
    }
    // The edits were made on the version the draft names: saving them goes through the same
    // check as any save, and is refused if somebody saved the record since.
    m_saveSeq = draft->baseSaveSeq;
    m_heldUnsaved = true;
    m_draftWritten = true;
}

TraceRules::Facts RecordSession::facts() const
{
    TraceRules::Facts f;
    f.mode = RecordStates::traceMode(m_ctx.TraceMode);
    f.ownLevel = m_ctx.OperatorLevel;
    f.doctorLevel = m_ctx.MainDoctorLevel;
    f.author = m_ctx.Operator.trimmed() == m_ctx.MainDoctor().trimmed();
    f.lastPrnName = m_ctx.LastPrnName;
    f.superiorDoc = m_ctx.SuperiorDoc;
    f.submission = RecordStates::submission(m_ctx.SubmitFlag);
    f.locked = RecordStates::timeLock(m_ctx.Rw) == RecordStates::TimeLock::Locked;
    return f;
}

void RecordSession::open()
{
    emit opening();
    m_editor.ShowHorizontalRuler(false);
    m_editor.ShowVerticalRuler(false);
    m_ctx.Rw.clear();
    m_open = false;
    m_unreadable = false;
    m_unconfirmed.reset();
    m_overdueSaid = false;
    m_heldUnsaved = false;
    m_draftWritten = false;
    m_patId = m_ctx.SelPatId;
    m_medType = m_ctx.SelMedType;
    // Until this record is read, the editor shows nothing: an open that fails half-way must not
    // leave the previous record on screen under this one's name.
    m_editor.NewDocument();
    setLockNotice(QString());

    Records::Document doc;
    Records::Type offered;
    if (!Messages::catchDbError([&] {
            Database::retryOnce(m_db, [&] {
                doc = Records::readDocument(m_db, m_patId, m_medType);
                offered = Records::readOfferedType(m_db, m_medType);
            });
        }))
        return;
    m_ctx.Rw = RecordStates::text(doc.timeLock);
    m_ctx.Limit = limitOf(offered);
    if (!doc.found) {
        Messages::warn(
            QStringLiteral("找不到此病历（住院号 %1，病历类型 %2），可能已被删除。请刷新病人列表。")
                .arg(m_patId, m_medType));
        m_editor.NewDocument();
        m_editor.SetDocumentMode(DocumentMode::ReadOnly);
        return;
    }
    m_saveSeq = doc.saveSeq;
    m_editor.SetDocumentMode(DocumentMode::Free);
    if (!blank(doc.medNote)) {
        // Appended in place: a long record's text is not copied once more for one blank.
        doc.medNote += QLatin1Char(' ');
        if (m_editor.LoadFromText(doc.medNote) != 0) {
            // Never leave the previous record on screen under this record's name, and never let
            // an empty page be saved over what is stored.
            m_editor.NewDocument();
            m_unreadable = true;
            Messages::warn(
                QStringLiteral("此病历的内容无法读取，可能已经损坏。已以只读方式打开空白页，"
                               "数据库中的原内容未被改动，请与管理员联系。"));
        }
        m_ctx.TraceSeq = doc.markState;
        m_ctx.LastPrnName = doc.lastPrnName;
        m_ctx.TraceMode = doc.traces;
        m_ctx.SuperiorDoc = doc.superiorDoc;
        m_ctx.SubmitFlag = RecordStates::text(doc.submission);
        m_ctx.SaveFlag = RecordStates::saveFlagText(true);
    } else {
        const std::optional<Records::Type> read =
            Messages::catchDbError([&] { return Records::readType(m_db, m_medType); });
        if (!read)
            return;
        const Records::Type& type = *read;
        if (blank(type.initialPage)) {
            m_editor.NewDocument();
        } else if (m_editor.LoadFromText(type.initialPage + QLatin1Char(' ')) != 0) {
            m_editor.NewDocument();
            Messages::warn(
                QStringLiteral("病历类型“%1”的初始页面无法读取，已打开空白页。").arg(m_medType));
        }
        m_ctx.TraceSeq = doc.markState;
        m_ctx.LastPrnName = doc.lastPrnName;
        m_ctx.TraceMode = type.traces;
        m_ctx.SuperiorDoc = doc.superiorDoc;
        m_ctx.SubmitFlag = RecordStates::text(doc.submission);
        m_ctx.Limit = limitOf(type);
        m_ctx.SaveFlag = RecordStates::saveFlagText(false);
    }
    m_open = true;
    if (!m_unreadable)
        offerDraft();
    emit submitState(
        RecordStates::traceMode(m_ctx.TraceMode) == RecordStates::TraceMode::SubmitForReview,
        RecordStates::submission(m_ctx.SubmitFlag) != RecordStates::Submission::Submitted);

    m_editor.SetUserName(TraceRules::revisionLabel(m_ctx.Operator, m_ctx.TraceSeq));
    apply(TraceRules::decide(TraceRules::When::Open, facts()), TraceRules::When::Open);
    updateRevisionState();
    const bool leftToFill = fillPlaceholders();

    // A record whose time ran out while it is still nearly empty is locked; the database's
    // clock decides, so that workstations with wrong clocks agree.
    const bool late = Records::isLate(doc.useDate, doc.regDate, offered.completionHours,
                                      offered.completionDeadline);
    if (RecordStates::limited(m_ctx.Limit) && late && m_editor.GetPlainText().size() < 200 &&
        doc.timeLock != RecordStates::TimeLock::Exempt) {
        m_editor.SetDocumentMode(DocumentMode::ReadOnly);
        Messages::catchDbError([&] { Records::lock(m_db, m_patId, m_medType); });
        m_ctx.Rw = RecordStates::text(RecordStates::TimeLock::Locked);
    }
    if (m_unreadable)
        m_editor.SetDocumentMode(DocumentMode::ReadOnly);
    // The second fill can find only what the first one's values brought in, which it says; a
    // long record is then not searched again for nothing.
    if (leftToFill)
        fillPlaceholders();
    // The fill moved the caret along with the replaced text; a record opens at its beginning.
    m_editor.MoveCaretToStart();
    // What was just loaded and filled is the record as it stands: nothing to ask about yet, and
    // nothing the doctor could undo back into placeholders.
    m_editor.ClearUndoHistory();
    m_editor.NotifySaved();
    // Every key is refused while the record is locked by its time limit; the window shows so
    // before a key is pressed.
    if (RecordStates::timeLock(m_ctx.Rw) == RecordStates::TimeLock::Locked)
        setLockNotice(OverdueNotice);
}

void RecordSession::setLockNotice(const QString& notice)
{
    if (notice == m_lockNotice)
        return;
    m_lockNotice = notice;
    emit lockChanged(notice);
}

bool RecordSession::fillPlaceholders()
{
    // The patient's data is nobody's edit: filling it in must not leave revision marks under the
    // name of whoever happens to open or save the record.
    const bool tracking = m_editor.GetRevisionMode() != 0;
    if (tracking)
        m_editor.SetRevisionMode(false);
    const bool left = FillPlaceholders(m_editor, m_ctx);
    if (tracking)
        m_editor.SetRevisionMode(true);
    return left;
}

void RecordSession::updateRevisionState()
{
    m_ctx.RevisionState =
        m_editor.GetRevisionMode() != 0 ? QStringLiteral("修订中") : QStringLiteral("未修订中");
}

void RecordSession::apply(const TraceRules::Outcome& outcome, TraceRules::When when)
{
    using TraceRules::Step;
    const QString label = TraceRules::revisionLabel(m_ctx.Operator, m_ctx.TraceSeq);
    for (const TraceRules::Action& a : outcome.actions) {
        int failed = 0;
        switch (a.step) {
        case Step::TrackAsLabel:
            failed = m_editor.SetUserName(label) | m_editor.SetRevisionMode(true);
            break;
        case Step::SetLabel:
            failed = m_editor.SetUserName(label);
            break;
        case Step::TrackOn:
            failed = m_editor.SetRevisionMode(true);
            break;
        case Step::TrackOff:
            failed = m_editor.SetRevisionMode(false);
            break;
        case Step::TraceColours:
            failed = m_editor.SetRevisionDeleteColor(label, TraceRules::TraceColour) |
                     m_editor.SetRevisionInsertColor(label, TraceRules::TraceColour);
            break;
        case Step::BlackInsertions:
            failed = m_editor.SetRevisionInsertColor(label, 0);
            break;
        case Step::Lock:
            failed = m_editor.SetDocumentMode(DocumentMode::ReadOnly);
            break;
        case Step::Unlock:
            failed = m_editor.SetDocumentMode(DocumentMode::Free);
            break;
        case Step::Refuse:
            break;
        case Step::Message:
            // The lock is on screen; saying it once per opened record is enough, not once a key.
            if (a.text == TraceRules::OverdueMessage) {
                if (m_overdueSaid)
                    break;
                m_overdueSaid = true;
            }
            Messages::info(a.text);
            break;
        }
        if (failed && when == TraceRules::When::Open && !a.failure.isEmpty())
            Messages::warn(QStringLiteral("设置病历的修订状态时出错（%1）。").arg(a.failure));
    }
    if (!outcome.levelError.isEmpty())
        Messages::warn(outcome.levelError);
}

void RecordSession::checkEdit(EditRequest* request)
{
    if (!m_open || m_unreadable) {
        request->refuse();
        return;
    }
    const TraceRules::Outcome outcome = TraceRules::decide(TraceRules::When::Edit, facts());
    apply(outcome, TraceRules::When::Edit);
    if (outcome.refused())
        request->refuse();
}

void RecordSession::applyTraceSetup()
{
    if (!m_open)
        return;
    apply(TraceRules::decide(TraceRules::When::Setup, facts()), TraceRules::When::Setup);
    updateRevisionState();
}

QString RecordSession::storedForm(bool* ok)
{
    // The active sheet becomes the stored document's "sheet1". With several sheets this is worked
    // out on a copy, so that a refused or failed save leaves every sheet in the editor.
    if (m_editor.GetSheetNames().size() == 1) {
        *ok = true;
        if (m_editor.GetActiveSheetName() != QLatin1String("sheet1"))
            m_editor.RenameSheet(m_editor.GetActiveSheetName(), QStringLiteral("sheet1"));
        return m_editor.SaveToText();
    }
    DocumentEditor scratch;
    *ok = scratch.LoadFromText(m_editor.SaveToText()) == 0;
    if (!*ok)
        return {};
    scratch.SetActiveSheet(m_editor.GetActiveSheetName());
    makeActiveSheetTheRecord(scratch);
    return scratch.SaveToText();
}

void RecordSession::save()
{
    if (m_ctx.MedType == WorkContext::NoTypeSelected) {
        Messages::warn(QStringLiteral("没有选择类型,不能进行保存"));
        return;
    }
    if (m_ctx.DocumentKind != QStringLiteral("医")) {
        Messages::info(QStringLiteral("护士文书，您不能进行保存"));
        return;
    }
    if (!m_open) {
        Messages::info(QStringLiteral("没有打开的病历，不能进行保存。"));
        return;
    }
    if (m_unreadable) {
        Messages::warn(QStringLiteral("此病历的内容无法读取，为保护数据库中的原内容，不能保存。"));
        return;
    }
    Records::Document doc;
    Records::Type type;
    try {
        Database::retryOnce(m_db, [&] {
            doc = Records::readDocument(m_db, m_ctx.PatId(), m_ctx.SelectedNode);
            type = Records::readType(m_db, m_ctx.SelectedNode);
        });
        // The last save lost the server before its answer came. If it was stored after all, the
        // record now stands on it, and this save builds on it instead of clashing with it.
        if (m_unconfirmed &&
            Database::retryOnce(m_db, [&] { return Records::isOwnSave(m_db, *m_unconfirmed); }))
            m_saveSeq = m_unconfirmed->expectedSaveSeq + 1;
        m_unconfirmed.reset();
    } catch (const DbError& e) {
        reportSaveError(e);
        return;
    }
    SaveRules::Facts f;
    f.mode = RecordStates::traceMode(m_ctx.TraceMode);
    f.ownLevel = m_ctx.OperatorLevel;
    f.doctorLevel = m_ctx.MainDoctorLevel;
    f.author = m_ctx.Operator.trimmed() == m_ctx.MainDoctor().trimmed();
    f.submitted = RecordStates::submission(m_ctx.SubmitFlag) == RecordStates::Submission::Submitted;
    f.late =
        Records::isLate(doc.useDate, doc.regDate, type.completionHours, type.completionDeadline);
    f.limited = RecordStates::limited(m_ctx.Limit);
    f.plainLength = m_editor.GetPlainText().size();
    const SaveRules::Plan plan = SaveRules::plan(f);
    using Kind = SaveRules::Plan::Kind;
    if (plan.kind == Kind::Refuse) {
        Messages::info(plan.message);
        return;
    }
    if (plan.kind == Kind::Nothing) {
        Messages::warn(QStringLiteral("此病历的留痕类型“%1”无效，未保存。请与管理员联系。")
                           .arg(m_ctx.TraceMode));
        return;
    }
    if (plan.askLate && !Messages::ask(SaveRules::LateQuestion))
        return;

    fillPlaceholders();
    bool ok = false;
    const QString text = storedForm(&ok);
    if (!ok) {
        Messages::warn(QStringLiteral("病历内容整理失败，未保存。"));
        return;
    }
    Records::SaveRequest q;
    q.patId = m_ctx.PatId();
    q.medType = m_ctx.SelectedNode;
    q.text = text;
    q.kind =
        plan.kind == Kind::AuthorSave ? Records::SaveKind::Author : Records::SaveKind::Superior;
    q.operatorName = m_ctx.Operator;
    q.now = DateTimeText::now();
    q.expectedSaveSeq = m_saveSeq;
    if (plan.requireInDate)
        q.requireInDate = m_ctx.InDate;
    q.plainLength = int(m_editor.GetPlainText().size());
    q.reason = m_saveReason;
    Records::SaveResult r;
    try {
        r = Records::save(m_db, q);
    } catch (const DbError& e) {
        if (e.serverAway())
            m_unconfirmed = q;
        reportSaveError(e);
        return;
    }
    switch (r.status) {
    case Records::SaveResult::Status::Conflict:
        Messages::warn(
            QStringLiteral(
                "此病历在您打开之后已被%1于 %2 保存，您的修改没有保存，以免覆盖他人的内容。"
                "\n您的内容仍在编辑器中：请复制需要保留的部分，重新打开病历后再保存。")
                .arg(r.conflictBy.isEmpty() ? QStringLiteral("他人") : r.conflictBy, r.conflictAt));
        return;
    case Records::SaveResult::Status::NoRow:
        Messages::warn(QStringLiteral("没有找到与当前病人入院时间相符的病历，未保存。"));
        return;
    case Records::SaveResult::Status::Saved:
        break;
    }
    m_saveSeq = r.newSaveSeq;
    m_heldUnsaved = false;
    // Only the draft of these edits: one kept for later, or another doctor's, stays.
    if (std::exchange(m_draftWritten, false))
        Drafts::remove(m_patId, m_medType);
    // The editor now shows what is stored.
    makeActiveSheetTheRecord(m_editor);
    Messages::info(QStringLiteral("档案保存成功！"));
    m_ctx.SaveFlag = RecordStates::saveFlagText(true);
    m_editor.NotifySaved();
}

void RecordSession::restore(const QString& storedText)
{
    if (!m_open || m_unreadable) {
        Messages::info(QStringLiteral("没有打开的病历，不能恢复。"));
        return;
    }
    // A record locked by its time limit takes no new text, an old one included.
    if (RecordStates::timeLock(m_ctx.Rw) == RecordStates::TimeLock::Locked) {
        Messages::info(OverdueNotice);
        return;
    }
    if (!confirmLeave())
        return;
    if (m_editor.LoadFromText(storedText + QLatin1Char(' ')) != 0) {
        Messages::warn(QStringLiteral("此版本的内容无法读取，未恢复。"));
        return;
    }
    // Unsaved from here on, whether the save below goes through or not.
    m_heldUnsaved = true;
    m_saveReason = Records::SaveReason::Restore;
    save();
    m_saveReason = Records::SaveReason::Save;
}

void RecordSession::reportSaveError(const DbError& e)
{
    // The editor keeps the text and stays modified: nothing is lost, the next save sends it.
    if (e.serverAway())
        Messages::error(QStringLiteral("无法连接数据库服务器，病历未保存。您的内容仍在编辑器中，"
                                       "请稍后再保存。\n%1")
                            .arg(e.text()));
    else
        Messages::error(e.text());
}

void RecordSession::submit()
{
    if (m_ctx.MainDoctor().trimmed() != m_ctx.Operator.trimmed()) {
        Messages::info(QStringLiteral("您无权提交此病历！"));
        return;
    }
    if (!Messages::ask(QStringLiteral("确定要提交吗？") + QLatin1Char('\r') +
                       QStringLiteral("住院号:") + m_ctx.PatId() + QLatin1Char('\r') +
                       QStringLiteral("病历类型:") + m_ctx.SelectedNode))
        return;
    // Setting the flag twice changes nothing, so it may be sent again after a broken connection.
    const std::optional<int> changed = Messages::catchDbError([&] {
        return Database::retryOnce(m_db, [&] {
            return Records::submit(m_db, m_ctx.PatId(), m_ctx.InDate, m_ctx.SelectedNode);
        });
    });
    if (!changed)
        return;
    if (*changed == 0) {
        Messages::warn(QStringLiteral("没有找到与当前病人入院时间相符的病历，未提交。"));
        return;
    }
    Messages::info(QStringLiteral("提交成功！！！"));
    m_ctx.SubmitFlag = RecordStates::text(RecordStates::Submission::Submitted);
    emit submitState(true, false);
}

void RecordSession::close()
{
    m_open = false;
    m_heldUnsaved = false;
    m_unreadable = false;
    m_editor.NewDocument();
    m_ctx.setOpenRequest(QString());
    emit submitState(false, false);
    setLockNotice(QString());
}

bool RecordSession::confirmLeave()
{
    if (!hasUnsavedEdits())
        return true;
    // Written before asking: the question may be the last thing this process does.
    writeDraft();
    if (!Messages::ask(
            QStringLiteral("当前病历（%1）有尚未保存的修改。\n放弃这些修改吗？").arg(m_medType)))
        return false;
    if (std::exchange(m_draftWritten, false))
        Drafts::remove(m_patId, m_medType);
    m_heldUnsaved = false;
    return true;
}

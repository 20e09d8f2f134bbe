#pragma once

#include "data/Records.h"
#include "records/Drafts.h"
#include "records/TraceRules.h"

#include <QObject>
#include <QSqlDatabase>
#include <functional>
#include <optional>

class DbError;
class DocumentEditor;
class EditRequest;
class QTimer;
class WorkContext;

// The record open in the main editor: opening it, the rights check before each edit, saving,
// submitting, and the question before unsaved edits are dropped.
class RecordSession : public QObject
{
    Q_OBJECT
public:
    RecordSession(QSqlDatabase db, WorkContext& ctx, DocumentEditor& editor,
                  QObject* parent = nullptr);

    static inline const QString OverdueNotice =
        QStringLiteral("此病历已超过规定时间，已锁定，不能修改。如需修改，请与管理员联系。");

    // Opens the record the work context's selection names (SelPatId, SelMedType).
    void open();
    // "网络保存".
    void save();
    // Puts an earlier version's stored text in the editor and saves it as "网络保存" does, under
    // the operator's rights, so that the text it replaces is kept too. Unsaved edits are asked
    // about first. Refused or failed, the editor holds the version as unsaved edits.
    void restore(const QString& storedText);
    // "提交".
    void submit();
    // Re-applies the trace state after printing changed the record's trace data.
    void applyTraceSetup();
    // Whether the user agrees to drop unsaved edits (true when there are none). Every way of
    // leaving the open record asks this first and changes nothing on false.
    bool confirmLeave();
    // Closes the record without asking (ask confirmLeave first): the editor is emptied, so that
    // nothing hidden can be saved, and the open request forgotten, so that choosing the record
    // again opens it.
    void close();

    bool isOpen() const { return m_open; }
    // Why the open record takes no edits, for the window to show over it; empty when it does.
    QString lockNotice() const { return m_lockNotice; }
    int saveSeq() const { return m_saveSeq; }

    TraceRules::Facts facts() const;

    // A draft of unsaved edits is written this often while there are any (30 s by default).
    static constexpr int DraftIntervalMs = 30 * 1000;
    void setDraftInterval(int ms);
    enum class DraftChoice
    {
        Take,    // the editor holds the draft as unsaved edits
        Discard, // the draft file is removed
        Keep,    // nothing now: offered again at the next open
    };
    // Asked when a record opens and the operator left a draft of it: by default DraftDialog.
    void setDraftOffer(std::function<DraftChoice(const Draft&)> offer)
    {
        m_draftOffer = std::move(offer);
    }
    // Whether the editor holds edits that are not stored (typed, or a draft taken).
    bool hasUnsavedEdits() const;
    // Writes the draft now when there are unsaved edits; false when writing failed.
    bool writeDraft();

signals:
    // The editor and its toolbars must show, the cards hide: a record is being opened.
    void opening();
    // Whether "提交" shows, and whether it can be pressed.
    void submitState(bool visible, bool enabled);
    // The lock notice changed (a record was opened or closed).
    void lockChanged(const QString& notice);

private:
    void checkEdit(EditRequest* request);
    void apply(const TraceRules::Outcome& outcome, TraceRules::When when);
    void updateRevisionState();
    // Returns whether placeholders are left that a further fill would replace.
    bool fillPlaceholders();
    void setLockNotice(const QString& notice);
    QString storedForm(bool* ok);
    void reportSaveError(const DbError& e);
    void offerDraft();

    QSqlDatabase m_db;
    WorkContext& m_ctx;
    DocumentEditor& m_editor;
    bool m_open = false;
    bool m_unreadable = false;
    bool m_overdueSaid = false;
    QString m_lockNotice;
    int m_saveSeq = 0;
    QString m_patId;
    QString m_medType;
    // A save that lost the server before its answer came: it may have been stored.
    std::optional<Records::SaveRequest> m_unconfirmed;
    // The editor holds a draft taken at open or an earlier version being restored: unsaved, though
    // the editor has not changed since it was loaded.
    bool m_heldUnsaved = false;
    Records::SaveReason m_saveReason = Records::SaveReason::Save;
    // This session wrote the record's draft or took it: its save or discard removes it.
    bool m_draftWritten = false;
    bool m_draftFailureSaid = false;
    QTimer* m_draftTimer = nullptr;
    std::function<DraftChoice(const Draft&)> m_draftOffer;
};

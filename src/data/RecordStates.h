#pragma once

#include <QString>

// The states of a record and of its type, as the record workflow decides on them, and the texts
// they are stored as. Other workstations and older data read and write the same columns, so the
// stored texts never change: every text is read and written here and nowhere else. Reading trims
// and never fails; a text the program does not know reads as the state other programs give it.
namespace RecordStates {

// Who may edit a record and whether the edits are kept as revision marks (Traces of EH_MedType and
// EH_MedNote): stored as "1" ... "7"; the set-up command also names the first four.
enum class TraceMode
{
    // Empty: no mode, and nobody's rank is looked at.
    None,
    // Any other text: ranks are checked, then nothing is allowed or changed.
    Unknown,
    // "1" 高位留痕: the author and superiors edit; a superior always traced, the author once the
    // record was printed or saved by a superior.
    SuperiorsTraced,
    // "2" 全不留痕: everybody edits, untraced.
    Untraced,
    // "3" 私有状态: only the author edits.
    Private,
    // "4" 全部留痕: everybody edits, traced.
    AllTraced,
    // "5": the author and superiors edit, untraced.
    SuperiorsUntraced,
    // "6": as "1", but the author is traced only after a superior saved.
    TracedAfterCorrection,
    // "7": the author until he submits, then only superiors, traced.
    SubmitForReview,
};

TraceMode traceMode(const QString& stored);
// "1" ... "7"; empty for None, and for Unknown, which is never written.
QString text(TraceMode mode);

// Whether the author handed a record in for review (Submit of EH_MedNote). Submission is one-way.
enum class Submission
{
    Unset,        // empty or any text other than "0" and "1": never submitted
    NotSubmitted, // "0"
    Submitted,    // "1"
};

Submission submission(const QString& stored);
QString text(Submission submission);

// The lock of a record whose completion time ran out (RW of EH_MedNote).
enum class TimeLock
{
    Unlocked, // empty: the time limit may still lock it
    Locked,   // "R": nobody edits it
    // Any other text, set by an administrator: never locked by the time limit. This program's own
    // form is "W".
    Exempt,
};

TimeLock timeLock(const QString& stored);
QString text(TimeLock lock);

// Whether the completion time limit applies to the records of a type (Limit of EH_MedType): "1";
// "0" and anything else is no limit.
bool limited(const QString& stored);
QString limitText(bool limited);

// The record types offered for writing carry this Flag in EH_MedType.
inline const QString OfferedFlag = QStringLiteral("1");

// Whether the open record's editor content is what is stored (WorkContext.SaveFlag): "已保存"
// after loading stored content or a save, "未保存" after loading a type's initial page.
bool saved(const QString& saveFlag);
QString saveFlagText(bool saved);

} // namespace RecordStates

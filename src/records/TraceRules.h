#pragma once

#include "data/RecordStates.h"

#include <QList>
#include <QString>

// Who may edit the open record and whether his edits are kept as revision marks, decided from the
// record's trace mode (RecordStates::TraceMode says what each mode allows) and the ranks of the
// operator and the attending doctor. Pure functions: the caller applies the steps to the editor.
namespace TraceRules {

// Right after an open, before each edit, and after printing changed the trace data.
enum class When
{
    Open,
    Edit,
    Setup
};

struct Facts
{
    RecordStates::TraceMode mode = RecordStates::TraceMode::None;
    QString ownLevel;    // operator's rank
    QString doctorLevel; // attending doctor's rank in the operator's department
    bool author = false; // the operator is the attending doctor
    QString lastPrnName; // who printed the record last; empty when never printed
    QString superiorDoc; // who last saved it as a superior; empty when nobody
    RecordStates::Submission submission = RecordStates::Submission::Unset;
    bool locked = false; // by the time limit
};

enum class Step
{
    TrackAsLabel, // set the user label, then track
    TrackOn,
    TrackOff,
    TraceColours,    // the label's insertions and deletions in the trace colour
    BlackInsertions, // the label's insertions in black
    Lock,            // read-only
    Unlock,
    Refuse,   // the edit does not happen
    Message,  // show text
    SetLabel, // set the user label without changing tracking
};

struct Action
{
    Step step;
    QString text = {};    // for Message
    QString failure = {}; // the short code shown when the editor fails this step at open
    bool operator==(const Action& o) const { return step == o.step && text == o.text; }
};

struct Outcome
{
    QList<Action> actions;
    // Set when a rank is missing or not a number: nothing may be decided, the edit (or open
    // set-up) is refused with this message.
    QString levelError;
    bool refused() const;
};

Outcome decide(When when, const Facts& facts);

// The user label edits are marked under: operator ":" trace sequence.
QString revisionLabel(const QString& operatorName, const QString& traceSeq);

// Insertions and deletions of a traced superior: red 31, green 168, blue 2.
constexpr int TraceColour = 174111;

inline const QString DenyMessage = QStringLiteral("您无权编辑此病历!");
inline const QString PrivateMessage = QStringLiteral("私有状态,您无权编辑此病历!");
inline const QString SubmittedMessage = QStringLiteral("此病历已经提交，您不能进行修改!");
inline const QString OverdueMessage = QStringLiteral("您已超过规定时间，请与管理员联系！");

} // namespace TraceRules

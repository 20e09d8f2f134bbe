#pragma once

#include "data/WorklistQuery.h"

#include <QList>
#include <QString>
#include <optional>

// Which records a doctor still owes or waits for, decided over rows the database gave, at the
// database's time: records not written or nearly empty with the time left until their limit,
// overdue and locked ones, submitted records waiting for the superior's review, and records
// changed after they were printed.
namespace WorklistRules {

// A record whose plain text is shorter than this is nearly empty (as for the time-limit lock).
constexpr int NearlyEmptyLength = 200;

enum class State
{
    Locked,            // locked by its time limit
    Overdue,           // its time ran out while it is nearly empty
    Due,               // nearly empty, time left
    AwaitingReview,    // submitted, the superior has not saved it since
    PrintedUnsaved,    // printed, and the viewer has unsaved edits of it here (a draft)
    ChangedSincePrint, // saved again after its last print: the paper lacks the changes
};

struct Viewer
{
    QString name;
    QString level; // Distinction, compared as a number
    // The records he has unsaved edits of at this workstation (drafts), as "PatId\nMedType".
    QStringList drafts;
};

struct Item
{
    WorklistQuery::Row row;
    State state = State::Due;
    // Due and overdue: seconds until the limit, negative once passed; 0 otherwise.
    qint64 secondsLeft = 0;
    bool red() const { return state == State::Locked || state == State::Overdue; }
};

// The viewer's own patients' records, and as a superior (a higher level than the attending
// doctor's) those of the department.
bool inScope(const Viewer& viewer, const WorklistQuery::Row& row);

// What the record asks for at `now` (canonical text, the database's clock); nullopt: nothing.
std::optional<Item> classify(const WorklistQuery::Row& row, const QString& now);
// The same with the time already read (DateTimeText::wallSeconds), and whether the viewer has a
// draft of the record.
std::optional<Item> classify(const WorklistQuery::Row& row, std::optional<qint64> now,
                             bool draft = false);

// The viewer's list: red first (longest overdue on top), then by time left, then the waiting.
QList<Item> build(const QList<WorklistQuery::Row>& rows, const Viewer& viewer, const QString& now);

// The records the status bar counts: overdue and locked ones.
int overdueCount(const QList<Item>& items);

QString stateText(const Item& item);
// "剩余 3小时20分", "超时 2天5小时", empty when no limit applies.
QString timeText(const Item& item);

// The open request a click on the item makes, as the record directory makes it.
QString openRequestText(const WorklistQuery::Row& row);

} // namespace WorklistRules

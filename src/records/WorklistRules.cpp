/*
 * Decides which records a viewer still has to act on, from rows already read from the database.
 * build keeps the rows inScope lets through and passes each to classify. classify works out a
 * deadline with deadlineOf and then picks the first state that fits, in this order: locked, nearly
 * empty with a limit, awaiting review, printed with a draft, changed since print. build then sorts
 * the items by rank, time left and bed. Every time value is in wall seconds from
 * DateTimeText::wallSeconds, and the current time is read once per build.
 */
#include "records/WorklistRules.h"

#include "core/DateTimeText.h"
#include "data/RecordStates.h"

#include <QSet>
#include <algorithm>
#include <vector>

namespace WorklistRules {

namespace {

std::optional<int> number(const QString& text)
{
    bool ok = false;
    // Surrounding whitespace is ignored; empty or non-integer text gives nullopt, so an unreadable
    // level never compares as a number.
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// The limit in wall seconds: the database's clock and the stored times are the ward's local
// time, compared as they read.
std::optional<qint64> deadlineOf(const WorklistQuery::Row& row)
{
    // No deadline when the type was not found or RecordStates::limited rejects the limit.
    if (!row.typeFound || !RecordStates::limited(row.limit))
        return std::nullopt;
    // completionHours wins over completionDeadline: 24 hours from a registration at wall second T
    // gives T + 86400. An unreadable regDate gives no deadline and does not fall back to the fixed
    // deadline.
    if (row.completionHours) {
        const std::optional<qint64> created = DateTimeText::wallSeconds(row.regDate);
        if (!created)
            return std::nullopt;
        return *created + qint64(*row.completionHours) * 3600;
    }
    return DateTimeText::wallSeconds(row.completionDeadline);
}

bool reviewed(const WorklistQuery::Row& row)
{
    if (row.superiorDoc.isEmpty() || row.supSaveDataTime.isEmpty())
        return false;
    // With a submit time, the superior's save must be at or after it. The times are compared as
    // strings, so both need the same fixed layout for this to order them by time.
    return row.submitTime.isEmpty() || row.supSaveDataTime >= row.submitTime;
}

int rank(State s)
{
    // The enum's declared order is the sort rank: Locked 0 up to ChangedSincePrint 5.
    return int(s);
}

QString span(qint64 seconds)
{
    // Rounds down to whole minutes. 98400 s is 1640 min, so 1 day and (27 % 24) = 3 hours gives
    // "1天3小时"; 12000 s is 200 min and gives "3小时20分".
    const qint64 minutes = seconds / 60;
    const qint64 days = minutes / (24 * 60);
    const qint64 hours = (minutes / 60) % 24;
    if (days > 0)
        return QStringLiteral("%1天%2小时").arg(days).arg(hours);
    return QStringLiteral("%1小时%2分").arg(minutes / 60).arg(minutes % 60);
}

} // namespace

bool inScope(const Viewer& viewer, const WorklistQuery::Row& row)
{
    // Only the viewer's name is trimmed; mainDoctor is compared as stored.
    if (row.mainDoctor == viewer.name.trimmed())
        return true;
    const std::optional<int> own = number(viewer.level);
    const std::optional<int> doctor = number(row.doctorLevel);
    // Both levels must parse and the viewer's must be strictly higher; equal levels do not count.
    return own && doctor && *own > *doctor;
}

std::optional<Item> classify(const WorklistQuery::Row& row, const QString& now)
{
    return classify(row, DateTimeText::wallSeconds(now));
}

std::optional<Item> classify(const WorklistQuery::Row& row, std::optional<qint64> current,
                             bool draft)
{
    Item item;
    item.row = row;
    const std::optional<qint64> deadline = deadlineOf(row);
    // Set before the state is chosen, so Locked keeps it as well: a deadline of 1000 and a current
    // time of 400 give 600.
    if (deadline && current)
        item.secondsLeft = *deadline - *current;
    // An unknown plainLength counts as not nearly empty.
    const bool nearlyEmpty = row.plainLength && *row.plainLength < NearlyEmptyLength;
    // The lock is checked first, so a locked record shows as Locked whatever its other states.
    if (RecordStates::timeLock(row.rw) == RecordStates::TimeLock::Locked) {
        item.state = State::Locked;
        return item;
    }
    if (nearlyEmpty && deadline && current) {
        // Overdue only when strictly past the deadline; at the deadline itself secondsLeft is 0
        // and the state is Due. Without both times, a nearly empty record falls through to the
        // checks below.
        item.state = *current > *deadline ? State::Overdue : State::Due;
        return item;
    }
    // The states below carry no time, as Item's field requires.
    item.secondsLeft = 0;
    if (RecordStates::traceMode(row.traces) == RecordStates::TraceMode::SubmitForReview &&
        RecordStates::submission(row.submit) == RecordStates::Submission::Submitted &&
        !reviewed(row)) {
        item.state = State::AwaitingReview;
        return item;
    }
    if (draft && !row.lastPrnDataTime.isEmpty()) {
        item.state = State::PrintedUnsaved;
        return item;
    }
    // The later of the writer's and the superior's saves, compared as text; a save after the last
    // print means the paper is out of date.
    const QString lastSave = std::max(row.lastDateTime, row.supSaveDataTime);
    if (!row.lastPrnDataTime.isEmpty() && lastSave > row.lastPrnDataTime) {
        item.state = State::ChangedSincePrint;
        return item;
    }
    return std::nullopt;
}

QList<Item> build(const QList<WorklistQuery::Row>& rows, const Viewer& viewer, const QString& now)
{
    std::vector<Item> found;
    const std::optional<qint64> current = DateTimeText::wallSeconds(now);
    const QSet<QString> drafts(viewer.drafts.begin(), viewer.drafts.end());
    for (const WorklistQuery::Row& row : rows) {
        if (!inScope(viewer, row))
            continue;
        // The key matches the "PatId\nMedType" layout of Viewer::drafts; with no drafts the key is
        // not built at all.
        const bool draft =
            !drafts.isEmpty() && drafts.contains(row.patId + QLatin1Char('\n') + row.medType);
        if (std::optional<Item> item = classify(row, current, draft))
            found.push_back(std::move(*item));
    }
    // Red ones first, the longest overdue on top; then the due ones by time left; then the rest.
    const auto group = [](const Item& i) { return i.red() ? 0 : rank(i.state); };
    // Only red and Due items sort by time. The most negative value comes first, so the longest
    // overdue is on top; all other items tie at 0 and fall to the bed order.
    const auto left = [](const Item& i) {
        return i.red() || i.state == State::Due ? i.secondsLeft : 0;
    };
    std::vector<int> order(found.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Indices are sorted instead of the items themselves. The last tie-breakers are string
    // comparisons, so bed "10" sorts before "9".
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        const Item& a = found[size_t(x)];
        const Item& b = found[size_t(y)];
        if (group(a) != group(b))
            return group(a) < group(b);
        if (left(a) != left(b))
            return left(a) < left(b);
        if (const int c = a.row.bedNumber.compare(b.row.bedNumber))
            return c < 0;
        if (const int c = a.row.patId.compare(b.row.patId))
            return c < 0;
        return a.row.medType < b.row.medType;
    });
    QList<Item> items;
    items.reserve(qsizetype(found.size()));
    for (int i : order)
        items.append(std::move(found[size_t(i)]));
    return items;
}

int overdueCount(const QList<Item>& items)
{
    // Counts Locked and Overdue items, the two that red() accepts.
    return int(std::count_if(items.begin(), items.end(), [](const Item& i) { return i.red(); }));
}

QString stateText(const Item& item)
{
    switch (item.state) {
    case State::Locked:
        return QStringLiteral("已超时锁定");
    case State::Overdue:
        return QStringLiteral("已超时");
    case State::Due:
        // A length that is zero or unknown means not written; any other length below the limit
        // means too little content.
        return item.row.plainLength.value_or(0) == 0 ? QStringLiteral("待书写")
                                                     : QStringLiteral("内容过少");
    case State::AwaitingReview:
        return QStringLiteral("已提交，待上级审阅");
    case State::PrintedUnsaved:
        return QStringLiteral("已打印，有未保存的修改（草稿）");
    case State::ChangedSincePrint:
        return QStringLiteral("打印后有修改，未重新打印");
    }
    return {};
}

QString timeText(const Item& item)
{
    // Only Due and Overdue items show a time.
    if (item.state != State::Due && item.state != State::Overdue)
        return {};
    if (item.secondsLeft >= 0)
        return QStringLiteral("剩余 ") + span(item.secondsLeft);
    // A negative time is shown as its positive span after "超时".
    return QStringLiteral("超时 ") + span(-item.secondsLeft);
}

QString openRequestText(const WorklistQuery::Row& row)
{
    // The fields are joined with no separator between a value and the next label.
    return QStringLiteral("姓名:") + row.patName + QStringLiteral("住院号:") + row.patId +
           QStringLiteral("病历类型:") + row.medType;
}

} // namespace WorklistRules

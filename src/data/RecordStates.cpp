/*
 * Converts record and type states to and from their stored texts, trimming before every read. A
 * trace mode is looked up in one table, by number or, for the first four modes, by set-up name.
 * Writing a trace mode takes its number from the same table.
 */
#include "data/RecordStates.h"

#include <array>

namespace RecordStates {

namespace {

struct ModeText
{
    TraceMode mode;
    const char16_t* number;
    const char16_t* name; // the set-up command's name; empty where it has none
};

// Modes 5 to 7 have no name, so only their numbers read back as those modes.
constexpr std::array<ModeText, 7> Modes{{
    {TraceMode::SuperiorsTraced, u"1", u"高位留痕"},
    {TraceMode::Untraced, u"2", u"全不留痕"},
    {TraceMode::Private, u"3", u"私有状态"},
    {TraceMode::AllTraced, u"4", u"全部留痕"},
    {TraceMode::SuperiorsUntraced, u"5", u""},
    {TraceMode::TracedAfterCorrection, u"6", u""},
    {TraceMode::SubmitForReview, u"7", u""},
}};

const QString LockedText = QStringLiteral("R");
const QString WritableText = QStringLiteral("W");
const QString SavedText = QStringLiteral("已保存");
const QString UnsavedText = QStringLiteral("未保存");

} // namespace

TraceMode traceMode(const QString& stored)
{
    const QString t = stored.trimmed();
    if (t.isEmpty())
        return TraceMode::None;
    // A mode is matched on its name only where it has one; e.g. "全部留痕" and "4" both read as
    // AllTraced.
    for (const ModeText& m : Modes)
        if (t == QStringView(m.number) || (*m.name && t == QStringView(m.name)))
            return m.mode;
    return TraceMode::Unknown;
}

QString text(TraceMode mode)
{
    for (const ModeText& m : Modes)
        if (m.mode == mode)
            return QString::fromUtf16(m.number);
    // None and Unknown have no entry in the table, so both write an empty text.
    return {};
}

Submission submission(const QString& stored)
{
    const QString t = stored.trimmed();
    if (t == QLatin1String("1"))
        return Submission::Submitted;
    if (t == QLatin1String("0"))
        return Submission::NotSubmitted;
    return Submission::Unset;
}

QString text(Submission submission)
{
    switch (submission) {
    case Submission::Submitted:
        return QStringLiteral("1");
    case Submission::NotSubmitted:
        return QStringLiteral("0");
    case Submission::Unset:
        break;
    }
    return {};
}

TimeLock timeLock(const QString& stored)
{
    const QString t = stored.trimmed();
    if (t.isEmpty())
        return TimeLock::Unlocked;
    // Any non-empty text other than "R" reads as Exempt, and writing Exempt gives "W". An
    // administrator's other text therefore reads as Exempt and is written back as "W".
    return t == LockedText ? TimeLock::Locked : TimeLock::Exempt;
}

QString text(TimeLock lock)
{
    switch (lock) {
    case TimeLock::Locked:
        return LockedText;
    case TimeLock::Exempt:
        return WritableText;
    case TimeLock::Unlocked:
        break;
    }
    return {};
}

bool limited(const QString& stored)
{
    // Only "1" after trimming means limited; "0", an empty text or any other text means no limit.
    return stored.trimmed() == QLatin1String("1");
}

QString limitText(bool limited)
{
    return limited ? QStringLiteral("1") : QStringLiteral("0");
}

bool saved(const QString& saveFlag)
{
    return saveFlag.trimmed() == SavedText;
}

QString saveFlagText(bool saved)
{
    return saved ? SavedText : UnsavedText;
}

} // namespace RecordStates

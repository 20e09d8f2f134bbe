/*
 * Turns facts about the operator and the open record into a save plan. A switch on the trace mode
 * settles the modes that ignore ranks; the ranked ones fall through to a comparison of the
 * operator's level with the attending doctor's, both parsed from text.
 */
#include "records/SaveRules.h"

namespace SaveRules {

namespace {

// Surrounding spaces are trimmed, so " 3 " gives 3; empty or non-numeric text gives false.
bool level(const QString& text, int* out)
{
    bool ok = false;
    *out = text.trimmed().toInt(&ok);
    return ok;
}

Plan refuse(const QString& message)
{
    return {Plan::Kind::Refuse, message, false, false};
}

} // namespace

Plan plan(const Facts& f)
{
    using RecordStates::TraceMode;
    // Modes 1 to 6 let a long enough record of a limited type be saved late without asking;
    // mode 7 always asks.
    const bool askLate7 = f.late;
    // For example, a late record of a limited type with 150 characters is not asked about, but one
    // with exactly 100 is.
    const bool askLate = f.late && !(f.limited && f.plainLength > 100);
    const Plan::Kind own = f.author ? Plan::Kind::AuthorSave : Plan::Kind::SuperiorSave;

    switch (f.mode) {
    case TraceMode::Untraced:
        // requireInDate is set only in this mode, for a save on time by someone other than the
        // author.
        return {own, {}, askLate, !f.late && !f.author};
    case TraceMode::AllTraced:
        return {own, {}, askLate, false};
    case TraceMode::Private:
        return f.author ? Plan{Plan::Kind::AuthorSave, {}, askLate, false} : refuse(PrivateNoRight);
    case TraceMode::SubmitForReview:
        if (!f.submitted)
            return {own, {}, askLate7, false};
        break;
    case TraceMode::SuperiorsTraced:
    case TraceMode::SuperiorsUntraced:
    case TraceMode::TracedAfterCorrection:
        break;
    case TraceMode::None:
    case TraceMode::Unknown:
        // A default Plan, whose kind is Nothing.
        return {};
    }

    // The ranked modes.
    int ownLevel = 0, doctorLevel = 0;
    if (!level(f.ownLevel, &ownLevel))
        return refuse(QStringLiteral("您的级别未设置或不是数字，不能保存此病历，请与管理员联系。"));
    if (!level(f.doctorLevel, &doctorLevel))
        return refuse(
            QStringLiteral("找不到主治医师在本科室的级别，不能保存此病历，请与管理员联系。"));
    if (f.mode == TraceMode::SubmitForReview) // submitted: only superiors
        return ownLevel > doctorLevel ? Plan{Plan::Kind::SuperiorSave, {}, askLate7, false}
                                      : refuse(NoRight);
    // A superior in the ranked modes is never asked about lateness.
    if (ownLevel > doctorLevel)
        return {Plan::Kind::SuperiorSave, {}, false, false};
    if (ownLevel == doctorLevel && f.author)
        return {Plan::Kind::AuthorSave, {}, askLate, false};
    return refuse(NoRight);
}

} // namespace SaveRules

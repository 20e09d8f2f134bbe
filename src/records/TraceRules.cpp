/*
 * Decides which editor steps to take for a moment (Open, Edit or Setup) from facts about the
 * operator and the record. decide first handles a time-locked record on Edit. Only for modes that
 * look at ranks does it parse both levels; it turns them into a Rank and dispatches to one table
 * per moment, each a switch over the trace mode. Each step is an Action: a() gives a step with an
 * optional failure text, say() gives a Message step with its text. Outcome::refused reports a
 * level error or any Refuse step.
 */
#include "records/TraceRules.h"

namespace TraceRules {

using RecordStates::Submission;
using RecordStates::TraceMode;

namespace {

enum class Rank
{
    Superior,
    Author,
    SameLevel,
    Junior
};

Action a(Step s, const QString& failure = {})
{
    return {s, QString(), failure};
}
Action say(const QString& text)
{
    return {Step::Message, text, QString()};
}

// The rank decides; the author counts as author only at the doctor's own level, as the save
// rules have it. An author whose rank is above his own stored doctor level cannot happen: the
// two are the same user.
Rank rankOf(int own, int doctor, bool author)
{
    // For example, own 3 and doctor 2 give Superior; equal levels give Author only when the
    // operator is the author, otherwise SameLevel.
    if (own > doctor)
        return Rank::Superior;
    if (own < doctor)
        return Rank::Junior;
    return author ? Rank::Author : Rank::SameLevel;
}

// Trims and parses as SaveRules does; empty or non-numeric text gives false.
bool toLevel(const QString& text, int* out)
{
    bool ok = false;
    *out = text.trimmed().toInt(&ok);
    return ok;
}

QList<Action> open(TraceMode mode, Rank r, const Facts& f)
{
    // True when either a last printer name or a superior doctor is recorded.
    const bool printedOrSuperior = !f.lastPrnName.isEmpty() || !f.superiorDoc.isEmpty();
    QList<Action> out;
    switch (mode) {
    // SameLevel and Junior get no step at open in this mode.
    case TraceMode::SuperiorsTraced:
        if (r == Rank::Superior)
            out << a(Step::TrackAsLabel, QStringLiteral("3"));
        else if (r == Rank::Author && printedOrSuperior)
            out << a(Step::TrackAsLabel, QStringLiteral("4"))
                << a(Step::TraceColours, QStringLiteral("4"));
        else if (r == Rank::Author)
            out << a(Step::TrackOff, QStringLiteral("5"));
        break;
    case TraceMode::Untraced:
        out << a(Step::TrackOff, QStringLiteral("6"));
        break;
    case TraceMode::Private:
        out << (r == Rank::Author ? a(Step::Unlock, QStringLiteral("8"))
                                  : a(Step::Lock, QStringLiteral("9")));
        break;
    case TraceMode::AllTraced:
        out << a(Step::TrackAsLabel, QStringLiteral("7"))
            << a(Step::BlackInsertions, QStringLiteral("7"));
        break;
    case TraceMode::SuperiorsUntraced:
        // At open the others only get Lock; there is no edit yet to refuse.
        out << (r == Rank::Superior || r == Rank::Author ? a(Step::TrackOff) : a(Step::Lock));
        break;
    case TraceMode::TracedAfterCorrection:
        if (r == Rank::Superior)
            out << a(Step::TrackAsLabel, QStringLiteral("3"));
        else if (r == Rank::Author && !f.superiorDoc.isEmpty())
            out << a(Step::TrackAsLabel, QStringLiteral("4"))
                << a(Step::TraceColours, QStringLiteral("4"));
        else if (r == Rank::Author && f.lastPrnName.isEmpty())
            out << a(Step::TrackOff, QStringLiteral("5"));
        break;
    case TraceMode::SubmitForReview:
        // Any other submission state gives no step.
        if (f.submission == Submission::NotSubmitted)
            out << a(Step::TrackOff, QStringLiteral("7"));
        else if (f.submission == Submission::Submitted)
            out << (r == Rank::Superior ? a(Step::TrackAsLabel) : a(Step::Lock));
        break;
    case TraceMode::None:
    case TraceMode::Unknown:
        break;
    }
    return out;
}

QList<Action> edit(TraceMode mode, Rank r, const Facts& f)
{
    const bool printedOrSuperior = !f.lastPrnName.isEmpty() || !f.superiorDoc.isEmpty();
    // The refusal comes before its message in every use.
    const QList<Action> deny{a(Step::Refuse), say(DenyMessage)};
    QList<Action> out;
    switch (mode) {
    case TraceMode::SuperiorsTraced:
        if (r == Rank::Superior)
            out << a(Step::TrackOn);
        else if (r == Rank::Author)
            out << (printedOrSuperior ? QList<Action>{a(Step::TrackOn), a(Step::TraceColours)}
                                      : QList<Action>{a(Step::TrackOff)});
        else
            out << deny;
        break;
    case TraceMode::Untraced:
        out << a(Step::TrackOff);
        break;
    case TraceMode::Private:
        if (r == Rank::Author)
            out << a(Step::Unlock);
        else
            out << a(Step::Lock) << a(Step::Refuse) << say(PrivateMessage);
        break;
    case TraceMode::AllTraced:
        out << a(Step::TrackOn) << a(Step::BlackInsertions);
        break;
    case TraceMode::SuperiorsUntraced:
        out << (r == Rank::Superior || r == Rank::Author ? QList<Action>{a(Step::TrackOff)} : deny);
        break;
    case TraceMode::TracedAfterCorrection:
        if (r == Rank::Superior)
            out << a(Step::TrackOn);
        else if (r == Rank::Author)
            out << (!f.superiorDoc.isEmpty()
                        ? QList<Action>{a(Step::TrackOn), a(Step::TraceColours)}
                        : QList<Action>{a(Step::TrackOff)});
        else
            out << deny;
        break;
    case TraceMode::SubmitForReview:
        if (f.submission == Submission::NotSubmitted)
            out << a(Step::TrackOff);
        else if (f.submission == Submission::Submitted)
            out << (r == Rank::Superior
                        ? QList<Action>{a(Step::TrackAsLabel)}
                        : QList<Action>{a(Step::Lock), a(Step::Refuse), say(SubmittedMessage)});
        break;
    case TraceMode::None:
    case TraceMode::Unknown:
        break;
    }
    return out;
}

QList<Action> setup(TraceMode mode, Rank r, const Facts& f)
{
    const bool printedOrSuperior = !f.lastPrnName.isEmpty() || !f.superiorDoc.isEmpty();
    // SetLabel always comes first, even for modes that add nothing after it.
    QList<Action> out{a(Step::SetLabel)};
    // Only Superior and Author are allowed.
    const bool denied = r == Rank::Junior || r == Rank::SameLevel;
    switch (mode) {
    case TraceMode::SuperiorsTraced:
        if (r == Rank::Superior)
            out << a(Step::TrackOn);
        else if (r == Rank::Author)
            out << (printedOrSuperior ? QList<Action>{a(Step::TrackOn), a(Step::TraceColours)}
                                      : QList<Action>{a(Step::TrackOff)});
        else
            out << say(DenyMessage);
        break;
    case TraceMode::Untraced:
        out << a(Step::TrackOff);
        break;
    case TraceMode::AllTraced:
        out << a(Step::TrackOn) << a(Step::BlackInsertions);
        break;
    case TraceMode::Private:
        out << (r == Rank::Author ? a(Step::Unlock) : a(Step::Lock));
        break;
    case TraceMode::SuperiorsUntraced:
        out << (denied ? say(DenyMessage) : a(Step::TrackOff));
        break;
    case TraceMode::TracedAfterCorrection:
        if (r == Rank::Superior)
            out << a(Step::TrackOn);
        else if (r == Rank::Author)
            out << (!f.superiorDoc.isEmpty()
                        ? QList<Action>{a(Step::TrackOn), a(Step::TraceColours)}
                        : QList<Action>{a(Step::TrackOff)});
        else
            out << say(DenyMessage);
        break;
    case TraceMode::SubmitForReview:
    case TraceMode::None:
    case TraceMode::Unknown:
        break;
    }
    // A denial here only tells: there is no edit to take back.
    return out;
}

} // namespace

bool Outcome::refused() const
{
    // A level error counts as a refusal even where the actions hold only Lock.
    if (!levelError.isEmpty())
        return true;
    for (const Action& x : actions)
        if (x.step == Step::Refuse)
            return true;
    return false;
}

QString revisionLabel(const QString& operatorName, const QString& traceSeq)
{
    // For example, " op " and "2 " give "op:2".
    return operatorName.trimmed() + QLatin1Char(':') + traceSeq.trimmed();
}

Outcome decide(When when, const Facts& f)
{
    Outcome out;
    // A record locked by its time limit takes no edit from anybody, whatever the mode and the
    // ranks: one refusal says why, and the mode's own refusal would only be a second box.
    if (when == When::Edit && f.locked) {
        out.actions << a(Step::Lock) << a(Step::Refuse) << say(OverdueMessage);
        return out;
    }
    const TraceMode mode = f.mode;
    // Modes whose rules do not look at ranks do not need them; an unknown mode is not one of them.
    const bool rankFree =
        mode == TraceMode::Untraced || mode == TraceMode::Private || mode == TraceMode::AllTraced ||
        (mode == TraceMode::SubmitForReview && f.submission != Submission::Submitted) ||
        mode == TraceMode::None;
    int own = 0, doctor = 0;
    // Kept for rank-free modes when the operator is not the author; their tables only test for
    // Author.
    Rank r = Rank::SameLevel;
    if (!rankFree) {
        if (!toLevel(f.ownLevel, &own)) {
            out.levelError =
                QStringLiteral("您的级别未设置或不是数字，不能编辑此病历，请与管理员联系。");
        } else if (!toLevel(f.doctorLevel, &doctor)) {
            out.levelError =
                QStringLiteral("找不到主治医师在本科室的级别，不能编辑此病历，请与管理员联系。");
        }
        if (!out.levelError.isEmpty()) {
            // Nothing can be decided: the record stays as it is and nobody edits it.
            out.actions << (when == When::Edit ? a(Step::Refuse) : a(Step::Lock));
            return out;
        }
        r = rankOf(own, doctor, f.author);
    } else if (f.author) {
        r = Rank::Author;
    }
    switch (when) {
    case When::Open:
        out.actions = open(mode, r, f);
        break;
    case When::Edit:
        out.actions = edit(mode, r, f);
        break;
    case When::Setup:
        out.actions = setup(mode, r, f);
        break;
    }
    return out;
}

} // namespace TraceRules

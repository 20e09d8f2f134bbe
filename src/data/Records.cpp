/*
 * Runs the record workflow's SQL against EH_MedNote and EH_MedType: reading a record and its type,
 * the lateness check, locking, saving, submitting and marking as printed. Lookups trim the patient
 * id and type before binding them. save wraps saveOnce in one retry. saveOnce checks and raises
 * SaveSeq, writes a history row for each replaced text and updates the text only where SaveSeq is
 * still the expected value. isOwnSave decides, after a broken connection, whether an earlier run
 * had already stored the save. The reason texts in kReasons are written into history rows and
 * parsed back by parseReason.
 */
#include "data/Records.h"

#include "core/DateTimeText.h"
#include "data/Database.h"
#include "data/Sql.h"
#include "data/SqlDialect.h"

#include <utility>

namespace Records {

namespace {
// Reads a column by name and converts it straight to text. It is used where the exact stored value
// matters: the record's text, and the times and reasons compared against a save request.
QString raw(const QSqlRecord& r, const char* column)
{
    return r.value(QString::fromLatin1(column)).toString();
}
} // namespace

QString databaseNow(const QSqlDatabase& db)
{
    return Sql::scalar(db, SqlDialect::of(db).currentTimeQuery()).toString();
}

Document readDocument(const QSqlDatabase& db, const QString& patId, const QString& medType)
{
    Document d;
    // Set before the lookup, so a patient with no record still gets the database's time.
    d.useDate = databaseNow(db);
    const QSqlRecord r = Sql::first(
        db,
        QStringLiteral("SELECT * FROM EH_MedNote WHERE PatId = ? AND MedType = ? ORDER BY PatNo"),
        {patId.trimmed(), medType.trimmed()});
    if (r.isEmpty())
        return d;
    d.found = true;
    d.medNote = raw(r, "MedNote");
    d.timeLock = RecordStates::timeLock(Sql::text(r, QStringLiteral("RW")));
    d.markState = Sql::text(r, QStringLiteral("MarkState"));
    d.lastPrnName = Sql::text(r, QStringLiteral("LastPrnName"));
    d.traces = Sql::text(r, QStringLiteral("Traces"));
    d.superiorDoc = Sql::text(r, QStringLiteral("SuperiorDoc"));
    d.submission = RecordStates::submission(Sql::text(r, QStringLiteral("Submit")));
    d.regDate = DateTimeText::canonical(r.value(QStringLiteral("RegDate")));
    d.inDate = DateTimeText::canonical(r.value(QStringLiteral("InDate")));
    d.saveSeq = r.value(QStringLiteral("SaveSeq")).toInt();
    const QString author = Sql::text(r, QStringLiteral("LastDateTime"));
    const QString superior = Sql::text(r, QStringLiteral("SupSaveDataTime"));
    // The superior counts as the last saver when its time is non-empty and not earlier than the
    // author's. For example, equal times name the superior, and an empty superior time names
    // MainDoctor. The comparison is on text, so it orders times only when both use the same form.
    if (!superior.isEmpty() && superior >= author) {
        d.lastSavedBy = d.superiorDoc;
        d.lastSavedAt = superior;
    } else {
        d.lastSavedBy = Sql::text(r, QStringLiteral("MainDoctor"));
        d.lastSavedAt = author;
    }
    return d;
}

namespace {
Type typeFrom(const QSqlRecord& r)
{
    Type t;
    if (r.isEmpty())
        return t;
    t.found = true;
    t.limited = RecordStates::limited(Sql::text(r, QStringLiteral("Limit")));
    bool ok = false;
    const QString completion = Sql::text(r, QStringLiteral("CompletionTime"));
    // CompletionTime is read as whole hours when it parses as an integer ("48" gives
    // completionHours = 48). Otherwise it is read as a date-time deadline kept in canonical form.
    // Text that is neither leaves both unset.
    const int hours = completion.toInt(&ok);
    if (ok)
        t.completionHours = hours;
    else if (DateTimeText::parse(completion).isValid())
        t.completionDeadline = DateTimeText::format(DateTimeText::parse(completion));
    t.interfaceCode = Sql::text(r, QStringLiteral("InterfaceCode"));
    t.traces = Sql::text(r, QStringLiteral("Traces"));
    t.initialPage = raw(r, "InitialPage");
    return t;
}
} // namespace

Type readOfferedType(const QSqlDatabase& db, const QString& medType)
{
    return typeFrom(
        Sql::first(db,
                   QStringLiteral("SELECT * FROM EH_MedType WHERE MedType = ? AND Flag = ? "
                                  "ORDER BY MedId"),
                   {medType.trimmed(), RecordStates::OfferedFlag}));
}

Type readType(const QSqlDatabase& db, const QString& medType)
{
    return typeFrom(
        Sql::first(db, QStringLiteral("SELECT * FROM EH_MedType WHERE MedType = ? ORDER BY MedId"),
                   {medType.trimmed()}));
}

// With no hours, lateness is judged against the deadline alone. With hours, the deadline is
// regDate plus hours times 3600 seconds. For example, regDate 08:00 with 24 hours is late from
// just after 08:00 on the next day. The qint64 cast keeps the multiplication from overflowing int.
// Any unparsable time gives false.
bool isLate(const QString& now, const QString& regDate, std::optional<int> completionHours,
            const QString& completionDeadline)
{
    const QDateTime current = DateTimeText::parse(now);
    if (!completionHours) {
        const QDateTime deadline = DateTimeText::parse(completionDeadline);
        return deadline.isValid() && current.isValid() && current > deadline;
    }
    const QDateTime created = DateTimeText::parse(regDate);
    if (!created.isValid() || !current.isValid())
        return false;
    return current > created.addSecs(qint64(*completionHours) * 3600);
}

void lock(const QSqlDatabase& db, const QString& patId, const QString& medType)
{
    Sql::exec(
        db, QStringLiteral("UPDATE EH_MedNote SET RW = ? WHERE PatId = ? AND MedType = ?"),
        {RecordStates::text(RecordStates::TimeLock::Locked), patId.trimmed(), medType.trimmed()});
}

namespace {
// The stored reasons; other programs' rows may hold texts of their own, shown as they are.
const char* const kReasons[][2] = {
    {"author save", "superior save"},
    {"author restore", "superior restore"},
    {"author template", "superior template"},
};
} // namespace

QString reasonText(SaveKind kind, SaveReason reason)
{
    // The rows are indexed by the SaveReason value and the columns by kind, so the enum's order
    // (Save, Restore, Template) must match the row order of kReasons.
    return QString::fromLatin1(kReasons[int(reason)][kind == SaveKind::Author ? 0 : 1]);
}

ReasonOf parseReason(const QString& stored)
{
    // The stored text is trimmed before matching. A text not in kReasons returns the default, with
    // known false.
    const QString t = stored.trimmed();
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 2; ++k)
            if (t == QLatin1String(kReasons[r][k]))
                return {k == 0 ? SaveKind::Author : SaveKind::Superior, SaveReason(r), true};
    return {};
}

namespace {

QString reasonOf(const SaveRequest& q)
{
    return reasonText(q.kind, q.reason);
}

// The record's rows a request names, with its key condition and values.
struct Target
{
    QString where;
    QVariantList keys;
};

Target targetOf(const SaveRequest& q)
{
    // Every statement of a save uses this same condition. A non-empty requireInDate narrows it to
    // that admission time, so a row from another admission gives NoRow instead of being
    // overwritten.
    Target t{QStringLiteral(" WHERE PatId = ? AND MedType = ?"),
             {q.patId.trimmed(), q.medType.trimmed()}};
    if (!q.requireInDate.isEmpty()) {
        t.where += QStringLiteral(" AND InDate = ?");
        t.keys << q.requireInDate.trimmed();
    }
    return t;
}

// Refused: somebody saved the record since it was read; r is the record as that save left it.
SaveResult conflictWith(const QSqlRecord& r)
{
    // Names the last saver by the same rule readDocument uses.
    SaveResult result;
    result.status = SaveResult::Status::Conflict;
    const QString sup = Sql::text(r, QStringLiteral("SupSaveDataTime"));
    const QString own = Sql::text(r, QStringLiteral("LastDateTime"));
    const bool bySuperior = !sup.isEmpty() && sup >= own;
    result.conflictBy =
        Sql::text(r, bySuperior ? QStringLiteral("SuperiorDoc") : QStringLiteral("MainDoctor"));
    result.conflictAt = bySuperior ? sup : own;
    return result;
}

SaveResult saveOnce(const QSqlDatabase& db, const SaveRequest& q, bool repeated)
{
    SaveResult result;
    // Every return before t.commit() leaves the transaction uncommitted, so a conflict leaves
    // neither the text nor the history changed.
    Transaction t(db);
    const Target target = targetOf(q);
    const QList<QSqlRecord> rows = Sql::rows(
        db,
        QStringLiteral("SELECT PatNo, MedNote, SaveSeq, SuperiorDoc, SupSaveDataTime, MainDoctor, "
                       "LastDateTime FROM EH_MedNote") +
            target.where,
        target.keys);
    // No matching row: result keeps its default status, NoRow.
    if (rows.isEmpty())
        return result;
    for (const QSqlRecord& r : rows) {
        // Any row whose SaveSeq differs from the one the editor read refuses the whole save. The
        // exception is a repeated run, where a SaveSeq already one higher can be this save's own
        // committed first run.
        if (r.value(QStringLiteral("SaveSeq")).toInt() != q.expectedSaveSeq) {
            if (repeated && isOwnSave(db, q)) {
                // The first run committed; only its reply was lost with the connection.
                result.status = SaveResult::Status::Saved;
                result.newSaveSeq = q.expectedSaveSeq + 1;
                return result;
            }
            return conflictWith(r);
        }
    }
    // The replaced text is kept together with the SaveSeq it had. isOwnSave later finds this row
    // by PatNo and that SaveSeq.
    for (const QSqlRecord& r : rows)
        Sql::exec(
            db,
            QStringLiteral("INSERT INTO EH_MedNoteHistory (PatNo, PatId, MedType, MedNote, "
                           "SaveSeq, ReplacedBy, ReplacedAt, Reason) VALUES (?, ?, ?, ?, ?, ?, "
                           "?, ?)"),
            {r.value(QStringLiteral("PatNo")), q.patId.trimmed(), q.medType.trimmed(),
             r.value(QStringLiteral("MedNote")).toString(),
             r.value(QStringLiteral("SaveSeq")).toInt(), q.operatorName.trimmed(), q.now,
             reasonOf(q)});
    const int next = q.expectedSaveSeq + 1;
    // The bound values follow the placeholders in order: MedNote, PlainLength (null when unknown),
    // the save time, SuperiorDoc for a superior save only, and the new SaveSeq. After these come
    // the key values and the expected SaveSeq.
    QVariantList args{q.text, q.plainLength ? QVariant(*q.plainLength) : QVariant(), q.now};
    QString set = QStringLiteral("UPDATE EH_MedNote SET MedNote = ?, PlainLength = ?, ");
    if (q.kind == SaveKind::Author) {
        set += QStringLiteral("LastDateTime = ?, ");
    } else {
        set += QStringLiteral("SupSaveDataTime = ?, SuperiorDoc = ?, ");
        args << q.operatorName.trimmed();
    }
    set += QStringLiteral("SaveSeq = ?");
    args << next;
    // The extra SaveSeq condition makes the write happen only where no other save has raised it
    // since the read above.
    QSqlQuery u = Sql::exec(db, set + target.where + QStringLiteral(" AND SaveSeq = ?"),
                            args + target.keys + QVariantList{q.expectedSaveSeq});
    // Fewer rows changed than were read means another save won in between. The current row is read
    // again to name that saver.
    if (Sql::affected(u) != rows.size()) {
        // Somebody saved between our read and our write (PostgreSQL lets both read, and the
        // second write waits for the first): leave everything as it was, and name who it was.
        const QSqlRecord now = Sql::first(
            db,
            QStringLiteral("SELECT SuperiorDoc, SupSaveDataTime, MainDoctor, LastDateTime FROM "
                           "EH_MedNote") +
                target.where,
            target.keys);
        return conflictWith(now);
    }
    t.commit();
    result.status = SaveResult::Status::Saved;
    result.newSaveSeq = next;
    return result;
}

} // namespace

SaveResult save(const QSqlDatabase& db, const SaveRequest& q)
{
    // One save is one transaction guarded by SaveSeq, so it may run again after the connection
    // broke. Broken before the commit, the server rolled it back and the second run saves; broken
    // while the commit's reply was on its way, the second run finds this very save stored.
    bool repeated = false;
    // std::exchange passes false to the first run and true to any later one, so only the retry may
    // treat a changed SaveSeq as possibly its own.
    return Database::retryOnce(db, [&] { return saveOnce(db, q, std::exchange(repeated, true)); });
}

bool isOwnSave(const QSqlDatabase& db, const SaveRequest& q)
{
    const Target target = targetOf(q);
    const QList<QSqlRecord> rows = Sql::rows(
        db,
        QStringLiteral("SELECT PatNo, MedNote, SaveSeq, SuperiorDoc, SupSaveDataTime, LastDateTime "
                       "FROM EH_MedNote") +
            target.where,
        target.keys);
    if (rows.isEmpty())
        return false;
    const bool author = q.kind == SaveKind::Author;
    // For example, with expectedSaveSeq 4, each row must stand at SaveSeq 5 and hold exactly this
    // text and time. Its newest history row with SaveSeq 4 must name this operator, time and
    // reason.
    for (const QSqlRecord& r : rows) {
        // Nobody saved after it, it holds this text and this save's time under this save's kind.
        if (r.value(QStringLiteral("SaveSeq")).toInt() != q.expectedSaveSeq + 1 ||
            raw(r, "MedNote") != q.text)
            return false;
        if (author && raw(r, "LastDateTime") != q.now)
            return false;
        if (!author && (raw(r, "SupSaveDataTime") != q.now ||
                        Sql::text(r, QStringLiteral("SuperiorDoc")) != q.operatorName.trimmed()))
            return false;
        // And the step from the SaveSeq this save was based on was this operator's, at this time:
        // only one save can take that step, the others are refused and leave no history.
        const QSqlRecord h = Sql::first(
            db,
            QStringLiteral("SELECT ReplacedBy, ReplacedAt, Reason FROM EH_MedNoteHistory WHERE "
                           "PatNo = ? AND SaveSeq = ? ORDER BY id DESC"),
            {r.value(QStringLiteral("PatNo")), q.expectedSaveSeq});
        if (h.isEmpty() || Sql::text(h, QStringLiteral("ReplacedBy")) != q.operatorName.trimmed() ||
            raw(h, "ReplacedAt") != q.now || raw(h, "Reason") != reasonOf(q))
            return false;
    }
    return true;
}

int submit(const QSqlDatabase& db, const QString& patId, const QString& inDate,
           const QString& medType)
{
    // Unlike the other updates, this one also keys on InDate. The submit time comes from
    // DateTimeText::now(), not from databaseNow.
    return Sql::affected(
        Sql::exec(db,
                  QStringLiteral("UPDATE EH_MedNote SET Submit = ?, SubmitTime = ? WHERE "
                                 "PatId = ? AND InDate = ? AND MedType = ?"),
                  {RecordStates::text(RecordStates::Submission::Submitted), DateTimeText::now(),
                   patId.trimmed(), inDate.trimmed(), medType.trimmed()}));
}

int markPrinted(const QSqlDatabase& db, const QString& patId, const QString& medType,
                const QString& printer, const QString& now, const QString& newMarkState)
{
    // With an empty newMarkState, only the printer and the time are written, and MarkState keeps
    // its value.
    if (newMarkState.isEmpty())
        return Sql::affected(
            Sql::exec(db,
                      QStringLiteral("UPDATE EH_MedNote SET LastPrnName = ?, LastPrnDataTime = ? "
                                     "WHERE PatId = ? AND MedType = ?"),
                      {printer.trimmed(), now, patId.trimmed(), medType.trimmed()}));
    return Sql::affected(
        Sql::exec(db,
                  QStringLiteral("UPDATE EH_MedNote SET MarkState = ?, LastPrnName = ?, "
                                 "LastPrnDataTime = ? WHERE PatId = ? AND MedType = ?"),
                  {newMarkState, printer.trimmed(), now, patId.trimmed(), medType.trimmed()}));
}

std::optional<QString> storedText(const QSqlDatabase& db, const QString& patId,
                                  const QString& medType)
{
    // The same row choice as readDocument, the lowest PatNo, so printing reads the text that the
    // editor showed.
    const QSqlRecord r =
        Sql::first(db,
                   QStringLiteral("SELECT MedNote FROM EH_MedNote WHERE PatId = ? AND "
                                  "MedType = ? ORDER BY PatNo"),
                   {patId.trimmed(), medType.trimmed()});
    if (r.isEmpty())
        return std::nullopt;
    return r.value(0).toString();
}

} // namespace Records

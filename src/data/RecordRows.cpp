/*
 * Writes set-up and test rows directly into EH_MedType, EH_MedNote and EH_MedNoteHistory. States
 * are turned into their stored texts through RecordStates, and null strings become NULL through
 * orNull.
 */
#include "data/RecordRows.h"

#include "data/Sql.h"

namespace RecordRows {
namespace {

QVariant orNull(const QString& text)
{
    // A null QString becomes an untyped null QVariant, while an empty but non-null text is stored
    // as an empty text.
    return text.isNull() ? QVariant() : QVariant(text);
}

} // namespace

int insertType(const QSqlDatabase& db, const TypeRow& t)
{
    // MedId follows the highest number in use. On an empty table max is NULL, toInt gives 0, and
    // the first type gets 1.
    const int medId =
        Sql::scalar(db, QStringLiteral("SELECT max(MedId) FROM EH_MedType")).toInt() + 1;
    // When completionHours is not set, an Int-typed NULL is bound, which means the type has no
    // time limit.
    Sql::exec(
        db,
        QStringLiteral(
            "INSERT INTO EH_MedType (MedId, MedType, Flag, Traces, HoldOperator, \"Limit\", "
            "CompletionTime, InterfaceCode, Comment, SelFlag, InitialPage) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {medId, t.medType, t.flag, RecordStates::text(t.traces), orNull(t.holdOperator),
         RecordStates::limitText(t.limited),
         t.completionHours ? QVariant(*t.completionHours) : QVariant(QMetaType(QMetaType::Int)),
         orNull(t.interfaceCode), orNull(t.comment), t.selFlag, t.initialPage});
    return medId;
}

namespace {
QVariant plainLengthOf(const RecordRow& r)
{
    // An explicit length wins. Otherwise a note that is blank or NoContent after trimming counts
    // as 0, as the default RecordRow does. Any other text is left as an Int-typed NULL, to be
    // measured later.
    if (r.plainLength)
        return *r.plainLength;
    const QString t = r.medNote.trimmed();
    if (t.isEmpty() || t == Records::NoContent)
        return 0;
    return QVariant(QMetaType(QMetaType::Int));
}
} // namespace

int insertRecord(const QSqlDatabase& db, const RecordRow& r)
{
    Sql::exec(
        db,
        QStringLiteral(
            "INSERT INTO EH_MedNote (PatId, PatName, MedType, DocNurse, Traces, InDate, MedNote, "
            "Operator, RegDate, MainDoctor, MainNarrative, MarkState, LastDateTime, SuperiorDoc, "
            "SupSaveDataTime, LastPrnName, LastPrnDataTime, SaveSeq, PlainLength) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {r.patId, r.patName, r.medType, r.docNurse, RecordStates::text(r.traces), r.inDate,
         r.medNote, r.operatorName, r.regDate, r.mainDoctor, orNull(r.mainNarrative), r.markState,
         orNull(r.lastDateTime), orNull(r.superiorDoc), orNull(r.supSaveDataTime),
         orNull(r.lastPrnName), orNull(r.lastPrnDataTime), r.saveSeq, plainLengthOf(r)});
    // A document is unique per patient and type, which finds the number on every engine.
    return Sql::scalar(
               db, QStringLiteral("SELECT PatNo FROM EH_MedNote WHERE PatId = ? AND MedType = ?"),
               {r.patId, r.medType})
        .toInt();
}

void insertHistory(const QSqlDatabase& db, const HistoryRow& h)
{
    // The reason text always uses SaveReason::Save and varies only with the kind of save.
    Sql::exec(db,
              QStringLiteral("INSERT INTO EH_MedNoteHistory (PatNo, PatId, MedType, MedNote, "
                             "SaveSeq, ReplacedBy, ReplacedAt, Reason) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
              {h.patNo, h.patId, h.medType, h.medNote, h.saveSeq, h.replacedBy, h.replacedAt,
               Records::reasonText(h.kind, Records::SaveReason::Save)});
}

} // namespace RecordRows

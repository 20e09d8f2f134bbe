/*
 * Reads the EH_MedNoteHistory rows of one record by trimmed patient and type. list orders them by
 * SaveSeq and then id, so two rows with the same SaveSeq stay in insertion order. text fetches one
 * row's MedNote by its id, and returns nullopt when that id has no row.
 */
#include "data/RecordVersions.h"

#include "data/Sql.h"

namespace RecordVersions {

QList<Replaced> list(const QSqlDatabase& db, const QString& patId, const QString& medType)
{
    QList<Replaced> out;
    const QList<QSqlRecord> rows = Sql::rows(
        db,
        QStringLiteral("SELECT id, SaveSeq, ReplacedBy, ReplacedAt, Reason FROM EH_MedNoteHistory "
                       "WHERE PatId = ? AND MedType = ? ORDER BY SaveSeq, id"),
        {patId.trimmed(), medType.trimmed()});
    for (const QSqlRecord& r : rows)
        out.append(
            {r.value(0).toInt(), r.value(1).toInt(), Sql::text(r, QStringLiteral("ReplacedBy")),
             Sql::text(r, QStringLiteral("ReplacedAt")), Sql::text(r, QStringLiteral("Reason"))});
    return out;
}

std::optional<QString> text(const QSqlDatabase& db, int historyId)
{
    const QSqlRecord r = Sql::first(
        db, QStringLiteral("SELECT MedNote FROM EH_MedNoteHistory WHERE id = ?"), {historyId});
    if (r.isEmpty())
        return std::nullopt;
    return r.value(0).toString();
}

} // namespace RecordVersions

/*
 * Reads and writes rows of EH_WriteHelp, matching them by TempletNo after trimming the number
 * given. The list leaves each snippet's text out, while reading a single snippet brings it. add
 * picks a creation number and inserts within one transaction, whereas insert writes a number the
 * caller chose.
 */
#include "data/WriteHelpRows.h"

#include "data/CreationNumber.h"
#include "data/Sql.h"

namespace WriteHelpRows {

QList<Snippet> ofOwner(const QSqlDatabase& db, const QString& owner)
{
    QList<Snippet> out;
    QSqlQuery q =
        Sql::exec(db,
                  QStringLiteral("SELECT TempletNo, HelpKey, Help, Operator, HoldOperator "
                                 "FROM EH_WriteHelp WHERE HoldOperator = ? "
                                 "ORDER BY HelpKey, TempletNo"),
                  {owner.trimmed()});
    while (q.next()) {
        // The fourth field, the text, stays empty because HelpNote is not selected.
        out.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                    q.value(2).toString().trimmed(), QString(), q.value(3).toString().trimmed(),
                    q.value(4).toString().trimmed()});
    }
    Sql::checkRead(db, q);
    return out;
}

std::optional<Snippet> snippet(const QSqlDatabase& db, const QString& number)
{
    const QSqlRecord r =
        Sql::first(db,
                   QStringLiteral("SELECT TempletNo, HelpKey, Help, HelpNote, Operator, "
                                  "HoldOperator FROM EH_WriteHelp WHERE TempletNo = ?"),
                   {number.trimmed()});
    // A number with no row gives no snippet rather than an empty one.
    if (r.isEmpty())
        return std::nullopt;
    return Snippet{
        Sql::text(r, QStringLiteral("TempletNo")), Sql::text(r, QStringLiteral("HelpKey")),
        Sql::text(r, QStringLiteral("Help")),      Sql::text(r, QStringLiteral("HelpNote")),
        Sql::text(r, QStringLiteral("Operator")),  Sql::text(r, QStringLiteral("HoldOperator"))};
}

bool descriptionTaken(const QSqlDatabase& db, const QString& description,
                      const QString& exceptNumber)
{
    // Excluding the snippet's own number lets a snippet being edited keep its description
    // unchanged.
    return Sql::scalar(db,
                       QStringLiteral("SELECT count(*) FROM EH_WriteHelp WHERE Help = ? AND "
                                      "TempletNo <> ?"),
                       {description.trimmed(), exceptNumber.trimmed()})
               .toInt() > 0;
}

QString add(const QSqlDatabase& db, Snippet snippet, const QDateTime& created)
{
    // The free number is chosen and the row inserted in the same transaction; commit is reached
    // only if the insert did not throw.
    Transaction t(db);
    snippet.number = CreationNumber::firstFree(db, QStringLiteral("EH_WriteHelp"),
                                               QStringLiteral("TempletNo"), created);
    insert(db, snippet);
    t.commit();
    return snippet.number;
}

void insert(const QSqlDatabase& db, const Snippet& s)
{
    Sql::exec(db,
              QStringLiteral("INSERT INTO EH_WriteHelp (TempletNo, HelpKey, Help, HelpNote, "
                             "Operator, HoldOperator) VALUES (?, ?, ?, ?, ?, ?)"),
              {s.number, s.keyword, s.description, s.text, s.creator, s.owner});
}

bool change(const QSqlDatabase& db, const QString& number, const QString& description,
            const QString& text)
{
    // The description and text are stored as given, untrimmed; the result says whether any row was
    // updated.
    return Sql::affected(Sql::exec(db,
                                   QStringLiteral("UPDATE EH_WriteHelp SET Help = ?, HelpNote = ? "
                                                  "WHERE TempletNo = ?"),
                                   {description, text, number.trimmed()})) > 0;
}

bool remove(const QSqlDatabase& db, const QString& number)
{
    // True only when a row with this number was deleted.
    return Sql::affected(Sql::exec(db,
                                   QStringLiteral("DELETE FROM EH_WriteHelp WHERE TempletNo = ?"),
                                   {number.trimmed()})) > 0;
}

} // namespace WriteHelpRows

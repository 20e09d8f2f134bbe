/*
 * Reads and edits record types in EH_MedType, and creates or deletes a patient's records of those
 * types in EH_MedNote. Types are matched by MedId or by name, usually with the stored name
 * right-trimmed, and are listed in MedId then id order. raw keeps column text exactly as stored
 * for the editable table. orNull binds a null QString as a String-typed NULL. addRecords and
 * saveTable each run all their statements in one Transaction, committed after the last statement.
 */
#include "data/RecordTypes.h"

#include "data/Sql.h"
#include "data/SqlDialect.h"

namespace RecordTypes {

namespace {

const QString NoContent = QStringLiteral("无内容");

QString raw(const QSqlRecord& r, const char* column)
{
    return r.value(QString::fromLatin1(column)).toString();
}

QVariant orNull(const QString& text)
{
    // The null keeps the QString type, while an empty but non-null text is written as an empty
    // text.
    return text.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

} // namespace

// Returns the types the patient has no record of. Names are compared right-trimmed on both sides,
// the number is trimmed, and results come in MedId then id order.
QList<Choice> missingFor(const QSqlDatabase& db, const QString& patId)
{
    // NOT EXISTS rather than NOT IN: one record without a type name would otherwise hide every
    // type.
    const QList<QSqlRecord> rows = Sql::rows(
        db,
        QStringLiteral("SELECT t.MedId, t.MedType, t.Flag, t.Traces, t.HoldOperator, t.Comment "
                       "FROM EH_MedType t WHERE NOT EXISTS (SELECT 1 FROM EH_MedNote n "
                       "WHERE n.PatId = ? AND rtrim(n.MedType) = rtrim(t.MedType)) "
                       "ORDER BY t.MedId, t.id"),
        {patId.trimmed()});
    QList<Choice> out;
    out.reserve(rows.size());
    for (const QSqlRecord& r : rows)
        out.append({r.value(QStringLiteral("MedId")).toInt(),
                    Sql::text(r, QStringLiteral("MedType")), Sql::text(r, QStringLiteral("Flag")),
                    Sql::text(r, QStringLiteral("Traces")),
                    Sql::text(r, QStringLiteral("HoldOperator")),
                    Sql::text(r, QStringLiteral("Comment"))});
    return out;
}

int addRecords(const QSqlDatabase& db, const NewRecords& who, const QStringList& types)
{
    // A single database time, read once inside the transaction, stamps every record that this call
    // adds.
    Transaction t(db);
    // The database's clock starts the record's time limit, which the database's clock also ends.
    const QString now = Sql::scalar(db, SqlDialect::of(db).currentTimeQuery()).toString();
    int added = 0;
    for (const QString& name : types) {
        const QString type = name.trimmed();
        // The first type of this name by MedId supplies the Traces copied into the new record.
        const QSqlRecord row = Sql::first(
            db,
            QStringLiteral("SELECT Traces FROM EH_MedType WHERE rtrim(MedType) = ? ORDER BY MedId"),
            {type});
        // A name that matches no type is skipped and adds nothing.
        if (row.isEmpty())
            continue;
        // NOT EXISTS lets the insert happen only when the patient has no record of this type yet.
        // A type already present, or named twice, adds 0 rows; e.g. types A, A, B for a patient
        // who already has B returns 1.
        const QSqlQuery q = Sql::exec(
            db,
            QStringLiteral(
                "INSERT INTO EH_MedNote (PatId, PatName, MedType, Traces, InDate, MedNote, "
                "Operator, RegDate, MainDoctor, MainNarrative, MarkState, DocNurse) "
                "SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM "
                "EH_MedNote WHERE PatId = ? AND rtrim(MedType) = ?)"),
            {who.patId.trimmed(), who.patName.trimmed(), type,
             Sql::text(row, QStringLiteral("Traces")), who.inDate.trimmed(), NoContent,
             who.operatorName.trimmed(), now, who.mainDoctor.trimmed(), who.mainNarrative.trimmed(),
             QStringLiteral("1"), QStringLiteral("医"), who.patId.trimmed(), type});
        added += Sql::affected(q);
    }
    // The commit comes only after the loop finishes; the result is the sum of the rows each insert
    // added.
    t.commit();
    return added;
}

int deleteRecord(const QSqlDatabase& db, const QString& patId, const QString& medType)
{
    // Returns the number of records removed, which is 0 when the patient has no record of the
    // type.
    return Sql::affected(Sql::exec(
        db, QStringLiteral("DELETE FROM EH_MedNote WHERE PatId = ? AND rtrim(MedType) = ?"),
        {patId.trimmed(), medType.trimmed()}));
}

QList<TableRow> table(const QSqlDatabase& db)
{
    const QList<QSqlRecord> rows = Sql::rows(
        db, QStringLiteral("SELECT id, MedId, MedType, Flag, Traces, HoldOperator FROM EH_MedType "
                           "ORDER BY MedId, id"));
    QList<TableRow> out;
    out.reserve(rows.size());
    for (const QSqlRecord& r : rows) {
        const QVariant medId = r.value(QStringLiteral("MedId"));
        // A NULL MedId stays a null QVariant rather than becoming 0, so saveTable writes it back
        // as NULL. The text columns are kept untrimmed.
        out.append({r.value(QStringLiteral("id")).toLongLong(),
                    medId.isNull() ? QVariant() : QVariant(medId.toInt()), raw(r, "MedType"),
                    raw(r, "Flag"), raw(r, "Traces"), raw(r, "HoldOperator")});
    }
    return out;
}

void saveTable(const QSqlDatabase& db, const TableChanges& changes)
{
    // An invalid or null MedId is bound as an Int-typed NULL; any other value is converted to an
    // int.
    const auto medId = [](const TableRow& row) {
        return row.medId.isValid() && !row.medId.isNull() ? QVariant(row.medId.toInt())
                                                          : QVariant(QMetaType(QMetaType::Int));
    };
    Transaction t(db);
    // Deletes run first, then updates, then inserts; existing rows are addressed by id, not by
    // name.
    for (qint64 id : changes.deleted)
        Sql::exec(db, QStringLiteral("DELETE FROM EH_MedType WHERE id = ?"), {id});
    for (const TableRow& row : changes.updated)
        Sql::exec(db,
                  QStringLiteral("UPDATE EH_MedType SET MedId = ?, MedType = ?, Flag = ?, "
                                 "Traces = ?, HoldOperator = ? WHERE id = ?"),
                  {medId(row), row.medType, orNull(row.flag), orNull(row.traces),
                   orNull(row.holdOperator), row.id});
    // Each new type starts with NoContent as its initial page.
    for (const TableRow& row : changes.inserted)
        Sql::exec(db,
                  QStringLiteral("INSERT INTO EH_MedType (MedId, MedType, Flag, Traces, "
                                 "HoldOperator, InitialPage) VALUES (?, ?, ?, ?, ?, ?)"),
                  {medId(row), row.medType, orNull(row.flag), orNull(row.traces),
                   orNull(row.holdOperator), NoContent});
    // Every type whose initial page is empty gets NoContent, whether or not it was edited in this
    // call.
    Sql::exec(db, QStringLiteral("UPDATE EH_MedType SET InitialPage = ? WHERE InitialPage = ''"),
              {NoContent});
    t.commit();
}

int nextMedId(const QSqlDatabase& db)
{
    // On an empty table max is NULL and toInt gives 0, so the first number issued is 1.
    return Sql::scalar(db, QStringLiteral("SELECT max(MedId) FROM EH_MedType")).toInt() + 1;
}

QList<Listed> list(const QSqlDatabase& db)
{
    const QList<QSqlRecord> rows =
        Sql::rows(db, QStringLiteral("SELECT MedId, MedType, Flag, Comment FROM EH_MedType "
                                     "ORDER BY MedId, id"));
    QList<Listed> out;
    out.reserve(rows.size());
    // A NULL MedId is listed as 0 here, unlike in table.
    for (const QSqlRecord& r : rows)
        out.append({r.value(QStringLiteral("MedId")).toInt(), raw(r, "MedType"),
                    Sql::text(r, QStringLiteral("Flag")), Sql::text(r, QStringLiteral("Comment"))});
    return out;
}

Page page(const QSqlDatabase& db, int medId)
{
    const QSqlRecord r = Sql::first(
        db,
        QStringLiteral("SELECT Comment, InitialPage FROM EH_MedType WHERE MedId = ? ORDER BY id"),
        {medId});
    // Returns a default Page when no type has the number. Otherwise it uses the first such type by
    // id, with its initial page as stored.
    if (r.isEmpty())
        return {};
    return {true, Sql::text(r, QStringLiteral("Comment")), raw(r, "InitialPage")};
}

int saveInitialPage(const QSqlDatabase& db, int medId, const QString& medType, const QString& text)
{
    // Unlike deleteType, MedType is matched without rtrim here; returns the number of rows
    // updated.
    return Sql::affected(Sql::exec(
        db, QStringLiteral("UPDATE EH_MedType SET InitialPage = ? WHERE MedId = ? AND MedType = ?"),
        {text, medId, medType}));
}

int deleteType(const QSqlDatabase& db, int medId, const QString& medType)
{
    return Sql::affected(Sql::exec(
        db, QStringLiteral("DELETE FROM EH_MedType WHERE MedId = ? AND rtrim(MedType) = ?"),
        {medId, medType.trimmed()}));
}

QStringList names(const QSqlDatabase& db)
{
    QStringList out;
    for (const QSqlRecord& r :
         Sql::rows(db, QStringLiteral("SELECT MedType FROM EH_MedType ORDER BY MedId, id")))
        out << Sql::text(r, QStringLiteral("MedType"));
    return out;
}

} // namespace RecordTypes

/*
 * Reads and writes EH_SmallTemplet rows through the Sql helpers, trimming every key before it is
 * bound and every value read back. The lists go through itemList, which reads five columns by
 * position and leaves the text empty, or through column, which returns one column with duplicates
 * removed after trimming. item also reads the scrambled text, by column name. add picks a creation
 * number and inserts inside one Transaction, while insert, setText and remove each run a single
 * statement in whatever transaction the caller has open.
 */
#include "data/SmallTemplateRows.h"

#include "data/CreationNumber.h"
#include "data/Sql.h"

#include <QSet>

namespace SmallTemplateRows {

namespace {

// itemList reads these columns by position 0 to 4 into Item's first five fields, so their order
// here must follow Item's; item appends xmxxnr after them and reads every column by name.
const QString ListColumns = QStringLiteral("xh, tgmc, xmmc, HoldOperator, Operator");

// Each row becomes an Item by position, every value trimmed, with scrambledText left empty because
// no list query selects it. checkRead after the loop turns a read that broke half-way into a
// DbError instead of a short list.
QList<Item> itemList(const QSqlDatabase& db, const QString& sql, const QVariantList& args)
{
    QList<Item> out;
    QSqlQuery q = Sql::exec(db, sql, args);
    while (q.next()) {
        out.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                    q.value(2).toString().trimmed(), q.value(3).toString().trimmed(),
                    q.value(4).toString().trimmed(), QString()});
    }
    Sql::checkRead(db, q);
    return out;
}

// SQL DISTINCT compares stored values, so "Ward" and "Ward " both come back from the query;
// trimming first and keeping a seen set makes them one entry, kept in the order first met.
QStringList column(const QSqlDatabase& db, const QString& sql, const QVariantList& args = {})
{
    QStringList out;
    QSet<QString> seen;
    QSqlQuery q = Sql::exec(db, sql, args);
    while (q.next()) {
        // Values differing only in blanks around them are one name.
        const QString value = q.value(0).toString().trimmed();
        if (!seen.contains(value)) {
            seen.insert(value);
            out.append(value);
        }
    }
    Sql::checkRead(db, q);
    return out;
}

} // namespace

// The owner is trimmed before binding; the stored HoldOperator is compared as it stands.
QStringList outlines(const QSqlDatabase& db, const QString& owner)
{
    return column(db,
                  QStringLiteral("SELECT DISTINCT tgmc FROM EH_SmallTemplet WHERE HoldOperator = ? "
                                 "ORDER BY tgmc"),
                  {owner.trimmed()});
}

QList<Item> items(const QSqlDatabase& db, const QString& outline, const QString& owner)
{
    return itemList(db,
                    QStringLiteral("SELECT %1 FROM EH_SmallTemplet WHERE tgmc = ? AND "
                                   "HoldOperator = ? ORDER BY xh")
                        .arg(ListColumns),
                    {outline.trimmed(), owner.trimmed()});
}

QList<Item> itemsOfOutline(const QSqlDatabase& db, const QString& outline)
{
    return itemList(db,
                    QStringLiteral("SELECT %1 FROM EH_SmallTemplet WHERE tgmc = ? ORDER BY xh")
                        .arg(ListColumns),
                    {outline.trimmed()});
}

// Sql::first gives an empty record when no row has that number, which becomes nullopt; otherwise
// every field, the text included, is read by name through Sql::text.
std::optional<Item> item(const QSqlDatabase& db, const QString& number)
{
    const QSqlRecord r = Sql::first(
        db, QStringLiteral("SELECT %1, xmxxnr FROM EH_SmallTemplet WHERE xh = ?").arg(ListColumns),
        {number.trimmed()});
    if (r.isEmpty())
        return std::nullopt;
    return Item{
        Sql::text(r, QStringLiteral("xh")),       Sql::text(r, QStringLiteral("tgmc")),
        Sql::text(r, QStringLiteral("xmmc")),     Sql::text(r, QStringLiteral("HoldOperator")),
        Sql::text(r, QStringLiteral("Operator")), Sql::text(r, QStringLiteral("xmxxnr"))};
}

QStringList allOutlines(const QSqlDatabase& db)
{
    return column(db, QStringLiteral("SELECT DISTINCT tgmc FROM EH_SmallTemplet ORDER BY tgmc"));
}

QStringList allNames(const QSqlDatabase& db)
{
    return column(db, QStringLiteral("SELECT DISTINCT xmmc FROM EH_SmallTemplet ORDER BY xmmc"));
}

// The number lookup and the insert share one transaction, so on SQLite the write lock taken at its
// start keeps another connection from claiming the same number in between; if insert throws, the
// Transaction destructor rolls back. Any number the caller put in item is replaced.
QString add(const QSqlDatabase& db, Item item, const QDateTime& created)
{
    Transaction t(db);
    item.number = CreationNumber::firstFree(db, QStringLiteral("EH_SmallTemplet"),
                                            QStringLiteral("xh"), created);
    insert(db, item);
    t.commit();
    return item.number;
}

// Writes the values exactly as given, with no trimming and no transaction of its own.
void insert(const QSqlDatabase& db, const Item& item)
{
    Sql::exec(db,
              QStringLiteral("INSERT INTO EH_SmallTemplet (xh, tgmc, xmmc, xmxxnr, HoldOperator, "
                             "Operator) VALUES (?, ?, ?, ?, ?, ?)"),
              {item.number, item.outline, item.name, item.scrambledText, item.owner, item.creator});
}

// True only when at least one row changed; numRowsAffected gives -1 when the driver cannot tell,
// which also reads as false.
bool setText(const QSqlDatabase& db, const QString& number, const QString& scrambledText)
{
    return Sql::affected(Sql::exec(db,
                                   QStringLiteral("UPDATE EH_SmallTemplet SET xmxxnr = ? WHERE "
                                                  "xh = ?"),
                                   {scrambledText, number.trimmed()})) > 0;
}

bool remove(const QSqlDatabase& db, const QString& number)
{
    return Sql::affected(Sql::exec(db, QStringLiteral("DELETE FROM EH_SmallTemplet WHERE xh = ?"),
                                   {number.trimmed()})) > 0;
}

} // namespace SmallTemplateRows

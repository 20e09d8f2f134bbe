/*
 * Reads and writes EH_Templet rows. The two list queries share one column list; listOf resolves
 * the column positions once from the first record and maps each row into Listed, converting
 * creation dates only when they are not already in canonical form. read selects every column and
 * adds the stored document untrimmed. create runs inside one Transaction: it finds a free number
 * based on the second of creation, looks up the type's initial page, then inserts. The other
 * writers run one statement in the caller's context.
 */
#include "data/Templates.h"

#include "core/DateTimeText.h"
#include "data/Sql.h"

namespace Templates {

namespace {

// Written as the document of a new template that gets no page. blank() also treats it as empty, so
// a type whose initial page is this text adds nothing either.
const QString NoContent = QStringLiteral("无内容");

// It ends in a space so that a WHERE clause can be appended directly. The column order matches the
// name list in Columns, which listedFrom reads by index.
const QString ListColumns = QStringLiteral(
    "SELECT TempletNo, TempletName, TempletType, Page, CreateDate, xm, zyh, zyks, zzys, HsName, "
    "xb, nl FROM EH_Templet ");

// Creation times are written in canonical form; other shapes (delivered templates) are read
// through the date-time helper, which costs a time-zone lookup per value.
QString createDateOf(const QVariant& v)
{
    const QString text = v.toString().trimmed();
    // This is the 19-character yyyy-MM-dd HH:mm:ss shape, tested by separator positions only. A
    // value of that shape skips the costly conversion. If conversion yields nothing, the stored
    // text is kept rather than shown blank.
    const bool canonical = text.size() == 19 && text[4] == u'-' && text[7] == u'-' &&
                           text[10] == u' ' && text[13] == u':' && text[16] == u':';
    if (canonical || text.isEmpty())
        return text;
    const QString converted = DateTimeText::canonical(v);
    return converted.isEmpty() ? text : converted;
}

// The columns of a list, found once for all its rows.
struct Columns
{
    // A name missing from the record gets -1. Positions follow the order of the name list, which
    // listedFrom reads by number; index 4 is CreateDate.
    explicit Columns(const QSqlRecord& r)
    {
        for (const char* name : {"TempletNo", "TempletName", "TempletType", "Page", "CreateDate",
                                 "xm", "zyh", "zyks", "zzys", "HsName", "xb", "nl"})
            at.append(r.indexOf(QString::fromLatin1(name)));
    }
    QList<int> at;
};

Listed listedFrom(const QSqlRecord& r, const Columns& c)
{
    // A column the query did not return reads as empty text.
    const auto t = [&](int i) {
        return c.at[i] < 0 ? QString() : r.value(c.at[i]).toString().trimmed();
    };
    return {t(0),  t(1), t(2), t(3), c.at[4] < 0 ? QString() : createDateOf(r.value(c.at[4])),
            t(5),  t(6), t(7), t(8), t(9),
            t(10), t(11)};
}

// Used for a single record such as read's SELECT *, where the layout is taken from that record
// itself.
Listed listedFrom(const QSqlRecord& r)
{
    return listedFrom(r, Columns(r));
}

QList<Listed> listOf(const QList<QSqlRecord>& rows)
{
    QList<Listed> out;
    // With no rows there is no record to take the layout from; one result set has the same layout
    // in every row, so the first record serves for all.
    if (rows.isEmpty())
        return out;
    const Columns columns(rows.first());
    out.reserve(rows.size());
    for (const QSqlRecord& r : rows)
        out.append(listedFrom(r, columns));
    return out;
}

bool blank(const QString& page)
{
    const QString t = page.trimmed();
    return t.isEmpty() || t == NoContent;
}

} // namespace

// Own and Department compare the trimmed operator or office name; Hospital uses WholeHospital.
// Equality on HoldOperator keeps each list to exactly that owner.
QList<Listed> list(const QSqlDatabase& db, Scope scope, const QString& operatorName,
                   const QString& office)
{
    QString owner = WholeHospital;
    if (scope == Scope::Own)
        owner = operatorName.trimmed();
    else if (scope == Scope::Department)
        owner = office.trimmed();
    return listOf(Sql::rows(
        db, ListColumns + QStringLiteral("WHERE HoldOperator = ? ORDER BY TempletName, TempletNo"),
        {owner}));
}

QList<Listed> references(const QSqlDatabase& db)
{
    return listOf(
        Sql::rows(db, ListColumns + QStringLiteral("WHERE Flag = 1 ORDER BY TempletNo DESC")));
}

// No row gives found false with every field empty. The note is read with toString only, so its
// padding is kept; a NULL Flag gives toInt() 0, which counts as not a reference.
Template read(const QSqlDatabase& db, const QString& no)
{
    const QSqlRecord r = Sql::first(
        db, QStringLiteral("SELECT * FROM EH_Templet WHERE TempletNo = ?"), {no.trimmed()});
    Template t;
    if (r.isEmpty())
        return t;
    t.found = true;
    t.listed = listedFrom(r);
    t.note = r.value(QStringLiteral("TempletNote")).toString();
    t.operatorName = Sql::text(r, QStringLiteral("Operator"));
    t.holdOperator = Sql::text(r, QStringLiteral("HoldOperator"));
    t.reference = r.value(QStringLiteral("Flag")).toInt() == 1;
    return t;
}

// Returns 0 when no template has that number, and -1 when the driver cannot tell.
int saveNote(const QSqlDatabase& db, const QString& no, const QString& text)
{
    return Sql::affected(
        Sql::exec(db, QStringLiteral("UPDATE EH_Templet SET TempletNote = ? WHERE TempletNo = ?"),
                  {text, no.trimmed()}));
}

int remove(const QSqlDatabase& db, const QString& no)
{
    return Sql::affected(Sql::exec(db, QStringLiteral("DELETE FROM EH_Templet WHERE TempletNo = ?"),
                                   {no.trimmed()}));
}

// Name and type are stored as given, untrimmed, unlike in create.
int rename(const QSqlDatabase& db, const QString& no, const QString& name, const QString& type)
{
    return Sql::affected(
        Sql::exec(db,
                  QStringLiteral(
                      "UPDATE EH_Templet SET TempletName = ?, TempletType = ? WHERE TempletNo = ?"),
                  {name, type, no.trimmed()}));
}

// One number per second: two times within the same second give the same number, which create
// resolves.
QString numberFor(const QDateTime& created)
{
    return created.toString(QStringLiteral("yyyyMMddHHmmss"));
}

Created create(const QSqlDatabase& db, const NewTemplate& t)
{
    Transaction tx(db);
    QDateTime at = t.created;
    QString no = numberFor(at);
    // A number is a second; a second template of the same second takes the next free one.
    const auto taken = [&](const QString& number) {
        return !Sql::first(db,
                           QStringLiteral("SELECT TempletNo FROM EH_Templet WHERE TempletNo = ?"),
                           {number})
                    .isEmpty();
    };
    while (taken(no)) {
        at = at.addSecs(1);
        no = numberFor(at);
    }
    Created created;
    created.no = no;
    created.createDate = DateTimeText::format(at);
    // The first EH_MedType row by MedId for that type decides; no row leaves typeFound false.
    const QSqlRecord type = Sql::first(
        db, QStringLiteral("SELECT InitialPage FROM EH_MedType WHERE MedType = ? ORDER BY MedId"),
        {t.type.trimmed()});
    created.typeFound = !type.isEmpty();
    QString note = NoContent;
    // A given note wins, even an empty one. Otherwise the type's initial page is used unless
    // blank() rejects it, and failing both the template stores NoContent.
    if (t.note) {
        note = *t.note;
    } else if (created.typeFound) {
        const QString page = type.value(0).toString();
        if (!blank(page))
            note = page;
    }
    Sql::exec(db,
              QStringLiteral("INSERT INTO EH_Templet (TempletNo, TempletName, TempletType, "
                             "TempletNote, Operator, HoldOperator, CreateDate) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {no, t.name.trimmed(), t.type.trimmed(), note, t.operatorName.trimmed(),
               t.holdOperator.trimmed(), created.createDate});
    tx.commit();
    return created;
}

void insertRow(const QSqlDatabase& db, const Row& r)
{
    // Every value is written exactly as given, untrimmed, with reference stored as Flag 1 or 0.
    Sql::exec(db,
              QStringLiteral("INSERT INTO EH_Templet (TempletNo, TempletName, TempletType, "
                             "TempletNote, Operator, HoldOperator, CreateDate, Flag, xm, zyh, "
                             "zyks, zzys, HsName, xb, nl) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {r.no, r.name, r.type, r.note, r.operatorName, r.holdOperator, r.createDate,
               r.reference ? 1 : 0, r.xm, r.zyh, r.zyks, r.zzys, r.hsName, r.xb, r.nl});
}

} // namespace Templates

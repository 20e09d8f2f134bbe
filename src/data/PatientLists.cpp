/*
 * Reads the pick lists of the patient windows. names maps a dictionary to its table and column and
 * keeps the order of first entry; the division lists read one table of area codes, picking the
 * level by code length and narrowing it by the beginning of the parent name typed so far.
 */
#include "data/PatientLists.h"

#include "data/Sql.h"
#include "data/SqlDialect.h"

namespace {

struct Source
{
    const char* table;
    const char* column;
};

// Ward leaves the switch and takes the bed-room table below.
Source sourceOf(PatientLists::Dictionary d)
{
    switch (d) {
    case PatientLists::Dictionary::Folk:
        return {"EH_Folk", "Folk"};
    case PatientLists::Dictionary::Occupation:
        return {"EH_Occupation", "Occupation"};
    case PatientLists::Dictionary::Marriage:
        return {"EH_Marriage", "Marriage"};
    case PatientLists::Dictionary::Relation:
        return {"EH_Gx", "Gx"};
    case PatientLists::Dictionary::Ward:
        break;
    }
    return {"EH_BedRoom", "BedRoom"};
}

// A typed beginning matched literally: the LIKE wildcards in it stand for themselves.
QString prefixPattern(const QString& typed)
{
    QString p = typed;
    // The backslash is doubled first so the escapes added for % and _ are not doubled again:
    // "5%_a" becomes "5\%\_a%".
    p.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return p + QLatin1Char('%');
}

QStringList divisions(const QSqlDatabase& db, const char* column, int codeLength,
                      const char* parent, const QString& parentPrefix)
{
    const SqlDialect dialect = SqlDialect::of(db);
    QString sql = QStringLiteral("SELECT %1 FROM EH_AllCity WHERE %2 = ?")
                      .arg(QLatin1String(column), dialect.length(QStringLiteral("Areacode")));
    QVariantList args{codeLength};
    if (parent) {
        // ESCAPE names the backslash that prefixPattern put before each literal wildcard.
        sql += QStringLiteral(" AND %1 LIKE ? ESCAPE '\\'").arg(QLatin1String(parent));
        args << prefixPattern(parentPrefix);
    }
    sql += QStringLiteral(" ORDER BY Areacode");
    // The rows arrive in area-code order before distinctTrimmed gives each name once.
    return Sql::distinctTrimmed(Sql::rows(db, sql, args));
}

} // namespace

namespace PatientLists {

QStringList names(const QSqlDatabase& db, Dictionary dictionary)
{
    const Source s = sourceOf(dictionary);
    // Each name at the place of its first row, so the delivered order (the most common first)
    // is kept on both engines.
    return Sql::distinctTrimmed(Sql::rows(
        db, QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL GROUP BY %1 ORDER BY min(id)")
                .arg(QLatin1String(s.column), QLatin1String(s.table))));
}

QStringList provinces(const QSqlDatabase& db)
{
    // Provinces have no parent, so no name filter is added.
    return divisions(db, "Province", 2, nullptr, {});
}

QStringList cities(const QSqlDatabase& db, const QString& province)
{
    return divisions(db, "City", 4, "Province", province);
}

QStringList counties(const QSqlDatabase& db, const QString& city)
{
    return divisions(db, "County", 6, "City", city);
}

} // namespace PatientLists

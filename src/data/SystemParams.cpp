/*
 * Reads EH_System parameters by Type. When several rows share a Type, the first row by xh decides.
 * PatIdRules::load uses isOn to decide whether in-hospital numbers have a fixed length, and only
 * then reads that length from EH_PatIdLen. pad and the character checks then work on the loaded
 * values alone, without touching the database.
 */
#include "data/SystemParams.h"

#include "data/Sql.h"
#include "data/SqlDialect.h"

namespace SystemParams {

QString raw(const QSqlDatabase& db, const QString& type)
{
    const QSqlRecord rec = Sql::first(
        db, QStringLiteral("SELECT Parameter FROM EH_System WHERE Type = ? ORDER BY xh"), {type});
    // An empty record means no row, which gives a null QString; callers that compare it only see
    // empty text.
    return rec.isEmpty() ? QString() : rec.value(0).toString();
}

QString value(const QSqlDatabase& db, const QString& type)
{
    return raw(db, type).trimmed();
}

bool isOn(const QSqlDatabase& db, const QString& type)
{
    return value(db, type) == QStringLiteral("是");
}

} // namespace SystemParams

PatIdRules PatIdRules::load(const QSqlDatabase& db)
{
    PatIdRules r;
    if (SystemParams::isOn(db, SystemParams::FixedPatIdLength)) {
        const SqlDialect dialect = SqlDialect::of(db);
        // firstRows keeps one row in either dialect. An empty EH_PatIdLen gives an invalid
        // QVariant, so PatIdLen becomes 0, and pad then leaves every number as it is.
        r.PatIdLen = Sql::scalar(db, dialect.firstRows(QStringLiteral("SELECT PatIdLen FROM "
                                                                      "EH_PatIdLen ORDER BY id"),
                                                       1))
                         .toInt();
        r.PatIdLimit = QStringLiteral("是");
    }
    return r;
}

QString PatIdRules::pad(const QString& patId) const
{
    if (!limited() || patId.size() >= PatIdLen)
        return patId;
    // Example: PatIdLen 8 and "1234" give "00001234"; "123456789" is already longer and is
    // returned unchanged.
    return QString(PatIdLen - patId.size(), QLatin1Char('0')) + patId;
}

bool PatIdRules::isAllowedChar(QChar c)
{
    // Only ASCII digits and letters pass; full-width digits and other scripts fail.
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool PatIdRules::isValid(const QString& patId)
{
    // An empty number has no characters to reject, so it counts as valid.
    for (QChar c : patId)
        if (!isAllowedChar(c))
            return false;
    return true;
}

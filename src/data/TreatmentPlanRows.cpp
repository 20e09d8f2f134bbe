/*
 * Reads and writes treatment plan rows keyed by kind, unit and disease, each trimmed before it is
 * bound. store tries an UPDATE for each plan and inserts the plan when no row matched, all inside
 * its own Transaction. insert writes rows without opening one.
 */
#include "data/TreatmentPlanRows.h"

#include "data/Sql.h"

namespace TreatmentPlanRows {

namespace {

// Shared by content and store; the bound values must follow the same order: kind, unit, disease.
const QString Key = QStringLiteral("UnitType = ? AND UnitName = ? AND JiBingMingCheng = ?");

} // namespace

QList<Unit> units(const QSqlDatabase& db, const QString& kind)
{
    QList<Unit> out;
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT DISTINCT UnitName, JiBingMingCheng FROM "
                                           "EH_ClinicProgram WHERE UnitType = ? "
                                           "ORDER BY UnitName, JiBingMingCheng"),
                            {kind.trimmed()});
    while (q.next()) {
        const QString unit = q.value(0).toString().trimmed();
        const QString disease = q.value(1).toString().trimmed();
        // Rows come sorted by unit name, so a new Unit starts only when the name changes. Diseases
        // that become equal after trimming are kept once.
        if (out.isEmpty() || out.last().name != unit)
            out.append({unit, {}});
        if (!out.last().diseases.contains(disease))
            out.last().diseases.append(disease);
    }
    Sql::checkRead(db, q);
    return out;
}

std::optional<QString> content(const QSqlDatabase& db, const QString& kind, const QString& unit,
                               const QString& disease)
{
    const QSqlRecord r =
        Sql::first(db, QStringLiteral("SELECT Content FROM EH_ClinicProgram WHERE ") + Key,
                   {kind.trimmed(), unit.trimmed(), disease.trimmed()});
    if (r.isEmpty())
        return std::nullopt;
    return Sql::text(r, QStringLiteral("Content"));
}

StoreCount store(const QSqlDatabase& db, const QList<Plan>& plans)
{
    StoreCount count;
    Transaction t(db);
    for (const Plan& p : plans) {
        const QVariantList key = {p.kind.trimmed(), p.unit.trimmed(), p.disease.trimmed()};
        QSqlQuery q =
            Sql::exec(db, QStringLiteral("UPDATE EH_ClinicProgram SET Content = ? WHERE ") + Key,
                      QVariantList{p.scrambledContent} + key);
        // Every matching row gets the new content, but the plan counts once. Two plans with the
        // same key in one call give added 1 and replaced 1, because the second plan updates the
        // row the first one inserted.
        if (Sql::affected(q) > 0) {
            ++count.replaced;
            continue;
        }
        insert(db, {p});
        ++count.added;
    }
    t.commit();
    return count;
}

void insert(const QSqlDatabase& db, const QList<Plan>& plans)
{
    for (const Plan& p : plans) {
        Sql::exec(db,
                  QStringLiteral("INSERT INTO EH_ClinicProgram (UnitType, UnitName, "
                                 "JiBingMingCheng, Content) VALUES (?, ?, ?, ?)"),
                  {p.kind.trimmed(), p.unit.trimmed(), p.disease.trimmed(), p.scrambledContent});
    }
}

} // namespace TreatmentPlanRows

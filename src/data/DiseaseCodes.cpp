/*
 * Reads every disease code from EH_Jbbm, ordered by ICD and then by id for equal codes, trimming
 * each of the four text columns.
 */
#include "data/DiseaseCodes.h"

#include "data/Sql.h"

namespace DiseaseCodes {

QList<DiseaseCode> all(const QSqlDatabase& db)
{
    QSqlQuery q = Sql::exec(
        db, QStringLiteral("SELECT ICD, 拼音码, 自定义码, 疾病名称 FROM EH_Jbbm ORDER BY ICD, id"));
    QList<DiseaseCode> out;
    while (q.next())
        out.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                    q.value(2).toString().trimmed(), q.value(3).toString().trimmed()});
    Sql::checkRead(db, q);
    return out;
}

} // namespace DiseaseCodes

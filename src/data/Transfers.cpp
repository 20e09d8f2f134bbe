/*
 * Reads department and doctor lists from EH_User and carries out a patient transfer. perform makes
 * all its writes under one Transaction and commits only after the last of them: the admission
 * rows, the documents, a log row in EH_PatSwith, and one update per selected order in EH_cqyz.
 */
#include "data/Transfers.h"

#include "data/Sql.h"

namespace {

const QString kStoppedByTransfer = QStringLiteral("转科停止");

} // namespace

namespace Transfers {

QStringList departments(const QSqlDatabase& db)
{
    // Groups by the stored value and orders each group by its first user id, so departments come
    // in the order their first user was entered.
    return Sql::distinctTrimmed(
        Sql::rows(db, QStringLiteral("SELECT MedOffice FROM EH_User WHERE MedOffice IS NOT NULL "
                                     "GROUP BY MedOffice ORDER BY min(id)")));
}

QStringList doctors(const QSqlDatabase& db, const QString& office)
{
    // rtrim lets a stored department with trailing blanks match the trimmed name. Only users with
    // the given type and use flag are listed.
    return Sql::distinctTrimmed(Sql::rows(
        db,
        QStringLiteral("SELECT UserName FROM EH_User WHERE rtrim(MedOffice) = ? AND "
                       "DocNurseType = ? AND UseFlag = ? GROUP BY UserName ORDER BY min(id)"),
        {office.trimmed(), QStringLiteral("医生"), QStringLiteral("启用")}));
}

Outcome perform(const QSqlDatabase& db, const Request& r)
{
    Outcome out;
    Transaction t(db);
    out.admissions = Sql::affected(Sql::exec(
        db,
        QStringLiteral("UPDATE EH_PatBasInf SET MainDoctor = ?, Operator = ?, MedOffice = ? "
                       "WHERE PatId = ?"),
        {r.toDoctor, r.toDoctor, r.toOffice, r.patId}));
    out.documents = Sql::affected(Sql::exec(
        db, QStringLiteral("UPDATE EH_MedNote SET MainDoctor = ?, Operator = ? WHERE PatId = ?"),
        {r.toDoctor, r.toDoctor, r.patId}));
    Sql::exec(db,
              QStringLiteral("INSERT INTO EH_PatSwith (PatId, PatName, Sex, Age, SouMedOffice, "
                             "SouMainDoctor, DesMedOffice, DesMainDoctor, SwDate) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {r.patId, r.patName, r.sex, r.age, r.fromOffice, r.fromDoctor, r.toOffice, r.toDoctor,
               r.when});

    // Only one of two fixed texts goes into the query, never request data.
    const QString running =
        r.rule == Rule::Doctor
            ? QStringLiteral("coalesce(tzhs, '') = ''")
            : QStringLiteral("(coalesce(tzhs, '') = '' OR coalesce(tzys, '') = '')");
    const QList<QSqlRecord> orders =
        Sql::rows(db,
                  QStringLiteral("SELECT id, tzys FROM EH_cqyz WHERE Patid = ? AND %1 ORDER BY id")
                      .arg(running),
                  {r.patId});
    // Under the department rule, an order with the nurse stop set but no doctor stop takes the
    // second branch, so both of its stops are overwritten with "转科停止" and the transfer time.
    for (const QSqlRecord& order : orders) {
        const QVariant id = order.value(0);
        // An order the doctor has stopped only waits for the nurse; its doctor stop stays.
        if (!Sql::text(order, QStringLiteral("tzys")).isEmpty())
            Sql::exec(db, QStringLiteral("UPDATE EH_cqyz SET tzhs = ?, tzsjhs = ? WHERE id = ?"),
                      {kStoppedByTransfer, r.when, id});
        else
            Sql::exec(db,
                      QStringLiteral("UPDATE EH_cqyz SET tzhs = ?, tzsjhs = ?, tzys = ?, "
                                     "tzsjys = ? WHERE id = ?"),
                      {kStoppedByTransfer, r.when, kStoppedByTransfer, r.when, id});
        // Counts every order the query selected, whichever branch stopped it.
        ++out.ordersStopped;
    }
    t.commit();
    return out;
}

} // namespace Transfers

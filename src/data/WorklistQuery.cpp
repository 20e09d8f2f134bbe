/*
 * Reads the worklist's candidate records in one joined query and supports measuring their plain
 * length later. read lists rows without their text, unmeasuredTexts fetches the texts of those
 * still lacking a length, and storePlainLength writes a measured length back. storePlainLength
 * compares against the SaveSeq that read returned, so a length counted from a text that has since
 * been saved over is not stored.
 */
#include "data/WorklistQuery.h"

#include "core/DateTimeText.h"
#include "data/Sql.h"

namespace WorklistQuery {

namespace {
// Only rows that may be listed are read: locked, short or unmeasured, submitted, or printed.
// A ward's records are mostly written, so this keeps the list's reading small.
constexpr int NearlyEmptyBelow = 200;
} // namespace

QList<Row> read(const QSqlDatabase& db, const QString& office, const QString& doctor,
                bool wholeDepartment)
{
    QString sql = QStringLiteral(
        "SELECT n.PatNo, n.PatId, p.PatName, p.BedNumber, p.InDate, p.MainDoctor, "
        "u.Distinction, n.MedType, n.Traces, n.RegDate, n.RW, n.Submit, n.SubmitTime, "
        "n.SuperiorDoc, n.SupSaveDataTime, n.LastDateTime, n.LastPrnName, n.LastPrnDataTime, "
        "n.SaveSeq, n.PlainLength, t.MedType AS TypeName, t.\"Limit\" AS TypeLimit, "
        "t.CompletionTime FROM EH_MedNote n "
        "JOIN EH_PatBasInf p ON p.PatId = n.PatId AND p.PigeonholeTag = ? AND p.MedOffice = ? "
        "LEFT JOIN EH_MedType t ON t.MedType = n.MedType "
        "LEFT JOIN EH_User u ON u.MedOffice = p.MedOffice AND u.UserName = p.MainDoctor "
        "WHERE n.DocNurse = ? AND (trim(n.RW) = ? OR n.PlainLength IS NULL OR "
        "n.PlainLength < ? OR trim(n.Submit) = ? OR trim(n.LastPrnDataTime) <> ?)");
    // Bound in placeholder order: PigeonholeTag, MedOffice and DocNurse, then the four listing
    // conditions (RW, the PlainLength bound, Submit, the printed time); the doctor, when added,
    // comes last.
    QVariantList args{QStringLiteral("0"),
                      office.trimmed(),
                      QStringLiteral("医"),
                      QStringLiteral("R"),
                      NearlyEmptyBelow,
                      QStringLiteral("1"),
                      QString()};
    if (!wholeDepartment) {
        sql += QStringLiteral(" AND p.MainDoctor = ?");
        args << doctor.trimmed();
    }
    sql += QStringLiteral(" ORDER BY n.PatId, n.PatNo");
    QSqlQuery q = Sql::exec(db, sql, args);
    QList<Row> rows;
    // Rows come ordered by PatId then PatNo, so repeats of one PatNo are adjacent, and comparing
    // with the previous PatNo is enough to drop them.
    int lastPatNo = -1;
    while (q.next()) {
        // Read by position: a record object per row costs more than the row itself.
        const QSqlQuery& r = q;
        Row row;
        row.patNo = r.value(0).toInt();
        // A type name kept twice by other programs must not list its records twice.
        if (row.patNo == lastPatNo)
            continue;
        lastPatNo = row.patNo;
        const auto text = [&](int i) { return r.value(i).toString().trimmed(); };
        row.patId = text(1);
        row.patName = text(2);
        row.bedNumber = text(3);
        row.inDate = DateTimeText::canonical(r.value(4));
        row.mainDoctor = text(5);
        row.doctorLevel = text(6);
        row.medType = text(7);
        row.traces = text(8);
        row.regDate = DateTimeText::canonical(r.value(9));
        row.rw = text(10);
        row.submit = text(11);
        row.submitTime = text(12);
        row.superiorDoc = text(13);
        row.supSaveDataTime = text(14);
        row.lastDateTime = text(15);
        row.lastPrnName = text(16);
        row.lastPrnDataTime = text(17);
        row.saveSeq = r.value(18).toInt();
        // A NULL length stays absent, which tells an unmeasured record apart from one of length 0.
        if (!r.value(19).isNull())
            row.plainLength = r.value(19).toInt();
        // TypeName is NULL only when the left join found no EH_MedType row for the record's type.
        row.typeFound = !r.value(20).isNull();
        row.limit = text(21);
        const QString completion = text(22);
        bool ok = false;
        // A whole number is taken as hours, so "24" gives completionHours 24. Otherwise a parsable
        // date-time is kept as canonical text, and anything else leaves both empty.
        const int hours = completion.toInt(&ok);
        if (ok)
            row.completionHours = hours;
        else if (DateTimeText::parse(completion).isValid())
            row.completionDeadline = DateTimeText::format(DateTimeText::parse(completion));
        rows.append(std::move(row));
    }
    Sql::checkRead(db, q);
    return rows;
}

QList<QPair<int, QString>> unmeasuredTexts(const QSqlDatabase& db, const QList<int>& patNos)
{
    QList<QPair<int, QString>> texts;
    // One query per PatNo; a record no longer found or already measured is left out of the result.
    for (int patNo : patNos) {
        const QSqlRecord r =
            Sql::first(db,
                       QStringLiteral("SELECT PatNo, MedNote FROM EH_MedNote WHERE PatNo = ? AND "
                                      "PlainLength IS NULL"),
                       {patNo});
        if (!r.isEmpty())
            texts.append({patNo, r.value(1).toString()});
    }
    return texts;
}

void storePlainLength(const QSqlDatabase& db, int patNo, int saveSeq, int length)
{
    // The update matches nothing when SaveSeq has changed or a length is already stored, and that
    // is not treated as an error.
    Sql::exec(db,
              QStringLiteral("UPDATE EH_MedNote SET PlainLength = ? WHERE PatNo = ? AND "
                             "SaveSeq = ? AND PlainLength IS NULL"),
              {length, patNo, saveSeq});
}

} // namespace WorklistQuery

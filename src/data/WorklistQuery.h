#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// What the worklist reads of a department's records: one row per record of an in-hospital
// patient, with its type's time limit and its attending doctor's level, never the text itself.
namespace WorklistQuery {

struct Row
{
    int patNo = 0;
    QString patId;
    QString patName;
    QString bedNumber;
    QString inDate;
    QString mainDoctor;
    QString doctorLevel; // the attending doctor's Distinction; empty when he is no user here
    QString medType;
    QString traces; // the record's own trace mode, as stored
    QString regDate;
    QString rw;
    QString submit;
    QString submitTime;
    QString superiorDoc;
    QString supSaveDataTime;
    QString lastDateTime;
    QString lastPrnName;
    QString lastPrnDataTime;
    int saveSeq = 0;
    std::optional<int> plainLength; // none: not measured yet
    bool typeFound = false;
    QString limit;                      // the type's Limit, as stored
    std::optional<int> completionHours; // none: no limit in hours known
    QString completionDeadline;         // a limit stored as the date-time itself
};

// The records of the in-hospital patients of `office` that may need work: of every attending
// doctor when wholeDepartment, else only of `doctor`'s patients. Records written through (a plain
// length of 200 or more), not locked, not submitted and never printed are left out. Throws
// DbError.
QList<Row> read(const QSqlDatabase& db, const QString& office, const QString& doctor,
                bool wholeDepartment);

// The stored texts of records whose plain length is not known yet, by PatNo.
QList<QPair<int, QString>> unmeasuredTexts(const QSqlDatabase& db, const QList<int>& patNos);

// Keeps a measured length, unless the record was saved since it was read (saveSeq).
void storePlainLength(const QSqlDatabase& db, int patNo, int saveSeq, int length);

} // namespace WorklistQuery

#pragma once

#include "data/RecordStates.h"
#include "data/Records.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// Rows of record types, records and the history of their saves, written as they are: for a
// ward's set-up (the demo ward's types and records) and for tests that need such rows. Fields
// marked "null: NULL" are stored as NULL when left null; the others as they are, the states in
// their stored texts. Every function throws DbError.
namespace RecordRows {

struct TypeRow
{
    QString medType;
    RecordStates::TraceMode traces = RecordStates::TraceMode::None;
    bool limited = false;
    std::optional<int> completionHours; // none: no time limit (NULL)
    QString initialPage;
    QString flag = RecordStates::OfferedFlag;
    QString holdOperator;  // null: NULL
    QString interfaceCode; // null: NULL
    QString comment;       // null: NULL
    int selFlag = 0;
};

// Adds a type numbered (MedId) after the highest number in use; returns the number.
int insertType(const QSqlDatabase& db, const TypeRow& type);

struct RecordRow
{
    QString patId;
    QString patName;
    QString medType;
    QString docNurse = QStringLiteral("医");
    RecordStates::TraceMode traces = RecordStates::TraceMode::None;
    QString inDate;
    QString medNote = Records::NoContent;
    QString operatorName;
    QString regDate;
    QString mainDoctor;
    QString mainNarrative; // null: NULL
    QString markState = QStringLiteral("1");
    QString lastDateTime;    // null: NULL
    QString superiorDoc;     // null: NULL
    QString supSaveDataTime; // null: NULL
    QString lastPrnName;     // null: NULL
    QString lastPrnDataTime; // null: NULL
    int saveSeq = 0;
    // none: 0 for a record never written, else unknown (NULL) until the worklist measures it
    std::optional<int> plainLength;
};

// Adds a record of a patient; returns its PatNo.
int insertRecord(const QSqlDatabase& db, const RecordRow& record);

struct HistoryRow
{
    int patNo = 0;
    QString patId;
    QString medType;
    QString medNote; // the text the save replaced
    int saveSeq = 0; // the SaveSeq that text had
    QString replacedBy;
    QString replacedAt;
    Records::SaveKind kind = Records::SaveKind::Author;
};

void insertHistory(const QSqlDatabase& db, const HistoryRow& history);

} // namespace RecordRows

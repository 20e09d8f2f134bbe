#pragma once

#include "data/RecordStates.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The statements of the record workflow: reading a record and its type, locking, saving with
// history and lost-update protection, submitting and marking as printed.
namespace Records {

inline const QString NoContent = QStringLiteral("无内容");

struct Document
{
    bool found = false;
    QString useDate; // the database's current time
    QString medNote; // as stored
    RecordStates::TimeLock timeLock = RecordStates::TimeLock::Unlocked;
    QString markState;
    QString lastPrnName;
    QString traces; // as stored: the work context shows it, an unknown mode by its text
    QString superiorDoc;
    RecordStates::Submission submission = RecordStates::Submission::Unset;
    QString regDate;
    QString inDate;
    int saveSeq = 0;
    QString lastSavedBy; // who saved last: the superior, or the attending doctor
    QString lastSavedAt;
};

struct Type
{
    bool found = false;
    bool limited = false;               // the completion time limit applies
    std::optional<int> completionHours; // none: no time limit known
    // A time limit other programs store as the date-time itself, canonical text; the deadline of
    // every record of the type.
    QString completionDeadline;
    QString interfaceCode;
    QString traces; // as stored, like Document::traces
    QString initialPage;
};

// The record of a patient and type, with the database's clock. found is false without a row.
Document readDocument(const QSqlDatabase& db, const QString& patId, const QString& medType);

// The offered type (RecordStates::OfferedFlag); found is false for a type that is not offered.
Type readOfferedType(const QSqlDatabase& db, const QString& medType);
// The type whatever its Flag, with its initial page.
Type readType(const QSqlDatabase& db, const QString& medType);

QString databaseNow(const QSqlDatabase& db);

// A record is late when the database's time is past its creation time plus the type's hours, or
// past the type's deadline when the limit is stored as a date-time.
bool isLate(const QString& databaseNow, const QString& regDate, std::optional<int> completionHours,
            const QString& completionDeadline = {});

void lock(const QSqlDatabase& db, const QString& patId, const QString& medType);

enum class SaveKind
{
    Author,
    Superior
};

// Why a save replaced a record's text, as kept in its history.
enum class SaveReason
{
    Save,     // the author's or the superior's save
    Restore,  // an earlier version saved again
    Template, // a template applied and saved
};

// The text a history row stores for a save of this kind and reason; and back.
QString reasonText(SaveKind kind, SaveReason reason);
struct ReasonOf
{
    SaveKind kind = SaveKind::Author;
    SaveReason reason = SaveReason::Save;
    bool known = false;
};
ReasonOf parseReason(const QString& stored);

struct SaveRequest
{
    QString patId;
    QString medType;
    QString text;
    SaveKind kind = SaveKind::Author;
    QString operatorName;
    QString now;             // the workstation's time, written as the save time
    int expectedSaveSeq = 0; // the SaveSeq the editor's text was based on
    QString requireInDate;   // non-empty: only the admission with this time is updated
    // The length of the text's plain reading, kept for the worklist; none leaves it unknown.
    std::optional<int> plainLength;
    // Why the text was saved, kept with the replaced text; empty: the kind's own save.
    SaveReason reason = SaveReason::Save;
};

struct SaveResult
{
    enum class Status
    {
        Saved,
        Conflict,
        NoRow
    };
    Status status = Status::NoRow;
    int newSaveSeq = 0;
    QString conflictBy; // Conflict: who saved in between, and when
    QString conflictAt;
};

// Writes the text in one transaction together with a history row holding the text it replaces.
// Refuses (Conflict) when somebody saved the record after it was read, and reports NoRow when no
// row matches (the admission-time condition included). When the connection breaks, it is opened
// again and the save tried once more; a save that had in fact been stored is then reported Saved.
// Throws DbError; serverAway() tells that the server could not be reached.
SaveResult save(const QSqlDatabase& db, const SaveRequest& request);

// Whether the record stands exactly as request left it: the SaveSeq request was based on was
// raised by one and by this save (operator, kind, time), and nobody saved since.
bool isOwnSave(const QSqlDatabase& db, const SaveRequest& request);

// Marks the record submitted, with the time it was handed in; returns the rows changed.
int submit(const QSqlDatabase& db, const QString& patId, const QString& inDate,
           const QString& medType);

// Printing: the last printer and time, and when newMarkState is set, the new trace generation.
int markPrinted(const QSqlDatabase& db, const QString& patId, const QString& medType,
                const QString& printer, const QString& now, const QString& newMarkState);

// The stored text of a record, for printing; nullopt when there is no row.
std::optional<QString> storedText(const QSqlDatabase& db, const QString& patId,
                                  const QString& medType);

} // namespace Records

#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The statements around record types: which types a patient still lacks, adding their records
// and deleting one, the record-type table itself and the types' initial pages. Every function
// throws DbError.
namespace RecordTypes {

// A type a patient does not have yet, as the add-types dialog lists it.
struct Choice
{
    int medId = 0;
    QString medType; // trimmed
    QString flag;
    QString traces;
    QString holdOperator;
    QString comment;
};

// Every type the patient has no record of, by number. Names are compared without trailing blanks
// on both sides.
QList<Choice> missingFor(const QSqlDatabase& db, const QString& patId);

// Who a new record belongs to: the patient and the operator adding it.
struct NewRecords
{
    QString patId;
    QString patName;
    QString inDate;
    QString operatorName;
    QString mainDoctor;
    QString mainNarrative;
};

// Adds a never-saved record ("无内容", trace sequence "1", a doctor's document) of each type to
// the patient, with the type's trace mode and the database's time as creation time, all in one
// transaction. A type the patient has meanwhile been given, or that no longer exists, is passed
// over. Returns the number of records added.
int addRecords(const QSqlDatabase& db, const NewRecords& who, const QStringList& types);

// Deletes the patient's record of that type; returns the rows deleted.
int deleteRecord(const QSqlDatabase& db, const QString& patId, const QString& medType);

// ---- The record-type table

// A row of the table as its maintenance grid edits it. id is the row's key (0 for a new row).
struct TableRow
{
    qint64 id = 0;
    QVariant medId; // a whole number, or null
    QString medType;
    QString flag;
    QString traces;
    QString holdOperator;
};

QList<TableRow> table(const QSqlDatabase& db);

struct TableChanges
{
    QList<TableRow> updated;
    QList<TableRow> inserted;
    QList<qint64> deleted;
};

// Writes the changes in one transaction. New types start without an initial page ("无内容"),
// and so does every type whose initial page is empty text.
void saveTable(const QSqlDatabase& db, const TableChanges& changes);

// The next free type number.
int nextMedId(const QSqlDatabase& db);

// ---- Initial pages

struct Listed
{
    int medId = 0;
    QString medType; // as stored
    QString flag;
    QString comment;
};

// Every type by number.
QList<Listed> list(const QSqlDatabase& db);

struct Page
{
    bool found = false;
    QString comment; // trimmed
    QString initialPage;
};

Page page(const QSqlDatabase& db, int medId);

// Stores the initial page of the type with this number and name; returns the rows changed.
int saveInitialPage(const QSqlDatabase& db, int medId, const QString& medType, const QString& text);

// Deletes the type with this number and name; returns the rows deleted.
int deleteType(const QSqlDatabase& db, int medId, const QString& medType);

// Every type name, trimmed, by number.
QStringList names(const QSqlDatabase& db);

} // namespace RecordTypes

#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// The tables the system-maintenance window edits: dictionaries, users, record types, disease codes
// and system parameters. Each is read as the columns the window shows, with the row's primary key
// beside every row, and written back as one batch of deletions, changed cells and new rows.
namespace MaintenanceTables {

enum class Entry
{
    Occupation,
    Folk,
    Marriage,
    Office,
    Operator,
    RecordType,
    DiseaseCode,
    System,
};

inline const QString Administrator = QStringLiteral("Manager");

struct Rows
{
    QStringList titles;       // one per shown column
    QList<QVariantList> rows; // one value per title; text trimmed
    QList<QVariant> keys;     // the primary key of each row
};

// The rows of an entry in the order they were entered (record types by number). The
// administrator "Manager" is never among the users, and no password is ever read.
Rows load(const QSqlDatabase& db, Entry entry);

struct Batch
{
    struct Change
    {
        QVariant key;
        int column; // a shown column
        QVariant value;
    };

    QList<QVariant> deletions;   // keys
    QList<Change> changes;       // cells of rows that stay
    QList<QVariantList> inserts; // one value per shown column; an invalid value is left unset
    bool isEmpty() const { return deletions.isEmpty() && changes.isEmpty() && inserts.isEmpty(); }
};

// Writes a batch in one transaction: deletions, then changed cells, then new rows, so that a row
// replaced by a new one of the same name makes room first. A new user is active, and a nurse
// when the title names one, else a doctor; he cannot log in until he is given a password. For
// record types every empty initial page then becomes "无内容" (new types start with an empty one).
// Throws DbError with the database's text when a statement is refused or a changed row no longer
// exists; nothing is written then.
void save(const QSqlDatabase& db, Entry entry, const Batch& batch);

// The marker "无内容" for every record type whose initial page is empty text (NULL stays NULL).
void markEmptyInitialPages(const QSqlDatabase& db);

// The names of the departments dictionary, in the order they were entered.
QStringList offices(const QSqlDatabase& db);

} // namespace MaintenanceTables

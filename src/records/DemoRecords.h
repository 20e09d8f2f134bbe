#pragma once

#include <QSqlDatabase>
#include <QString>

// The record types of the demo ward, each with an initial page, and records for several of its
// patients in hospital: untouched ones, saved ones, printed ones, ones a superior corrected with
// traces, and one past its time limit while still nearly empty.
namespace DemoRecords {

// Inserts them in a transaction of its own; the demo ward's users and patients must be there.
// today is "yyyy-MM-dd HH:mm:ss"; the same today gives the same rows. The documents are written
// in the document editor, so a QApplication must exist. Throws DbError.
void insert(const QSqlDatabase& db, const QString& today);

// The same inside the caller's transaction, so that a new database and its demo records are
// created together or not at all.
void insertWithinTransaction(const QSqlDatabase& db, const QString& today);

} // namespace DemoRecords

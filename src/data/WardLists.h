#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Lists shown on the main window's pages and in small windows, each as titles and rows of
// values ready for a grid.
namespace WardLists {

struct Table
{
    QStringList titles;
    QList<QVariantList> rows;
};

// The patients of a department whose attending doctor is `doctor` (registrations deleted as
// mistakes left out), by in-hospital number.
Table departmentPatients(const QSqlDatabase& db, const QString& office, const QString& doctor);

// The records of those patients, by number and type; the first column is the record's PatNo.
Table referenceDocuments(const QSqlDatabase& db, const QString& office, const QString& doctor);

// The stored text of the record with this PatNo; empty when there is none.
QString recordText(const QSqlDatabase& db, qint64 patNo);

// The notes on a returned patient, every column of the note table.
Table returnedNotes(const QSqlDatabase& db, const QString& patId);

} // namespace WardLists

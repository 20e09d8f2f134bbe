#pragma once

#include <QSqlDatabase>
#include <QString>

// A believable ward to try the program on: four departments with doctors of every level and
// nurses, about forty patients in hospital and a few returned, archived and deleted admissions.
// The same rows every time for the same day; only the password hashes (salted) and the scrambled
// texts (each with a random start) differ.
namespace DemoWard {

// Inserts the ward into a database that holds the delivered rows (the addresses are looked up in
// its divisions). today is canonical date-time text; admissions lie in the weeks before it.
// Runs inside the caller's transaction; throws DbError.
void insert(const QSqlDatabase& db, const QString& today);

// The password of every demo user.
QString demoPassword();

} // namespace DemoWard

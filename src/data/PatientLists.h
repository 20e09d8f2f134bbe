#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The lists the patient windows offer: the small dictionaries and the administrative divisions.
// Every value trimmed, each name once, in the order the table holds them.
namespace PatientLists {

enum class Dictionary
{
    Folk,       // EH_Folk.Folk: nationality
    Occupation, // EH_Occupation.Occupation
    Marriage,   // EH_Marriage.Marriage
    Relation,   // EH_Gx.Gx: the contact's relation to the patient
    Ward,       // EH_BedRoom.BedRoom
};

QStringList names(const QSqlDatabase& db, Dictionary dictionary);

// The provinces, in division-code order.
QStringList provinces(const QSqlDatabase& db);
// The cities of every province whose name begins with `province` (as typed, not trimmed).
QStringList cities(const QSqlDatabase& db, const QString& province);
// The counties of every city whose name begins with `city` (as typed, not trimmed).
QStringList counties(const QSqlDatabase& db, const QString& city);

} // namespace PatientLists

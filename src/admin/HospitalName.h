#pragma once

#include <QString>

// The hospital name of this workstation. It is stored without its final "院" (the record
// templates add it back), so only a name ending in "院" can be stored without losing a character.
namespace HospitalName {

enum class Outcome
{
    Saved,
    Empty,
    NoFinalCharacter,
    WriteFailed,
};

// The name as the dialog shows it: the stored name with "院" added unless it already ends so.
QString shown(const QString& stored);
QString shown();

// Stores a typed name (blanks around it do not count) in the local configuration.
Outcome save(const QString& typed);
QString message(Outcome outcome);

} // namespace HospitalName

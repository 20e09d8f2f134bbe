#pragma once

#include <QString>

// The keys under which some texts are stored scrambled (see data/TextScrambler.h). They are
// settings of section [TextScrambler] in the workstation's settings file; a key that is absent or
// empty there takes the shipped default. Every workstation sharing a database must use the same
// keys: a text scrambled under one key reads as nonsense under another.
namespace ScramblerKeys {

// Used when a caller passes an empty key.
QString defaultKey();
// The small templates' texts (EH_SmallTemplet.xmxxnr).
QString smallTemplates();
// The treatment plans (EH_ClinicProgram.Content).
QString treatmentPlans();

} // namespace ScramblerKeys

#pragma once

#include <QString>

// The workstation's local configuration file MyEhConfig.ini. It holds one value, the hospital name
// without its final character "院" (section and key "YYMC"). A missing file or key reads as empty.
namespace LocalConfig {

QString hospitalName();
// False when the file could not be written.
bool setHospitalName(const QString& name);

} // namespace LocalConfig

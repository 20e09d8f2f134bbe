/*
 * Reads and writes the one hospital-name value in the local INI file. Before writing, it makes
 * sure the folder and an owner-only file exist, so QSettings does not create them with default
 * rights.
 */
#include "core/LocalConfig.h"

#include "core/AppPaths.h"

#include <QSettings>

namespace LocalConfig {

QString hospitalName()
{
    QSettings ini(AppPaths::localConfigFile(), QSettings::IniFormat);
    return ini.value(QStringLiteral("YYMC/YYMC")).toString();
}

bool setHospitalName(const QString& name)
{
    AppPaths::ensureDataDir();
    AppPaths::ensurePrivateFile(AppPaths::localConfigFile());
    QSettings ini(AppPaths::localConfigFile(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("YYMC/YYMC"), name);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace LocalConfig

#include "core/LocalConfig.h"

#include "core/AppPaths.h"

#include <QDir>
#include <QSettings>

namespace LocalConfig {

QString hospitalName()
{
    QSettings ini(AppPaths::localConfigFile(), QSettings::IniFormat);
    return ini.value(QStringLiteral("YYMC/YYMC")).toString();
}

void setHospitalName(const QString& name)
{
    QDir().mkpath(AppPaths::dataDir());
    QSettings ini(AppPaths::localConfigFile(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("YYMC/YYMC"), name);
}

} // namespace LocalConfig

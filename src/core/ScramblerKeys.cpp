/*
 * Looks keys up by name in section TextScrambler. A non-empty value in the workstation settings
 * file wins; otherwise the value comes from the defaults file built into the resources.
 */
#include "core/ScramblerKeys.h"

#include "core/AppPaths.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace {

const QString Defaults = QStringLiteral(":/config/larkwell-defaults.ini");

// An unquoted value with commas reads as a list; the key is the text as written either way.
QString settingText(QSettings& ini, const QString& name)
{
    const QVariant v = ini.value(QStringLiteral("TextScrambler/") + name);
    // QSettings splits an unquoted value such as a,b,c into a list; joining with commas rebuilds
    // the text as written.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

QString key(const QString& name)
{
    const QString workstation = AppPaths::settingsFile();
    // A missing workstation file is skipped, so QSettings never reads a file that is not there.
    if (QFileInfo::exists(workstation)) {
        QSettings ini(workstation, QSettings::IniFormat);
        const QString own = settingText(ini, name);
        if (!own.isEmpty())
            return own;
    }
    QSettings shipped(Defaults, QSettings::IniFormat);
    return settingText(shipped, name);
}

} // namespace

namespace ScramblerKeys {

QString defaultKey()
{
    return key(QStringLiteral("DefaultKey"));
}

QString smallTemplates()
{
    return key(QStringLiteral("SmallTemplateKey"));
}

QString treatmentPlans()
{
    return key(QStringLiteral("TreatmentPlanKey"));
}

} // namespace ScramblerKeys

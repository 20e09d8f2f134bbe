/*
 * Resolves the data folder once per run into a process-wide absolute path and derives every
 * workstation file name from it. dataDir() fills the path on first use, so setDataDir() must run
 * before anything else here to take effect. The ensure functions give new folders and files
 * owner-only rights and leave anything already present untouched.
 */
#include "core/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString g_dataDir;
}

namespace AppPaths {

void setDataDir(const QString& dir)
{
    QString chosen = dir;
    if (chosen.isEmpty())
        chosen = qEnvironmentVariable("EH_DATA_DIR");
    if (chosen.isEmpty())
        chosen = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                 QStringLiteral("/larkwell");
    // A relative folder is fixed against the current directory at this moment, so later changes of
    // directory do not move it.
    g_dataDir = QDir(chosen).absolutePath();
}

QString dataDir()
{
    if (g_dataDir.isEmpty())
        setDataDir(QString());
    return g_dataDir;
}

void ensureDataDir()
{
    const QString dir = dataDir();
    if (QFileInfo(dir).isDir())
        return;
    // Missing parents get default rights; only the data folder itself is owner-only.
    QDir().mkpath(QFileInfo(dir).absolutePath());
    QDir().mkdir(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void ensurePrivateFile(const QString& path)
{
    if (QFileInfo::exists(path))
        return;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

QString defaultDatabaseFile()
{
    return dataDir() + QStringLiteral("/EHdata.db");
}
QString settingsFile()
{
    return dataDir() + QStringLiteral("/larkwell.ini");
}
QString localConfigFile()
{
    return dataDir() + QStringLiteral("/MyEhConfig.ini");
}
QString editorSettingsFile()
{
    return dataDir() + QStringLiteral("/MyMemo.INI");
}
QString pictureDir()
{
    return dataDir() + QStringLiteral("/GIF");
}
QString exportDir()
{
    return dataDir() + QStringLiteral("/Export");
}

QString picture(const QString& name)
{
    const QString local = pictureDir() + QLatin1Char('/') + name;
    if (QFile::exists(local))
        return local;
    return QStringLiteral(":/pictures/") + name;
}

void DeleteEditorSettings()
{
    QFile::remove(editorSettingsFile());
}

} // namespace AppPaths

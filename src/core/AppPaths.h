#pragma once

#include <QString>

// Where the workstation keeps its files: the data folder (chosen by --data-dir, else EH_DATA_DIR,
// else the per-user application data folder) and the files inside it.
namespace AppPaths {

// Sets the data folder for this run; an empty text falls back to EH_DATA_DIR, then the default.
void setDataDir(const QString& dir);
QString dataDir();

// Creates the data folder when it is missing, readable by its owner only: it holds every patient's
// records. An existing folder is left as the administrator set it up.
void ensureDataDir();

// Creates an empty file for its owner only, unless it exists; for files that settings code would
// otherwise create with the umask's permissions.
void ensurePrivateFile(const QString& path);

QString defaultDatabaseFile(); // the SQLite database used when nothing else is configured
QString settingsFile();        // connection settings of this workstation
QString localConfigFile();     // MyEhConfig.ini, the hospital name
QString editorSettingsFile();  // the editor component's own settings, deleted at every start
QString pictureDir();          // GIF: pictures that override the built-in ones
QString exportDir();           // Export: files written for printing

// A picture of the data folder's GIF folder when present, else the built-in resource
// ":/pictures/<name>".
QString picture(const QString& name);

// Deletes the editor component's settings file so that every session starts with its defaults.
// Failures (absent file, no rights) are of no consequence and are ignored.
void DeleteEditorSettings();

} // namespace AppPaths

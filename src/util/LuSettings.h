#ifndef LUSETTINGS_H
#define LUSETTINGS_H

#include <QString>

class QSettings;

// The settings directory ("-P" of the command line, "/tmp" by default) must be set
// before the first pGetIniSettings call; the settings file is "/Tavero.ini" in it.
void setSettingsDirectory(const QString& dir);
QString strGetSettingsDirectory();
QString strGetSettingsFilePath();

// Made on the first call and kept until the program ends. Only the application core
// syncs it to disk.
QSettings* pGetIniSettings();
// Drops the settings object so that the next call reads the file again (tests).
void resetIniSettings();

// Resolves a path against the program's folder: ":" and "/" paths stay, "./" and
// "../" are taken from the program folder, anything else is put below it.
QString strGetAbsolutePath(const QString& path);

#endif

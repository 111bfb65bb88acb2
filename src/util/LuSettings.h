#ifndef LUSETTINGS_H
#define LUSETTINGS_H

#include <QString>
#include <QStringList>

#include <type_traits>

class QSettings;

// The settings directory ("-P" of the command line, "/tmp" when none or empty) must be
// set before the first pGetIniSettings call; the settings file is "/Tavero.ini" in it.
void setIniPath(const QString& dir);
QString strGetIniPath();

// The program's folder, taken once from the running application.
const QString& strGetAppDirPath();

// The persistent-data file: "<folder>/TaveroPersistentData.ini", the folder being the one
// the application settings name, or the program's folder while that is empty.
void setPersistentFolder(const QString& folder);
QString strGetPersistentPath();
// Made on the first call on the path of that moment and kept until the program ends.
QSettings* pGetPersistentSettings();
// Drops the persistent settings object so that the next call opens the path anew (tests).
void resetPersistentSettings();

// Made on the first call and kept until the program ends. Only the application core
// syncs it to disk.
QSettings* pGetIniSettings();
// Drops the settings object so that the next call reads the file again (tests).
void resetIniSettings();

// Every group reads each key with the current value as its default and writes it
// straight back, so that the file always shows every setting; a key with a description
// is preceded by its "-comment" key.
void writeSettingComment(QSettings& s, const char* key, const char* text);
void readSetting(QSettings& s, const char* key, bool& field);
void readSetting(QSettings& s, const char* key, QString& field);
void readSetting(QSettings& s, const char* key, QStringList& field);
qlonglong readSettingInteger(QSettings& s, const char* key, qlonglong current);
void writeSettingInteger(QSettings& s, const char* key, qlonglong value);

// Integers keep the low bits that fit their field; the file shows the value as kept.
template <typename T>
std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>> readSetting(QSettings& s, const char* key, T& field)
{
    field = static_cast<T>(readSettingInteger(s, key, qlonglong(field)));
    writeSettingInteger(s, key, qlonglong(field));
}

// Resolves a path against the program's folder: ":" and "/" paths stay, "./" and
// "../" are taken from the program folder, anything else is put below it.
QString strGetAbsolutePath(const QString& path);

#endif

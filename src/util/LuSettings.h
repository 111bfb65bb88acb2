#ifndef LUSETTINGS_H
#define LUSETTINGS_H

#include <QString>
#include <QStringList>

#include <type_traits>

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
std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>> readSetting(QSettings& s, const char* key,
                                                                               T& field)
{
    field = static_cast<T>(readSettingInteger(s, key, qlonglong(field)));
    writeSettingInteger(s, key, qlonglong(field));
}

// Resolves a path against the program's folder: ":" and "/" paths stay, "./" and
// "../" are taken from the program folder, anything else is put below it.
QString strGetAbsolutePath(const QString& path);

#endif

#ifndef SETTINGSFOLDER_H
#define SETTINGSFOLDER_H

#include <QFile>
#include <QSettings>
#include <QString>
#include <QVariantMap>

#include <utility>

#include "util/LuSettings.h"

// The board's files as settings that point into a test folder: the backlight is written
// and read back through one file, so that every write passes its check at once.
inline QVariantMap boardFileSettings(const QString& dir)
{
    const auto path = [&dir](const char* name) { return dir + QLatin1Char('/') + QLatin1String(name); };
    return {{QStringLiteral("SystemModel/Backlight/strMaxBrightnessFile"), path("max_brightness")},
            {QStringLiteral("SystemModel/Backlight/strBacklightWriteFile"), path("brightness")},
            {QStringLiteral("SystemModel/Backlight/strBacklightReadFile"), path("brightness")},
            {QStringLiteral("SystemModel/Backlight/u8RetryDelay_ms"), 0},
            {QStringLiteral("SystemModel/strSerialNumberFile"), path("serialnumber")},
            {QStringLiteral("SystemModel/strHardwareRevFile"), path("hardware")},
            {QStringLiteral("SystemModel/strFirmwareVerFile"), path("firmware")}};
}

// Settings file and persistent-data file in a test folder, opened anew on next use, so
// that a test never touches /tmp/Tavero.ini or the board's /cfg; the system model finds
// the board's backlight files there instead of the machine's /sys.
inline void useSettingsFolder(const QString& dir)
{
    {
        QSettings ini(dir + QStringLiteral("/Tavero.ini"), QSettings::IniFormat);
        const QVariantMap files = boardFileSettings(dir);
        for (auto it = files.begin(); it != files.end(); ++it) {
            if (!ini.contains(it.key()))
                ini.setValue(it.key(), it.value());
        }
    }
    for (const auto& [name, content] : {std::pair{"/max_brightness", "260\n"}, std::pair{"/brightness", "0\n"}}) {
        QFile file(dir + QLatin1String(name));
        if (!file.exists() && file.open(QIODevice::WriteOnly))
            file.write(content);
    }
    setIniPath(dir);
    resetIniSettings();
    setPersistentFolder(dir);
    resetPersistentSettings();
}

// A group of the program's settings as the file holds it: key -> value.
inline QVariantMap settingsGroupInFile(const QString& group)
{
    pGetIniSettings()->sync();
    QSettings ini(strGetIniPath(), QSettings::IniFormat);
    ini.beginGroup(group);
    QVariantMap values;
    for (const QString& key : ini.childKeys())
        values.insert(key, ini.value(key));
    return values;
}

// The group in the program's settings replaced by exactly these values.
inline void replaceSettingsGroup(const QString& group, const QVariantMap& values)
{
    QSettings& s = *pGetIniSettings();
    s.remove(group);
    s.beginGroup(group);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        s.setValue(it.key(), it.value());
    s.endGroup();
}

#endif

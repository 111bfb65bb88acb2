#ifndef TST_SYSTEMMODEL_SUPPORT_H
#define TST_SYSTEMMODEL_SUPPORT_H

#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include "mvc/system/LuSystemModel.h"
#include "support/LogCapture.h"
#include "util/LuSettings.h"

// A settings file and persistent-data folder of its own for every test, and the
// board's files (backlight, device information) as plain files in the same folder.
class SystemSettingsFolder
{
public:
    SystemSettingsFolder() { LogCapture::install(); }
    // The shared settings objects write when they go: they must go while the folder is
    // still there, or they leave a new folder behind.
    ~SystemSettingsFolder()
    {
        resetIniSettings();
        resetPersistentSettings();
    }

    QString path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

    void writeFile(const QString& name, const QByteArray& content) const
    {
        QFile file(path(name));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
    }

    QByteArray readFile(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The board's files point into the folder: the backlight is written and read back
    // through one file, so that every write passes its check.
    QVariantMap boardFiles() const
    {
        return {{QStringLiteral("SystemModel/Backlight/strMaxBrightnessFile"), path(QStringLiteral("max_brightness"))},
                {QStringLiteral("SystemModel/Backlight/strBacklightWriteFile"), path(QStringLiteral("brightness"))},
                {QStringLiteral("SystemModel/Backlight/strBacklightReadFile"), path(QStringLiteral("brightness"))},
                {QStringLiteral("SystemModel/Backlight/u8RetryDelay_ms"), 0},
                {QStringLiteral("SystemModel/strSerialNumberFile"), path(QStringLiteral("serialnumber"))},
                {QStringLiteral("SystemModel/strHardwareRevFile"), path(QStringLiteral("hardware"))},
                {QStringLiteral("SystemModel/strFirmwareVerFile"), path(QStringLiteral("firmware"))}};
    }

    // The next system model reads this settings file (holding exactly these values) and
    // uses the folder's persistent-data file.
    void use(const QVariantMap& values) const
    {
        QFile::remove(strIni());
        {
            QSettings ini(strIni(), QSettings::IniFormat);
            for (auto it = values.begin(); it != values.end(); ++it)
                ini.setValue(it.key(), it.value());
        }
        setIniPath(m_dir.path());
        resetIniSettings();
        QLuSystemModel::resetStaticConfig();
        setPersistentFolder(m_dir.path());
        resetPersistentSettings();
    }

    QString strIni() const { return path(QStringLiteral("Tavero.ini")); }

private:
    QTemporaryDir m_dir;
};

#endif

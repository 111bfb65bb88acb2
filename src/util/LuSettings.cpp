#include "util/LuSettings.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSettings>

namespace {
QMutex s_mutex;
QString s_strDir;
QSettings* s_pSettings = nullptr;
QString s_strPersistentFolder;
QSettings* s_pPersistent = nullptr;

QString iniPathLocked()
{
    return (s_strDir.isEmpty() ? QStringLiteral("/tmp") : s_strDir) + QStringLiteral("/Tavero.ini");
}
}

void setIniPath(const QString& dir)
{
    QMutexLocker lock(&s_mutex);
    s_strDir = dir;
}

QString strGetIniPath()
{
    QMutexLocker lock(&s_mutex);
    return iniPathLocked();
}

QSettings* pGetIniSettings()
{
    QMutexLocker lock(&s_mutex);
    if (!s_pSettings)
        s_pSettings = new QSettings(iniPathLocked(), QSettings::IniFormat);
    return s_pSettings;
}

const QString& strGetAppDirPath()
{
    static QString s_strAppDir;
    if (s_strAppDir.isEmpty() && QCoreApplication::instance())
        s_strAppDir = QCoreApplication::applicationDirPath();
    return s_strAppDir;
}

void setPersistentFolder(const QString& folder)
{
    QMutexLocker lock(&s_mutex);
    s_strPersistentFolder = folder;
}

QString strGetPersistentPath()
{
    QString folder;
    {
        QMutexLocker lock(&s_mutex);
        folder = s_strPersistentFolder;
    }
    if (folder.isEmpty())
        folder = strGetAppDirPath();
    return folder + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral("PersistentData.ini");
}

QSettings* pGetPersistentSettings()
{
    if (!s_pPersistent)
        s_pPersistent = new QSettings(strGetPersistentPath(), QSettings::IniFormat);
    return s_pPersistent;
}

void resetPersistentSettings()
{
    delete s_pPersistent;
    s_pPersistent = nullptr;
}

void resetIniSettings()
{
    QMutexLocker lock(&s_mutex);
    delete s_pSettings;
    s_pSettings = nullptr;
}

void writeSettingComment(QSettings& s, const char* key, const char* text)
{
    s.setValue(QLatin1String(key) + QLatin1String("-comment"), QString::fromUtf8(text));
}

void readSetting(QSettings& s, const char* key, bool& field)
{
    field = s.value(QLatin1String(key), field).toBool();
    s.setValue(QLatin1String(key), field);
}

void readSetting(QSettings& s, const char* key, QString& field)
{
    field = s.value(QLatin1String(key), field).toString();
    s.setValue(QLatin1String(key), field);
}

void readSetting(QSettings& s, const char* key, QStringList& field)
{
    field = s.value(QLatin1String(key), field).toStringList();
    s.setValue(QLatin1String(key), field);
}

qlonglong readSettingInteger(QSettings& s, const char* key, qlonglong current)
{
    return s.value(QLatin1String(key), current).toLongLong();
}

void writeSettingInteger(QSettings& s, const char* key, qlonglong value)
{
    s.setValue(QLatin1String(key), value);
}

QString strGetAbsolutePath(const QString& path)
{
    const QString& programDir = strGetAppDirPath();
    if (path.startsWith(QLatin1Char(':')) || path.startsWith(QLatin1Char('/')))
        return path;
    if (path.startsWith(QLatin1String("./")))
        return programDir + path.mid(1);
    if (path.startsWith(QLatin1String("../"))) {
        QString base = programDir;
        QString rest = path;
        while (rest.startsWith(QLatin1String("../"))) {
            const int cut = base.lastIndexOf(QLatin1Char('/'));
            if (cut >= 0)
                base = base.left(cut);
            rest = rest.mid(3);
        }
        return base + QLatin1Char('/') + rest;
    }
    return programDir + QLatin1Char('/') + path;
}

#include "LuSettings.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSettings>

namespace {
QMutex s_mutex;
QString s_strDir = QStringLiteral("/tmp");
QSettings* s_pSettings = nullptr;
}

void setSettingsDirectory(const QString& dir)
{
    QMutexLocker lock(&s_mutex);
    s_strDir = dir;
}

QString strGetSettingsDirectory()
{
    QMutexLocker lock(&s_mutex);
    return s_strDir;
}

QString strGetSettingsFilePath()
{
    return strGetSettingsDirectory() + QStringLiteral("/Tavero.ini");
}

QSettings* pGetIniSettings()
{
    QMutexLocker lock(&s_mutex);
    if (!s_pSettings)
        s_pSettings = new QSettings(s_strDir + QStringLiteral("/Tavero.ini"), QSettings::IniFormat);
    return s_pSettings;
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
    static const QString programDir = QCoreApplication::instance()
                                          ? QCoreApplication::applicationDirPath()
                                          : QString();
    if (path.startsWith(QLatin1Char(':')) || path.startsWith(QLatin1Char('/')))
        return path;
    if (path.startsWith(QLatin1String("./")))
        return programDir + path.mid(1);
    if (path.startsWith(QLatin1String("../"))) {
        QString base = programDir;
        QString rest = path;
        while (rest.startsWith(QLatin1String("../"))) {
            base = base.left(qMax(0, base.lastIndexOf(QLatin1Char('/'))));
            rest = rest.mid(3);
        }
        return base + QLatin1Char('/') + rest;
    }
    return programDir + QLatin1Char('/') + path;
}

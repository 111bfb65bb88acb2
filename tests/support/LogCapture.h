#ifndef LOGCAPTURE_H
#define LOGCAPTURE_H

#include <QList>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include "util/LuLog.h"
#include "util/LuSettings.h"

// Every record of every item goes into the log handler's in-memory queue, and
// nowhere else, so that a test can read what the code under test logged.
namespace LogCapture {
inline void install()
{
    static QTemporaryDir dir;
    static bool boDone = false;
    if (boDone)
        return;
    boDone = true;
    {
        QSettings ini(dir.path() + QStringLiteral("/Tavero.ini"), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("LogHandler"));
        ini.setValue(QStringLiteral("i8LogMode"), 6);
        ini.setValue(QStringLiteral("u8LogChannels"), int(enLogChannelLocal));
        ini.setValue(QStringLiteral("iMaxLogQueueSize"), 2000);
        ini.endGroup();
    }
    setIniPath(dir.path());
    resetIniSettings();
    QLuLogHandler::pInstance();
}

// The highest record number so far (-1 before the first); later records have higher numbers.
// Not the last record's number: a collecting record is numbered when it starts and queued when it
// ends, after the records it started.
inline qint64 mark()
{
    qint64 highest = -1;
    for (const QLuBasicLogger& record : QLuLogHandler::pGetLogHandler()->queuedRecords())
        highest = qMax(highest, qint64(record.number()));
    return highest;
}

inline QList<QLuBasicLogger> since(qint64 markNumber)
{
    QList<QLuBasicLogger> result;
    const QList<QLuBasicLogger> all = QLuLogHandler::pGetLogHandler()->queuedRecords();
    for (const QLuBasicLogger& record : all) {
        if (qint64(record.number()) > markNumber)
            result.append(record);
    }
    return result;
}

inline int count(qint64 markNumber, int item, int mode, const QString& text)
{
    int n = 0;
    for (const QLuBasicLogger& record : since(markNumber)) {
        if (record.item() == item && record.mode() == mode && record.text() == text)
            ++n;
    }
    return n;
}

inline int countStartingWith(qint64 markNumber, int item, int mode, const QString& prefix)
{
    int n = 0;
    for (const QLuBasicLogger& record : since(markNumber)) {
        if (record.item() == item && record.mode() == mode && record.text().startsWith(prefix))
            ++n;
    }
    return n;
}
}

inline QString addressText(const void* p)
{
    return QString::number(quintptr(p), 16).rightJustified(8, QLatin1Char('0'));
}

#endif

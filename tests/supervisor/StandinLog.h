#ifndef STANDINLOG_H
#define STANDINLOG_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

// What the stand-in display programs wrote into the log of their folder (standin/standin.cpp).
namespace StandinLog {

inline QList<QByteArray> lines(const QString& strDir)
{
    QFile log(QDir(strDir).filePath(QStringLiteral("log")));
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return log.readAll().split('\n');
}

// The process of each start, in order.
inline QList<QByteArray> startedPids(const QString& strDir)
{
    QList<QByteArray> lstPids;
    for (const QByteArray& baLine : lines(strDir)) {
        if (baLine.startsWith("start "))
            lstPids << baLine.split(' ').value(1);
    }
    return lstPids;
}

// The live-signal requests that the last start answered.
inline int acksOfLastStart(const QString& strDir)
{
    int iAcks = 0;
    for (const QByteArray& baLine : lines(strDir)) {
        if (baLine.startsWith("start "))
            iAcks = 0;
        else if (baLine.startsWith("ack "))
            ++iAcks;
    }
    return iAcks;
}

} // namespace StandinLog

#endif

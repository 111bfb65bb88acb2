#ifndef APPBUSTIME_H
#define APPBUSTIME_H

#include <QByteArray>
#include <QDateTime>
#include <QTime>

#include "support/BauTestPeer.h"

// The system function's clock set from the bus, for the tests of the real program.
namespace AppBusTime {
// The system function's time of day written by the bus.
inline constexpr quint8 cDptBusTime = 3;

// The system record with the time and the date as objects that the bus writes (Cfg2 bit 4:
// the panel sends no time of its own).
inline QByteArray busClockSystemRecord(QByteArray record = BauTestPeer::systemRecord())
{
    record[3] = char(record.at(3) | 0x10);
    return record;
}

// The bus sets the program's clock to this time of day through the system function on
// channel; returns the machine's time (ms since 1970) it was sent at.
inline qint64 sendBusTime(BauTestPeer& peer, quint8 channel, const QTime& time)
{
    // KNX time of day: weekday (0: none) in the top bits with the hour, minute, second.
    const char bytes[] = {char(time.hour()), char(time.minute()), char(time.second())};
    const qint64 sentAt = QDateTime::currentMSecsSinceEpoch();
    peer.sendFrame(BauTestPeer::valueFrame(channel, cDptBusTime, QByteArray(bytes, 3)));
    return sentAt;
}
} // namespace AppBusTime

#endif // APPBUSTIME_H

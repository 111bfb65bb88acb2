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

// The system record with one date-time object that the bus writes (Cfg2 bit 2) and the
// date/time mode (Cfg2 bits 0-1: 0 the panel switches summer and winter time itself, 1 not at
// all, 2 the user does).
inline QByteArray busDateTimeSystemRecord(quint8 dateTimeMode)
{
    QByteArray record = busClockSystemRecord();
    record[3] = char((record.at(3) & ~0x03) | 0x04 | (dateTimeMode & 0x03));
    return record;
}

// The bus sets the program's date and time to the wall-clock reading of wall through the
// system function on channel (a record of busDateTimeSystemRecord).
inline void sendBusDateTime(BauTestPeer& peer, quint8 channel, const QDateTime& wall)
{
    // KNX date-time: year from 1900, month, day, weekday with the hour, minute, second, the
    // flags (none: a whole reading, no summer-time flag) and the clock quality.
    const QDate d = wall.date();
    const QTime t = wall.time();
    const char bytes[] = {char(d.year() - 1900), char(d.month()),  char(d.day()), char((d.dayOfWeek() << 5) | t.hour()),
                          char(t.minute()),      char(t.second()), 0,             0};
    peer.sendFrame(BauTestPeer::valueFrame(channel, cDptBusTime, QByteArray(bytes, 8)));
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

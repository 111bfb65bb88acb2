#ifndef LUCLOCK_H
#define LUCLOCK_H

#include <QDateTime>

// The program's one source of "now": the machine's clock plus an offset, read as a wall-clock
// value without a zone. The panel's clock holds its wall time as it stands (summer and winter
// time are the program's own shift of it), so no time-zone rule of the machine may move it:
// every date-time the program makes is marked UTC, i.e. "no zone applied". Setting the date
// and time on the device moves the offset instead of the machine's clock until the clock
// functions write it; tests move it freely.
namespace LuClock {
QDateTime currentDateTime();
// The same reading as milliseconds since 1970 on the zone-free wall clock.
qint64 currentMSecsSinceEpoch();
qint64 offsetMSecs();
void setOffsetMSecs(qint64 offset);
// The date and time of t as they read, whatever zone t was built in, as a zone-free value.
QDateTime wallOf(const QDateTime& t);
// Moves the offset so that the clock now reads the date and time of wall.
void setCurrentDateTime(const QDateTime& wall);
// Moves the clock on by ms, as time passing does (a test moving it): the wall reading and the
// monotonic reading alike, where setting the date and time moves the wall reading only.
void advance(qint64 ms);
// Milliseconds on the program's monotonic clock, for ages and durations: it runs with the
// machine's steady clock (and stands with the clock in a test that stands it still) plus every
// advance, and a set of the date and time leaves it alone. Any thread.
qint64 monotonicMSecs();
// From now on the clock moves only with its offset, no longer with the machine's time: a test
// that moves it then decides alone when what time is; nothing falls due while the test works.
void standStill();
bool boStandsStill();
}

#endif

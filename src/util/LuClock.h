#ifndef LUCLOCK_H
#define LUCLOCK_H

#include <QDateTime>

// The program's one source of "now": the system's local time plus an offset.
// Setting the date and time on the device moves the offset instead of the
// machine's clock until the clock functions write it; tests move it freely.
namespace LuClock {
QDateTime currentDateTime();
// The same instant as milliseconds since 1970 UTC, without the time-zone look-up.
qint64 currentMSecsSinceEpoch();
qint64 offsetMSecs();
void setOffsetMSecs(qint64 offset);
// Sets the clock to the moment given, whether it runs or stands still.
void setCurrentMSecsSinceEpoch(qint64 msecs);
// From now on the clock moves only with its offset, no longer with the machine's time: a test
// that moves it then decides alone when what time is; nothing falls due while the test works.
void standStill();
bool boStandsStill();
}

#endif

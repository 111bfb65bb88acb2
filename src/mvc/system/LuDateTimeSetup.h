#ifndef LUDATETIMESETUP_H
#define LUDATETIMESETUP_H

#include <QDate>
#include <QDateTime>
#include <QTime>

// Where a new local date and time goes. The board's implementation (system clock and
// hardware clock) belongs to the clock functions; until one is installed the program's
// own clock is moved, so the machine's clock is never touched.
class QLuClockSetter
{
public:
    virtual ~QLuClockSetter() = default;

    static QLuClockSetter* pGet();
    static void set(QLuClockSetter* pSetter);

    virtual bool boSetClock(const QDateTime& local) = 0;
};

namespace DateTimeSetup {
// False for an invalid value; otherwise the clock is set and the result tells whether
// the new local time lies in summer time.
bool setLocalDateTime(QDateTime& local);
bool setLocalTime(QTime time);
bool setLocalDate(QDate date);
}

#endif

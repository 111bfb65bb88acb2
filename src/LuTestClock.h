#ifndef LUTESTCLOCK_H
#define LUTESTCLOCK_H

#include <QObject>
#include <QString>
#include <QTimer>

// Lets a black-box test move the running program's clock instead of waiting. Present
// only when the environment variable TAVERO_TEST_CLOCK_FILE names a file: the file holds
// the milliseconds by which the clock is to have moved since the start, and each time
// that number grows the clock moves on by the difference, timers falling due on the way
// (QLuTimerHandler::advanceClock); the file's name with ".moved" behind it then holds the number. When TAVERO_TEST_CLOCK_STILL is set as well, the clock
// moves only so, not with the machine's time (LuClock::standStill, from before the application
// object is made), so that nothing falls due while a slow machine works on the test's last
// step; the calendar functions that still plan on machine timers need it running. When that
// variable holds a date and time (yyyy-MM-ddTHH:mm:ss), the still clock starts there, so that
// a screen shows the same time at every run. Without the variables nothing of this exists.
class QLuTestClock : public QObject
{
    Q_OBJECT
public:
    // Whether the environment asks for the hook.
    static bool boRequested();
    // Whether it asks for the hook with a clock that moves only by it.
    static bool boStillRequested();
    // Stands the clock still when the environment asks for it, at the date and time it names.
    static void standStillFromEnvironment();
    // The hook when the environment asks for it, else null.
    static QLuTestClock* pCreateFromEnvironment(QObject* parent);

private:
    QLuTestClock(const QString& path, QObject* parent);
    void poll();

    QString m_strPath;
    QTimer m_poll;
    qint64 m_i64Moved = 0;
};

#endif

#ifndef LUTESTCLOCK_H
#define LUTESTCLOCK_H

#include <QObject>
#include <QString>
#include <QTimer>

// Lets a black-box test move the running program's clock instead of waiting. Present
// only when the environment variable TAVERO_TEST_CLOCK_FILE names a file: the file holds
// the milliseconds by which the clock is to have moved since the start, and each time
// that number grows the clock moves on by the difference, timers falling due on the way
// (QLuTimerHandler::advanceClock). Without the variable nothing of this exists.
class QLuTestClock : public QObject
{
    Q_OBJECT
public:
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

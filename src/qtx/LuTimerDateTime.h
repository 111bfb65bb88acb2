#ifndef LUTIMERDATETIME_H
#define LUTIMERDATETIME_H

#include <QDateTime>
#include <QHash>
#include <QMultiMap>
#include <QString>
#include <QTimer>

#include "core/LuObject.h"

// Milliseconds since 1970-01-01T00:00 UTC.
qint64 DateTimeToMSecs(const QDateTime& dateTime);

// A named framework timer that keeps its expected expiry on the program's clock and
// stands in the timer registry, so that every pending time-out can be listed. The expiry is
// held in milliseconds since the epoch of the program's clock: starting a timer is on every knob
// turn's road, and date-times are made only for the dumps.
class QLuTimer : public QLuObject
{
    Q_OBJECT
public:
    QLuTimer(const QString& name, QObject* parent);
    ~QLuTimer() override;

    QString& dump(QString& out, int flags) const override;

    void setSingleShot(bool boSingleShot) { m_timer.setSingleShot(boSingleShot); }
    // Timers that put frames on the bus at their times need Qt::PreciseTimer: the default
    // coarse timers may fire up to 5 % early.
    void setTimerType(Qt::TimerType type) { m_timer.setTimerType(type); }
    Qt::TimerType timerType() const { return m_timer.timerType(); }
    bool isActive() const { return m_boActive; }
    bool isSingleShot() const { return m_timer.isSingleShot(); }
    int interval() const { return m_iInterval; }
    QDateTime expiry() const;
    qint64 expiryMSecs() const { return m_i64Expiry; }
    QString fullName() const;
    qint64 msecsToExpiry() const;

signals:
    void timeout();

public slots:
    void start(int msec);
    void start();
    void singleShot(int msec);
    void stop();
    void emitTimeout();

private:
    friend class QLuTimerHandler;

    // Runs on the machine's time; while the program's clock stands still only a timer already
    // due runs on it, the others fall due as the clock is moved.
    QTimer m_timer;
    QString m_strName;
    QString m_strName2;
    qint64 m_i64Expiry = 0;
    int m_iInterval = 0;
    bool m_boActive = false;
};

// The one registry of all timers, ordered by expiry; also the program's clock.
class QLuTimerHandler : public QLuObject
{
    Q_OBJECT
public:
    static QLuTimerHandler* pControlTimerHandler(bool boDelete);
    static QLuTimerHandler* pGetTimerHandler() { return pControlTimerHandler(false); }
    static void deleteTimerHandler() { pControlTimerHandler(true); }

    explicit QLuTimerHandler(QObject* parent);
    ~QLuTimerHandler() override;

    void registerTimer(QLuTimer* pTimer);
    void deregisterTimer(QLuTimer* pTimer);
    void updateTimer(QLuTimer* pTimer) { registerTimer(pTimer); }
    QLuTimer* pFindTimer(const QString& name) const;

    QString& dump(QString& out, int flags) const override;

    // The program's clock (LuClock): a wall-clock value marked UTC, since the device clock has
    // no zone and no zone transition of the machine may bend arithmetic on it.
    static QDateTime currentDateTime();
    static QDate currentDate();
    static QTime currentTime();
    static qint64 msecsFromNow(const QDateTime& dateTime);

    // Moves the program's clock forward by ms. Every timer that falls due on the way
    // expires at its own instant, in the order of the expiries, and the events it posts
    // are delivered before the clock moves on, so that what a time-out restarts runs from
    // there. The machine's clock and the timers' wall-clock waits are not touched.
    void advanceClock(qint64 ms);
    // The program's clock was set by ms (a time from the bus): the timers measure
    // durations, so their expiries move with it and none falls due early or late.
    void clockSet(qint64 ms);

private:
    QMultiMap<qint64, QLuTimer*> m_expiryIndex;
    QHash<QLuTimer*, qint64> m_timerIndex;
};

// Stopwatch on the program's clock, e.g. for telling a long key press from a click: a test
// moves the clock instead of holding the key. A clock set (QLuTimerHandler::clockSet) moves its
// start along, so that setting the time is no key press. GUI thread only.
class QLuTime : public QLuObject
{
    Q_OBJECT
public:
    QLuTime();
    ~QLuTime() override;

    void start();
    int restart();
    // Milliseconds since the start, 0 to the largest int.
    int elapsed() const;

private:
    friend class QLuTimerHandler;

    qint64 m_i64Start = 0;
};

#endif

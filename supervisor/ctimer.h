#ifndef CTIMER_H
#define CTIMER_H

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

// A timer of the supervisor: the framework's timer, unless a test clock exists, in
// which case it runs on that clock alone.
class CTimer : public QObject
{
    Q_OBJECT
public:
    explicit CTimer(QObject* pParent = nullptr);
    ~CTimer() override;

    void setSingleShot(bool boSingleShot);
    // Starting a running timer starts it again with the full interval.
    void start(int iMs);
    void stop();
    bool isActive() const;

signals:
    void timeout();

private:
    friend class CTestClock;

    QTimer m_Timer;
    bool m_boSingleShot = false;
    int m_iIntervalMs = 0;
    // On the test clock: when it is due, -1 while it does not run; timers due at the same
    // time run in the order in which they were started.
    qint64 m_i64DueMs = -1;
    quint64 m_u64Order = 0;
};

// Lets a black-box test move the supervisor's time instead of waiting. Present only when
// the environment variable OMBREL_TEST_CLOCK_FILE names a file, which holds the
// milliseconds by which the clock is to have moved since the start; time moves in no
// other way. Each time that number grows the clock moves on by the difference and the
// timers falling due on the way run in turn, each followed by the delivery of what it
// posted. Without the variable nothing of this exists.
class CTestClock : public QObject
{
    Q_OBJECT
public:
    // The clock when the environment asks for it, else null.
    static CTestClock* pCreateFromEnvironment(QObject* pParent);
    ~CTestClock() override;

private:
    friend class CTimer;

    CTestClock(const QString& strPath, QObject* pParent);
    void poll();
    void moveTo(qint64 i64Ms);
    void schedule(CTimer* pTimer, int iMs);

    static CTestClock* s_pInstance;
    QString m_strPath;
    QTimer m_Poll;
    qint64 m_i64NowMs = 0;
    quint64 m_u64NextOrder = 0;
    QList<CTimer*> m_lstTimers;
};

#endif

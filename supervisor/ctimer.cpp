/*
 * Gives the supervisor timers that run on QTimer or, if a CTestClock exists, on a simulated time
 * read from a file. CTimer looks at the shared s_pInstance in each start, while the clock keeps a
 * list of the timers constructed during its life. The clock therefore has to be created before the
 * timers. Its poll reads the wanted time, and moveTo fires the due timers in order.
 */
#include "ctimer.h"

#include <QCoreApplication>
#include <QFile>

namespace {
const int s_iPollMs = 20;
// Rounds of posted-event delivery after each time-out: an action may post the next event.
const int s_iDeliveryRounds = 4;
} // namespace

CTestClock* CTestClock::s_pInstance = nullptr;

CTimer::CTimer(QObject* pParent)
    : QObject(pParent)
{
    connect(&m_Timer, &QTimer::timeout, this, &CTimer::timeout);
    // A timer constructed before the clock is not in the list and would never fall due on it.
    if (CTestClock::s_pInstance)
        CTestClock::s_pInstance->m_lstTimers.append(this);
}

CTimer::~CTimer()
{
    if (CTestClock::s_pInstance)
        CTestClock::s_pInstance->m_lstTimers.removeOne(this);
}

void CTimer::setSingleShot(bool boSingleShot)
{
    m_boSingleShot = boSingleShot;
    m_Timer.setSingleShot(boSingleShot);
}

void CTimer::start(int iMs)
{
    m_iIntervalMs = iMs;
    if (CTestClock::s_pInstance)
        CTestClock::s_pInstance->schedule(this, iMs);
    else
        m_Timer.start(iMs);
}

void CTimer::stop()
{
    // Clears both time bases, so stop needs no look at which one is in use.
    m_i64DueMs = -1;
    m_Timer.stop();
}

bool CTimer::isActive() const
{
    return CTestClock::s_pInstance ? m_i64DueMs >= 0 : m_Timer.isActive();
}

CTestClock* CTestClock::pCreateFromEnvironment(QObject* pParent)
{
    const QString strPath = qEnvironmentVariable("OMBREL_TEST_CLOCK_FILE");
    return strPath.isEmpty() ? nullptr : new CTestClock(strPath, pParent);
}

CTestClock::CTestClock(const QString& strPath, QObject* pParent)
    : QObject(pParent)
    , m_strPath(strPath)
{
    s_pInstance = this;
    qWarning("test clock: moved by the file %s", qPrintable(strPath));
    connect(&m_Poll, &QTimer::timeout, this, &CTestClock::poll);
    m_Poll.start(s_iPollMs);
}

CTestClock::~CTestClock()
{
    s_pInstance = nullptr;
}

void CTestClock::schedule(CTimer* pTimer, int iMs)
{
    // A periodic timer of no interval would be due at the same instant for ever.
    pTimer->m_i64DueMs = m_i64NowMs + (pTimer->m_boSingleShot ? iMs : qMax(iMs, 1));
    pTimer->m_u64Order = m_u64NextOrder++;
}

void CTestClock::poll()
{
    QFile file(m_strPath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    bool boOk = false;
    const qint64 i64Wanted = file.readAll().trimmed().toLongLong(&boOk);
    // An unreadable number or a time not ahead of the present one changes nothing; the next poll
    // tries again.
    if (!boOk || i64Wanted <= m_i64NowMs)
        return;
    const qint64 i64Step = i64Wanted - m_i64NowMs;
    moveTo(i64Wanted);
    qWarning("test clock: moved by %lld ms to +%lld ms", i64Step, i64Wanted);
}

void CTestClock::moveTo(qint64 i64Ms)
{
    for (;;) {
        // Looked up afresh each time: a time-out may start, stop or delete timers.
        CTimer* pNext = nullptr;
        for (CTimer* pTimer : std::as_const(m_lstTimers)) {
            if (pTimer->m_i64DueMs < 0 || pTimer->m_i64DueMs > i64Ms)
                continue;
            // The earliest due time wins, then the earlier start. With a periodic timer of 10000
            // ms and then a single shot of 20000 ms started at 0, a move to 20000 fires the
            // periodic one at 10000 and reschedules it with a later order, so at 20000 the single
            // shot runs first.
            if (!pNext || pTimer->m_i64DueMs < pNext->m_i64DueMs
                || (pTimer->m_i64DueMs == pNext->m_i64DueMs && pTimer->m_u64Order < pNext->m_u64Order))
                pNext = pTimer;
        }
        if (!pNext)
            break;
        // Timers started by the time-out count from this instant, not from the target of the move.
        m_i64NowMs = pNext->m_i64DueMs;
        // Rearmed before the signal, so that a slot's own start or stop has the last word.
        if (pNext->m_boSingleShot)
            pNext->m_i64DueMs = -1;
        else
            schedule(pNext, pNext->m_iIntervalMs);
        emit pNext->timeout();
        for (int iRound = 0; iRound < s_iDeliveryRounds; ++iRound)
            QCoreApplication::sendPostedEvents();
    }
    m_i64NowMs = i64Ms;
}

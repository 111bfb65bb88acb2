/*
 * Timers and stopwatches that take their time from LuClock, so that they also work when the clock
 * stands still or is set. A QTimer gives the real wake-up, while the timer itself keeps its expiry
 * in milliseconds since the epoch. The handler files timers in two indexes that must agree, one
 * ordered by expiry and one from timer to the key it is filed under, so a change of a timer's
 * state has to be followed by filing it anew. With a standing clock advanceClock takes over the
 * part of the event loop and fires due timers from the index; clockSet shifts expiries and
 * stopwatch starts when the time jumps.
 */
#include "qtx/LuTimerDateTime.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>

#include <limits>
#include <mutex>
#include <utility>

#include "util/LuClock.h"
#include "util/LuLog.h"

namespace {
QLuTimerHandler* s_pTimerHandler = nullptr;
// Covers the first creation only; after a delete, pControlTimerHandler makes the next handler by
// testing the pointer.
std::once_flag s_timerHandlerOnce;

// Stopped timers sort behind every running one.
const qint64 s_i64InactiveKey = std::numeric_limits<qint64>::max();

// Rounds of posted-event delivery after each time-out of advanceClock.
const int cDeliveryRounds = 8;

const QString s_strDumpFormat = QStringLiteral("yyyyMMdd hh:mm:ss.zzz");
const QString s_strStartFormat = QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz");

// Every stopwatch, for clockSet to move along.
QSet<QLuTime*>& stopwatches()
{
    // Built at first use, so a stopwatch that is itself a static object finds the set ready.
    static QSet<QLuTime*> s_stopwatches;
    return s_stopwatches;
}
}

qint64 DateTimeToMSecs(const QDateTime& dateTime)
{
    return dateTime.toSecsSinceEpoch() * 1000 + dateTime.time().msec();
}

QLuTimer::QLuTimer(const QString& name, QObject* parent)
    : QLuObject(parent)
    , m_strName(name)
{
    QLuTimerHandler::pGetTimerHandler()->registerTimer(this);
    // Direct, so the time-out is handled inside the QTimer's own signal and not queued behind
    // other events.
    connect(&m_timer, &QTimer::timeout, this, &QLuTimer::emitTimeout, Qt::DirectConnection);
}

QLuTimer::~QLuTimer()
{
    QLuTimerHandler::pGetTimerHandler()->deregisterTimer(this);
}

QString QLuTimer::fullName() const
{
    if (m_strName2.isEmpty())
        return m_strName;
    return m_strName + QLatin1Char('_') + m_strName2;
}

QDateTime QLuTimer::expiry() const
{
    // An expiry of 0 gives a null date. Stopping leaves the last expiry in place, so a value here
    // does not mean that the timer runs.
    return m_i64Expiry == 0 ? QDateTime() : QDateTime::fromMSecsSinceEpoch(m_i64Expiry, Qt::UTC);
}

// Negative when the timer is overdue. 0 means either inactive or due at this very millisecond, so
// test isActive to tell them apart.
qint64 QLuTimer::msecsToExpiry() const
{
    if (!isActive())
        return 0;
    return m_i64Expiry - LuClock::currentMSecsSinceEpoch();
}

void QLuTimer::start(int msec)
{
    m_iInterval = msec;
    const qint64 i64Now = LuClock::currentMSecsSinceEpoch();
    LU_LOG(enLogItemTime, enLogModeExtraVerbose,
           dumpString(QStringLiteral("Timer.start: %1 + %2 = %3 ")
                          .arg(QDateTime::fromMSecsSinceEpoch(i64Now, Qt::UTC).toString(s_strStartFormat))
                          .arg(msec)
                          .arg(QDateTime::fromMSecsSinceEpoch(i64Now + msec, Qt::UTC).toString(s_strStartFormat)),
                      4));
    m_i64Expiry = i64Now + msec;
    m_boActive = true;
    // With a standing clock a positive interval must not run out in real time: start(500) at 10000
    // only notes the expiry 10500 and waits for advanceClock. An interval of 0 needs no time to
    // pass and still goes through the event loop.
    if (msec <= 0 || !LuClock::boStandsStill())
        m_timer.start(msec);
    else
        m_timer.stop();
    QLuTimerHandler::pGetTimerHandler()->updateTimer(this);
    LU_LOG(enLogItemTime, enLogModeVerbose, dumpString(QStringLiteral("Timer.start: "), 4));
}

void QLuTimer::start()
{
    start(m_iInterval);
}

void QLuTimer::singleShot(int msec)
{
    // start does not reset this mode, so a later plain start() fires once as well.
    m_timer.setSingleShot(true);
    start(msec);
}

void QLuTimer::stop()
{
    m_timer.stop();
    m_boActive = false;
    QLuTimerHandler::pGetTimerHandler()->updateTimer(this);
    LU_LOG(enLogItemTime, enLogModeVerbose, dumpString(QStringLiteral("Timer.stop: "), 4));
}

// Reached from the QTimer and from advanceClock. The state is brought up to date before the
// signal, so a receiver that calls start or stop has the last word. A periodic 500 ms timer due at
// 10500 is next due at 11000, even if this call came at 10512.
void QLuTimer::emitTimeout()
{
    LU_LOG(enLogItemTime, enLogModeVerbose, dumpString(QStringLiteral("Timer.emitTimeout IN:  "), 4));
    // Advancing from the previous expiry keeps the bookkeeping free of drift.
    if (m_timer.isSingleShot()) {
        // When advanceClock calls, the QTimer may still be counting and would fire the same shot a
        // second time.
        m_timer.stop();
        m_boActive = false;
    } else {
        m_i64Expiry += m_iInterval;
    }
    // A receiver may delete the timer (or its owner) on the time-out; the destructor
    // has then deregistered it already.
    const QPointer<QLuTimer> pAlive(this);
    emit timeout();
    if (!pAlive)
        return;
    QLuTimerHandler::pGetTimerHandler()->updateTimer(this);
    LU_LOG(enLogItemTime, enLogModeVerbose, dumpString(QStringLiteral("Timer.emitTimeout OUT: "), 4));
}

QString& QLuTimer::dump(QString& out, int flags) const
{
    QLuObject::dump(out, flags);
    if (!(flags & 4))
        return out;
    out += m_strName + QLatin1String(": ");
    if (isActive()) {
        out += QLatin1String("active, ");
        out += isSingleShot() ? QLatin1String("singleshot, ") : QLatin1String("periodic, ");
        out += QStringLiteral("%1 ms (at %2), ").arg(m_iInterval).arg(expiry().toString(s_strDumpFormat));
        const qint64 i64ToExpiry = msecsToExpiry();
        if (i64ToExpiry != 0)
            out += QStringLiteral("in %1 ms from now %2, ")
                       .arg(i64ToExpiry)
                       .arg(QLuTimerHandler::currentDateTime().toString(s_strDumpFormat));
        else
            out += QLatin1String("now, ");
    } else {
        out += QLatin1String("inActive, ");
    }
    // Turns the last separator into an end mark: "inActive, " becomes "inActive; ".
    if (out.endsWith(QLatin1String(", ")))
        out[out.size() - 2] = QLatin1Char(';');
    return out;
}

// Returns null after a delete; the next call without boDelete creates a new handler. A delete as
// the very first call creates the handler and removes it at once.
QLuTimerHandler* QLuTimerHandler::pControlTimerHandler(bool boDelete)
{
    std::call_once(s_timerHandlerOnce, [] { s_pTimerHandler = new QLuTimerHandler(nullptr); });
    if (!boDelete && !s_pTimerHandler) {
        s_pTimerHandler = new QLuTimerHandler(nullptr);
        LU_LOG(enLogItemTime, enLogModeVerbose, "TimerHandler created");
    } else if (boDelete && s_pTimerHandler) {
        delete s_pTimerHandler;
        s_pTimerHandler = nullptr;
        LU_LOG(enLogItemTime, enLogModeVerbose, "TimerHandler deleted");
    }
    return s_pTimerHandler;
}

QLuTimerHandler::QLuTimerHandler(QObject* parent)
    : QLuObject(parent)
{ }

QLuTimerHandler::~QLuTimerHandler() = default;

// Also serves to file a timer again after a change: the old entry goes first, so a timer has one
// entry in each index. Inactive timers stay registered under the last key, where pFindTimer and
// dump still reach them.
void QLuTimerHandler::registerTimer(QLuTimer* pTimer)
{
    deregisterTimer(pTimer);
    qint64 i64Key = s_i64InactiveKey;
    // A periodic timer of no interval runs at every turn of the event loop, never at a time:
    // in the index it would stand due at one instant for ever and hold back every later one.
    if (pTimer->isActive() && (pTimer->isSingleShot() || pTimer->interval() > 0)) {
        i64Key = pTimer->expiryMSecs();
        LU_LOG(enLogItemTime, enLogModeExtraVerbose,
               QStringLiteral("registerTimer: '%1' expires in %2 ms")
                   .arg(pTimer->fullName())
                   .arg(i64Key - LuClock::currentMSecsSinceEpoch()));
    } else {
        LU_LOG(enLogItemTime, enLogModeExtraVerbose,
               QStringLiteral("registerTimer: timer %1 inactive").arg(pTimer->fullName()));
    }
    m_expiryIndex.insert(i64Key, pTimer);
    m_timerIndex.insert(pTimer, i64Key);
}

void QLuTimerHandler::deregisterTimer(QLuTimer* pTimer)
{
    const auto it = m_timerIndex.find(pTimer);
    if (it == m_timerIndex.end())
        return;
    LU_LOG(enLogItemTime, enLogModeExtraVerbose, QStringLiteral("deregisterTimer: '%1'").arg(pTimer->fullName()));
    // Uses the key noted at filing, because the timer's own expiry may have changed since. Key and
    // timer are given together, as several timers can share a key, as all inactive ones do.
    m_expiryIndex.remove(it.value(), pTimer);
    m_timerIndex.erase(it);
}

QLuTimer* QLuTimerHandler::pFindTimer(const QString& name) const
{
    for (auto it = m_timerIndex.cbegin(); it != m_timerIndex.cend(); ++it)
        if (it.key()->fullName() == name)
            return it.key();
    return nullptr;
}

QString& QLuTimerHandler::dump(QString& out, int flags) const
{
    QLuObject::dump(out, flags);
    // 0x100000 lists all timers, 0x200000 the active ones; with both set, all are listed.
    const bool boAll = flags & 0x100000;
    if (!boAll && !(flags & 0x200000))
        return out;
    out += QLatin1String("Timers: ");
    for (auto it = m_timerIndex.cbegin(); it != m_timerIndex.cend(); ++it)
        if (boAll || it.key()->isActive())
            it.key()->dump(out, 4);
    return out;
}

QDateTime QLuTimerHandler::currentDateTime()
{
    pGetTimerHandler();
    return LuClock::currentDateTime();
}

QDate QLuTimerHandler::currentDate()
{
    return currentDateTime().date();
}

QTime QLuTimerHandler::currentTime()
{
    return currentDateTime().time();
}

// Positive for a time to come, negative for one that has passed.
qint64 QLuTimerHandler::msecsFromNow(const QDateTime& dateTime)
{
    return DateTimeToMSecs(dateTime) - DateTimeToMSecs(currentDateTime());
}

// Fires what falls due on the way, in order of expiry, with the clock set to each expiry first.
// From 10000 with ms = 1200, a periodic 500 ms timer due at 10500 fires at 10500 and 11000, and
// the clock ends at 11200.
void QLuTimerHandler::advanceClock(qint64 ms)
{
    const qint64 i64Target = LuClock::currentMSecsSinceEpoch() + ms;
    const auto moveTo = [](qint64 i64When) {
        // An overdue timer has its expiry behind the clock, which must not be turned back for it.
        const qint64 i64Ahead = i64When - LuClock::currentMSecsSinceEpoch();
        if (i64Ahead > 0)
            LuClock::advance(i64Ahead);
    };
    while (!m_expiryIndex.isEmpty() && m_expiryIndex.firstKey() <= i64Target) {
        const qint64 i64Expiry = m_expiryIndex.firstKey();
        // The time-out may delete this timer, so afterwards the pointer is only compared, not
        // followed.
        QLuTimer* pTimer = m_expiryIndex.first();
        moveTo(i64Expiry);
        pTimer->emitTimeout();
        // Each round delivers only what was queued when it began; a time-out's work passes
        // through a few queued hops (data point, control layer) before it is done.
        for (int round = 0; round < cDeliveryRounds; ++round)
            QCoreApplication::sendPostedEvents();
        // A single shot that starts itself again with no delay would be due at this instant
        // for ever.
        if (!m_expiryIndex.isEmpty() && m_expiryIndex.first() == pTimer && m_expiryIndex.firstKey() == i64Expiry)
            break;
    }
    moveTo(i64Target);
}

// Keeps remaining and elapsed times unchanged when the time jumps by ms; the clock itself is not
// touched here. With a jump of 3600000 from 10000, an expiry of 10500 becomes 3610500, still 500
// ms ahead.
void QLuTimerHandler::clockSet(qint64 ms)
{
    // A copy of the keys, because registerTimer removes and inserts entries in this index during
    // the loop.
    const QList<QLuTimer*> timers = m_timerIndex.keys();
    for (QLuTimer* pTimer : timers) {
        if (!pTimer->isActive())
            continue;
        pTimer->m_i64Expiry += ms;
        registerTimer(pTimer);
    }
    for (QLuTime* pTime : std::as_const(stopwatches()))
        pTime->m_i64Start += ms;
}

QLuTime::QLuTime()
    : QLuObject(nullptr)
{
    stopwatches().insert(this);
}

QLuTime::~QLuTime()
{
    stopwatches().remove(this);
}

void QLuTime::start()
{
    m_i64Start = LuClock::currentMSecsSinceEpoch();
}

int QLuTime::restart()
{
    // Read before start overwrites the start time.
    const int iElapsed = elapsed();
    start();
    return iElapsed;
}

int QLuTime::elapsed() const
{
    // A start ahead of the clock gives 0, and a span beyond the int range, about 24.8 days, stays
    // at the largest int instead of turning negative.
    return int(
        qBound(qint64(0), LuClock::currentMSecsSinceEpoch() - m_i64Start, qint64(std::numeric_limits<int>::max())));
}

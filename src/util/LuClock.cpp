#include "util/LuClock.h"

#include <QElapsedTimer>

#include <atomic>

namespace {
std::atomic<qint64> s_offset{0};
// The machine's time when the clock came to stand still; 0 while it runs.
std::atomic<qint64> s_still{0};
// What advance moved the clock by, and the machine's steady time at the stand-still (-1 while
// it runs).
std::atomic<qint64> s_advanced{0};
std::atomic<qint64> s_steadyStill{-1};

qint64 steadyMSecs()
{
    static const QElapsedTimer s_start = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return s_start.elapsed();
}

qint64 machineMSecs()
{
    const qint64 still = s_still.load(std::memory_order_relaxed);
    return still != 0 ? still : QDateTime::currentMSecsSinceEpoch();
}
}

QDateTime LuClock::currentDateTime()
{
    return QDateTime::fromMSecsSinceEpoch(currentMSecsSinceEpoch(), Qt::UTC);
}

qint64 LuClock::offsetMSecs()
{
    return s_offset.load(std::memory_order_relaxed);
}

void LuClock::setOffsetMSecs(qint64 offset)
{
    s_offset.store(offset, std::memory_order_relaxed);
}

QDateTime LuClock::wallOf(const QDateTime& t)
{
    return t.timeSpec() == Qt::UTC ? t : QDateTime(t.date(), t.time(), Qt::UTC);
}

void LuClock::setCurrentDateTime(const QDateTime& wall)
{
    // Against the clock's own base, which stands still in a test that asks for it.
    setOffsetMSecs(wallOf(wall).toMSecsSinceEpoch() - machineMSecs());
}

qint64 LuClock::currentMSecsSinceEpoch()
{
    return machineMSecs() + s_offset.load(std::memory_order_relaxed);
}

void LuClock::advance(qint64 ms)
{
    s_offset.fetch_add(ms, std::memory_order_relaxed);
    s_advanced.fetch_add(ms, std::memory_order_relaxed);
}

qint64 LuClock::monotonicMSecs()
{
    const qint64 still = s_steadyStill.load(std::memory_order_relaxed);
    return (still >= 0 ? still : steadyMSecs()) + s_advanced.load(std::memory_order_relaxed);
}

void LuClock::standStill()
{
    s_steadyStill.store(steadyMSecs(), std::memory_order_relaxed);
    s_still.store(QDateTime::currentMSecsSinceEpoch(), std::memory_order_relaxed);
}

bool LuClock::boStandsStill()
{
    return s_still.load(std::memory_order_relaxed) != 0;
}

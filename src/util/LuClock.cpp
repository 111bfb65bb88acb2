#include "util/LuClock.h"

#include <atomic>

namespace {
std::atomic<qint64> s_offset{0};
// The machine's time when the clock came to stand still; 0 while it runs.
std::atomic<qint64> s_still{0};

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

void LuClock::standStill()
{
    s_still.store(QDateTime::currentMSecsSinceEpoch(), std::memory_order_relaxed);
}

bool LuClock::boStandsStill()
{
    return s_still.load(std::memory_order_relaxed) != 0;
}

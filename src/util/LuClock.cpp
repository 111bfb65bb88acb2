#include "util/LuClock.h"

#include <atomic>

namespace {
std::atomic<qint64> s_offset{0};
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
    setOffsetMSecs(wallOf(wall).toMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch());
}

qint64 LuClock::currentMSecsSinceEpoch()
{
    return QDateTime::currentMSecsSinceEpoch() + s_offset.load(std::memory_order_relaxed);
}

#include "util/LuClock.h"

#include <atomic>

namespace {
std::atomic<qint64> s_offset{0};
}

QDateTime LuClock::currentDateTime()
{
    return QDateTime::currentDateTime().addMSecs(s_offset.load(std::memory_order_relaxed));
}

qint64 LuClock::offsetMSecs()
{
    return s_offset.load(std::memory_order_relaxed);
}

void LuClock::setOffsetMSecs(qint64 offset)
{
    s_offset.store(offset, std::memory_order_relaxed);
}

qint64 LuClock::currentMSecsSinceEpoch()
{
    return QDateTime::currentMSecsSinceEpoch() + s_offset.load(std::memory_order_relaxed);
}

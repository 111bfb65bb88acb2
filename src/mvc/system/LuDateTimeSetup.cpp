#include "mvc/system/LuDateTimeSetup.h"

#include "qtx/LuTimerDateTime.h"
#include "util/LuClock.h"
#include "util/LuLog.h"

namespace {
QLuClockSetter* s_pSetter = nullptr;

bool boMoveProgramClock(const QDateTime& local)
{
    LuClock::setOffsetMSecs(QDateTime::currentDateTime().msecsTo(local));
    return true;
}
}

QLuClockSetter* QLuClockSetter::pGet()
{
    return s_pSetter;
}

void QLuClockSetter::set(QLuClockSetter* pSetter)
{
    s_pSetter = pSetter;
}

bool DateTimeSetup::setLocalDateTime(QDateTime& local)
{
    if (!local.isValid())
        return false;
    const qint64 i64Before = LuClock::currentMSecsSinceEpoch();
    const bool boSet = s_pSetter ? s_pSetter->boSetClock(local) : boMoveProgramClock(local);
    if (boSet)
        QLuTimerHandler::pGetTimerHandler()->clockSet(LuClock::currentMSecsSinceEpoch() - i64Before);
    else
        LU_LOG(enLogItemTime, enLogModeError,
               QStringLiteral("ERROR: clock not set to %1").arg(local.toString(Qt::ISODate)));
    return local.isDaylightTime();
}

bool DateTimeSetup::setLocalTime(QTime time)
{
    if (!time.isValid())
        return false;
    QDateTime local = LuClock::currentDateTime();
    local.setTime(time);
    return setLocalDateTime(local);
}

bool DateTimeSetup::setLocalDate(QDate date)
{
    if (!date.isValid())
        return false;
    QDateTime local = LuClock::currentDateTime();
    local.setDate(date);
    return setLocalDateTime(local);
}

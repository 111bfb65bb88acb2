#include "mvc/system/LuDateTimeSetup.h"

#include <ctime>

#include "core/LuMvcServices.h"
#include "mvc/basic/LuBasicModel.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/system/LuSystemModel.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuClock.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"

namespace {
QLuClockSetter* s_pSetter = nullptr;

const int cHourSecs = 3600;
const QString s_strNextFormat = QStringLiteral("hh:mm:ss 'am' dddd', den' dd.MM.yyyy");

bool boMoveProgramClock(const QDateTime& local)
{
    LuClock::setCurrentDateTime(local);
    return true;
}

// At the given time on the first Sunday on or after the 25th of the month: its last Sunday.
QDateTime lastSunday(int year, int month, const QTime& at)
{
    QDate day(year, month, 25);
    if (!day.isValid())
        return QDateTime();
    while (day.dayOfWeek() < 7)
        day = day.addDays(1);
    return QDateTime(day, at, Qt::UTC);
}

const QTime cSummerStart(2, 0);
const QTime cWinterStart(3, 0);
}

QLuClockSetter* QLuClockSetter::pGet()
{
    return s_pSetter;
}

void QLuClockSetter::set(QLuClockSetter* pSetter)
{
    s_pSetter = pSetter;
}

DateTimeSetup::DateTimeSetup(QObject* parent)
    : QLuObject(parent)
    , m_pModel(nullptr)
    , m_boOverflow(false)
    , m_boStartUpDone(false)
{
    // A coarse timer may be 5 % off: hours on a wait of weeks.
    m_switchTimer.setTimerType(Qt::PreciseTimer);
    m_switchTimer.setSingleShot(true);
    connect(&m_switchTimer, &QTimer::timeout, this, &DateTimeSetup::changeSummerTime);
}

DateTimeSetup::~DateTimeSetup() = default;

bool DateTimeSetup::setLocalDateTime(QDateTime& local, bool* pboSet)
{
    if (pboSet)
        *pboSet = false;
    if (!local.isValid())
        return false;
    // The value is the wall time to show, in whatever zone the caller built it: no zone rule of
    // the machine may turn a time of the hour that its summer time skips into another.
    const QDateTime target = LuClock::wallOf(local);
    const qint64 i64Before = LuClock::currentMSecsSinceEpoch();
    const bool boSet = s_pSetter ? s_pSetter->boSetClock(target) : boMoveProgramClock(target);
    if (boSet)
        QLuTimerHandler::pGetTimerHandler()->clockSet(LuClock::currentMSecsSinceEpoch() - i64Before);
    else
        LU_LOG(enLogItemTime, enLogModeError,
               QStringLiteral("ERROR: clock not set to %1").arg(local.toString(Qt::ISODate)));
    if (pboSet)
        *pboSet = boSet;
    if (auto* pSystem = qobject_cast<QLuSystemModel*>(::pGetSystemModel()))
        pSystem->sendCurrentTime();
    tzset();
    LU_LOG(enLogItemTime, enLogModeNormal,
           QStringLiteral("System-Time: Daylight: %1 | Timezone %2 | StdTimezone %3 | DstTimezone %4 ")
               .arg(daylight)
               .arg(timezone)
               .arg(QString::fromLocal8Bit(tzname[0]), QString::fromLocal8Bit(tzname[1])));
    // The next switch to winter time comes first: the clock shows summer time.
    const QDateTime now = QLuTimerHandler::currentDateTime();
    return nextWinterTimeStart(now) < nextSummerTimeStart(now);
}

bool DateTimeSetup::setLocalTime(QTime time)
{
    if (!time.isValid())
        return false;
    QDateTime local = QLuTimerHandler::currentDateTime();
    local.setTime(time);
    return setLocalDateTime(local);
}

bool DateTimeSetup::setLocalDate(QDate date)
{
    if (!date.isValid())
        return false;
    QDateTime local = QLuTimerHandler::currentDateTime();
    local.setDate(date);
    return setLocalDateTime(local);
}

QDateTime DateTimeSetup::nextSummerTimeStart(const QDateTime& t)
{
    const QDateTime wall = LuClock::wallOf(t);
    const QDateTime start = lastSunday(wall.date().year(), 3, cSummerStart);
    return start < wall ? lastSunday(wall.date().year() + 1, 3, cSummerStart) : start;
}

QDateTime DateTimeSetup::nextWinterTimeStart(const QDateTime& t)
{
    const QDateTime wall = LuClock::wallOf(t);
    const QDateTime start = lastSunday(wall.date().year(), 10, cWinterStart);
    return start <= wall ? lastSunday(wall.date().year() + 1, 10, cWinterStart) : start;
}

bool DateTimeSetup::boStoredSummer() const
{
    QVariant v;
    return m_pModel && m_pModel->value(enSysKeySummerTime, v, cNoSelector, true).toBool();
}

void DateTimeSetup::storeSummer(bool boSummer)
{
    if (m_pModel)
        m_pModel->setVal(enSysKeySummerTime, boSummer, cNoSelector, true);
}

bool DateTimeSetup::boSwitchTo(bool boSummer)
{
    const int shift = boSummer ? cHourSecs : -cHourSecs;
    QDateTime dt = QLuTimerHandler::currentDateTime().addSecs(shift);
    bool boSet = false;
    setLocalDateTime(dt, &boSet);
    if (!boSet) {
        // The clock still shows the old time, and the stored state still matches it.
        LU_LOG(enLogItemTime, enLogModeError,
               QStringLiteral("ERROR: Sommer-/Winterzeitumstellung: Uhr nicht gestellt, Sommerzeit bleibt %1")
                   .arg(int(!boSummer)));
        return false;
    }
    storeSummer(boSummer);
    if (QLuModelHandler* pHandler = pGetModelHandler()) {
        LU_LOG(enLogItemTime, enLogModeVerbose, QStringLiteral("TimeChanged( %1 )").arg(shift));
        pHandler->TimeChanged(shift);
    }
    return true;
}

void DateTimeSetup::startAutomaticSummertimeSwitch()
{
    const QDateTime now = QLuTimerHandler::currentDateTime();
    const QDateTime newYear(QDate(now.date().year(), 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime summerStart = nextSummerTimeStart(newYear);
    // 02:00 on the last Sunday of October: the hour from there to 03:00 is shown twice.
    const QDateTime winterStart = nextWinterTimeStart(newYear).addSecs(-cHourSecs);
    const bool boTwiceShownHour = now >= winterStart && now < winterStart.addSecs(cHourSecs);
    const bool boByDate = now >= summerStart && now < winterStart;
    const bool boStored = boStoredSummer();
    // At start-up, in the hour shown twice only the stored state tells which of the two it
    // is. Later that hour counts as winter time: the switch itself has just stored winter,
    // and a setting stored as summer there would set the clock back a second time.
    bool boSummer = boTwiceShownHour && !m_boStartUpDone ? boStored : boByDate;
    if (!m_boStartUpDone) {
        m_boStartUpDone = true;
        // A switch that passed while the panel was off; on a first start the stored state
        // is only the default and tells nothing about the clock.
        auto* pSystem = qobject_cast<QLuSystemModel*>(::pGetSystemModel());
        if (pSystem && pSystem->boStoredBlockApplied() && !boTwiceShownHour && boStored != boByDate) {
            LU_LOG(
                enLogItemTime, enLogModeNormal,
                QStringLiteral("Sommer-/Winterzeitumstellung beim Start nachgeholt: Sommerzeit %1").arg(int(boByDate)));
            if (boSwitchTo(boByDate)) {
                startAutomaticSummertimeSwitch();
                return;
            }
            boSummer = boStored;
        }
    }
    storeSummer(boSummer);
    LU_LOG(enLogItemTime, enLogModeVerbose, QStringLiteral("Sommerzeit aktiv: %1").arg(int(boSummer)));
    arm(now, boSummer, QStringLiteral("Starte automatische Sommer-/Winterzeitumstellung"));
}

void DateTimeSetup::stopAutomaticSummertimeSwitch()
{
    if (m_switchTimer.isActive())
        LU_LOG(enLogItemTime, enLogModeVerbose, QStringLiteral("automatische Sommer-/Winterzeitumstellung gestoppt"));
    m_switchTimer.stop();
}

void DateTimeSetup::changeSummerTime()
{
    const bool boSummer = boStoredSummer();
    LU_LOG(enLogItemModel, enLogModeVerbose,
           QStringLiteral("automatische Sommer-/Winterzeitumstellung: alte DST: %1").arg(int(boSummer)));
    if (!m_boOverflow && boSwitchTo(!boSummer))
        LU_LOG(enLogItemTime, enLogModeVerbose,
               QStringLiteral("automatische Stellung auf %1: neue Zeit: %2")
                   .arg(boSummer ? QStringLiteral("Winterzeit") : QStringLiteral("Sommerzeit"),
                        QLuTimerHandler::currentDateTime().toString(s_strNextFormat)));
    arm(QLuTimerHandler::currentDateTime(), boStoredSummer(),
        QStringLiteral("automatische Sommer-/Winterzeitumstellung"));
}

void DateTimeSetup::switchManually(bool boSummer)
{
    if (boSummer != boStoredSummer())
        boSwitchTo(boSummer);
}

void DateTimeSetup::arm(const QDateTime& now, bool boSummer, const QString& logPrefix)
{
    const QDateTime next = boSummer ? nextWinterTimeStart(now) : nextSummerTimeStart(now);
    qint64 ms = qMax<qint64>(0, now.msecsTo(next));
    m_boOverflow = ms > cMaxTimerMs;
    if (m_boOverflow) {
        ms = cMaxTimerMs;
        LU_LOG(enLogItemTime, enLogModeVerbose, QStringLiteral("TimerOverflow!"));
    }
    LU_LOG(enLogItemTime, enLogModeVerbose,
           QStringLiteral("%1: starte Timer mit %2 Millisekunden").arg(logPrefix).arg(ms));
    LU_LOG(enLogItemTime, enLogModeVerbose,
           QStringLiteral("%1: nächste Umstellung: %2").arg(logPrefix, next.toString(s_strNextFormat)));
    m_switchTimer.start(int(ms));
}

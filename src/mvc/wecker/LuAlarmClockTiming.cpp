// The alarm clock's schedule and its ringing alarm. The date-times hold wall-clock readings
// (marked as UTC, no zone), and every distance is counted in calendar days and times of day, so a
// zone with summer time never moves a wake-up.
#include "mvc/handler/LuModelHandler.h"
#include "mvc/msg/LuMessageMVC.h"
#include "mvc/system/LuSystemModel.h"
#include "mvc/wecker/LuAlarmClockMVC.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"

namespace {

enum : qint64 { cMsPerDay = 86400000, cSecsPerDay = 86400 };
// Between the two readings of "now" (planning and arming) a few milliseconds pass; a wake-up
// overdue by less than this is the one just planned and fires at once.
enum : qint64 { cOverdueToleranceMs = 60000 };
// Never further ahead than a week and a day: more means the clock went back without a word,
// and the interval would no longer fit a timer.
enum : qint64 { cFarthestAheadMs = 8 * 86400000LL };

const QString cFmtDate = QStringLiteral("dd.MMMM.yyyy");
const QString cFmtTime = QStringLiteral("hh:mm:ss");

void logAlarm(enLogMode_t mode, const QString& text)
{
    LU_LOG(enLogItemAlarmClock, mode, text);
}

// A time never set counts as midnight, as the menu shows it.
QTime wallTime(const QTime& t)
{
    return t.isValid() ? t : QTime(0, 0);
}

int iSecondsOf(const QTime& t)
{
    const QTime w = wallTime(t);
    return w.hour() * 3600 + w.minute() * 60 + w.second();
}

// The distance from now to target as whole seconds (truncated toward zero) and the rest in
// milliseconds with the sign of the time-of-day difference: 1000 * secs + ms is exact.
struct sDistance_t
{
    qint64 secs;
    qint64 ms;
    qint64 total() const { return secs * 1000 + ms; }
};

sDistance_t distance(const QDateTime& now, const QDateTime& target)
{
    const qint64 t = now.time().msecsTo(target.time());
    return {now.date().daysTo(target.date()) * cSecsPerDay + t / 1000, t % 1000};
}

QLuSystemModel* pSystemModel()
{
    QLuModelHandler* pHandler = pGetModelHandler();
    return pHandler ? pHandler->pGetSystemModelInstance() : nullptr;
}

QLuMessageDefModel* pAlarmMessageDef()
{
    QLuModelHandler* pHandler = pGetModelHandler();
    return pHandler ? pHandler->pGetMessageDefModel(QLuMsg::enMsgTypeAlarmClock) : nullptr;
}

} // namespace

void QLuAlarmClockModel::doInit()
{
    if (QLuMessageDefModel* pDef = pAlarmMessageDef())
        connect(pDef, &QLuMessageDefModel::sigClosedMessage, this, &QLuAlarmClockModel::message, Qt::UniqueConnection);
    startAlarmClock();
}

void QLuAlarmClockModel::TimeChanged(int)
{
    // A set clock ends the ringing state and plans anew from the new time: the alarm belonged
    // to the old one. Its message and a sounding buzzer stay until the message is closed,
    // which then switches nothing off.
    m_boAlarmRinging = false;
    startAlarmClock();
}

void QLuAlarmClockModel::startAlarmClock()
{
    // A ringing alarm runs to its end, which plans the next wake-up from the settings then in
    // force.
    if (m_boAlarmRinging) {
        m_boReplanAfterAlarm = true;
        logAlarm(enLogModeVerbose, QStringLiteral("Wecker klingelt: neue Planung nach dem Ende des Alarms"));
        return;
    }
    stopAlarmClock();
    m_boAlarmClockEnabled = false;
    for (const sAlarmWeekDay_t& wd : m_PersistentConfig.WEEKDAYS)
        m_boAlarmClockEnabled = m_boAlarmClockEnabled || wd.boAlarmClockActive;
    if (!m_boAlarmClockEnabled)
        return;
    const QDateTime now = QLuTimerHandler::currentDateTime();
    logAlarm(enLogModeVerbose,
             QStringLiteral("Starte Wecker, aktuelle Datum und Zeit: %1, %2 Uhr")
                 .arg(now.date().toString(QStringLiteral("dd:MM:yyyy")), now.time().toString(cFmtTime)));
    planFrom(now);
    startTimer();
}

void QLuAlarmClockModel::planFrom(const QDateTime& now)
{
    const int w = now.date().dayOfWeek() - 1;
    if (wallTime(weekDay(w).wakeUpTime) > now.time()) {
        logAlarm(enLogModeExtraVerbose, QStringLiteral("Schaltzeit noch heute curWeekDay = %1").arg(w));
        setActiveDate(now.date());
    } else {
        logAlarm(enLogModeExtraVerbose, QStringLiteral("Schaltzeit fruehestens morgen"));
        setActiveDate(now.date().addDays(1));
    }
    calcNextSwitchTime();
}

void QLuAlarmClockModel::stopAlarmClock()
{
    m_boAlarmClockEnabled = false;
    m_boAlarmRinging = false;
    m_boSnoozing = false;
    m_boReplanAfterAlarm = false;
    for (QTimer* pTimer : {&m_ReleaseTimer, &m_HurryAheadTimer, &m_AutoDeactivateTimer, &m_SnoozeTimer})
        pTimer->stop();
    logAlarm(enLogModeVerbose, QStringLiteral("Wecker gestoppt"));
}

void QLuAlarmClockModel::calcNextSwitchTime()
{
    QDate d = m_ActiveDate;
    int w = d.dayOfWeek() - 1;
    for (int i = 0; i <= int(enWeekDayCount); ++i) {
        if (w > enSunday)
            w = enMonday;
        if (weekDay(w).boAlarmClockActive) {
            d = m_ActiveDate.addDays(i);
            break;
        }
        ++w;
    }
    m_ActiveDate = d;
    const sAlarmWeekDay_t& wd = weekDay(d.dayOfWeek() - 1);
    m_NextSwitchTime = QDateTime(d, wallTime(wd.wakeUpTime), Qt::UTC);
    m_boHurryAheadPending = wd.boHurryAheadActive;
    if (m_boHurryAheadPending)
        m_NextHurryAheadTime = m_NextSwitchTime.addSecs(-iSecondsOf(wd.hurryAheadTime));
}

void QLuAlarmClockModel::startTimer()
{
    if (!m_boAlarmClockEnabled) {
        m_ReleaseTimer.stop();
        m_HurryAheadTimer.stop();
        return;
    }
    QDateTime now = QLuTimerHandler::currentDateTime();
    sDistance_t release = distance(now, m_NextSwitchTime);
    logAlarm(enLogModeSpare,
             QStringLiteral("Aktuelles Datum %1 und Uhrzeit %2")
                 .arg(now.date().toString(cFmtDate), now.time().toString(cFmtTime)));
    if (release.total() <= -cOverdueToleranceMs || release.total() > cFarthestAheadMs) {
        // Planned from a date that has passed, or one far ahead of a clock set back: the next
        // occurrence from now on.
        logAlarm(enLogModeWarning,
                 QStringLiteral("WARNING: Schaltzeit %1 %2 liegt %3; naechste Schaltzeit ab jetzt")
                     .arg(m_NextSwitchTime.date().toString(cFmtDate), m_NextSwitchTime.time().toString(cFmtTime),
                          release.total() < 0 ? QStringLiteral("zurueck") : QStringLiteral("zu weit voraus")));
        planFrom(now);
        now = QLuTimerHandler::currentDateTime();
        release = distance(now, m_NextSwitchTime);
    }
    const qint64 releaseMs = qMax(qint64(0), release.total());
    logAlarm(enLogModeSpare,
             QStringLiteral("Wecker: Naechste Schaltzeit: %2 um %1")
                 .arg(m_NextSwitchTime.time().toString(cFmtTime), m_NextSwitchTime.date().toString(cFmtDate)));
    logAlarm(enLogModeSpare, QStringLiteral("Wecker: Starte SchaltuhrTimer mit %1 Sekunden").arg(release.secs));
    if (m_boHurryAheadPending && m_HurryAheadSentFor == m_NextSwitchTime) {
        // A bus time every minute re-plans; the user may have changed the light since.
        logAlarm(enLogModeVerbose, QStringLiteral("Wecker: Vorschaltwert fuer diese Schaltzeit schon gesendet"));
    } else if (m_boHurryAheadPending) {
        const qint64 h = qMax(qint64(0), distance(now, m_NextHurryAheadTime).secs);
        logAlarm(
            enLogModeVerbose,
            QStringLiteral("Wecker: Vorschaltzeit: %1 am %2")
                .arg(m_NextHurryAheadTime.time().toString(cFmtTime), m_NextHurryAheadTime.date().toString(cFmtDate)));
        logAlarm(enLogModeVerbose, QStringLiteral("Wecker: Starte VorschaltTimer mit %1 Sekunden").arg(h));
        m_HurryAheadTimer.start(int(qMax(qint64(0), 1000 * h + release.ms)));
    }
    m_ReleaseTimer.start(int(releaseMs));
}

void QLuAlarmClockModel::setActiveDate(const QDate& date)
{
    if (!date.isValid()) {
        logAlarm(enLogModeError, QStringLiteral("ungueltiges Datum"));
        return;
    }
    m_ActiveDate = date;
    logAlarm(enLogModeExtraVerbose, QStringLiteral("setActiveDate %1").arg(date.toString(cFmtDate)));
}

QDate QLuAlarmClockModel::getActiveDate() const
{
    if (!m_ActiveDate.isValid())
        logAlarm(enLogModeError, QStringLiteral("Zugriff auf ungültiges Datum"));
    logAlarm(enLogModeExtraVerbose, QStringLiteral("getActiveDate %1").arg(m_ActiveDate.toString(cFmtDate)));
    return m_ActiveDate;
}

// Monday when no date is planned yet, so the caller's index stays in range.
enWeekDay_t QLuAlarmClockModel::getActiveWeekDay() const
{
    const int w = getActiveDate().dayOfWeek() - 1;
    if (w < 0 || w > enSunday) {
        logAlarm(enLogModeError, QStringLiteral("ungültiger Wochentag"));
        return enMonday;
    }
    logAlarm(enLogModeExtraVerbose, QStringLiteral("getActiveWeekDay %1").arg(w));
    return enWeekDay_t(w);
}

QVariant QLuAlarmClockModel::sendValue(const QVariant& value) const
{
    if (m_PersistentConfig.m_enDPTType != 3)
        return value;
    return uint(qBound(0, value.toInt() - 1, 63));
}

void QLuAlarmClockModel::SlotHurryAhead()
{
    logAlarm(enLogModeVerbose, QStringLiteral("HurryAheadTimer abgelaufen"));
    if (m_boAlarmRinging)
        return;
    const sAlarmWeekDay_t& wd = weekDay(getActiveWeekDay());
    if (!wd.boHurryAheadActive)
        return;
    logAlarm(enLogModeVerbose, QStringLiteral("Vorschaltzeit - Aktor geschaltet"));
    SetAndWriteDataPoint(cDptWertVoreilend, sendValue(wd.vHurryAheadValue), true, false);
    m_HurryAheadSentFor = m_NextSwitchTime;
}

void QLuAlarmClockModel::SlotRelease()
{
    logAlarm(enLogModeVerbose, QStringLiteral("Wecktimer abgelaufen"));
    if (m_boAlarmRinging && !m_boSnoozing)
        return;
    m_boAlarmRinging = true;
    m_boSnoozing = false;
    m_enAlarmWeekDay = getActiveWeekDay();
    const sAlarmWeekDay_t& wd = weekDay(int(m_enAlarmWeekDay));
    if (wd.boSoundActive)
        if (QLuSystemModel* pSystem = pSystemModel())
            pSystem->playSound(int(m_u32Sound), int(m_u32CfgAutoDeactivateTime));
    if (wd.boReleaseActive) {
        logAlarm(enLogModeExtraVerbose, QStringLiteral("Ausloesen - Aktor geschaltet"));
        SetAndWriteDataPoint(cDptWert, sendValue(wd.vReleaseValue), true, false);
    }
    if (QLuMessageDefModel* pDef = pAlarmMessageDef())
        pDef->pShowMessage(valueOf(enSysKeyTimeTextNoWeekday, cNoSelector).toString(), true);
    if (!m_AutoDeactivateTimer.isActive())
        m_AutoDeactivateTimer.start(int(m_u32AutoDeactivateTime));
}

void QLuAlarmClockModel::snoozeAlarmClock()
{
    if (!m_boAlarmRinging) {
        logAlarm(enLogModeVerbose, QStringLiteral("kein Alarm, kein Snooze"));
        return;
    }
    m_boSnoozing = true;
    if (QLuSystemModel* pSystem = pSystemModel())
        pSystem->playSound(QLuSystemModel::enSoundStop, 0);
    logAlarm(enLogModeVerbose,
             QStringLiteral("Starte SnoozeTimer bei aktivem Alarm mit %1 Sekunden").arg(m_u32SnoozeTime / 1000));
    m_SnoozeTimer.start(int(m_u32SnoozeTime));
    const sAlarmWeekDay_t& wd = weekDay(int(m_enAlarmWeekDay));
    if (wd.boSnoozeActive)
        SetAndWriteDataPoint(cDptWert, sendValue(wd.vSnoozeValue), true, false);
}

void QLuAlarmClockModel::SlotSnoozeAlarmClock()
{
    logAlarm(enLogModeVerbose, QStringLiteral("SnoozeTimer abgelaufen"));
    if (m_boAlarmRinging)
        SlotRelease();
    else
        logAlarm(enLogModeVerbose, QStringLiteral("kein Alarm kein Snooze"));
}

void QLuAlarmClockModel::deactivateAlarmClock()
{
    if (!m_boAlarmRinging) {
        logAlarm(enLogModeVerbose, QStringLiteral("kein Alarm, keine Deaktivierung"));
        return;
    }
    if (QLuSystemModel* pSystem = pSystemModel())
        pSystem->playSound(QLuSystemModel::enSoundStop, 0);
    logAlarm(enLogModeVerbose, QStringLiteral("Schließe AlarmMeldungs-Fenster"));
    if (QLuMessageDefModel* pDef = pAlarmMessageDef())
        pDef->closeMessage();
    logAlarm(enLogModeVerbose, QStringLiteral("Deaktiviere Snooze- und AutoQuittTimer"));
    m_boAlarmRinging = false;
    m_boSnoozing = false;
    m_SnoozeTimer.stop();
    m_AutoDeactivateTimer.stop();
    const sAlarmWeekDay_t& wd = weekDay(int(m_enAlarmWeekDay));
    if (wd.boDeactiveActive)
        SetAndWriteDataPoint(cDptWert, sendValue(wd.vDeactivateValue), true, false);
    if (m_boReplanAfterAlarm) {
        startAlarmClock();
        return;
    }
    setActiveDate(m_NextSwitchTime.date().addDays(1));
    calcNextSwitchTime();
    startTimer();
}

void QLuAlarmClockModel::SlotAutoDeactivate()
{
    logAlarm(enLogModeVerbose, QStringLiteral("AutoDeactivateTimer abgelaufen"));
    if (m_boAlarmRinging)
        deactivateAlarmClock();
}

void QLuAlarmClockModel::message(QLuMsg::enClosingType_t closing, QLuMsg::enMsgType_t)
{
    if (closing == QLuMsg::enClosingByOk1)
        deactivateAlarmClock();
    else if (closing == QLuMsg::enClosingByOk2)
        snoozeAlarmClock();
}

/*
 * Plans and carries out the switchings of one weekly program. For a time block, reset() fixes the
 * day from which to search, calcNextSwitchDateTime() finds the date-time by weekday and by sun or
 * random offset, and StartTimer() arms the single timer for the earliest block. On expiry
 * slotSwitchActor() sends the block's value through the model, notes the day as handled and plans
 * that block again. The order matters, since reset() drops the planned time and StartTimer() only
 * chooses among planned ones. The setters go no further than reset(), so planning and arming must
 * follow them.
 */
#include "mvc/wochenuhr/LuWochenprogramm.h"

#include <QLocale>
#include <cmath>
#include <cstdlib>

#include "mvc/wochenuhr/LuWochenSchaltUhrMVC.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"

#define WP_LOG(mode, text) LU_LOG(enLogItemWochenSchaltUhr, (mode), (text))
#define WP_ENTRY() LU_LOGF(enLogItemWochenSchaltUhr, enLogModeExtraVerbose, "%s", Q_FUNC_INFO)

namespace {
// Holds the place until setDptIndex() names the data point to switch.
enum : eDptIndex_t { cDptUnset = -1 };
// The horizon is 7 * 86400 * 1000 = 604800000 ms, which fits the int that QTimer::start() takes.
// It is also the longest time the timer is ever armed for.
enum : qint64 { cSecsPerDay = 86400, cHorizonDays = 7, cHorizonMs = cHorizonDays * cSecsPerDay * 1000 };
enum : int { cLateMs = 10, cLateSecs = 1, cDaysInYear = 365 };

const QString cFmtDateDots = QStringLiteral("dd.MMMM.yyyy");
const QString cFmtDateColons = QStringLiteral("dd:MM:yyyy");
const QString cFmtDateLong = QStringLiteral("dd:MMMM:yyyy");
const QString cFmtHm = QStringLiteral("hh:mm");
const QString cFmtHms = QStringLiteral("hh:mm:ss");
const QString cFmtHmsz = QStringLiteral("hh:mm:ss:zzz");
const QTime cNoon(12, 0);

// UTC has no clock change, so each time of day exists on each date and adding 3600 seconds moves
// the clock reading by exactly one hour. The hour between winter and summer time is handled
// separately in nextAstroDateTime().
QDateTime wallDateTime(const QDate& date, const QTime& time)
{
    return QDateTime(date, time, Qt::UTC);
}

// Whole seconds and the millisecond remainder (with the sign of the difference) between two
// wall-clock values, counted by calendar days and times of day.
struct sInterval_t
{
    qint64 s;
    int ms;
};

// Both parts are cut towards zero and may carry opposite signs; only their sum counts. From
// 23:59:59.500 to 00:00:00.200 of the next day the times differ by -86399300 ms, which gives 86400
// - 86399 = 1 s and -300 ms, together 700 ms.
sInterval_t intervalBetween(const QDateTime& from, const QDateTime& to)
{
    const int timeMs = from.time().msecsTo(to.time());
    return {from.date().daysTo(to.date()) * cSecsPerDay + timeMs / 1000, timeMs % 1000};
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The C locale keeps the day names in the log English, whatever language the system is set to.
QString dayName(const QDate& date)
{
    return QLocale::c().dayName(date.dayOfWeek(), QLocale::LongFormat);
}

const char* sunText(enAstroTime_t kind)
{
    return kind == enAstroSunrise ? "Sonnenaufgang" : "Sonnenuntergang";
}
}

DPTTyp_t ValueTypeToDptTyp(u8_t valueType)
{
    switch (valueType) {
    case 0:
    case 1:
        return eDPT_Switch;
    case 2:
        return eDPT_Scaling;
    case 3:
    case 4:
        return eDPT_u8_t;
    case 5:
        return eDPT_u16_t;
    case 6:
    case 7:
        return eDPT_KNX_Float;
    // Any other type, 8 included, has no data point type here; setTimeBlockValue() then keeps the
    // old value and logs an error.
    default:
        return eDPT_ListEnd;
    }
}

Wochenprogramm::Wochenprogramm()
    : QObject(nullptr)
    , m_boIsActive(false)
    , m_boIsRandomActive(false)
    , u8ValueType(0)
{
    init();
}

Wochenprogramm::Wochenprogramm(bool boActive, bool boRandom, u8_t valueType)
    : QObject(nullptr)
    , m_boIsActive(boActive)
    , m_boIsRandomActive(boRandom)
    , u8ValueType(valueType)
{
    init();
}

Wochenprogramm::~Wochenprogramm() = default;

// Meant to run once, from the constructors. A second run would connect the timer again, and each
// expiry would then call slotSwitchActor() twice.
void Wochenprogramm::init()
{
    m_DptIndex = cDptUnset;
    m_pModel = nullptr;
    m_boArmedForHorizon = false;
    const QDate today = QLuTimerHandler::currentDate();
    for (quint8 b = 0; b < cTimeBlockCount; ++b) {
        m_TimeBlock[b] = sTimeBlock_t();
        // Bit 0 is Monday and bit 6 Sunday, so a fresh block has Monday alone as its active day.
        m_TimeBlock[b].u8ActiveWeekDays = 1;
        // With today as reference day the sun shift is zero today and grows only with later days.
        setAstroRefDay(quint16(today.dayOfYear()), b);
        m_TimeBlock[b].bAstroRefDayInSummerTime = false;
        m_NextActiveDate[b] = today;
        m_NextSwitchTimeList[b] = QDateTime();
        // An invalid date equals no real day: nothing has been handled yet, and no random offset
        // has been drawn.
        m_HandledDate[b] = QDate();
        m_RandomDate[b] = QDate();
        m_i16RandomOffset[b] = 0;
    }
    // One expiry stands for one switching; slotSwitchActor() arms the timer anew through
    // StartTimer().
    m_SwitchTimer.setSingleShot(true);
    // The default coarse timer may fire up to 5 % early, which would switch a block before its minute.
    m_SwitchTimer.setTimerType(Qt::PreciseTimer);
    m_ActiveTimeBlock = 0;
    connect(&m_SwitchTimer, &QTimer::timeout, this, &Wochenprogramm::slotSwitchActor);
    // rand() has one sequence for the whole process, so each program constructed here seeds it
    // again for the others too.
    srand(uint(QLuTimerHandler::currentDateTime().toSecsSinceEpoch()));
}

// Copies configuration and plan, but neither the timer nor its connection, which stay with each
// object. After an assignment the target's timer still runs or rests as before, and StartTimer()
// must be called to make it follow the copied plan.
Wochenprogramm& Wochenprogramm::operator=(const Wochenprogramm& other)
{
    if (this == &other)
        return *this;
    m_boIsActive = other.m_boIsActive;
    m_boIsRandomActive = other.m_boIsRandomActive;
    u8ValueType = other.u8ValueType;
    for (int b = 0; b < cTimeBlockCount; ++b) {
        m_TimeBlock[b] = other.m_TimeBlock[b];
        m_NextSwitchTimeList[b] = other.m_NextSwitchTimeList[b];
        m_NextActiveDate[b] = other.m_NextActiveDate[b];
        m_HandledDate[b] = other.m_HandledDate[b];
        m_RandomDate[b] = other.m_RandomDate[b];
        m_i16RandomOffset[b] = other.m_i16RandomOffset[b];
    }
    m_DptIndex = other.m_DptIndex;
    m_pModel = other.m_pModel;
    m_ActiveTimeBlock = other.m_ActiveTimeBlock;
    m_boArmedForHorizon = other.m_boArmedForHorizon;
    return *this;
}

// A block without a weekday counts as unusable just like an inactive one. calcNextSwitchDateTime()
// relies on this, as its weekday search needs at least one bit among the lower seven.
bool Wochenprogramm::boUsable(quint8 block) const
{
    const sTimeBlock_t& tb = m_TimeBlock[block];
    return tb.enTimeBlockStatus != enTimeBlockInactive && (tb.u8ActiveWeekDays & 0x7F) != 0;
}

// Gives the configured time of the day moved by that day's random offset, which is drawn once and
// then kept. If each new plan drew again, a time already passed could turn into a later one and
// the block would switch twice. With offset 45, 23:30 becomes 00:15 of the following day.
QDateTime Wochenprogramm::randomDateTime(quint8 block, const QDate& day)
{
    const QDateTime configured = wallDateTime(day, getSwitchTime(block));
    if (m_RandomDate[block] == day) {
        WP_LOG(enLogModeVerbose,
               QStringLiteral("WP %1 TimeBlock %2: Zufallsfunktion behaelt fuer den %3 den Offset von %4 Minuten")
                   .arg(u8Program())
                   .arg(block)
                   .arg(day.toString(cFmtDateDots))
                   .arg(m_i16RandomOffset[block]));
    } else {
        m_RandomDate[block] = day;
        m_i16RandomOffset[block] = i16DrawRandomOffset();
    }
    return configured.addSecs(qint64(m_i16RandomOffset[block]) * 60);
}

QTime Wochenprogramm::getSwitchTime(quint8 block) const
{
    WP_ENTRY();
    CheckArrayIndex(block, cTimeBlockCount);
    return QTime(m_TimeBlock[block].u8SwitchHour, m_TimeBlock[block].u8SwitchMin);
}

// Takes the block over as it is, without the range checks of the single setters, and leaves its
// planned time and handled day untouched. Hour and minute must therefore be in range already.
void Wochenprogramm::setTimeBlock(const sTimeBlock_t& timeBlock, quint8 block)
{
    WP_ENTRY();
    CheckArrayIndex(block, cTimeBlockCount);
    m_TimeBlock[block] = timeBlock;
}

void Wochenprogramm::setModel(QLuWochenUhrModel* pModel)
{
    WP_ENTRY();
    m_pModel = pModel;
}

void Wochenprogramm::setDptIndex(eDptIndex_t index)
{
    WP_ENTRY();
    m_DptIndex = index;
}

// Decides from which day the block is due, without looking at weekdays, which
// calcNextSwitchDateTime() does next. With 07:00 configured it is today at 06:00 and tomorrow at
// 08:00.
void Wochenprogramm::reset(quint8 block)
{
    WP_ENTRY();
    CheckArrayIndex(block, cTimeBlockCount);
    const QDateTime now = QLuTimerHandler::currentDateTime();
    const QTime switchTime = getSwitchTime(block);
    // A block that follows the sun is judged by its shifted time alone: a sunrise before the
    // configured time that has passed already must not make the block due again today. A block
    // with a time drawn for a day, which the plan keeps for that day, is judged by that time: a
    // clock set between the configured and the drawn time still finds the block due for that
    // day. The day is today, or the day before while the time drawn for it, carried past
    // midnight by its offset, is still ahead.
    const QDate today = now.date();
    const QDate yesterday = today.addDays(-1);
    QDate day = today;
    const char* pszMovedBy = nullptr;
    QDateTime moved;
    if (m_TimeBlock[block].boAstroStatus) {
        // The time is shifted as if the block switched today. The weekday does not matter for
        // this, as only the question whether today's time is still ahead is answered here.
        moved = wallDateTime(today, switchTime);
        WP_LOG(enLogModeSpare, QStringLiteral("%1").arg(moved.toString(cFmtDateDots + QStringLiteral(" hh:mm"))));
        nextAstroDateTime(block, moved);
        pszMovedBy = "AstroVerschiebung";
    } else if (m_boIsRandomActive && m_RandomDate[block] == today) {
        // The day matches, so the kept offset is used and none is drawn. With 18:00 and offset -40
        // the block was due at 17:20; at 17:40 the configured time alone would wrongly put it
        // ahead again.
        moved = randomDateTime(block, today);
        pszMovedBy = "Zufallsfunktion";
    } else if (m_boIsRandomActive && m_RandomDate[block] == yesterday) {
        // With 23:50 and offset 30 the time drawn yesterday is 00:20 today. At 00:10 it is still
        // ahead and the block stays due for yesterday; from 00:20 on, the configured time of today
        // decides.
        const QDateTime drawn = randomDateTime(block, yesterday);
        if (drawn > now) {
            moved = drawn;
            day = yesterday;
            pszMovedBy = "Zufallsfunktion";
        }
    }
    // A moved time counts as a whole date-time: a summer-time correction may carry it over midnight.
    if (pszMovedBy ? moved > now : switchTime > now.time()) {
        if (pszMovedBy)
            WP_LOG(enLogModeVerbose, QStringLiteral("Durch die %1 wird eine Schaltzeit um %2 am heutigen Tag erreicht")
                                         .arg(QLatin1String(pszMovedBy), moved.time().toString(cFmtHm)));
        m_NextActiveDate[block] = day;
    } else {
        // A time equal to now counts as passed, since both comparisons ask for strictly later.
        m_NextActiveDate[block] = today.addDays(1);
        WP_LOG(enLogModeVerbose, QStringLiteral("Astro fuer TimeBlock %1 nicht aktive. Setze Schaltdatum auf %2")
                                     .arg(block)
                                     .arg(m_NextActiveDate[block].toString(cFmtDateDots)));
    }
    // Only the same day counts: after the clock was set back to an earlier day, that day's
    // switching is due again.
    if (m_NextActiveDate[block] == m_HandledDate[block]) {
        // A clock set back a little finds the switching time ahead a second time. After the 07:00
        // switching of the 3rd and a clock put back to 06:50, today would be chosen; the handled
        // day moves it on to the 4th.
        m_NextActiveDate[block] = m_NextActiveDate[block].addDays(1);
        WP_LOG(enLogModeVerbose,
               QStringLiteral("TimeBlock %1 hat fuer den %2 schon geschaltet. Setze Schaltdatum auf %3")
                   .arg(block)
                   .arg(m_HandledDate[block].toString(cFmtDateDots), m_NextActiveDate[block].toString(cFmtDateDots)));
    }
    // The old planned time no longer fits the new day. StartTimer() passes over a block with an
    // invalid time, so the block rests until calcNextSwitchDateTime() has run.
    m_NextSwitchTimeList[block] = QDateTime();
    WP_LOG(
        enLogModeVerbose,
        QStringLiteral("m_NextActiveDate[ %1 ] = %2 ").arg(block).arg(m_NextActiveDate[block].toString(cFmtDateDots)));
}

// Searches from m_NextActiveDate for the first active weekday and stores both that day and the
// final switching time. The time may fall on a neighbouring day through its shift, while the
// stored day remains the one the switching belongs to.
void Wochenprogramm::calcNextSwitchDateTime(quint8 block)
{
    WP_ENTRY();
    CheckArrayIndex(block, cTimeBlockCount);
    if (!boUsable(block)) {
        // The invalid time keeps the block out of the choice in StartTimer(), and today's date
        // gives a valid start should the block become usable later.
        m_NextSwitchTimeList[block] = QDateTime();
        m_NextActiveDate[block] = QLuTimerHandler::currentDate();
        return;
    }
    const sTimeBlock_t& tb = m_TimeBlock[block];
    const QTime switchTime = getSwitchTime(block);
    WP_LOG(enLogModeVerbose,
           QStringLiteral("Schaltzeit fuer Schaltblock %1: %2").arg(block).arg(switchTime.toString(cFmtHm)));
    QDate start = m_NextActiveDate[block];
    if (!start.isValid()) {
        start = QLuTimerHandler::currentDate();
        WP_LOG(enLogModeError,
               QStringLiteral("WP %1 TimeBlock %2: kein gueltiges Schaltdatum, suche ab heute")
                   .arg(u8Program())
                   .arg(block));
    }
    WP_LOG(enLogModeVerbose,
           QStringLiteral("Schaltdatum fuer Schaltblock %1: %2").arg(block).arg(start.toString(cFmtDateColons)));

    // Qt counts Monday as 1 and the weekday mask starts with Monday at bit 0, hence the
    // subtraction.
    int d = start.dayOfWeek() - 1;
    WP_LOG(enLogModeVerbose, QStringLiteral("Naechster Wochentag: %1").arg(d));
    int n = 0;
    // n counts the days from the start while d wraps from Sunday to Monday. From a Friday (4) with
    // only Tuesday (bit 1) active, d runs 4, 5, 6, 0, 1 and n ends at 4, so the date is the coming
    // Tuesday. boUsable() has ensured that a bit is found by n = 6.
    while (n <= 7) {
        if (d > 6) {
            d = 0;
            WP_LOG(enLogModeVerbose, QStringLiteral("nextWeekDay: %1").arg(d));
        }
        if (tb.u8ActiveWeekDays & (1 << d))
            break;
        ++d;
        ++n;
    }
    const QDate date = start.addDays(n);
    WP_LOG(enLogModeVerbose, QStringLiteral("Der Tag %1 ist aktiv. day = %2").arg(d).arg(n));
    WP_LOG(enLogModeVerbose, QStringLiteral("Schaltdatum fuer Schaltblock %1").arg(date.toString(cFmtDateColons)));

    m_NextActiveDate[block] = date;
    QDateTime candidate = wallDateTime(date, switchTime);
    WP_LOG(enLogModeVerbose, QStringLiteral("m_NextActiveDate[%1] = %2").arg(block).arg(date.toString(cFmtDateColons)));

    // The sun goes before the random function: a block never gets both shifts.
    if (tb.boAstroStatus)
        nextAstroDateTime(block, candidate);
    else if (m_boIsRandomActive)
        candidate = randomDateTime(block, date);

    // A shift can place the time before now. Tomorrow's 00:10 with offset -30 is 23:40 today;
    // planned at 23:50 it has been missed, so it is made up for one second from now instead of
    // being lost.
    const QDateTime now = QLuTimerHandler::currentDateTime();
    if (candidate < now)
        candidate = now.addSecs(cLateSecs);
    m_NextSwitchTimeList[block] = candidate;
    WP_LOG(enLogModeSpare,
           QStringLiteral("m_NextSwitchTimeList[%1] = %2")
               .arg(block)
               .arg(candidate.toString(QStringLiteral("dd:MM:yyyy hh:mm:ss:zzz"))));
}

// Arms the timer for the earliest planned block, or stops it when the program is inactive or has
// no usable block. It reads only the planned times, so each changed block must have gone through
// calcNextSwitchDateTime() before.
void Wochenprogramm::StartTimer()
{
    WP_ENTRY();
    const QDateTime now = QLuTimerHandler::currentDateTime();
    m_boArmedForHorizon = false;
    int first = -1;
    for (quint8 b = 0; m_boIsActive && b < cTimeBlockCount && first < 0; ++b) {
        if (boUsable(b))
            first = b;
    }
    if (!m_boIsActive) {
        m_SwitchTimer.stop();
        WP_LOG(enLogModeVerbose, QStringLiteral("Wochenprogramm %1 ist nicht aktiv!").arg(u8Program()));
    } else if (first < 0) {
        m_SwitchTimer.stop();
        WP_LOG(
            enLogModeVerbose,
            QStringLiteral("Wochenprogramm %1 konnte nicht gestartet werden. Kein TimeBlock aktiv!").arg(u8Program()));
    } else {
        WP_LOG(enLogModeVerbose, QStringLiteral("WP %1 TimeBlock %2 ist aktiv").arg(u8Program()).arg(first));
        // The search begins with the horizon as the time to beat, so it also serves as the expiry
        // when no block lies before it.
        QDateTime next = now.addDays(cHorizonDays);
        WP_LOG(enLogModeVerbose,
               QStringLiteral("Suche die naechste Schaltzeit start mit dem %1 um %2")
                   .arg(next.date().toString(cFmtDateDots), next.time().toString(cFmtHmsz)));
        bool boChosen = false;
        for (quint8 i = 0; i < cTimeBlockCount; ++i) {
            const QDateTime& candidate = m_NextSwitchTimeList[i];
            // Of two blocks with the same time the lower number wins, because an equal time does
            // not replace the choice. The other keeps its planned time and follows after the
            // first: a few milliseconds late by then, it gets the 10 ms delay below.
            if (!candidate.isValid() || candidate >= next)
                continue;
            next = candidate;
            // The slot learns from this member alone which block the expiry belongs to.
            m_ActiveTimeBlock = i;
            boChosen = true;
            WP_LOG(enLogModeVerbose,
                   QStringLiteral("Suche die naechste Schaltzeit: am %1 um %2 m_ActiveTimeBlock = %3")
                       .arg(next.date().toString(cFmtDateDots), next.time().toString(cFmtHmsz))
                       .arg(i));
        }
        // Nothing falls due before the horizon: the expiry only plans again, it switches no block.
        m_boArmedForHorizon = !boChosen;
        if (m_boArmedForHorizon)
            WP_LOG(enLogModeVerbose,
                   QStringLiteral("WP %1: keine Schaltzeit innerhalb von 7 Tagen, neue Suche am %2 um %3")
                       .arg(u8Program())
                       .arg(next.date().toString(cFmtDateDots), next.time().toString(cFmtHmsz)));

        sInterval_t interval = intervalBetween(now, next);
        // Only a time already passed follows at once. A time ahead whose time of day lies before
        // now's has a negative remainder too, and replacing it would fire up to a second late.
        if (interval.s * 1000 + interval.ms < 0) {
            // Each negative part is replaced by its own small delay. A time missed by 5 ms becomes
            // 10 ms, one missed by 3 s 200 ms becomes 1 s 10 ms, so the timer never gets a
            // negative interval.
            if (interval.ms < 0)
                interval.ms = cLateMs;
            if (interval.s < 0)
                interval.s = cLateSecs;
        }
        WP_LOG(
            enLogModeVerbose,
            QStringLiteral("%1 Sekunden %2 MSekunden bis zum naechsten Schalttermin").arg(interval.s).arg(interval.ms));
        // Serves the log only; the timer is started from the interval itself.
        const QDateTime at = QLuTimerHandler::currentDateTime().addSecs(interval.s).addMSecs(interval.ms);
        WP_LOG(enLogModeVerbose,
               QStringLiteral("Naechste Schaltzeit am %2 um %1")
                   .arg(at.time().toString(cFmtHms), at.date().toString(cFmtDateDots)));
        WP_LOG(enLogModeSpare,
               QStringLiteral("WP %1 Timeblock %2: Naechste Schaltzeit: %3 am %4")
                   .arg(u8Program())
                   .arg(m_ActiveTimeBlock)
                   .arg(next.time().toString(cFmtHmsz), next.date().toString(cFmtDateDots)));
        const qint64 s = interval.s;
        WP_LOG(enLogModeSpare,
               QStringLiteral("WP %1 Timeblock %2: Starte SchaltuhrTimer mit %3 Sekunden = %4 Tage %5 "
                              "Stunden %6 Minuten %7 Sekunden %8 MSekunden")
                   .arg(u8Program())
                   .arg(m_ActiveTimeBlock)
                   .arg(s)
                   .arg(s / cSecsPerDay)
                   .arg((s / 3600) % 24)
                   .arg((s / 60) % 60)
                   .arg(s % 60)
                   .arg(interval.ms));
        // The sum is formed in 64 bits and may include a negative remainder, so that 1 s and -300
        // ms arm 700 ms. The limit keeps the result within int.
        m_SwitchTimer.start(int(qMin(s * 1000 + interval.ms, qint64(cHorizonMs))));
        // The view is told after the timer is armed, so that it finds the new plan complete. A
        // program without a model still runs its timer.
        if (m_pModel)
            m_pModel->updateView();
    }
    logStatus();
}

// Writes configuration and plan to the log and changes nothing, so it may be called at any point.
void Wochenprogramm::logStatus() const
{
    WP_LOG(enLogModeSpare,
           QStringLiteral("*******************Wochenprogramm %1*********************").arg(u8Program()));
    WP_LOG(enLogModeSpare,
           (m_boIsActive ? QStringLiteral("Wochenprogramm %1 ist aktiv!")
                         : QStringLiteral("Wochenprogramm %1 ist nicht aktive!"))
               .arg(u8Program()));
    // arg() fills the lowest remaining number each time, so the gap between %1 and %3 does not
    // misplace the values.
    WP_LOG(enLogModeSpare,
           QStringLiteral("Aktiver Schaltblock: %1 | Zufallsfunktion %3 | Wertetyp %4")
               .arg(m_ActiveTimeBlock)
               .arg(m_boIsRandomActive ? 1 : 0)
               .arg(u8ValueType));
    for (int b = 0; b < cTimeBlockCount; ++b) {
        const sTimeBlock_t& tb = m_TimeBlock[b];
        WP_LOG(enLogModeSpare, QStringLiteral("*********Timeblock %1************").arg(b));
        if (tb.enTimeBlockStatus == enTimeBlockInactive) {
            WP_LOG(enLogModeSpare, QStringLiteral("TimeBlock %1 ist Inaktiv").arg(b));
            continue;
        }
        WP_LOG(enLogModeSpare, QStringLiteral("Aktiver Wochentag: %1").arg(dayName(m_NextActiveDate[b])));
        const QDateTime now = QLuTimerHandler::currentDateTime();
        const sInterval_t interval = intervalBetween(now, m_NextSwitchTimeList[b]);
        WP_LOG(
            enLogModeVerbose,
            QStringLiteral("%1 Sekunden %2 MSekunden bis zum naechsten Schalttermin").arg(interval.s).arg(interval.ms));
        WP_LOG(enLogModeSpare, QStringLiteral("jetzt: %1 am %2").arg(now.toString(cFmtHm), now.toString(cFmtDateLong)));
        const QDateTime next = now.addSecs(interval.s).addMSecs(interval.ms);
        WP_LOG(enLogModeSpare,
               QStringLiteral("naechste Schaltzeit: %1 am %2")
                   .arg(next.toString(QStringLiteral("hh:mm:ss:z")), next.toString(cFmtDateLong)));
        // The weekday mask is shown in binary with seven digits and Monday at the right: mask 5,
        // Monday and Wednesday, reads 0000101.
        WP_LOG(enLogModeSpare,
               QStringLiteral("Konfiguration: Zeit: %1:%2 | Wochentage: %3 | Timeblockstatus: %4 | "
                              "Astrostatus: %5 | Sperrzeitstatus: %6 | Sperrzeit: %7:%8 ")
                   .arg(twoDigits(tb.u8SwitchHour), twoDigits(tb.u8SwitchMin),
                        QString::number(tb.u8ActiveWeekDays, 2).rightJustified(7, QLatin1Char('0')))
                   .arg(int(tb.enTimeBlockStatus))
                   .arg(tb.boAstroStatus ? 1 : 0)
                   .arg(int(tb.enAstroLockStatus))
                   .arg(twoDigits(tb.u8AstroLockTimeHour), twoDigits(tb.u8AstroLockTimeMin)));
        if (tb.enTimeBlockStatus == enTimeBlockAlwaysActive)
            WP_LOG(enLogModeSpare, QStringLiteral("Der ZeitBlock %1 ist immer aktiv!").arg(b));
        else if (tb.enTimeBlockStatus == enTimeBlockOnlyPresent)
            WP_LOG(enLogModeSpare, QStringLiteral("Der ZeitBlock %1 sendet nur bei Anwesenheit!").arg(b));
        else if (tb.enTimeBlockStatus == enTimeBlockOnlyAbsent)
            WP_LOG(enLogModeSpare, QStringLiteral("Der ZeitBlock %1 sendet nur bei Abwesenheit!").arg(b));
        QString days;
        for (int d = 0; d < 7; ++d)
            days += QStringLiteral("%1 ist %2 | ")
                        .arg(QLocale::c().dayName(d + 1, QLocale::LongFormat),
                             (tb.u8ActiveWeekDays & (1 << d)) ? QStringLiteral("aktiv") : QStringLiteral("inaktiv"));
        WP_LOG(enLogModeSpare, days);
    }
    if (m_SwitchTimer.isActive())
        WP_LOG(
            enLogModeSpare,
            QStringLiteral("Der Timer ist mit einem Intervall von %1 MSekunden aktiv!").arg(m_SwitchTimer.interval()));
    else
        WP_LOG(enLogModeSpare, QStringLiteral("Der Timer ist nicht aktiv!"));
}

// Handles the expiry of the timer, either to search again at the horizon or to switch
// m_ActiveTimeBlock. In both cases it ends by arming the timer anew, or the program would stand
// still from then on.
void Wochenprogramm::slotSwitchActor()
{
    WP_ENTRY();
    if (m_boArmedForHorizon) {
        WP_LOG(enLogModeVerbose,
               QStringLiteral("WP %1: 7 Tage ohne Schaltzeit abgelaufen, suche neu").arg(u8Program()));
        // The planned times are still good and need no new calculation; they were only too far
        // away. A Monday block at 07:00 that ran with offset -30 at 06:30 and has offset 30 next
        // week lies 7 days and 1 hour ahead, so after the horizon one hour remains.
        StartTimer();
        WP_ENTRY();
        return;
    }
    WP_LOG(enLogModeNormal,
           QStringLiteral("*************** Aktor wird jetzt geschaltet %1 ***************")
               .arg(QLuTimerHandler::currentDateTime().toString(QStringLiteral("dd:MM:yyyy hh:mm:ss"))));
    const u8_t block = m_ActiveTimeBlock;
    CheckArrayIndex(block, cTimeBlockCount);
    const sTimeBlock_t& tb = m_TimeBlock[block];
    if (m_pModel) {
        const enTimeBlockStatus_t status = tb.enTimeBlockStatus;
        // While absent, blocks for always and for absence send; while present, those for always
        // and for presence. A block that does not fit sends nothing, but its day still counts as
        // handled below, so it is not made up for when the state changes later.
        if (m_pModel->boAbsenceState()) {
            if (status == enTimeBlockAlwaysActive || status == enTimeBlockOnlyAbsent) {
                m_pModel->SetAndWriteDataPoint(m_DptIndex, tb.vValue, true, false);
                WP_LOG(enLogModeSpare,
                       QStringLiteral(
                           "Wochenprogramm %1 fuer Timeblock %2 in Abwesenheit abgelaufen; konfigurierte Zeit: %3:%4")
                           .arg(u8Program())
                           .arg(block)
                           .arg(tb.u8SwitchHour)
                           .arg(tb.u8SwitchMin));
            }
        } else if (status == enTimeBlockAlwaysActive || status == enTimeBlockOnlyPresent) {
            m_pModel->SetAndWriteDataPoint(m_DptIndex, tb.vValue, true, false);
            WP_LOG(enLogModeSpare,
                   QStringLiteral("Wochenprogramm %1 fuer Timeblock %2 in Anwesenheit abgelaufen : Zeit %3:%4")
                       .arg(u8Program())
                       .arg(block)
                       .arg(twoDigits(tb.u8SwitchHour), twoDigits(tb.u8SwitchMin)));
        }
    }
    // The day the block was due for, not the day of the clock: an offset may carry it into the
    // day before.
    m_HandledDate[block] = m_NextActiveDate[block];
    // The search must start a day later. Otherwise it would find the same day again, take its
    // passed time as missed and switch the block every second.
    m_NextActiveDate[block] = m_NextActiveDate[block].addDays(1);
    // Only the block that ran is planned again; the others keep their planned times for the choice
    // in StartTimer().
    calcNextSwitchDateTime(block);
    StartTimer();
    WP_ENTRY();
}

// Plans all blocks afresh from the present clock. reset() comes first because it picks the
// starting day and drops the planned time that the calculation then sets. The argument is not
// used.
void Wochenprogramm::timeChanged(qint32)
{
    WP_ENTRY();
    if (m_boIsActive) {
        for (quint8 b = 0; b < cTimeBlockCount; ++b) {
            LU_LOGF(enLogItemWochenSchaltUhr, enLogModeVerbose, "%s", Q_FUNC_INFO);
            reset(b);
            calcNextSwitchDateTime(b);
        }
    }
    // Also called for an inactive program, since this is what stops its timer.
    StartTimer();
    WP_ENTRY();
}

// Changes the flag and, if asked, the starting days, but does not touch the timer. A program
// switched off here goes on until StartTimer() is called and stops it.
void Wochenprogramm::setActive(bool boActive, bool boReset)
{
    WP_ENTRY();
    m_boIsActive = boActive;
    for (quint8 b = 0; boReset && b < cTimeBlockCount; ++b)
        reset(b);
}

// Random and astro exclude each other. Switching random on takes the astro flag from all blocks;
// switching it off does not bring the flags back.
void Wochenprogramm::setRandomFunctionActive(bool boActive, bool boReset)
{
    WP_ENTRY();
    m_boIsRandomActive = boActive;
    for (quint8 b = 0; b < cTimeBlockCount; ++b) {
        if (boActive)
            m_TimeBlock[b].boAstroStatus = false;
        // The reset has to follow the change of the astro flag, because reset() judges the block's
        // time by that flag.
        if (boReset)
            reset(b);
    }
}

// An hour above 23 is cut to 23 so that the time stays valid, and the block is made inactive so
// that it does not switch at an hour nobody chose. The other setters of this group handle boReset
// in the same way: it renews the starting day only.
void Wochenprogramm::setSwitchHour(quint8 block, quint8 hour, bool boReset)
{
    WP_ENTRY();
    CheckArrayIndex(block, cTimeBlockCount);
    if (hour > 23) {
        WP_LOG(enLogModeWarning, QStringLiteral("Fehler bei setzen der Stundenzeit!"));
        hour = 23;
        m_TimeBlock[block].enTimeBlockStatus = enTimeBlockInactive;
    }
    // Must run before the new hour is stored, as it compares the new time with the old one.
    forgetHandledOnNewTime(block, hour, m_TimeBlock[block].u8SwitchMin);
    m_TimeBlock[block].u8SwitchHour = hour;
    if (boReset)
        reset(block);
}

void Wochenprogramm::setSwitchMinute(quint8 block, quint8 minute, bool boReset)
{
    WP_ENTRY();
    CheckArrayIndex(block, cTimeBlockCount);
    // As with the hour: 75 becomes 59 and the block inactive, until a valid status is set again.
    if (minute > 59) {
        WP_LOG(enLogModeWarning, QStringLiteral("Fehler bei setzen der Minutenzeit!"));
        minute = 59;
        m_TimeBlock[block].enTimeBlockStatus = enTimeBlockInactive;
    }
    forgetHandledOnNewTime(block, m_TimeBlock[block].u8SwitchHour, minute);
    m_TimeBlock[block].u8SwitchMin = minute;
    if (boReset)
        reset(block);
}

// Clears the handled day if the time really changes. A block that ran at 07:00 and is set to 18:00
// at noon would otherwise be moved to tomorrow by reset(); setting the same time again keeps the
// day handled.
void Wochenprogramm::forgetHandledOnNewTime(quint8 block, quint8 hour, quint8 minute)
{
    // A new switching time is a new switching: set for later today, it is due today.
    if (hour != m_TimeBlock[block].u8SwitchHour || minute != m_TimeBlock[block].u8SwitchMin)
        m_HandledDate[block] = QDate();
}

void Wochenprogramm::setTimeBlockStatus(quint8 block, quint8 status, bool boReset)
{
    WP_ENTRY();
    CheckArrayIndex(block, cTimeBlockCount);
    // An unknown number makes the block inactive instead of being cut to the highest status, so an
    // unreadable status never causes a switching.
    m_TimeBlock[block].enTimeBlockStatus =
        status > enTimeBlockOnlyAbsent ? enTimeBlockInactive : enTimeBlockStatus_t(status);
    if (boReset)
        reset(block);
}

// The mask has seven weekday bits. One with bit 7 set is refused as a whole: 0x85 becomes 0 and
// the block inactive. A plain 0 leaves the status alone, yet boUsable() still keeps the block from
// being planned.
void Wochenprogramm::setActiveWeekDays(quint8 block, quint8 mask, bool boReset)
{
    WP_ENTRY();
    CheckArrayIndex(block, cTimeBlockCount);
    if (mask & 0x80) {
        // This call resets the block whatever boReset says. That works before the mask is stored,
        // because reset() does not look at weekdays.
        setTimeBlockStatus(block, enTimeBlockInactive, true);
        WP_LOG(enLogModeWarning, QStringLiteral("Fehler bei setzen der Wochentage!"));
        mask = 0;
    }
    m_TimeBlock[block].u8ActiveWeekDays = mask;
    if (boReset)
        reset(block);
}

// Stores the value in the type that the data point takes, so u8ValueType must be set before. With
// type 2 a value of 75.0 is kept as the unsigned number 75, with type 0 as true.
void Wochenprogramm::setTimeBlockValue(quint8 block, const QVariant& value)
{
    CheckArrayIndex(block, cTimeBlockCount);
    switch (ValueTypeToDptTyp(u8ValueType)) {
    case eDPT_Switch:
        m_TimeBlock[block].vValue = value.toBool();
        break;
    case eDPT_Scaling:
    case eDPT_u8_t:
    case eDPT_u16_t:
        m_TimeBlock[block].vValue = value.toUInt();
        break;
    case eDPT_KNX_Float:
        m_TimeBlock[block].vValue = value.toDouble();
        break;
    // Without a known type the block keeps the value it had.
    default:
        WP_LOG(enLogModeError, QStringLiteral("unbekannter Datentyp %1").arg(u8ValueType));
        break;
    }
}

void Wochenprogramm::setAstroStatus(quint8 block, bool boAstro, bool boReset)
{
    WP_ENTRY();
    CheckArrayIndex(block, cTimeBlockCount);
    m_TimeBlock[block].boAstroStatus = boAstro;
    // The random function belongs to the whole program, so a single astro block ends it for all
    // blocks. Clearing the astro flag later does not start it again.
    if (boAstro)
        m_boIsRandomActive = false;
    if (boReset)
        reset(block);
}

void Wochenprogramm::setAstroLockStatus(quint8 block, quint8 status, bool boReset)
{
    WP_ENTRY();
    CheckArrayIndex(block, cTimeBlockCount);
    // Unlike an unknown block status, which makes a block inactive, an unknown lock status becomes
    // the highest one and the block goes on switching.
    if (status > enAstroLockNotAfter) {
        WP_LOG(enLogModeWarning, QStringLiteral("Fehler bei setzen des Astrolockstatus!"));
        status = enAstroLockNotAfter;
    }
    m_TimeBlock[block].enAstroLockStatus = enAstroLockStatus_t(status);
    if (boReset)
        reset(block);
}

void Wochenprogramm::setAstroLockTimeHour(quint8 block, quint8 hour, bool boReset)
{
    WP_ENTRY();
    CheckArrayIndex(block, cTimeBlockCount);
    // A lock time out of range is only cut to the last valid hour. It limits a switching and does
    // not define one, so the block stays active.
    if (hour > 23) {
        WP_LOG(enLogModeWarning, QStringLiteral("Fehler bei setzen der Stundenastrozeit!"));
        hour = 23;
    }
    m_TimeBlock[block].u8AstroLockTimeHour = hour;
    if (boReset)
        reset(block);
}

void Wochenprogramm::setAstroLockTimeMinute(quint8 block, quint8 minute, bool boReset)
{
    WP_ENTRY();
    CheckArrayIndex(block, cTimeBlockCount);
    // The minute is cut in the same way, 75 to 59, which keeps the QTime built from it in
    // nextAstroDateTime() valid.
    if (minute > 59) {
        WP_LOG(enLogModeWarning, QStringLiteral("Fehler bei Setzen der Minutenastrozeit!"));
        minute = 59;
    }
    m_TimeBlock[block].u8AstroLockTimeMin = minute;
    if (boReset)
        reset(block);
}

// Here the day comes first and the block second, the reverse of the other block setters; swapped
// numbers would still compile. Day 366 of a leap year is stored as 365.
void Wochenprogramm::setAstroRefDay(quint16 day, quint8 block)
{
    WP_ENTRY();
    CheckArrayIndex(block, cTimeBlockCount);
    m_TimeBlock[block].u16AstroRefDay = qMin(day, quint16(cDaysInYear));
    WP_LOG(enLogModeNormal,
           QStringLiteral("AstroReferenzTag fur WP %1 TP %2 = %3 ")
               .arg(u8Program())
               .arg(block)
               .arg(m_TimeBlock[block].u16AstroRefDay));
}

// The flag describes the clock on the reference day and has to be set together with it, or
// nextAstroDateTime() corrects by an hour in the wrong season.
void Wochenprogramm::setAstroRefDayInSummerTime(bool boSummer, quint8 block)
{
    CheckArrayIndex(block, cTimeBlockCount);
    m_TimeBlock[block].bAstroRefDayInSummerTime = boSummer;
}

// Needs a model: nextAstroDateTime() tests the pointer before it calls this.
bool Wochenprogramm::boSummerTime() const
{
    QVariant v;
    return m_pModel->value(enSysKeySummerTime, v, cNoSelector, true).toBool();
}

// Scales rand() to whole minutes. Where it runs up to 2147483647, 0 gives -60, 1073741824 gives 60
// - 60 = 0, and the highest number gives 59; a smaller range of rand() narrows the offsets.
i16_t Wochenprogramm::i16DrawRandomOffset()
{
    const int r = rand();
    const i16_t offset = i16_t(int(double(r) / 2147483648.0 * 120.0) - 60);
    WP_LOG(enLogModeSpare,
           QStringLiteral("WP %1 Zufallsfunktion mit Offset von %2 Minuten").arg(u8Program()).arg(offset));
    return offset;
}

// Draws on each call and remembers nothing, so two calls for one day give different times, whereas
// randomDateTime() keeps its offset for the day.
void Wochenprogramm::nextRandomDateTime(QDateTime& dateTime)
{
    WP_ENTRY();
    dateTime = dateTime.addSecs(i16DrawRandomOffset() * 60);
}

// Moves the configured date-time by as much as sunrise or sunset has moved since the reference
// day, then applies the lock time. If the sun rose at 06:00 on the reference day and rises at
// 07:10 now, a configured 06:30 becomes 07:40.
void Wochenprogramm::nextAstroDateTime(quint8 block, QDateTime& dateTime)
{
    WP_ENTRY();
    CheckArrayIndex(block, cTimeBlockCount);
    const sTimeBlock_t& tb = m_TimeBlock[block];
    if (!m_pModel) {
        // Without a model the method goes on: calcAstroTime() then returns no time, the shift is
        // zero, and only the lock time can change the result.
        WP_LOG(enLogModeError, QStringLiteral("...Parent hin?"));
    } else if (boSummerTime() && !tb.bAstroRefDayInSummerTime) {
        // calcAstroTime() uses today's clock setting for both days, so the changed clock cancels
        // out of the difference between them. It has to be added here: 07:00 set in winter is
        // 08:00 on the summer clock.
        WP_LOG(enLogModeVerbose, QStringLiteral("Sommerzeit und Referenztag in Winterzeit .. 1h addieren"));
        dateTime = dateTime.addSecs(3600);
    } else if (!boSummerTime() && tb.bAstroRefDayInSummerTime) {
        WP_LOG(enLogModeVerbose, QStringLiteral("Winterzeit und Referenztag in Sommerzeit .. 1h abziehen"));
        // The reverse case; 00:30 becomes 23:30 of the day before, and the sun is then looked up
        // for that day.
        dateTime = dateTime.addSecs(-3600);
    }

    // The corrected time decides between the two: 11:30 with the added hour is 12:30 and follows
    // the sunset. Exactly 12:00 counts as sunset too.
    const enAstroTime_t kind = dateTime.time() < cNoon ? enAstroSunrise : enAstroSunset;
    const QTime ref = calcAstroTime(tb.u16AstroRefDay, kind);
    WP_LOG(enLogModeVerbose,
           QStringLiteral("AstroReferenzTag: %1 %2: %3")
               .arg(tb.u16AstroRefDay)
               .arg(QString::fromLatin1(sunText(kind)), ref.toString(cFmtHms)));
    const quint16 dayOfYear = quint16(dateTime.date().dayOfYear());
    const QTime day = calcAstroTime(dayOfYear, kind);
    WP_LOG(enLogModeVerbose,
           QStringLiteral("AstroZeit Schalttag: %1 %2: %3")
               .arg(dayOfYear)
               .arg(QString::fromLatin1(sunText(kind)), day.toString(cFmtHms)));
    // Between a winter and a summer day the sun times differ by more than 9 hours in the north:
    // 16 bits would wrap.
    const i32_t shift = ref.isValid() && day.isValid() ? i32_t(ref.secsTo(day)) : 0;
    // A negative shift moves the switching earlier. If the sun does not rise or set on one of the
    // two days, the shift is zero and the corrected time stands.
    dateTime = dateTime.addSecs(shift);

    if (tb.enAstroLockStatus == enAstroLockNone)
        return;
    const QTime lock(tb.u8AstroLockTimeHour, tb.u8AstroLockTimeMin);
    WP_LOG(
        enLogModeVerbose,
        QStringLiteral("Schaltzeit: %1 Sperrzeit: %2").arg(dateTime.time().toString(cFmtHms), lock.toString(cFmtHms)));
    // Only times of day are compared, and setTime() keeps the date the shift has led to. Not
    // before 06:30 turns 05:50 into 06:30 and leaves 06:30 as it is.
    if (tb.enAstroLockStatus == enAstroLockNotBefore && dateTime.time() < lock) {
        dateTime.setTime(lock);
        WP_LOG(enLogModeNormal,
               QStringLiteral("neue Schaltzeit: %1 weil Sperrzeit nicht vor: %2")
                   .arg(dateTime.time().toString(cFmtHms), lock.toString(cFmtHms)));
    } else if (tb.enAstroLockStatus == enAstroLockNotAfter && dateTime.time() > lock) {
        // Not after 22:00 turns 22:40 into 22:00 on the same date.
        dateTime.setTime(lock);
        WP_LOG(enLogModeNormal,
               QStringLiteral("neue Schaltzeit: %1 weil Sperrzeit nicht nach: %2")
                   .arg(dateTime.time().toString(cFmtHms), lock.toString(cFmtHms)));
    }
}

// Calculates sunrise or sunset for a day of the year at the place and clock setting held by the
// model, as a local clock time in whole minutes. It returns an invalid QTime without a model,
// without a rising or setting sun, or for a result outside 01:00 to 24:00; callers must test for
// that.
QTime Wochenprogramm::calcAstroTime(quint16 dayOfYear, enAstroTime_t kind)
{
    WP_ENTRY();
    if (!m_pModel)
        return QTime();
    QVariant v;
    const float tz = float(m_pModel->value(enSysKeyTimeZone, v, cNoSelector, true).toDouble());
    const float latitude = float(m_pModel->value(enSysKeyLatitude, v, cNoSelector, true).toDouble());
    const float longitude = float(m_pModel->value(enSysKeyLongitude, v, cNoSelector, true).toDouble());
    const bool boSummer = m_pModel->value(enSysKeySummerTime, v, cNoSelector, true).toBool();

    const double T = dayOfYear;
    // Degrees to radians, as the sine and cosine below expect.
    const double B = double(latitude) * 0.017453277777777776;
    const float E = float(-0.171 * std::sin(0.0337 * T + 0.465) - 0.1299 * std::sin(0.01787 * T - 0.168));
    const double declination = 0.4095 * std::sin(0.016906 * (T - 80.086));
    // Latitude and declination give the sun's angle from noon at the moment it rises or sets.
    // acos() has no result for a cosine beyond -1 or 1. The test is written as a negated range, so
    // that a value that is not a number is refused as well.
    const double cosHourAngle =
        (std::sin(-0.014544) - std::sin(B) * std::sin(declination)) / (std::cos(B) * std::cos(declination));
    // Polar day or night: the sun does not cross the horizon.
    if (!(cosHourAngle >= -1.0 && cosHourAngle <= 1.0))
        return QTime();
    // The angle as hours between noon and the sunrise or sunset: a cosine of 0 gives 6, so the sun
    // rises about 6 and sets about 18 before the correction by E.
    const float H = float(12.0 * std::acos(cosHourAngle) / 3.14159);

    const float sun = kind == enAstroSunrise ? 12.0f - H - E : 12.0f + H - E;
    // Fifteen degrees of longitude make one hour, and places further east have the sun earlier. At
    // longitude 9 and time zone 1 the terms are -0.6 + 1, so a sun time of 6.0 becomes 6.4, that
    // is 06:24, and 07:24 with summer time.
    float t = longitude / -15.0f + sun + tz;
    if (boSummer)
        t += 1.0f;
    // Before 01:00 the minutes would come from a remainder by zero; from 24:00 on there is no time of day.
    if (!(t >= 1.0f && t < 24.0f))
        return QTime();
    const int h = int(t);
    // With h at least 1, the remainder of t by h is exactly its fraction: 6.5 by 6 leaves 0.5,
    // which makes 30 minutes. The seconds are dropped, not rounded, so the minute never reaches
    // 60.
    const int m = int(std::fmod(double(t), double(h)) * 60.0);
    return QTime(h, m);
}

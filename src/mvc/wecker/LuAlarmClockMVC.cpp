/*
 * Serves an alarm clock's settings by numeric key and wires its four timers. Reads and writes of a
 * weekday key first check the selector, then reach m_PersistentConfig, which holds the settings in
 * memory, through weekDay or day. A write that moves the schedule (wake-up time, active days, lead
 * time, copying) also calls startAlarmClock, and an accepted write ends with the model handler
 * being told to store the settings. The chained read falls back to the base class when this class
 * has left the value invalid.
 */
#include "mvc/wecker/LuAlarmClockMVC.h"

#include "mvc/handler/LuModelHandler.h"
#include "util/LuLog.h"

namespace {

void logBadWeekDay(int key, Selector_t sel)
{
    LU_LOG(enLogItemAlarmClock, enLogModeError,
           QStringLiteral("ERROR: QLuAlarmClockModel: key %1 with weekday %2 (0..6); ignored").arg(key).arg(sel));
}

// Key 11102 lies in the range but carries all seven days in one mask, so its selector is not
// checked; 11110 and 11111 lie outside it. A weekday key added beyond 11109 must be let in here,
// or a bad selector is no longer refused before the switch.
bool boWeekDayKey(int key)
{
    return (key >= QLuAlarmClockModel::enKeyWakeUpTime && key <= QLuAlarmClockModel::enKeyHurryAheadTime)
        && key != QLuAlarmClockModel::enKeyActiveDays;
}

bool boWeekDay(Selector_t sel)
{
    return sel >= 0 && sel < int(enWeekDayCount);
}

} // namespace

QLuAlarmClockModel::QLuAlarmClockModel(QObject* parent, const QByteArray& config, u16_t channel)
    : QLuListElementModel(parent, config, channel)
    , m_functionCode(enAppId)
    , m_guiId(0)
    , m_parentGuiId(0)
    , m_u8GuiPos(0)
    , m_Controller(nullptr)
    , m_u32AutoDeactivateTime(0)
    , m_u32SnoozeTime(0)
    , m_boPersistentConfigured(true)
    , m_u32Sound(0)
    , m_u32CfgSnoozeTime(0)
    , m_u32CfgAutoDeactivateTime(0)
    , m_enAlarmWeekDay(enMonday)
    , m_boAlarmClockEnabled(false)
    , m_boAlarmRinging(false)
    , m_boSnoozing(false)
    , m_boHurryAheadPending(false)
    , m_boReplanAfterAlarm(false)
    , m_u8Cfg(0)
    , m_u16HurryAhead(0)
{
    setController(&m_Controller);
    // A coarse timer may be 5 % off: half an hour on a ten-hour wait.
    const struct
    {
        QTimer* pTimer;
        void (QLuAlarmClockModel::*pSlot)();
    } timers[] = {{&m_ReleaseTimer, &QLuAlarmClockModel::SlotRelease},
                  {&m_HurryAheadTimer, &QLuAlarmClockModel::SlotHurryAhead},
                  {&m_AutoDeactivateTimer, &QLuAlarmClockModel::SlotAutoDeactivate},
                  {&m_SnoozeTimer, &QLuAlarmClockModel::SlotSnoozeAlarmClock}};
    for (const auto& t : timers) {
        t.pTimer->setSingleShot(true);
        t.pTimer->setTimerType(Qt::PreciseTimer);
        connect(t.pTimer, &QTimer::timeout, this, t.pSlot);
    }
    // Comes last, when the members have their start values and the timers are connected.
    initConfig(config, channel);
}

QLuAlarmClockModel::~QLuAlarmClockModel() = default;

const bool* QLuAlarmClockModel::pGetFeatureTable() const
{
    static const bool s_aboFeatures[enFeatureCount] = {true, false, false, true, false, false, true, false};
    return s_aboFeatures;
}

const sAlarmWeekDay_t& QLuAlarmClockModel::weekDay(int day) const
{
    CheckArrayIndex(day, enWeekDayCount);
    return m_PersistentConfig.WEEKDAYS[day];
}

sAlarmWeekDay_t& QLuAlarmClockModel::day(int day)
{
    CheckArrayIndex(day, enWeekDayCount);
    return m_PersistentConfig.WEEKDAYS[day];
}

QVariant& QLuAlarmClockModel::doValue(int key, QVariant& v, Selector_t sel) const
{
    if (boWeekDayKey(key) && !boWeekDay(sel)) {
        logBadWeekDay(key, sel);
        return v;
    }
    switch (key) {
    case 100:
    case 150:
    case 700:
        v = tr("Wecker", "Titeltext AlarmClock");
        break;
    case 152:
        v = tr("Wecker", "Funktionstext AlarmClock");
        break;
    case 153:
    case 18021:
    case 18022:
        v = 0;
        break;
    case 500:
        v = m_boPersistentConfigured ? 0 : 1;
        break;
    case enKeyWakeUpTime:
        v = weekDay(sel).wakeUpTime;
        break;
    case enKeyActiveDays: {
        // Bit 0 is Monday, bit 6 Sunday: Monday and Wednesday active give 1 | 4 = 5.
        uint mask = 0;
        for (int d = 0; d < enWeekDayCount; ++d)
            if (weekDay(d).boAlarmClockActive)
                mask |= 1u << d;
        v = mask;
        break;
    }
    case enKeySoundActive:
        v = weekDay(sel).boSoundActive;
        break;
    case enKeyActions: {
        const sAlarmWeekDay_t& wd = weekDay(sel);
        // Release and deactivate on, the other two off, give 0x01 | 0x04 = 5.
        uint mask = 0;
        if (wd.boReleaseActive)
            mask |= enActionRelease;
        if (wd.boSnoozeActive)
            mask |= enActionSnooze;
        if (wd.boDeactiveActive)
            mask |= enActionDeactivate;
        if (wd.boHurryAheadActive)
            mask |= enActionHurryAhead;
        v = mask;
        break;
    }
    case enKeyReleaseValue:
        v = weekDay(sel).vReleaseValue;
        break;
    case enKeySnoozeValue:
        v = weekDay(sel).vSnoozeValue;
        break;
    case enKeyDeactivateValue:
        v = weekDay(sel).vDeactivateValue;
        break;
    case enKeyHurryAheadValue:
        v = weekDay(sel).vHurryAheadValue;
        break;
    case enKeyHurryAheadTime:
        v = weekDay(sel).hurryAheadTime;
        break;
    case enKeyDptType:
        v = uint(m_PersistentConfig.m_enDPTType);
        break;
    default:
        break;
    }
    return v;
}

// Every key counts as taken, so the base class never sees one.
bool QLuAlarmClockModel::doSetVal(int key, const QVariant& v, Selector_t sel)
{
    if (boWeekDayKey(key) && !boWeekDay(sel)) {
        logBadWeekDay(key, sel);
        // Leaves before the settings are written at the end, and still reports the key as taken.
        return true;
    }
    switch (key) {
    case enKeyWakeUpTime:
        day(sel).wakeUpTime = v.toTime();
        startAlarmClock();
        break;
    case enKeyActiveDays: {
        // Sets all seven days at once: a mask of 0x60 leaves only Saturday and Sunday active, and
        // a value that is no number counts as 0 and turns every day off.
        const uint mask = v.toUInt();
        for (int d = 0; d < enWeekDayCount; ++d)
            day(d).boAlarmClockActive = (mask & (1u << d)) != 0;
        startAlarmClock();
        break;
    }
    case enKeySoundActive:
        day(sel).boSoundActive = v.toBool();
        break;
    case enKeyActions: {
        const uint mask = v.toUInt();
        sAlarmWeekDay_t& wd = day(sel);
        wd.boReleaseActive = (mask & enActionRelease) != 0;
        wd.boSnoozeActive = (mask & enActionSnooze) != 0;
        wd.boDeactiveActive = (mask & enActionDeactivate) != 0;
        wd.boHurryAheadActive = (mask & enActionHurryAhead) != 0;
        break;
    }
    case enKeyReleaseValue:
        day(sel).vReleaseValue = v;
        break;
    case enKeySnoozeValue:
        day(sel).vSnoozeValue = v;
        break;
    case enKeyDeactivateValue:
        day(sel).vDeactivateValue = v;
        break;
    case enKeyHurryAheadValue:
        day(sel).vHurryAheadValue = v;
        break;
    case enKeyHurryAheadTime:
        day(sel).hurryAheadTime = v.toTime();
        startAlarmClock();
        break;
    case enKeyCopyToActiveDays:
        copyToActiveDays(v.toUInt());
        break;
    default:
        break;
    }
    // Reached by every key that passed the weekday check; without a handler the change stays in
    // memory only.
    if (QLuModelHandler* pHandler = pGetModelHandler())
        pHandler->writePersistentSettings(this);
    return true;
}

QVariant& QLuAlarmClockModel::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // An unknown key or a bad weekday leaves v as it came in, so the caller should pass an empty
    // one: a valid value left in it would be returned as the answer and the base class not asked.
    doValue(key, v, sel);
    return v.isValid() ? v : QLuListElementModel::doValueChain(key, v, sel);
}

bool QLuAlarmClockModel::doSetValChain(int key, const QVariant& v, Selector_t sel)
{
    return doSetVal(key, v, sel);
}

// The active flag itself is never copied: the source day stays on or off as it was.
void QLuAlarmClockModel::copyToActiveDays(uint source)
{
    // A source of 7 or more copies nothing, and startAlarmClock runs all the same. With source 0
    // and Monday, Tuesday and Friday active, Tuesday and Friday take over Monday's times, actions
    // and values.
    if (source < enWeekDayCount) {
        // A copy, not a reference, since the loop may also write the source day's own entry.
        const sAlarmWeekDay_t from = weekDay(int(source));
        for (sAlarmWeekDay_t& to : m_PersistentConfig.WEEKDAYS) {
            if (!to.boAlarmClockActive)
                continue;
            to = from;
            // The assignment has just brought the source's flag along; an inactive source would
            // otherwise switch this day off.
            to.boAlarmClockActive = true;
        }
    }
    startAlarmClock();
}

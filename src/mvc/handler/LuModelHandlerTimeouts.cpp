/*
 * Takes the display from operation back to the start position and on to screen saver or standby,
 * in two timed stages. When the operation timeout ends, the focus goes home and the system delay
 * starts; when that ends, the system model takes the focus. Starting one timer stops the other,
 * and the cleaning lock keeps both from being started. A backlight data point that is on holds up
 * both stages. The knob's light follows the focused model's colour scheme.
 */
#include "mvc/handler/LuModelHandler.h"

#include <iterator>

#include "ipc/events/LuDataPointEvents.h"
#include "mvc/system/LuSystemModel.h"
#include "util/LuLog.h"

namespace {
// Colour scheme of the system model: screen saver or standby, the knob goes dark.
enum : u8_t { cSchemeSystem = 8 };
// The rotary push module's light is data point 1 of channel 0.
enum : u8_t { cKnobChannel = 0, cKnobLightIndex = 1 };

// Night colours of the schemes 0 to 4; the day colour is always 7 higher.
const u32_t s_au32NightColor[] = {7, 1, 2, 4, 5};
enum : u32_t { cDayColorOffset = 7 };

QString strBool(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

void stopIfActive(QLuTimer* pTimer)
{
    if (pTimer && pTimer->isActive())
        pTimer->stop();
}
}

// A key that nobody answers reads as false, so without a system model the backlight counts as off.
bool QLuModelHandler::boSystemFlag(int key) const
{
    QVariant v;
    return value(key, v, cNoSelector).toBool();
}

// An unanswered key reads as 0, which startSysDelayTimeout takes as no delay wanted.
int QLuModelHandler::iSystemInt(int key) const
{
    QVariant v;
    return value(key, v, cNoSelector).toInt();
}

QString QLuModelHandler::strStateNames() const
{
    return QStringLiteral("%1, %2").arg(
        QString::fromLatin1(EnumValToKey(staticMetaObject, "enState_t", m_enState)),
        QString::fromLatin1(EnumValToKey(staticMetaObject, "enDisplayState_t", m_enDisplayState)));
}

void QLuModelHandler::startTimeout()
{
    LU_LOG(enLogItemModelHandler, enLogModeExtraVerbose,
           QStringLiteral("startTimeout: blocked: %1, %2").arg(strBool(m_boCleaningLock), strStateNames()));
    if (m_boCleaningLock)
        return;
    // At home the wait for screen saver or standby begins, elsewhere the operation timeout. Away
    // from home in the system state neither is started.
    if ((m_enDisplayState == enDisplayStateNormal || m_enDisplayState == enDisplayStatePrimary)
        && boHomeModelHasFocus())
        startSysDelayTimeout();
    else if (m_enState != enStateSystem)
        startOperationTimeout();
}

void QLuModelHandler::startOperationTimeout()
{
    LU_LOG(enLogItemModelHandler, enLogModeExtraVerbose,
           QStringLiteral("startOperationTimeout: timeout = %1, blocked = %2")
               .arg(m_boCleaningLock ? -1 : s_sStaticConfig.i32OperationTimeout)
               .arg(strBool(m_boCleaningLock)));
    // The timer must have been created by now. Under the cleaning lock it is not started, and the
    // log shows -1 as its time.
    if (!m_boCleaningLock)
        m_pOperationTimeout->start(s_sStaticConfig.i32OperationTimeout);
    stopIfActive(m_pSysTimeout);
}

void QLuModelHandler::startSysDelayTimeout()
{
    // Stopped before the lock is checked, so this timer ends in either case.
    stopIfActive(m_pOperationTimeout);
    if (m_boCleaningLock) {
        stopIfActive(m_pSysTimeout);
        return;
    }
    const bool boScreenSaver = boSystemFlag(enSysKeyScreenSaverActive);
    // One flag picks both the delay and the name in the log, so the two cannot disagree.
    const int delay = iSystemInt(boScreenSaver ? enSysKeyScreenSaverDelay : enSysKeyStandbyDelay);
    const QString kind = boScreenSaver ? QStringLiteral("ScreenSaver") : QStringLiteral("Standby");
    if (delay != 0) {
        // Recorded first: the record's stamp then never stands later than the delay's start.
        LU_LOG(enLogItemModelHandler, enLogModeExtraVerbose,
               QStringLiteral("SysDelayTimeout started (%2 ms; %1 delay)").arg(kind).arg(delay));
        m_pSysTimeout->start(delay);
    } else {
        LU_LOG(enLogItemModelHandler, enLogModeExtraVerbose,
               QStringLiteral("SysDelayTimeout is 0: timer not started (no %1)").arg(kind));
    }
}

void QLuModelHandler::OperationTimeoutOver()
{
    // While the backlight is held on, the model on the screen keeps its place and no timer is
    // started anew. Switching the data point off later sends the focus home and starts the delay,
    // in changedDptBacklight.
    const bool boHeld = boSystemFlag(enSysKeyBacklightOn);
    LU_LOG(enLogItemModelHandler, enLogModeExtraVerbose,
           QStringLiteral("OperationTimeoutOver (Naeherungs-Dpt %1)")
               .arg(boHeld ? QStringLiteral("On") : QStringLiteral("Off")));
    if (!boHeld) {
        focusHome(true, false);
        startSysDelayTimeout();
    }
    // Needed for the held case; on the other path startSysDelayTimeout has already stopped the
    // timer.
    stopIfActive(m_pOperationTimeout);
}

void QLuModelHandler::SysDelayTimeoutOver()
{
    if (!boSystemFlag(enSysKeyBacklightOn)) {
        LU_LOG(enLogItemModelHandler, enLogModeExtraVerbose, QStringLiteral("SysDelayTimeoutOver activate system"));
        // The system model's controller starts the screen saver or the standby itself.
        setFocus(m_pSystemModel, true);
        // From here on new messages wait in the list and startTimeout starts no operation timeout,
        // until focusHome sets the normal state again.
        setState(enStateSystem);
        // Cleared by hand, because entering the system state does not go through setDisplayState,
        // which otherwise ends the lock.
        m_boCleaningLock = false;
        m_OperationEventQueue.clearBusyMark();
    }
    stopIfActive(m_pOperationTimeout);
    stopIfActive(m_pSysTimeout);
}

void QLuModelHandler::setBusy(bool boBusy)
{
    m_OperationEventQueue.setBusy(boBusy);
}

void QLuModelHandler::changedDptBacklight(bool on)
{
    LU_LOG(enLogItemBackLight, enLogModeSpare,
           QStringLiteral("changedDptBacklight  IN: backlight switched %1, %2")
               .arg(on ? QStringLiteral("on") : QStringLiteral("off"), strStateNames()));
    // Switching on in the normal state leaves the model on the screen and only starts the fitting
    // timeout. Switching off goes to the start position from any state.
    if (on) {
        if (m_enState != enStateNormal) {
            LU_LOG(enLogItemBackLight, enLogModeVerbose,
                   QStringLiteral("changedDptBacklight: backlight switched on, restart operation"));
            focusHome(true, true);
        }
        // Runs after focusHome, which has set the normal state; in the system state the operation
        // timeout would not be started.
        startTimeout();
    } else {
        focusHome(true, false);
        startSysDelayTimeout();
    }
    LU_LOG(enLogItemBackLight, enLogModeExtraVerbose, QStringLiteral("changedDptBacklight OUT: ") + strStateNames());
}

void QLuModelHandler::changedDptDayNight(bool day)
{
    LU_LOG(enLogItemBackLight, enLogModeVerbose,
           QStringLiteral("changedDptDayNight: Day/Night switched %1, %2 (Model: %3)")
               .arg(day ? QStringLiteral("day") : QStringLiteral("night"), strStateNames(),
                    m_pFocusedModel ? strClassName(m_pFocusedModel) : QStringLiteral("<none>")));
    // The argument serves the log only. The colour is worked out from the system model's day mode,
    // which must already hold the new value.
    updateKnobLight();
}

void QLuModelHandler::updateKnobLight()
{
    // Without a focused model there is no scheme to go by, and the light stays as it is.
    if (!m_pFocusedModel)
        return;
    const u8_t scheme = m_pFocusedModel->u8GetColorScheme();
    u32_t color = 0;
    // Schemes 0 to 4 have a table entry. Scheme 8 keeps the 0 from above and is sent as dark; any
    // other, such as 6, sends nothing and leaves the light alone.
    if (scheme < std::size(s_au32NightColor)) {
        // Scheme 2 gives 2 at night and 2 + 7 = 9 by day.
        color = s_au32NightColor[scheme];
        if (boSystemFlag(enSysKeyBacklightDayMode))
            color += cDayColorOffset;
    } else if (scheme != cSchemeSystem) {
        return;
    }
    // Sent on every update: the module may have lost its colour in the meantime.
    postEventToControllayer(new QLuI2CSetColorDrehDrueckEvent(color, cKnobChannel, cKnobLightIndex));
}

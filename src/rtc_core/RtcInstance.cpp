/*
 * Holds the centre of the core: the data point store with its handler table, the observer list,
 * the timer slots and the life cycle of an instance. Each write runs through RTC_SetDataPoint,
 * which filters, stores, notifies the observers and then calls the handler, and handlers write
 * further values by the same route. Timers are one-shot and come back through a callback per slot
 * to OnTimer, which passes them to the responsible part. The callback table and the observers are
 * global to the process and survive RTC_Stop, while everything else lives in the instance. The
 * callback table must be set before RTC_Start, or no timer is armed.
 */
#include "rtc_core/RtcCoreInternal.h"

#include <string.h>

namespace {

// Marks a handler that must wait until a valid room temperature is known.
enum { RTC_DP_FLAG_REQUEST = 0x01 };

typedef void (*RTC_Handler_t)(RTC_Instance_t* pInst, RIO_Variant_t value);

typedef struct
{
    u_int8_t ucFlags;
    RTC_Handler_t pfnHandler;
} RIO_DataPointDesc_t;

// Position is the data point number. The array length is fixed, so a missing entry would silently
// become RIO_TYPE_NONE at the end and shift the types after the gap.
const u_int8_t RIO_aDataPointType[RIO_DATAPOINT_COUNT] = {
    RIO_TYPE_NONE, RIO_TYPE_U8,   RIO_TYPE_U8,   RIO_TYPE_U8,   RIO_TYPE_U8, // 1-4 actuating values
    RIO_TYPE_BOOL, // 5 on/off
    RIO_TYPE_I16,  RIO_TYPE_I16,  RIO_TYPE_I16, // 6-8 temperatures
    RIO_TYPE_BOOL, // 9 malfunction
    RIO_TYPE_I16,  RIO_TYPE_I16, // 10-11
    RIO_TYPE_U8,   RIO_TYPE_U8, // 12-13 operating modes
    RIO_TYPE_BOOL, RIO_TYPE_BOOL, RIO_TYPE_BOOL, RIO_TYPE_BOOL, // 14-17
    RIO_TYPE_BOOL, RIO_TYPE_BOOL, RIO_TYPE_BOOL, // 18-20
    RIO_TYPE_U8,   RIO_TYPE_U8, // 21-22 fan level
    RIO_TYPE_BOOL, RIO_TYPE_BOOL, RIO_TYPE_BOOL, RIO_TYPE_BOOL, RIO_TYPE_BOOL, // 23-27
    RIO_TYPE_I16, // 28 base set point
    RIO_TYPE_BOOL, RIO_TYPE_BOOL, RIO_TYPE_BOOL, // 29-31
    RIO_TYPE_I16, // 32 outdoor
    RIO_TYPE_BOOL, RIO_TYPE_BOOL, RIO_TYPE_BOOL, RIO_TYPE_BOOL, RIO_TYPE_BOOL, // 33-37
    RIO_TYPE_I16, // 38 set point sub
    RIO_TYPE_I8,   RIO_TYPE_I8, // 39-40 steps
    RIO_TYPE_BOOL, RIO_TYPE_BOOL, // 41-42
    RIO_TYPE_U8,   RIO_TYPE_U8, // 43-44 fan level
    RIO_TYPE_U16, // 45 RHCC status
    RIO_TYPE_U8, // 46 HVAC status
    RIO_TYPE_BOOL // 47 heartbeat
};

// Same order as the type table. A null handler means that a write is stored and reported but
// starts nothing in the core.
const RIO_DataPointDesc_t RIO_aDataPointDesc[RIO_DATAPOINT_COUNT] = {
    {0, nullptr}, // 0
    {0, nullptr},
    {0, nullptr},
    {0, nullptr},
    {0, nullptr}, // 1-4
    {0, RTC_OnOnOff}, // 5
    {0, nullptr}, // 6
    {0, RTC_OnExternalTemp1}, // 7
    {0, RTC_OnExternalTemp2}, // 8
    {0, nullptr}, // 9
    {0, RTC_OnLocalTemperature}, // 10
    {0, nullptr}, // 11
    {0, RTC_OnOpModeNormal}, // 12
    {0, RTC_OnOpModeOverride}, // 13
    {0, RTC_OnWindowContact}, // 14
    {0, RTC_OnPresence}, // 15
    {0, nullptr},
    {0, nullptr}, // 16-17
    {0, RTC_OnMinimalValueActive}, // 18
    {0, RTC_OnSwitchHeatingCooling}, // 19
    {0, RTC_OnFanLevelMan}, // 20
    {0, nullptr}, // 21
    {0, RTC_OnFanLevelState}, // 22
    {0, nullptr},
    {0, nullptr},
    {0, nullptr},
    {0, nullptr},
    {0, nullptr}, // 23-27
    {0, RTC_OnBaseSetpoint}, // 28
    {0, RTC_OnResetManualControls}, // 29
    {0, RTC_OnDewpointAlert}, // 30
    {0, RTC_OnCondensateAlert}, // 31
    {0, RTC_OnOutdoorTemperature}, // 32
    {0, nullptr},
    {0, nullptr},
    {0, nullptr},
    {0, nullptr}, // 33-36
    {RTC_DP_FLAG_REQUEST, RTC_OnOnOffReq}, // 37
    {0, nullptr}, // 38
    {RTC_DP_FLAG_REQUEST, RTC_OnSetpointStepReq}, // 39
    {0, RTC_OnSetpointStepRes}, // 40
    {RTC_DP_FLAG_REQUEST, RTC_OnSwitchHeatingCoolingReq}, // 41
    {RTC_DP_FLAG_REQUEST, RTC_OnFanLevelManReq}, // 42
    {RTC_DP_FLAG_REQUEST, RTC_OnFanLevelReq}, // 43
    {0, RTC_OnFanLevelRes}, // 44
    {0, nullptr},
    {0, nullptr},
    {0, nullptr} // 45-47
};

// Only the address is held, so the host can change the table's entries after registering it.
const RTC_OsCallbacks_t* s_pOsCallbacks = nullptr;
// Being static it starts zeroed, which makes each slot free: a slot counts as taken once pfnWrite
// is set.
RTC_Observer_t s_aObservers[RTC_OBSERVER_COUNT];

RTC_Instance_t* InstanceOf(void* pContext)
{
    return static_cast<RTC_Instance_t*>(pContext);
}

void OnTimer(void* pContext, u_int8_t ucSlot)
{
    RTC_Instance_t* pInst = InstanceOf(pContext);
    if (!pInst)
        return;
    // A one-shot timer that has fired runs no more: a stale id must never be killed, it
    // may by now name another timer of the host.
    pInst->ausTimerId[ucSlot] = 0;
    switch (ucSlot) {
    case RTC_TIMER_CONTROL_CYCLE:
        RTC_OnControlCycleTimer(pInst);
        break;
    case RTC_TIMER_MONITOR_LOCAL:
        RTC_OnMonitorTimer(pInst, 0);
        break;
    case RTC_TIMER_MONITOR_EXTERNAL_1:
        RTC_OnMonitorTimer(pInst, 1);
        break;
    case RTC_TIMER_MONITOR_EXTERNAL_2:
        RTC_OnMonitorTimer(pInst, 2);
        break;
    case RTC_TIMER_SEND_SETPOINT:
        RTC_OnSendSetpointTimer(pInst);
        break;
    case RTC_TIMER_OUTPUT_HEATING:
        RTC_OnOutputTimer(pInst, RTC_STAGE_HEATING);
        break;
    case RTC_TIMER_OUTPUT_ADD_HEATING:
        RTC_OnOutputTimer(pInst, RTC_STAGE_ADD_HEATING);
        break;
    case RTC_TIMER_OUTPUT_COOLING:
        RTC_OnOutputTimer(pInst, RTC_STAGE_COOLING);
        break;
    case RTC_TIMER_OUTPUT_ADD_COOLING:
        RTC_OnOutputTimer(pInst, RTC_STAGE_ADD_COOLING);
        break;
    case RTC_TIMER_FAN_AUTOMATIC:
        RTC_OnFanAutomaticTimer(pInst);
        break;
    case RTC_TIMER_SEND_ACTUAL_TEMP:
        RTC_OnSendActualTempTimer(pInst);
        break;
    case RTC_TIMER_HEART_BEAT:
        // Armed again before the heartbeat is written. A setting of 10 minutes gives 600000 ms,
        // spread to between 585000 and 615000 ms.
        RTC_StartTimer(pInst, RTC_TIMER_HEART_BEAT, RTC_Jitter(pInst->pConfig->usHeartBeat * 60000u, 30000));
        RTC_SetU8(pInst, RIO_HEART_BEAT, 1, true);
        break;
    // Runs once per start, after the configured delay, and asks for the inputs the instance cannot
    // know by itself. The timer is not armed again.
    case RTC_TIMER_READ_INPUTS: {
        static const u_int8_t aucCommon[] = {RIO_EXTERNAL_TEMP_1,  RIO_EXTERNAL_TEMP_2, RIO_OPMODE_OVERRIDE,
                                             RIO_CONDENSATE_ALERT, RIO_WINDOWCONTACT,   RIO_PRESENCEDETECTOR,
                                             RIO_FAHRENHEIT,       RIO_ILLUMINATION};
        // A substation asks for results that a controller computes, such as set point and fan
        // level; a controller asks for the inputs to those computations.
        static const u_int8_t aucSubstation[] = {
            RIO_ON_OFF,        RIO_MALFUNCTION_EXTERNAL_ACTTEMP, RIO_FAN_LEVEL_MAN,
            RIO_FAN_LEVEL_RES, RIO_CURRENT_SETPOINT_SUB,         RIO_CURRENT_SETPOINT_STEP_RES,
            RIO_HVAC_STATUS};
        static const u_int8_t aucController[] = {RIO_OPMODE_NORMAL,  RIO_FAN_LEVEL_STATE,
                                                 RIO_BASE_SETPOINT,  RIO_MINIMAL_VALUE_ACTIVE,
                                                 RIO_DEWPOINT_ALERT, RIO_OUTDOOR_TEMPERATURE};
        for (u_int8_t ucDp : aucCommon)
            RTC_RequestDataPoint(pInst, ucDp);
        if (RTC_IsSubstation(pInst)) {
            for (u_int8_t ucDp : aucSubstation)
                RTC_RequestDataPoint(pInst, ucDp);
        } else {
            for (u_int8_t ucDp : aucController)
                RTC_RequestDataPoint(pInst, ucDp);
            const u_int8_t ucMode = RTC_SwitchOverMode(pInst);
            // The heating/cooling object is asked for in these two modes only; in the automatic
            // and the deferred mode it is left out.
            if (ucMode == RTC_SWITCH_BY_OBJECT || ucMode == RTC_SWITCH_BY_REQUEST)
                RTC_RequestDataPoint(pInst, RIO_SWITCH_HEATING_COOLING);
        }
        break;
    }
    default:
        break;
    }
}

// The host calls back with the slot's own function, so the slot needs no lookup.
template <u_int8_t SLOT> void OnTimerSlot(u_int16_t, void* pContext)
{
    // SLOT is fixed at compile time, so the callback needs only the instance as its context, and
    // the timer id from the host goes unused.
    OnTimer(pContext, SLOT);
}

// The entry at each position must carry its own number, since RTC_StartTimer picks the callback by
// slot.
const RTC_TimerCallback_t s_apfnTimerCallback[RTC_TIMER_COUNT] = {
    OnTimerSlot<0>, OnTimerSlot<1>, OnTimerSlot<2>, OnTimerSlot<3>,  OnTimerSlot<4>,  OnTimerSlot<5>,  OnTimerSlot<6>,
    OnTimerSlot<7>, OnTimerSlot<8>, OnTimerSlot<9>, OnTimerSlot<10>, OnTimerSlot<11>, OnTimerSlot<12>, OnTimerSlot<13>};

bool_t IsDataPoint(RIO_eDataPoint_t eDataPoint)
{
    // The number may be negative as well as too large, so both ends are checked.
    const int iDp = eDataPoint;
    return iDp >= 0 && iDp < static_cast<int>(RIO_DATAPOINT_COUNT);
}

bool_t SameValue(u_int8_t ucDp, RIO_Variant_t a, RIO_Variant_t b)
{
    // Compares just the bytes the type uses; the host may leave others unset, and they must not
    // make equal values look different.
    switch (RIO_aDataPointType[ucDp]) {
    case RIO_TYPE_BOOL:
    case RIO_TYPE_U8:
    case RIO_TYPE_I8:
        return a.ucValue == b.ucValue;
    case RIO_TYPE_I16:
    case RIO_TYPE_U16:
        return a.usValue == b.usValue;
    // Without a type nothing counts as equal, so such a write is treated as a change.
    default:
        return false;
    }
}

} // namespace

// ---- registrations ----

void RTC_SetOsCallbacks(const RTC_OsCallbacks_t* pCallbacks)
{
    s_pOsCallbacks = pCallbacks;
}

bool_t RTC_AddObserver(const RTC_Observer_t* pObserver)
{
    if (!pObserver)
        return false;
    for (RTC_Observer_t& slot : s_aObservers) {
        // The same function with the same context is taken as already registered and reported as
        // success, so repeated calls use a single slot. The same function with another context
        // gets a slot of its own.
        if (slot.pfnWrite == pObserver->pfnWrite && slot.pContext == pObserver->pContext && slot.pfnWrite)
            return true;
        if (!slot.pfnWrite) {
            slot = *pObserver;
            return true;
        }
    }
    return false;
}

void RTC_ResetRegistrations(void)
{
    s_pOsCallbacks = nullptr;
    // Zeroing sets pfnWrite to null and so frees each slot.
    memset(s_aObservers, 0, sizeof(s_aObservers));
}

// ---- data points ----

void RTC_SetDataPoint(RTC_Instance_t* pInst, u_int8_t ucDp, RIO_Variant_t value, u_int8_t ucSource, bool_t boSend)
{
    // The common path for each write, from host and core alike; ucDp is not checked here and must
    // be in range. An operating mode outside its range is dropped before anything is stored, so
    // the old mode stays and no observer is told.
    if (ucDp == RIO_OPMODE_NORMAL && (value.ucValue < 1 || value.ucValue > 4))
        return;
    if (ucDp == RIO_OPMODE_OVERRIDE && value.ucValue > 4)
        return;
    // Core writes do not touch these two fields, so nested writes made by the handler still show
    // the host data point that set them off.
    if (ucSource != RTC_SOURCE_CORE) {
        pInst->usLastSource = ucSource;
        pInst->usLastDataPoint = ucDp;
    }
    // Stored first, because observers and handlers may read the data point back from the instance.
    pInst->aValues[ucDp] = value;
    // The observers come before the handler, so they see a cause before the follow-up writes it
    // leads to.
    for (const RTC_Observer_t& slot : s_aObservers) {
        if (slot.pfnWrite)
            slot.pfnWrite(pInst, static_cast<RIO_eDataPoint_t>(ucDp), value, ucSource, boSend, slot.pContext);
    }
    // Handlers read the configuration: on an instance that has none yet a write only
    // stores and notifies.
    const RIO_DataPointDesc_t& desc = RIO_aDataPointDesc[ucDp];
    // A request that arrives without a valid temperature has been stored and reported by now, but
    // is not carried out later.
    if (desc.pfnHandler && pInst->pConfig
        && (!(desc.ucFlags & RTC_DP_FLAG_REQUEST) || RTC_HasFlag(pInst, RTC_FLAG_TEMP_VALID)))
        desc.pfnHandler(pInst, value);
    // Back to the neutral value, so that later writes from timers are not put down to this source.
    if (ucSource != RTC_SOURCE_CORE) {
        pInst->usLastSource = 0xFF;
        pInst->usLastDataPoint = 0xFF;
    }
}

void RTC_SetU8(RTC_Instance_t* pInst, u_int8_t ucDp, u_int8_t ucValue, bool_t boSend)
{
    // Clearing all four bytes first gives the unused ones a fixed value for observers that read a
    // wider member.
    RIO_Variant_t v;
    v.ulValue = 0;
    v.ucValue = ucValue;
    RTC_SetDataPoint(pInst, ucDp, v, RTC_SOURCE_CORE, boSend);
}

void RTC_SetI8(RTC_Instance_t* pInst, u_int8_t ucDp, int8_t scValue, bool_t boSend)
{
    RIO_Variant_t v;
    v.ulValue = 0;
    v.scValue = scValue;
    RTC_SetDataPoint(pInst, ucDp, v, RTC_SOURCE_CORE, boSend);
}

void RTC_SetI16(RTC_Instance_t* pInst, u_int8_t ucDp, int16_t ssValue, bool_t boSend)
{
    RIO_Variant_t v;
    v.ulValue = 0;
    v.ssValue = ssValue;
    RTC_SetDataPoint(pInst, ucDp, v, RTC_SOURCE_CORE, boSend);
}

void RTC_SetU16(RTC_Instance_t* pInst, u_int8_t ucDp, u_int16_t usValue, bool_t boSend)
{
    RIO_Variant_t v;
    v.ulValue = 0;
    v.usValue = usValue;
    RTC_SetDataPoint(pInst, ucDp, v, RTC_SOURCE_CORE, boSend);
}

void RTC_RequestDataPoint(RTC_Instance_t* pInst, u_int8_t ucDp)
{
    // Slots without a read callback are passed over; if no observer has one, the request goes
    // nowhere.
    for (const RTC_Observer_t& slot : s_aObservers) {
        if (slot.pfnRead)
            slot.pfnRead(pInst, static_cast<RIO_eDataPoint_t>(ucDp));
    }
}

// A number from the host outside the table would index past the value and handler
// arrays: such writes are dropped and such reads give 0.
void RTC_WriteDataPoint(RTC_Instance_t* pInst, RIO_eDataPoint_t eDataPoint, RIO_Variant_t value, u_int8_t ucSource)
{
    if (!pInst || !IsDataPoint(eDataPoint))
        return;
    // Compared before the new value is stored. Writing 2100 over a set point of 2100 gives boSend
    // false; the observers are still called.
    const bool_t boSend =
        eDataPoint != RIO_CURRENT_SETPOINT || !SameValue(eDataPoint, value, pInst->aValues[eDataPoint]);
    RTC_SetDataPoint(pInst, eDataPoint, value, ucSource, boSend);
}

RIO_Variant_t RTC_GetDataPointValue(const RTC_Instance_t* pInst, RIO_eDataPoint_t eDataPoint)
{
    // Gives a clean zero for a null instance too, so a caller cannot tell this from a stored 0.
    if (!pInst || !IsDataPoint(eDataPoint)) {
        RIO_Variant_t none;
        none.ulValue = 0;
        return none;
    }
    return pInst->aValues[eDataPoint];
}

u_int8_t RTC_GetDataPointType(RIO_eDataPoint_t eDataPoint)
{
    if (!IsDataPoint(eDataPoint))
        return RIO_TYPE_NONE;
    return RIO_aDataPointType[eDataPoint];
}

bool_t RTC_IsStageConfigured(const RTC_Instance_t* pInst, u_int8_t ucStage)
{
    // The bits of the two middle stages are swapped against their numbers: 2 tests 0x04 and 3
    // tests 0x02. An output byte of 0x05 therefore has stages 1 and 2.
    static const u_int8_t aucBit[] = {0x01, 0x04, 0x02, 0x08};
    // The range check has to come before the table is read, as stage 0 would give index -1.
    if (!pInst || !pInst->pConfig || ucStage < 1 || ucStage > 4)
        return false;
    return (pInst->pConfig->ucActuatingValueOutput & aucBit[ucStage - 1]) != 0;
}

// ---- unit ----

u_int8_t RTC_UnitOfConfig(u_int8_t ucConfigSubstation)
{
    // Bits above the lowest two belong to other settings and are ignored: 0x06 is a substation,
    // 0x07 a single unit.
    const u_int8_t ucUnit = ucConfigSubstation & 0x03;
    return ucUnit == 3 ? static_cast<u_int8_t>(RTC_UNIT_SINGLE) : ucUnit;
}

bool_t RTC_IsSubstation(const RTC_Instance_t* pInst)
{
    return RTC_UnitOfConfig(pInst->pConfig->ucConfigSubstation) == RTC_UNIT_SUBSTATION;
}

bool_t RTC_IsMainUnit(const RTC_Instance_t* pInst)
{
    return RTC_UnitOfConfig(pInst->pConfig->ucConfigSubstation) == RTC_UNIT_MAIN;
}

u_int8_t RTC_ConfiguredDirections(const RTC_Instance_t* pInst)
{
    return pInst->pConfig->ucConfig1 & 0x03;
}

u_int8_t RTC_SwitchOverMode(const RTC_Instance_t* pInst)
{
    return pInst->pConfig->ucConfig2 & 0x60;
}

int16_t RTC_Saturate16(int32_t slValue)
{
    if (slValue > 32767)
        return 32767;
    // -32768 is cut to -32767 as well, so the range is the same on both sides of zero.
    if (slValue < -32767)
        return -32767;
    return static_cast<int16_t>(slValue);
}

// ---- timers ----

u_int32_t RTC_Jitter(u_int32_t ulPeriod, u_int32_t ulSpread)
{
    // A period of 0 stays 0, and large numbers are passed through unchanged, which keeps the sums
    // below inside 32 bits.
    if (ulPeriod == 0 || ulPeriod >= 0x3FFFFFFF || ulSpread >= 0x3FFFFFFF)
        return ulPeriod;
    // Without a random source half the spread is used, and the normal case below then returns
    // exactly the period when the spread is even.
    u_int32_t ulR = (s_pOsCallbacks && s_pOsCallbacks->pfnRandom) ? s_pOsCallbacks->pfnRandom(ulSpread) : ulSpread / 2;
    if (ulR > ulSpread)
        ulR = ulSpread;
    // Taking off half the spread would reach zero or wrap around here, so the period is only
    // lengthened: 10000 with a spread of 30000 gives 10000 to 25000.
    if (ulSpread / 2 >= ulPeriod)
        return ulPeriod + ulR / 2;
    // Centred on the period: 60000 with a spread of 30000 gives 45000 to 75000.
    return ulPeriod - ulSpread / 2 + ulR;
}

void RTC_StartTimer(RTC_Instance_t* pInst, u_int8_t ucSlot, u_int32_t ulPeriodMs)
{
    // Done even if no timer can be started afterwards, so the old timer of the slot ends in any
    // case.
    RTC_KillTimer(pInst, ucSlot);
    if (!s_pOsCallbacks || !s_pOsCallbacks->pfnStartTimer)
        return;
    // Cleared so that a host which fails without writing an id leaves the slot marked as not
    // running.
    pInst->ausTimerId[ucSlot] = 0;
    s_pOsCallbacks->pfnStartTimer(&pInst->ausTimerId[ucSlot], ulPeriodMs, s_apfnTimerCallback[ucSlot], pInst);
}

void RTC_KillTimer(RTC_Instance_t* pInst, u_int8_t ucSlot)
{
    // Makes it harmless to kill a slot that never ran or has already fired, which callers rely on.
    if (pInst->ausTimerId[ucSlot] == 0)
        return;
    if (s_pOsCallbacks && s_pOsCallbacks->pfnKillTimer)
        s_pOsCallbacks->pfnKillTimer(&pInst->ausTimerId[ucSlot]);
    // Cleared here too, so the slot is free whether or not the host resets the id or offers a kill
    // function.
    pInst->ausTimerId[ucSlot] = 0;
}

// ---- life cycle ----

void RTC_InitInstance(RTC_Instance_t* pInst, RTC_Config_t* pConfig)
{
    // Links the parts and fills in defaults, without starting timers or writing data points.
    // Nothing is changed if an argument is null.
    if (!pInst || !pConfig)
        return;
    pInst->pConfig = pConfig;
    pInst->sStateMachine.pConfig = pConfig;
    pInst->sStateMachine.pInstance = pInst;
    // Has to point into this very instance, so an initialised instance must not be copied or moved
    // in memory.
    pInst->sStateMachine.pucState = &pInst->sMode.ucState;
    pInst->sSetpoint.pConfig = pConfig;
    pInst->sSetpoint.pInstance = pInst;
    pInst->sControl.pConfig = pConfig;
    pInst->sControl.pInstance = pInst;
    pInst->sMode.pConfig = pConfig;
    pInst->sMode.pInstance = pInst;
    pInst->sFan.pConfig = pConfig;
    pInst->sFan.pInstance = pInst;
    pInst->sOutput.pConfig = pConfig;
    pInst->sOutput.pInstance = pInst;

    pInst->sSetpoint.ssSetpoint = RTC_NO_TEMP;
    pInst->ssActualTemp = RTC_NO_TEMP;
    pInst->ssLastSentActualTemp = RTC_NO_TEMP;
    pInst->ssOutdoorTemp = RTC_NO_TEMP;
    pInst->usLastSource = 0xFF;
    pInst->usLastDataPoint = 0xFF;
    // The direction is still open at this point and is decided later from the configuration and
    // the inputs.
    pInst->sMode.ucHeatCool = RTC_UNDECIDED;
    pInst->sMode.ucStageActive = 0;
    pInst->sSetpoint.ssBaseShift = 0;
    pInst->sSetpoint.ssManualShift = 0;
    memset(pInst->sOutput.aucPwmCounter, 0, sizeof(pInst->sOutput.aucPwmCounter));
    memset(pInst->sControl.aucRestart, 0, sizeof(pInst->sControl.aucRestart));
    pInst->sFan.ucSkipReset = 0;
    pInst->sFan.ucReevaluate = 0;
    pInst->ucFanRequestPending = 0;
    pInst->sStateMachine.ucComfortOnRequest = 1;

    // One set point for both directions: the shared value replaces both comfort set points in the
    // configuration itself. Values outside 1 to 7000 leave the two as configured.
    if ((pConfig->ucConfig1 & 0x03) == 3 && (pConfig->ucBaseSetpointConfig & 0x80)
        && pConfig->ssSpSingleSetpointMode > 0 && pConfig->ssSpSingleSetpointMode < 7001) {
        pConfig->ssSpHeatingComfort = pConfig->ssSpSingleSetpointMode;
        pConfig->ssSpCoolingComfort = pConfig->ssSpSingleSetpointMode;
    }
    if (pConfig->usTimeoutOffH == 0)
        pConfig->usTimeoutOffH = 60;
    if (pConfig->usTimeoutOffC == 0)
        pConfig->usTimeoutOffC = 60;
    // Pairs each stage's type with the address of its first parameter, so the default below is
    // written into the configuration and not into a copy.
    struct
    {
        u_int8_t ucType;
        u_int8_t* pucParam;
    } aStage[] = {{pConfig->ucControllerTypeHeating, &pConfig->ucControllerParamHeating1},
                  {pConfig->ucControllerTypeCooling, &pConfig->ucControllerParamCooling1},
                  {pConfig->ucControllerTypeAddHeating, &pConfig->ucControllerParamAddHeating1},
                  {pConfig->ucControllerTypeAddCooling, &pConfig->ucControllerParamAddCooling1}};
    for (auto& stage : aStage) {
        // For two-point control a parameter of 0 becomes 5; the PI types keep their 0.
        if ((stage.ucType == RTC_CTRL_TWO_POINT_SWITCHING || stage.ucType == RTC_CTRL_TWO_POINT_CONTINUOUS)
            && *stage.pucParam == 0)
            *stage.pucParam = 5;
    }
    u_int8_t* apucMax[] = {&pConfig->ucMaxActuatingValueHeating, &pConfig->ucMaxActuatingValueCooling,
                           &pConfig->ucMaxActuatingValueAddHeating, &pConfig->ucMaxActuatingValueAddCooling};
    for (u_int8_t* pucMax : apucMax) {
        // 0 is taken as not configured and becomes the full 255, as it would otherwise be a
        // maximum that permits no output.
        if (*pucMax == 0)
            *pucMax = 255;
    }
    pInst->usFlags |= RTC_FLAG_INITIALISED;
}

void RTC_Start(RTC_Instance_t* pInst)
{
    // Needs an earlier RTC_InitInstance. The order below is: start values, timers, configuration
    // checks, start state, inputs and finally the first outputs.
    if (!pInst || !pInst->pConfig || !RTC_HasFlag(pInst, RTC_FLAG_INITIALISED))
        return;
    RTC_Config_t* pCfg = pInst->pConfig;

    // Forgets the ids without killing the timers, so a running instance has to go through RTC_Stop
    // before it is started again.
    memset(pInst->ausTimerId, 0, sizeof(pInst->ausTimerId));
    // The four start values go out with boSend false. The write to the local temperature also runs
    // its handler, with 32767 as the value.
    RTC_SetI16(pInst, RIO_ACTUAL_TEMP, RTC_UNKNOWN_TEMP, false);
    RTC_SetI16(pInst, RIO_LOCAL_TEMPERATURE, RTC_UNKNOWN_TEMP, false);
    RTC_SetI16(pInst, RIO_CURRENT_SETPOINT, RTC_UNKNOWN_TEMP, false);
    RTC_SetI16(pInst, RIO_CURRENT_SETPOINT_SUB, RTC_UNKNOWN_TEMP, false);

    if (pCfg->usTmrIValueUpdatePeriod == 0)
        pCfg->usTmrIValueUpdatePeriod = 60;
    // The setting is in seconds, hence the factor 1000; the other periodic settings are in minutes
    // and use 60000.
    RTC_StartTimer(pInst, RTC_TIMER_CONTROL_CYCLE, pCfg->usTmrIValueUpdatePeriod * 1000u);
    if (pCfg->usTmrActTemp != 0) {
        const u_int8_t aucSlot[] = {RTC_TIMER_MONITOR_LOCAL, RTC_TIMER_MONITOR_EXTERNAL_1,
                                    RTC_TIMER_MONITOR_EXTERNAL_2};
        for (u_int8_t i = 0; i < 3; ++i) {
            // i = 0, 1, 2 tests bits 3, 4 and 5: with 0x18 the local and the first external input
            // are monitored.
            if (pCfg->ucConfig5 & (0x08 << i))
                RTC_StartTimer(pInst, aucSlot[i], RTC_Jitter(pCfg->usTmrActTemp * 60000u, 30000));
        }
    }
    if (pCfg->usTmrUpdateInternalTemperature != 0)
        RTC_StartTimer(pInst, RTC_TIMER_SEND_ACTUAL_TEMP,
                       RTC_Jitter(pCfg->usTmrUpdateInternalTemperature * 60000u, 30000));
    // A substation does not control, so it gets no set point or output timers.
    if (!RTC_IsSubstation(pInst)) {
        const u_int8_t ucDirections = RTC_ConfiguredDirections(pInst);
        if (pCfg->usTmrSendSetpointPeriodically != 0)
            RTC_StartTimer(pInst, RTC_TIMER_SEND_SETPOINT,
                           RTC_Jitter(pCfg->usTmrSendSetpointPeriodically * 60000u, 30000));
        // With both directions configured both timers run, as the direction may change during
        // operation.
        if (ucDirections == 1 || ucDirections == 3)
            RTC_StartTimer(pInst, RTC_TIMER_OUTPUT_HEATING, RTC_OutputPeriod(pInst, RTC_STAGE_HEATING));
        if (ucDirections == 2 || ucDirections == 3)
            RTC_StartTimer(pInst, RTC_TIMER_OUTPUT_COOLING, RTC_OutputPeriod(pInst, RTC_STAGE_COOLING));
        // The additional stages depend on their own output bits and not on the configured
        // directions.
        if (pCfg->ucActuatingValueOutput & 0x10)
            RTC_StartTimer(pInst, RTC_TIMER_OUTPUT_ADD_HEATING, RTC_OutputPeriod(pInst, RTC_STAGE_ADD_HEATING));
        if (pCfg->ucActuatingValueOutput & 0x40)
            RTC_StartTimer(pInst, RTC_TIMER_OUTPUT_ADD_COOLING, RTC_OutputPeriod(pInst, RTC_STAGE_ADD_COOLING));
    }
    if (pCfg->usHeartBeat != 0)
        RTC_StartTimer(pInst, RTC_TIMER_HEART_BEAT, RTC_Jitter(pCfg->usHeartBeat * 60000u, 30000));
    if (pCfg->ucDelayReadAfterInitSec == 0)
        pCfg->ucDelayReadAfterInitSec = 1;
    // Delayed by a slightly varied time; 1 second gives 850 to 1150 ms.
    RTC_StartTimer(pInst, RTC_TIMER_READ_INPUTS, RTC_Jitter(pCfg->ucDelayReadAfterInitSec * 1000u, 300));

    RTC_CheckSetpoints(pInst);
    // Rewrites just the two unit bits, for example 0x07 to 0x04. Later readers of the raw byte
    // then see the same unit as RTC_UnitOfConfig gives.
    pCfg->ucConfigSubstation =
        static_cast<u_int8_t>((pCfg->ucConfigSubstation & ~0x03) | RTC_UnitOfConfig(pCfg->ucConfigSubstation));
    RTC_WriteStartBaseSetpoint(pInst);
    RTC_SetStartState(pInst);
    RTC_SetupInputs(pInst);
    // Clears the fault at the start; a substation does not write it, but asks for it among its
    // inputs.
    if (!RTC_IsSubstation(pInst))
        RTC_SetU8(pInst, RIO_MALFUNCTION_EXTERNAL_ACTTEMP, 0, true);
    memset(pInst->sControl.aslIntegral, 0, sizeof(pInst->sControl.aslIntegral));
    pInst->ucIStepEnable = 0;
    // Set before the first outputs, so that code run from there can tell that no temperature has
    // been measured yet.
    pInst->usFlags |= RTC_FLAG_WAIT_FIRST_TEMP;
    RTC_InitialOutputs(&pInst->sControl);
    // Comes last, so handlers run by the writes above can see that the start is not finished.
    pInst->usFlags |= RTC_FLAG_STARTED;
}

void RTC_Stop(RTC_Instance_t* pInst)
{
    if (!pInst)
        return;
    // Covers all slots, as idle ones are skipped inside. The flags stay set, so the instance can
    // be started again without a new initialisation.
    for (u_int8_t ucSlot = 0; ucSlot < RTC_TIMER_COUNT; ++ucSlot)
        RTC_KillTimer(pInst, ucSlot);
}

/*
 * Keeps the operating state and the choice between heating and cooling. Handlers turn data point
 * values into events; RTC_HandleEvent gets the next state from RTC_Transition and, if that is
 * RTC_STATE_NONE, lets RTC_EvaluateState rebuild it from the data points. The direction is then
 * updated before the setpoint. State and direction depend on each other: RTC_UpdateHeatCool reads
 * the state for its rules, and a change of direction evaluates the state again. The status data
 * points are derived from the mode, direction, temperature and alerts.
 */
#include "rtc_core/RtcCoreInternal.h"

namespace {

bool_t InRange(u_int8_t ucValue, u_int8_t ucLow, u_int8_t ucHigh)
{
    return ucValue >= ucLow && ucValue <= ucHigh;
}

u_int8_t Move(bool_t boApplies, int iTarget, u_int8_t ucState)
{
    return boApplies ? static_cast<u_int8_t>(iTarget) : ucState;
}

void MalfunctionAction(RTC_Instance_t* pInst)
{
    pInst->usFlags &= static_cast<u_int16_t>(~RTC_FLAG_TEMP_VALID);
    RTC_RestartOutputTimer(pInst, true);
    // RTC_EvaluateState reads this data point last, so while it is 1 every new evaluation ends in
    // the malfunction state.
    if (RTC_U8(pInst, RIO_MALFUNCTION_EXTERNAL_ACTTEMP) == 0)
        RTC_SetU8(pInst, RIO_MALFUNCTION_EXTERNAL_ACTTEMP, 1, true);
    pInst->usFlags |= RTC_FLAG_MALFUNCTION_PENDING;
}

void RecoveryAction(RTC_Instance_t* pInst)
{
    pInst->usFlags |= RTC_FLAG_TEMP_VALID;
    RTC_RestartOutputTimer(pInst, false);
    if (RTC_U8(pInst, RIO_MALFUNCTION_EXTERNAL_ACTTEMP) == 1)
        RTC_SetU8(pInst, RIO_MALFUNCTION_EXTERNAL_ACTTEMP, 0, true);
}

// -1: no decision.
int SingleSetpointRule(const RTC_Mode_t* pMode)
{
    const RTC_Instance_t* pInst = pMode->pInstance;
    if (pInst->ssActualTemp == RTC_NO_TEMP)
        return -1;
    const int32_t slT = pInst->ssActualTemp;
    const int32_t slShifts = pInst->sSetpoint.ssBaseShift + pInst->sSetpoint.ssManualShift;
    const int32_t slHyst = pMode->pConfig->ssSingleSetpointHysteresis;
    // The threshold lies on the far side of the setpoint, which stops the direction from flipping
    // back and forth around it. With a setpoint of 2100, no shifts and a hysteresis of 50, cooling
    // changes to heating at 2050 or below, and heating changes to cooling at 2150 or above.
    switch (RTC_U8(pInst, RIO_SWITCH_HEATING_COOLING)) {
    case 0:
        return slT <= RTC_StateSetpoint(pInst, pMode->ucState, RTC_COOLING) + slShifts - slHyst ? 1 : 0;
    case 1:
        return slT >= RTC_StateSetpoint(pInst, pMode->ucState, RTC_HEATING) + slShifts + slHyst ? 0 : 1;
    default:
        return -1;
    }
}

// Heats at or below the heating setpoint, cools at or above the cooling setpoint and keeps the
// current direction in between or without a temperature. The heating limit is tested first, so it
// wins if the two limits overlap.
int DeadBandRule(const RTC_Mode_t* pMode)
{
    const RTC_Instance_t* pInst = pMode->pInstance;
    const u_int8_t ucC = RTC_U8(pInst, RIO_SWITCH_HEATING_COOLING);
    const int32_t slBase = pInst->sSetpoint.ssBaseShift;
    const int32_t slManual = pInst->sSetpoint.ssManualShift;
    const u_int8_t ucState = pMode->ucState;
    int32_t slSh = RTC_StateSetpoint(pInst, ucState, RTC_HEATING);
    int32_t slSc = RTC_StateSetpoint(pInst, ucState, RTC_COOLING);
    if (RTC_IsShiftState(ucState)) {
        int32_t slShiftH = slBase + slManual;
        int32_t slShiftC = slBase + slManual;
        // In comfort, a manual shift must not pull the opposite limit towards the room temperature
        // and so cause a switch-over. While heating with setpoints 2100 and 2400 and a manual
        // shift of -200, the heating limit falls to 1900 but the cooling limit stays at 2400
        // instead of 2200.
        if (ucState == RTC_STATE_COMFORT) {
            if (ucC == 1 && slManual < 0)
                slShiftC = slBase;
            if (ucC == 0 && slManual > 0)
                slShiftH = slBase;
        }
        slSh += slShiftH;
        slSc += slShiftC;
    }
    // During these alarms the comfort heating setpoint decides when to heat, not the setpoint of
    // the alarm state. A positive manual shift is again left out while cooling.
    if (ucState == RTC_STATE_CONDENSATE_ALARM || ucState == RTC_STATE_DEW_ALARM)
        slSh = pMode->pConfig->ssSpHeatingComfort + slBase + ((ucC == 0 && slManual > 0) ? 0 : slManual);
    if (pInst->ssActualTemp != RTC_NO_TEMP) {
        const int32_t slT = pInst->ssActualTemp;
        if (slT <= slSh)
            return 1;
        if (slT >= slSc)
            return 0;
    }
    return ucC;
}

// Cleans up after a change of direction. The caller has already stored ucNew in ucHeatCool, which
// the status update and RTC_EvaluateState below rely on.
void SwitchDirection(RTC_Mode_t* pMode, u_int8_t ucNew)
{
    RTC_Instance_t* pInst = pMode->pInstance;
    RTC_Config_t* pCfg = pMode->pConfig;
    const u_int8_t ucLeft = ucNew == RTC_HEATING ? RTC_COOLING : RTC_HEATING;
    // If one of these two data points was the last one handled, the change is taken to come from
    // there and is not written back.
    if (pInst->usLastDataPoint != RIO_SWITCH_HEATING_COOLING
        && pInst->usLastDataPoint != RIO_SWITCH_HEATING_COOLING_REQ)
        RTC_SetU8(pInst, RIO_SWITCH_HEATING_COOLING, ucNew, true);
    RTC_UpdateHvacStatus(pInst);
    if (RTC_DirectionHasFanStage(pInst, ucLeft))
        RTC_FanSwitchOver(pInst, ucLeft);
    // With automatic switch-over and a single setpoint, the manual shift is only limited for the
    // new direction, even if the configuration asks for a reset.
    const bool_t boSingleAutomatic =
        RTC_SwitchOverMode(pInst) == RTC_SWITCH_AUTOMATIC && (pCfg->ucBaseSetpointConfig & 0x80);
    if ((pCfg->ucGeneralManualAdjustmentSettings & 0x20) && !boSingleAutomatic)
        RTC_ResetManualAdjustment(&pInst->sSetpoint);
    else
        RTC_LimitManualShift(&pInst->sSetpoint, ucNew);
    RTC_KillTimer(pInst, RTC_TIMER_FAN_AUTOMATIC);
    const u_int8_t ucBasic = ucLeft == RTC_HEATING ? RTC_STAGE_HEATING : RTC_STAGE_COOLING;
    const u_int8_t ucAdd = ucLeft == RTC_HEATING ? RTC_STAGE_ADD_HEATING : RTC_STAGE_ADD_COOLING;
    // Integrals and values of the direction being left are zeroed before the forced output, so
    // that its basic and additional stages go out with 0 and start without an old integral next
    // time.
    pInst->sControl.aslIntegral[ucBasic] = 0;
    pInst->sControl.aslIntegral[ucAdd] = 0;
    pInst->sOutput.aucValue[RTC_ValueIndex(ucBasic)] = 0;
    pInst->sOutput.aucValue[RTC_ValueIndex(ucAdd)] = 0;
    RTC_OutputStage(&pInst->sOutput, RTC_TRIGGER_FORCED, ucBasic);
    RTC_OutputStage(&pInst->sOutput, RTC_TRIGGER_FORCED, ucAdd);
    if (ucNew == RTC_HEATING && (pCfg->ucConfig2 & 0x02) && RTC_U8(pInst, RIO_SUMMER_COMPENSATION_ACTIVE) != 0)
        RTC_SetU8(pInst, RIO_SUMMER_COMPENSATION_ACTIVE, 0, true);
    RTC_ResetSetpointReached(pInst);
    // Needed because dew and condensate alarms count only while cooling: a switch to heating has
    // to leave those states, and a switch to cooling may enter them.
    RTC_EvaluateState(pMode);
}

void Raise(RTC_Instance_t* pInst, u_int8_t ucEvent)
{
    RTC_HandleEvent(&pInst->sStateMachine, ucEvent);
}

} // namespace

bool_t RTC_IsComfortGroup(u_int8_t ucState)
{
    return ucState == RTC_STATE_OVERRIDE_COMFORT || ucState == RTC_STATE_PRESENCE || ucState == RTC_STATE_COMFORT;
}

// Computes the next state without side effects. An event that does not apply returns the state
// unchanged, and RTC_STATE_NONE asks the caller to run RTC_EvaluateState. The ranges express
// priority through the numeric order of the states: opening a window moves states 8 to 13 but
// leaves 1 to 7 alone. Renumbering the states therefore changes the behaviour.
u_int8_t RTC_Transition(u_int8_t ucState, u_int8_t ucEvent)
{
    switch (ucEvent) {
    case RTC_EV_OVERRIDE_PROTECTION:
    case RTC_EV_OVERRIDE_COMFORT:
    case RTC_EV_OVERRIDE_ECO:
    case RTC_EV_OVERRIDE_STANDBY:
        // The target is computed from the event number, so the four override events and their
        // states must keep the same order and a distance of 1. The mode events further down rely
        // on a distance of 7 in the same way.
        return Move(InRange(ucState, 1, 13), ucEvent - 1, ucState);
    case RTC_EV_OVERRIDE_END:
        return Move(InRange(ucState, 1, 4), RTC_STATE_NONE, ucState);
    case RTC_EV_SWITCH_OFF:
        return Move(InRange(ucState, 9, 13), RTC_STATE_OFF, ucState);
    case RTC_EV_SWITCH_ON:
        return Move(ucState == RTC_STATE_OFF, RTC_STATE_NONE, ucState);
    case RTC_EV_CONDENSATE_ON:
    case RTC_EV_DEW_ON:
        // Goes to RTC_STATE_NONE rather than straight to the alarm state, since RTC_EvaluateState
        // accepts the alarm only while cooling.
        return Move(InRange(ucState, 5, 13), RTC_STATE_NONE, ucState);
    case RTC_EV_CONDENSATE_OFF:
        return Move(ucState == RTC_STATE_CONDENSATE_ALARM, RTC_STATE_NONE, ucState);
    case RTC_EV_DEW_OFF:
        return Move(ucState == RTC_STATE_DEW_ALARM, RTC_STATE_NONE, ucState);
    case RTC_EV_WINDOW_OPEN:
        return Move(InRange(ucState, 8, 13), RTC_STATE_WINDOW_OPEN, ucState);
    case RTC_EV_WINDOW_CLOSED:
        return Move(ucState == RTC_STATE_WINDOW_OPEN, RTC_STATE_NONE, ucState);
    case RTC_EV_PRESENCE_ON:
        return Move(InRange(ucState, 10, 13), RTC_STATE_PRESENCE, ucState);
    case RTC_EV_PRESENCE_OFF:
        return Move(ucState == RTC_STATE_PRESENCE, RTC_STATE_NONE, ucState);
    case RTC_EV_MODE_PROTECTION:
    case RTC_EV_MODE_COMFORT:
    case RTC_EV_MODE_ECO:
    case RTC_EV_MODE_STANDBY:
        return Move(InRange(ucState, 10, 13), ucEvent - 7, ucState);
    case RTC_EV_SENSOR_FAILURE:
        return Move(InRange(ucState, 1, 13), RTC_STATE_MALFUNCTION, ucState);
    case RTC_EV_SENSOR_OK:
        return Move(ucState == RTC_STATE_MALFUNCTION, RTC_STATE_NONE, ucState);
    default:
        return ucState;
    }
}

void RTC_HandleEvent(RTC_StateMachine_t* pSm, u_int8_t ucEvent)
{
    RTC_Instance_t* pInst = pSm->pInstance;
    if (!RTC_HasFlag(pInst, RTC_FLAG_STARTED) || RTC_IsSubstation(pInst))
        return;
    u_int8_t& ucState = *pSm->pucState;
    // An unknown state or event changes no state and only clears the valid flag; direction and
    // setpoint are still updated below.
    if (ucState > RTC_STATE_STANDBY || ucEvent >= RTC_EV_COUNT) {
        pInst->usFlags &= static_cast<u_int16_t>(~RTC_FLAG_STATE_VALID);
    } else {
        const u_int8_t ucOld = ucState;
        // These actions come before the transition. RecoveryAction has to reset the malfunction
        // data point first, or RTC_EvaluateState would choose the malfunction state again.
        if (ucEvent == RTC_EV_SENSOR_FAILURE && InRange(ucOld, 1, 13))
            MalfunctionAction(pInst);
        else if (ucEvent == RTC_EV_SENSOR_OK && ucOld == RTC_STATE_MALFUNCTION)
            RecoveryAction(pInst);
        ucState = RTC_Transition(ucState, ucEvent);
        // ucState refers to the storage behind pucState, so the lines below see the evaluated
        // state only if that pointer leads to sMode.ucState.
        if (ucState == RTC_STATE_NONE)
            RTC_EvaluateState(&pInst->sMode);
        RTC_NoticeStateChange(pInst, ucOld, ucState);
        if (ucState <= RTC_STATE_STANDBY)
            pInst->usFlags |= RTC_FLAG_STATE_VALID;
        else
            pInst->usFlags &= static_cast<u_int16_t>(~RTC_FLAG_STATE_VALID);
        RTC_UpdateHvacStatus(pInst);
        if (ucOld != ucState && RTC_IsComfortGroup(ucOld) && !RTC_IsComfortGroup(ucState))
            RTC_ResetSetpointReached(pInst);
    }
    RTC_UpdateHeatCool(&pInst->sMode);
    RTC_ComputeSetpoint(&pInst->sSetpoint);
}

// Rebuilds the state from the data points alone. Later checks overwrite earlier ones, so the order
// runs from lowest to highest priority: with an open window and override 3 the result is the eco
// override. It must agree with the ranges in RTC_Transition.
void RTC_EvaluateState(RTC_Mode_t* pMode)
{
    const RTC_Instance_t* pInst = pMode->pInstance;
    u_int8_t ucState = RTC_STATE_NONE;
    switch (RTC_U8(pInst, RIO_OPMODE_NORMAL)) {
    case 1:
        ucState = RTC_STATE_COMFORT;
        break;
    case 2:
        ucState = RTC_STATE_STANDBY;
        break;
    case 3:
        ucState = RTC_STATE_ECO;
        break;
    case 4:
        ucState = RTC_STATE_PROTECTION;
        break;
    default:
        break;
    }
    if (RTC_U8(pInst, RIO_PRESENCEDETECTOR) == 1)
        ucState = RTC_STATE_PRESENCE;
    if (RTC_U8(pInst, RIO_ON_OFF) == 0)
        ucState = RTC_STATE_OFF;
    if (RTC_U8(pInst, RIO_WINDOWCONTACT) == 1)
        ucState = RTC_STATE_WINDOW_OPEN;
    const bool_t boCooling = pMode->ucHeatCool == RTC_COOLING;
    if (RTC_U8(pInst, RIO_DEWPOINT_ALERT) == 1 && boCooling)
        ucState = RTC_STATE_DEW_ALARM;
    if (RTC_U8(pInst, RIO_CONDENSATE_ALERT) == 1 && boCooling)
        ucState = RTC_STATE_CONDENSATE_ALARM;
    switch (RTC_U8(pInst, RIO_OPMODE_OVERRIDE)) {
    case 1:
        ucState = RTC_STATE_OVERRIDE_COMFORT;
        break;
    case 2:
        ucState = RTC_STATE_OVERRIDE_STANDBY;
        break;
    case 3:
        ucState = RTC_STATE_OVERRIDE_ECO;
        break;
    case 4:
        ucState = RTC_STATE_OVERRIDE_PROTECTION;
        break;
    default:
        break;
    }
    if (RTC_U8(pInst, RIO_MALFUNCTION_EXTERNAL_ACTTEMP) == 1)
        ucState = RTC_STATE_MALFUNCTION;
    pMode->ucState = ucState;
}

// Chooses the direction from the configuration, the state and the temperature, and starts the
// switch-over if it changed. Nothing happens on a substation.
void RTC_UpdateHeatCool(RTC_Mode_t* pMode)
{
    RTC_Instance_t* pInst = pMode->pInstance;
    if (RTC_IsSubstation(pInst))
        return;
    const RTC_Config_t* pCfg = pMode->pConfig;
    int iNew = -1;
    switch (RTC_ConfiguredDirections(pInst)) {
    case 2:
        iNew = RTC_COOLING;
        break;
    case 3: {
        // Without a usable temperature the rules cannot decide, so a configured direction is used
        // during a malfunction.
        const u_int8_t ucFailDir = (pCfg->ucConfig3 & 0x40) ? RTC_HEATING : RTC_COOLING;
        switch (RTC_SwitchOverMode(pInst)) {
        case RTC_SWITCH_AUTOMATIC:
            if (pMode->ucState == RTC_STATE_MALFUNCTION)
                iNew = ucFailDir;
            else if ((pCfg->ucBaseSetpointConfig & 0x80) && RTC_IsComfortGroup(pMode->ucState))
                iNew = SingleSetpointRule(pMode);
            else
                iNew = DeadBandRule(pMode);
            break;
        case RTC_SWITCH_BY_REQUEST:
            if (pMode->ucState == RTC_STATE_MALFUNCTION)
                iNew = ucFailDir;
            else if (pInst->ssActualTemp != RTC_NO_TEMP && pInst->ssActualTemp <= pCfg->ssSpFrostProtection)
                iNew = RTC_HEATING;
            else if (pInst->ssActualTemp != RTC_NO_TEMP && pInst->ssActualTemp >= pCfg->ssSpHeatProtection)
                iNew = RTC_COOLING;
            else
                iNew = RTC_U8(pInst, RIO_SWITCH_HEATING_COOLING);
            break;
        default:
            iNew = RTC_U8(pInst, RIO_SWITCH_HEATING_COOLING);
            break;
        }
        break;
    }
    default:
        iNew = RTC_HEATING;
        break;
    }
    // Drops both the -1 of an undecided rule and data point values that name no direction.
    if (iNew != RTC_COOLING && iNew != RTC_HEATING)
        return;
    const u_int8_t ucOld = pMode->ucHeatCool;
    if (iNew == ucOld)
        return;
    pMode->ucHeatCool = static_cast<u_int8_t>(iNew);
    // The first decision after RTC_UNDECIDED leaves no earlier direction to shut down, so it skips
    // the switch-over.
    if (ucOld != RTC_UNDECIDED)
        SwitchDirection(pMode, static_cast<u_int8_t>(iNew));
}

void RTC_UpdateHvacStatus(RTC_Instance_t* pInst)
{
    if (!RTC_HasFlag(pInst, RTC_FLAG_TEMP_VALID) || RTC_IsSubstation(pInst))
        return;
    const u_int8_t ucOverride = RTC_U8(pInst, RIO_OPMODE_OVERRIDE);
    // An active override hides the normal mode. If neither gives 1 to 4, both status values stay
    // as they were.
    const u_int8_t ucMode = ucOverride != 0 ? ucOverride : RTC_U8(pInst, RIO_OPMODE_NORMAL);
    if (ucMode < 1 || ucMode > 4)
        return;
    const RTC_Config_t* pCfg = pInst->pConfig;
    const bool_t boDew = RTC_U8(pInst, RIO_DEWPOINT_ALERT) != 0;
    const bool_t boHeating = pInst->sMode.ucHeatCool == RTC_HEATING;
    const bool_t boNoDemand = pInst->sMode.ucActivity == 2;
    const bool_t boFrost = pInst->ssActualTemp <= pCfg->ssFrostAlarmTemperatureForStatus;
    const bool_t boHeat = pInst->ssActualTemp >= pCfg->ssHeatAlarmTemperatureForStatus;

    // The low four bits hold the mode as a single bit, so mode 3 gives 0x04. Comfort while heating
    // with the frost limit reached gives 0x01 + 0x20 + 0x80 = 0xA1.
    u_int8_t ucHvac = static_cast<u_int8_t>(1u << (ucMode - 1));
    if (boDew)
        ucHvac |= 0x10;
    if (boHeating)
        ucHvac |= 0x20;
    if (boNoDemand)
        ucHvac |= 0x40;
    if (boFrost)
        ucHvac |= 0x80;
    if (ucHvac != RTC_U8(pInst, RIO_HVAC_STATUS))
        RTC_SetU8(pInst, RIO_HVAC_STATUS, ucHvac, true);

    // The no-demand bit depends on the direction: heating without demand gives 0x0102, cooling
    // without demand 0x0200.
    u_int16_t usRhcc = 0;
    if (RTC_U8(pInst, RIO_MALFUNCTION_EXTERNAL_ACTTEMP) != 0)
        usRhcc |= 0x0001;
    if (boHeating && boNoDemand)
        usRhcc |= 0x0002;
    if (boHeating)
        usRhcc |= 0x0100;
    if (!boHeating && boNoDemand)
        usRhcc |= 0x0200;
    if (boDew)
        usRhcc |= 0x1000;
    if (boFrost)
        usRhcc |= 0x2000;
    if (boHeat)
        usRhcc |= 0x4000;
    if (usRhcc != RTC_U16(pInst, RIO_RHCC_STATUS))
        RTC_SetU16(pInst, RIO_RHCC_STATUS, usRhcc, true);
}

// Returns true only if it has requested comfort, which is possible from the plain eco and standby
// states; overrides and alarms are left alone.
bool_t RTC_ApplyComfortOnRequest(RTC_Instance_t* pInst)
{
    const u_int8_t ucState = pInst->sMode.ucState;
    if ((ucState != RTC_STATE_ECO && ucState != RTC_STATE_STANDBY) || !pInst->sStateMachine.ucComfortOnRequest)
        return false;
    RTC_SetU8(pInst, RIO_OPMODE_NORMAL, 1, true);
    return true;
}

void RTC_SetStartState(RTC_Instance_t* pInst)
{
    const u_int8_t ucAfterReset = pInst->pConfig->ucOpAfterReset;
    switch (ucAfterReset) {
    case 1:
        pInst->sMode.ucState = RTC_STATE_COMFORT;
        break;
    case 3:
        pInst->sMode.ucState = RTC_STATE_ECO;
        break;
    case 4:
        pInst->sMode.ucState = RTC_STATE_PROTECTION;
        break;
    default:
        pInst->sMode.ucState = RTC_STATE_STANDBY;
        break;
    }
    // Keeps the data point in step with the state set above, so that a later RTC_EvaluateState
    // finds the same mode. A ucOpAfterReset of 0 or 9 gives standby and the value 2.
    RTC_SetU8(pInst, RIO_OPMODE_NORMAL, InRange(ucAfterReset, 1, 4) ? ucAfterReset : 2, false);
    RTC_UpdateHvacStatus(pInst);
}

// ---- handlers ----

void RTC_OnOnOff(RTC_Instance_t* pInst, RIO_Variant_t value)
{
    if (RTC_HasFlag(pInst, RTC_FLAG_WAIT_FIRST_TEMP))
        return;
    Raise(pInst, value.ucValue == 0 ? RTC_EV_SWITCH_OFF : RTC_EV_SWITCH_ON);
}

void RTC_OnOpModeNormal(RTC_Instance_t* pInst, RIO_Variant_t value)
{
    // Indexed by the data point value, where 2 is standby and 3 is eco; the event numbers have
    // these two the other way round, hence the table.
    static const u_int8_t aucEvent[] = {0, RTC_EV_MODE_COMFORT, RTC_EV_MODE_STANDBY, RTC_EV_MODE_ECO,
                                        RTC_EV_MODE_PROTECTION};
    Raise(pInst, aucEvent[value.ucValue]); // the write accepts 1 to 4 only
    // RTC_HandleEvent returns early before RTC_FLAG_STARTED is set, and this call still refreshes
    // the status then.
    RTC_UpdateHvacStatus(pInst);
}

void RTC_OnOpModeOverride(RTC_Instance_t* pInst, RIO_Variant_t value)
{
    static const u_int8_t aucEvent[] = {RTC_EV_OVERRIDE_END, RTC_EV_OVERRIDE_COMFORT, RTC_EV_OVERRIDE_STANDBY,
                                        RTC_EV_OVERRIDE_ECO, RTC_EV_OVERRIDE_PROTECTION};
    Raise(pInst, aucEvent[value.ucValue]); // the write accepts 0 to 4 only
    RTC_UpdateHvacStatus(pInst);
}

void RTC_OnWindowContact(RTC_Instance_t* pInst, RIO_Variant_t value)
{
    if (value.ucValue <= 1)
        Raise(pInst, value.ucValue ? RTC_EV_WINDOW_OPEN : RTC_EV_WINDOW_CLOSED);
}

void RTC_OnPresence(RTC_Instance_t* pInst, RIO_Variant_t value)
{
    if (value.ucValue <= 1)
        Raise(pInst, value.ucValue ? RTC_EV_PRESENCE_ON : RTC_EV_PRESENCE_OFF);
}

void RTC_OnCondensateAlert(RTC_Instance_t* pInst, RIO_Variant_t value)
{
    if (RTC_IsSubstation(pInst) || !(pInst->pConfig->ucBaseSetpointConfig & 0x40) || value.ucValue > 1)
        return;
    Raise(pInst, value.ucValue ? RTC_EV_CONDENSATE_ON : RTC_EV_CONDENSATE_OFF);
}

void RTC_OnDewpointAlert(RTC_Instance_t* pInst, RIO_Variant_t value)
{
    if (!RTC_IsSubstation(pInst) && (pInst->pConfig->ucBaseSetpointConfig & 0x10) && value.ucValue <= 1)
        Raise(pInst, value.ucValue ? RTC_EV_DEW_ON : RTC_EV_DEW_OFF);
    // Runs even when no event is raised, because the dew bits in the status come directly from the
    // data point.
    RTC_UpdateHvacStatus(pInst);
}

void RTC_OnSwitchHeatingCooling(RTC_Instance_t* pInst, RIO_Variant_t value)
{
    const u_int8_t ucMode = RTC_SwitchOverMode(pInst);
    // In automatic mode the value is ignored, as the temperature rules decide there.
    if (value.ucValue > 1 || RTC_HasFlag(pInst, RTC_FLAG_WAIT_FIRST_TEMP)
        || (ucMode != RTC_SWITCH_BY_OBJECT && ucMode != RTC_SWITCH_BY_REQUEST))
        return;
    const u_int8_t ucOld = pInst->sMode.ucHeatCool;
    // Reads the direction from RIO_SWITCH_HEATING_COOLING and not from value, so the data point
    // must already hold the new value.
    RTC_UpdateHeatCool(&pInst->sMode);
    if (pInst->sMode.ucHeatCool != ucOld)
        RTC_ComputeSetpoint(&pInst->sSetpoint);
}

void RTC_OnSwitchHeatingCoolingReq(RTC_Instance_t* pInst, RIO_Variant_t value)
{
    // A request counts only if both directions are configured and switch-over is by request.
    if (RTC_IsSubstation(pInst) || RTC_ConfiguredDirections(pInst) != 3
        || RTC_SwitchOverMode(pInst) != RTC_SWITCH_BY_REQUEST)
        return;
    RTC_SetU16(pInst, RIO_SWITCH_HEATING_COOLING, value.ucValue, true);
}

void RTC_OnOnOffReq(RTC_Instance_t* pInst, RIO_Variant_t value)
{
    // Only the lowest bit is used: 3 switches on, 2 switches off.
    if (!RTC_IsSubstation(pInst))
        RTC_SetU8(pInst, RIO_ON_OFF, value.ucValue & 1, true);
}

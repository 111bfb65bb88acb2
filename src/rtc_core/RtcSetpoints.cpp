/*
 * Works out the room set point and passes it to the controller. RTC_ComputeSetpoint is the centre:
 * it takes the base value of the current state, adds the bus shift and the user's shift, applies
 * summer compensation when cooling, publishes a change and then runs a control step. The handlers
 * further down check incoming values, update a shift or the outdoor temperature in the instance
 * and then recompute. Those that may affect the direction call RTC_UpdateHeatCool first, because
 * the set point depends on it.
 */
#include "rtc_core/RtcCoreInternal.h"

namespace {

// Size of one manual step in set point units. Each size divides 100, the unit of the manual
// limits, so converting a limit back to steps leaves no remainder.
int16_t StepSize(const RTC_Instance_t* pInst)
{
    switch (pInst->pConfig->ucConfig1 & 0x70) {
    case 0x00:
        return 10;
    case 0x10:
        return 20;
    case 0x20:
        return 50;
    case 0x30:
        return 100;
    default:
        return 50;
    }
}

// A substation applies no shift of its own. Elsewhere the largest result is -128 * 100 = -12800,
// which fits the 16-bit shift field.
int32_t ShiftOfSteps(const RTC_Instance_t* pInst, int8_t scSteps)
{
    return RTC_IsSubstation(pInst) ? 0 : scSteps * StepSize(pInst);
}

// The low nibble limits raising and the high nibble lowering, in units of 100: 0x35 allows +500
// and -300. For an unknown direction both limits are 0, so no shift is allowed.
void ManualLimits(const RTC_Instance_t* pInst, u_int8_t ucHeatCool, int32_t* pslLow, int32_t* pslHigh)
{
    u_int8_t ucLimits = 0;
    if (ucHeatCool == RTC_HEATING)
        ucLimits = pInst->pConfig->ucManualAdjustmentLimits_Heating;
    else if (ucHeatCool == RTC_COOLING)
        ucLimits = pInst->pConfig->ucManualAdjustmentLimits_Cooling;
    *pslHigh = (ucLimits & 0x0F) * 100;
    *pslLow = (ucLimits >> 4) * -100;
}

int32_t Clamp(int32_t slValue, int32_t slLow, int32_t slHigh)
{
    if (slValue < slLow)
        return slLow;
    if (slValue > slHigh)
        return slHigh;
    return slValue;
}

// Writes on change only, since it is reached on each cooling computation with compensation
// enabled.
void SetSummerActive(RTC_Instance_t* pInst, u_int8_t ucActive)
{
    if (RTC_U8(pInst, RIO_SUMMER_COMPENSATION_ACTIVE) != ucActive)
        RTC_SetU8(pInst, RIO_SUMMER_COMPENSATION_ACTIVE, ucActive, true);
}

} // namespace

// States whose set point may be shifted. Protection, alarm, window and off states are left out, so
// that no shift can move the frost or heat protection limit. A new state has to be considered both
// here and in RTC_StateSetpoint.
bool_t RTC_IsShiftState(u_int8_t ucState)
{
    switch (ucState) {
    case RTC_STATE_OVERRIDE_COMFORT:
    case RTC_STATE_OVERRIDE_ECO:
    case RTC_STATE_OVERRIDE_STANDBY:
    case RTC_STATE_PRESENCE:
    case RTC_STATE_COMFORT:
    case RTC_STATE_ECO:
    case RTC_STATE_STANDBY:
        return true;
    default:
        return false;
    }
}

// Eco and standby are stored as distances from comfort, subtracted for heating and added for
// cooling: comfort 2100 with an eco distance of 400 heats to 1700. Unknown states yield
// RTC_NO_TEMP, which callers must not use in arithmetic.
int16_t RTC_StateSetpoint(const RTC_Instance_t* pInst, u_int8_t ucState, u_int8_t ucHeatCool)
{
    const RTC_Config_t* pCfg = pInst->pConfig;
    const bool_t boHeating = ucHeatCool != RTC_COOLING;
    int32_t slSp = RTC_NO_TEMP;
    switch (ucState) {
    case RTC_STATE_OVERRIDE_PROTECTION:
    case RTC_STATE_CONDENSATE_ALARM:
    case RTC_STATE_DEW_ALARM:
    case RTC_STATE_WINDOW_OPEN:
    case RTC_STATE_OFF:
    case RTC_STATE_PROTECTION:
        slSp = boHeating ? pCfg->ssSpFrostProtection : pCfg->ssSpHeatProtection;
        break;
    case RTC_STATE_OVERRIDE_COMFORT:
    case RTC_STATE_PRESENCE:
    case RTC_STATE_COMFORT:
        slSp = boHeating ? pCfg->ssSpHeatingComfort : pCfg->ssSpCoolingComfort;
        break;
    case RTC_STATE_OVERRIDE_ECO:
    case RTC_STATE_ECO:
        slSp = boHeating ? pCfg->ssSpHeatingComfort - pCfg->ssSpHeatingEco
                         : pCfg->ssSpCoolingComfort + pCfg->ssSpCoolingEco;
        break;
    case RTC_STATE_OVERRIDE_STANDBY:
    case RTC_STATE_STANDBY:
        slSp = boHeating ? pCfg->ssSpHeatingComfort - pCfg->ssSpHeatingStandby
                         : pCfg->ssSpCoolingComfort + pCfg->ssSpCoolingStandby;
        break;
    default:
        break;
    }
    return RTC_Saturate16(slSp);
}

// Needs a configured direction, a valid state and a valid room temperature, and does not apply to
// a substation. Otherwise the old set point stays.
void RTC_ComputeSetpoint(RTC_Setpoint_t* pSp)
{
    RTC_Instance_t* pInst = pSp->pInstance;
    if (RTC_ConfiguredDirections(pInst) == 0 || RTC_IsSubstation(pInst) || !RTC_HasFlag(pInst, RTC_FLAG_STATE_VALID)
        || !RTC_HasFlag(pInst, RTC_FLAG_TEMP_VALID)) {
        // Pending restarts are dropped because no new set point backs them, but the control step
        // still runs.
        for (u_int8_t& ucRestart : pInst->sControl.aucRestart)
            ucRestart = 0;
        RTC_ControlStep(&pInst->sControl, RTC_TRIGGER_CONTROL);
        return;
    }
    const u_int8_t ucState = pInst->sMode.ucState;
    const u_int8_t ucHeatCool = pInst->sMode.ucHeatCool;
    const int16_t ssOld = pSp->ssSetpoint;
    int16_t ssNew = RTC_StateSetpoint(pInst, ucState, ucHeatCool);
    // Shifts from the bus and the user can together leave the 16-bit range: saturate
    // rather than wrap to a set point on the other side of the scale.
    if (ssNew != RTC_NO_TEMP && RTC_IsShiftState(ucState))
        ssNew = RTC_Saturate16(ssNew + pSp->ssBaseShift + pSp->ssManualShift);
    if (ucHeatCool == RTC_COOLING)
        ssNew = RTC_SummerCompensation(pInst, ssNew);
    // Stored before the control step, as UpdateDemand reads the set point from here.
    pSp->ssSetpoint = ssNew;

    if (ssNew != ssOld) {
        // The marker for no temperature is no real number to compare with, so 0 stands in as the
        // old value.
        const int32_t slOld = ssOld == RTC_NO_TEMP ? 0 : ssOld;
        const int32_t slT = pInst->ssActualTemp;
        // Tells PwmOutput how to restart its cycle. When heating, a rise from 2000 to 2200 gives 1
        // and starts an on phase at once. A drop from 2200 to 1800 in a room at 2100 gives 2 and
        // ends the on phase. A drop that stays above the room temperature gives 0 and lets the
        // cycle run on. Cooling mirrors this.
        if (ucHeatCool == RTC_HEATING)
            pInst->sControl.aucRestart[RTC_STAGE_HEATING] = ssNew > slOld ? 1 : (ssNew < slOld && ssNew <= slT ? 2 : 0);
        else if (ucHeatCool == RTC_COOLING)
            pInst->sControl.aucRestart[RTC_STAGE_COOLING] = ssNew < slOld ? 1 : (ssNew > slOld && ssNew >= slT ? 2 : 0);
        RTC_SetI16(pInst, RIO_CURRENT_SETPOINT, ssNew, true);
        // In this setting the second data point carries just the manual shift instead of the full
        // set point.
        const bool_t boShiftOnly = (pInst->pConfig->ucGeneralManualAdjustmentSettings & 0x03) == 1;
        RTC_SetI16(pInst, RIO_CURRENT_SETPOINT_SUB, boShiftOnly ? pSp->ssManualShift : ssNew, RTC_IsMainUnit(pInst));
    }
    pInst->usFlags |= RTC_FLAG_SETPOINT_VALID;
    RTC_ControlStep(&pInst->sControl, RTC_TRIGGER_CONTROL);
}

// Raises a cooling set point on hot days and never lowers it: the result is the larger of the set
// point and the compensated value. Also keeps RIO_SUMMER_COMPENSATION_ACTIVE in step with whether
// it had an effect.
int16_t RTC_SummerCompensation(RTC_Instance_t* pInst, int16_t ssSetpoint)
{
    const RTC_Config_t* pCfg = pInst->pConfig;
    if (!(pCfg->ucConfig2 & 0x02))
        return ssSetpoint;
    // Without a valid outdoor temperature no compensation applies, and the status must
    // not go on claiming one.
    if (!RTC_HasFlag(pInst, RTC_FLAG_OUTDOOR_VALID) || ssSetpoint == RTC_NO_TEMP) {
        SetSummerActive(pInst, 0);
        return ssSetpoint;
    }
    int32_t slS = pCfg->scSummerCompensationStart * 100;
    const int32_t slE = pCfg->scSummerCompensationEnd * 100;
    const int32_t slOs = pCfg->scOffsetStart * 10;
    const int32_t slOe = pCfg->scOffsetEnd * 10;
    const int32_t slT = pInst->ssOutdoorTemp;
    // With start pulled down to end, the first branch below takes everything from there up, so the
    // division by slE - slS cannot meet 0.
    if (slS > slE)
        slS = slE;
    int32_t slComp = ssSetpoint;
    // Above the end point the value follows the outdoor temperature at a fixed distance: 3400
    // outside with slOe = 600 gives 2800.
    if (slT >= slE) {
        slComp = slT - slOe;
    } else if (slT > slS) {
        // Linear ramp between start and end, with the slope held in 1/256 units. For slS 2000, slE
        // 3200, slOs 0 and slOe 600 the slope is 600 * 65536 / (1200 * 256) = 128, so 2600 outside
        // gives 600 * 128 / 256 + 2000 = 2300. At 3200 it reaches 2600, where the branch above
        // continues.
        const int32_t slNum = ((slE - slOe) - slS - slOs) * 65536;
        const int32_t slDen = (slE - slS) * 256;
        if (slNum > slDen)
            slComp = (((slT - slS) * (slNum / slDen)) >> 8) + slS + slOs;
    }
    if (ssSetpoint < slComp) {
        SetSummerActive(pInst, 1);
        return RTC_Saturate16(slComp);
    }
    SetSummerActive(pInst, 0);
    return ssSetpoint;
}

void RTC_NoticeStateChange(RTC_Instance_t* pInst, u_int8_t ucOld, u_int8_t ucNew)
{
    if (ucOld != ucNew && (pInst->pConfig->ucConfig5 & 0x01))
        RTC_ResetManualAdjustment(&pInst->sSetpoint);
}

// Takes back the user's shift and a manual fan level. It does not recompute the set point; callers
// that need this do it afterwards.
void RTC_ResetManualAdjustment(RTC_Setpoint_t* pSp)
{
    RTC_Instance_t* pInst = pSp->pInstance;
    pSp->ssManualShift = 0;
    // While this is set, RTC_OnSetpointStepReq accepts a request in any state, not just comfort
    // and presence. It has to enclose the writes below and be cleared on every way out.
    pInst->sMode.ucResetting = 1;
    pInst->sStateMachine.ucComfortOnRequest = 0;
    RTC_SetI8(pInst, RIO_CURRENT_SETPOINT_STEP_REQ, 0, false);
    if (RTC_U8(pInst, RIO_FAN_LEVEL_MAN) != 0)
        RTC_SetU8(pInst, RIO_FAN_LEVEL_MAN_REQ, 0, true);
    pInst->sMode.ucResetting = 0;
    pInst->sStateMachine.ucComfortOnRequest = 1;
}

// Limits a step count through its shift: 8 steps of 50 are 400, a limit of 300 cuts that, and 6
// steps remain. The limits lie on either side of 0, so the result is never larger in size than the
// input and fits int8_t.
int8_t RTC_LimitManualSteps(const RTC_Instance_t* pInst, int8_t scSteps)
{
    if (!pInst || !pInst->pConfig)
        return 0;
    int32_t slLow, slHigh;
    ManualLimits(pInst, pInst->sMode.ucHeatCool, &slLow, &slHigh);
    return static_cast<int8_t>(Clamp(ShiftOfSteps(pInst, scSteps), slLow, slHigh) / StepSize(pInst));
}

// The direction is a parameter, so a shift can be limited for a direction other than the current
// one.
void RTC_LimitManualShift(RTC_Setpoint_t* pSp, u_int8_t ucHeatCool)
{
    int32_t slLow, slHigh;
    ManualLimits(pSp->pInstance, ucHeatCool, &slLow, &slHigh);
    pSp->ssManualShift = static_cast<int16_t>(Clamp(pSp->ssManualShift, slLow, slHigh));
}

// Keeps cooling set points from falling below the heating ones, where automatic switch-over would
// swing between both. It changes the configuration in place and leaves a gap of 100.
void RTC_CheckSetpoints(RTC_Instance_t* pInst)
{
    if (RTC_SwitchOverMode(pInst) != RTC_SWITCH_AUTOMATIC)
        return;
    RTC_Config_t* pCfg = pInst->pConfig;
    // Comfort comes first because the two checks below build on the corrected value. Heating 2100
    // with cooling 2000 becomes cooling 2200.
    if (pCfg->ssSpCoolingComfort < pCfg->ssSpHeatingComfort)
        pCfg->ssSpCoolingComfort = RTC_Saturate16(pCfg->ssSpHeatingComfort + 100);
    if (pCfg->ssSpCoolingComfort + pCfg->ssSpCoolingStandby < pCfg->ssSpHeatingComfort - pCfg->ssSpHeatingStandby)
        pCfg->ssSpCoolingStandby =
            RTC_Saturate16(pCfg->ssSpHeatingComfort - pCfg->ssSpHeatingStandby - pCfg->ssSpCoolingComfort + 100);
    if (pCfg->ssSpCoolingComfort + pCfg->ssSpCoolingEco < pCfg->ssSpHeatingComfort - pCfg->ssSpHeatingEco)
        pCfg->ssSpCoolingEco =
            RTC_Saturate16(pCfg->ssSpHeatingComfort - pCfg->ssSpHeatingEco - pCfg->ssSpCoolingComfort + 100);
}

// Shows the configured comfort value as the base set point: cooling for meaning 2 or a
// cooling-only unit, the mean for 6 (2100 and 2500 give 2300), otherwise heating.
void RTC_WriteStartBaseSetpoint(RTC_Instance_t* pInst)
{
    const RTC_Config_t* pCfg = pInst->pConfig;
    const u_int8_t ucMeaning = pCfg->ucBaseSetpointConfig & 0x06;
    int16_t ssBase = pCfg->ssSpHeatingComfort;
    if (ucMeaning == 2 || RTC_ConfiguredDirections(pInst) == 2)
        ssBase = pCfg->ssSpCoolingComfort;
    else if (ucMeaning == 6)
        ssBase = static_cast<int16_t>((pCfg->ssSpHeatingComfort + pCfg->ssSpCoolingComfort) >> 1);
    RTC_SetI16(pInst, RIO_BASE_SETPOINT, ssBase, false);
}

void RTC_OnSendSetpointTimer(RTC_Instance_t* pInst)
{
    RTC_StartTimer(pInst, RTC_TIMER_SEND_SETPOINT,
                   RTC_Jitter(pInst->pConfig->usTmrSendSetpointPeriodically * 60000u, 30000));
    // Nothing is sent while there is no set point, but the timer was already re-armed above.
    if (pInst->sSetpoint.ssSetpoint != RTC_NO_TEMP)
        RTC_SetI16(pInst, RIO_CURRENT_SETPOINT, pInst->sSetpoint.ssSetpoint, true);
}

// ---- handlers ----

void RTC_OnOutdoorTemperature(RTC_Instance_t* pInst, RIO_Variant_t value)
{
    // Cleared first, so a reading outside -3000 to 7000 leaves the outdoor temperature invalid
    // instead of keeping the old one in use.
    pInst->usFlags &= static_cast<u_int16_t>(~RTC_FLAG_OUTDOOR_VALID);
    if (value.ssValue < -3000 || value.ssValue > 7000)
        return;
    // The correction is in units of 10 and is added after the range check: 1550 with a correction
    // of 5 becomes 1600.
    pInst->ssOutdoorTemp = static_cast<int16_t>(value.ssValue + pInst->pConfig->scMatchWithOutdoorTemperature * 10);
    pInst->usFlags |= RTC_FLAG_OUTDOOR_VALID;
    if (!RTC_HasFlag(pInst, RTC_FLAG_WAIT_FIRST_TEMP))
        RTC_ComputeSetpoint(&pInst->sSetpoint);
}

// Stores a new base value as its distance from the configured comfort value, so the configuration
// stays untouched and eco and standby move along. A value of 2200 against a heating comfort of
// 2100 gives a shift of 100.
void RTC_OnBaseSetpoint(RTC_Instance_t* pInst, RIO_Variant_t value)
{
    const int32_t slV = value.ssValue;
    if (!RTC_HasFlag(pInst, RTC_FLAG_STARTED) || slV < 1 || slV > 6999)
        return;
    const RTC_Config_t* pCfg = pInst->pConfig;
    RTC_Setpoint_t* pSp = &pInst->sSetpoint;
    if (pCfg->ucBaseSetpointConfig & 0x01)
        RTC_ResetManualAdjustment(pSp);
    // The configured meaning counts just when both directions exist; otherwise the single
    // direction fixes it.
    u_int8_t ucMeaning = 4;
    if (RTC_ConfiguredDirections(pInst) == 3)
        ucMeaning = pCfg->ucBaseSetpointConfig & 0x06;
    else if (RTC_ConfiguredDirections(pInst) == 2)
        ucMeaning = 2;
    const int32_t slHeat = pCfg->ssSpHeatingComfort;
    const int32_t slCool = pCfg->ssSpCoolingComfort;
    if (ucMeaning == 4)
        pSp->ssBaseShift = RTC_Saturate16(slV - slHeat);
    else if (ucMeaning == 2)
        pSp->ssBaseShift = RTC_Saturate16(slV - slCool);
    else if (ucMeaning == 6) {
        // The reference is the middle between both comfort values: 2100 and 2500 give 2300. The
        // sign change keeps it the middle even if cooling lies below heating.
        const int32_t slHalf = (slCool - slHeat) >> 1;
        pSp->ssBaseShift = RTC_Saturate16(slV - (slHeat + (slHalf < 0 ? -slHalf : slHalf)));
    }
    RTC_UpdateHeatCool(&pInst->sMode);
    RTC_ComputeSetpoint(pSp);
}

// Accepts manual steps in comfort and presence, or in any state during a reset. The limited count
// is written as the result, and RTC_OnSetpointStepRes converts such a count into the shift.
void RTC_OnSetpointStepReq(RTC_Instance_t* pInst, RIO_Variant_t value)
{
    if (RTC_IsSubstation(pInst) || RTC_ApplyComfortOnRequest(pInst))
        return;
    const u_int8_t ucState = pInst->sMode.ucState;
    if (!pInst->sMode.ucResetting && ucState != RTC_STATE_PRESENCE && ucState != RTC_STATE_COMFORT)
        return;
    const int8_t scSteps = RTC_LimitManualSteps(pInst, value.scValue);
    if (scSteps != RTC_I8(pInst, RIO_CURRENT_SETPOINT_STEP_RES))
        RTC_SetI8(pInst, RIO_CURRENT_SETPOINT_STEP_RES, scSteps, RTC_IsMainUnit(pInst));
}

// Takes the count as already limited and overwrites the earlier shift, so steps are absolute and
// do not add up.
void RTC_OnSetpointStepRes(RTC_Instance_t* pInst, RIO_Variant_t value)
{
    if (RTC_IsSubstation(pInst))
        return;
    pInst->sSetpoint.ssManualShift = static_cast<int16_t>(ShiftOfSteps(pInst, value.scValue));
    RTC_UpdateHeatCool(&pInst->sMode);
    RTC_ComputeSetpoint(&pInst->sSetpoint);
}

// Bits 6-7 choose the trigger: 0x40 resets on any value, 0x80 on 0 and 0xC0 on 1. With 0 the
// message is ignored; in the other settings the set point is recomputed even if the value does not
// match.
void RTC_OnResetManualControls(RTC_Instance_t* pInst, RIO_Variant_t value)
{
    const u_int8_t ucM = pInst->pConfig->ucGeneralManualAdjustmentSettings & 0xC0;
    if (ucM == 0)
        return;
    if (ucM == 0x40 || (ucM == 0x80 && value.ucValue == 0) || (ucM == 0xC0 && value.ucValue == 1))
        RTC_ResetManualAdjustment(&pInst->sSetpoint);
    RTC_UpdateHeatCool(&pInst->sMode);
    RTC_ComputeSetpoint(&pInst->sSetpoint);
}

// The value is not stored here: Limit reads the data point itself, and the recomputation ends in a
// control step. Values above 1 are ignored.
void RTC_OnMinimalValueActive(RTC_Instance_t* pInst, RIO_Variant_t value)
{
    if (value.ucValue <= 1 && !RTC_IsSubstation(pInst))
        RTC_ComputeSetpoint(&pInst->sSetpoint);
}

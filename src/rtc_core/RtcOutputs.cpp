/*
 * Turns the control value of each heating or cooling stage into what its output data point
 * carries. RTC_OutputStage is the way in: it picks the stage's effective type and hands over to
 * ContinuousOutput, which writes the value itself, or to PwmOutput, which turns it into on and off
 * phases with a counter per stage. Both derive activity and heating/cooling status from the value
 * before inversion. Timers reach the same path through RTC_OnOutputTimer, while
 * RTC_RestartOutputTimer begins a new cycle. The shared state sits in the instance: sOutput holds
 * values and counters, sMode the direction and state, sControl.aucRestart the pending cycle
 * restarts.
 */
#include "rtc_core/RtcCoreInternal.h"

namespace {

// These extend the RTC_CTRL_ types inside this file and share a switch with them in
// RTC_OutputStage, so the numbers must not collide with any RTC_CTRL_ value.
enum { RTC_TYPE_MALFUNCTION_SWITCHING = 8, RTC_TYPE_MALFUNCTION_CONTINUOUS = 9 };
// One PWM step during a malfunction. The 8-bit counter wraps after 256 steps, so a full cycle
// lasts 256 * 4 s = 1024 s.
enum { RTC_MALFUNCTION_TICK_MS = 4000 };

bool_t IsHeatingStage(u_int8_t ucStage)
{
    return ucStage == RTC_STAGE_HEATING || ucStage == RTC_STAGE_ADD_HEATING;
}

bool_t IsCurrentDirection(const RTC_Instance_t* pInst, u_int8_t ucStage)
{
    return IsHeatingStage(ucStage) ? pInst->sMode.ucHeatCool == RTC_HEATING : pInst->sMode.ucHeatCool == RTC_COOLING;
}

// With both directions configured, a cooling stage shares the heating data point of the same level
// unless its own bit (0x08 basic, 0x80 add-on) is set. For example, ucConfig1 = 0x03 sends cooling
// to RIO_ACTUATING_VALUE_HEATING, and 0x0B sends it to RIO_ACTUATING_VALUE_COOLING.
u_int8_t OutputDataPoint(const RTC_Instance_t* pInst, u_int8_t ucStage)
{
    const u_int8_t ucConfig1 = pInst->pConfig->ucConfig1;
    const bool_t boBoth = (ucConfig1 & 0x03) == 3;
    switch (ucStage) {
    case RTC_STAGE_HEATING:
        return RIO_ACTUATING_VALUE_HEATING;
    case RTC_STAGE_ADD_HEATING:
        return RIO_AV_HEATING_ADD_ON;
    case RTC_STAGE_COOLING:
        return boBoth && !(ucConfig1 & 0x08) ? RIO_ACTUATING_VALUE_HEATING : RIO_ACTUATING_VALUE_COOLING;
    default:
        return boBoth && !(ucConfig1 & 0x80) ? RIO_AV_HEATING_ADD_ON : RIO_AV_COOLING_ADD_ON;
    }
}

bool_t IsInverted(const RTC_Instance_t* pInst, u_int8_t ucStage)
{
    return (pInst->pConfig->ucActuatingValueOutput & (1u << RTC_ValueIndex(ucStage))) != 0;
}

// Smallest change, on the 0 to 255 scale, that ContinuousOutput sends for a PI type. Each config
// byte holds two selectors: bits 0-1 for heating and bits 2-3 for cooling. The entry 255 lets just
// a full swing between 0 and 255 through.
u_int8_t ChangeThreshold(const RTC_Instance_t* pInst, u_int8_t ucStage)
{
    static const u_int8_t aucThreshold[4] = {26, 13, 5, 255};
    const RTC_Config_t* pCfg = pInst->pConfig;
    u_int8_t ucSelector;
    switch (ucStage) {
    case RTC_STAGE_HEATING:
        ucSelector = pCfg->ucConfig3;
        break;
    case RTC_STAGE_ADD_HEATING:
        ucSelector = pCfg->ucConfigAddHeatCool;
        break;
    case RTC_STAGE_COOLING:
        ucSelector = pCfg->ucConfig3 >> 2;
        break;
    default:
        ucSelector = pCfg->ucConfigAddHeatCool >> 2;
        break;
    }
    return aucThreshold[ucSelector & 0x03];
}

void StageLimits(const RTC_Config_t* pCfg, u_int8_t ucStage, u_int8_t* pucMin, u_int8_t* pucMax)
{
    switch (ucStage) {
    case RTC_STAGE_HEATING:
        *pucMin = pCfg->ucMinActuatingValueHeating;
        *pucMax = pCfg->ucMaxActuatingValueHeating;
        break;
    case RTC_STAGE_ADD_HEATING:
        *pucMin = pCfg->ucMinActuatingValueAddHeating;
        *pucMax = pCfg->ucMaxActuatingValueAddHeating;
        break;
    case RTC_STAGE_COOLING:
        *pucMin = pCfg->ucMinActuatingValueCooling;
        *pucMax = pCfg->ucMaxActuatingValueCooling;
        break;
    default:
        *pucMin = pCfg->ucMinActuatingValueAddCooling;
        *pucMax = pCfg->ucMaxActuatingValueAddCooling;
        break;
    }
}

// Returns a pointer into the configuration rather than a copy, because NormalPeriod writes a
// default back through it.
u_int16_t* PeriodField(RTC_Config_t* pCfg, u_int8_t ucStage)
{
    switch (ucStage) {
    case RTC_STAGE_HEATING:
        return &pCfg->usTmrPwmHeating;
    case RTC_STAGE_ADD_HEATING:
        return &pCfg->usTmrPwmAddHeating;
    case RTC_STAGE_COOLING:
        return &pCfg->usTmrPwmCooling;
    default:
        return &pCfg->usTmrPwmAddCooling;
    }
}

// During a malfunction the two-point types are replaced by PWM types, so the stage runs on a duty
// value instead of a plain on/off decision. PI types keep their own path.
u_int8_t EffectiveType(const RTC_Instance_t* pInst, u_int8_t ucStage)
{
    const u_int8_t ucType = RTC_StageType(pInst, ucStage);
    if (pInst->sMode.ucState == RTC_STATE_MALFUNCTION) {
        if (ucType == RTC_CTRL_TWO_POINT_SWITCHING)
            return RTC_TYPE_MALFUNCTION_SWITCHING;
        if (ucType == RTC_CTRL_TWO_POINT_CONTINUOUS)
            return RTC_TYPE_MALFUNCTION_CONTINUOUS;
    }
    return ucType;
}

// Clips PI values to the configured range and passes other types through. With a minimum of 26 in
// force, a value of 0 becomes 26, so a limited value that is not 0 does not prove that the room
// needs heating or cooling.
u_int8_t Limit(const RTC_Instance_t* pInst, u_int8_t ucStage, u_int8_t ucType, u_int8_t ucValue)
{
    if (ucType != RTC_CTRL_PI_CONTINUOUS && ucType != RTC_CTRL_PI_SWITCHING && ucType != RTC_CTRL_PI_FAN_COIL)
        return ucValue;
    const RTC_Config_t* pCfg = pInst->pConfig;
    u_int8_t ucMin, ucMax;
    StageLimits(pCfg, ucStage, &ucMin, &ucMax);
    // The minimum holds permanently with bit 0x80, otherwise while RIO_MINIMAL_VALUE_ACTIVE is
    // set. Bit 0x10 suspends it in the off state, so the valve can close fully.
    const bool_t boMinApplies = !(pInst->sMode.ucState == RTC_STATE_OFF && (pCfg->ucConfig2 & 0x10))
        && ((pCfg->ucConfig2 & 0x80) || RTC_U8(pInst, RIO_MINIMAL_VALUE_ACTIVE) != 0);
    // The stage of the inactive direction must be able to reach 0, or heating and cooling would
    // both stay open at their minimum. The maximum still applies.
    if (!IsCurrentDirection(pInst, ucStage) || !boMinApplies)
        ucMin = 0;
    if (ucValue < ucMin)
        return ucMin;
    if (ucValue > ucMax)
        return ucMax;
    return ucValue;
}

// Tracks the activity in sMode: 1 heating, 0 cooling, 2 idle. Just the basic stage of the current
// direction decides; the others return without touching it.
void UpdateDemand(RTC_Instance_t* pInst, u_int8_t ucStage, u_int8_t ucType, u_int8_t ucValue)
{
    if (ucStage != RTC_STAGE_HEATING && ucStage != RTC_STAGE_COOLING)
        return;
    const bool_t boPi =
        ucType == RTC_CTRL_PI_CONTINUOUS || ucType == RTC_CTRL_PI_SWITCHING || ucType == RTC_CTRL_PI_FAN_COIL;
    const int16_t ssW = pInst->sSetpoint.ssSetpoint;
    const int16_t ssT = pInst->ssActualTemp;
    bool_t boDemand = ucValue != 0;
    // A PI value can be held above 0 by the minimum limit, so the set point must also lie on the
    // demanding side of the room temperature.
    if (boDemand && boPi)
        boDemand = ucStage == RTC_STAGE_HEATING ? ssW > ssT : ssW < ssT;
    u_int8_t ucActivity;
    if (ucStage == RTC_STAGE_HEATING && pInst->sMode.ucHeatCool == RTC_HEATING)
        ucActivity = boDemand ? 1 : 2;
    else if (ucStage == RTC_STAGE_COOLING && pInst->sMode.ucHeatCool == RTC_COOLING)
        ucActivity = boDemand ? 0 : 2;
    else
        return;
    if (ucActivity != pInst->sMode.ucActivity) {
        pInst->sMode.ucActivity = ucActivity;
        RTC_UpdateHvacStatus(pInst);
    }
}

// Keeps one bit per stage in ucStageActive, so a stage that drops to 0 does not clear the state
// while its partner is still on. The masks rely on heating stages being numbers 0 and 1 and
// cooling stages 2 and 3.
void UpdateHeatingCoolingState(RTC_Instance_t* pInst, u_int8_t ucStage, u_int8_t ucValue)
{
    const u_int8_t ucBit = static_cast<u_int8_t>(1u << ucStage);
    if (ucValue != 0)
        pInst->sMode.ucStageActive |= ucBit;
    else
        pInst->sMode.ucStageActive &= static_cast<u_int8_t>(~ucBit);
    u_int8_t ucHeating = 0, ucCooling = 0;
    // Heating wins if bits of both directions are set, so the two states are not reported as 1
    // together.
    if (pInst->sMode.ucStageActive & 0x03)
        ucHeating = 1;
    else if (pInst->sMode.ucStageActive & 0x0C)
        ucCooling = 1;
    if (RTC_U8(pInst, RIO_HEATING_STATE) != ucHeating)
        RTC_SetU8(pInst, RIO_HEATING_STATE, ucHeating, true);
    if (RTC_U8(pInst, RIO_COOLING_STATE) != ucCooling)
        RTC_SetU8(pInst, RIO_COOLING_STATE, ucCooling, true);
}

// Writes the value directly for two-point, PI continuous and fan coil types. The timer trigger
// repeats it unconditionally; other triggers must pass a change test first.
void ContinuousOutput(RTC_Output_t* pOut, u_int8_t ucTrigger, u_int8_t ucStage, u_int8_t ucType)
{
    RTC_Instance_t* pInst = pOut->pInstance;
    const RTC_Config_t* pCfg = pOut->pConfig;
    const u_int8_t ucDp = OutputDataPoint(pInst, ucStage);
    const u_int8_t ucX = pOut->aucValue[RTC_ValueIndex(ucStage)];
    const u_int8_t ucLimited = Limit(pInst, ucStage, ucType, ucX);
    UpdateDemand(pInst, ucStage, ucType, ucLimited);
    UpdateHeatingCoolingState(pInst, ucStage, ucLimited);
    // Inversion comes after demand and state are updated, as these must see the real value: an
    // inverted 0 goes out as 255 but still means off.
    u_int8_t ucV = ucLimited;
    if (IsInverted(pInst, ucStage))
        ucV = static_cast<u_int8_t>(255 - ucV);
    // A switching data point carries one bit, so 255 becomes 1.
    if (ucType == RTC_CTRL_TWO_POINT_SWITCHING)
        ucV &= 1;

    bool_t boSend = ucTrigger == RTC_TRIGGER_TIMER;
    if (!boSend) {
        // The comparison is with the value last written to the data point, so slow drift adds up.
        // With a threshold of 13, going from 100 to 108 is held back, and a further step to 116 is
        // sent because the difference is then 16.
        const u_int8_t ucOld = RTC_U8(pInst, ucDp);
        if (ucType == RTC_CTRL_TWO_POINT_SWITCHING || ucType == RTC_CTRL_TWO_POINT_CONTINUOUS) {
            boSend = ucV != ucOld;
        } else {
            const u_int8_t ucThreshold = ChangeThreshold(pInst, ucStage);
            const int iDiff = ucV > ucOld ? ucV - ucOld : ucOld - ucV;
            // Reaching 0 or 255 and leaving 0 are sent even below the threshold, so the actuator
            // does not stay slightly open or miss the start. The selector that yields 255 turns
            // these exceptions off.
            boSend = ucTrigger == RTC_TRIGGER_FORCED || iDiff >= ucThreshold
                || (ucThreshold < 255 && (((ucV == 0 || ucV == 255) && ucV != ucOld) || (ucV != 0 && ucOld == 0)));
            // A new fan level must get past the threshold too, because the fan is updated after
            // the return below.
            if (ucType == RTC_CTRL_PI_FAN_COIL && !pInst->sFan.ucManual) {
                const u_int8_t ucDir = IsHeatingStage(ucStage) ? RTC_HEATING : RTC_COOLING;
                boSend = boSend || RTC_FanLevelOfValue(pInst, ucDir, ucX) != RTC_U8(pInst, RIO_FAN_LEVEL_RES);
            }
        }
    }
    if (!boSend)
        return;
    RTC_SetU8(pInst, ucDp, ucV, true);
    // The fan follows the one stage chosen by RTC_FanStage, and manual operation blocks it. It
    // gets the limited value before inversion.
    if (!pInst->sFan.ucManual && RTC_FanStage(pInst) == static_cast<int8_t>(ucStage))
        RTC_FanSetLevel(&pInst->sFan, pInst->sMode.ucHeatCool, ucLimited, true,
                        ucType == RTC_CTRL_PI_FAN_COIL && (pCfg->ucConfigFanCoil2 & 0x10),
                        !(pCfg->ucConfigFanCoil & 0x01));
}

// Compares a free-running 8-bit counter with the duty: the output is on while the counter is at or
// below the duty and off for the rest of the 256 steps. With a duty of 100, counts 0 to 100 are on
// and 101 to 255 are off.
void PwmOutput(RTC_Output_t* pOut, u_int8_t ucTrigger, u_int8_t ucStage, u_int8_t ucType)
{
    RTC_Instance_t* pInst = pOut->pInstance;
    const u_int8_t ucDp = OutputDataPoint(pInst, ucStage);
    u_int8_t ucDuty = pOut->aucValue[RTC_ValueIndex(ucStage)];
    if (ucType == RTC_CTRL_PI_SWITCHING)
        ucDuty = Limit(pInst, ucStage, ucType, ucDuty);
    UpdateHeatingCoolingState(pInst, ucStage, ucDuty);
    u_int8_t ucC = pOut->aucPwmCounter[ucStage];
    // Held by reference so that clearing it below consumes the request left by
    // RTC_ComputeSetpoint.
    u_int8_t& ucR = pInst->sControl.aucRestart[ucStage];
    // The timer alone advances the counter, so extra calls after a new control value do not
    // shorten the cycle. A pending restart waits for such a non-timer call.
    if (ucTrigger == RTC_TRIGGER_TIMER) {
        ++ucC;
    } else if (ucR == 1) {
        // Request 1 starts a new cycle at its on phase.
        ucC = 0;
        ucR = 0;
    } else if (ucR == 2) {
        // Request 2 jumps just past the on phase: a duty of 100 gives 103, which is off. The cap
        // at 255 keeps a duty of 253 or 254 from wrapping back to the on phase.
        ucC = ucDuty + 3 > 255 ? 255 : static_cast<u_int8_t>(ucDuty + 3);
        ucR = 0;
    }
    bool_t boForced = false;
    u_int8_t ucOut;
    // The extremes have no phases. Since the output then never changes, it is written again
    // whenever the counter stands at 0.
    if (ucDuty == 0 || ucDuty == 255) {
        ucOut = ucDuty;
        boForced = ucC == 0;
    } else if (ucC <= ucDuty) {
        ucOut = ucType == RTC_TYPE_MALFUNCTION_CONTINUOUS ? 255 : 1;
    } else {
        ucOut = 0;
    }
    UpdateDemand(pInst, ucStage, ucType, ucDuty);
    if (IsInverted(pInst, ucStage))
        ucOut = static_cast<u_int8_t>(255 - ucOut);
    // Masking after inversion leaves one bit: on is 1, inverted to 254 and masked to 0, while off
    // turns into 255 and then 1.
    if (ucType != RTC_TYPE_MALFUNCTION_CONTINUOUS)
        ucOut &= 1;
    if (ucOut != RTC_U8(pInst, ucDp) || boForced)
        RTC_SetU8(pInst, ucDp, ucOut, true);
    pOut->aucPwmCounter[ucStage] = ucC;
}

// Gives the cycle time for most types, but a single PWM step for PI switching: 15 minutes are
// 900000 ms, which before jitter makes steps of 3529 ms.
u_int32_t NormalPeriod(RTC_Instance_t* pInst, u_int8_t ucStage)
{
    // A period of 0 is replaced by 15 minutes in the configuration itself, so later readers see
    // the same value.
    u_int16_t* pusField = PeriodField(pInst->pConfig, ucStage);
    if (*pusField == 0)
        *pusField = 15;
    u_int32_t ulPeriod = RTC_Jitter(*pusField * 60000u, 30000);
    if (RTC_StageType(pInst, ucStage) == RTC_CTRL_PI_SWITCHING)
        ulPeriod /= 255;
    return ulPeriod;
}

// Direction served during a malfunction. If both are configured, bit 0x40 of ucConfig3 decides.
u_int8_t FailureDirection(const RTC_Instance_t* pInst)
{
    switch (RTC_ConfiguredDirections(pInst)) {
    case 3:
        return (pInst->pConfig->ucConfig3 & 0x40) ? RTC_HEATING : RTC_COOLING;
    case 2:
        return RTC_COOLING;
    default:
        return RTC_HEATING;
    }
}

bool_t IsTwoPoint(u_int8_t ucType)
{
    return ucType == RTC_CTRL_TWO_POINT_SWITCHING || ucType == RTC_CTRL_TWO_POINT_CONTINUOUS;
}

// The data point value that stands for off: 0 normally, and for an inverted stage 1 on one-bit
// types or 255 on byte types. This matches what the output functions make of a control value of 0.
u_int8_t InitialValue(const RTC_Instance_t* pInst, u_int8_t ucStage)
{
    const u_int8_t ucType = RTC_StageType(pInst, ucStage);
    if (!IsInverted(pInst, ucStage) || ucType == RTC_CTRL_NONE)
        return 0;
    return (ucType == RTC_CTRL_TWO_POINT_SWITCHING || ucType == RTC_CTRL_PI_SWITCHING) ? 1 : 255;
}

} // namespace

// Returns the stage that drives the fan, or -1 if no stage is of the fan coil type. The basic
// stage takes precedence over the add-on stage, and with candidates in both directions the current
// mode decides, so the result can change at switch-over.
int8_t RTC_FanStage(const RTC_Instance_t* pInst)
{
    int8_t scHeating = -1, scCooling = -1;
    if (RTC_StageType(pInst, RTC_STAGE_HEATING) == RTC_CTRL_PI_FAN_COIL)
        scHeating = RTC_STAGE_HEATING;
    else if (RTC_StageType(pInst, RTC_STAGE_ADD_HEATING) == RTC_CTRL_PI_FAN_COIL)
        scHeating = RTC_STAGE_ADD_HEATING;
    if (RTC_StageType(pInst, RTC_STAGE_COOLING) == RTC_CTRL_PI_FAN_COIL)
        scCooling = RTC_STAGE_COOLING;
    else if (RTC_StageType(pInst, RTC_STAGE_ADD_COOLING) == RTC_CTRL_PI_FAN_COIL)
        scCooling = RTC_STAGE_ADD_COOLING;
    if (scHeating >= 0 && scCooling >= 0)
        return pInst->sMode.ucHeatCool == RTC_HEATING ? scHeating : scCooling;
    return scHeating >= 0 ? scHeating : scCooling;
}

void RTC_OutputStage(RTC_Output_t* pOut, u_int8_t ucTrigger, u_int8_t ucStage)
{
    RTC_Instance_t* pInst = pOut->pInstance;
    if (RTC_IsSubstation(pInst))
        return;
    const u_int8_t ucType = EffectiveType(pInst, ucStage);
    switch (ucType) {
    case RTC_CTRL_TWO_POINT_SWITCHING:
    case RTC_CTRL_TWO_POINT_CONTINUOUS:
    case RTC_CTRL_PI_CONTINUOUS:
    case RTC_CTRL_PI_FAN_COIL:
        ContinuousOutput(pOut, ucTrigger, ucStage, ucType);
        break;
    case RTC_CTRL_PI_SWITCHING:
    case RTC_TYPE_MALFUNCTION_SWITCHING:
    case RTC_TYPE_MALFUNCTION_CONTINUOUS:
        PwmOutput(pOut, ucTrigger, ucStage, ucType);
        break;
    default:
        break;
    }
}

// The short malfunction tick applies just to the basic two-point stage of the failure direction,
// the same stage that RTC_RestartOutputTimer restarts.
u_int32_t RTC_OutputPeriod(RTC_Instance_t* pInst, u_int8_t ucStage)
{
    // Called even when the short tick wins, which also replaces a period of 0 in the
    // configuration.
    const u_int32_t ulPeriod = NormalPeriod(pInst, ucStage);
    if ((ucStage == RTC_STAGE_HEATING || ucStage == RTC_STAGE_COOLING) && pInst->sMode.ucState == RTC_STATE_MALFUNCTION
        && FailureDirection(pInst) == (ucStage == RTC_STAGE_HEATING ? RTC_HEATING : RTC_COOLING)
        && IsTwoPoint(RTC_StageType(pInst, ucStage)))
        return RTC_MALFUNCTION_TICK_MS;
    return ulPeriod;
}

void RTC_RestartOutputTimer(RTC_Instance_t* pInst, bool_t boMalfunction)
{
    const u_int8_t ucStage = FailureDirection(pInst) == RTC_HEATING ? RTC_STAGE_HEATING : RTC_STAGE_COOLING;
    if (!IsTwoPoint(RTC_StageType(pInst, ucStage)))
        return;
    // Timer numbers are formed by adding the stage, so the output timers must be numbered in stage
    // order.
    RTC_StartTimer(pInst, RTC_TIMER_OUTPUT_HEATING + ucStage,
                   boMalfunction ? static_cast<u_int32_t>(RTC_MALFUNCTION_TICK_MS) : NormalPeriod(pInst, ucStage));
    // A cycle begins at count 0, so the first phase is on for any duty other than 0.
    pInst->sOutput.aucPwmCounter[ucStage] = 0;
}

void RTC_OnOutputTimer(RTC_Instance_t* pInst, u_int8_t ucStage)
{
    // Re-armed before the checks below, as an early return would otherwise end the cyclic sending
    // for good.
    RTC_StartTimer(pInst, RTC_TIMER_OUTPUT_HEATING + ucStage, RTC_OutputPeriod(pInst, ucStage));
    if (RTC_HasFlag(pInst, RTC_FLAG_WAIT_FIRST_TEMP) || RTC_HasFlag(pInst, RTC_FLAG_MALFUNCTION_PENDING))
        return;
    // The inactive direction is repeated just when bit 0x20 of ucConfig3 asks for it.
    if (IsCurrentDirection(pInst, ucStage) || (pInst->pConfig->ucConfig3 & 0x20))
        RTC_OutputStage(&pInst->sOutput, RTC_TRIGGER_TIMER, ucStage);
}

// The control values all start at 0, which a two-point stage keeps while the room is
// inside its hysteresis; an inverted stage shows its inverted 0 on the data point only.
void RTC_InitialOutputs(RTC_Control_t* pCtrl)
{
    RTC_Instance_t* pInst = pCtrl->pInstance;
    const RTC_Config_t* pCfg = pCtrl->pConfig;
    const bool_t boSub = RTC_IsSubstation(pInst);
    for (u_int8_t& ucValue : pInst->sOutput.aucValue)
        ucValue = 0;
    RTC_SetU8(pInst, RIO_HEATING_STATE, 0, !boSub && (pCfg->ucConfig5 & 0x40));
    RTC_SetU8(pInst, RIO_COOLING_STATE, 0, !boSub && (pCfg->ucConfig5 & 0x80));
    const u_int8_t ucMode = RTC_SwitchOverMode(pInst);
    switch (RTC_ConfiguredDirections(pInst)) {
    case 1:
        RTC_SetU8(pInst, RIO_ACTUATING_VALUE_HEATING, InitialValue(pInst, RTC_STAGE_HEATING), !boSub);
        pInst->sMode.ucHeatCool = RTC_HEATING;
        RTC_SetU8(pInst, RIO_SWITCH_HEATING_COOLING, 1, false);
        break;
    case 3:
        RTC_SetU8(pInst, RIO_ACTUATING_VALUE_HEATING, InitialValue(pInst, RTC_STAGE_HEATING), !boSub);
        // Without bit 0x08 cooling shares the heating data point, which has just been set.
        if (pCfg->ucConfig1 & 0x08)
            RTC_SetU8(pInst, RIO_ACTUATING_VALUE_COOLING, InitialValue(pInst, RTC_STAGE_COOLING), !boSub);
        // The configuration bit uses the coding of the data point, 1 for heating and 0 for
        // cooling, so it is stored without conversion.
        pInst->sMode.ucHeatCool = pCfg->ucConfig2 & 0x01;
        RTC_SetU8(pInst, RIO_SWITCH_HEATING_COOLING, pInst->sMode.ucHeatCool,
                  !boSub && (ucMode == RTC_SWITCH_AUTOMATIC || ucMode == RTC_SWITCH_BY_REQUEST));
        break;
    case 2:
        RTC_SetU8(pInst, RIO_ACTUATING_VALUE_COOLING, InitialValue(pInst, RTC_STAGE_COOLING), !boSub);
        pInst->sMode.ucHeatCool = RTC_COOLING;
        RTC_SetU8(pInst, RIO_SWITCH_HEATING_COOLING, 0, !boSub);
        break;
    default:
        pInst->sMode.ucHeatCool = pCfg->ucConfig2 & 0x01;
        RTC_SetU8(pInst, RIO_SWITCH_HEATING_COOLING, pInst->sMode.ucHeatCool, false);
        break;
    }
    if (pCfg->ucActuatingValueOutput & 0x10)
        RTC_SetU8(pInst, RIO_AV_HEATING_ADD_ON, InitialValue(pInst, RTC_STAGE_ADD_HEATING), true);
    if (pCfg->ucActuatingValueOutput & 0x40)
        RTC_SetU8(pInst, RIO_AV_COOLING_ADD_ON, InitialValue(pInst, RTC_STAGE_ADD_COOLING), true);
    if (RTC_FanStage(pInst) >= 0)
        RTC_FanInit(pInst);
}

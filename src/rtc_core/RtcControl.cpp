/*
 * Computes the actuating values of a room temperature controller's heating, cooling and additional
 * stages from temperature, setpoint and mode. RTC_OnControlCycleTimer re-arms the cycle timer,
 * permits one integral step per stage and calls RTC_ControlStep, which either falls back to the
 * malfunction outputs or runs the main and additional stage of the active direction. A configured
 * stage goes through two-point or PI control; its result is stored in sOutput.aucValue and passed
 * to RTC_OutputStage. Two-point control reads its previous value back from that array and PI
 * control keeps its integral in aslIntegral, so both build on what earlier steps left.
 */
#include "rtc_core/RtcCoreInternal.h"

namespace {

// PI step on the control deviation (positive: demand). With a proportional band the
// integral advances by P x 1000 / Tn per enabled step. Without one (Xp = 0) P stays 0
// and the controller is a pure integral controller: the integral advances by the
// deviation itself, e x 1000 / Tn with e in 1/100 K counted as output steps, so that a
// deviation held for Tn control cycles adds e steps to the actuating value.
u_int8_t PiStep(int32_t slE, int32_t slXp, int32_t slTn, int32_t* pslI, bool_t boEnable)
{
    // The integral is held in thousandths of an output step, so 255000 stands for full output and
    // small advances are not lost between steps.
    int32_t slI = *pslI;
    int32_t slP = 0;
    if (slXp > 0) {
        // Outside the band the integral is dropped even when no integral step is enabled, so
        // nothing accumulated earlier remains when the deviation comes back into the band.
        if (slE > slXp) {
            slP = 255;
            slI = 0;
        } else if (slE < -slXp) {
            slP = 0;
            slI = 0;
        } else {
            // Within the band P is proportional and may be negative: with slXp 200, a deviation of
            // 100 gives 127 and one of -50 gives -63, which makes the integral shrink.
            slP = slE * 255 / slXp;
        }
    }
    if (boEnable) {
        // With Tn = 0 there is no integral part, and the test also keeps the division from
        // dividing by zero. P at either end of its range clears the integral as well.
        if (slTn != 0 && slP > -255 && slP <= 254) {
            // Example: P = 127 and Tn = 100 add 1270, that is 1.27 output steps per enabled step.
            slI += (slXp > 0 ? slP : slE) * 1000 / slTn;
            if (slI < 0)
                slI = 0;
            else if (slI > 255 * 1000)
                slI = 255 * 1000;
        } else {
            slI = 0;
        }
    }
    // Rounds to the nearest output step, away from zero at the half: 1499 gives 1, 1500 gives 2.
    const int32_t slIr = slI >= 0 ? (slI + 500) / 1000 : (slI - 500) / 1000;
    int32_t slY = slP + slIr;
    if (slY < 0) {
        slY = 0;
    } else if (slY > 255) {
        slY = 255;
        // Cuts the integral back to what just fills the output, so that it need not unwind first
        // when the deviation falls. With P = 200 and an integral of 80000 the sum is 280; the
        // output becomes 255 and the integral 55000.
        slI = (255 - slP) * 1000;
    }
    *pslI = slI;
    return static_cast<u_int8_t>(slY);
}

u_int8_t ControllerParam1(const RTC_Config_t* pCfg, u_int8_t ucStage)
{
    switch (ucStage) {
    case RTC_STAGE_HEATING:
        return pCfg->ucControllerParamHeating1;
    case RTC_STAGE_ADD_HEATING:
        return pCfg->ucControllerParamAddHeating1;
    case RTC_STAGE_COOLING:
        return pCfg->ucControllerParamCooling1;
    default:
        return pCfg->ucControllerParamAddCooling1;
    }
}

u_int8_t ControllerParam2(const RTC_Config_t* pCfg, u_int8_t ucStage)
{
    switch (ucStage) {
    case RTC_STAGE_HEATING:
        return pCfg->ucControllerParamHeating2;
    case RTC_STAGE_ADD_HEATING:
        return pCfg->ucControllerParamAddHeating2;
    case RTC_STAGE_COOLING:
        return pCfg->ucControllerParamCooling2;
    default:
        return pCfg->ucControllerParamAddCooling2;
    }
}

// Runs one stage and stores its value. Two index orders are in use: aucValue and the bits of
// ucIStepEnable go by RTC_ValueIndex, aslIntegral by the stage itself.
void ControlStage(RTC_Control_t* pCtrl, u_int8_t ucTrigger, u_int8_t ucStage)
{
    RTC_Instance_t* pInst = pCtrl->pInstance;
    const RTC_Config_t* pCfg = pCtrl->pConfig;
    const u_int8_t ucIndex = RTC_ValueIndex(ucStage);
    const u_int8_t ucType = RTC_StageType(pInst, ucStage);
    if (ucType == RTC_CTRL_NONE) {
        pInst->sOutput.aucValue[ucIndex] = 0;
        return;
    }
    const bool_t boHeating = ucStage == RTC_STAGE_HEATING || ucStage == RTC_STAGE_ADD_HEATING;
    const int32_t slT = pInst->ssActualTemp;
    // The additional stages work on a shifted setpoint, so they join in only at a larger
    // deviation. The difference is in tenths of a kelvin, temperatures in hundredths: 20 moves a
    // heating setpoint of 2100 to 1900.
    int32_t slW = pInst->sSetpoint.ssSetpoint;
    if (ucStage == RTC_STAGE_ADD_HEATING)
        slW -= pCfg->ucTempDiffHeatingAddOn * 10;
    else if (ucStage == RTC_STAGE_ADD_COOLING)
        slW += pCfg->ucTempDiffCoolingAddOn * 10;
    const u_int8_t ucParam1 = ControllerParam1(pCfg, ucStage);
    u_int8_t ucValue;
    if (ucType == RTC_CTRL_TWO_POINT_SWITCHING || ucType == RTC_CTRL_TWO_POINT_CONTINUOUS) {
        // Two-point control reads the parameter byte as signed, PI control below as unsigned. A 5
        // gives 50: at a setpoint of 2100 heating switches on below 2050 and off above 2150.
        const int32_t slH = static_cast<int8_t>(ucParam1) * 10;
        const u_int8_t ucLast = pInst->sOutput.aucValue[ucIndex];
        ucValue = boHeating ? RTC_TwoPointHeating(ucLast, slT, slW, slH) : RTC_TwoPointCooling(ucLast, slT, slW, slH);
    } else {
        const u_int8_t ucBit = static_cast<u_int8_t>(1u << ucIndex);
        // The permission is used up here, so further control steps within the same cycle recompute
        // P but do not advance the integral; otherwise Tn would depend on how often a step is
        // triggered.
        const bool_t boEnable = (pInst->ucIStepEnable & ucBit) != 0;
        pInst->ucIStepEnable &= static_cast<u_int8_t>(~ucBit);
        const int32_t slXp = ucParam1 * 10;
        const int32_t slTn = ControllerParam2(pCfg, ucStage);
        int32_t* pslI = &pCtrl->aslIntegral[ucStage];
        ucValue = boHeating ? RTC_PiHeating(slT, slW, slXp, slTn, pslI, boEnable)
                            : RTC_PiCooling(slT, slW, slXp, slTn, pslI, boEnable);
        // The fan limits act on the value after the PI step has stored its integral, so the
        // integral follows the unlimited value.
        if (ucType == RTC_CTRL_PI_FAN_COIL) {
            ucValue = RTC_FanEcoLimit(pInst, pInst->sMode.ucHeatCool, ucValue);
            ucValue = RTC_FanManualLimit(pInst, ucValue, ucStage);
        }
    }
    pInst->sOutput.aucValue[ucIndex] = ucValue;
    RTC_OutputStage(&pInst->sOutput, ucTrigger, ucStage);
}

void MalfunctionOutputs(RTC_Control_t* pCtrl)
{
    RTC_Instance_t* pInst = pCtrl->pInstance;
    const RTC_Config_t* pCfg = pCtrl->pConfig;
    // Outside the malfunction state, a controller still waiting for its first temperature leaves
    // its outputs as they are; otherwise the malfunction object is set, once, before the outputs
    // change.
    if (pInst->sMode.ucState != RTC_STATE_MALFUNCTION) {
        if (RTC_HasFlag(pInst, RTC_FLAG_WAIT_FIRST_TEMP))
            return;
        if (RTC_U8(pInst, RIO_MALFUNCTION_EXTERNAL_ACTTEMP) == 0)
            RTC_SetU8(pInst, RIO_MALFUNCTION_EXTERNAL_ACTTEMP, 1, true);
    }
    u_int8_t* aucValue = pInst->sOutput.aucValue;
    aucValue[RTC_ValueIndex(RTC_STAGE_ADD_HEATING)] = 0;
    aucValue[RTC_ValueIndex(RTC_STAGE_ADD_COOLING)] = 0;
    const bool_t boHeating = pInst->sMode.ucHeatCool == RTC_HEATING;
    aucValue[RTC_ValueIndex(RTC_STAGE_HEATING)] = boHeating ? pCfg->ucActuatingValueMalfunction : 0;
    aucValue[RTC_ValueIndex(RTC_STAGE_COOLING)] = boHeating ? 0 : pCfg->ucActuatingValueMalfunction;
    // The values are refreshed on each call, but forced out only once per pending flag. The
    // cooling stages are sent separately only if their bit in ucConfig1 is set.
    if (!RTC_HasFlag(pInst, RTC_FLAG_MALFUNCTION_PENDING))
        return;
    pInst->usFlags &= static_cast<u_int16_t>(~RTC_FLAG_MALFUNCTION_PENDING);
    RTC_OutputStage(&pInst->sOutput, RTC_TRIGGER_FORCED, RTC_STAGE_HEATING);
    if (pCfg->ucConfig1 & 0x08)
        RTC_OutputStage(&pInst->sOutput, RTC_TRIGGER_FORCED, RTC_STAGE_COOLING);
    RTC_OutputStage(&pInst->sOutput, RTC_TRIGGER_FORCED, RTC_STAGE_ADD_HEATING);
    if (pCfg->ucConfig1 & 0x80)
        RTC_OutputStage(&pInst->sOutput, RTC_TRIGGER_FORCED, RTC_STAGE_ADD_COOLING);
}

} // namespace

u_int8_t RTC_StageType(const RTC_Instance_t* pInst, u_int8_t ucStage)
{
    const RTC_Config_t* pCfg = pInst->pConfig;
    u_int8_t ucType = 0;
    switch (ucStage) {
    case RTC_STAGE_HEATING:
        ucType = pCfg->ucControllerTypeHeating;
        break;
    case RTC_STAGE_ADD_HEATING:
        ucType = pCfg->ucControllerTypeAddHeating;
        break;
    case RTC_STAGE_COOLING:
        ucType = pCfg->ucControllerTypeCooling;
        break;
    case RTC_STAGE_ADD_COOLING:
        ucType = pCfg->ucControllerTypeAddCooling;
        break;
    default:
        break;
    }
    // An out-of-range type counts as no controller; ControlStage would otherwise run it as PI
    // control.
    if (ucType > RTC_CTRL_PI_FAN_COIL)
        return RTC_CTRL_NONE;
    return ucType;
}

// Maps a stage to its place in aucValue: stages 1 and 2 trade places, 0 and 3 keep theirs. The
// mask limits the index to the four entries.
u_int8_t RTC_ValueIndex(u_int8_t ucStage)
{
    static const u_int8_t aucIndex[RTC_STAGE_COUNT] = {0, 2, 1, 3};
    return aucIndex[ucStage & 0x03];
}

// Between the two thresholds, and exactly on them, the last value is kept; this is the hysteresis.
u_int8_t RTC_TwoPointHeating(u_int8_t ucLast, int32_t slT, int32_t slW, int32_t slH)
{
    if (slT < slW - slH)
        return 255;
    if (slT > slW + slH)
        return 0;
    return ucLast;
}

u_int8_t RTC_TwoPointCooling(u_int8_t ucLast, int32_t slT, int32_t slW, int32_t slH)
{
    if (slT < slW - slH)
        return 0;
    if (slT > slW + slH)
        return 255;
    return ucLast;
}

u_int8_t RTC_PiHeating(int32_t slT, int32_t slW, int32_t slXp, int32_t slTn, int32_t* pslI, bool_t boEnable)
{
    return PiStep(slW - slT, slXp, slTn, pslI, boEnable);
}

u_int8_t RTC_PiCooling(int32_t slT, int32_t slW, int32_t slXp, int32_t slTn, int32_t* pslI, bool_t boEnable)
{
    return PiStep(slT - slW, slXp, slTn, pslI, boEnable);
}

// Does nothing on a substation. The stages of the opposite direction are zeroed before the active
// ones run, so heating and cooling values are not both set after a step.
void RTC_ControlStep(RTC_Control_t* pCtrl, u_int8_t ucTrigger)
{
    RTC_Instance_t* pInst = pCtrl->pInstance;
    if (RTC_IsSubstation(pInst))
        return;
    const u_int16_t usReady = RTC_FLAG_STATE_VALID | RTC_FLAG_TEMP_VALID | RTC_FLAG_SETPOINT_VALID;
    // The setpoint needs its own check, since its valid flag can be set while it holds
    // RTC_NO_TEMP, which must not enter the arithmetic.
    if ((pInst->usFlags & usReady) != usReady || pInst->sSetpoint.ssSetpoint == RTC_NO_TEMP) {
        MalfunctionOutputs(pCtrl);
        return;
    }
    u_int8_t* aucValue = pInst->sOutput.aucValue;
    const u_int8_t ucDirections = RTC_ConfiguredDirections(pInst);
    const u_int8_t ucHeatCool = pInst->sMode.ucHeatCool;
    if (ucHeatCool == RTC_HEATING) {
        aucValue[RTC_ValueIndex(RTC_STAGE_COOLING)] = 0;
        aucValue[RTC_ValueIndex(RTC_STAGE_ADD_COOLING)] = 0;
        if (ucDirections == 1 || ucDirections == 3) {
            ControlStage(pCtrl, ucTrigger, RTC_STAGE_HEATING);
            ControlStage(pCtrl, ucTrigger, RTC_STAGE_ADD_HEATING);
        } else {
            aucValue[RTC_ValueIndex(RTC_STAGE_HEATING)] = 0;
            aucValue[RTC_ValueIndex(RTC_STAGE_ADD_HEATING)] = 0;
        }
    } else if (ucHeatCool == RTC_COOLING) {
        aucValue[RTC_ValueIndex(RTC_STAGE_HEATING)] = 0;
        aucValue[RTC_ValueIndex(RTC_STAGE_ADD_HEATING)] = 0;
        if (ucDirections == 2 || ucDirections == 3) {
            ControlStage(pCtrl, ucTrigger, RTC_STAGE_COOLING);
            ControlStage(pCtrl, ucTrigger, RTC_STAGE_ADD_COOLING);
        } else {
            aucValue[RTC_ValueIndex(RTC_STAGE_COOLING)] = 0;
            aucValue[RTC_ValueIndex(RTC_STAGE_ADD_COOLING)] = 0;
        }
    }
    const int32_t slT = pInst->ssActualTemp;
    const int32_t slW = pInst->sSetpoint.ssSetpoint;
    // Compares with the unshifted setpoint. The object is only ever raised here;
    // RTC_ResetSetpointReached takes it back, so a temperature swinging around the setpoint does
    // not toggle it.
    const bool_t boReached = (ucHeatCool == RTC_HEATING && slT >= slW) || (ucHeatCool == RTC_COOLING && slT <= slW);
    if (boReached && RTC_IsComfortGroup(pInst->sMode.ucState) && RTC_U8(pInst, RIO_SETPOINTTEMP_REACHED) == 0)
        RTC_SetU8(pInst, RIO_SETPOINTTEMP_REACHED, 1, true);
}

void RTC_ResetSetpointReached(RTC_Instance_t* pInst)
{
    if (RTC_U8(pInst, RIO_SETPOINTTEMP_REACHED) == 1)
        RTC_SetU8(pInst, RIO_SETPOINTTEMP_REACHED, 0, true);
}

void RTC_OnControlCycleTimer(RTC_Instance_t* pInst)
{
    RTC_StartTimer(pInst, RTC_TIMER_CONTROL_CYCLE, pInst->pConfig->usTmrIValueUpdatePeriod * 1000u);
    // Must come before the control step, which uses up the bits of the stages it runs under PI
    // control; set afterwards, they would take effect only at the next step.
    pInst->ucIStepEnable |= 0x0F;
    RTC_ControlStep(&pInst->sControl, RTC_TRIGGER_CONTROL);
}

/*
 * Turns actuating values into fan levels, drives the fan outputs and handles switching between
 * automatic and manual fan operation. A level request switches to manual if needed and sets the
 * outputs; the level then comes back through RIO_FAN_LEVEL_RES, either written here at once or
 * after the fan has reported its state. Only at that point is the manual level stored and the set
 * point recomputed. In the other direction, the two limit functions cut an actuating value down to
 * what economy mode or the manual level permits. Substations ignore the requests and the state
 * reports.
 */
#include "rtc_core/RtcCoreInternal.h"

namespace {

// With this level count the level is the actuating value itself, 0 to 255, and no thresholds
// apply.
enum { RTC_FAN_CONTINUOUS = 7 };
// 18 hours: 18 * 3600 * 1000 ms. After that time at manual level 0 the fan goes back to automatic.
enum : u_int32_t { RTC_FAN_MANUAL_ZERO_MS = 64800000u };

// Threshold Xi (1 to 5) of a direction's side; 0 for any other i.
u_int8_t Threshold(const RTC_Config_t* pCfg, u_int8_t ucHeatCool, u_int8_t i)
{
    // Entry 0 is 0, so an actuating value of 0 always falls into level 0.
    const u_int8_t aucHeating[] = {0,
                                   pCfg->ucValueFanLevelH1,
                                   pCfg->ucValueFanLevelH2,
                                   pCfg->ucValueFanLevelH3,
                                   pCfg->ucValueFanLevelH4,
                                   pCfg->ucValueFanLevelH5};
    const u_int8_t aucCooling[] = {0,
                                   pCfg->ucValueFanLevelC1,
                                   pCfg->ucValueFanLevelC2,
                                   pCfg->ucValueFanLevelC3,
                                   pCfg->ucValueFanLevelC4,
                                   pCfg->ucValueFanLevelC5};
    if (i > 5)
        return 0;
    // Any direction other than heating, undecided included, takes the cooling thresholds.
    return ucHeatCool == RTC_HEATING ? aucHeating[i] : aucCooling[i];
}

u_int8_t ValueOfLevel(const RTC_Instance_t* pInst, u_int8_t ucHeatCool, u_int8_t ucLevel)
{
    // The way back from a level to the highest value that still gives it. For continuous control,
    // and for level 0, the number is returned as it is.
    if (RTC_FanLevelCount(pInst) < RTC_FAN_CONTINUOUS && ucLevel >= 1 && ucLevel <= 5)
        return Threshold(pInst->pConfig, ucHeatCool, ucLevel);
    return ucLevel;
}

bool_t IsEcoActive(const RTC_Instance_t* pInst)
{
    const u_int8_t ucOverride = RTC_U8(pInst, RIO_OPMODE_OVERRIDE);
    // The override wins: the normal mode is looked at only when no override is set, so override
    // comfort with normal economy is not economy.
    return ucOverride == 3 || (ucOverride == 0 && RTC_U8(pInst, RIO_OPMODE_NORMAL) == 3);
}

bool_t ReportsOwnLevel(const RTC_Instance_t* pInst)
{
    // With this bit the level comes from the fan through RIO_FAN_LEVEL_STATE; without it the core
    // reports the commanded level itself. Callers pass the opposite as boReport, which keeps a
    // level from being reported before the fan has confirmed it.
    return (pInst->pConfig->ucConfigFanCoil & 0x01) != 0;
}

} // namespace

u_int8_t RTC_FanLevelCount(const RTC_Instance_t* pInst)
{
    // For example 0x0C gives 3 levels.
    return (pInst->pConfig->ucConfigFanCoil >> 2) & 0x07;
}

bool_t RTC_DirectionHasFanStage(const RTC_Instance_t* pInst, u_int8_t ucHeatCool)
{
    if (ucHeatCool == RTC_HEATING)
        return RTC_StageType(pInst, RTC_STAGE_HEATING) == RTC_CTRL_PI_FAN_COIL
            || RTC_StageType(pInst, RTC_STAGE_ADD_HEATING) == RTC_CTRL_PI_FAN_COIL;
    if (ucHeatCool == RTC_COOLING)
        return RTC_StageType(pInst, RTC_STAGE_COOLING) == RTC_CTRL_PI_FAN_COIL
            || RTC_StageType(pInst, RTC_STAGE_ADD_COOLING) == RTC_CTRL_PI_FAN_COIL;
    // While the direction is undecided there is no fan stage, so manual and level requests end
    // without effect on the fan.
    return false;
}

u_int8_t RTC_FanLevelOfValue(const RTC_Instance_t* pInst, u_int8_t ucHeatCool, u_int8_t ucValue)
{
    const u_int8_t ucN = RTC_FanLevelCount(pInst);
    if (ucN == RTC_FAN_CONTINUOUS)
        return ucValue;
    if (ucN < 1 || ucN > 5)
        return 0;
    // With three levels and thresholds 85, 170 and 255, a value of 100 is above 85 but not above
    // 170 and gives level 2.
    for (u_int8_t i = 0; i <= ucN; ++i) {
        if (ucValue <= Threshold(pInst->pConfig, ucHeatCool, i))
            return i;
    }
    // A value above the last threshold still gets the highest level instead of none.
    return ucN;
}

void RTC_FanSetLevel(RTC_Fan_t* pFan, u_int8_t ucHeatCool, u_int8_t ucValue, bool_t boConvert, bool_t boOutput,
                     bool_t boReport)
{
    RTC_Instance_t* pInst = pFan->pInstance;
    const u_int8_t ucLevel = boConvert ? RTC_FanLevelOfValue(pInst, ucHeatCool, ucValue) : ucValue;
    if (boOutput) {
        const u_int8_t ucN = RTC_FanLevelCount(pInst);
        // Limited to the level count, so that the scaled output stays within 255 and the switches
        // do not ask for a level that is not there.
        const u_int8_t ucM = ucLevel < ucN ? ucLevel : ucN;
        switch (pFan->pConfig->ucConfigFanCoil2 & 0x03) {
        // The plain number is the unlimited level.
        case 0:
            RTC_SetU8(pInst, RIO_FAN_LEVEL, ucLevel, true);
            break;
        case 1:
            // Scaling level 2 of 3 gives 2 * 255 / 3 = 170. A count of 0 writes nothing, which
            // also avoids dividing by zero.
            if (ucN == RTC_FAN_CONTINUOUS)
                RTC_SetU8(pInst, RIO_FAN_LEVEL, ucLevel, true);
            else if (ucN != 0)
                RTC_SetU8(pInst, RIO_FAN_LEVEL, static_cast<u_int8_t>(ucM * 255 / ucN), true);
            break;
        default: {
            // Level 2 switches on outputs 1 and 2 when cumulative, otherwise output 2 alone.
            const bool_t boCumulative = (pFan->pConfig->ucConfigFanCoil2 & 0x03) == 2;
            u_int8_t ucBits = 0;
            // Always three or five outputs, so with two levels the third output is still written
            // as off.
            if (ucN >= 1 && ucN <= 3)
                ucBits = 3;
            else if (ucN == 4 || ucN == 5)
                ucBits = 5;
            // Writes the off outputs as well, since otherwise the switch of the previous level
            // would stay on.
            for (u_int8_t i = 1; i <= ucBits; ++i)
                RTC_SetU8(pInst, RIO_FAN_LEVEL_1 + i - 1, boCumulative ? ucM >= i : ucM == i, true);
            break;
        }
        }
    }
    // Comes after the outputs: this write runs RTC_OnFanLevelRes, which may recompute the set
    // point.
    if (boReport)
        RTC_SetU8(pInst, RIO_FAN_LEVEL_RES, ucLevel, true);
}

u_int8_t RTC_FanEcoLimit(const RTC_Instance_t* pInst, u_int8_t ucHeatCool, u_int8_t ucValue)
{
    const RTC_Config_t* pCfg = pInst->pConfig;
    const u_int8_t ucLimit = ucHeatCool == RTC_HEATING ? pCfg->ucConfigFanCoilH : pCfg->ucConfigFanCoilC;
    // The limit is compared as a level, but the result is a value again. With limit 1 and a first
    // threshold of 85, a value of 200 becomes 85, while 60 is already level 1 and passes
    // unchanged.
    if (!IsEcoActive(pInst) || ucLimit == 0 || RTC_FanLevelOfValue(pInst, ucHeatCool, ucValue) <= ucLimit)
        return ucValue;
    return ValueOfLevel(pInst, ucHeatCool, ucLimit);
}

u_int8_t RTC_FanManualLimit(const RTC_Instance_t* pInst, u_int8_t ucValue, u_int8_t ucStage)
{
    const RTC_Fan_t* pFan = &pInst->sFan;
    if (pFan->ucManual != 1)
        return ucValue;
    // The thresholds come from the side of the stage, while the check for a fan stage below uses
    // the direction the instance is running in.
    const u_int8_t ucSide =
        (ucStage == RTC_STAGE_HEATING || ucStage == RTC_STAGE_ADD_HEATING) ? RTC_HEATING : RTC_COOLING;
    u_int8_t aucA[6] = {0,
                        Threshold(pInst->pConfig, ucSide, 1),
                        Threshold(pInst->pConfig, ucSide, 2),
                        Threshold(pInst->pConfig, ucSide, 3),
                        Threshold(pInst->pConfig, ucSide, 4),
                        255};
    const u_int8_t ucN = RTC_FanLevelCount(pInst);
    // Without a usable level in manual mode the result is a fixed 51, whatever the incoming value
    // was.
    if (!RTC_DirectionHasFanStage(pInst, pInst->sMode.ucHeatCool) || ucN == 0 || ucN == 6)
        return 51;
    if (ucN == RTC_FAN_CONTINUOUS)
        return pFan->ucManualLevel;
    u_int8_t ucTop = 5;
    // With up to three levels, level 3 must mean no limit, so its threshold gives way to 255; with
    // more levels, level 5 has that role.
    if (ucN <= 3) {
        aucA[3] = 255;
        ucTop = 3;
    }
    const u_int8_t ucLevel = pFan->ucManualLevel;
    // Only ever lowers a value: with manual level 2 at threshold 170, 200 becomes 170 and 100
    // stays. Level 0 has limit 0 and holds the output at zero. The check against ucTop also keeps
    // the index inside aucA.
    if (ucLevel <= ucTop && ucValue > aucA[ucLevel])
        return aucA[ucLevel];
    return ucValue;
}

void RTC_FanInit(RTC_Instance_t* pInst)
{
    RTC_Fan_t* pFan = &pInst->sFan;
    // The mark is used up here, so a manual choice survives one initialisation and the next one
    // returns to automatic.
    if (pFan->ucSkipReset)
        pFan->ucSkipReset = 0;
    else
        RTC_SetU8(pInst, RIO_FAN_LEVEL_MAN, 0, true);
    RTC_FanSetLevel(pFan, pInst->sMode.ucHeatCool, 0, false, true, !ReportsOwnLevel(pInst));
}

void RTC_FanSwitchOver(RTC_Instance_t* pInst, u_int8_t ucLeftHeatCool)
{
    // Cleared before the level goes to 0: a reported level 0 in manual mode would otherwise start
    // the 18-hour timer.
    pInst->sFan.ucManual = 0;
    RTC_FanSetLevel(&pInst->sFan, ucLeftHeatCool, 0, true, true, !ReportsOwnLevel(pInst));
    if (RTC_U8(pInst, RIO_FAN_LEVEL_MAN) != 0)
        RTC_SetU8(pInst, RIO_FAN_LEVEL_MAN_REQ, 0, true);
    // The request is refused when the new direction has no fan stage or the room
    // temperature has failed; the manual switch must not go on showing manual then.
    if (RTC_U8(pInst, RIO_FAN_LEVEL_MAN) != 0)
        RTC_SetU8(pInst, RIO_FAN_LEVEL_MAN, 0, true);
}

void RTC_OnFanAutomaticTimer(RTC_Instance_t* pInst)
{
    if (!RTC_IsSubstation(pInst))
        RTC_SetU8(pInst, RIO_FAN_LEVEL_MAN_REQ, 0, true);
}

// ---- handlers ----

void RTC_OnFanLevelMan(RTC_Instance_t* pInst, RIO_Variant_t value)
{
    // Reacts to the manual switch itself, however it was written: bit 0 set turns manual on, clear
    // turns it off. The level stays as it is here; recomputing the set point at the end lets the
    // change take effect.
    RTC_Fan_t* pFan = &pInst->sFan;
    pFan->ucSkipReset = 0;
    if (value.ucValue & 0x01) {
        pFan->ucSkipReset = 1;
        pFan->ucManual = 1;
    } else {
        pFan->ucManual = 0;
        // The timer exists to end manual mode, so it has no more use in automatic.
        RTC_KillTimer(pInst, RTC_TIMER_FAN_AUTOMATIC);
    }
    RTC_ComputeSetpoint(&pInst->sSetpoint);
}

void RTC_OnFanLevelManReq(RTC_Instance_t* pInst, RIO_Variant_t value)
{
    if (RTC_IsSubstation(pInst))
        return;
    RTC_ApplyComfortOnRequest(pInst);
    if (!RTC_DirectionHasFanStage(pInst, pInst->sMode.ucHeatCool))
        return;
    // Marks that the next level request belongs to this switch to manual and has to be clamped
    // rather than refused.
    if (value.ucValue == 1)
        pInst->ucFanRequestPending = 1;
    RTC_SetU8(pInst, RIO_FAN_LEVEL_MAN, value.ucValue, true);
}

void RTC_OnFanLevelReq(RTC_Instance_t* pInst, RIO_Variant_t value)
{
    if (RTC_IsSubstation(pInst))
        return;
    RTC_ApplyComfortOnRequest(pInst);
    if (!RTC_DirectionHasFanStage(pInst, pInst->sMode.ucHeatCool))
        return;
    RTC_Fan_t* pFan = &pInst->sFan;
    const u_int8_t ucN = RTC_FanLevelCount(pInst);
    const bool_t boNoZero = (pInst->pConfig->ucConfigFanCoil & 0x40) != 0;
    u_int8_t ucLevel = value.ucValue;
    // A level request during automatic operation switches to manual by itself; setting the pending
    // mark makes this same request the first one.
    if (pFan->ucManual == 0) {
        pFan->ucManual = 1;
        pInst->ucFanRequestPending = 1;
        RTC_SetU8(pInst, RIO_FAN_LEVEL_MAN, 1, true);
    }
    // Once in manual, an impossible level means back to automatic: with three levels a request for
    // 4 ends manual mode, and so does 0 if bit 6 forbids it.
    if (pInst->ucFanRequestPending == 0 && (ucLevel > ucN || (ucLevel == 0 && boNoZero))) {
        RIO_Variant_t off;
        off.ulValue = 0;
        // Calls the handler directly, so the observers see the manual switch change but no
        // separate request.
        RTC_OnFanLevelManReq(pInst, off);
        return;
    }
    // The first request is bent into range instead: with three levels 4 becomes 3, and a forbidden
    // 0 becomes 1.
    if (pInst->ucFanRequestPending == 1) {
        pInst->ucFanRequestPending = 0;
        if (ucLevel > ucN)
            ucLevel = ucN;
        if (ucLevel == 0 && boNoZero)
            ucLevel = 1;
    }
    // Has to be set before the level goes out, because without a report from the fan the answer is
    // handled inside the next call.
    pFan->ucReevaluate = 1;
    RTC_FanSetLevel(pFan, pInst->sMode.ucHeatCool, ucLevel, false, true, !ReportsOwnLevel(pInst));
}

void RTC_OnFanLevelRes(RTC_Instance_t* pInst, RIO_Variant_t value)
{
    RTC_Fan_t* pFan = &pInst->sFan;
    pFan->ucManualLevel = value.ucValue;
    // Manual level 0 is allowed for 18 hours at most; each new 0 starts the time again, and any
    // other level stops it.
    if (value.ucValue == 0 && pFan->ucManual && !RTC_IsSubstation(pInst))
        RTC_StartTimer(pInst, RTC_TIMER_FAN_AUTOMATIC, RTC_FAN_MANUAL_ZERO_MS);
    else
        RTC_KillTimer(pInst, RTC_TIMER_FAN_AUTOMATIC);
    // Recomputes once per request, so levels that arrive without one only update the stored manual
    // level.
    if (pFan->ucReevaluate) {
        pFan->ucReevaluate = 0;
        RTC_ComputeSetpoint(&pInst->sSetpoint);
    }
}

void RTC_OnFanLevelState(RTC_Instance_t* pInst, RIO_Variant_t value)
{
    if (RTC_IsSubstation(pInst))
        return;
    u_int8_t ucLevel = value.ucValue;
    // A fan that reports its own level is held to the configured range, which is 255 for
    // continuous control.
    if (ReportsOwnLevel(pInst)) {
        const u_int8_t ucN = RTC_FanLevelCount(pInst);
        const u_int8_t ucMax = ucN == RTC_FAN_CONTINUOUS ? 255 : ucN;
        if (ucLevel > ucMax)
            ucLevel = ucMax;
        pInst->sFan.ucLevel = ucLevel;
    }
    // An unchanged level is not written again, which spares the handler and the observers a
    // repeat.
    if (ucLevel != RTC_U8(pInst, RIO_FAN_LEVEL_RES))
        RTC_SetU8(pInst, RIO_FAN_LEVEL_RES, ucLevel, true);
}

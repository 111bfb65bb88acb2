/*
 * Merges up to three temperature inputs into one weighted actual temperature and feeds it to the
 * mode and setpoint logic. RTC_SetupInputs marks each used input as missing; an accepted reading
 * clears its bit, and the mean is computed only when no bit is left. A monitor timer for each
 * input can set the bit again and raise a sensor failure, which the next complete set of readings
 * ends.
 */
#include "rtc_core/RtcCoreInternal.h"

namespace {

const u_int8_t s_aucMonitorSlot[3] = {RTC_TIMER_MONITOR_LOCAL, RTC_TIMER_MONITOR_EXTERNAL_1,
                                      RTC_TIMER_MONITOR_EXTERNAL_2};

bool_t InputUsed(const RTC_Instance_t* pInst, u_int8_t ucInput)
{
    return (pInst->pConfig->ucConfig5 & (0x08 << ucInput)) != 0;
}

void OnInput(RTC_Instance_t* pInst, u_int8_t ucInput, int16_t ssValue)
{
    // The limits apply to the raw value, before the offset for input 0 is added. A rejected
    // reading leaves the monitor timer running, so an input that delivers nothing else counts as
    // missing in the end.
    if (!RTC_HasFlag(pInst, RTC_FLAG_STARTED) || !InputUsed(pInst, ucInput) || ssValue < -3000 || ssValue > 7000)
        return;
    int32_t slValue = ssValue;
    if (ucInput == 0)
        slValue += pInst->pConfig->scMatchWithIndoorTemperature * 10;
    pInst->assInputTemp[ucInput] = static_cast<int16_t>(slValue);
    RTC_UpdateActualTemp(pInst, ucInput);
}

} // namespace

void RTC_SetupInputs(RTC_Instance_t* pInst)
{
    const RTC_Config_t* pCfg = pInst->pConfig;
    const u_int8_t aucWeight[3] = {pCfg->ucWeightIntRoomTemp, pCfg->ucWeightExtRoomTemp_1, pCfg->ucWeightExtRoomTemp_2};
    pInst->ucInputMissing = 0;
    for (u_int8_t i = 0; i < 3; ++i) {
        pInst->assInputTemp[i] = 0;
        pInst->aucInputWeight[i] = 0;
        if (InputUsed(pInst, i)) {
            pInst->aucInputWeight[i] = aucWeight[i];
            pInst->ucInputMissing |= static_cast<u_int8_t>(1u << i);
        }
    }
}

int16_t RTC_WeightedMean(const int16_t assTemp[3], const u_int8_t aucWeight[3])
{
    // Weights 50, 50, 0 with 2100, 2300, 0 give 1050 + 1150 = 2200. If all weights are 0, the
    // first non-zero temperature is returned instead of dividing by zero.
    const int32_t slSum = aucWeight[0] + aucWeight[1] + aucWeight[2];
    if (slSum == 0) {
        for (u_int8_t i = 0; i < 3; ++i) {
            if (assTemp[i] != 0)
                return assTemp[i];
        }
        return 0;
    }
    int16_t ssMean = 0;
    for (u_int8_t i = 0; i < 3; ++i)
        ssMean = static_cast<int16_t>(ssMean + aucWeight[i] * assTemp[i] / slSum);
    return ssMean;
}

void RTC_UpdateActualTemp(RTC_Instance_t* pInst, u_int8_t ucInput)
{
    const RTC_Config_t* pCfg = pInst->pConfig;
    const u_int8_t ucOldMissing = pInst->ucInputMissing;
    pInst->ucInputMissing &= static_cast<u_int8_t>(~(1u << ucInput));
    if (pCfg->usTmrActTemp != 0)
        RTC_StartTimer(pInst, s_aucMonitorSlot[ucInput], RTC_Jitter(pCfg->usTmrActTemp * 60000u, 30000));
    if (pInst->ucInputMissing != 0)
        return;

    pInst->ssActualTemp = RTC_WeightedMean(pInst->assInputTemp, pInst->aucInputWeight);
    bool_t boSend = false;
    const int32_t slThreshold = pCfg->ucCOVCurrentRoomTemp * 10;
    int32_t slDiff = pInst->ssLastSentActualTemp - pInst->ssActualTemp;
    if (slDiff < 0)
        slDiff = -slDiff;
    // A ucCOVCurrentRoomTemp of 5 gives a threshold of 50: a difference of 50 is not enough, 51
    // is. The reference moves only here, so slow drift adds up until it counts.
    if (slThreshold > 0 && slDiff > slThreshold) {
        boSend = true;
        pInst->ssLastSentActualTemp = pInst->ssActualTemp;
    }
    if (RTC_HasFlag(pInst, RTC_FLAG_WAIT_FIRST_TEMP)) {
        // Must be cleared before RIO_ON_OFF is written, because RTC_OnOnOff ignores values while
        // the flag is set.
        pInst->usFlags &= static_cast<u_int16_t>(~RTC_FLAG_WAIT_FIRST_TEMP);
        pInst->usFlags |= RTC_FLAG_TEMP_VALID;
        if (!RTC_IsSubstation(pInst))
            RTC_SetU8(pInst, RIO_ON_OFF, 1, true);
        if ((pCfg->ucConfigUi1 & 0x10) && !RTC_IsSubstation(pInst))
            RTC_SetU8(pInst, RIO_FAHRENHEIT, 1, RTC_IsMainUnit(pInst));
    }
    RTC_SetI16(pInst, RIO_ACTUAL_TEMP, pInst->ssActualTemp, boSend);
    RTC_UpdateHvacStatus(pInst);
    // With no input missing before, no event is needed; otherwise RTC_HandleEvent makes these two
    // updates itself after leaving the malfunction state.
    if (ucOldMissing == 0) {
        RTC_UpdateHeatCool(&pInst->sMode);
        RTC_ComputeSetpoint(&pInst->sSetpoint);
    } else {
        RTC_HandleEvent(&pInst->sStateMachine, RTC_EV_SENSOR_OK);
    }
}

void RTC_OnMonitorTimer(RTC_Instance_t* pInst, u_int8_t ucInput)
{
    if (pInst->pConfig->usTmrActTemp == 0)
        return;
    // One lost input is enough for a failure, and RTC_UpdateActualTemp keeps the old mean until
    // that input reports again.
    pInst->ucInputMissing |= static_cast<u_int8_t>(1u << ucInput);
    RTC_HandleEvent(&pInst->sStateMachine, RTC_EV_SENSOR_FAILURE);
}

void RTC_OnSendActualTempTimer(RTC_Instance_t* pInst)
{
    RTC_StartTimer(pInst, RTC_TIMER_SEND_ACTUAL_TEMP,
                   RTC_Jitter(pInst->pConfig->usTmrUpdateInternalTemperature * 60000u, 30000));
    if (pInst->ssActualTemp != RTC_NO_TEMP && RTC_HasFlag(pInst, RTC_FLAG_TEMP_VALID))
        RTC_SetI16(pInst, RIO_ACTUAL_TEMP, pInst->ssActualTemp, true);
}

void RTC_OnLocalTemperature(RTC_Instance_t* pInst, RIO_Variant_t value)
{
    OnInput(pInst, 0, value.ssValue);
}

void RTC_OnExternalTemp1(RTC_Instance_t* pInst, RIO_Variant_t value)
{
    OnInput(pInst, 1, value.ssValue);
}

void RTC_OnExternalTemp2(RTC_Instance_t* pInst, RIO_Variant_t value)
{
    OnInput(pInst, 2, value.ssValue);
}

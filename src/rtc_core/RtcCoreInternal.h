/*
 * Ties the parts of the core together: each part declares here what the others call. Writes go
 * through RTC_SetDataPoint, which stores the value, tells the observers and then runs the handler
 * of that data point; handlers may write further data points, so one input can pass through
 * several parts before the first call returns. Timers take the other way in, from the host's
 * callback to the On...Timer functions. The instance is the shared state for all of this, and
 * nothing here locks it.
 */
#ifndef RTC_CORE_INTERNAL_H
#define RTC_CORE_INTERNAL_H

// Operations shared between the parts of the controller core. Not for the host.

#include "rtc_core/RtcCore.h"

// Both stand for a missing temperature, in 1/100 degC. RTC_InitInstance puts 8700 into the
// internal temperatures and the set point, while RTC_Start writes 32767 to the data points, so
// compare with the one that fits the place.
enum { RTC_NO_TEMP = 8700, RTC_UNKNOWN_TEMP = 32767 };

enum RTC_eTrigger_t { RTC_TRIGGER_TIMER = 0, RTC_TRIGGER_CONTROL = 1, RTC_TRIGGER_FORCED = 2 };

// These numbers differ from the configured directions, where 1 is heating but 2 is cooling; do not
// compare one with the other.
enum RTC_eHeatCool_t { RTC_COOLING = 0, RTC_HEATING = 1, RTC_UNDECIDED = 2 };

// The values are bits 5-6 of ucConfig2 left in place, so RTC_SwitchOverMode can return the masked
// byte without a shift.
enum RTC_eSwitchOver_t {
    RTC_SWITCH_AUTOMATIC = 0x00,
    RTC_SWITCH_BY_OBJECT = 0x20,
    RTC_SWITCH_BY_REQUEST = 0x40,
    RTC_SWITCH_BY_OBJECT_DEFERRED = 0x60
};

// ---- data points, timers, unit (instance) ----
void RTC_SetDataPoint(RTC_Instance_t* pInst, u_int8_t ucDp, RIO_Variant_t value, u_int8_t ucSource, bool_t boSend);
// The typed setters write with RTC_SOURCE_CORE, so they leave usLastSource untouched and a
// handler's follow-up writes can still be traced to the host write that began them.
void RTC_SetU8(RTC_Instance_t* pInst, u_int8_t ucDp, u_int8_t ucValue, bool_t boSend);
void RTC_SetI8(RTC_Instance_t* pInst, u_int8_t ucDp, int8_t scValue, bool_t boSend);
void RTC_SetI16(RTC_Instance_t* pInst, u_int8_t ucDp, int16_t ssValue, bool_t boSend);
void RTC_SetU16(RTC_Instance_t* pInst, u_int8_t ucDp, u_int16_t usValue, bool_t boSend);
// Asks the observers for a value and returns nothing; an answer has to come back as a normal
// write.
void RTC_RequestDataPoint(RTC_Instance_t* pInst, u_int8_t ucDp);

// The readers do no range check: ucDp must be below RIO_DATAPOINT_COUNT, and the reader must match
// the type of the data point, since each one picks a different union member.
inline u_int8_t RTC_U8(const RTC_Instance_t* pInst, u_int8_t ucDp)
{
    return pInst->aValues[ucDp].ucValue;
}
inline int8_t RTC_I8(const RTC_Instance_t* pInst, u_int8_t ucDp)
{
    return pInst->aValues[ucDp].scValue;
}
inline int16_t RTC_I16(const RTC_Instance_t* pInst, u_int8_t ucDp)
{
    return pInst->aValues[ucDp].ssValue;
}
inline u_int16_t RTC_U16(const RTC_Instance_t* pInst, u_int8_t ucDp)
{
    return pInst->aValues[ucDp].usValue;
}
// True if at least one of the given bits is set, so with several flags it does not mean that all
// are.
inline bool_t RTC_HasFlag(const RTC_Instance_t* pInst, u_int16_t usFlag)
{
    return (pInst->usFlags & usFlag) != 0;
}

bool_t RTC_IsSubstation(const RTC_Instance_t* pInst);
bool_t RTC_IsMainUnit(const RTC_Instance_t* pInst);
u_int8_t RTC_ConfiguredDirections(const RTC_Instance_t* pInst); // ucConfig1 bits 0-1
u_int8_t RTC_SwitchOverMode(const RTC_Instance_t* pInst); // ucConfig2 bits 5-6
// Limits to -32767 to 32767; -32768 is never returned, so a result can be negated within 16 bits.
int16_t RTC_Saturate16(int32_t slValue);

// Spreads a period around its nominal value, so that timers with equal settings need not run in
// step.
u_int32_t RTC_Jitter(u_int32_t ulPeriod, u_int32_t ulSpread);
// Arms a slot; a running timer of the slot is killed first, so a slot never runs twice.
void RTC_StartTimer(RTC_Instance_t* pInst, u_int8_t ucSlot, u_int32_t ulPeriodMs);
void RTC_KillTimer(RTC_Instance_t* pInst, u_int8_t ucSlot);

// ---- operating modes ----
void RTC_HandleEvent(RTC_StateMachine_t* pSm, u_int8_t ucEvent);
void RTC_EvaluateState(RTC_Mode_t* pMode);
u_int8_t RTC_Transition(u_int8_t ucState, u_int8_t ucEvent);
void RTC_UpdateHeatCool(RTC_Mode_t* pMode);
void RTC_UpdateHvacStatus(RTC_Instance_t* pInst);
bool_t RTC_ApplyComfortOnRequest(RTC_Instance_t* pInst);
void RTC_SetStartState(RTC_Instance_t* pInst);
bool_t RTC_IsComfortGroup(u_int8_t ucState);

// The value handlers run from RTC_SetDataPoint after the value is stored. The data point therefore
// already holds the new value, and the old one can no longer be read there.
void RTC_OnOnOff(RTC_Instance_t* pInst, RIO_Variant_t value);
void RTC_OnOpModeNormal(RTC_Instance_t* pInst, RIO_Variant_t value);
void RTC_OnOpModeOverride(RTC_Instance_t* pInst, RIO_Variant_t value);
void RTC_OnWindowContact(RTC_Instance_t* pInst, RIO_Variant_t value);
void RTC_OnPresence(RTC_Instance_t* pInst, RIO_Variant_t value);
void RTC_OnCondensateAlert(RTC_Instance_t* pInst, RIO_Variant_t value);
void RTC_OnDewpointAlert(RTC_Instance_t* pInst, RIO_Variant_t value);
void RTC_OnSwitchHeatingCooling(RTC_Instance_t* pInst, RIO_Variant_t value);
void RTC_OnSwitchHeatingCoolingReq(RTC_Instance_t* pInst, RIO_Variant_t value);
// As the handler of a request it runs only while the room temperature is valid when reached
// through the table; a direct call skips that check.
void RTC_OnOnOffReq(RTC_Instance_t* pInst, RIO_Variant_t value);

// ---- set points ----
int16_t RTC_StateSetpoint(const RTC_Instance_t* pInst, u_int8_t ucState, u_int8_t ucHeatCool);
bool_t RTC_IsShiftState(u_int8_t ucState);
void RTC_ComputeSetpoint(RTC_Setpoint_t* pSp);
int16_t RTC_SummerCompensation(RTC_Instance_t* pInst, int16_t ssSetpoint);
void RTC_NoticeStateChange(RTC_Instance_t* pInst, u_int8_t ucOld, u_int8_t ucNew);
void RTC_ResetManualAdjustment(RTC_Setpoint_t* pSp);
void RTC_LimitManualShift(RTC_Setpoint_t* pSp, u_int8_t ucHeatCool);
void RTC_CheckSetpoints(RTC_Instance_t* pInst);
void RTC_WriteStartBaseSetpoint(RTC_Instance_t* pInst);
// As with the other timer functions, the slot is already marked as not running when this is
// called, so a repeating timer has to be armed again.
void RTC_OnSendSetpointTimer(RTC_Instance_t* pInst);

void RTC_OnOutdoorTemperature(RTC_Instance_t* pInst, RIO_Variant_t value);
void RTC_OnBaseSetpoint(RTC_Instance_t* pInst, RIO_Variant_t value);
void RTC_OnSetpointStepReq(RTC_Instance_t* pInst, RIO_Variant_t value);
void RTC_OnSetpointStepRes(RTC_Instance_t* pInst, RIO_Variant_t value);
void RTC_OnResetManualControls(RTC_Instance_t* pInst, RIO_Variant_t value);
void RTC_OnMinimalValueActive(RTC_Instance_t* pInst, RIO_Variant_t value);

// ---- room temperature measurement ----
void RTC_SetupInputs(RTC_Instance_t* pInst);
void RTC_UpdateActualTemp(RTC_Instance_t* pInst, u_int8_t ucInput);
int16_t RTC_WeightedMean(const int16_t assTemp[3], const u_int8_t aucWeight[3]);
// ucInput is 0 for the local temperature, 1 and 2 for the external ones.
void RTC_OnMonitorTimer(RTC_Instance_t* pInst, u_int8_t ucInput);
void RTC_OnSendActualTempTimer(RTC_Instance_t* pInst);

void RTC_OnLocalTemperature(RTC_Instance_t* pInst, RIO_Variant_t value);
void RTC_OnExternalTemp1(RTC_Instance_t* pInst, RIO_Variant_t value);
void RTC_OnExternalTemp2(RTC_Instance_t* pInst, RIO_Variant_t value);

// ---- control ----
u_int8_t RTC_StageType(const RTC_Instance_t* pInst, u_int8_t ucStage);
u_int8_t RTC_ValueIndex(u_int8_t ucStage); // position of a stage in aucValue
void RTC_ControlStep(RTC_Control_t* pCtrl, u_int8_t ucTrigger);
u_int8_t RTC_TwoPointHeating(u_int8_t ucLast, int32_t slT, int32_t slW, int32_t slH);
u_int8_t RTC_TwoPointCooling(u_int8_t ucLast, int32_t slT, int32_t slW, int32_t slH);
u_int8_t RTC_PiHeating(int32_t slT, int32_t slW, int32_t slXp, int32_t slTn, int32_t* pslI, bool_t boEnable);
u_int8_t RTC_PiCooling(int32_t slT, int32_t slW, int32_t slXp, int32_t slTn, int32_t* pslI, bool_t boEnable);
void RTC_ResetSetpointReached(RTC_Instance_t* pInst);
void RTC_OnControlCycleTimer(RTC_Instance_t* pInst);

// ---- outputs ----
void RTC_OutputStage(RTC_Output_t* pOut, u_int8_t ucTrigger, u_int8_t ucStage);
// RTC_Start calls this after clearing the integral values, so the first outputs do not build on an
// earlier run.
void RTC_InitialOutputs(RTC_Control_t* pCtrl);
void RTC_RestartOutputTimer(RTC_Instance_t* pInst, bool_t boMalfunction);
// In milliseconds, as the result goes straight into RTC_StartTimer.
u_int32_t RTC_OutputPeriod(RTC_Instance_t* pInst, u_int8_t ucStage);
void RTC_OnOutputTimer(RTC_Instance_t* pInst, u_int8_t ucStage);
int8_t RTC_FanStage(const RTC_Instance_t* pInst); // -1: none

// ---- fan coil ----
u_int8_t RTC_FanLevelCount(const RTC_Instance_t* pInst);
// Turns an actuating value into a level by the thresholds of the direction; with continuous
// control the value is the level.
u_int8_t RTC_FanLevelOfValue(const RTC_Instance_t* pInst, u_int8_t ucHeatCool, u_int8_t ucValue);
// boConvert says that ucValue is an actuating value and not yet a level. boOutput drives the fan,
// and boReport writes the level to RIO_FAN_LEVEL_RES, whose handler runs before this returns.
void RTC_FanSetLevel(RTC_Fan_t* pFan, u_int8_t ucHeatCool, u_int8_t ucValue, bool_t boConvert, bool_t boOutput,
                     bool_t boReport);
// Both limits take and return an actuating value, not a level.
u_int8_t RTC_FanEcoLimit(const RTC_Instance_t* pInst, u_int8_t ucHeatCool, u_int8_t ucValue);
u_int8_t RTC_FanManualLimit(const RTC_Instance_t* pInst, u_int8_t ucValue, u_int8_t ucStage);
bool_t RTC_DirectionHasFanStage(const RTC_Instance_t* pInst, u_int8_t ucHeatCool);
void RTC_FanInit(RTC_Instance_t* pInst);
// ucLeftHeatCool is the direction being left; the new one must already stand in sMode, because the
// request made inside is checked against it.
void RTC_FanSwitchOver(RTC_Instance_t* pInst, u_int8_t ucLeftHeatCool);
void RTC_OnFanAutomaticTimer(RTC_Instance_t* pInst);

void RTC_OnFanLevelMan(RTC_Instance_t* pInst, RIO_Variant_t value);
void RTC_OnFanLevelManReq(RTC_Instance_t* pInst, RIO_Variant_t value);
void RTC_OnFanLevelReq(RTC_Instance_t* pInst, RIO_Variant_t value);
void RTC_OnFanLevelRes(RTC_Instance_t* pInst, RIO_Variant_t value);
void RTC_OnFanLevelState(RTC_Instance_t* pInst, RIO_Variant_t value);

#endif

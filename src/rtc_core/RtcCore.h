/*
 * Declares what a host needs to run a controller: the data point numbers, the configuration
 * record, the instance with its run-time state, and the calls on them. An instance first goes
 * through RTC_InitInstance, which links it to its configuration, and then RTC_Start, which arms
 * the timers and publishes the start values. Inputs enter through RTC_WriteDataPoint; results
 * leave through the observers' write callback, which reports host writes and the core's own writes
 * alike. The parts inside the instance each point back to it and to the shared configuration, so
 * code given one part can reach the others.
 */
#ifndef RTC_CORE_H
#define RTC_CORE_H

// Room temperature controller core: a procedural library without texts, logging or
// dynamic memory. It reaches its host only through the operating-system callback table
// and the observers; all calls, timer callbacks included, must come from one thread.

#include <stdint.h>
#include <sys/types.h>

typedef bool bool_t;

// Decides which bytes of RIO_Variant_t count when two values are compared: the low byte for BOOL,
// U8 and I8, the low half-word for I16 and U16.
enum RIO_eValueType_t {
    RIO_TYPE_NONE = 0,
    RIO_TYPE_BOOL = 1,
    RIO_TYPE_U8 = 2,
    RIO_TYPE_I8 = 3,
    RIO_TYPE_I16 = 4,
    RIO_TYPE_U16 = 5
};

// Four bytes passed by value; only the low byte or low half-word that the type needs
// carries meaning.
typedef union
{
    u_int8_t ucValue;
    int8_t scValue;
    u_int16_t usValue;
    int16_t ssValue;
    // Clear this member before setting a narrower one, as the RTC_Set functions do; otherwise the
    // remaining bytes are undefined.
    u_int32_t ulValue;
} RIO_Variant_t;

// A fixed underlying type, so that any number the host passes is a valid value to check.
enum RIO_eDataPoint_t : int {
    // 0 passes the range check but has no type and no handler, so a write to it is stored and
    // reported and does nothing else.
    RIO_NO_DATAPOINT = 0,
    // The numbers index aValues and the type and handler tables in RtcInstance.cpp, so a new or
    // moved number needs both tables changed in step.
    RIO_ACTUATING_VALUE_HEATING = 1,
    RIO_AV_HEATING_ADD_ON = 2,
    RIO_ACTUATING_VALUE_COOLING = 3,
    RIO_AV_COOLING_ADD_ON = 4,
    RIO_ON_OFF = 5,
    RIO_ACTUAL_TEMP = 6,
    RIO_EXTERNAL_TEMP_1 = 7,
    RIO_EXTERNAL_TEMP_2 = 8,
    RIO_MALFUNCTION_EXTERNAL_ACTTEMP = 9,
    RIO_LOCAL_TEMPERATURE = 10,
    // A host write that repeats the stored value is still reported to the observers, but with
    // boSend false; other data points get boSend true on each host write.
    RIO_CURRENT_SETPOINT = 11,
    // Accepts 1 to 4; any other value is dropped before it is stored. The fan code treats 3 as
    // economy.
    RIO_OPMODE_NORMAL = 12,
    // Accepts 0 to 4. With 0 there is no override and RIO_OPMODE_NORMAL counts.
    RIO_OPMODE_OVERRIDE = 13,
    RIO_WINDOWCONTACT = 14,
    RIO_PRESENCEDETECTOR = 15,
    RIO_HEATING_STATE = 16,
    RIO_COOLING_STATE = 17,
    RIO_MINIMAL_VALUE_ACTIVE = 18,
    RIO_SWITCH_HEATING_COOLING = 19,
    RIO_FAN_LEVEL_MAN = 20,
    RIO_FAN_LEVEL = 21,
    RIO_FAN_LEVEL_STATE = 22,
    // The five level outputs must stay consecutive, because RTC_FanSetLevel adds the level to this
    // number to find its output.
    RIO_FAN_LEVEL_1 = 23,
    RIO_FAN_LEVEL_2 = 24,
    RIO_FAN_LEVEL_3 = 25,
    RIO_FAN_LEVEL_4 = 26,
    RIO_FAN_LEVEL_5 = 27,
    RIO_BASE_SETPOINT = 28,
    RIO_RESET_MANUAL_CONTROLS = 29,
    RIO_DEWPOINT_ALERT = 30,
    RIO_CONDENSATE_ALERT = 31,
    RIO_OUTDOOR_TEMPERATURE = 32,
    RIO_SUMMER_COMPENSATION_ACTIVE = 33,
    RIO_SETPOINTTEMP_REACHED = 34,
    RIO_FAHRENHEIT = 35,
    RIO_ILLUMINATION = 36,
    // The data points ending in REQ are requests: their value is stored and reported at any time,
    // but their handler runs only while RTC_FLAG_TEMP_VALID is set.
    RIO_ON_OFF_REQ = 37,
    RIO_CURRENT_SETPOINT_SUB = 38,
    RIO_CURRENT_SETPOINT_STEP_REQ = 39,
    RIO_CURRENT_SETPOINT_STEP_RES = 40,
    RIO_SWITCH_HEATING_COOLING_REQ = 41,
    RIO_FAN_LEVEL_MAN_REQ = 42,
    RIO_FAN_LEVEL_REQ = 43,
    RIO_FAN_LEVEL_RES = 44,
    RIO_RHCC_STATUS = 45,
    RIO_HVAC_STATUS = 46,
    RIO_HEART_BEAT = 47
};

// Highest data point number plus one; sizes the value, type and handler arrays.
enum { RIO_DATAPOINT_COUNT = 48 };

// Any source other than RTC_SOURCE_CORE is noted in usLastSource for the time its write is being
// handled.
enum RTC_eSource_t { RTC_SOURCE_CORE = 0, RTC_SOURCE_KNX = 1 };

enum RTC_eState_t {
    RTC_STATE_MALFUNCTION = 0,
    RTC_STATE_OVERRIDE_PROTECTION = 1,
    RTC_STATE_OVERRIDE_COMFORT = 2,
    RTC_STATE_OVERRIDE_ECO = 3,
    RTC_STATE_OVERRIDE_STANDBY = 4,
    RTC_STATE_CONDENSATE_ALARM = 5,
    RTC_STATE_DEW_ALARM = 6,
    RTC_STATE_WINDOW_OPEN = 7,
    RTC_STATE_OFF = 8,
    RTC_STATE_PRESENCE = 9,
    RTC_STATE_PROTECTION = 10,
    RTC_STATE_COMFORT = 11,
    RTC_STATE_ECO = 12,
    RTC_STATE_STANDBY = 13,
    RTC_STATE_NONE = 14
};

// The numbers have gaps (0, 1 and 21 to 24), so RTC_EV_COUNT is the highest number plus one and
// not the number of events.
enum RTC_eEvent_t {
    RTC_EV_OVERRIDE_PROTECTION = 2,
    RTC_EV_OVERRIDE_COMFORT = 3,
    RTC_EV_OVERRIDE_ECO = 4,
    RTC_EV_OVERRIDE_STANDBY = 5,
    RTC_EV_OVERRIDE_END = 6,
    RTC_EV_SWITCH_OFF = 7,
    RTC_EV_SWITCH_ON = 8,
    RTC_EV_CONDENSATE_ON = 9,
    RTC_EV_CONDENSATE_OFF = 10,
    RTC_EV_DEW_ON = 11,
    RTC_EV_DEW_OFF = 12,
    RTC_EV_WINDOW_OPEN = 13,
    RTC_EV_WINDOW_CLOSED = 14,
    RTC_EV_PRESENCE_ON = 15,
    RTC_EV_PRESENCE_OFF = 16,
    RTC_EV_MODE_PROTECTION = 17,
    RTC_EV_MODE_COMFORT = 18,
    RTC_EV_MODE_ECO = 19,
    RTC_EV_MODE_STANDBY = 20,
    RTC_EV_SENSOR_FAILURE = 25,
    RTC_EV_SENSOR_OK = 26,
    RTC_EV_COUNT = 27
};

// For the two two-point types a first parameter of 0 is replaced by 5 at initialisation. A
// direction takes fan requests only if one of its stages is RTC_CTRL_PI_FAN_COIL.
enum RTC_eControllerType_t {
    RTC_CTRL_NONE = 0,
    RTC_CTRL_TWO_POINT_SWITCHING = 1,
    RTC_CTRL_TWO_POINT_CONTINUOUS = 2,
    RTC_CTRL_PI_CONTINUOUS = 3,
    RTC_CTRL_PI_SWITCHING = 4,
    RTC_CTRL_PI_FAN_COIL = 5
};

// Stage index of the control, the outputs and the timers.
enum RTC_eStage_t {
    // The output timer slots follow this same order, but aucValue in RTC_Output_t does not: there
    // cooling comes before additional heating. Go through RTC_ValueIndex to index it.
    RTC_STAGE_HEATING = 0,
    RTC_STAGE_ADD_HEATING = 1,
    RTC_STAGE_COOLING = 2,
    RTC_STAGE_ADD_COOLING = 3,
    RTC_STAGE_COUNT = 4
};

// Bits of usFlags in the instance. RTC_InitInstance adds RTC_FLAG_INITIALISED, without which
// RTC_Start returns at once; RTC_Start sets RTC_FLAG_STARTED as its last step.
enum RTC_eFlag_t {
    RTC_FLAG_STARTED = 0x001,
    RTC_FLAG_TEMP_VALID = 0x002,
    RTC_FLAG_STATE_VALID = 0x004,
    RTC_FLAG_SETPOINT_VALID = 0x008,
    RTC_FLAG_WAIT_FIRST_TEMP = 0x040,
    RTC_FLAG_OUTDOOR_VALID = 0x080,
    RTC_FLAG_INITIALISED = 0x100,
    RTC_FLAG_MALFUNCTION_PENDING = 0x200
};

// Index into ausTimerId and into the callback table. RTC_TIMER_COUNT also covers slot 13, which
// has no name and whose callback does nothing beyond clearing the id.
enum RTC_eTimerSlot_t {
    RTC_TIMER_CONTROL_CYCLE = 0,
    RTC_TIMER_MONITOR_LOCAL = 1,
    RTC_TIMER_SEND_SETPOINT = 2,
    RTC_TIMER_OUTPUT_HEATING = 3,
    RTC_TIMER_OUTPUT_ADD_HEATING = 4,
    RTC_TIMER_OUTPUT_COOLING = 5,
    RTC_TIMER_OUTPUT_ADD_COOLING = 6,
    RTC_TIMER_FAN_AUTOMATIC = 7,
    RTC_TIMER_MONITOR_EXTERNAL_1 = 8,
    RTC_TIMER_MONITOR_EXTERNAL_2 = 9,
    RTC_TIMER_SEND_ACTUAL_TEMP = 10,
    RTC_TIMER_HEART_BEAT = 11,
    RTC_TIMER_READ_INPUTS = 12,
    RTC_TIMER_COUNT = 14
};

// Registrations are shared by all instances, so this limit is for the process and not for one
// controller.
enum { RTC_OBSERVER_COUNT = 3 };

// The unit that ucConfigSubstation (bits 0-1) configures.
enum RTC_eUnit_t { RTC_UNIT_SINGLE = 0, RTC_UNIT_MAIN = 1, RTC_UNIT_SUBSTATION = 2 };

// Configuration, in the order of the function's configuration record. Set points and
// alarm limits are already in 1/100 degC.
typedef struct
{
    // Bits 0-1 are the configured directions: 1 heating, 2 cooling, 3 both.
    u_int8_t ucConfig1;
    u_int8_t ucBaseSetpointConfig;
    u_int8_t ucConfig2;
    u_int8_t ucOpAfterReset;
    u_int8_t ucConfigUi1;
    u_int8_t ucControllerTypeHeating;
    u_int8_t ucControllerTypeCooling;
    // Bits 0 to 3 are tested by RTC_IsStageConfigured; bits 4 and 6 make RTC_Start arm the output
    // timers of additional heating and additional cooling.
    u_int8_t ucActuatingValueOutput;
    u_int8_t ucConfig3;
    u_int8_t ucGeneralManualAdjustmentSettings;
    u_int8_t ucManualAdjustmentLimits_Cooling;
    u_int8_t ucManualAdjustmentLimits_Heating;
    // Bit 0: the fan reports its own level. Bits 2-4: level count, 7 meaning continuous. Bit 6:
    // level 0 is not allowed by hand. For example 0x4D is three levels, own report, no manual
    // zero.
    u_int8_t ucConfigFanCoil;
    u_int8_t ucActuatingValueMalfunction;
    // In seconds; RTC_Start replaces 0 by 60.
    u_int16_t usTmrIValueUpdatePeriod;
    // In minutes; with 0 no monitoring timer is started.
    u_int16_t usTmrActTemp;
    u_int16_t usTmrSendSetpointPeriodically;
    u_int16_t usTmrUpdateInternalTemperature;
    int16_t ssSpHeatingComfort;
    int16_t ssSpCoolingComfort;
    int16_t ssSpHeatingStandby;
    int16_t ssSpHeatingEco;
    int16_t ssSpFrostProtection;
    int16_t ssSpCoolingStandby;
    int16_t ssSpCoolingEco;
    int16_t ssSpHeatProtection;
    u_int8_t ucControllerParamHeating1;
    u_int8_t ucControllerParamHeating2;
    u_int16_t usTmrPwmHeating;
    u_int8_t ucMaxActuatingValueHeating;
    u_int8_t ucMinActuatingValueHeating;
    int8_t ucTempDiffHeatingAddOn; // signed 0.1 K below the set point; 0xF6 is -1.0 K
    u_int8_t ucCOVCurrentRoomTemp;
    // In minutes; 0 switches the heartbeat off.
    u_int16_t usHeartBeat;
    u_int8_t ucControllerParamCooling1;
    u_int8_t ucControllerParamCooling2;
    u_int16_t usTmrPwmCooling;
    u_int8_t ucMaxActuatingValueCooling;
    u_int8_t ucMinActuatingValueCooling;
    int8_t ucTempDiffCoolingAddOn; // signed 0.1 K above the set point
    int8_t scMatchWithIndoorTemperature;
    u_int8_t ucConfigUi2;
    u_int8_t ucDelayReadAfterInitSec;
    int8_t scMatchWithOutdoorTemperature;
    int16_t ssSingleSetpointHysteresis;
    // Taken over as both comfort set points when it lies in 1 to 7000, heating and cooling are
    // both configured and bit 7 of ucBaseSetpointConfig is set.
    int16_t ssSpSingleSetpointMode;
    u_int16_t usFreeParamSpace_6_2Byte;
    // Highest actuating value that still belongs to each level. The search takes the first
    // threshold that is not below the value, so they need to rise from 1 to 5.
    u_int8_t ucValueFanLevelH1;
    u_int8_t ucValueFanLevelH2;
    u_int8_t ucValueFanLevelH3;
    u_int8_t ucValueFanLevelH4;
    u_int8_t ucValueFanLevelH5;
    u_int8_t ucValueFanLevelC1;
    u_int8_t ucValueFanLevelC2;
    u_int8_t ucValueFanLevelC3;
    u_int8_t ucValueFanLevelC4;
    u_int8_t ucValueFanLevelC5;
    // Bits 0-1 choose how the level is put out: 0 as a number, 1 scaled to 0-255, 2 as cumulative
    // switches, 3 as one switch per level.
    u_int8_t ucConfigFanCoil2;
    // Highest fan level while economy is active, one byte per direction; 0 means no limit.
    u_int8_t ucConfigFanCoilH;
    u_int8_t ucConfigFanCoilC;
    u_int16_t usTimeoutOffH;
    u_int16_t usTimeoutOffC;
    int8_t scSummerCompensationStart;
    int8_t scSummerCompensationEnd;
    int8_t scOffsetStart;
    int8_t scOffsetEnd;
    u_int8_t ucFreeParamSpace_7_1Byte;
    u_int8_t ucConfigSubstation;
    // Bits 3, 4 and 5 enable the monitoring timers of the local, first external and second
    // external temperature.
    u_int8_t ucConfig5;
    u_int8_t ucWeightIntRoomTemp;
    u_int8_t ucWeightExtRoomTemp_1;
    u_int8_t ucWeightExtRoomTemp_2;
    u_int8_t ucConfigAddHeatCool;
    u_int8_t ucControllerTypeAddHeating;
    u_int8_t ucControllerParamAddHeating1;
    u_int8_t ucControllerParamAddHeating2;
    u_int16_t usTmrPwmAddHeating;
    u_int8_t ucMaxActuatingValueAddHeating;
    u_int8_t ucMinActuatingValueAddHeating;
    u_int8_t ucControllerTypeAddCooling;
    u_int8_t ucControllerParamAddCooling1;
    u_int8_t ucControllerParamAddCooling2;
    u_int16_t usTmrPwmAddCooling;
    u_int8_t ucMaxActuatingValueAddCooling;
    u_int8_t ucMinActuatingValueAddCooling;
    int16_t ssFrostAlarmTemperatureForStatus;
    int16_t ssHeatAlarmTemperatureForStatus;
    u_int16_t usOffsetTitleText6344;
    u_int8_t ucColorScheme;
} RTC_Config_t;

typedef struct RTC_Instance_t RTC_Instance_t;

typedef struct
{
    u_int8_t ucComfortOnRequest;
    // Points at ucState in the instance's RTC_Mode_t, so the state machine and the mode share a
    // single state byte.
    u_int8_t* pucState;
    RTC_Config_t* pConfig;
    RTC_Instance_t* pInstance;
} RTC_StateMachine_t;

typedef struct
{
    int16_t ssSetpoint;
    int16_t ssBaseShift;
    int16_t ssManualShift;
    RTC_Config_t* pConfig;
    RTC_Instance_t* pInstance;
} RTC_Setpoint_t;

typedef struct
{
    int32_t aslIntegral[RTC_STAGE_COUNT];
    u_int8_t aucRestart[RTC_STAGE_COUNT];
    RTC_Config_t* pConfig;
    RTC_Instance_t* pInstance;
} RTC_Control_t;

typedef struct
{
    u_int8_t ucState;
    // Holds an RTC_eHeatCool_t and starts undecided; until a direction is chosen, fan requests
    // have no effect.
    u_int8_t ucHeatCool;
    u_int8_t ucActivity;
    u_int8_t ucStageActive;
    u_int8_t ucResetting;
    RTC_Config_t* pConfig;
    RTC_Instance_t* pInstance;
} RTC_Mode_t;

typedef struct
{
    u_int8_t ucLevel;
    // Set when manual mode is switched on; makes the next RTC_FanInit leave the manual switch
    // alone, once.
    u_int8_t ucSkipReset;
    u_int8_t ucManual;
    // Last value written to RIO_FAN_LEVEL_RES, whether in manual or automatic mode.
    u_int8_t ucManualLevel;
    // Set by a level request and consumed when the resulting level arrives, which then triggers
    // one recomputation.
    u_int8_t ucReevaluate;
    RTC_Config_t* pConfig;
    RTC_Instance_t* pInstance;
} RTC_Fan_t;

typedef struct
{
    u_int8_t aucValue[RTC_STAGE_COUNT]; // heating, cooling, additional heating, additional cooling
    u_int8_t aucPwmCounter[RTC_STAGE_COUNT];
    RTC_Config_t* pConfig;
    RTC_Instance_t* pInstance;
} RTC_Output_t;

struct RTC_Instance_t
{
    RIO_Variant_t aValues[RIO_DATAPOINT_COUNT];
    RTC_Config_t* pConfig;
    RTC_StateMachine_t sStateMachine;
    RTC_Setpoint_t sSetpoint;
    RTC_Control_t sControl;
    RTC_Mode_t sMode;
    RTC_Fan_t sFan;
    RTC_Output_t sOutput;
    u_int16_t usFlags;
    // 0xFF except while a write from the host is being handled; the same holds for
    // usLastDataPoint.
    u_int16_t usLastSource;
    u_int16_t usLastDataPoint;
    int16_t ssActualTemp;
    int16_t ssLastSentActualTemp;
    int16_t ssOutdoorTemp;
    int16_t assInputTemp[3];
    u_int8_t aucInputWeight[3];
    u_int8_t ucInputMissing;
    // 0 marks a slot that is not running, so a host must not give out 0 as a timer id.
    u_int16_t ausTimerId[RTC_TIMER_COUNT];
    u_int8_t ucIStepEnable;
    // 1 between switching to manual and the first level request after it, which is then clamped
    // instead of ending manual mode.
    u_int8_t ucFanRequestPending;
};

typedef void (*RTC_TimerCallback_t)(u_int16_t usTimerId, void* pContext);
// The host stores the id through pusTimerId, which points straight into the instance. The timer
// must fire once; the core arms it again where it repeats.
typedef bool_t (*RTC_START_TIMER_t)(u_int16_t* pusTimerId, u_int32_t ulPeriodMs, RTC_TimerCallback_t pfnCallback,
                                    void* pContext);
typedef void (*RTC_KILL_TIMER_t)(u_int16_t* pusTimerId);
// Expected to give 0 to ulLimit; RTC_Jitter cuts a larger result down to the limit.
typedef u_int32_t (*RTC_RANDOM_t)(u_int32_t ulLimit);

// The four hooks of the original table that the core never called are left out.
typedef struct
{
    RTC_START_TIMER_t pfnStartTimer;
    RTC_KILL_TIMER_t pfnKillTimer;
    RTC_RANDOM_t pfnRandom;
} RTC_OsCallbacks_t;

// Called for each accepted write after the value is stored and before the core reacts to it.
typedef void (*RTC_WRITE_DPT_CALLBACK_t)(RTC_Instance_t* pInstance, RIO_eDataPoint_t eDataPoint, RIO_Variant_t value,
                                         u_int8_t ucSource, bool_t boSend, void* pContext);
typedef void (*RTC_READ_DPT_CALLBACK_t)(RTC_Instance_t* pInstance, RIO_eDataPoint_t eDataPoint);

// pfnRead may be null. pfnWrite also marks a slot as taken, so an observer needs it to keep its
// place.
typedef struct
{
    RTC_WRITE_DPT_CALLBACK_t pfnWrite;
    RTC_READ_DPT_CALLBACK_t pfnRead;
    void* pContext;
} RTC_Observer_t;

// The pointer is kept, not the contents, so the table has to outlive its use; RTC_AddObserver
// copies its argument instead.
void RTC_SetOsCallbacks(const RTC_OsCallbacks_t* pCallbacks);
bool_t RTC_AddObserver(const RTC_Observer_t* pObserver);
// Forgets the callback table and every observer (the registrations are process-wide).
void RTC_ResetRegistrations(void);

// Sets most fields but only adds to usFlags, so hand in zeroed memory. The configuration is kept
// by pointer and gets defaults written into it; it must stay valid and writable.
void RTC_InitInstance(RTC_Instance_t* pInstance, RTC_Config_t* pConfig);
void RTC_Start(RTC_Instance_t* pInstance);
// Kills the timers and leaves values, flags and outputs as they are.
void RTC_Stop(RTC_Instance_t* pInstance);

void RTC_WriteDataPoint(RTC_Instance_t* pInstance, RIO_eDataPoint_t eDataPoint, RIO_Variant_t value, u_int8_t ucSource);
RIO_Variant_t RTC_GetDataPointValue(const RTC_Instance_t* pInstance, RIO_eDataPoint_t eDataPoint);
u_int8_t RTC_GetDataPointType(RIO_eDataPoint_t eDataPoint);
// ucStage counts from 1 to 4 here, unlike RTC_eStage_t, which starts at 0.
bool_t RTC_IsStageConfigured(const RTC_Instance_t* pInstance, u_int8_t ucStage);
// The unit of a configuration byte ucConfigSubstation; the value 3 in its bits 0-1 is a single
// unit. The host asks this as well, so that both take the byte alike.
u_int8_t RTC_UnitOfConfig(u_int8_t ucConfigSubstation);
// A manual adjustment in steps within the manual limits of the direction the instance runs in,
// as a request for it is taken; 0 for a substation.
int8_t RTC_LimitManualSteps(const RTC_Instance_t* pInstance, int8_t scSteps);

#endif

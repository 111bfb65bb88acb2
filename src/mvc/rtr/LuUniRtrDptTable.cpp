/*
 * Describes, row by row, how a room temperature controller's data points take part in bus traffic.
 * A row carries one set of direction flags for the controlling unit and one for a substation, so
 * the same table serves both roles: RIO_CURRENT_SETPOINT_STEP_REQ has 3 and 2, so a substation may
 * send the step and the controlling unit may receive it, while RIO_CURRENT_SETPOINT_STEP_RES has 3
 * and 1 for the way back. The type in the last column has to fit the value that LuUniRtrConvert
 * makes for the same number, for example a double for eDPT_KNX_Float.
 */
#include "mvc/rtr/LuUniRtrMVC.h"

namespace {
// Flags per unit kind: 1 received from the bus, 2 may be sent, 3 both, 0 no data point.
// The numbers are the core's, so one number names the same value in core, model and bus.
const RIO_DataPointBinding_t s_aDptTable[] = {
    {RIO_ACTUATING_VALUE_HEATING, "RIO_ACTUATING_VALUE_HEATING", 2, 0, true, eDPT_Scaling},
    {RIO_AV_HEATING_ADD_ON, "RIO_AV_HEATING_ADD_ON", 2, 0, true, eDPT_Scaling},
    {RIO_ACTUATING_VALUE_COOLING, "RIO_ACTUATING_VALUE_COOLING", 2, 0, true, eDPT_Scaling},
    {RIO_AV_COOLING_ADD_ON, "RIO_AV_COOLING_ADD_ON", 2, 0, true, eDPT_Scaling},
    {RIO_ON_OFF, "RIO_ON_OFF", 3, 1, true, eDPT_Switch},
    {RIO_ACTUAL_TEMP, "RIO_ACTUAL_TEMP", 2, 2, false, eDPT_KNX_Float},
    {RIO_EXTERNAL_TEMP_1, "RIO_EXTERNAL_TEMP_1", 3, 3, false, eDPT_KNX_Float},
    {RIO_EXTERNAL_TEMP_2, "RIO_EXTERNAL_TEMP_2", 3, 3, false, eDPT_KNX_Float},
    {RIO_MALFUNCTION_EXTERNAL_ACTTEMP, "RIO_MALFUNCTION_EXTERNAL_ACTTEMP", 3, 1, true, eDPT_Switch},
    {RIO_LOCAL_TEMPERATURE, "RIO_LOCAL_TEMPERATURE", 0, 0, false, eDPT_KNX_Float},
    {RIO_CURRENT_SETPOINT, "RIO_CURRENT_SETPOINT", 2, 0, true, eDPT_KNX_Float},
    {RIO_OPMODE_NORMAL, "RIO_OPMODE_NORMAL", 3, 2, false, eDPT_u8_t},
    {RIO_OPMODE_OVERRIDE, "RIO_OPMODE_OVERRIDE", 3, 1, false, eDPT_u8_t},
    {RIO_WINDOWCONTACT, "RIO_WINDOWCONTACT", 1, 1, false, eDPT_Switch},
    {RIO_PRESENCEDETECTOR, "RIO_PRESENCEDETECTOR", 1, 1, false, eDPT_Switch},
    {RIO_HEATING_STATE, "RIO_HEATING_STATE", 3, 1, false, eDPT_Switch},
    {RIO_COOLING_STATE, "RIO_COOLING_STATE", 3, 1, false, eDPT_Switch},
    {RIO_MINIMAL_VALUE_ACTIVE, "RIO_MINIMAL_VALUE_ACTIVE", 1, 0, false, eDPT_Switch},
    {RIO_SWITCH_HEATING_COOLING, "RIO_SWITCH_HEATING_COOLING", 3, 1, true, eDPT_Switch},
    {RIO_FAN_LEVEL_MAN, "RIO_FAN_LEVEL_MAN", 3, 1, true, eDPT_Switch},
    {RIO_FAN_LEVEL, "RIO_FAN_LEVEL", 2, 0, true, eDPT_u8_t},
    {RIO_FAN_LEVEL_STATE, "RIO_FAN_LEVEL_STATE", 1, 0, false, eDPT_u8_t},
    {RIO_FAN_LEVEL_1, "RIO_FAN_LEVEL_1", 2, 0, false, eDPT_Switch},
    {RIO_FAN_LEVEL_2, "RIO_FAN_LEVEL_2", 2, 0, false, eDPT_Switch},
    {RIO_FAN_LEVEL_3, "RIO_FAN_LEVEL_3", 2, 0, false, eDPT_Switch},
    {RIO_FAN_LEVEL_4, "RIO_FAN_LEVEL_4", 2, 0, false, eDPT_Switch},
    {RIO_FAN_LEVEL_5, "RIO_FAN_LEVEL_5", 2, 0, false, eDPT_Switch},
    {RIO_BASE_SETPOINT, "RIO_BASE_SETPOINT", 3, 1, false, eDPT_KNX_Float},
    {RIO_RESET_MANUAL_CONTROLS, "RIO_RESET_MANUAL_CONTROLS", 1, 0, false, eDPT_Scaling},
    {RIO_DEWPOINT_ALERT, "RIO_DEWPOINT_ALERT", 3, 0, false, eDPT_Scaling},
    {RIO_CONDENSATE_ALERT, "RIO_CONDENSATE_ALERT", 3, 1, false, eDPT_Scaling},
    {RIO_OUTDOOR_TEMPERATURE, "RIO_OUTDOOR_TEMPERATURE", 1, 0, false, eDPT_KNX_Float},
    {RIO_SUMMER_COMPENSATION_ACTIVE, "RIO_SUMMER_COMPENSATION_ACTIVE", 2, 0, false, eDPT_Switch},
    {RIO_SETPOINTTEMP_REACHED, "RIO_SETPOINTTEMP_REACHED", 2, 0, false, eDPT_Switch},
    {RIO_FAHRENHEIT, "RIO_FAHRENHEIT", 3, 3, false, eDPT_Switch},
    {RIO_ILLUMINATION, "RIO_ILLUMINATION", 1, 1, false, eDPT_Switch},
    {RIO_ON_OFF_REQ, "RIO_ON_OFF_REQ", 3, 3, false, eDPT_Switch},
    {RIO_CURRENT_SETPOINT_SUB, "RIO_CURRENT_SETPOINT_SUB", 3, 1, true, eDPT_KNX_Float},
    {RIO_CURRENT_SETPOINT_STEP_REQ, "RIO_CURRENT_SETPOINT_STEP_REQ", 3, 2, false, eDPT_i8_t},
    {RIO_CURRENT_SETPOINT_STEP_RES, "RIO_CURRENT_SETPOINT_STEP_RES", 3, 1, true, eDPT_i8_t},
    {RIO_SWITCH_HEATING_COOLING_REQ, "RIO_SWITCH_HEATING_COOLING_REQ", 3, 3, false, eDPT_Switch},
    {RIO_FAN_LEVEL_MAN_REQ, "RIO_FAN_LEVEL_MAN_REQ", 3, 2, false, eDPT_Switch},
    {RIO_FAN_LEVEL_REQ, "RIO_FAN_LEVEL_REQ", 3, 3, false, eDPT_u8_t},
    {RIO_FAN_LEVEL_RES, "RIO_FAN_LEVEL_RES", 3, 1, true, eDPT_u8_t},
    {RIO_RHCC_STATUS, "RIO_RHCC_STATUS", 2, 0, false, eDPT_u16_t},
    {RIO_HVAC_STATUS, "RIO_HVAC_STATUS", 3, 1, true, eDPT_u8_t},
    {RIO_HEART_BEAT, "RIO_HEART_BEAT", 2, 0, false, eDPT_Switch},
    {-1, nullptr, 0, 0, false, eDPT_u8_t},
};
}

// Hands out the table without its length, so a caller walks the rows until iNumber is -1. That row
// has a null name and must stay last, because a walk that stops there would not reach rows behind
// it. A row with 0 for one unit kind, such as RIO_FAN_LEVEL_1 with 2 and 0, is still in the table,
// so a reader has to look at the flags of its own unit kind before it counts on a data point.
const RIO_DataPointBinding_t* QLuUniRtrModel::pGetDptTable()
{
    // The array is static constant data, so the pointer stays valid for the whole run and callers
    // must not free it.
    return s_aDptTable;
}

/*
 * Simulates a room around one controller instance in steps of a minute. Each step writes the room
 * temperature to the controller, advances the test host's time, reads the actuating values back
 * and works out the next temperature from heating, cooling and the loss to the outdoors. Every
 * step leaves a sample. The functions at the end supply configurations that change a few fields of
 * a common base.
 */
#include "rtc_core/RtcRoomSim.h"

#include "rtc_core/RtcTestHost.h"

#include <math.h>
#include <string.h>

namespace {

// Undoes an inverted output, so that 255 means fully open for the room: an inverted 55 counts as
// 200.
int actuator(const RTC_Instance_t* pInst, RIO_eDataPoint_t eDp, bool boInverted)
{
    const int iValue = RTC_GetDataPointValue(pInst, eDp).ucValue;
    return boInverted ? 255 - iValue : iValue;
}

} // namespace

RtcRoomSim::RtcRoomSim(const RTC_Config_t& config, double dStartRoom)
    : m_config(config)
    , m_dRoom(dStartRoom)
{
    memset(&m_instance, 0, sizeof(m_instance));
    RTC_InitInstance(&m_instance, &m_config);
    RTC_Start(&m_instance);
}

// The minute count goes on from one call to the next, so a later call continues the outdoor day
// where the last one stopped.
void RtcRoomSim::run(int iMinutes, double dOutdoorMean, double dOutdoorSwing)
{
    RtcTestHost& host = RtcTestHost::get();
    // True when bits 0x01 and 0x02 are both set and 0x08 is clear: heating and cooling then use
    // the heating data point together.
    const bool boSharedOutput = (m_config.ucConfig1 & 0x0B) == 0x03;
    for (int i = 0; i < iMinutes; ++i, ++m_iMinute) {
        // One sine a day: the mean plus the swing at minute 360, the mean minus the swing at
        // minute 1080.
        const double dOutdoor = dOutdoorMean + dOutdoorSwing * sin(2.0 * M_PI * m_iMinute / 1440.0);
        // Hundredths of a degree, 21.5 becoming 2150. Written before the time advances, so the
        // controller has it for this minute.
        RTC_WriteDataPoint(&m_instance, RIO_LOCAL_TEMPERATURE, rtcI16(static_cast<int16_t>(lround(m_dRoom * 100))),
                           RTC_SOURCE_KNX);
        host.advance(60000);
        int iHeating = 0, iCooling = 0;
        const bool boHeatingDirection = m_instance.sMode.ucHeatCool == 1;
        const int iTypeH = m_config.ucControllerTypeHeating;
        const int iTypeC = m_config.ucControllerTypeCooling;
        int iHeatValue = actuator(&m_instance, RIO_ACTUATING_VALUE_HEATING, m_config.ucActuatingValueOutput & 0x01);
        // A switching output is on or off, so any value but 0 counts as full power.
        if (iTypeH == RTC_CTRL_TWO_POINT_SWITCHING || iTypeH == RTC_CTRL_PI_SWITCHING)
            iHeatValue = iHeatValue ? 255 : 0;
        int iCoolValue =
            actuator(&m_instance, boSharedOutput ? RIO_ACTUATING_VALUE_HEATING : RIO_ACTUATING_VALUE_COOLING,
                     m_config.ucActuatingValueOutput & 0x02);
        if (iTypeC == RTC_CTRL_TWO_POINT_SWITCHING || iTypeC == RTC_CTRL_PI_SWITCHING)
            iCoolValue = iCoolValue ? 255 : 0;
        // The shared value acts in the controller's present direction only; the other side stays
        // 0.
        if (boSharedOutput) {
            (boHeatingDirection ? iHeating : iCooling) = boHeatingDirection ? iHeatValue : iCoolValue;
        } else {
            iHeating = (m_config.ucConfig1 & 0x01) ? iHeatValue : 0;
            iCooling = (m_config.ucConfig1 & 0x02) ? iCoolValue : 0;
        }
        // A value of 255 gives the full kActuatorKPerMin, 51 a fifth of it. The loss term turns
        // into a gain when it is warmer outdoors.
        m_dRoom += kActuatorKPerMin * (iHeating - iCooling) / 255.0 - kLossPerMin * (m_dRoom - dOutdoor);
        const int16_t ssSetpoint = m_instance.sSetpoint.ssSetpoint;
        // A setpoint of 8700 is recorded as 0.0; others are hundredths, 2100 becoming 21.0.
        m_samples.append(RtcRoomSample{m_iMinute, m_dRoom, ssSetpoint == 8700 ? 0.0 : ssSetpoint / 100.0, dOutdoor,
                                       iHeating, iCooling});
    }
}

RTC_Config_t rtcSimTwoPointHeating()
{
    RTC_Config_t c = rtcBaseConfig();
    c.ucControllerTypeHeating = RTC_CTRL_TWO_POINT_CONTINUOUS;
    c.ucControllerParamHeating1 = 5; // 0.5 K hysteresis
    return c;
}

RTC_Config_t rtcSimTwoPointCooling()
{
    RTC_Config_t c = rtcBaseConfig();
    c.ucConfig1 = 0x02; // cooling only
    c.ucControllerTypeHeating = RTC_CTRL_NONE;
    c.ucControllerTypeCooling = RTC_CTRL_TWO_POINT_CONTINUOUS;
    c.ucControllerParamCooling1 = 5;
    return c;
}

RTC_Config_t rtcSimPiHeating()
{
    // The controller type stays as the base configuration has it.
    RTC_Config_t c = rtcBaseConfig();
    c.ucConfig3 = 0x02; // send changes of 5 steps, so that the valve follows the controller closely
    return c;
}

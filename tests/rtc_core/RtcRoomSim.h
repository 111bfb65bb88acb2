#ifndef RTC_ROOM_SIM_H
#define RTC_ROOM_SIM_H

// A controller core in a simple room: one heat capacity with losses to the outdoor air,
// a heater and a cooler driven by the core's actuating values, and the device sensor
// reporting the room temperature once a minute. Shared by the long-run test and the
// simulation bench.

#include "rtc_core/RtcCore.h"

#include <QList>

struct RtcRoomSample
{
    int iMinute;
    double dRoom; // degC
    double dSetpoint; // degC, the core's current set point
    double dOutdoor; // degC
    int iHeating; // 0 to 255 as the heater receives it
    int iCooling; // 0 to 255 as the cooler receives it
};

class RtcRoomSim
{
public:
    // Room response per minute: full heating or cooling moves the room by this much.
    static constexpr double kActuatorKPerMin = 0.15;
    // Share of the room-outdoor difference lost per minute.
    static constexpr double kLossPerMin = 0.003;

    RtcRoomSim(const RTC_Config_t& config, double dStartRoom);

    // Runs the room for the given minutes with an outdoor temperature of
    // dOutdoorMean + dOutdoorSwing x sin(day phase), recording one sample a minute.
    void run(int iMinutes, double dOutdoorMean, double dOutdoorSwing);

    const QList<RtcRoomSample>& samples() const { return m_samples; }
    RTC_Instance_t* instance() { return &m_instance; }

private:
    RTC_Config_t m_config;
    RTC_Instance_t m_instance;
    double m_dRoom;
    int m_iMinute = 0;
    QList<RtcRoomSample> m_samples;
};

// Configurations of the runs: two-point heating and cooling with 0.5 K hysteresis, and
// PI heating with Xp 2 K and Tn 10 control cycles; all in comfort.
RTC_Config_t rtcSimTwoPointHeating();
RTC_Config_t rtcSimTwoPointCooling();
RTC_Config_t rtcSimPiHeating();

#endif

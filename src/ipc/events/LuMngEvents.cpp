/*
 * Builds the events for data-system messages received from the bus. The shared base constructor
 * cleans the sender address, and each subclass fixes its event number, keeps its payload and sets
 * its class name in place of the one the base gave.
 */
#include "ipc/events/LuMngEvents.h"

// Clearing bit 0 makes the read and write forms of an address equal: 0xBD and 0xBC are both kept
// as 0xBC, so later comparisons and replies use one value.
QLuMngDataSystemEvent::QLuMngDataSystemEvent(EventType_e type, u8_t address)
    : QLuEvent(type)
    , m_u8Address(u8_t(address & 0xFE))
{ }

QLuMngDataSystemPingEvent::QLuMngDataSystemPingEvent(u8_t address, u16_t pingValue)
    : QLuMngDataSystemEvent(EV_MNG_SERVICE_DATASYSTEM_PING, address)
    , m_u16PingValue(pingValue)
{
    setName(QStringLiteral("QLuMngDataSystemPingEvent"));
}

QLuMngDataSystemHelloEvent::QLuMngDataSystemHelloEvent(u8_t address, u32_t deviceType, u16_t version)
    : QLuMngDataSystemEvent(EV_MNG_SERVICE_DATASYSTEM_HELLO, address)
    , m_u32DeviceType(deviceType)
    , m_u16Version(version)
{
    setName(QStringLiteral("QLuMngDataSystemHelloEvent"));
}

QLuMngDataSystemRestartEvent::QLuMngDataSystemRestartEvent(u8_t address)
    : QLuMngDataSystemEvent(EV_MNG_SERVICE_DATASYSTEM_RESTART, address)
{
    setName(QStringLiteral("QLuMngDataSystemRestartEvent"));
}

QLuMngDataSystemClearEvent::QLuMngDataSystemClearEvent(u8_t address, u8_t clearArg)
    : QLuMngDataSystemEvent(EV_MNG_SERVICE_DATASYSTEM_CLEAR, address)
    , m_u8ClearArg(clearArg)
{
    setName(QStringLiteral("QLuMngDataSystemClearEvent"));
}

// The count is stored as given; the control layer compares it with the configuration frames it
// counted and skips the comparison when it is 0.
QLuMngDataSystemRunEvent::QLuMngDataSystemRunEvent(u8_t address, u16_t frameCounter)
    : QLuMngDataSystemEvent(EV_MNG_SERVICE_DATASYSTEM_RUN, address)
    , m_u16FrameCounter(frameCounter)
{
    setName(QStringLiteral("QLuMngDataSystemRunEvent"));
}

QLuMngDataSystemEnergyManagementPowerRecoveryEvent::QLuMngDataSystemEnergyManagementPowerRecoveryEvent(u8_t address)
    : QLuMngDataSystemEvent(EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT_POWERRECOVERY, address)
{
    setName(QStringLiteral("QLuMngDataSystemEnergyManagementPowerRecoveryEvent"));
}

QLuMngDataSystemEnergyManagementPowerSaveEvent::QLuMngDataSystemEnergyManagementPowerSaveEvent(u8_t address)
    : QLuMngDataSystemEvent(EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT_POWERSAVE, address)
{
    setName(QStringLiteral("QLuMngDataSystemEnergyManagementPowerSaveEvent"));
}

#ifndef LUMNGEVENTS_H
#define LUMNGEVENTS_H

#include "ipc/events/LuEvent.h"
#include "util/LuBasicTypes.h"

// A data-system message received from the bus access unit. It keeps the table
// name of its type; only the subclasses print their class names.
class QLuMngDataSystemEvent : public QLuEvent
{
public:
    // Bit 0 of an 8-bit I2C address is the read/write bit, not part of the address.
    QLuMngDataSystemEvent(EventType_e type, u8_t address);

    u8_t u8GetAddress() const { return m_u8Address; }

private:
    u8_t m_u8Address;
};

class QLuMngDataSystemPingEvent : public QLuMngDataSystemEvent
{
public:
    QLuMngDataSystemPingEvent(u8_t address, u16_t pingValue);

    u16_t u16GetPingValue() const { return m_u16PingValue; }

private:
    u16_t m_u16PingValue;
};

class QLuMngDataSystemHelloEvent : public QLuMngDataSystemEvent
{
public:
    QLuMngDataSystemHelloEvent(u8_t address, u32_t deviceType, u16_t version);

    u32_t u32GetDeviceType() const { return m_u32DeviceType; }
    // Bits 15-11, 10-6 and 5-0: three version numbers.
    u16_t u16GetVersion() const { return m_u16Version; }

private:
    u32_t m_u32DeviceType;
    u16_t m_u16Version;
};

class QLuMngDataSystemRestartEvent : public QLuMngDataSystemEvent
{
public:
    explicit QLuMngDataSystemRestartEvent(u8_t address);
};

class QLuMngDataSystemClearEvent : public QLuMngDataSystemEvent
{
public:
    QLuMngDataSystemClearEvent(u8_t address, u8_t clearArg);

    u8_t u8GetClearArg() const { return m_u8ClearArg; }

private:
    u8_t m_u8ClearArg;
};

class QLuMngDataSystemRunEvent : public QLuMngDataSystemEvent
{
public:
    // The frame count the Run message gives for this display, 0 when it lists none.
    QLuMngDataSystemRunEvent(u8_t address, u16_t frameCounter);

    u16_t getFrameCounter() const { return m_u16FrameCounter; }

private:
    u16_t m_u16FrameCounter;
};

class QLuMngDataSystemEnergyManagementPowerRecoveryEvent : public QLuMngDataSystemEvent
{
public:
    explicit QLuMngDataSystemEnergyManagementPowerRecoveryEvent(u8_t address);
};

class QLuMngDataSystemEnergyManagementPowerSaveEvent : public QLuMngDataSystemEvent
{
public:
    explicit QLuMngDataSystemEnergyManagementPowerSaveEvent(u8_t address);
};

#endif

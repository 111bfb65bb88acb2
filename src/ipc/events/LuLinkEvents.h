#ifndef LULINKEVENTS_H
#define LULINKEVENTS_H

#include <QByteArray>
#include <QString>

#include "ipc/events/LuEvent.h"
#include "util/LuBasicTypes.h"

// Data-system messages to send to the bus access unit.
class QLuI2CDataSystemPingEvent : public QLuEvent
{
public:
    QLuI2CDataSystemPingEvent(u8_t destAddress, u16_t pingValue);

    u8_t u8GetDestAddress() const { return m_u8DestAddress; }
    u16_t u16GetPingValue() const { return m_u16PingValue; }

private:
    u8_t m_u8DestAddress;
    u16_t m_u16PingValue;
};

class QLuI2CDataSystemClearEvent : public QLuEvent
{
public:
    QLuI2CDataSystemClearEvent(u8_t destAddress, u8_t clearArg);

    u8_t u8GetDestAddress() const { return m_u8DestAddress; }
    u8_t u8GetClearArg() const { return m_u8ClearArg; }

private:
    u8_t m_u8DestAddress;
    u8_t m_u8ClearArg;
};

class QLuI2CDataSystemHelloEvent : public QLuEvent
{
public:
    QLuI2CDataSystemHelloEvent(u8_t destAddress, u32_t deviceType, u16_t version, const QByteArray& extraData);

    u8_t u8GetDestAddress() const { return m_u8DestAddress; }
    u32_t u32GetDeviceType() const { return m_u32DeviceType; }
    u16_t u16GetVersion() const { return m_u16Version; }
    const QByteArray& getExtraData() const { return m_extraData; }

private:
    u8_t m_u8DestAddress;
    u32_t m_u32DeviceType;
    u16_t m_u16Version;
    QByteArray m_extraData;
};

// One cEMI frame to or from the bus access unit during a download.
class QLuKNXEvent : public QLuEvent
{
public:
    QLuKNXEvent(u8_t address, const QByteArray& frame);

    u8_t u8GetAddress() const { return m_u8Address; }
    const QByteArray& getFrame() const { return m_frame; }

private:
    u8_t m_u8Address;
    QByteArray m_frame;
};

class QLuPIDDownloadSuccessEvent : public QLuEvent
{
public:
    QLuPIDDownloadSuccessEvent(u16_t status, u32_t detail);
    // A fresh event of its type carrying the same result.
    QLuPIDDownloadSuccessEvent(const QLuPIDDownloadSuccessEvent& other);

    u16_t u16GetErrorCode() const { return m_u16Status; }
    u32_t u32GetErrorInfo() const { return m_u32Detail; }

private:
    u16_t m_u16Status;
    u32_t m_u32Detail;
};

// Starts the download of a PID file.
class QLuLDFileEvent : public QLuEvent
{
public:
    explicit QLuLDFileEvent(const QString& fileName);

    QString strGetFileName() const { return m_strFileName; }

private:
    QString m_strFileName;
};

class QLuRxDebugEvent : public QLuEvent
{
public:
    explicit QLuRxDebugEvent(const QByteArray& data);

    const QByteArray& rGetData() const { return m_data; }

private:
    QByteArray m_data;
};

// A frame read by the receive thread. Created there and destroyed on the GUI
// thread, so the count of these is taken under its own lock.
class QLuRcvThreadData : public QLuEvent
{
public:
    explicit QLuRcvThreadData(const QByteArray& frame);
    QLuRcvThreadData(const QLuRcvThreadData&) = delete;
    ~QLuRcvThreadData() override;

    const QByteArray& getData() const { return m_frame; }
    static u32_t u32GetObjectCount();

private:
    QByteArray m_frame;
};

#endif

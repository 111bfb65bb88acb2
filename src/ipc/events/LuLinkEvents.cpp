/*
 * Builds the events exchanged with the link: data-system requests, KNX frames, download start and
 * result, debug data and frames from the receive thread. Each constructor fixes the event number
 * and stores the payload unchanged, without checking it. Only the receive thread's event also
 * keeps a count of its living objects.
 */
#include "ipc/events/LuLinkEvents.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
// Guards the counter below, which is changed on two threads; an unlocked increment could lose a
// count.
QMutex s_rcvDataMutex;
u32_t s_u32RcvDataCount = 0;
}

QLuI2CDataSystemPingEvent::QLuI2CDataSystemPingEvent(u8_t destAddress, u16_t pingValue)
    : QLuEvent(EV_I2C_SERVICE_DATASYSTEM_PING)
    , m_u8DestAddress(destAddress)
    , m_u16PingValue(pingValue)
{
    setName(QStringLiteral("QLuI2CDataSystemPingEvent"));
}

QLuI2CDataSystemClearEvent::QLuI2CDataSystemClearEvent(u8_t destAddress, u8_t clearArg)
    : QLuEvent(EV_I2C_SERVICE_DATASYSTEM_CLEAR)
    , m_u8DestAddress(destAddress)
    , m_u8ClearArg(clearArg)
{
    setName(QStringLiteral("QLuI2CDataSystemClearEvent"));
}

QLuI2CDataSystemHelloEvent::QLuI2CDataSystemHelloEvent(u8_t destAddress, u32_t deviceType, u16_t version,
                                                       const QByteArray& extraData)
    : QLuEvent(EV_I2C_SERVICE_DATASYSTEM_HELLO)
    , m_u8DestAddress(destAddress)
    , m_u32DeviceType(deviceType)
    , m_u16Version(version)
    , m_extraData(extraData)
{
    setName(QStringLiteral("QLuI2CDataSystemHelloEvent"));
}

QLuKNXEvent::QLuKNXEvent(u8_t address, const QByteArray& frame)
    : QLuEvent(EV_KNX_FRAME)
    , m_u8Address(address)
    , m_frame(frame)
{
    setName(QStringLiteral("QLuKNXEvent"));
}

QLuPIDDownloadSuccessEvent::QLuPIDDownloadSuccessEvent(u16_t status, u32_t detail)
    : QLuEvent(EV_LD_PIDFILE_DOWNLOAD_SUCCESS)
    , m_u16Status(status)
    , m_u32Detail(detail)
{
    setName(QStringLiteral("QLuPIDDownloadSuccessEvent"));
}

// The base is built from the number instead of being copied, so per-event state such as the
// accepted flag starts fresh.
QLuPIDDownloadSuccessEvent::QLuPIDDownloadSuccessEvent(const QLuPIDDownloadSuccessEvent& other)
    : QLuEvent(EV_LD_PIDFILE_DOWNLOAD_SUCCESS)
    , m_u16Status(other.m_u16Status)
    , m_u32Detail(other.m_u32Detail)
{
    setName(QStringLiteral("QLuPIDDownloadSuccessEvent"));
}

QLuLDFileEvent::QLuLDFileEvent(const QString& fileName)
    : QLuEvent(EV_LD_PIDFILE_DOWNLOAD)
    , m_strFileName(fileName)
{
    setName(QStringLiteral("QLuLDFileEvent"));
}

QLuRxDebugEvent::QLuRxDebugEvent(const QByteArray& data)
    : QLuEvent(EV_GUI_SERVICE_DEBUG_CMD)
    , m_data(data)
{
    setName(QStringLiteral("QLuRxDebugEvent"));
}

// No setName here, so name() gives what the base constructor set.
QLuRcvThreadData::QLuRcvThreadData(const QByteArray& frame)
    : QLuEvent(EV_I2CRCVTHREAD_DATA)
    , m_frame(frame)
{
    QMutexLocker lock(&s_rcvDataMutex);
    ++s_u32RcvDataCount;
}

QLuRcvThreadData::~QLuRcvThreadData()
{
    QMutexLocker lock(&s_rcvDataMutex);
    --s_u32RcvDataCount;
}

// The number may already be outdated when the caller reads it, because the lock ends with the
// return.
u32_t QLuRcvThreadData::u32GetObjectCount()
{
    QMutexLocker lock(&s_rcvDataMutex);
    return s_u32RcvDataCount;
}

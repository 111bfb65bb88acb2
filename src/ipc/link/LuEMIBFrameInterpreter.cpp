/*
 * Translates received link frames into events and emits them through one signal. A frame enters
 * through either entry point, must have the minimum size, and is then routed by the low four bits
 * of its service byte. System frames are decoded by their first payload byte and KNX data is
 * passed on whole, while DataIO frames are split by sender into knob input and data points. That
 * split depends on addresses set beforehand; until then DataIO frames are dropped with a warning.
 * The known addresses and their flags are the only state that changes, and no decoded frame is
 * remembered.
 */
#include "ipc/link/LuEMIBFrameInterpreter.h"

#include "ipc/events/LuDataPointEvents.h"
#include "ipc/events/LuGuiEvents.h"
#include "ipc/events/LuLinkEvents.h"
#include "ipc/events/LuMngEvents.h"
#include "ipc/link/LuEMIBEncoder.h"
#include "util/LuLog.h"

namespace {
// Byte offsets in the frame; the two length bytes lie between the service byte and the payload.
constexpr int s_iDestination = 0;
constexpr int s_iSource = 1;
constexpr int s_iService = 2;
constexpr int s_iPayload = EMIB::iFrameHeaderSize;
// DataIO payload: primitive, channel, index, value bytes.
constexpr int s_iPrimitive = s_iPayload;
constexpr int s_iChannel = s_iPayload + 1;
constexpr int s_iIndex = s_iPayload + 2;
constexpr int s_iValue = s_iPayload + 3;
// Subtracted from the length field to get the number of value bytes.
constexpr int s_iDataIOFields = 3;

// The knob module's data points.
constexpr u8_t s_ucDrehDrueckPush = 2;
constexpr u8_t s_ucDrehDrueckTurn = 3;
constexpr u8_t s_ucDrehDrueckMenu = 4;
constexpr int s_iDrehDrueckLength = 4;
// The turn value is one byte holding a signed count: 1 to 128 is right, 129 to 255 is left.
constexpr u8_t s_ucRightTurnMax = 128;

// What the bus access unit may send as DataIO primitive.
constexpr u8_t s_ucPrimitiveValue = 0x00;
constexpr u8_t s_ucPrimitiveConfirmation = 0x14;
constexpr u8_t s_ucPrimitiveIndication = 0x18;

constexpr u8_t s_ucDateTimeChannel = 4;
constexpr u8_t s_ucDateTimeIndex = 3;

// A Hello frame longer than this is not one the bus access unit sends.
constexpr int s_iHelloMinSize = 14;
// The minimum of 14 is header 5, sub-service 1, device type 4, version 2 and CRC 2. The maximum
// leaves room for 57 extra bytes, which are accepted but not read.
constexpr int s_iHelloMaxSize = 71;

constexpr u8_t s_ucEnergyPowerRecovery = 1;
// One address byte and a two-byte counter.
constexpr int s_iRunEntrySize = 3;

// The offset must lie inside the frame, so callers check the size first. The cast keeps bytes from
// 0x80 up positive where char is signed.
u8_t ucAt(const QByteArray& frame, int offset)
{
    return quint8(frame.at(offset));
}

// High byte first: the bytes 12 34 give 0x1234. Two bytes must be present from the offset on.
u16_t u16At(const QByteArray& frame, int offset)
{
    return u16_t((ucAt(frame, offset) << 8) | ucAt(frame, offset + 1));
}

u32_t u32At(const QByteArray& frame, int offset)
{
    // Widening before the shift keeps the upper half, which would not fit the 16-bit type.
    return (u32_t(u16At(frame, offset)) << 16) | u16At(frame, offset + 2);
}

// Reads bytes 3 and 4, which the minimum size check in slotEmpfange guarantees.
int iLength(const QByteArray& frame)
{
    return u16At(frame, 3);
}

// Frames of the I2C road may carry a length field larger than the frame itself:
// the payload is only read when it lies within the bytes received.
bool boPayloadInFrame(const QByteArray& frame)
{
    // A length of 4 needs at least 4 + 7 = 11 bytes. A frame with more bytes than its length field
    // claims passes as well.
    if (iLength(frame) + EMIB::iFrameMinSize <= frame.size())
        return true;
    LU_LOG(enLogItemCom, enLogModeError, "Frame zu klein");
    return false;
}
}

QLuEMIBFrameInterpreter::QLuEMIBFrameInterpreter(QObject* parent, u8_t ownAddress)
    : QObject(parent)
    , m_ucOwnAddress(ownAddress)
    , m_ucDrehDrueckAddress(0)
    , m_ucBAUAddress(0)
    , m_ucKnownAddresses(0)
{ }

// Bit 0 is cleared here as it is for the sender in createDataIOEvent, so the two compare equal
// whichever way the bit was set. The flag records that an address was given, since the initial 0
// alone could not tell.
void QLuEMIBFrameInterpreter::setBAUAddress(u8_t address)
{
    m_ucBAUAddress = address & 0xFE;
    m_ucKnownAddresses |= enKnownBAU;
}

void QLuEMIBFrameInterpreter::setDrehDrueckAddress(u8_t address)
{
    m_ucDrehDrueckAddress = address & 0xFE;
    m_ucKnownAddresses |= enKnownDrehDrueck;
}

void QLuEMIBFrameInterpreter::processFrame(const QByteArray& frame)
{
    slotEmpfange(frame);
}

void QLuEMIBFrameInterpreter::slotEmpfange(const QByteArray& frame)
{
    // The dump comes before the size check, so frames that are too short show up in the log as
    // well.
    LU_LOG(enLogItemThread, enLogModeSpare,
           QLuString("%1 Daten Empfangen: %2").arg(QString::number(frame.size()), strFrameHex(frame)));
    // From here on bytes 0 to 6 exist, which the decoders rely on when they read header fields and
    // the first byte behind the header.
    if (frame.size() < EMIB::iFrameMinSize) {
        LU_LOG(enLogItemCom, enLogModeError, "Frame zu klein");
        return;
    }
    // The upper four bits are ignored: 0xF5 and 0x05 both select DataIO.
    switch (ucAt(frame, s_iService) & 0x0F) {
    case EMIB::EMIB_I_DATASYSTEM:
        LU_LOG(enLogItemCom, enLogModeVerbose, "EMIB_I_DATASYSTEM");
        createDataSystemEvent(frame);
        break;
    case EMIB::EMIB_I_DATAUPDATE:
        // Update frames, like debug frames further down, are only logged and produce no event.
        LU_LOG(enLogItemCom, enLogModeVerbose, "EMIB_I_DATAUPDATE");
        break;
    case EMIB::EMIB_I_DATAKNX:
        LU_LOG(enLogItemCom, enLogModeVerbose, "EMIB_I_DATAKNX");
        createDataKNXEvent(frame);
        break;
    case EMIB::EMIB_I_DATAIO:
        LU_LOG(enLogItemCom, enLogModeVerbose, "EMIB_I_DATAIO");
        createDataIOEvent(frame);
        break;
    case EMIB::EMIB_I_DATADEBUG:
        LU_LOG(enLogItemCom, enLogModeVerbose, "EMIB_I_DATADEBUG");
        break;
    default:
        LU_LOG(enLogItemCom, enLogModeVerbose, "unbekannt");
        break;
    }
}

void QLuEMIBFrameInterpreter::createDataSystemEvent(const QByteArray& frame)
{
    const int size = int(frame.size());
    // A source byte 0x21 is reported as 0x20.
    const u8_t source = ucAt(frame, s_iSource) & 0xFE;
    const u8_t destination = ucAt(frame, s_iDestination) & 0xFE;
    // In a frame of 7 bytes this position already holds the CRC, not a sub-service. Each case that
    // sends an event therefore first demands at least 8 bytes, going by the frame size and not by
    // the length field.
    switch (ucAt(frame, s_iPayload)) {
    case EMIB::EMIB_SERVICE_DATASYSTEM_RESTART:
        LU_LOG(enLogItemCom, enLogModeVerbose, "EMIB_SERVICE_DATASYSTEM_RESTART");
        if (size < 8)
            return;
        LU_LOG(enLogItemEvent, enLogModeNormal, "schicke QLuMngDataSystemRestartEvent");
        emit sigPostEvent(new QLuMngDataSystemRestartEvent(source));
        break;
    case EMIB::EMIB_SERVICE_DATASYSTEM_HELLO: {
        LU_LOG(enLogItemCom, enLogModeVerbose, "EMIB_SERVICE_DATASYSTEM_HELLO");
        if (size < s_iHelloMinSize || size > s_iHelloMaxSize)
            return;
        // The device type follows the sub-service at offset 6 and the version comes after its four
        // bytes at offset 10.
        const u32_t deviceType = u32At(frame, 6);
        const u16_t version = u16At(frame, 10);
        LU_LOG(enLogItemCom, enLogModeNormal,
               QLuString("QLuMngDataSystemHelloEvent fuer: 0x%1 von: 0x%2 Devicetyp: 0x%3, Version: 0x%4 ")
                   .arg(destination, 2, 16, QLatin1Char('0'))
                   .arg(source, 2, 16, QLatin1Char('0'))
                   .arg(deviceType, 8, 16, QLatin1Char('0'))
                   .arg(version, 4, 16, QLatin1Char('0')));
        emit sigPostEvent(new QLuMngDataSystemHelloEvent(source, deviceType, version));
        break;
    }
    case EMIB::EMIB_SERVICE_DATASYSTEM_CLEAR:
        LU_LOG(enLogItemCom, enLogModeVerbose, "EMIB_SERVICE_DATASYSTEM_CLEAR");
        if (size < 8)
            return;
        LU_LOG(enLogItemCom, enLogModeNormal, "schicke QLuMngDataSystemClearEvent");
        // The argument exists only from 9 bytes on (5 + 1 + 1 + 2); a shorter frame is still
        // reported, with 0, so that its CRC is not taken for the argument.
        emit sigPostEvent(new QLuMngDataSystemClearEvent(source, size >= 9 ? ucAt(frame, 6) : u8_t(0)));
        break;
    case EMIB::EMIB_SERVICE_DATASYSTEM_PING: {
        LU_LOG(enLogItemCom, enLogModeVerbose, "EMIB_SERVICE_DATASYSTEM_PING");
        if (size < 8)
            return;
        // The two-byte value needs 10 bytes in all; without it the ping is still reported, with 0.
        const u16_t info = size >= 10 ? u16At(frame, 6) : u16_t(0);
        LU_LOG(enLogItemCom, enLogModeNormal,
               QLuString("Ping fuer: 0x%1 von: 0x%2 mit Info: %3")
                   .arg(destination, 2, 16, QLatin1Char('0'))
                   .arg(source, 2, 16, QLatin1Char('0'))
                   .arg(info));
        emit sigPostEvent(new QLuMngDataSystemPingEvent(source, info));
        break;
    }
    case EMIB::EMIB_SERVICE_DATASYSTEM_ENERGYMANAGEMENT:
        LU_LOG(enLogItemCom, enLogModeVerbose, "EMIB_SERVICE_DATASYSTEM_ENERGYMANAGEMENT");
        if (size < 9)
            return;
        // Any value other than the recovery code is reported as power save.
        if (ucAt(frame, 6) == s_ucEnergyPowerRecovery) {
            LU_LOG(enLogItemEvent, enLogModeNormal, "schicke QLuMngDataSystemEnergyManagementPowerRecoveryEvent");
            emit sigPostEvent(new QLuMngDataSystemEnergyManagementPowerRecoveryEvent(source));
        } else {
            LU_LOG(enLogItemEvent, enLogModeNormal, "schicke QLuMngDataSystemEnergyManagementPowerSaveEvent");
            emit sigPostEvent(new QLuMngDataSystemEnergyManagementPowerSaveEvent(source));
        }
        break;
    case EMIB::EMIB_SERVICE_DATASYSTEM_RUN: {
        LU_LOG(enLogItemCom, enLogModeVerbose, "EMIB_SERVICE_DATASYSTEM_RUN");
        if (size < 8)
            return;
        // The event is sent even when this display is not listed; its counter is then 0, the same
        // as a listed counter of 0.
        const u16_t frameCounter = u16RunFrameCounter(frame);
        LU_LOG(enLogItemEvent, enLogModeVerbose, "schicke QLuMngDataSystemRunEvent");
        emit sigPostEvent(new QLuMngDataSystemRunEvent(source, frameCounter));
        break;
    }
    default:
        LU_LOG(enLogItemCom, enLogModeNormal, "default");
        break;
    }
}

u16_t QLuEMIBFrameInterpreter::u16RunFrameCounter(const QByteArray& frame) const
{
    // Entries of address and FrameCounter follow the sub-service; the CRC is no entry.
    const int end = int(frame.size()) - EMIB::iFrameCrcSize;
    // Only complete entries are read. A frame of 14 bytes has its end at 12, so entries start at 6
    // and 9, and a rest of one or two bytes is passed over.
    for (int entry = s_iPayload + 1; entry + s_iRunEntrySize <= end; entry += s_iRunEntrySize) {
        // The comparison includes bit 0, so the own address must have the same form as in the
        // entries. The first match wins.
        if (ucAt(frame, entry) == m_ucOwnAddress) {
            const u16_t frameCounter = u16At(frame, entry + 1);
            LU_LOG(enLogItemCom, enLogModeNormal, QLuString("Run mit FrameCounter %1").arg(frameCounter));
            return frameCounter;
        }
    }
    return 0;
}

void QLuEMIBFrameInterpreter::createDataKNXEvent(const QByteArray& frame)
{
    // The copy below takes its size from the length field, so that field must first be shown to
    // fit the frame.
    if (!boPayloadInFrame(frame))
        return;
    // The download driver needs the sender exactly as received.
    emit sigPostEvent(new QLuKNXEvent(ucAt(frame, s_iSource), frame.mid(s_iPayload, iLength(frame))));
}

void QLuEMIBFrameInterpreter::createDataIOEvent(const QByteArray& frame)
{
    const u8_t sender = ucAt(frame, s_iSource) & 0xFE;
    // The flag is tested with the address, so a sender 0 does not match an address never set. The
    // knob is checked first and would win if both addresses were equal.
    if ((m_ucKnownAddresses & enKnownDrehDrueck) && sender == m_ucDrehDrueckAddress) {
        createDrehDrueckEvents(frame);
        return;
    }
    if ((m_ucKnownAddresses & enKnownBAU) && sender == m_ucBAUAddress) {
        createBAUDataPointEvent(frame);
        return;
    }
    LU_LOG(enLogItemCom, enLogModeWarning,
           QLuString("WARN: Unbekannter Absender 0x%1; Frame kann nicht ausgewertet werden und wird verworfen")
               .arg(sender, 2, 16, QLatin1Char(' ')));
}

void QLuEMIBFrameInterpreter::createDrehDrueckEvents(const QByteArray& frame)
{
    // Three fixed fields and one value byte make 4. Any other length is dropped here without a log
    // record.
    if (iLength(frame) != s_iDrehDrueckLength || !boPayloadInFrame(frame))
        return;
    // Knob input is taken only with primitive 0 on channel 0.
    if (ucAt(frame, s_iPrimitive) != 0 || ucAt(frame, s_iChannel) != 0)
        return;
    const u8_t value = ucAt(frame, s_iValue);
    switch (ucAt(frame, s_iIndex)) {
    case s_ucDrehDrueckTurn:
        // A zero step count reports that turning has stopped, not a turn by nothing.
        if (value == 0) {
            emit sigPostEvent(new QLuGuiTurnStopEvent());
        } else if (value <= s_ucRightTurnMax) {
            // One event goes out per step, each with step 1, so a value of 3 sends three events.
            for (int i = 0; i < value; ++i)
                emit sigPostEvent(new QLuGuiTurnRightEvent(1));
        } else {
            // Undoes the two's complement: 254 gives 256 - 254 = 2 steps left, and 129 gives 127.
            for (int i = 0; i < 256 - value; ++i)
                emit sigPostEvent(new QLuGuiTurnLeftEvent(1));
        }
        break;
    case s_ucDrehDrueckMenu:
        // Clicks and releases leave as raw key events, the types QLuEMIBEventAssistent has in its
        // tables; it forms the press and its duration from them.
        emit sigPostEvent(new QLuEvent(value ? QLuEvent::EV_I2CEA_MENUE_CLICK : QLuEvent::EV_I2CEA_MENUE_RELEASE));
        break;
    case s_ucDrehDrueckPush:
        emit sigPostEvent(
            new QLuEvent(value ? QLuEvent::EV_I2CEA_DREHDRUECK_CLICK : QLuEvent::EV_I2CEA_DREHDRUECK_RELEASE));
        break;
    default:
        break;
    }
}

void QLuEMIBFrameInterpreter::createBAUDataPointEvent(const QByteArray& frame)
{
    if (!boPayloadInFrame(frame))
        return;
    const u8_t primitive = ucAt(frame, s_iPrimitive);
    // An unknown primitive is rejected before the length is looked at, and the dump in the log is
    // masked.
    if (primitive != s_ucPrimitiveIndication && primitive != s_ucPrimitiveValue
        && primitive != s_ucPrimitiveConfirmation) {
        LU_LOG(enLogItemCom, enLogModeError,
               QLuString("Unbekannter Service-Typ Rx I2C Msg %1").arg(strFrameHex(frame)));
        return;
    }
    const int length = iLength(frame);
    // Without all three fields, channel and index would be read from the CRC. A length of exactly
    // 3 is valid and gives an empty value.
    if (length < s_iDataIOFields)
        return;
    const u8_t channel = ucAt(frame, s_iChannel);
    const u8_t index = ucAt(frame, s_iIndex);
    // Taking the size from the length field keeps the CRC out of the value: length 5 gives two
    // bytes from offset 8.
    const QByteArray value = frame.mid(s_iValue, length - s_iDataIOFields);
    // Index 0 stands for a channel's configuration; any other index is a data point. Of these, one
    // pair of channel and index gets its own event class for date and time.
    if (index != 0) {
        if (channel == s_ucDateTimeChannel && index == s_ucDateTimeIndex) {
            LU_LOG(enLogItemEvent, enLogModeVerbose, "schicke QGUIDateTimeDataPointEvent");
            emit sigPostEvent(new QGUIDateTimeDataPointEvent(
                channel, index, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_DATE_TIME, value, primitive));
        } else {
            LU_LOG(enLogItemEvent, enLogModeVerbose, "schicke QGUIDataPointEvent");
            emit sigPostEvent(
                new QGUIDataPointEvent(channel, index, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE, value, primitive));
        }
        return;
    }
    // Only configuration is refused as a broadcast; data points have already returned above. With
    // bit 0 masked, destinations 0x00 and 0x01 both count as broadcast.
    if ((ucAt(frame, s_iDestination) & 0xFE) == 0) {
        LU_LOG(enLogItemCom, enLogModeWarning,
               QLuString("Broadcast Config ist nicht zugelassen: %1").arg(strFrameHex(frame)));
        return;
    }
    LU_LOG(enLogItemCom, enLogModeNormal, "schicke QGUIDataPointEvent EV_GUI_SERVICE_DATAIO_WRITE_CONFIG");
    // The primitive goes along, so the receiver can tell the three accepted kinds apart.
    emit sigPostEvent(
        new QGUIDataPointEvent(channel, 0, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_CONFIG, value, primitive));
}

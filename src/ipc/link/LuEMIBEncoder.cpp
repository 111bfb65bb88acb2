/*
 * Turns outgoing events, KNX data and debug text into complete link frames, and supplies the CRC
 * and the masked hex dumps that go with them. A builder caps data of variable size, writes the
 * header with the final payload size, appends exactly that many bytes and closes with the CRC.
 * This order matters: writing the header empties the buffer, and the CRC covers whatever stands
 * before it. The DataIO builders also turn away destination 0 before they write anything. The only
 * state is the constant own address, so no call influences the next.
 */
#include "ipc/link/LuEMIBEncoder.h"

#include "ipc/events/LuDataPointEvents.h"
#include "ipc/events/LuLinkEvents.h"
#include "util/LuLog.h"
#include "util/LuSecrets.h"

namespace {
// A configuration record sits behind the DataIO header (primitive, channel, index); a cEMI
// frame right behind the header of a KNX data frame; the CRC ends the frame.
const sSecretOffsets_t s_sFrameSecretOffsets(EMIB::iFrameHeaderSize + 3, EMIB::iFrameHeaderSize, EMIB::iFrameCrcSize);
// The service byte carries 0xF in bits 7-4 when first sent.
constexpr u8_t s_ucServiceHighBits = 0xF0;

// The explicit split fixes the byte order whatever the host uses: 0x1234 is appended as 12 34.
void appendU16(QByteArray& frame, u16_t value)
{
    frame.append(char(value >> 8));
    frame.append(char(value & 0xFF));
}

// The high half goes first, so 0x12345678 becomes 12 34 56 78.
void appendU32(QByteArray& frame, u32_t value)
{
    appendU16(frame, u16_t(value >> 16));
    appendU16(frame, u16_t(value & 0xFFFF));
}

// The text must hold a %1 for the dump, which comes from strFrameHex so that the masking applies
// to it.
void logFrame(const char* text, const QByteArray& frame)
{
    LU_LOG(enLogItemCom, enLogModeVerbose, QLuString(text).arg(strFrameHex(frame)));
}
}

// Works through the polynomial a whole byte at a time with shifts instead of a bit loop or a
// table. One byte 0x00 turns 0x1D0F into 0x0F1D, 0x0F1C, 0xCF1C and finally 0xCC9C. Empty input
// returns the start value.
u16_t calcFrameCRC(const QByteArray& bytes)
{
    u16_t c = 0x1D0F;
    for (const char byte : bytes) {
        c = u16_t((c >> 8) | (c << 8));
        // Without the cast a byte from 0x80 up could be sign-extended where char is signed and
        // would flip the high half too.
        c ^= quint8(byte);
        c ^= u16_t((c & 0xFF) >> 4);
        c ^= u16_t(c << 12);
        c ^= u16_t((c & 0xFF) << 5);
    }
    return c;
}

QString strFrameHex(const QByteArray& frame)
{
    return strMaskedHex(frame, s_sFrameSecretOffsets, true);
}

QBitArray hiddenFrameBytes(const QByteArray& frame)
{
    return hiddenBytes(frame, s_sFrameSecretOffsets);
}

QLuEMIBEncoder::QLuEMIBEncoder(QObject* parent, u8_t ownAddress)
    : QObject(parent)
    , m_ucOwnAddress(ownAddress)
{ }

bool QLuEMIBEncoder::createDataSystemClearFrame(const QLuI2CDataSystemClearEvent& event, QByteArray& frame) const
{
    // Bit 0 of the destination is cleared, while createHeader sets it in the source. The length 2
    // counts the sub-service and the argument.
    createHeader(event.u8GetDestAddress() & 0xFE, EMIB::EMIB_I_DATASYSTEM, 2, frame);
    frame.append(char(EMIB::EMIB_SERVICE_DATASYSTEM_CLEAR));
    frame.append(char(event.u8GetClearArg()));
    appendCRC(frame);
    logFrame(" Erstellter EMIB-Frame (Clear): %1", frame);
    return true;
}

bool QLuEMIBEncoder::createDataSystemPingFrame(const QLuI2CDataSystemPingEvent& event, QByteArray& frame) const
{
    // Length 3 is the sub-service byte plus the two bytes of the ping value.
    createHeader(event.u8GetDestAddress() & 0xFE, EMIB::EMIB_I_DATASYSTEM, 3, frame);
    frame.append(char(EMIB::EMIB_SERVICE_DATASYSTEM_PING));
    appendU16(frame, event.u16GetPingValue());
    appendCRC(frame);
    logFrame(" Erstellter EMIB-Frame (Ping): %1", frame);
    return true;
}

bool QLuEMIBEncoder::createDataSystemHelloFrame(const QLuI2CDataSystemHelloEvent& event, QByteArray& frame) const
{
    // Sub-service, device type and version come first; the length field caps the extra bytes.
    const QByteArray extra = event.getExtraData().left(0xFFFF - 7);
    // The 7 is 1 byte sub-service, 4 device type and 2 version. With the longest extra data, 65528
    // bytes, the length reaches exactly 0xFFFF.
    createHeader(event.u8GetDestAddress() & 0xFE, EMIB::EMIB_I_DATASYSTEM, 7 + int(extra.size()), frame);
    frame.append(char(EMIB::EMIB_SERVICE_DATASYSTEM_HELLO));
    appendU32(frame, event.u32GetDeviceType());
    appendU16(frame, event.u16GetVersion());
    frame.append(extra);
    appendCRC(frame);
    logFrame(" Erstellter EMIB-Frame (Hello): %1", frame);
    return true;
}

bool QLuEMIBEncoder::createDataIOFrame(u8_t destination, EMIB::EMIBServicePrimitives primitive,
                                       const QI2CDPT_ReadRequest& event, QByteArray& frame) const
{
    // Clearing before the check means a refused call leaves an empty frame, not the one from an
    // earlier call.
    frame.clear();
    if (boRefuseBroadcast(destination))
        return false;
    // A read request has no value bytes, so the payload is only primitive, channel and index.
    createDataIOHeader(destination, primitive, event.u8GetChannel(), event.u8GetDptIndex(), 0, frame);
    appendCRC(frame);
    logFrame(" Erstellter EMIB-Frame (read request): %1", frame);
    return true;
}

bool QLuEMIBEncoder::createDataIOFrame(u8_t destination, EMIB::EMIBServicePrimitives primitive,
                                       const QI2CDPT_WriteResponse& event, QByteArray& frame) const
{
    frame.clear();
    const int type = int(event.type());
    // Other event types give false and an empty frame.
    if (type != QLuEvent::EV_I2C_SERVICE_WRITE && type != QLuEvent::EV_I2C_SERVICE_RESPONSE)
        return false;
    if (boRefuseBroadcast(destination))
        return false;
    // Three bytes of the length field's range go to primitive, channel and index. A value above
    // 65532 bytes is cut, and the call still returns true.
    const QByteArray value = event.getData().left(0xFFFF - 3);
    createDataIOHeader(destination, primitive, event.u8GetChannel(), event.u8GetDptIndex(), int(value.size()), frame);
    frame.append(value);
    appendCRC(frame);
    LU_LOG(enLogItemCom, enLogModeVerbose,
           QLuString("DPT-EMIB-Frame (%1): %2")
               .arg(type == QLuEvent::EV_I2C_SERVICE_WRITE ? QStringLiteral("write") : QStringLiteral("response"),
                    strFrameHex(frame)));
    return true;
}

bool QLuEMIBEncoder::createDataIOFrame(u8_t destination, EMIB::EMIBServicePrimitives primitive,
                                       const QLuI2CSetBuzzerDrehDrueckEvent& event, QByteArray& frame) const
{
    frame.clear();
    if (boRefuseBroadcast(destination))
        return false;
    createDataIOHeader(destination, primitive, event.u8GetChannel(), event.u8GetDptIndex(), 1, frame);
    // Only the low byte travels, matching the value size 1 given to the header.
    frame.append(char(event.getBuzzer() & 0xFF));
    appendCRC(frame);
    logFrame(" Erstellter EMIB-Frame: %1", frame);
    return true;
}

bool QLuEMIBEncoder::createDataIOFrame(u8_t destination, EMIB::EMIBServicePrimitives primitive,
                                       const QLuI2CSetColorDrehDrueckEvent& event, QByteArray& frame) const
{
    frame.clear();
    if (boRefuseBroadcast(destination))
        return false;
    createDataIOHeader(destination, primitive, event.u8GetChannel(), event.u8GetDptIndex(), 1, frame);
    frame.append(char(event.getColor() & 0xFF));
    appendCRC(frame);
    logFrame("Erstellter EMIB-Frame (Dreh-Drueck Color): %1", frame);
    return true;
}

bool QLuEMIBEncoder::createDataIOFrame(u8_t destination, EMIB::EMIBServicePrimitives primitive,
                                       const QLuI2CConfigDrehDrueckEvent& event, QByteArray& frame) const
{
    frame.clear();
    if (boRefuseBroadcast(destination))
        return false;
    // Value size 3 is a u16 and a byte, so the length field reads 6.
    createDataIOHeader(destination, primitive, event.u8GetChannel(), event.u8GetDptIndex(), 3, frame);
    appendU16(frame, event.u16GetFirstValue());
    frame.append(char(event.u8GetSecondValue()));
    appendCRC(frame);
    logFrame(" Erstellter EMIB-Frame (Dreh-Drueck Config): %1", frame);
    return true;
}

void QLuEMIBEncoder::createDataKNXFrame(const QLuKNXEvent& event, QByteArray& frame) const
{
    const QByteArray cemi = event.getFrame().left(0xFFFF);
    createHeader(event.u8GetAddress() & 0xFE, EMIB::EMIB_I_DATAKNX, int(cemi.size()), frame);
    frame.append(cemi);
    appendCRC(frame);
    logFrame(" Erstellter EMIB-Frame (KNX data): %1", frame);
}

void QLuEMIBEncoder::createDataDebugFrame(const QByteArray& text, QByteArray& frame) const
{
    const QByteArray payload = text.left(0xFFFF);
    // The text is cut to what the length field can express before its size is passed on here.
    createHeader(0, EMIB::EMIB_I_DATADEBUG, int(payload.size()), frame);
    frame.append(payload);
    appendCRC(frame);
}

// The caller must append exactly payloadSize bytes afterwards, since the length field is already
// written and is not corrected later. Reserving the whole frame spares reallocations while it
// grows.
void QLuEMIBEncoder::createHeader(u8_t destination, EMIB::EMIBService service, int payloadSize, QByteArray& frame) const
{
    frame.clear();
    frame.reserve(EMIB::iFrameMinSize + payloadSize);
    frame.append(char(destination));
    // Bit 0 marks the source byte, so own address 0x20 is sent as 0x21.
    frame.append(char(m_ucOwnAddress | 0x01));
    // For DataIO this gives 0xF0 | 0x5 = 0xF5.
    frame.append(char(s_ucServiceHighBits | service));
    appendU16(frame, u16_t(payloadSize));
}

void QLuEMIBEncoder::createDataIOHeader(u8_t destination, EMIB::EMIBServicePrimitives primitive, u8_t channel,
                                        u8_t index, int valueSize, QByteArray& frame) const
{
    // The three fixed fields count as payload: one value byte gives length 4.
    createHeader(destination, EMIB::EMIB_I_DATAIO, 3 + valueSize, frame);
    frame.append(char(primitive.toInt() & 0xFF));
    frame.append(char(channel));
    frame.append(char(index));
}

bool QLuEMIBEncoder::boRefuseBroadcast(u8_t destination) const
{
    // A true result means the caller must stop; the warning has then been logged.
    if (destination != 0)
        return false;
    LU_LOG(enLogItemCom, enLogModeWarning, "Broadcast DataIO wird nicht unterstuetzt");
    return true;
}

void QLuEMIBEncoder::appendCRC(QByteArray& frame)
{
    // The CRC is computed before the first append, so it covers only the bytes already there. This
    // has to be the last step of a builder and may run once per frame.
    appendU16(frame, calcFrameCRC(frame));
}

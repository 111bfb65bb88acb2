#ifndef LUEMIBENCODER_H
#define LUEMIBENCODER_H

#include <QBitArray>
#include <QByteArray>
#include <QFlags>
#include <QObject>
#include <QString>

#include "util/LuBasicTypes.h"

class QLuI2CDataSystemClearEvent;
class QLuI2CDataSystemPingEvent;
class QLuI2CDataSystemHelloEvent;
class QI2CDPT_ReadRequest;
class QI2CDPT_WriteResponse;
class QLuI2CSetBuzzerDrehDrueckEvent;
class QLuI2CSetColorDrehDrueckEvent;
class QLuI2CConfigDrehDrueckEvent;
class QLuKNXEvent;

// The frame of the bus access unit link: destination, source, service byte,
// u16 payload length, payload, u16 CRC; every multi-byte field high byte first.
namespace EMIB {
// Bits 3-0 of the service byte; bits 7-4 are sent as 0xF and ignored on receipt.
enum EMIBService {
    EMIB_I_DATASYSTEM = 0x0,
    EMIB_I_DATAUPDATE = 0x2,
    EMIB_I_DATAKNX = 0x4,
    EMIB_I_DATAIO = 0x5,
    EMIB_I_DATADEBUG = 0x6
};

// First payload byte of a DataSystem frame.
enum EMIBDataSystemService {
    EMIB_SERVICE_DATASYSTEM_RESTART = 0x00,
    EMIB_SERVICE_DATASYSTEM_HELLO = 0x10,
    EMIB_SERVICE_DATASYSTEM_CLEAR = 0x20,
    EMIB_SERVICE_DATASYSTEM_PING = 0x30,
    EMIB_SERVICE_DATASYSTEM_ENERGYMANAGEMENT = 0x40,
    EMIB_SERVICE_DATASYSTEM_RUN = 0x50
};

// First payload byte of a DataIO frame as the display sends it; 0 goes to the knob module.
enum EMIBServicePrimitive { EMIB_PRIMITIVE_READ = 0x01, EMIB_PRIMITIVE_WRITE = 0x10, EMIB_PRIMITIVE_CONFIRMED = 0x20 };
Q_DECLARE_FLAGS(EMIBServicePrimitives, EMIBServicePrimitive)

constexpr int iFrameHeaderSize = 5;
constexpr int iFrameCrcSize = 2;
constexpr int iFrameMinSize = iFrameHeaderSize + iFrameCrcSize;
// The largest length field, 0xFFFF, plus header and CRC.
constexpr int iFrameMaxSize = 0xFFFF + iFrameMinSize;
}

Q_DECLARE_OPERATORS_FOR_FLAGS(EMIB::EMIBServicePrimitives)

// CRC-16, polynomial 0x1021, start value 0x1D0F, not reflected, no final inversion.
// Over a whole frame including its CRC bytes the result is 0.
u16_t calcFrameCRC(const QByteArray& bytes);

// The hex dump of a frame for log records: upper-case digits, the PIN of a PIN-code
// record carried behind a DataIO header and the key of an authorisation carried as the
// payload of a KNX data frame masked, and with either the frame's CRC, which was computed
// from them. Every dump of a frame shows it so.
QString strFrameHex(const QByteArray& frame);
// The bytes of a frame that its dumps hide, for dumps of the frame in another form.
QBitArray hiddenFrameBytes(const QByteArray& frame);

// Builds every frame the display program sends. Each builder clears the output
// first and leaves the complete frame, CRC included, in it.
class QLuEMIBEncoder : public QObject
{
    Q_OBJECT
public:
    QLuEMIBEncoder(QObject* parent, u8_t ownAddress);

    bool createDataSystemClearFrame(const QLuI2CDataSystemClearEvent& event, QByteArray& frame) const;
    bool createDataSystemPingFrame(const QLuI2CDataSystemPingEvent& event, QByteArray& frame) const;
    bool createDataSystemHelloFrame(const QLuI2CDataSystemHelloEvent& event, QByteArray& frame) const;

    // The DataIO builders refuse destination 0 (no broadcast) and return false.
    bool createDataIOFrame(u8_t destination, EMIB::EMIBServicePrimitives primitive, const QI2CDPT_ReadRequest& event,
                           QByteArray& frame) const;
    // Only for writes (1603) and responses (1605).
    bool createDataIOFrame(u8_t destination, EMIB::EMIBServicePrimitives primitive, const QI2CDPT_WriteResponse& event,
                           QByteArray& frame) const;
    bool createDataIOFrame(u8_t destination, EMIB::EMIBServicePrimitives primitive,
                           const QLuI2CSetBuzzerDrehDrueckEvent& event, QByteArray& frame) const;
    bool createDataIOFrame(u8_t destination, EMIB::EMIBServicePrimitives primitive,
                           const QLuI2CSetColorDrehDrueckEvent& event, QByteArray& frame) const;
    bool createDataIOFrame(u8_t destination, EMIB::EMIBServicePrimitives primitive,
                           const QLuI2CConfigDrehDrueckEvent& event, QByteArray& frame) const;

    void createDataKNXFrame(const QLuKNXEvent& event, QByteArray& frame) const;
    // Always to destination 0; no log record, since log records are what it carries.
    void createDataDebugFrame(const QByteArray& text, QByteArray& frame) const;

private:
    void createHeader(u8_t destination, EMIB::EMIBService service, int payloadSize, QByteArray& frame) const;
    void createDataIOHeader(u8_t destination, EMIB::EMIBServicePrimitives primitive, u8_t channel, u8_t index,
                            int valueSize, QByteArray& frame) const;
    bool boRefuseBroadcast(u8_t destination) const;
    static void appendCRC(QByteArray& frame);

    const u8_t m_ucOwnAddress;
};

#endif

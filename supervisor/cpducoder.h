#ifndef CPDUCODER_H
#define CPDUCODER_H

#include <QByteArray>
#include <QtGlobal>

#include "ipc/codec/LuByteStuffing.h"

// Byte stuffing of the supervisor link: start 0x02, end 0x03, escape 0x1B with the
// code bytes 0xF1, 0xF2 and 0xF3 standing for 0x02, 0x03 and 0x1B.
class CPDUDecoder
{
public:
    enum { PDU_LOOK_STX = LuStuffingDecoder::enLookStx, PDU_LOOK_ETX = LuStuffingDecoder::enLookEtx };
    // A PDU is three bytes; anything much longer is garbage, not a frame.
    static constexpr int s_iMaxPduSize = 16;

    CPDUDecoder();

    // Scans data and appends the unescaped PDU bytes to pdu. True when an end byte
    // completed a PDU: data then holds only the bytes after it. False when the data
    // ran out: data is unchanged and pdu holds what was collected so far.
    bool decoder(QByteArray& data, QByteArray& pdu);

    // A new connection starts without what an earlier one left half-done.
    void reset();

    quint8 state() const { return quint8(m_Decoder.state()); }
    bool escapePending() const { return m_Decoder.escapePending(); }

private:
    LuStuffingDecoder m_Decoder;
};

class CPDUEncoder
{
public:
    // Appends the frame of pdu to frame.
    void encode(const QByteArray& pdu, QByteArray& frame) const;
};

#endif

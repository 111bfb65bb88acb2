#include "cpducoder.h"

#include <QDebug>

namespace {
constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char ESC = 0x1B;
constexpr char CODE_STX = char(0xF1);
constexpr char CODE_ETX = char(0xF2);
constexpr char CODE_ESC = char(0xF3);
} // namespace

CPDUDecoder::CPDUDecoder()
    : m_u8State(PDU_LOOK_STX)
    , m_boEscape(false)
{
}

void CPDUDecoder::reset()
{
    m_u8State = PDU_LOOK_STX;
    m_boEscape = false;
}

bool CPDUDecoder::decoder(QByteArray& data, QByteArray& pdu)
{
    if (data.isEmpty()) {
        qWarning("decoder: pdu data to small");
        return false;
    }
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char b = data.at(i);
        // A pending escape belongs to the frame it was read in: a delimiter ends it.
        if (b == STX || b == ETX)
            m_boEscape = false;
        switch (m_u8State) {
        case PDU_LOOK_STX:
            if (b == STX)
                m_u8State = PDU_LOOK_ETX;
            break;
        case PDU_LOOK_ETX:
            if (b == STX) {
                pdu.clear();
            } else if (b == ETX) {
                data.remove(0, i + 1);
                m_u8State = PDU_LOOK_STX;
                return true;
            } else if (b == ESC) {
                m_boEscape = true;
            } else {
                char c = b;
                if (m_boEscape) {
                    if (c == CODE_ETX)
                        c = ETX;
                    else if (c == CODE_ESC)
                        c = ESC;
                    else if (c == CODE_STX)
                        c = STX;
                    m_boEscape = false;
                }
                pdu.append(c);
                if (pdu.size() > s_iMaxPduSize) {
                    qWarning("too many data. decoder reset");
                    pdu.clear();
                    reset();
                }
            }
            break;
        default:
            pdu.clear();
            reset();
            break;
        }
    }
    return false;
}

void CPDUEncoder::encode(const QByteArray& pdu, QByteArray& frame) const
{
    frame.append(STX);
    for (const char b : pdu) {
        if (b == ETX) {
            frame.append(ESC);
            frame.append(CODE_ETX);
        } else if (b == ESC) {
            frame.append(ESC);
            frame.append(CODE_ESC);
        } else if (b == STX) {
            frame.append(ESC);
            frame.append(CODE_STX);
        } else {
            frame.append(b);
        }
    }
    frame.append(ETX);
}

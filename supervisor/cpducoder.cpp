/*
 * Feeds received bytes one by one to the stuffing decoder and stops after each completed PDU, so
 * the caller loops until the data is used up.
 */
#include "cpducoder.h"

#include <QDebug>

CPDUDecoder::CPDUDecoder()
    : m_Decoder(s_iMaxPduSize)
{ }

void CPDUDecoder::reset()
{
    m_Decoder.reset();
}

bool CPDUDecoder::decoder(QByteArray& data, QByteArray& pdu)
{
    if (data.isEmpty()) {
        qWarning("decoder: pdu data to small");
        return false;
    }
    for (qsizetype i = 0; i < data.size(); ++i) {
        switch (m_Decoder.step(data.at(i), pdu)) {
        case LuStuffingDecoder::enCompleted:
            // The end byte goes too: found at index 5 of 8 bytes, it leaves 2.
            data.remove(0, i + 1);
            return true;
        case LuStuffingDecoder::enOverflow:
            qWarning("too many data. decoder reset");
            break;
        default:
            break;
        }
    }
    return false;
}

void CPDUEncoder::encode(const QByteArray& pdu, QByteArray& frame) const
{
    LuByteStuffing::encode(pdu, frame);
}

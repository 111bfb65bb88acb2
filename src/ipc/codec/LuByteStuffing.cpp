/*
 * Stuffs frames for the wire and resets the decoder: the frame 41 02 travels as 02 41 1B F1 03.
 */
#include "ipc/codec/LuByteStuffing.h"

void LuByteStuffing::encode(const QByteArray& frame, QByteArray& out)
{
    out.reserve(out.size() + frame.size() + 2);
    out.append(STX);
    for (const char b : frame)
        appendByte(b, out);
    out.append(ETX);
}

void LuByteStuffing::appendByte(char b, QByteArray& out)
{
    switch (b) {
    case STX:
        out.append(ESC).append(ESC_STX);
        break;
    case ETX:
        out.append(ESC).append(ESC_ETX);
        break;
    case ESC:
        out.append(ESC).append(ESC_ESC);
        break;
    default:
        out.append(b);
        break;
    }
}

LuStuffingDecoder::LuStuffingDecoder(int maxSize)
    : m_iMaxSize(maxSize)
{ }

// Leaves the collected bytes alone, since they belong to the caller, who must empty them too:
// step() does not clear them on a start byte.
void LuStuffingDecoder::reset()
{
    m_enState = enLookStx;
    m_boEscape = false;
}

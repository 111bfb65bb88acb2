#include "ipc/codec/LuByteStuffing.h"

void LuByteStuffing::encode(const QByteArray& frame, QByteArray& out)
{
    out.reserve(out.size() + frame.size() + 2);
    out.append(STX);
    for (const char b : frame) {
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
    out.append(ETX);
}

LuStuffingDecoder::LuStuffingDecoder(int maxSize) : m_iMaxSize(maxSize)
{
}

void LuStuffingDecoder::reset()
{
    m_enState = enLookStx;
    m_boEscape = false;
}

LuStuffingDecoder::enStep_t LuStuffingDecoder::step(char b, QByteArray& frame)
{
    // Outside a frame no escape can be pending: every way out of a frame clears it.
    if (m_enState == enLookStx) {
        if (b != LuByteStuffing::STX)
            return enSkipped;
        m_enState = enLookEtx;
        return enStarted;
    }
    switch (b) {
    case LuByteStuffing::STX:
        frame.clear();
        m_boEscape = false;
        return enRestarted;
    case LuByteStuffing::ETX:
        m_enState = enLookStx;
        m_boEscape = false;
        return enCompleted;
    case LuByteStuffing::ESC:
        m_boEscape = true;
        return enCollected;
    default:
        break;
    }
    char c = b;
    if (m_boEscape) {
        m_boEscape = false;
        // A code byte that stands for nothing travels as it is.
        if (c == LuByteStuffing::ESC_STX)
            c = LuByteStuffing::STX;
        else if (c == LuByteStuffing::ESC_ETX)
            c = LuByteStuffing::ETX;
        else if (c == LuByteStuffing::ESC_ESC)
            c = LuByteStuffing::ESC;
    }
    frame.append(c);
    if (frame.size() <= m_iMaxSize)
        return enCollected;
    frame.clear();
    m_enState = enLookStx;
    return enOverflow;
}

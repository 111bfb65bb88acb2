#ifndef LUBYTESTUFFING_H
#define LUBYTESTUFFING_H

#include <QByteArray>

// The byte stuffing of the bus access unit link over TCP and of the supervisor link: STX,
// the frame with every STX, ETX and ESC replaced by ESC and its code, ETX.
class LuByteStuffing
{
public:
    static constexpr char STX = 0x02;
    static constexpr char ETX = 0x03;
    static constexpr char ESC = 0x1B;
    static constexpr char ESC_STX = char(0xF1);
    static constexpr char ESC_ETX = char(0xF2);
    static constexpr char ESC_ESC = char(0xF3);

    // Appends the stuffed frame to out; out is not cleared.
    static void encode(const QByteArray& frame, QByteArray& out);
    // Appends one frame byte as it travels: itself or ESC and its code.
    static void appendByte(char b, QByteArray& out);
};

// The receiving side, one byte at a time, so that a frame may arrive in any number of
// reads. The frame being collected belongs to the caller: one link keeps it in its decoder,
// the other beside it.
class LuStuffingDecoder
{
public:
    enum enState_t { enLookStx = 0, enLookEtx = 1 };
    // What a byte did, for the caller's records.
    enum enStep_t {
        enSkipped, // outside a frame, not a start byte
        enStarted, // a start byte outside a frame
        enRestarted, // a start byte inside a frame: what was collected is dropped
        enCollected, // a frame byte or an escape
        enCompleted, // the end byte: frame holds the whole frame
        enOverflow // longer than maxSize: frame emptied, back outside a frame
    };

    // maxSize: the longest collection that can still be a frame of this link.
    explicit LuStuffingDecoder(int maxSize);

    // Inline: it runs once for every byte of every frame.
    enStep_t step(char b, QByteArray& frame);
    // A new peer starts without what an earlier one left half-done.
    void reset();

    enState_t state() const { return m_enState; }
    bool escapePending() const { return m_boEscape; }

private:
    enState_t m_enState = enLookStx;
    bool m_boEscape = false;
    int m_iMaxSize;
};

inline LuStuffingDecoder::enStep_t LuStuffingDecoder::step(char b, QByteArray& frame)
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

#endif

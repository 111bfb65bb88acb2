/*
 * Plays two units towards the panel: keystrokes become stuffed frames, and the panel's frames
 * become readable lines. Keyboard bytes run through keys() to key() or escapeSequence(), then by
 * way of sendKnob() or sendFrame() out on sigSend. In the other direction received() unstuffs
 * bytes into m_collected, frame() checks the result, and dataSystem() or dataIo() print it and may
 * answer at once. Both directions share m_ucPanelAddress, which frame() learns from the panel and
 * the senders use as destination. Timers send frames between keystrokes as well, so an event loop
 * has to run.
 */
#include "LuKnobDesk.h"

#include <QDateTime>

#include "ipc/link/LuEMIBEncoder.h"
#include "ipc/value/LuDPTCodec.h"

namespace {
constexpr char cEscape = 0x1B;
// A DataIO primitive of the bus access unit: the confirmation of a write that asked for one.
constexpr quint8 cPrimitiveConfirmation = 0x14;
// Where the bus access unit carries the bus's date and time.
constexpr quint8 cDateTimeChannel = 4;
constexpr quint8 cDateTimeIndex = 3;

// High byte first, the order in which frame() reads the length back: 0x0123 goes out as 01 23.
void appendU16(QByteArray& out, quint16 value)
{
    out.append(char(value >> 8)).append(char(value & 0xFF));
}

// A byte past the end reads as 0, so the parsers can look into a short payload without checking
// each index. The index must not be negative.
quint8 u8At(const QByteArray& bytes, int index)
{
    return index < bytes.size() ? quint8(bytes.at(index)) : 0;
}

QString strHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

QString strAddress(quint8 address)
{
    return QStringLiteral("0x%1").arg(address, 2, 16, QLatin1Char('0'));
}
} // namespace

QLuKnobDesk::QLuKnobDesk(QObject* parent)
    : QObject(parent)
    , m_decoder(EMIB::iFrameMaxSize)
{
    m_knob.index = enIndexPush;
    m_knob.name = "knob";
    m_menu.index = enIndexMenu;
    m_menu.name = "menu key";
    // The lambdas keep a pointer to the key, which holds because both keys are members and their
    // timers end with them.
    for (sKey_t* pKey : {&m_knob, &m_menu}) {
        pKey->repeat.setInterval(s_iHeldRepeatMs);
        connect(&pKey->repeat, &QTimer::timeout, this, [this, pKey] { sendKnob(pKey->index, 1); });
    }
    m_turnStop.setSingleShot(true);
    m_turnStop.setInterval(s_iTurnStopMs);
    connect(&m_turnStop, &QTimer::timeout, this, &QLuKnobDesk::stopTurn);
}

QString QLuKnobDesk::strKeyHelp()
{
    return QStringLiteral("keys: Right, Up or + turn right; Left, Down or - turn left; Enter presses the knob;\n"
                          "      Space holds the knob down until the next Space (a long press); m or Escape\n"
                          "      presses the menu key, M holds it down until the next M; t sends the bus's\n"
                          "      date and time; h shows this; q ends (and ends the panel this program started)");
}

void QLuKnobDesk::connected()
{
    // A frame half received over an earlier link must not run on into this one, so the decoder's
    // state and the bytes collected so far are dropped together.
    m_decoder.reset();
    m_collected.clear();
    sendHello(s_ucUnitAddress, s_u32UnitDeviceType);
    line(QStringLiteral("-> bus access unit: Hello (no application loaded)"));
    sendHello(s_ucKnobAddress, s_u32KnobDeviceType);
    line(QStringLiteral("-> knob module: Hello"));
}

void QLuKnobDesk::received(const QByteArray& wire)
{
    // A chunk may hold part of a frame or several frames: the decoder and m_collected carry an
    // unfinished one over to the next call.
    for (const char b : wire) {
        switch (m_decoder.step(b, m_collected)) {
        case LuStuffingDecoder::enCompleted:
            frame(m_collected);
            m_collected.clear();
            break;
        case LuStuffingDecoder::enRestarted:
            line(QStringLiteral("<- panel: a frame broken off by the start of the next"));
            break;
        case LuStuffingDecoder::enOverflow:
            line(QStringLiteral("<- panel: a frame longer than any frame can be, dropped"));
            break;
        default:
            break;
        }
    }
}

// Splits the bytes with a three-state machine. 1B 5B 43 goes from plain through escape and
// sequence to its final byte 'C', one step to the right.
void QLuKnobDesk::keys(const QByteArray& bytes)
{
    for (const char c : bytes) {
        switch (m_enKeyState) {
        case enKeyPlain:
            if (c == cEscape)
                m_enKeyState = enKeyEscape;
            else
                key(c);
            break;
        case enKeyEscape:
            if (c == '[' || c == 'O') {
                m_enKeyState = enKeySequence;
            } else {
                // No sequence follows, so the escape was a key of its own: it presses the menu
                // key, and the byte after it still counts. 1B 6D therefore presses the menu key
                // twice, once for Escape and once for 'm'.
                m_enKeyState = enKeyPlain;
                press(m_menu);
                if (c == cEscape)
                    m_enKeyState = enKeyEscape;
                else
                    key(c);
            }
            break;
        case enKeySequence:
            // Parameters and intermediates run up to the final byte.
            if (c >= 0x40 && c <= 0x7E) {
                // In 1B 5B 31 3B 35 43 the bytes 31, 3B and 35 lie below 0x40 and are passed over;
                // only 43 ends the sequence.
                m_enKeyState = enKeyPlain;
                escapeSequence(c);
            }
            break;
        }
    }
    // Only a lone escape is settled here. A sequence already past its '[' or 'O' keeps its state
    // and may end in the next call.
    if (m_enKeyState == enKeyEscape) {
        m_enKeyState = enKeyPlain;
        press(m_menu);
    }
}

void QLuKnobDesk::key(char c)
{
    switch (c) {
    case '+':
        turn(1);
        break;
    case '-':
        turn(-1);
        break;
    case '\r':
    case '\n':
        press(m_knob);
        break;
    case ' ':
        toggleHeld(m_knob);
        break;
    case 'm':
        press(m_menu);
        break;
    case 'M':
        toggleHeld(m_menu);
        break;
    case 't':
        sendDateTime();
        break;
    case 'h':
    case '?':
        line(strKeyHelp());
        break;
    case 'q':
    // Ctrl-C and Ctrl-D, which a raw terminal hands over as bytes.
    case 0x03:
    case 0x04:
        quit();
        break;
    default:
        break;
    }
}

void QLuKnobDesk::escapeSequence(char final)
{
    switch (final) {
    case 'A':
    case 'C':
        turn(1);
        break;
    case 'B':
    case 'D':
        turn(-1);
        break;
    default:
        break;
    }
}

// A step to the left, -1, is sent as 256 - 1 = 255. Steps must not be 0, since that value reports
// the end of a turn.
void QLuKnobDesk::turn(int steps)
{
    // Steps to the left travel as 256 minus their count.
    sendKnob(enIndexTurn, quint8(steps >= 0 ? steps : 256 + steps));
    line(steps > 0 ? QStringLiteral("-> knob: turn right") : QStringLiteral("-> knob: turn left"));
    // Starting a running timer begins its interval anew, so steps less than 200 ms apart share one
    // stop frame after the last.
    m_turnStop.start();
}

void QLuKnobDesk::stopTurn()
{
    sendKnob(enIndexTurn, 0);
    line(QStringLiteral("-> knob: turn stopped"));
}

// A key that is held is already down, so pressing it only lets it up: 'M' followed by 'm' ends
// with a single 0, not with a second press.
void QLuKnobDesk::press(sKey_t& key)
{
    if (key.boHeld) {
        setUp(key);
        return;
    }
    sendKnob(key.index, 1);
    sendKnob(key.index, 0);
    line(QStringLiteral("-> %1: pressed and released").arg(QLatin1String(key.name)));
}

void QLuKnobDesk::toggleHeld(sKey_t& key)
{
    if (key.boHeld) {
        setUp(key);
        return;
    }
    // The timer first fires after a full interval, so the first 1 is sent here; the repeats follow
    // at 250 ms, 500 ms and so on until setUp() sends the 0.
    key.boHeld = true;
    sendKnob(key.index, 1);
    key.repeat.start();
    line(QStringLiteral("-> %1: held down").arg(QLatin1String(key.name)));
}

void QLuKnobDesk::setUp(sKey_t& key)
{
    key.boHeld = false;
    // A repeat left running would report the key as down again after its 0.
    key.repeat.stop();
    sendKnob(key.index, 0);
    line(QStringLiteral("-> %1: let up").arg(QLatin1String(key.name)));
}

void QLuKnobDesk::sendDateTime()
{
    // The clock is read once, so the line printed below shows the same local time that was sent.
    const QDateTime now = QDateTime::currentDateTime();
    QByteArray value;
    encodeKnxDateTime(value, now);
    QByteArray payload;
    payload.append(char(0)).append(char(cDateTimeChannel)).append(char(cDateTimeIndex)).append(value);
    sendFrame(m_ucPanelAddress, s_ucUnitAddress, 0xF0 | EMIB::EMIB_I_DATAIO, payload);
    line(QStringLiteral("-> bus access unit: date and time %1 (channel %2, index %3)")
             .arg(now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
             .arg(cDateTimeChannel)
             .arg(cDateTimeIndex));
}

// Everything still down or turning is ended before sigQuit, because the receiver may close the
// connection on that signal and the panel would then miss the release.
void QLuKnobDesk::quit()
{
    for (sKey_t* pKey : {&m_knob, &m_menu}) {
        if (pKey->boHeld)
            setUp(*pKey);
    }
    if (m_turnStop.isActive()) {
        // The stop is sent now instead of by the timer, which must not send it a second time.
        m_turnStop.stop();
        stopTurn();
    }
    emit sigQuit();
}

// Builds destination, source with its lowest bit set (0xBE becomes 0xBF), service, payload length,
// payload and CRC. The CRC covers the plain bytes, so stuffing has to come last.
void QLuKnobDesk::sendFrame(quint8 destination, quint8 source, quint8 service, const QByteArray& payload)
{
    QByteArray frame;
    frame.append(char(destination)).append(char(source | 1)).append(char(service));
    appendU16(frame, quint16(payload.size()));
    frame.append(payload);
    appendU16(frame, calcFrameCRC(frame));
    QByteArray wire;
    LuByteStuffing::encode(frame, wire);
    emit sigSend(wire);
}

void QLuKnobDesk::sendKnob(enKnobIndex_t index, quint8 value)
{
    // The bytes are primitive, channel, index and value. The length is passed explicitly because
    // the leading zeros would otherwise end the array at once.
    const char payload[] = {0, 0, char(index), char(value)};
    sendFrame(m_ucPanelAddress, s_ucKnobAddress, 0xF0 | EMIB::EMIB_I_DATAIO, QByteArray(payload, 4));
}

void QLuKnobDesk::sendHello(quint8 source, quint32 deviceType)
{
    // Seven bytes: the service, the device type in two halves (0x61200000 as 6120 and 0000) and
    // the version, 1. dataSystem() reads a Hello in the same layout.
    QByteArray payload(1, char(EMIB::EMIB_SERVICE_DATASYSTEM_HELLO));
    appendU16(payload, quint16(deviceType >> 16));
    appendU16(payload, quint16(deviceType & 0xFFFF));
    appendU16(payload, 1);
    sendFrame(m_ucPanelAddress, source, 0xF0 | EMIB::EMIB_I_DATASYSTEM, payload);
}

void QLuKnobDesk::frame(const QByteArray& frame)
{
    // The length counts the payload alone, and iFrameMinSize is what surrounds it, so the two must
    // add up to the bytes received. The CRC is run over its own bytes too and must then give 0. A
    // frame that fails returns before the panel's address is taken from it.
    const int length = frame.size() >= EMIB::iFrameHeaderSize ? u8At(frame, 3) * 256 + u8At(frame, 4) : -1;
    if (frame.size() < EMIB::iFrameMinSize || length + EMIB::iFrameMinSize != frame.size()
        || calcFrameCRC(frame) != 0) {
        line(QStringLiteral("<- panel: unsound frame %1").arg(strHex(frame)));
        return;
    }
    // The panel's own address is the one it sends from.
    m_ucPanelAddress = u8At(frame, 1) & 0xFE;
    const QByteArray payload = frame.mid(EMIB::iFrameHeaderSize, length);
    // Only the low four bits choose the service; frames sent from here set the upper four.
    switch (u8At(frame, 2) & 0x0F) {
    case EMIB::EMIB_I_DATASYSTEM:
        dataSystem(frame, payload);
        break;
    case EMIB::EMIB_I_DATAIO:
        dataIo(frame, payload);
        break;
    case EMIB::EMIB_I_DATAKNX:
        line(QStringLiteral("<- panel: KNX frame %1").arg(strHex(payload)));
        break;
    case EMIB::EMIB_I_DATADEBUG:
        line(QStringLiteral("<- panel: debug text \"%1\"").arg(QString::fromUtf8(payload)));
        break;
    default:
        line(QStringLiteral("<- panel: frame of an unknown service %1").arg(strHex(frame)));
        break;
    }
}

void QLuKnobDesk::dataSystem(const QByteArray& frame, const QByteArray& payload)
{
    const quint8 destination = u8At(frame, 0) & 0xFE;
    const QString to = destination == 0  ? QStringLiteral("to all")
        : destination == s_ucUnitAddress ? QStringLiteral("to the bus access unit")
        : destination == s_ucKnobAddress ? QStringLiteral("to the knob module")
                                         : QStringLiteral("to %1").arg(strAddress(destination));
    switch (u8At(payload, 0)) {
    case EMIB::EMIB_SERVICE_DATASYSTEM_HELLO:
        // The top bytes are widened before the shift, as a byte of 0x80 or more moved up 24 bits
        // would reach the sign bit of an int.
        line(QStringLiteral("<- panel: Hello %1 (device type 0x%2, version %3)")
                 .arg(to)
                 .arg(quint32(u8At(payload, 1)) << 24 | quint32(u8At(payload, 2)) << 16 | u8At(payload, 3) << 8
                          | u8At(payload, 4),
                      8, 16, QLatin1Char('0'))
                 .arg(u8At(payload, 5) * 256 + u8At(payload, 6)));
        break;
    case EMIB::EMIB_SERVICE_DATASYSTEM_PING:
        line(QStringLiteral("<- panel: Ping %1").arg(to));
        // The panel looks for the knob module with a Ping to all; each unit answers its own.
        if (destination == 0 || destination == s_ucKnobAddress) {
            sendHello(s_ucKnobAddress, s_u32KnobDeviceType);
            line(QStringLiteral("-> knob module: Hello"));
        }
        // A Ping to all gets no Hello from the unit, only one addressed to it does.
        if (destination == s_ucUnitAddress) {
            sendHello(s_ucUnitAddress, s_u32UnitDeviceType);
            line(QStringLiteral("-> bus access unit: Hello"));
        }
        break;
    case EMIB::EMIB_SERVICE_DATASYSTEM_CLEAR:
        line(QStringLiteral("<- panel: Clear %1 (argument %2)").arg(to).arg(u8At(payload, 1)));
        break;
    default:
        line(QStringLiteral("<- panel: data-system frame %1").arg(strHex(frame)));
        break;
    }
}

void QLuKnobDesk::dataIo(const QByteArray& frame, const QByteArray& payload)
{
    const quint8 destination = u8At(frame, 0) & 0xFE;
    const quint8 primitive = u8At(payload, 0);
    const quint8 channel = u8At(payload, 1);
    const quint8 index = u8At(payload, 2);
    const QByteArray value = payload.mid(3);
    // The value's size is checked along with the index: an empty payload reads as index 0, yet is
    // not taken for a configuration and is printed in hexadecimal. A configuration value of 01 F4
    // 05 prints as 500, 5.
    if (destination == s_ucKnobAddress && channel == 0) {
        if (index == enIndexConfig && value.size() == 3)
            line(QStringLiteral("<- panel: knob module configuration %1, %2")
                     .arg(u8At(value, 0) * 256 + u8At(value, 1))
                     .arg(u8At(value, 2)));
        else if (index == enIndexColour && value.size() == 1)
            line(QStringLiteral("<- panel: knob light colour %1").arg(u8At(value, 0)));
        else if (index == enIndexBuzzer && value.size() == 1)
            line(QStringLiteral("<- panel: buzzer %1").arg(u8At(value, 0)));
        else
            line(QStringLiteral("<- panel: knob module frame %1").arg(strHex(frame)));
        return;
    }
    // From here on primitive, channel and index are bytes really received, so a confirmation
    // cannot name a channel that u8At() filled in as 0.
    if (destination != s_ucUnitAddress || payload.size() < 3) {
        line(QStringLiteral("<- panel: DataIO frame %1").arg(strHex(frame)));
        return;
    }
    // A read is only reported and gets no answer, even if it asks for confirmation as well.
    if (primitive & EMIB::EMIB_PRIMITIVE_READ) {
        line(QStringLiteral("<- panel reads channel %1, index %2").arg(channel).arg(index));
        return;
    }
    const bool boConfirmed = (primitive & EMIB::EMIB_PRIMITIVE_CONFIRMED) != 0;
    line(QStringLiteral("<- panel writes channel %1, index %2: %3%4")
             .arg(channel)
             .arg(index)
             .arg(strHex(value), boConfirmed ? QStringLiteral(" (asks for confirmation)") : QString()));
    if (!boConfirmed)
        return;
    // The confirmation repeats channel and index without the value, which tells the panel which
    // write it belongs to.
    const char confirmation[] = {char(cPrimitiveConfirmation), char(channel), char(index)};
    sendFrame(m_ucPanelAddress, s_ucUnitAddress, 0xF0 | EMIB::EMIB_I_DATAIO, QByteArray(confirmation, 3));
    line(QStringLiteral("-> bus access unit: confirms channel %1, index %2").arg(channel).arg(index));
}

#ifndef LUKNOBDESK_H
#define LUKNOBDESK_H

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include "ipc/codec/LuByteStuffing.h"

// The knob module and a bus access unit without an application, played from a keyboard at the
// far end of the display program's TCP frame server. Keys become the module's frames, the
// panel's frames become lines for the person at the keyboard; the transport and the terminal
// belong to the caller, so that a test can drive it without either.
//
// The unit carries no application: it announces itself and never sends Clear or Run, which
// would make the panel drop the configuration it runs and wait for the unit's records.
class QLuKnobDesk : public QObject
{
    Q_OBJECT
public:
    // The addresses on the link: the panel's own over TCP, the unit's and the module's.
    static constexpr quint8 s_ucPanelAddress = 0xBC;
    static constexpr quint8 s_ucUnitAddress = 0x20;
    static constexpr quint8 s_ucKnobAddress = 0xBE;
    static constexpr quint32 s_u32UnitDeviceType = 0x61200000;
    static constexpr quint32 s_u32KnobDeviceType = 0x63430000;
    // The module reports a key that stays down again within this time, well inside the
    // panel's watch of a second, and a turn as ended after this time without a step.
    static constexpr int s_iHeldRepeatMs = 250;
    static constexpr int s_iTurnStopMs = 200;

    explicit QLuKnobDesk(QObject* parent = nullptr);

    // The link stands: both units announce themselves.
    void connected();
    // Bytes from the panel, as the connection delivers them.
    void received(const QByteArray& wire);
    // Bytes from the keyboard. An escape sequence (an arrow key) comes in one read from a
    // terminal, so an escape byte that ends the bytes is the Escape key itself.
    void keys(const QByteArray& bytes);

    static QString strKeyHelp();

signals:
    // Stuffed bytes for the connection.
    void sigSend(const QByteArray& wire);
    // One line for the person at the keyboard.
    void sigLine(const QString& line);
    // 'q': the held keys are up again.
    void sigQuit();

private:
    enum enKnobIndex_t {
        enIndexConfig = 0,
        enIndexColour = 1,
        enIndexPush = 2,
        enIndexTurn = 3,
        enIndexMenu = 4,
        enIndexBuzzer = 5
    };
    // A key of the module: down while held, its repeat reporting it still down.
    struct sKey_t
    {
        enKnobIndex_t index;
        const char* name;
        bool boHeld = false;
        QTimer repeat;
    };

    void key(char c);
    void escapeSequence(char final);
    void turn(int steps);
    void stopTurn();
    void press(sKey_t& key);
    void toggleHeld(sKey_t& key);
    void setUp(sKey_t& key);
    void sendDateTime();
    void quit();

    void sendFrame(quint8 destination, quint8 source, quint8 service, const QByteArray& payload);
    void sendKnob(enKnobIndex_t index, quint8 value);
    void sendHello(quint8 source, quint32 deviceType);
    void frame(const QByteArray& frame);
    void dataSystem(const QByteArray& frame, const QByteArray& payload);
    void dataIo(const QByteArray& frame, const QByteArray& payload);
    void line(const QString& text) { emit sigLine(text); }

    LuStuffingDecoder m_decoder;
    QByteArray m_collected;
    // Keyboard bytes: an escape sequence being read.
    enum enKeyState_t { enKeyPlain, enKeyEscape, enKeySequence } m_enKeyState = enKeyPlain;
    quint8 m_ucPanelAddress = s_ucPanelAddress;
    QTimer m_turnStop;
    sKey_t m_knob;
    sKey_t m_menu;
};

#endif

#ifndef BAUTESTPEER_H
#define BAUTESTPEER_H

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>

#include <functional>

class BauUnitModel;
class QTcpSocket;

// Plays the bus access unit and the knob module at the far end of the display program's
// TCP frame server. It builds its frames and its byte stuffing itself, so that a fault in
// the program's coder cannot hide behind the same fault in the peer, and records every
// frame the display program sends.
class BauTestPeer : public QObject
{
    Q_OBJECT
public:
    // The display program's own address over TCP, and the two the peer plays.
    static constexpr quint8 s_ucDisplayAddress = 0xBC;
    static constexpr quint8 s_ucBauAddress = 0x20;
    static constexpr quint8 s_ucKnobAddress = 0xBE;
    static constexpr quint32 s_u32BauDeviceType = 0x61200000;
    static constexpr quint32 s_u32KnobDeviceType = 0x63430000;

    enum enService_t {
        enServiceDataSystem = 0xF0,
        enServiceDataUpdate = 0xF2,
        enServiceKnx = 0xF4,
        enServiceDataIo = 0xF5,
        enServiceDebug = 0xF6
    };
    // Knob data points (channel 0).
    enum enKnobIndex_t { enKnobIndexPush = 2, enKnobIndexTurn = 3, enKnobIndexMenu = 4 };

    explicit BauTestPeer(QObject* parent = nullptr);
    ~BauTestPeer() override;

    // Frame building: header, payload, CRC; nothing is sent.
    static quint16 u16Crc(const QByteArray& bytes);
    static QByteArray frame(quint8 destination, quint8 source, quint8 service, const QByteArray& payload);
    static QByteArray stuff(const QByteArray& frame);
    static QByteArray bauFrame(quint8 service, const QByteArray& payload);
    static QByteArray knobFrame(quint8 index, quint8 value);
    static QByteArray helloFrame(quint32 deviceType, quint16 version = 1);
    static QByteArray knobHelloFrame();
    static QByteArray clearFrame(quint8 argument = 0);
    static QByteArray runFrame(quint16 frameCounter);
    static QByteArray pingFrame(quint16 info = 0);
    static QByteArray restartFrame();
    // A KNX frame (service 0xF4) of the bus access unit carrying the cEMI frame.
    static QByteArray knxFrame(const QByteArray& cemi);
    // DataIO from the bus access unit: primitive, channel, index, value bytes; index 0 is a
    // configuration record.
    static QByteArray valueFrame(quint8 channel, quint8 index, const QByteArray& value, quint8 primitive = 0);
    static QByteArray configFrame(quint8 channel, const QByteArray& record);
    // A system function record (AppId 0xC00A) that sends date and time: screen saver after
    // 60 s, slides 10 s, standby after 120 s, the brightness values and layout given, latitude
    // 48.1 and longitude 11.6, an empty device block.
    static QByteArray systemRecord(quint8 day = 100, quint8 night = 50, quint8 layout = 0);
    // The same with the buzzer's sound switched on (Cfg2 bit 3).
    static QByteArray soundOnSystemRecord();
    // A loopback port of the test's own for the rest of its process (a ReservedPort), for a server
    // of the program or of the test to listen on.
    static quint16 u16FreePort();
    // The confirmation of a data-point write the display program sent, as the bus access
    // unit gives it: primitive 0x14, the write's channel and index, no value bytes.
    static QByteArray confirmationFrame(const QByteArray& writeFrame);
    // Turn steps: positive to the right, negative to the left, 0 stop.
    static QByteArray turnFrame(int steps);

    // Reading a frame; bytes beyond its end read as 0.
    static quint8 u8At(const QByteArray& bytes, int index)
    {
        return index >= 0 && index < bytes.size() ? quint8(bytes.at(index)) : 0;
    }
    static bool boFrameSound(const QByteArray& frame);
    // A data-point write or response of the display program to the bus access unit.
    static bool boDataPointWrite(const QByteArray& frame);
    // The display program's Hello to the bus access unit, its answer to a Ping.
    static bool boHelloToBau(const QByteArray& frame);
    static quint8 u8Destination(const QByteArray& frame) { return u8At(frame, 0); }
    static quint8 u8Source(const QByteArray& frame) { return u8At(frame, 1); }
    static quint8 u8Service(const QByteArray& frame) { return u8At(frame, 2) & 0x0F; }
    static QByteArray payload(const QByteArray& frame);
    // A one-line description for people and for test failures.
    static QString strDescribe(const QByteArray& frame);

    // The connection.
    bool boConnect(quint16 port, const QHostAddress& host = QHostAddress::LocalHost, int timeoutMs = 10000);
    // Connects to the loopback port with a receive buffer of about the given size, so that a
    // peer that stops reading soon closes its window.
    bool boConnectWithReceiveBuffer(quint16 port, int bytes);
    // A peer that stops reading takes no more bytes off the connection: the display program's
    // bytes wait, unacknowledged once the window is closed, as before a dead peer.
    void stopReading();
    void disconnectFromDisplay();
    // Ends the connection with a reset, as a unit that restarts its link leaves it: no goodbye,
    // nothing of what waits is sent. The peer may connect again at once.
    void resetConnection();
    bool boConnected() const;

    // Sending: sendWire writes bytes as they are, sendFrame stuffs one frame first.
    void sendWire(const QByteArray& bytes);
    void sendFrame(const QByteArray& frame);
    // The bus access unit's start-up: Hello, Clear (with its argument: not 0 for a first-time
    // clear), the records (channel, record), Run with their count; then the knob module's Hello.
    void playStartup(const QList<QPair<quint8, QByteArray>>& records, quint8 clearArgument = 0);

    // Every frame received so far, stuffing removed, in order.
    const QList<QByteArray>& frames() const { return m_Frames; }
    // The buzzer values sent to the knob module, from frame number from on.
    QByteArray buzzerValues(int from) const;
    // The buzzer value of a frame to the knob module, -1 for any other frame.
    static int buzzerValue(const QByteArray& frame);
    void clearFrames() { m_Frames.clear(); }
    // Waits (event loop running) until a frame received after the index "from" matches;
    // the frame, or an empty array when none came in time.
    QByteArray waitForFrame(const std::function<bool(const QByteArray&)>& match, int from = 0, int timeoutMs = 20000);
    // Answers every data-point write of the display program that asks for confirmation
    // with its confirmation.
    void setAutoConfirm(bool boOn) { m_boAutoConfirm = boOn; }
    // How many confirmations the peer has sent so far.
    int iConfirmationsSent() const { return m_iConfirmationsSent; }
    // While a model is set the peer plays the unit being loaded: each KNX frame of the display
    // program goes to the model and the model's answers come back as KNX frames; a Ping gets
    // the unit's Hello. When the unit restarts, its Restart follows and then its start-up with
    // the records of setStartupRecords.
    void setUnitModel(BauUnitModel* pModel) { m_pUnitModel = pModel; }
    void setStartupRecords(const QList<QPair<quint8, QByteArray>>& records) { m_StartupRecords = records; }

signals:
    void frameReceived(const QByteArray& frame);
    void disconnected();

private:
    void onReadyRead();
    void playUnit(const QByteArray& frame);

    QTcpSocket* m_pSocket;
    QList<QByteArray> m_Frames;
    QByteArray m_Collect;
    bool m_boInFrame = false;
    bool m_boEscape = false;
    bool m_boAutoConfirm = false;
    int m_iConfirmationsSent = 0;
    bool m_boReading = true;
    BauUnitModel* m_pUnitModel = nullptr;
    QList<QPair<quint8, QByteArray>> m_StartupRecords;
};

#endif

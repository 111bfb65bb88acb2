#ifndef LUTCP_CONNECTION_H
#define LUTCP_CONNECTION_H

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include "ipc/codec/LuByteStuffing.h"
#include "ipc/link/LuEMIBEncoder.h"
#include "util/LuBasicTypes.h"

class QTcpSocket;
class QLuEvent;
class QLuTimer;

class LuTCP_PDUEncoder : public QObject
{
    Q_OBJECT
public:
    explicit LuTCP_PDUEncoder(QObject* parent);

    // Appends the stuffed frame to out; out is not cleared.
    void encode(const QByteArray& frame, QByteArray& out) const;
};

// Takes the received bytes in whatever pieces TCP delivers them: state, pending escape and
// the frame collected so far carry over from one call to the next.
class LuTCP_PDUDecoder : public QObject
{
    Q_OBJECT
public:
    enum enState_t { PDU_LOOK_STX = LuStuffingDecoder::enLookStx, PDU_LOOK_ETX = LuStuffingDecoder::enLookEtx };
    // A collection longer than the largest bus access unit frame cannot be a frame.
    static constexpr int s_iMaxFrameSize = EMIB::iFrameMaxSize;

    // maxSize: the longest collection that can still be a frame of this link.
    explicit LuTCP_PDUDecoder(QObject* parent, int maxSize = s_iMaxFrameSize);

    enState_t enGetState() const { return enState_t(m_Decoder.state()); }

signals:
    void sigEmpfange(const QByteArray& frame);

public slots:
    void slotEmpfange(const QByteArray& bytes);
    // A new client starts afresh: what the last one left half-sent is no frame of its.
    void reset();

private:
    LuStuffingDecoder m_Decoder;
    QByteArray m_Frame;
};

// The bus access unit link over TCP: one client at a time plays the bus access unit.
// Every received byte goes out through sigEmpfange as it came, for one stateful decoder.
class CServerConnection : public QTcpServer
{
    Q_OBJECT
public:
    // The CServerConnection group, fields named like the keys.
    struct sStaticConfig_t
    {
        u16_t u16TcpPort;
        QString strListenAddress;
    };

    explicit CServerConnection(QObject* parent);
    ~CServerConnection() override;

    // Writes the already stuffed bytes to the client; boLog allows the records.
    void Send(const QByteArray& bytes, bool boLog);
    // True while a client is connected.
    bool boConnected() const;
    // Held, the client's bytes stay where they are, so that TCP makes the client wait;
    // released, what was taken meanwhile goes out at once: no readyRead comes for it again.
    void holdReceiving(bool boHold);

    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_sStaticConfig; }

    // Keep-alive of an accepted client: a live peer with nothing to say still answers the
    // system's probes, the first one at the latest this idle time after its last segment.
    static constexpr int s_iKeepAliveIdleSecs = 10;
    static constexpr int s_iKeepAliveIntervalSecs = 2;
    static constexpr int s_iKeepAliveProbes = 3;
    // A peer from which nothing came for this long, not a frame, not even the acknowledgement
    // of a keep-alive probe or of a frame sent to it, is dead and makes room for the next one.
    // Counted from its last segment, whatever was sent to it since: a dead peer is replaced
    // within half a minute in every phase, however long after its end the next frame goes out.
    static constexpr int s_iPeerSilenceLimitMs = 20000;
    // Bytes that the window of a peer that does not read keeps out are never acknowledged,
    // while the peer answers every window probe: such a peer is dropped by the system this
    // long after its window closed.
    static constexpr unsigned s_uUserTimeoutMs = 20000;
    // Bytes that may wait for one client that does not read; beyond them the client is
    // dropped so that its frames cannot eat the memory and the next client gets the link.
    static constexpr qint64 s_i64MaxBytesToWrite = 256 * 1024;
    // What may wait for the program between the client and its frames: the system's receive
    // buffer of the connection and what one read takes from it. Small, so that a Ping behind
    // a flood of frames waits for a few milliseconds of work, not for seconds.
    static constexpr int s_iReceiveBufferBytes = 16 * 1024;
    static constexpr qint64 s_i64ReadBufferBytes = 16 * 1024;

signals:
    void sigEmpfange(const QByteArray& bytes);
    void sigPostEvent(QLuEvent* pEvent);
    // A client was accepted; its bytes follow.
    void sigClientAccepted();

public slots:
    void slotReadyRead();
    void slotDisconnected();
    void slotError(QAbstractSocket::SocketError error);
    void acceptConnection();

private:
    void dropClient();
    // Drops the client when its peer has already gone, taking what it still sent first.
    void finishGonePeer();
    // Drops the client once it has been silent for the limit, else looks again when the limit
    // would be reached.
    void slotPeerWatch();
    static QHostAddress listenAddress();

    QTcpSocket* m_pSocket = nullptr;
    bool m_boHold = false;
    QLuTimer* m_pPeerWatch;

    static sStaticConfig_t s_sStaticConfig;
    static const sStaticConfig_t s_sStaticConfigDefault;
    static bool s_boConfigRead;
};

#endif

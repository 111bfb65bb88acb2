#include "ipc/link/LuTCP_Connection.h"

#include <QSettings>
#include <QTcpSocket>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "ipc/codec/LuSocketErrorText.h"
#include "ipc/events/LuEvent.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuLog.h"
#include "util/LuSecrets.h"
#include "util/LuSettings.h"

namespace {
// The stuffed bytes of one frame as they go out, with what the frame's dumps hide hidden: the
// secrets are found in the frame, so it is taken out of its stuffing and stuffed again, a hidden
// byte as one byte of its own, since its escape would tell what it is.
QString strMaskedStuffedHex(const QByteArray& stuffed)
{
    LuStuffingDecoder decoder(int(stuffed.size()));
    QByteArray frame;
    QByteArray restuffed;
    QList<qsizetype> hiddenAt;
    for (const char b : stuffed) {
        if (decoder.step(b, frame) != LuStuffingDecoder::enCompleted)
            continue;
        const QBitArray hidden = hiddenFrameBytes(frame);
        restuffed.append(LuByteStuffing::STX);
        for (int i = 0; i < frame.size(); ++i) {
            if (hidden.testBit(i)) {
                hiddenAt.append(restuffed.size());
                restuffed.append(char(0xFF));
            } else {
                LuByteStuffing::appendByte(frame.at(i), restuffed);
            }
        }
        restuffed.append(LuByteStuffing::ETX);
        frame.clear();
    }
    QBitArray hidden(restuffed.size());
    for (const qsizetype at : hiddenAt)
        hidden.setBit(at);
    return strHiddenHex(restuffed, hidden, true);
}

// The system's record of the connection; false when the system does not tell.
bool boTcpInfo(const QTcpSocket& socket, tcp_info& info)
{
    info = {};
    socklen_t length = sizeof(info);
    return ::getsockopt(int(socket.socketDescriptor()), IPPROTO_TCP, TCP_INFO, &info, &length) == 0;
}

// Milliseconds since anything came from the peer of the connection, a frame or an
// acknowledgement, as the system keeps count; -1 when the system does not tell.
qint64 i64MsSinceHeard(const QTcpSocket& socket)
{
    tcp_info info;
    if (!boTcpInfo(socket, info))
        return -1;
    return qMin(info.tcpi_last_data_recv, info.tcpi_last_ack_recv);
}

// The system knows that the peer has ended the connection (closed, reset) or that it has
// given the connection up, whether or not the socket has been told yet.
bool boPeerGone(const QTcpSocket& socket)
{
    tcp_info info;
    return boTcpInfo(socket, info) && info.tcpi_state != TCP_ESTABLISHED;
}
}

LuTCP_PDUEncoder::LuTCP_PDUEncoder(QObject* parent)
    : QObject(parent)
{ }

void LuTCP_PDUEncoder::encode(const QByteArray& frame, QByteArray& out) const
{
    LuByteStuffing::encode(frame, out);
}

LuTCP_PDUDecoder::LuTCP_PDUDecoder(QObject* parent, int maxSize)
    : QObject(parent)
    , m_Decoder(maxSize)
{
    LU_LOG(enLogItemCom, enLogModeExtraVerbose, "trace State PDU_LOOK_STX");
}

void LuTCP_PDUDecoder::slotEmpfange(const QByteArray& bytes)
{
    if (bytes.isEmpty()) {
        LU_LOG(enLogItemCom, enLogModeWarning, "decoder: pdu data to small");
        return;
    }
    for (const char b : bytes) {
        switch (m_Decoder.step(b, m_Frame)) {
        case LuStuffingDecoder::enStarted:
            LU_LOG(enLogItemCom, enLogModeExtraVerbose, "State PDU_LOOK_ETX");
            break;
        case LuStuffingDecoder::enRestarted:
            LU_LOG(enLogItemCom, enLogModeExtraVerbose, "PDU_STX decoder reset");
            break;
        case LuStuffingDecoder::enCompleted: {
            // Emptied before the signal, so that a receiver may feed this decoder again.
            const QByteArray frame = m_Frame;
            m_Frame.clear();
            LU_LOG(enLogItemCom, enLogModeExtraVerbose,
                   QStringLiteral("LuTCP_PDUDecoder::decoder FrameDate: ") + strFrameHex(frame));
            emit sigEmpfange(frame);
            break;
        }
        case LuStuffingDecoder::enOverflow:
            LU_LOG(enLogItemCom, enLogModeWarning, "too many data. decoder reset; State PDU_LOOK_STX");
            break;
        case LuStuffingDecoder::enSkipped:
        case LuStuffingDecoder::enCollected:
            break;
        }
    }
}

void LuTCP_PDUDecoder::reset()
{
    m_Decoder.reset();
    m_Frame.clear();
}

CServerConnection::sStaticConfig_t CServerConnection::s_sStaticConfig = {1753, QStringLiteral("127.0.0.1")};
const CServerConnection::sStaticConfig_t CServerConnection::s_sStaticConfigDefault = {1753,
                                                                                      QStringLiteral("127.0.0.1")};
bool CServerConnection::s_boConfigRead = false;

CServerConnection::CServerConnection(QObject* parent)
    : QTcpServer(parent)
    , m_pPeerWatch(new QLuTimer(QStringLiteral("TcpPeerWatch"), this))
{
    readSettingsOnce();
    LU_LOG(enLogItemCom, enLogModeExtraVerbose, "trace");
    connect(this, &QTcpServer::newConnection, this, &CServerConnection::acceptConnection);
    connect(m_pPeerWatch, &QLuTimer::timeout, this, &CServerConnection::slotPeerWatch);
    if (!listen(listenAddress(), s_sStaticConfig.u16TcpPort)) {
        LU_LOG(enLogItemCom, enLogModeError, errorString());
        return;
    }
    // Set on the listening socket, so that every connection has it from its first byte on
    // and offers its window accordingly.
    const int receiveBuffer = s_iReceiveBufferBytes;
    ::setsockopt(int(socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
}

CServerConnection::~CServerConnection()
{
    if (m_pSocket) {
        m_pSocket->disconnect(this);
        m_pSocket->disconnectFromHost();
        delete m_pSocket;
        m_pSocket = nullptr;
    }
    close();
}

void CServerConnection::readSettingsOnce()
{
    if (s_boConfigRead)
        return;
    s_boConfigRead = true;
    readSettings();
}

void CServerConnection::readSettings()
{
    s_sStaticConfig = s_sStaticConfigDefault;
    QSettings& s = *pGetIniSettings();
    s.beginGroup(QStringLiteral("CServerConnection"));
    readSetting(s, "u16TcpPort", s_sStaticConfig.u16TcpPort);
    writeSettingComment(s, "strListenAddress",
                        "Address the bus access unit link listens on: 127.0.0.1 this device only, "
                        "0.0.0.0 every IPv4 interface");
    readSetting(s, "strListenAddress", s_sStaticConfig.strListenAddress);
    s.endGroup();
}

QHostAddress CServerConnection::listenAddress()
{
    const QHostAddress address(s_sStaticConfig.strListenAddress);
    if (!address.isNull())
        return address;
    LU_LOG(enLogItemCom, enLogModeError,
           QLuString("INI-Error: strListenAddress '%1' ist keine Adresse; es wird %2 verwendet")
               .arg(s_sStaticConfig.strListenAddress, s_sStaticConfigDefault.strListenAddress));
    return QHostAddress(s_sStaticConfigDefault.strListenAddress);
}

bool CServerConnection::boConnected() const
{
    return m_pSocket && m_pSocket->state() == QAbstractSocket::ConnectedState;
}

void CServerConnection::acceptConnection()
{
    while (QTcpSocket* pNext = nextPendingConnection()) {
        finishGonePeer();
        if (boConnected()) {
            // The bus link has one peer; a newcomer must not take it over. Its own port is left
            // out, so that a peer that tries again and again makes the same record each time,
            // and the log file folds the repeats into one line and a count.
            LU_LOG(enLogItemCom, enLogModeWarning,
                   QLuString("WARNING: Verbindung von %1 abgewiesen, es besteht bereits eine Verbindung mit %2:%3")
                       .arg(pNext->peerAddress().toString())
                       .arg(m_pSocket->peerAddress().toString())
                       .arg(m_pSocket->peerPort()));
            pNext->abort();
            delete pNext;
            continue;
        }
        delete m_pSocket;
        m_pSocket = pNext;
        m_pSocket->setReadBufferSize(s_i64ReadBufferBytes);
        m_pSocket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
        const int fd = int(m_pSocket->socketDescriptor());
        const int idle = s_iKeepAliveIdleSecs, interval = s_iKeepAliveIntervalSecs, probes = s_iKeepAliveProbes;
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof(idle));
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof(interval));
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof(probes));
        const unsigned userTimeout = s_uUserTimeoutMs;
        ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof(userTimeout));
        connect(m_pSocket, &QTcpSocket::readyRead, this, &CServerConnection::slotReadyRead);
        connect(m_pSocket, &QTcpSocket::errorOccurred, this, &CServerConnection::slotError);
        connect(m_pSocket, &QTcpSocket::disconnected, this, &CServerConnection::slotDisconnected);
        m_pPeerWatch->singleShot(s_iPeerSilenceLimitMs);
        emit sigClientAccepted();
        emit sigPostEvent(new QLuEvent(QLuEvent::EV_MNG_CONNECTION_ESTABLISHED));
    }
}

void CServerConnection::finishGonePeer()
{
    QTcpSocket* const pGone = m_pSocket;
    if (!boConnected() || !boPeerGone(*pGone))
        return;
    // A peer that resets its connection and connects again at once is told of twice in one
    // turn of the event loop, and the newcomer may come first. The gone peer's end is taken
    // now as the event loop would take it: what it sent before is read and passed on, then
    // its end drops it. Its socket alone is waited on, for nothing that is not there already.
    while (m_pSocket == pGone && pGone->waitForReadyRead(0)) { }
    if (m_pSocket == pGone)
        slotDisconnected();
}

void CServerConnection::holdReceiving(bool boHold)
{
    m_boHold = boHold;
    if (!boHold && m_pSocket && m_pSocket->bytesAvailable() > 0)
        slotReadyRead();
}

void CServerConnection::slotReadyRead()
{
    if (!m_pSocket || m_boHold)
        return;
    const QByteArray chunk = m_pSocket->readAll();
    // The stuffed bytes are not dumped: the decoder dumps each whole frame with its PIN hidden.
    LU_LOG(enLogItemCom, enLogModeVerbose, QLuString("Rx I2C Msg %1 Bytes").arg(int(chunk.size())));
    if (!chunk.isEmpty())
        emit sigEmpfange(chunk);
}

void CServerConnection::Send(const QByteArray& bytes, bool boLog)
{
    if (!boConnected()) {
        if (boLog)
            LU_LOG(enLogItemCom, enLogModeError,
                   QLuString("Es besteht keine Socket-Verbindung; Frameinhalt: %1").arg(strMaskedStuffedHex(bytes)));
        return;
    }
    if (m_pSocket->bytesToWrite() + bytes.size() > s_i64MaxBytesToWrite) {
        LU_LOG(enLogItemCom, enLogModeWarning,
               QLuString("WARNING: %1:%2 liest nicht, %3 Bytes warten; Verbindung wird getrennt")
                   .arg(m_pSocket->peerAddress().toString())
                   .arg(m_pSocket->peerPort())
                   .arg(m_pSocket->bytesToWrite()));
        dropClient();
        return;
    }
    if (boLog)
        LU_LOG(enLogItemCom, enLogModeExtraVerbose, QLuString("Tx I2C Msg %1").arg(strMaskedStuffedHex(bytes)));
    m_pSocket->write(bytes);
    // Handed to the system at once, so that the bytes still waiting are those the client
    // has not taken, not a burst written in one turn of the event loop.
    m_pSocket->flush();
}

void CServerConnection::slotDisconnected()
{
    LU_LOG(enLogItemCom, enLogModeSpare, "Verbindung wurde Unterbrochen ");
    dropClient();
}

void CServerConnection::slotPeerWatch()
{
    if (!boConnected())
        return;
    const qint64 i64Silent = i64MsSinceHeard(*m_pSocket);
    if (i64Silent < s_iPeerSilenceLimitMs) {
        // Judged again when the limit since its last segment is up; a whole limit on when the
        // system does not tell.
        m_pPeerWatch->singleShot(int(i64Silent < 0 ? s_iPeerSilenceLimitMs : s_iPeerSilenceLimitMs - i64Silent));
        return;
    }
    LU_LOG(enLogItemCom, enLogModeWarning,
           QLuString("WARNING: von %1:%2 seit %3 ms nichts empfangen; Verbindung wird getrennt")
               .arg(m_pSocket->peerAddress().toString())
               .arg(m_pSocket->peerPort())
               .arg(i64Silent));
    dropClient();
}

void CServerConnection::dropClient()
{
    m_pPeerWatch->stop();
    if (!m_pSocket)
        return;
    m_pSocket->disconnect(this);
    m_pSocket->abort();
    // Deleted later: this may run inside one of the socket's own signals.
    m_pSocket->deleteLater();
    m_pSocket = nullptr;
}

void CServerConnection::slotError(QAbstractSocket::SocketError error)
{
    LU_LOG(enLogItemCom, enLogModeSpare,
           QLuString("Verbindung wurde Unterbrochen Fehler %1").arg(strSocketErrorText(error, errorString())));
    // A connection found dead (keep-alive, reset) ends with disconnected(), which makes room
    // for the next client.
}

/*
 * Carries bus frames over a TCP connection to a single client. The encoder puts a frame between
 * STX and ETX and escapes those bytes inside it; the decoder undoes this byte by byte and emits
 * each whole frame. The server knows nothing of frames: it passes on raw chunks as they are read
 * and writes bytes that are already stuffed. Its port and address come from static settings, read
 * once per process before the first listen. When the client goes, its socket is dropped and the
 * next one can take its place.
 */
#include "ipc/LuTCP_Connection.h"

#include <QSettings>
#include <QTcpSocket>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "ipc/LuEvent.h"
#include "util/LuLog.h"
#include "util/LuSecrets.h"
#include "util/LuSettings.h"

namespace {
// A configuration record starts behind the DataIO header (header, primitive, channel,
// index), which is where a frame dump has to hide the PIN.
constexpr int s_iRecordOffsetInFrame = 8;
}

LuTCP_PDUEncoder::LuTCP_PDUEncoder(QObject* parent) : QObject(parent)
{
}

// Appends to out without clearing it. A frame of STX and 'A' goes out as STX, ESC, ESC_STX, 'A',
// ETX, so a bare STX or ETX on the wire can only be a frame border.
void LuTCP_PDUEncoder::encode(const QByteArray& frame, QByteArray& out) const
{
    // Exact for a frame with nothing to escape: its bytes plus the two borders. Each escaped byte
    // adds one more, for which the array grows by itself.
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

LuTCP_PDUDecoder::LuTCP_PDUDecoder(QObject* parent, int maxSize) : QObject(parent), m_iMaxSize(maxSize)
{
    LU_LOG(enLogItemCom, enLogModeExtraVerbose, "trace State PDU_LOOK_STX");
}

// State, collected bytes and a pending escape live in members, so a frame may be split over
// several calls, even between ESC and its code, and one chunk may yield several frames.
void LuTCP_PDUDecoder::slotEmpfange(const QByteArray& bytes)
{
    if (bytes.isEmpty()) {
        LU_LOG(enLogItemCom, enLogModeWarning, "decoder: pdu data to small");
        return;
    }
    for (const char b : bytes) {
        if (m_enState == PDU_LOOK_STX) {
            if (b == STX) {
                // The frame needs no clearing here: both ways back to PDU_LOOK_STX in this method
                // leave it empty.
                m_enState = PDU_LOOK_ETX;
                LU_LOG(enLogItemCom, enLogModeExtraVerbose, "State PDU_LOOK_ETX");
            }
            continue;
        }
        switch (b) {
        // Data bytes equal to STX travel escaped, so a bare one means the sender began anew: the
        // partial frame is dropped and collecting goes on.
        case STX:
            m_Frame.clear();
            m_boEscape = false;
            LU_LOG(enLogItemCom, enLogModeExtraVerbose, "PDU_STX decoder reset");
            break;
        // STX directly followed by ETX emits an empty frame, so receivers must cope with size 0.
        case ETX: {
            m_enState = PDU_LOOK_STX;
            m_boEscape = false;
            // Emptied before the signal, so that a receiver may feed this decoder again.
            const QByteArray frame = m_Frame;
            m_Frame.clear();
            LU_LOG(enLogItemCom, enLogModeExtraVerbose,
                   QStringLiteral("LuTCP_PDUDecoder::decoder FrameDate: ") + strMaskedHex(frame, s_iRecordOffsetInFrame));
            emit sigEmpfange(frame);
            break;
        }
        case ESC:
            m_boEscape = true;
            break;
        default: {
            char c = b;
            if (m_boEscape) {
                m_boEscape = false;
                // The codes turn back into the bytes they stand for; after ESC any other byte is
                // kept as it is and only the ESC is lost.
                if (c == ESC_STX)
                    c = STX;
                else if (c == ESC_ETX)
                    c = ETX;
                else if (c == ESC_ESC)
                    c = ESC;
            }
            m_Frame.append(c);
            // Counts unescaped bytes, and exactly m_iMaxSize still pass: with a limit of 10 the
            // eleventh byte drops the frame. The rest of it, ETX included, is then skipped until
            // the next STX.
            if (m_Frame.size() > m_iMaxSize) {
                LU_LOG(enLogItemCom, enLogModeWarning, "too many data. decoder reset; State PDU_LOOK_STX");
                m_Frame.clear();
                m_enState = PDU_LOOK_STX;
            }
            break;
        }
        }
    }
}

CServerConnection::sStaticConfig_t CServerConnection::s_sStaticConfig = {1753, QStringLiteral("127.0.0.1")};
// Kept apart from the values in use, as the starting point of readSettings() and the fallback of
// listenAddress().
const CServerConnection::sStaticConfig_t CServerConnection::s_sStaticConfigDefault = {1753,
                                                                                       QStringLiteral("127.0.0.1")};
bool CServerConnection::s_boConfigRead = false;

// The settings must be read before listen(), which takes its address and port from them. If
// listening fails, the error is logged and the object lives on without clients.
CServerConnection::CServerConnection(QObject* parent) : QTcpServer(parent)
{
    readSettingsOnce();
    LU_LOG(enLogItemCom, enLogModeExtraVerbose, "trace");
    connect(this, &QTcpServer::newConnection, this, &CServerConnection::acceptConnection);
    if (!listen(listenAddress(), s_sStaticConfig.u16TcpPort))
        LU_LOG(enLogItemCom, enLogModeError, errorString());
}

CServerConnection::~CServerConnection()
{
    if (m_pSocket) {
        // Cut first, because disconnectFromHost() can emit disconnected(); slotDisconnected()
        // would then clear m_pSocket in the middle of this sequence.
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
    // Must match beginGroup(), or later keys used through the same settings object would land in
    // this group.
    s.endGroup();
}

// Accepts address literals only; a host name is not looked up and leads to the default address.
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

// A socket that is still held but already closing does not count, so acceptConnection() may
// replace it.
bool CServerConnection::boConnected() const
{
    return m_pSocket && m_pSocket->state() == QAbstractSocket::ConnectedState;
}

void CServerConnection::acceptConnection()
{
    // One signal may stand for several waiting clients, so the queue is emptied: the first gets
    // the link if it is free, the others are turned away.
    while (QTcpSocket* pNext = nextPendingConnection()) {
        if (boConnected()) {
            // The bus link has one peer; a newcomer must not take it over.
            LU_LOG(enLogItemCom, enLogModeWarning,
                   QLuString("WARNING: Verbindung von %1:%2 abgewiesen, es besteht bereits eine Verbindung mit %3:%4")
                       .arg(pNext->peerAddress().toString())
                       .arg(pNext->peerPort())
                       .arg(m_pSocket->peerAddress().toString())
                       .arg(m_pSocket->peerPort()));
            pNext->abort();
            delete pNext;
            continue;
        }
        delete m_pSocket;
        m_pSocket = pNext;
        m_pSocket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
        const int fd = int(m_pSocket->socketDescriptor());
        // After the idle time without traffic the kernel sends probes at the given interval; a
        // silent peer is given up after about idle + interval * probes seconds.
        const int idle = s_iKeepAliveIdleSecs, interval = s_iKeepAliveIntervalSecs, probes = s_iKeepAliveProbes;
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof(idle));
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof(interval));
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof(probes));
        connect(m_pSocket, &QTcpSocket::readyRead, this, &CServerConnection::slotReadyRead);
        connect(m_pSocket, &QTcpSocket::errorOccurred, this, &CServerConnection::slotError);
        connect(m_pSocket, &QTcpSocket::disconnected, this, &CServerConnection::slotDisconnected);
        // Emitted last, so a receiver that sends at once finds the socket in place. The event is
        // not kept or deleted here.
        emit sigPostEvent(new QLuEvent(QLuEvent::EV_MNG_CONNECTION_ESTABLISHED));
    }
}

void CServerConnection::slotReadyRead()
{
    if (!m_pSocket)
        return;
    // Chunk borders are those of TCP, not of frames; finding the frames is left to the decoder.
    const QByteArray chunk = m_pSocket->readAll();
    // The stuffed bytes are not dumped: the decoder dumps each whole frame with its PIN hidden.
    LU_LOG(enLogItemCom, enLogModeVerbose, QLuString("Rx I2C Msg %1 Bytes").arg(int(chunk.size())));
    if (!chunk.isEmpty())
        emit sigEmpfange(chunk);
}

// Expects stuffed bytes. Without a client they are dropped, not kept for later, and boLog decides
// whether that leaves a record.
void CServerConnection::Send(const QByteArray& bytes, bool boLog)
{
    if (!boConnected()) {
        if (boLog)
            LU_LOG(enLogItemCom, enLogModeError,
                   QLuString("Es besteht keine Socket-Verbindung; Frameinhalt: %1").arg(strMaskedHex(bytes)));
        return;
    }
    if (boLog)
        LU_LOG(enLogItemCom, enLogModeExtraVerbose, QLuString("Tx I2C Msg %1").arg(strMaskedHex(bytes)));
    m_pSocket->write(bytes);
}

void CServerConnection::slotDisconnected()
{
    LU_LOG(enLogItemCom, enLogModeSpare, "Verbindung wurde Unterbrochen ");
    dropClient();
}

void CServerConnection::dropClient()
{
    if (!m_pSocket)
        return;
    // Before abort(), which emits disconnected() and would otherwise lead back into this method
    // through slotDisconnected().
    m_pSocket->disconnect(this);
    m_pSocket->abort();
    // Deleted later: this may run inside one of the socket's own signals.
    m_pSocket->deleteLater();
    m_pSocket = nullptr;
}

// Only writes a record; the socket is released in slotDisconnected().
void CServerConnection::slotError(QAbstractSocket::SocketError error)
{
    const char* text = nullptr;
    switch (error) {
    case QAbstractSocket::UnknownSocketError:
        text = "An unidentified error occurred.";
        break;
    case QAbstractSocket::ConnectionRefusedError:
        text = "The connection was refused by the peer (or timed out).";
        break;
    case QAbstractSocket::RemoteHostClosedError:
        text = "The remote host closed the connection. Note that the client socket (i.e., this socket) will be "
               "closed after the remote close notification has been sent.";
        break;
    case QAbstractSocket::HostNotFoundError:
        text = "The host address was not found.";
        break;
    case QAbstractSocket::SocketAccessError:
        text = "The socket operation failed because the application lacked the required privileges.";
        break;
    case QAbstractSocket::SocketResourceError:
        text = "The local system ran out of resources (e.g., too many sockets).";
        break;
    case QAbstractSocket::SocketTimeoutError:
        text = "The socket operation timed out.";
        break;
    case QAbstractSocket::DatagramTooLargeError:
        text = "The datagram was larger than the operating system's limit (which can be as low as 8192 bytes).";
        break;
    case QAbstractSocket::NetworkError:
        text = "An error occurred with the network (e.g., the network cable was accidentally plugged out).";
        break;
    case QAbstractSocket::AddressInUseError:
        text = "The address specified to QUdpSocket::bind() is already in use and was set to be exclusive.";
        break;
    case QAbstractSocket::SocketAddressNotAvailableError:
        text = "The address specified to QUdpSocket::bind() does not belong to the host.";
        break;
    case QAbstractSocket::UnsupportedSocketOperationError:
        text = "The requested socket operation is not supported by the local operating system (e.g., lack of IPv6 "
               "support).";
        break;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        text = "The socket is using a proxy, and the proxy requires authentication.";
        break;
    default:
        break;
    }
    LU_LOG(enLogItemCom, enLogModeSpare,
           QLuString("Verbindung wurde Unterbrochen Fehler %1").arg(text ? QString::fromUtf8(text) : errorString()));
    // A connection found dead (keep-alive, reset) ends with disconnected(), which makes room
    // for the next client.
}

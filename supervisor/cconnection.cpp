/*
 * Takes one loopback client, passes its bytes as PDUs to the parser, and sends live-signal
 * requests the other way. Received bytes run from slotReadyRead through the decoder into m_baPdu
 * and on to the parser, while an accepted client is reported as an event posted to the parent.
 * setDisplayProgram() has to come before the first client, because with the initial pid 0 the
 * process check refuses every connection. m_pClientSocket stays set after a disconnect, so no
 * other client is taken until close() clears it.
 */
#include "cconnection.h"

#include "cpducoder.h"
#include "cpduparser.h"
#include "cpeerprocess.h"
#include "cstatemachine.h"
#include "ipc/codec/LuSocketErrorText.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QTcpSocket>

QString getHexString(const QByteArray& data)
{
    return QString::fromLatin1(data.toHex(' ').toUpper());
}

CServerConnection::CServerConnection(QObject* pParent, CPDUDecoder& decoder, CPDUEncoder& encoder, CPDUParser& parser,
                                     quint8 u8LogLevel, quint16 u16Port)
    : QTcpServer(pParent)
    , m_u16Port(u16Port)
    , m_Decoder(decoder)
    , m_Encoder(encoder)
    , m_Parser(parser)
    , m_u8LogLevel(u8LogLevel)
{
    OMBREL_ENTRY(m_u8LogLevel);
}

returntyp_t CServerConnection::connectTaveroApp()
{
    OMBREL_ENTRY(m_u8LogLevel);
    if (isListening()) {
        qCritical() << errorString();
        return -1;
    }
    connect(this, &QTcpServer::newConnection, this, &CServerConnection::acceptConnection);
    if (!listen(QHostAddress::LocalHost, m_u16Port)) {
        qCritical() << errorString();
        return -1;
    }
    return 0;
}

void CServerConnection::acceptConnection()
{
    OMBREL_ENTRY(m_u8LogLevel);
    QTcpSocket* pSocket = nextPendingConnection();
    if (!pSocket) {
        OMBREL_LOG(m_u8LogLevel, 1, QStringLiteral("error"));
        QCoreApplication::postEvent(parent(), new QEvent(QEvent::Type(CStateMachine::MSG_EVENT_APP_SHUTDOWN)));
        return;
    }
    const char* pszRefused = nullptr;
    if (m_pClientSocket)
        pszRefused = "further client refused, the display program is connected:";
    else if (!boPeerInProcessTree(*pSocket, m_i64DisplayProgramPid))
        pszRefused = "client refused, not the display program:";
    if (pszRefused) {
        qWarning() << pszRefused << pSocket->peerAddress().toString() << pSocket->peerPort();
        pSocket->abort();
        pSocket->deleteLater();
        return;
    }
    m_pClientSocket = pSocket;
    // Decoder state and collected bytes belong together: clearing only one would join the rest of
    // an old frame to the first bytes of this client.
    m_Decoder.reset();
    m_baPdu.clear();
    connect(m_pClientSocket, &QTcpSocket::readyRead, this, &CServerConnection::slotReadyRead);
    connect(m_pClientSocket, &QTcpSocket::errorOccurred, this, &CServerConnection::slotError);
    connect(m_pClientSocket, &QTcpSocket::disconnected, this, &CServerConnection::slotDisconnected);
    QCoreApplication::postEvent(parent(), new QEvent(QEvent::Type(CStateMachine::MSG_EVENT_ESTABLISHED)));
    OMBREL_LOG(m_u8LogLevel, 3, QStringLiteral("okay"));
}

void CServerConnection::slotReadyRead()
{
    OMBREL_ENTRY(m_u8LogLevel);
    QByteArray baData = m_pClientSocket->readAll();
    if (baData.isEmpty())
        return;
    OMBREL_LOG(m_u8LogLevel, 4, getHexString(baData));
    // One read may hold several frames or a part of one. With 02 00 1B F1 00 03 02 01 the first
    // pass parses 00 02 00, and the second leaves 01 in m_baPdu for the next read. The parser only
    // posts events, so no reaction to a PDU can close the socket inside this loop.
    while (!baData.isEmpty() && m_Decoder.decoder(baData, m_baPdu)) {
        m_Parser.parse(m_baPdu);
        m_baPdu.clear();
    }
}

void CServerConnection::slotDisconnected()
{
    OMBREL_ENTRY(m_u8LogLevel);
}

void CServerConnection::slotError(QAbstractSocket::SocketError socketError)
{
    OMBREL_ENTRY(m_u8LogLevel);
    const QString strDescription =
        strSocketErrorText(socketError, m_pClientSocket ? m_pClientSocket->errorString() : errorString());
    qWarning() << strDescription;
    emit sigError();
}

returntyp_t CServerConnection::GetLiveSignal()
{
    OMBREL_ENTRY(m_u8LogLevel);
    // Checked before the request is built, so a call without a link does not advance the parser's
    // invoke ID.
    if (!m_pClientSocket || m_pClientSocket->state() != QAbstractSocket::ConnectedState)
        return -1;
    QByteArray baPdu;
    m_Parser.snd_confirmed_service_request_pdu(CPDUParser::enLiveSignal, baPdu);
    QByteArray baFrame;
    m_Encoder.encode(baPdu, baFrame);
    OMBREL_LOG(m_u8LogLevel, 4, getHexString(baFrame));
    // 0 means that the whole frame was taken for sending. The answer comes later through
    // slotReadyRead, as an event from the parser.
    return m_pClientSocket->write(baFrame) == baFrame.size() ? 0 : -1;
}

void CServerConnection::close()
{
    OMBREL_ENTRY(m_u8LogLevel);
    QTcpServer::close();
    if (m_pClientSocket) {
        // Closing on purpose is not a failure of the display program.
        disconnect(m_pClientSocket, nullptr, this, nullptr);
        m_pClientSocket->disconnectFromHost();
        delete m_pClientSocket;
    }
    m_pClientSocket = nullptr;
}

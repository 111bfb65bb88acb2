/*
 * Carries the supervisor protocol over a local TCP connection. Received bytes go from the socket
 * through the decoder to the parser, which checks each PDU and signals a live-signal request back
 * to the connection; that posts an event to the management and sends the acknowledgement itself.
 * Outgoing PDUs are laid out by the parser, framed by the encoder and written to the socket. The
 * connection borrows decoder, encoder and parser by reference, so they must outlive it. Its port
 * is read from the settings once and shared by all connections.
 */
#include "ipc/mng/LuSupervisorLink.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QSettings>

#include "core/LuObject.h"
#include "ipc/codec/LuSocketErrorText.h"
#include "ipc/events/LuEvent.h"
#include "ipc/link/LuTCP_Connection.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"

namespace {
// The cast keeps bytes from 0x80 up positive where char is signed: the byte 0xA5 gives "a5", and
// 0x07 is padded to "07".
QString strHex2(char b)
{
    return QStringLiteral("%1").arg(quint8(b), 2, 16, QLatin1Char('0'));
}

// Supplies the string hexDump writes into, so that a dump can stand inside a log expression.
QString strDump(const QByteArray& bytes)
{
    QString out;
    return hexDump(out, bytes);
}

const char* const s_szConnectFailed = "Signal kann nicht mit Slot verbunden werden";
}

LuTCP_OmbrelPDUParser::LuTCP_OmbrelPDUParser(QObject* parent)
    : QObject(parent)
{
    LU_LOG(enLogItemCom, enLogModeExtraVerbose, "trace");
}

// The three builders append to pdu without clearing it, so the caller passes an empty array.
// Requests and acknowledgements that carry an invoke id have it in byte 1 and the service in byte
// 2.
void LuTCP_OmbrelPDUParser::snd_confirmed_service_request_pdu(LUConfirmedService_t service, unsigned char invokeId,
                                                              QByteArray& pdu)
{
    LU_LOG(enLogItemOmbrel, enLogModeExtraVerbose, "trace");
    pdu.append(char(enConfirmedServiceRequest)).append(char(invokeId)).append(char(service));
}

void LuTCP_OmbrelPDUParser::snd_unconfirmed_service_request_pdu(LUUnConfirmedService_t service, LUEventTyp_t event,
                                                                QByteArray& pdu)
{
    LU_LOG(enLogItemOmbrel, enLogModeExtraVerbose, "trace");
    // This kind has no invoke id: the service moves up to byte 1 and the event follows in byte 2.
    pdu.append(char(enUnconfirmedServiceRequest)).append(char(service)).append(char(event));
}

void LuTCP_OmbrelPDUParser::snd_complex_ack_pdu(LUConfirmedService_t service, unsigned char invokeId, QByteArray& pdu)
{
    LU_LOG(enLogItemOmbrel, enLogModeExtraVerbose, "trace");
    pdu.append(char(enComplexAck)).append(char(invokeId)).append(char(service));
}

// Runs before each PDU is parsed, so a rejected one leaves these defaults and not the values of
// its predecessor. The awaited invoke id is not touched.
void LuTCP_OmbrelPDUParser::reset()
{
    m_enType = enConfirmedServiceRequest;
    m_enConfirmedService = enLiveSignal;
    m_enUnConfirmedService = eventNotification;
    m_enEvent = applicationReady;
    m_u8InvokeId = 0;
}

void LuTCP_OmbrelPDUParser::slotEmpfange(const QByteArray& pdu)
{
    LU_LOG(enLogItemOmbrel, enLogModeVerbose,
           QStringLiteral("LuTCP_OmbrelPDUParser::parse(const QByteArray& ByteArray) ") + strDump(pdu));
    reset();
    if (pdu.isEmpty()) {
        LU_LOG(enLogItemOmbrel, enLogModeWarning, "parser: pdu to small");
        return;
    }
    // Taken as unsigned, since a negative char would pass the range check below and be cast to a
    // type that does not exist.
    const quint8 kind = quint8(pdu.at(0));
    if (kind <= enErrorPdu)
        m_enType = LUPDUType_t(kind);
    switch (kind) {
    case enConfirmedServiceRequest:
        // The request handlers get the PDU without its type byte, whereas the complex-ack handler
        // gets all of it; their indexes differ by one for that reason.
        rec_confirmed_service_request_pdu(pdu.mid(1));
        break;
    case enUnconfirmedServiceRequest:
        rec_unconfirmed_service_request_pdu(pdu.mid(1));
        break;
    case enSimpleAck:
        LU_LOG(enLogItemOmbrel, enLogModeWarning, "simple_ack_pdu not implemented");
        break;
    case enComplexAck:
        rec_compex_ack_pdu(pdu);
        break;
    case enErrorPdu:
        LU_LOG(enLogItemOmbrel, enLogModeWarning, "error_pdu not implemented");
        break;
    default:
        LU_LOG(enLogItemOmbrel, enLogModeWarning, QStringLiteral("parse unknown pdu_typ 0x%1").arg(strHex2(pdu.at(0))));
        break;
    }
}

void LuTCP_OmbrelPDUParser::rec_confirmed_service_request_pdu(const QByteArray& q)
{
    // The invoke id is now at index 0 and the service at index 1. Further bytes are ignored.
    if (q.size() < 2) {
        LU_LOG(enLogItemCom, enLogModeWarning, "parser: confirmed service request pdu to small");
        return;
    }
    LU_LOG(enLogItemOmbrel, enLogModeVerbose,
           QStringLiteral("Service: 0x%1; invoke id: 0x%2").arg(strHex2(q.at(1)), strHex2(q.at(0))));
    if (quint8(q.at(1)) != enLiveSignal) {
        LU_LOG(enLogItemOmbrel, enLogModeWarning,
               QStringLiteral("confirmed_service_request_pdu unknown service 0x%1").arg(strHex2(q.at(1))));
        return;
    }
    m_enConfirmedService = enLiveSignal;
    m_u8InvokeId = quint8(q.at(0));
    // Emitted only after length and service have been checked; the receiver needs the id to
    // address its acknowledgement.
    emit sigGetLiveSignalRequest(m_u8InvokeId);
}

void LuTCP_OmbrelPDUParser::rec_unconfirmed_service_request_pdu(const QByteArray& q)
{
    LU_LOG(enLogItemOmbrel, enLogModeExtraVerbose,
           QStringLiteral("LuTCP_OmbrelPDUParser::unconfirmed_service_request_pdu ") + strDump(q));
    if (q.isEmpty()) {
        LU_LOG(enLogItemOmbrel, enLogModeWarning, "parser: unconfirmed service request pdu to small");
        return;
    }
    // The service is judged before the length is checked for the event byte, so a one-byte request
    // with a foreign service is reported as unknown and not as too short.
    if (quint8(q.at(0)) != eventNotification) {
        LU_LOG(enLogItemOmbrel, enLogModeWarning,
               QStringLiteral("unconfirmed_service_request_pdu unknown service 0x%1").arg(strHex2(q.at(0))));
        return;
    }
    if (q.size() < 2) {
        LU_LOG(enLogItemOmbrel, enLogModeWarning, "parser: unconfirmed service request pdu to small");
        return;
    }
    m_enUnConfirmedService = eventNotification;
    LU_LOG(enLogItemOmbrel, enLogModeVerbose, "eventNotification");
    switch (quint8(q.at(1))) {
    case applicationReady:
        LU_LOG(enLogItemCom, enLogModeVerbose, "applicationReady");
        m_enEvent = applicationReady;
        break;
    case applicationShutDown:
        LU_LOG(enLogItemCom, enLogModeVerbose, "applicationShutDown");
        m_enEvent = applicationShutDown;
        break;
    default:
        // An unknown event is only logged; m_enEvent keeps the value that reset gave it.
        LU_LOG(enLogItemOmbrel, enLogModeWarning,
               QStringLiteral("unconfirmed_service_request_pdu unknown eventtyp 0x%1").arg(strHex2(q.at(1))));
        break;
    }
}

void LuTCP_OmbrelPDUParser::rec_compex_ack_pdu(const QByteArray& p)
{
    LU_LOG(enLogItemOmbrel, enLogModeExtraVerbose,
           QStringLiteral("LuTCP_OmbrelPDUParser::compex_ack_pdu ") + strDump(p));
    // Three bytes are needed here because the type byte is still included: type, invoke id,
    // service.
    if (p.size() < 3) {
        LU_LOG(enLogItemOmbrel, enLogModeWarning, "compex_ack_pdu to small");
        return;
    }
    if (quint8(p.at(2)) != enLiveSignal) {
        LU_LOG(enLogItemOmbrel, enLogModeWarning,
               QStringLiteral("compex_ack_pdu unknown service 0x") + strHex2(p.at(2)));
        return;
    }
    m_enConfirmedService = enLiveSignal;
    m_u8InvokeId = quint8(p.at(1));
    // The comparison decides only which log entry is written; service and invoke id have been
    // stored by then in either case.
    if (m_u8InvokeId == m_u8AwaitedInvokeId)
        LU_LOG(enLogItemOmbrel, enLogModeExtraVerbose,
               "LuTCP_OmbrelPDUParser::compex_ack_pdu MSG_EVENT_APP_REC_LIVESIGNAL");
    else
        LU_LOG(enLogItemOmbrel, enLogModeWarning, "LuTCP_OmbrelPDUParser::compex_ack_pdu MSG_EVENT_ERROR");
}

LuTCP_ClientOmbrelConnection::sStaticConfig_t LuTCP_ClientOmbrelConnection::s_sStaticConfig = {1754};
const LuTCP_ClientOmbrelConnection::sStaticConfig_t LuTCP_ClientOmbrelConnection::s_sStaticConfigDefault = {1754};
bool LuTCP_ClientOmbrelConnection::s_boConfigRead = false;

LuTCP_ClientOmbrelConnection::LuTCP_ClientOmbrelConnection(QObject* parent, LuTCP_PDUDecoder& decoder,
                                                           LuTCP_PDUEncoder& encoder, LuTCP_OmbrelPDUParser& parser)
    : QTcpSocket(parent)
    , m_Decoder(decoder)
    , m_Encoder(encoder)
    , m_Parser(parser)
{
    readSettingsOnce();
    // The chain stops at the first connection that fails, and the later ones are then not made;
    // the log entry does not tell which one it was.
    const bool ok = connect(this, &QIODevice::readyRead, this, &LuTCP_ClientOmbrelConnection::slotEmpfange)
        && connect(this, &QAbstractSocket::connected, this, &LuTCP_ClientOmbrelConnection::slotEventConnected)
        && connect(this, &QAbstractSocket::hostFound, this, &LuTCP_ClientOmbrelConnection::slotEventHostFound)
        && connect(this, &QAbstractSocket::errorOccurred, this, &LuTCP_ClientOmbrelConnection::slotEventError)
        && connect(this, &QAbstractSocket::disconnected, this, &LuTCP_ClientOmbrelConnection::slotEventDisconnected)
        && connect(&m_Parser, &LuTCP_OmbrelPDUParser::sigGetLiveSignalRequest, this,
                   &LuTCP_ClientOmbrelConnection::slotGetLiveSignalRequest)
        && connect(this, &LuTCP_ClientOmbrelConnection::sigEmpfange, &m_Decoder, &LuTCP_PDUDecoder::slotEmpfange)
        && connect(&m_Decoder, &LuTCP_PDUDecoder::sigEmpfange, &m_Parser, &LuTCP_OmbrelPDUParser::slotEmpfange);
    if (!ok)
        LU_LOG(enLogItemOmbrel, enLogModeError, s_szConnectFailed);
}

LuTCP_ClientOmbrelConnection::~LuTCP_ClientOmbrelConnection()
{
    // The socket's own destructor still closes a live connection and signals it; by then
    // this object's slots and the scenario behind sigError are gone.
    disconnect();
}

// The flag and the port are static, so the first connection constructed reads the settings and
// later ones reuse the result, even if the settings have changed in between.
void LuTCP_ClientOmbrelConnection::readSettingsOnce()
{
    if (s_boConfigRead)
        return;
    s_boConfigRead = true;
    readSettings();
}

void LuTCP_ClientOmbrelConnection::readSettings()
{
    // Starts from the default, so the field already holds a usable port when it is handed to
    // readSetting.
    s_sStaticConfig = s_sStaticConfigDefault;
    QSettings& s = *pGetIniSettings();
    s.beginGroup(QStringLiteral("LuTCP_ClientOmbrelConnection"));
    writeSettingComment(s, "u16TcpPort",
                        "Port auf 127.0.0.1, an dem der Supervisor Ombrel wartet (bei Ombrel: OMBREL_PORT)");
    readSetting(s, "u16TcpPort", s_sStaticConfig.u16TcpPort);
    // Closes the group opened above; otherwise later keys read through the same settings object
    // would be looked up inside it.
    s.endGroup();
}

void LuTCP_ClientOmbrelConnection::connectLUApp()
{
    LU_LOG(enLogItemOmbrel, enLogModeExtraVerbose, "trace");
    if (state() != QAbstractSocket::UnconnectedState)
        disconnectFromHost();
    // Only starts the attempt and returns. The outcome arrives later through the connected or
    // errorOccurred signal. The target is always the loopback address; only the port can be
    // configured.
    connectToHost(QHostAddress(QHostAddress::LocalHost), s_sStaticConfig.u16TcpPort, QIODevice::ReadWrite);
}

// Returns 0 or -1, as the other send functions do. They share the type with the scenario actions
// but not the meaning: the engine would log either value as unknown.
returntyp_t LuTCP_ClientOmbrelConnection::SendComplexAck(LUConfirmedService_t service, unsigned char invokeId)
{
    LU_LOG(enLogItemOmbrel, enLogModeExtraVerbose, "trace");
    if (state() != QAbstractSocket::ConnectedState)
        return -1;
    QByteArray pdu;
    m_Parser.snd_complex_ack_pdu(service, invokeId, pdu);
    return sendPdu(pdu, enLogModeExtraVerbose);
}

returntyp_t LuTCP_ClientOmbrelConnection::SendUnConfirmedServiceRequest(LUUnConfirmedService_t service,
                                                                        LUEventTyp_t event)
{
    LU_LOG(enLogItemOmbrel, enLogModeExtraVerbose, "trace");
    // Without a connection nothing is built or queued, so the message is lost and a later
    // connection does not deliver it.
    if (state() != QAbstractSocket::ConnectedState)
        return -1;
    QByteArray pdu;
    m_Parser.snd_unconfirmed_service_request_pdu(service, event, pdu);
    return sendPdu(pdu, enLogModeVerbose);
}

returntyp_t LuTCP_ClientOmbrelConnection::sendPdu(const QByteArray& pdu, int logMode)
{
    QByteArray frame;
    m_Encoder.encode(pdu, frame);
    LU_LOG(enLogItemOmbrel, logMode, QStringLiteral("Sende an Ombrel ") + strDump(frame));
    // The socket buffers its output, so 0 means that the whole frame was accepted, not that it has
    // left. A caller about to end the program has to flush.
    return write(frame) == frame.size() ? 0 : -1;
}

void LuTCP_ClientOmbrelConnection::slotEmpfange()
{
    // TCP keeps no message boundaries: one read may hold part of a frame or several. The bytes
    // therefore go on as they come, and s_iMaxRead affects only the logging.
    const QByteArray bytes = readAll();
    // A long read is only the supervisor's bytes piled up; the decoder copes with any
    // length, so nothing is lost by passing it on.
    if (bytes.size() < s_iMaxRead)
        LU_LOG(enLogItemOmbrel, enLogModeVerbose, QStringLiteral("Empfang von Ombrel ") + strDump(bytes));
    else
        LU_LOGF(enLogItemOmbrel, enLogModeVerbose, "Empfang von Ombrel %lld bytes", qlonglong(bytes.size()));
    emit sigEmpfange(bytes);
}

void LuTCP_ClientOmbrelConnection::slotGetLiveSignalRequest(unsigned char invokeId)
{
    LU_LOG(enLogItemOmbrel, enLogModeVerbose,
           QStringLiteral("LiveSignalRequest eingetroffen InvokeId = %1").arg(invokeId));
    postEventToManagement(new QLuEvent(QLuEvent::EV_MNG_REC_LIVSIGNALREQUEST));
    // The acknowledgement leaves from here and not from the scenario, whose action only restarts
    // the watch. It therefore does not depend on the scenario's state, and it repeats the invoke
    // id so that the supervisor can match it to its request.
    SendComplexAck(enLiveSignal, invokeId);
}

void LuTCP_ClientOmbrelConnection::slotEventConnected()
{
    LU_LOG(enLogItemOmbrel, enLogModeError,
           QStringLiteral("mit Host: %1 Port: %2 verbunden").arg(peerAddress().toString()).arg(peerPort()));
    // The event is addressed to the parent, which is the scenario that created the connection.
    // Posting lets this slot finish before the scenario sends its ready report over the same
    // socket.
    if (parent())
        QCoreApplication::postEvent(parent(), new QLuEvent(QLuEvent::EV_MNG_OMBREL_CONNECTED));
}

void LuTCP_ClientOmbrelConnection::slotEventHostFound()
{
    LU_LOG(enLogItemOmbrel, enLogModeExtraVerbose, "trace");
}

// Nothing is reported from here. When the supervisor closes the link, Qt also raises
// errorOccurred, and that path leads to sigError.
void LuTCP_ClientOmbrelConnection::slotEventDisconnected()
{
    LU_LOG(enLogItemOmbrel, enLogModeExtraVerbose, "trace");
}

QString LuTCP_ClientOmbrelConnection::strErrorText(QAbstractSocket::SocketError code, const QString& socketText)
{
    return strSocketErrorText(code, socketText);
}

void LuTCP_ClientOmbrelConnection::slotEventError(QAbstractSocket::SocketError code)
{
    // The text is logged before the signal goes out, while errorString still describes this error.
    LU_LOG(enLogItemOmbrel, enLogModeError, strErrorText(code, errorString()));
    emit sigError();
}

// Events posted to the socket itself end here with a log entry; the connected event is posted to
// the parent instead.
void LuTCP_ClientOmbrelConnection::customEvent(QEvent*)
{
    LU_LOG(enLogItemOmbrel, enLogModeExtraVerbose, "trace");
}

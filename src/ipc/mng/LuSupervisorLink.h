#ifndef LUSUPERVISORLINK_H
#define LUSUPERVISORLINK_H

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>

#include "ipc/mng/LuMngScenario.h"
#include "util/LuBasicTypes.h"

class LuTCP_PDUDecoder;
class LuTCP_PDUEncoder;

// The byte values on the wire.
enum LUPDUType_t : u8_t {
    enConfirmedServiceRequest = 0,
    enUnconfirmedServiceRequest = 1,
    enSimpleAck = 2,
    enComplexAck = 3,
    enErrorPdu = 4
};
enum LUConfirmedService_t : u8_t { enLiveSignal = 0 };
enum LUUnConfirmedService_t : u8_t { eventNotification = 0 };
enum LUEventTyp_t : u8_t { applicationReady = 0, applicationShutDown = 1 };

// A PDU of the supervisor is three bytes; a longer collection is no frame of this link.
constexpr int s_iSupervisorMaxPduSize = 255;

class LuTCP_OmbrelPDUParser : public QObject
{
    Q_OBJECT
public:
    explicit LuTCP_OmbrelPDUParser(QObject* parent);

    void snd_confirmed_service_request_pdu(LUConfirmedService_t service, unsigned char invokeId, QByteArray& pdu);
    void snd_unconfirmed_service_request_pdu(LUUnConfirmedService_t service, LUEventTyp_t event, QByteArray& pdu);
    void snd_complex_ack_pdu(LUConfirmedService_t service, unsigned char invokeId, QByteArray& pdu);

    LUPDUType_t getLUPDUType() const { return m_enType; }
    LUConfirmedService_t getLUConfirmedService() const { return m_enConfirmedService; }
    LUUnConfirmedService_t getLUUnConfirmedService() const { return m_enUnConfirmedService; }
    LUEventTyp_t getLUEventTyp() const { return m_enEvent; }
    unsigned char getInvokeID() const { return m_u8InvokeId; }
    void reset();

signals:
    void sigGetLiveSignalRequest(unsigned char invokeId);

public slots:
    void slotEmpfange(const QByteArray& pdu);

private:
    void rec_confirmed_service_request_pdu(const QByteArray& q);
    void rec_unconfirmed_service_request_pdu(const QByteArray& q);
    void rec_compex_ack_pdu(const QByteArray& p);

    // The display program sends no confirmed request, so the awaited id never changes.
    unsigned char m_u8AwaitedInvokeId = 0;
    LUPDUType_t m_enType = enConfirmedServiceRequest;
    LUConfirmedService_t m_enConfirmedService = enLiveSignal;
    LUUnConfirmedService_t m_enUnConfirmedService = eventNotification;
    LUEventTyp_t m_enEvent = applicationReady;
    unsigned char m_u8InvokeId = 0;
};

// The display program's end of the supervisor link. It never decides about the program's
// life: it reports the connection (posted to its parent), the requests (posted to the
// management) and socket failures (sigError).
class LuTCP_ClientOmbrelConnection : public QTcpSocket
{
    Q_OBJECT
public:
    // The LuTCP_ClientOmbrelConnection group, fields named like the keys.
    struct sStaticConfig_t
    {
        u16_t u16TcpPort;
    };

    // A read this long cannot come from the supervisor.
    static constexpr qint64 s_iMaxRead = 256;

    LuTCP_ClientOmbrelConnection(QObject* parent, LuTCP_PDUDecoder& decoder, LuTCP_PDUEncoder& encoder,
                                 LuTCP_OmbrelPDUParser& parser);
    ~LuTCP_ClientOmbrelConnection() override;

    void connectLUApp();
    returntyp_t SendComplexAck(LUConfirmedService_t service, unsigned char invokeId);
    returntyp_t SendUnConfirmedServiceRequest(LUUnConfirmedService_t service, LUEventTyp_t event);

    // The text logged for a socket error code.
    static QString strErrorText(QAbstractSocket::SocketError code, const QString& socketText);

    static void readSettingsOnce();
    static void readSettings();
    static const sStaticConfig_t& config() { return s_sStaticConfig; }

signals:
    void sigError();
    void sigEmpfange(const QByteArray& bytes);

public slots:
    void slotEventConnected();
    void slotEventDisconnected();
    void slotEventError(QAbstractSocket::SocketError code);
    void slotEventHostFound();
    void slotGetLiveSignalRequest(unsigned char invokeId);

protected:
    void customEvent(QEvent* e) override;

private slots:
    void slotEmpfange();

private:
    returntyp_t sendPdu(const QByteArray& pdu, int logMode);

    LuTCP_PDUDecoder& m_Decoder;
    LuTCP_PDUEncoder& m_Encoder;
    LuTCP_OmbrelPDUParser& m_Parser;

    static sStaticConfig_t s_sStaticConfig;
    static const sStaticConfig_t s_sStaticConfigDefault;
    static bool s_boConfigRead;
};

#endif

/*
 * Declares the parser together with the byte values of the protocol; the getters describe the
 * latest parse() call, and the request ID is kept apart from them.
 */
#ifndef CPDUPARSER_H
#define CPDUPARSER_H

#include <QByteArray>
#include <QObject>

// Reads the PDUs the display program sends and builds the live-signal request.
// Every result is an event posted to the parent, the state machine.
class CPDUParser : public QObject
{
public:
    // parse() compares these values with the first byte of a PDU, so renumbering them changes the
    // protocol.
    enum LUPDUType_t {
        enConfirmedServiceRequest = 0,
        enUnconfirmedServiceRequest = 1,
        enSimpleAck = 2,
        enComplexAck = 3,
        enError = 4
    };
    // Services of both kinds start at 0; the PDU type decides which of the two enums a service
    // byte belongs to.
    enum LUConfirmedService_t { enLiveSignal = 0 };
    enum LUUnConfirmedService_t { enEventNotification = 0 };
    enum LUEventTyp_t { enApplicationReady = 0, enApplicationShutDown = 1 };

    explicit CPDUParser(QObject* pParent);

    void setLogLevel(quint8 u8LogLevel) { m_u8LogLevel = u8LogLevel; }

    void parse(const QByteArray& pdu);
    void snd_confirmed_service_request_pdu(LUConfirmedService_t service, QByteArray& pdu);

    // Expects the PDU with its type byte; the two handlers below expect it without.
    void rec_compex_ack_pdu(const QByteArray& pdu);
    void rec_confirmed_service_request_pdu(const QByteArray& data);
    void rec_unconfirmed_service_request_pdu(const QByteArray& data);

    LUPDUType_t getLUPDUType() const { return m_PDUType; }
    LUConfirmedService_t getLUConfirmedService() const { return m_ConfirmedService; }
    LUUnConfirmedService_t getLUUnConfirmedService() const { return m_UnConfirmedService; }
    LUEventTyp_t getLUEventTyp() const { return m_EventTyp; }
    quint8 getInvokeID() const { return m_u8InvokeID; }

private:
    void post(int iEventType);

    // ID of the last request built, which parse() does not reset, unlike m_u8InvokeID, the ID last
    // received.
    quint8 m_u8RequestInvokeID = 0;
    LUPDUType_t m_PDUType = enConfirmedServiceRequest;
    LUConfirmedService_t m_ConfirmedService = enLiveSignal;
    LUUnConfirmedService_t m_UnConfirmedService = enEventNotification;
    LUEventTyp_t m_EventTyp = enApplicationReady;
    quint8 m_u8InvokeID = 0;
    quint8 m_u8LogLevel = 0;
};

#endif

/*
 * Takes unescaped PDUs apart, turns them into events for the parent, and builds the live-signal
 * request. parse() resets the result fields and chooses a handler by the first byte; unknown
 * types, services and events are logged and dropped. A request and its answer are tied together by
 * m_u8RequestInvokeID, which snd_confirmed_service_request_pdu() advances and rec_compex_ack_pdu()
 * compares.
 */
#include "cpduparser.h"

#include "cstatemachine.h"
#include "ombrelbase.h"

#include <QCoreApplication>
#include <QEvent>

namespace {
// A byte the PDU does not have reads as 0.
quint8 byteAt(const QByteArray& data, qsizetype i)
{
    return i < data.size() ? quint8(data.at(i)) : 0;
}
} // namespace

CPDUParser::CPDUParser(QObject* pParent)
    : QObject(pParent)
{ }

void CPDUParser::post(int iEventType)
{
    // The event queue owns the event and delivers it after parse() has returned. If one read held
    // several PDUs, the getters by then describe the last one parsed, not necessarily the one that
    // raised the event.
    QCoreApplication::postEvent(parent(), new QEvent(QEvent::Type(iEventType)));
}

void CPDUParser::parse(const QByteArray& pdu)
{
    // These defaults are also valid values, so after a rejected PDU the getters look like those of
    // a live-signal request with ID 0. m_u8RequestInvokeID is left alone because the answer to an
    // open request is checked against it.
    m_u8InvokeID = 0;
    m_PDUType = enConfirmedServiceRequest;
    m_ConfirmedService = enLiveSignal;
    m_UnConfirmedService = enEventNotification;
    m_EventTyp = enApplicationReady;

    if (pdu.isEmpty()) {
        OMBREL_LOG(m_u8LogLevel, 1, QStringLiteral("parser: pdu to small"));
        return;
    }
    const quint8 u8Kind = quint8(pdu.at(0));
    switch (u8Kind) {
    case enConfirmedServiceRequest:
        m_PDUType = enConfirmedServiceRequest;
        rec_confirmed_service_request_pdu(pdu.mid(1));
        break;
    case enUnconfirmedServiceRequest:
        m_PDUType = enUnconfirmedServiceRequest;
        rec_unconfirmed_service_request_pdu(pdu.mid(1));
        break;
    case enSimpleAck:
        m_PDUType = enSimpleAck;
        OMBREL_LOG(m_u8LogLevel, 1, QStringLiteral("simple_ack_pdu not implemented"));
        break;
    case enComplexAck:
        m_PDUType = enComplexAck;
        rec_compex_ack_pdu(pdu);
        break;
    case enError:
        m_PDUType = enError;
        OMBREL_LOG(m_u8LogLevel, 1, QStringLiteral("error_pdu not implemented"));
        break;
    default:
        qWarning("parse unknown pdu_typ 0x%02x", u8Kind);
        break;
    }
}

void CPDUParser::rec_compex_ack_pdu(const QByteArray& pdu)
{
    // The offsets count from the type byte, since this handler gets the whole PDU while the two
    // request handlers get it without that byte. 03 07 00 gives ID 7 and service 0.
    const quint8 u8InvokeID = byteAt(pdu, 1);
    const quint8 u8Service = byteAt(pdu, 2);
    if (u8Service != enLiveSignal) {
        qWarning("compex_ack_pdu unknown service 0x%02x", u8Service);
        return;
    }
    m_ConfirmedService = enLiveSignal;
    m_u8InvokeID = u8InvokeID;
    // Only the latest request can be answered: after requests 4 and 5, a late 03 04 00 posts
    // MSG_EVENT_ERROR.
    if (u8InvokeID == m_u8RequestInvokeID) {
        post(CStateMachine::MSG_EVENT_APP_REC_LIVESIGNAL);
    } else {
        OMBREL_LOG(m_u8LogLevel, 1, QStringLiteral("CPDUParser::compex_ack_pdu MSG_EVENT_ERROR"));
        post(CStateMachine::MSG_EVENT_ERROR);
    }
}

void CPDUParser::rec_confirmed_service_request_pdu(const QByteArray& data)
{
    if (data.size() < 2) {
        OMBREL_LOG(m_u8LogLevel, 1, QStringLiteral("parser: confirmed service request pdu to small"));
        return;
    }
    const quint8 u8Service = quint8(data.at(1));
    if (u8Service == enLiveSignal) {
        // The supervisor asks for the live signal; it never answers one.
        m_ConfirmedService = enLiveSignal;
        m_u8InvokeID = quint8(data.at(0));
        return;
    }
    OMBREL_LOG(m_u8LogLevel, 1, QStringLiteral("confirmed_service_request_pdu unknown service %1").arg(u8Service, 16));
}

void CPDUParser::rec_unconfirmed_service_request_pdu(const QByteArray& data)
{
    if (data.isEmpty()) {
        OMBREL_LOG(m_u8LogLevel, 1, QStringLiteral("parser: unconfirmed service request pdu to small"));
        return;
    }
    const quint8 u8Service = quint8(data.at(0));
    if (u8Service != enEventNotification) {
        qWarning("unconfirmed_service_request_pdu unknown service 0x%02x", u8Service);
        return;
    }
    // Checked only after the service is known, because the event byte belongs to the event
    // notification. 01 00 stops here, while 01 00 01 goes on and posts MSG_EVENT_APP_SHUTDOWN.
    if (data.size() < 2) {
        OMBREL_LOG(m_u8LogLevel, 1, QStringLiteral("parser: unconfirmed service request pdu to small"));
        return;
    }
    m_UnConfirmedService = enEventNotification;
    OMBREL_LOG(m_u8LogLevel, 3, QStringLiteral("eventNotification"));
    const quint8 u8Event = quint8(data.at(1));
    switch (u8Event) {
    case enApplicationReady:
        OMBREL_LOG(m_u8LogLevel, 3, QStringLiteral("applicationReady"));
        m_EventTyp = enApplicationReady;
        post(CStateMachine::MSG_EVENT_APP_READY);
        break;
    case enApplicationShutDown:
        OMBREL_LOG(m_u8LogLevel, 3, QStringLiteral("applicationShutDown"));
        m_EventTyp = enApplicationShutDown;
        post(CStateMachine::MSG_EVENT_APP_SHUTDOWN);
        break;
    default:
        qWarning("unconfirmed_service_request_pdu unknown eventtyp 0x%02x", u8Event);
        break;
    }
}

void CPDUParser::snd_confirmed_service_request_pdu(LUConfirmedService_t service, QByteArray& pdu)
{
    // Advanced before use, so the first request is 00 01 00; after 255 the ID wraps to 0. The
    // bytes are appended, so the caller passes an empty pdu.
    ++m_u8RequestInvokeID;
    pdu.append(char(enConfirmedServiceRequest));
    pdu.append(char(m_u8RequestInvokeID));
    pdu.append(char(service));
}

/*
 * Joins server, encoder and decoder into one bus link: received chunks run through the decoder and
 * leave as whole frames by sigFrameReceived, while outgoing frames are stuffed before the server
 * writes them.
 */
#include "ipc/LuTcpBusLink.h"

#include "ipc/LuEvent.h"
#include "ipc/LuTCP_Connection.h"

QLuTcpBusLink::QLuTcpBusLink(QObject* parent)
    : QLuBusLink(parent)
    , m_pServerConnection(new CServerConnection(this))
    , m_pPDUDecoder(new LuTCP_PDUDecoder(this))
    , m_pPDUEncoder(new LuTCP_PDUEncoder(this))
{
    connect(m_pServerConnection, &CServerConnection::sigPostEvent, this, &QLuTcpBusLink::slotEstablished);
    connect(m_pServerConnection, &CServerConnection::sigClientAccepted, m_pPDUDecoder, &LuTCP_PDUDecoder::reset);
    connect(m_pServerConnection, &CServerConnection::sigEmpfange, m_pPDUDecoder, &LuTCP_PDUDecoder::slotEmpfange);
    connect(m_pPDUDecoder, &LuTCP_PDUDecoder::sigEmpfange, this, &QLuTcpBusLink::sigFrameReceived);
}

void QLuTcpBusLink::send(const QByteArray& frame, bool boLog)
{
    // Starts empty for each frame, because encode() appends to it.
    QByteArray stuffed;
    m_pPDUEncoder->encode(frame, stuffed);
    m_pServerConnection->Send(stuffed, boLog);
}

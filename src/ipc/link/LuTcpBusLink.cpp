/*
 * Joins the frame server to the byte stuffing in both directions. An outgoing frame is stuffed and
 * handed to the server as one block. Incoming chunks pass through a single decoder, which keeps a
 * half-received frame until the next chunk and is reset when a new client is accepted.
 */
#include "ipc/link/LuTcpBusLink.h"

#include <utility>

#include "ipc/events/LuEvent.h"
#include "ipc/link/LuTCP_Connection.h"

QLuTcpBusLink::QLuTcpBusLink(QObject* parent)
    : QLuBusLink(parent)
    , m_pServerConnection(new CServerConnection(this))
    , m_pPDUDecoder(new LuTCP_PDUDecoder(this))
    , m_pPDUEncoder(new LuTCP_PDUEncoder(this))
{
    connect(m_pServerConnection, &CServerConnection::sigPostEvent, this, &QLuTcpBusLink::slotEstablished);
    connect(m_pServerConnection, &CServerConnection::sigClientAccepted, m_pPDUDecoder, &LuTCP_PDUDecoder::reset);
    connect(m_pServerConnection, &CServerConnection::sigEmpfange, this, &QLuTcpBusLink::slotReceived);
    connect(m_pPDUDecoder, &LuTCP_PDUDecoder::sigEmpfange, this,
            [this](const QByteArray& frame) { m_Frames.append(frame); });
}

void QLuTcpBusLink::send(const QByteArray& frame, bool boLog)
{
    QByteArray stuffed;
    m_pPDUEncoder->encode(frame, stuffed);
    m_pServerConnection->Send(stuffed, boLog);
}

void QLuTcpBusLink::holdReceiving(bool boHold)
{
    m_pServerConnection->holdReceiving(boHold);
}

void QLuTcpBusLink::slotReceived(const QByteArray& bytes)
{
    m_pPDUDecoder->slotEmpfange(bytes);
    // The decoder's signal runs its lambda inside the call above, so the list is already complete
    // here. It is emptied before the emit, so a nested read starts with no old frames.
    if (!m_Frames.isEmpty())
        emit sigFramesReceived(std::exchange(m_Frames, QByteArrayList()));
}

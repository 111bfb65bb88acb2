/*
 * Joins the two I2C threads to the bus link interface: outgoing frames pass by signal to the send
 * thread, and incoming ones arrive as posted events and leave as sigFrameReceived.
 */
#include "ipc/link/LuI2cBusLink.h"

#include "ipc/events/LuEvent.h"
#include "ipc/events/LuLinkEvents.h"
#include "ipc/link/LuI2CSendThread.h"
#include "ipc/link/LuI2cRcvThread.h"
#include "util/LuLog.h"

QLuI2cBusLink::QLuI2cBusLink(QObject* parent)
    : QLuBusLink(parent)
    , m_pSendThread(new QLuI2cSendThread(this))
    , m_pRcvThread(new QLuI2cRcvThread(this))
{
    // Both connections are made before the threads start, so that no early signal is lost.
    connect(m_pSendThread, &QLuI2cSendThread::sigPostEvent, this, &QLuI2cBusLink::slotEstablished);
    connect(this, &QLuI2cBusLink::sigSende, m_pSendThread, &QLuI2cSendThread::slotSende);
    m_pSendThread->start(QThread::InheritPriority);
    m_pRcvThread->start(QThread::InheritPriority);
}

void QLuI2cBusLink::send(const QByteArray& frame, bool)
{
    emit sigSende(frame);
}

void QLuI2cBusLink::customEvent(QEvent* e)
{
    // The receive thread's live signal is a plain QEvent: nobody takes it.
    const QLuEvent* ev = dynamic_cast<const QLuEvent*>(e);
    if (!ev)
        return;
    const QString type = QString::number(int(ev->type()));
    LU_LOG(enLogItemCom, enLogModeExtraVerbose,
           QLuString("Event EMIB/cEMI Name: %1 Typ: %2 accepted: %3")
               .arg(ev->name(), type, QString::number(e->isAccepted() ? 1 : 0)));
    // Only data events are passed on; other events are just logged. Qt deletes a posted event
    // after its handling, so the signal carries the data and not the event.
    if (const auto* pData = dynamic_cast<const QLuRcvThreadData*>(ev)) {
        LU_LOG(enLogItemCom, enLogModeExtraVerbose, QLuString("Ev: %1 Typ: %2").arg(ev->name(), type));
        emit sigFrameReceived(pData->getData());
    }
}

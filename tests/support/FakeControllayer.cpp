/*
 * Records program events for the control layer with the time of their arrival, and delivers Qt's
 * posted events for the fixtures.
 */
#include "support/FakeControllayer.h"

#include <QCoreApplication>

#include "ipc/events/LuDataPointEvents.h"
#include "util/LuClock.h"

bool FakeControllayer::event(QEvent* pEvent)
{
    if (pEvent->type() < QEvent::User)
        return QObject::event(pEvent);
    Sent entry{int(pEvent->type()), -1, -1, QByteArray(), {}, LuClock::currentMSecsSinceEpoch()};
    if (const auto* pDpt = dynamic_cast<const QDataPointEvent*>(pEvent)) {
        entry.channel = pDpt->u8GetChannel();
        entry.index = pDpt->u8GetDptIndex();
    }
    // Separate from the check above, so an event that is also a QDataPointEvent gets channel and
    // index as well as its flags.
    if (const auto* pWrite = dynamic_cast<const QI2CDPT_WriteResponse*>(pEvent)) {
        entry.data = pWrite->getData();
        entry.flags = pWrite->getFlags();
    } else if (const auto* pRead = dynamic_cast<const QI2CDPT_ReadRequest*>(pEvent)) {
        entry.flags = pRead->getFlags();
    }
    sent.append(entry);
    return true;
}

void flushPostedEvents()
{
    // Serves all receivers of the calling thread, not just the control layer.
    for (int round = 0; round < 4; ++round)
        QCoreApplication::sendPostedEvents();
}

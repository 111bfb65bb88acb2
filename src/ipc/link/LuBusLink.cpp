/*
 * Gives bus links their defaults: holding does nothing, and a link-up event becomes a signal.
 */
#include "ipc/link/LuBusLink.h"

#include "ipc/events/LuEvent.h"

QLuBusLink::QLuBusLink(QObject* parent)
    : QObject(parent)
{ }

void QLuBusLink::holdReceiving(bool) { }

void QLuBusLink::slotEstablished(QLuEvent* pEvent)
{
    delete pEvent;
    emit sigLinkUp();
}

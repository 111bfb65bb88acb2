#ifndef FAKECONTROLLAYER_H
#define FAKECONTROLLAYER_H

#include <QByteArray>
#include <QList>
#include <QObject>

#include "ipc/events/LuEmib.h"
#include "support/FakeAppServices.h"

class QEvent;

// Stands in for the bus access unit's control layer: keeps what every event
// posted to it would have become on the bus.
class FakeControllayer : public QObject
{
public:
    struct Sent
    {
        int type;
        int channel;
        int index;
        QByteArray data;
        EMIB::DPTOperationFlags flags;
        // The program's clock when it arrived, in ms since 1970.
        qint64 at;
    };

    bool event(QEvent* pEvent) override;

    QList<Sent> sent;
};

// Delivers posted events until none is left, also those posted while delivering.
void flushPostedEvents();

// The control-layer stand-in installed as receiver of what data points send; what is
// still queued is delivered before it goes.
class ControllayerFixture
{
public:
    ControllayerFixture() { m_services.m_pControllayer = &m_layer; }
    ~ControllayerFixture() { flushPostedEvents(); }

    FakeControllayer m_layer;
    FakeAppServices m_services;
};

#endif

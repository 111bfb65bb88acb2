#ifndef LUBUSLINK_H
#define LUBUSLINK_H

#include <QByteArrayList>
#include <QObject>

class QLuEvent;

// One road to the bus access unit: frames out, frames in and the news that the link is up.
// The control layer knows its link only through this, whatever the transport.
class QLuBusLink : public QObject
{
    Q_OBJECT
public:
    explicit QLuBusLink(QObject* parent);

    // One whole frame as the encoder built it; boLog: whether a frame the link cannot take
    // leaves a record.
    virtual void send(const QByteArray& frame, bool boLog) = 0;
    // While held, a link that can make its peer wait takes nothing more from it; released,
    // it hands on at once what it took meanwhile. A link that cannot hold its peer keeps
    // delivering.
    virtual void holdReceiving(bool boHold);

signals:
    // One frame that came in a read of its own, not yet checked.
    void sigFrameReceived(const QByteArray& frame);
    // The frames of one read, in the order they came, not yet checked: their events reach
    // the application together.
    void sigFramesReceived(const QByteArrayList& frames);
    // The link to the bus access unit is established; over TCP again for every new client.
    void sigLinkUp();

protected slots:
    // The transports report the link as the event 1509; the control layer makes its own.
    void slotEstablished(QLuEvent* pEvent);
};

#endif

#ifndef LUEMIBCONTROLLAYER_H
#define LUEMIBCONTROLLAYER_H

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QObject>
#include <QTimer>

#include "util/LuBasicTypes.h"

class QLuEvent;
class QLuEMIBFramePruefer;
class QLuEMIBFrameInterpreter;
class QLuEMIBEventAssistent;
class QLuEMIBEncoder;
class QLuBusLink;
class QLuEMIBDelayEvent;

// The one hub between the program's events and the frames of the bus access unit:
// it builds the frame objects of its transport, knows the three bus addresses,
// decides what may be sent and watches the configuration phase.
class QLuEMIBControllayer : public QObject
{
    Q_OBJECT
public:
    enum CommDevice_t { enCommDeviceI2c = 0, enCommDeviceTcp = 1 };

    enum enEMIBControlLayerFlag_t {
        enFlagBAUAddressKnown = 1,
        enFlagDrehDrueckAddressKnown = 2,
        enFlagLocalDownload = 4,
        enFlagConnected = 8,
        enFlagDrehDrueckConfigured = 16
    };

    // At most this many incoming events wait for their receivers before the link is held, so
    // that the next Ping waits for milliseconds of work and the memory stays flat: about the
    // value frames of one TCP read, so that under a flood each read waits until the one
    // before it has been delivered.
    static constexpr int s_iMaxInbound = 1024;

    QLuEMIBControllayer(QObject* parent, CommDevice_t device);
    // Over a link of the caller's, with the addresses the caller gives (the module's as a
    // preset: its flag still waits for the module's Hello); takes the link as its child.
    QLuEMIBControllayer(QObject* parent, QLuBusLink* pLink, u8_t ownAddress, u8_t drehDrueckAddress);
    ~QLuEMIBControllayer() override;

    void SetBAUAddress(quint8 address);
    // True once the link to the bus access unit is established.
    bool boTestFlag() const { return boFlag(enFlagConnected); }
    QLuEMIBEventAssistent* getEventAssistent() const { return m_pEventAssistent; }

    void ProcessRecEvent(QLuEvent* ev);
    // boLog: whether a refused frame leaves a record.
    void send(const QByteArray& frame, bool boLog);
    void sendDebugText(const QByteArray& text);

signals:
    // Every frame handed to an I2C link.
    void sigSende(const QByteArray& frame);

public slots:
    // Takes ownership of ev.
    void slotRecEvent(QLuEvent* ev);
    // The frames of one read; the events they make are delivered together.
    void slotFramesReceived(const QByteArrayList& frames);
    void slotConfigTimeout();

private slots:
    void slotLinkUp();
    // The operation event handed on last has been delivered: the next one may go.
    void slotOperationDelivered();

protected:
    void customEvent(QEvent* e) override;

private:
    bool boFlag(enEMIBControlLayerFlag_t flag) const { return (m_EMIBControlLayerFlags & flag) != 0; }
    void setFlag(enEMIBControlLayerFlag_t flag, bool boOn);
    void logFlags() const;

    void initialise();
    bool boReadOwnAddress();
    void createFrameObjects();
    // The one road from every link to checker and interpreter.
    void attachLink(QLuBusLink* pLink);
    void connectOrLog(const QObject* sender, const char* signal, const QObject* receiver, const char* member);

    // Outgoing rows of customEvent for the 1603 classes and read requests.
    void sendWrite(QLuEvent* e);
    void sendRead(QLuEvent* e);
    void holdForDrehDrueck(QLuEvent* e);
    // Operation events go to the application one at a time, so that a flood of turn frames
    // (up to 128 steps each) waits here, bounded, and not in the event queue before a Ping.
    void passOperation(QLuEvent* ev);
    void postNextOperation();

    // The incoming events go to their receivers in the order they came, whoever receives
    // them: queued here, each batch delivered by one posted call, which takes the place in
    // the event queue where the batch's events would have been posted one by one.
    enum enInbound_t { enToApplication, enToManagement, enToEventAssistent, enToLocalDownload };
    struct sInbound_t
    {
        enInbound_t enTo;
        QLuEvent* pEvent;
        // A Clear or Restart of the bus access unit: the module counts as unconfigured once
        // its receivers have handled it, and what they asked for on the way has been sent.
        bool boEndsDrehDrueckConfig;
    };
    // Everything queued inside one is delivered together once the outermost one ends.
    class InboundBatch
    {
    public:
        explicit InboundBatch(QLuEMIBControllayer& layer);
        ~InboundBatch();
        InboundBatch(const InboundBatch&) = delete;
        InboundBatch& operator=(const InboundBatch&) = delete;

    private:
        QLuEMIBControllayer& m_layer;
    };
    void queueInbound(enInbound_t to, QLuEvent* ev, bool boEndsDrehDrueckConfig = false);
    // Posts the delivery of what was queued since the last one; a post of anything else
    // from the incoming road comes after it. Holds the link while too much waits.
    void postInbound();
    void deliverInbound(int count);
    QObject* pInboundReceiver(enInbound_t to) const;

    // Incoming address learning and the configuration phase.
    void learnBAUAddress(u8_t address);
    // True for an event after whose delivery the module's configuration is forgotten.
    bool superviseDataSystem(const QLuEvent* ev);
    void requestRestart();
    void forgetDrehDrueckConfiguration();

    QLuEMIBFramePruefer* m_pFramePruefer = nullptr;
    QLuEMIBFrameInterpreter* m_pFrameInterpreter = nullptr;
    QLuEMIBEventAssistent* m_pEventAssistent = nullptr;
    QLuEMIBEncoder* m_pEncoder = nullptr;
    QLuBusLink* m_pLink = nullptr;
    u8_t m_OwnAddress = 0;
    u8_t m_DrehDrueckAddress = 0;
    u8_t m_BAUAddress = 0;
    u32_t m_EMIBControlLayerFlags = 0;
    QLuEMIBDelayEvent* m_pDelayEvent = nullptr;
    u16_t m_FrameCounter = 0;
    u16_t m_FrameCounterErrorCount = 0;
    QTimer m_ConfigTimeout;
    u16_t m_ConfigErrorCount = 0;

    // One full turn frame fits; what comes beyond is dropped until the queue has room.
    static constexpr int s_iMaxWaitingOperations = 128;
    // Owned, oldest first; the one handed on last is not among them.
    QList<QLuEvent*> m_WaitingOperations;
    bool m_boOperationUnderway = false;
    int m_iDroppedOperations = 0;

    // Owned, oldest first; the last m_iUnpostedInbound of them wait for their delivery to be posted.
    QList<sInbound_t> m_Inbound;
    int m_iUnpostedInbound = 0;
    int m_iInboundBatchDepth = 0;
    bool m_boReceivingHeld = false;
};

#endif

#ifndef LUEMIBCONTROLLAYER_H
#define LUEMIBCONTROLLAYER_H

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include "util/LuBasicTypes.h"

class QLuEvent;
class QLuEMIBFramePruefer;
class QLuEMIBFrameInterpreter;
class QLuEMIBEventAssistent;
class QLuEMIBEncoder;
class QLuI2cSendThread;
class QLuI2cRcvThread;
class CServerConnection;
class LuTCP_PDUEncoder;
class LuTCP_PDUDecoder;
class QLuEMIBDelayEvent;

// The one hub between the program's events and the frames of the bus access unit:
// it builds the frame objects of its transport, knows the three bus addresses,
// decides what may be sent and watches the configuration phase.
class QLuEMIBControllayer : public QObject
{
    Q_OBJECT
public:
    enum CommDevice_t
    {
        enCommDeviceI2c = 0,
        enCommDeviceTcp = 1
    };

    enum enEMIBControlLayerFlag_t
    {
        enFlagBAUAddressKnown = 1,
        enFlagDrehDrueckAddressKnown = 2,
        enFlagLocalDownload = 4,
        enFlagConnected = 8,
        enFlagDrehDrueckConfigured = 16
    };

    QLuEMIBControllayer(QObject* parent, CommDevice_t device);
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
    void sigSende(const QByteArray& frame);

public slots:
    // Takes ownership of ev.
    void slotRecEvent(QLuEvent* ev);
    void slotConfigTimeout();

protected:
    void customEvent(QEvent* e) override;

private:
    bool boFlag(enEMIBControlLayerFlag_t flag) const { return (m_EMIBControlLayerFlags & flag) != 0; }
    void setFlag(enEMIBControlLayerFlag_t flag, bool boOn);
    void logFlags() const;

    bool boReadOwnAddress();
    void createI2cLink();
    void createTcpLink();
    void connectOrLog(const QObject* sender, const char* signal, const QObject* receiver, const char* member);

    // Outgoing rows of customEvent for the 1603 classes and read requests.
    void sendWrite(QLuEvent* e);
    void sendRead(QLuEvent* e);
    void holdForDrehDrueck(QLuEvent* e);

    // Incoming address learning and the configuration phase.
    void learnBAUAddress(u8_t address);
    void superviseDataSystem(const QLuEvent* ev);
    void requestRestart();
    void forgetDrehDrueckConfiguration();

    QLuEMIBFramePruefer* m_pFramePruefer;
    QLuEMIBFrameInterpreter* m_pFrameInterpreter;
    QLuEMIBEventAssistent* m_pEventAssistent;
    QLuEMIBEncoder* m_pEncoder;
    QLuI2cSendThread* m_pI2cSendThread;
    QLuI2cRcvThread* m_pI2cRcvThread;
    CServerConnection* m_pServerConnection;
    LuTCP_PDUEncoder* m_pPDUEncoder;
    LuTCP_PDUDecoder* m_pPDUDecoder;
    u8_t m_OwnAddress;
    u8_t m_DrehDrueckAddress;
    u8_t m_BAUAddress;
    CommDevice_t m_CommDevice;
    u32_t m_EMIBControlLayerFlags;
    QLuEMIBDelayEvent* m_pDelayEvent;
    u16_t m_FrameCounter;
    u16_t m_FrameCounterErrorCount;
    QTimer m_ConfigTimeout;
    u16_t m_ConfigErrorCount;
};

#endif

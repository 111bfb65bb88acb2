#ifndef LUTCPBUSLINK_H
#define LUTCPBUSLINK_H

#include <QByteArrayList>

#include "ipc/link/LuBusLink.h"

class CServerConnection;
class LuTCP_PDUDecoder;
class LuTCP_PDUEncoder;

// The link over TCP: the frame server takes one client that plays the bus access unit,
// every frame byte-stuffed on the wire.
class QLuTcpBusLink : public QLuBusLink
{
    Q_OBJECT
public:
    // Creates the frame server (which listens at once), the decoder and the encoder as its children.
    explicit QLuTcpBusLink(QObject* parent);

    // Stuffs the frame and writes it to the client; the server logs a frame it cannot write.
    void send(const QByteArray& frame, bool boLog) override;
    // The server stops reading its client, and TCP makes the client wait.
    void holdReceiving(bool boHold) override;

private slots:
    // One read of the server: the frames it completes go on together.
    void slotReceived(const QByteArray& bytes);

private:
    CServerConnection* m_pServerConnection;
    LuTCP_PDUDecoder* m_pPDUDecoder;
    LuTCP_PDUEncoder* m_pPDUEncoder;
    // The frames the decoder has completed of the read under way.
    QByteArrayList m_Frames;
};

#endif

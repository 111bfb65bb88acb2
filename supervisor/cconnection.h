#ifndef CCONNECTION_H
#define CCONNECTION_H

#include "ombrelbase.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QTcpServer>

class CPDUDecoder;
class CPDUEncoder;
class CPDUParser;
class QTcpSocket;

// The two bytes 02 00 1B F1 00 03 give "02 00 1B F1 00 03".
QString getHexString(const QByteArray& data);

// Server end of the supervisor link for one start of the display program: it takes
// exactly one client, and only from the display program it was given, so no other local
// process can take over the live signal.
class CServerConnection : public QTcpServer
{
    Q_OBJECT
public:
    CServerConnection(QObject* pParent, CPDUDecoder& decoder, CPDUEncoder& encoder, CPDUParser& parser,
                      quint8 u8LogLevel, quint16 u16Port);

    // Starts listening on 127.0.0.1 at the port; -1 when the port cannot be bound or the
    // server already listens.
    returntyp_t connectTaveroApp();
    // The process whose connection is taken (it or one of its descendants, so that the
    // program may be started through a wrapper); every other one is refused.
    void setDisplayProgram(qint64 i64Pid) { m_i64DisplayProgramPid = i64Pid; }
    returntyp_t GetLiveSignal();
    void close();

signals:
    void sigError();

private slots:
    void slotReadyRead();
    void slotDisconnected();
    void slotError(QAbstractSocket::SocketError socketError);
    void acceptConnection();

private:
    QTcpSocket* m_pClientSocket = nullptr;
    quint16 m_u16Port;
    CPDUDecoder& m_Decoder;
    CPDUEncoder& m_Encoder;
    CPDUParser& m_Parser;
    // The PDU being collected survives a read that ends in the middle of a frame.
    QByteArray m_baPdu;
    qint64 m_i64DisplayProgramPid = 0;
    quint8 m_u8LogLevel;
};

#endif

#ifndef RFBCLIENT_H
#define RFBCLIENT_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTcpSocket>

#include <vector>

// A viewer of the remote framebuffer protocol (RFC 6143) just large enough to see from
// outside when a program on Qt's vnc platform puts a frame on its screen: no security,
// a shared session, raw rectangles in the server's own pixel format, and always one
// incremental update request outstanding, so that every change of the screen comes as soon
// as the server has it. It keeps no picture, only when each update came and whether it
// held a pixel that is not black. Neither side waits to send, and the client acknowledges
// what it reads at once: Qt's server writes with Nagle's algorithm, so the end of an update
// would otherwise wait up to 40 ms for the client's delayed acknowledgement, a cost of the
// viewing and not of the program viewed.
class RfbClient : public QObject
{
    Q_OBJECT
public:
    struct Update
    {
        // On the clock given to the constructor, once the update's last byte was read.
        qint64 ns;
        bool boPainted;
    };

    explicit RfbClient(const QElapsedTimer& clock, QObject* parent = nullptr);

    // Tries the loopback port every millisecond until it takes the connection, then shakes
    // hands and asks for the whole screen; false with error() when any of it does not
    // happen within timeoutMs.
    bool boConnect(quint16 port, int timeoutMs);
    const QString& error() const { return m_strError; }
    bool boConnected() const { return m_Socket.state() == QAbstractSocket::ConnectedState; }
    const std::vector<Update>& updates() const { return m_Updates; }
    // The number of the first update that holds a painted pixel, or -1.
    int iFirstPainted() const;

private:
    bool boHandshake(int timeoutMs);
    bool boReadExactly(qint64 n, QByteArray& out, int timeoutMs);
    void acknowledgeAtOnce();
    bool boFail(const QString& error);
    void requestUpdate(bool boIncremental);
    void onReadyRead();
    // Consumes one whole message or rectangle from the input; false when more must come.
    bool boParseOne();
    bool boPainted(const char* pixels, qint64 count) const;

    const QElapsedTimer& m_Clock;
    QTcpSocket m_Socket;
    QString m_strError;
    QByteArray m_In;
    std::vector<Update> m_Updates;
    // The server's pixel format, which the client asks for as its own.
    QByteArray m_PixelFormat;
    int m_iBytesPerPixel = 4;
    bool m_boBigEndian = false;
    quint32 m_u32ColourMask = 0;
    quint16 m_u16Width = 0;
    quint16 m_u16Height = 0;
    // The update being read: rectangles still to come, and what came of it so far.
    int m_iRectsLeft = 0;
    Update m_Current = {};
};

#endif

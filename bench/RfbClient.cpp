/*
 * Connects to a VNC server on the loopback, shakes hands with blocking reads, then follows the
 * screen updates from the event loop. After the handshake, onReadyRead() gathers input in m_In and
 * boParseOne() takes it apart piece by piece, with m_iRectsLeft remembering the place within an
 * update between calls. Each finished update is stored with its time and triggers the next
 * incremental request. Errors go through boFail(), which keeps the text and drops the connection.
 */
#include "RfbClient.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QThread>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {
// Client and server messages are numbered separately, so 0 and 2 each appear twice with different
// meanings.
enum : quint8 {
    cSetPixelFormat = 0,
    cSetEncodings = 2,
    cFramebufferUpdateRequest = 3,
    cFramebufferUpdate = 0,
    cBell = 2
};
enum : quint32 { cSecurityNone = 1 };
const int cRectHeaderBytes = 12;

quint32 u32At(const QByteArray& bytes, int index)
{
    // Most significant byte first, as the protocol sends its numbers. The cast to quint8 keeps a
    // byte from 0x80 up from being sign-extended over the others; the caller makes sure that four
    // bytes are there.
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | quint8(bytes.at(index + i));
    return value;
}

quint16 u16At(const QByteArray& bytes, int index)
{
    return quint16(quint8(bytes.at(index)) << 8 | quint8(bytes.at(index + 1)));
}

void appendU16(QByteArray& out, quint16 value)
{
    out.append(char(value >> 8)).append(char(value & 0xFF));
}
}

// Only a reference to the clock is kept, so it must outlive the client and be running before
// updates arrive.
RfbClient::RfbClient(const QElapsedTimer& clock, QObject* parent)
    : QObject(parent)
    , m_Clock(clock)
{ }

// Returns false in every case, so that a caller can record the error and leave in one statement.
bool RfbClient::boFail(const QString& error)
{
    m_strError = error;
    m_Socket.abort();
    return false;
}

bool RfbClient::boConnect(quint16 port, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        m_Socket.connectToHost(QHostAddress::LocalHost, port);
        // On the loopback a port nobody listens on refuses at once.
        if (m_Socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        // Puts the socket back into the unconnected state, without which the next connectToHost()
        // would not start.
        m_Socket.abort();
        if (deadline.hasExpired())
            return boFail(QStringLiteral("no VNC server on port %1 within %2 ms").arg(port).arg(timeoutMs));
        QThread::msleep(1);
    }
    m_Socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (!boHandshake(int(qMax<qint64>(1, deadline.remainingTime()))))
        return false;
    // Connected only now: the handshake's waitForReadyRead() emits readyRead too, and
    // onReadyRead() would take the bytes that boReadExactly() is waiting for.
    connect(&m_Socket, &QTcpSocket::readyRead, this, &RfbClient::onReadyRead);
    requestUpdate(false);
    // Bytes that were buffered before the connect above raise no signal of their own.
    if (m_Socket.bytesAvailable() > 0)
        onReadyRead();
    return true;
}

// Takes n bytes and leaves any surplus in the socket for the next read. With n = 0, as for an
// empty desktop name, it succeeds without waiting.
bool RfbClient::boReadExactly(qint64 n, QByteArray& out, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (m_Socket.bytesAvailable() < n) {
        if (!m_Socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))) || deadline.hasExpired())
            return boFail(QStringLiteral("the VNC server sent %1 of %2 bytes of its handshake in time")
                              .arg(m_Socket.bytesAvailable())
                              .arg(n));
    }
    out = m_Socket.read(n);
    acknowledgeAtOnce();
    return true;
}

void RfbClient::acknowledgeAtOnce()
{
    // The kernel leaves the quick mode again by itself, so it is asked for after every read.
    const int on = 1;
    ::setsockopt(int(m_Socket.socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof(on));
}

bool RfbClient::boHandshake(int timeoutMs)
{
    QByteArray in;
    if (!boReadExactly(12, in, timeoutMs))
        return false;
    // Qt's server offers version 3.3 only, where the server picks the security type and sends
    // it as one word (RFC 6143, appendix A); a client answers with the version it speaks.
    if (in != "RFB 003.003\n")
        return boFail(QStringLiteral("the VNC server offers %1, not RFB 3.3").arg(QString::fromLatin1(in.toHex(' '))));
    m_Socket.write(in);
    if (!boReadExactly(4, in, timeoutMs))
        return false;
    if (u32At(in, 0) != cSecurityNone)
        return boFail(QStringLiteral("the VNC server wants security type %1").arg(u32At(in, 0)));
    // ClientInit: shared, so that a viewer someone watches with stays.
    m_Socket.write(QByteArray(1, char(1)));
    QByteArray init;
    if (!boReadExactly(24, init, timeoutMs) || !boReadExactly(u32At(init, 20), in, timeoutMs))
        return false;
    // The 24 bytes hold width, height, 16 bytes of pixel format and, at 20, the length of the
    // name, which is read only to get past it.
    m_u16Width = u16At(init, 0);
    m_u16Height = u16At(init, 2);
    m_PixelFormat = init.mid(4, 16);
    m_iBytesPerPixel = quint8(m_PixelFormat.at(0)) / 8;
    m_boBigEndian = m_PixelFormat.at(2) != 0;
    // Each colour's maximum moved to its place in the pixel: maxima 31, 63, 31 with shifts 11, 5,
    // 0 give 0xF800 | 0x07E0 | 0x001F = 0xFFFF. Bits outside the mask are padding.
    m_u32ColourMask = quint32(u16At(m_PixelFormat, 4)) << quint8(m_PixelFormat.at(10))
        | quint32(u16At(m_PixelFormat, 6)) << quint8(m_PixelFormat.at(11))
        | quint32(u16At(m_PixelFormat, 8)) << quint8(m_PixelFormat.at(12));
    if (m_iBytesPerPixel < 1 || m_iBytesPerPixel > 4 || m_PixelFormat.at(3) == 0)
        return boFail(QStringLiteral("the VNC server's pixels are not true colour of 1 to 4 bytes"));
    // The pixel format goes first: Qt 6.4's server crashes on an encoding set before one.
    m_Socket.write(QByteArray(4, char(cSetPixelFormat)) + m_PixelFormat);
    QByteArray encodings(1, char(cSetEncodings));
    encodings.append(char(0));
    appendU16(encodings, 1);
    // Raw only.
    encodings.append(4, char(0));
    m_Socket.write(encodings);
    m_Socket.flush();
    return true;
}

void RfbClient::requestUpdate(bool boIncremental)
{
    QByteArray request(1, char(cFramebufferUpdateRequest));
    request.append(char(boIncremental ? 1 : 0));
    appendU16(request, 0);
    appendU16(request, 0);
    appendU16(request, m_u16Width);
    appendU16(request, m_u16Height);
    m_Socket.write(request);
    m_Socket.flush();
}

void RfbClient::onReadyRead()
{
    m_In += m_Socket.readAll();
    acknowledgeAtOnce();
    while (boParseOne()) { }
}

// With m_iRectsLeft at 0 the input starts with a message type, otherwise with a rectangle header.
// An incomplete piece stays in m_In untouched and is looked at again when more has come.
bool RfbClient::boParseOne()
{
    if (m_iRectsLeft == 0) {
        if (m_In.isEmpty())
            return false;
        const quint8 type = quint8(m_In.at(0));
        if (type == cBell) {
            m_In.remove(0, 1);
            return true;
        }
        if (type != cFramebufferUpdate) {
            m_In.clear();
            return boFail(
                QStringLiteral("the VNC server sent message type %1, which this client does not read").arg(type));
        }
        if (m_In.size() < 4)
            return false;
        // A count of 0 falls through to the end of the update below, so an empty update is
        // recorded as well and the next request still goes out.
        m_iRectsLeft = u16At(m_In, 2);
        m_Current = {};
        m_In.remove(0, 4);
    } else {
        if (m_In.size() < cRectHeaderBytes)
            return false;
        // Widened before multiplying, since 65535 * 65535 does not fit an int. A raw rectangle of
        // 800 x 480 at 4 bytes takes 1536000 bytes.
        const qint64 pixels = qint64(u16At(m_In, 4)) * u16At(m_In, 6);
        const qint64 bytes = pixels * m_iBytesPerPixel;
        // Checked before waiting for the pixels, because the length computed above holds for raw
        // data only.
        if (u32At(m_In, 8) != 0) {
            const quint32 encoding = u32At(m_In, 8);
            m_In.clear();
            return boFail(QStringLiteral("the VNC server sent a rectangle in encoding %1, not raw").arg(encoding));
        }
        if (m_In.size() < cRectHeaderBytes + bytes)
            return false;
        m_Current.boPainted = m_Current.boPainted || boPainted(m_In.constData() + cRectHeaderBytes, pixels);
        m_In.remove(0, int(cRectHeaderBytes + bytes));
        --m_iRectsLeft;
    }
    if (m_iRectsLeft == 0) {
        m_Current.ns = m_Clock.nsecsElapsed();
        m_Updates.push_back(m_Current);
        requestUpdate(true);
    }
    return true;
}

// Assembles each pixel in the server's byte order and stops at the first with a colour bit set.
// Little-endian bytes 00 00 00 FF make 0xFF000000, which a mask of 0xFFFFFF reduces to 0, so a
// filled padding byte still counts as black.
bool RfbClient::boPainted(const char* pixels, qint64 count) const
{
    for (qint64 p = 0; p < count; ++p) {
        const auto* pByte = reinterpret_cast<const quint8*>(pixels + p * m_iBytesPerPixel);
        quint32 value = 0;
        for (int b = 0; b < m_iBytesPerPixel; ++b)
            value |= quint32(pByte[b]) << (8 * (m_boBigEndian ? m_iBytesPerPixel - 1 - b : b));
        if (value & m_u32ColourMask)
            return true;
    }
    return false;
}

// The updates are stored in order of arrival, so the first hit is also the earliest, and its index
// stays valid as more are appended.
int RfbClient::iFirstPainted() const
{
    for (size_t i = 0; i < m_Updates.size(); ++i) {
        if (m_Updates[i].boPainted)
            return int(i);
    }
    return -1;
}

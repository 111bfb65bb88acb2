/*
 * Builds, sends, receives and decodes the frames of a test peer on a TCP socket. Outgoing data
 * runs from a builder such as helloFrame through frame, which adds header and CRC, to sendFrame,
 * which stuffs it and writes it out. Incoming bytes go through onReadyRead, which undoes the
 * stuffing, stores each frame in m_Frames and then, if so set, confirms it or hands it to
 * playUnit. waitForFrame and buzzerValues read from m_Frames, so frames arrive there only while
 * the event loop or a socket wait runs. A connection must be made before anything is sent.
 */
#include "support/BauTestPeer.h"

#include "support/BauUnitModel.h"
#include "support/ReservedPort.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QTest>

#include <list>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// These three bytes have a meaning of their own on the wire; within a frame, stuff replaces each
// with cEsc and a code, and onReadyRead turns it back.
constexpr char cStx = 0x02;
constexpr char cEtx = 0x03;
constexpr char cEsc = 0x1B;

// High byte first, whatever the host's byte order: 0x1234 becomes 12 34.
void appendU16(QByteArray& out, quint16 value)
{
    out.append(char(value >> 8)).append(char(value & 0xFF));
}

void appendU32(QByteArray& out, quint32 value)
{
    appendU16(out, quint16(value >> 16));
    appendU16(out, quint16(value & 0xFFFF));
}
}

BauTestPeer::BauTestPeer(QObject* parent)
    : QObject(parent)
    , m_pSocket(new QTcpSocket(this))
{
    connect(m_pSocket, &QTcpSocket::readyRead, this, &BauTestPeer::onReadyRead);
    connect(m_pSocket, &QTcpSocket::disconnected, this, &BauTestPeer::disconnected);
}

BauTestPeer::~BauTestPeer() = default;

// Polynomial 0x1021 with no final inversion. Because of that, the CRC over a frame including its
// own appended CRC comes to 0, which boFrameSound relies on.
quint16 BauTestPeer::u16Crc(const QByteArray& bytes)
{
    // The bitwise form, most significant bit first.
    quint16 crc = 0x1D0F;
    for (const char b : bytes) {
        crc ^= quint16(quint8(b)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

// The layout is destination, source, service, two length bytes, payload, two CRC bytes: 7 bytes
// besides the payload. The lowest bit of the source is set on the way, so 0x20 goes out as 0x21.
QByteArray BauTestPeer::frame(quint8 destination, quint8 source, quint8 service, const QByteArray& payload)
{
    QByteArray out;
    out.append(char(destination)).append(char(source | 1)).append(char(service));
    // The length counts the payload alone and has 16 bits, so a payload must stay below 65536
    // bytes.
    appendU16(out, quint16(payload.size()));
    out.append(payload);
    // The CRC is computed before appendU16 touches the array, so it covers header and payload but
    // not itself.
    appendU16(out, u16Crc(out));
    return out;
}

// After this a raw 0x02 or 0x03 stands only at the two ends, so a receiver can find the frame
// borders without looking at the length. A frame byte 0x03, for example, goes out as 1B F2. The
// CRC must already be in the frame, since it is computed over the unstuffed bytes.
QByteArray BauTestPeer::stuff(const QByteArray& frame)
{
    QByteArray out(1, cStx);
    for (const char b : frame) {
        if (b == cStx)
            out.append(cEsc).append(char(0xF1));
        else if (b == cEtx)
            out.append(cEsc).append(char(0xF2));
        else if (b == cEsc)
            out.append(cEsc).append(char(0xF3));
        else
            out.append(b);
    }
    out.append(cEtx);
    return out;
}

QByteArray BauTestPeer::bauFrame(quint8 service, const QByteArray& payload)
{
    return frame(s_ucDisplayAddress, s_ucBauAddress, service, payload);
}

QByteArray BauTestPeer::knobFrame(quint8 index, quint8 value)
{
    const char payload[] = {0, 0, char(index), char(value)};
    // The size is given because the payload begins with zero bytes, which would end it at once if
    // it were taken as a C string.
    return frame(s_ucDisplayAddress, s_ucKnobAddress, enServiceDataIo, QByteArray(payload, 4));
}

QByteArray BauTestPeer::helloFrame(quint32 deviceType, quint16 version)
{
    QByteArray payload(1, char(0x10));
    appendU32(payload, deviceType);
    appendU16(payload, version);
    return bauFrame(enServiceDataSystem, payload);
}

QByteArray BauTestPeer::knobHelloFrame()
{
    QByteArray payload(1, char(0x10));
    appendU32(payload, s_u32KnobDeviceType);
    appendU16(payload, 1);
    return frame(s_ucDisplayAddress, s_ucKnobAddress, enServiceDataSystem, payload);
}

QByteArray BauTestPeer::clearFrame(quint8 argument)
{
    const char payload[] = {0x20, char(argument)};
    return bauFrame(enServiceDataSystem, QByteArray(payload, 2));
}

// The payload is 0x50, the display's address and the count, high byte first: a count of 3 gives 50
// BC 00 03.
QByteArray BauTestPeer::runFrame(quint16 frameCounter)
{
    QByteArray payload(1, char(0x50));
    payload.append(char(s_ucDisplayAddress));
    appendU16(payload, frameCounter);
    return bauFrame(enServiceDataSystem, payload);
}

QByteArray BauTestPeer::pingFrame(quint16 info)
{
    QByteArray payload(1, char(0x30));
    appendU16(payload, info);
    return bauFrame(enServiceDataSystem, payload);
}

QByteArray BauTestPeer::restartFrame()
{
    return bauFrame(enServiceDataSystem, QByteArray(1, char(0x00)));
}

QByteArray BauTestPeer::knxFrame(const QByteArray& cemi)
{
    return bauFrame(enServiceKnx, cemi);
}

QByteArray BauTestPeer::valueFrame(quint8 channel, quint8 index, const QByteArray& value, quint8 primitive)
{
    QByteArray payload;
    payload.append(char(primitive)).append(char(channel)).append(char(index)).append(value);
    return bauFrame(enServiceDataIo, payload);
}

QByteArray BauTestPeer::configFrame(quint8 channel, const QByteArray& record)
{
    return valueFrame(channel, 0, record);
}

// Channel and index are taken from payload bytes 1 and 2 of the write, the places where valueFrame
// puts them.
QByteArray BauTestPeer::confirmationFrame(const QByteArray& writeFrame)
{
    const QByteArray p = payload(writeFrame);
    return valueFrame(u8At(p, 1), u8At(p, 2), QByteArray(), 0x14);
}

QByteArray BauTestPeer::turnFrame(int steps)
{
    // Negative steps are sent as two's complement: -1 becomes 255, -3 becomes 253. Steps outside
    // -128 to 127 would wrap to another value.
    return knobFrame(enKnobIndexTurn, quint8(steps >= 0 ? steps : 256 + steps));
}

bool BauTestPeer::boDataPointWrite(const QByteArray& frame)
{
    // u8Service keeps only the low four bits, so the constant is masked as well: 0xF5 becomes 5.
    // The CRC is not checked here, and a frame without payload reads as primitive 0.
    return u8Service(frame) == (enServiceDataIo & 0x0F) && u8Destination(frame) == s_ucBauAddress
        && (u8At(payload(frame), 0) & 0x01) == 0;
}

bool BauTestPeer::boHelloToBau(const QByteArray& frame)
{
    return u8Service(frame) == (enServiceDataSystem & 0x0F) && u8Destination(frame) == s_ucBauAddress
        && u8At(payload(frame), 0) == 0x10;
}

bool BauTestPeer::boFrameSound(const QByteArray& frame)
{
    if (frame.size() < 7)
        return false;
    // The length field must agree with the real size: a length of 4 requires 11 bytes. The size
    // check above ensures that bytes 3 and 4 exist.
    const int length = quint8(frame.at(3)) * 256 + quint8(frame.at(4));
    return length + 7 == frame.size() && u16Crc(frame) == 0;
}

// Cuts off 5 header and 2 CRC bytes by the frame's real size, not by its length field, so it works
// on unsound frames too. Anything shorter than 7 bytes gives an empty array.
QByteArray BauTestPeer::payload(const QByteArray& frame)
{
    return frame.size() >= 7 ? frame.mid(5, frame.size() - 7) : QByteArray();
}

QString BauTestPeer::strDescribe(const QByteArray& frame)
{
    QString kind;
    const QByteArray p = payload(frame);
    // Setting the high four bits makes the byte comparable with the enumerators, whether the
    // sender filled them or not: 0x05 and 0xF5 both count as DataIO.
    switch (u8At(frame, 2) | 0xF0) {
    case enServiceDataSystem:
        switch (u8At(p, 0)) {
        case 0x00:
            kind = QStringLiteral("Restart");
            break;
        case 0x10:
            kind = QStringLiteral("Hello");
            break;
        case 0x20:
            kind = QStringLiteral("Clear");
            break;
        case 0x30:
            kind = QStringLiteral("Ping");
            break;
        case 0x40:
            kind = QStringLiteral("EnergyManagement");
            break;
        case 0x50:
            kind = QStringLiteral("Run");
            break;
        default:
            kind = QStringLiteral("DataSystem ?");
            break;
        }
        break;
    case enServiceDataUpdate:
        kind = QStringLiteral("DataUpdate");
        break;
    case enServiceKnx:
        kind = QStringLiteral("KNX");
        break;
    case enServiceDataIo:
        kind = QStringLiteral("DataIO primitive %1 channel %2 index %3")
                   .arg(u8At(p, 0), 2, 16, QLatin1Char('0'))
                   .arg(u8At(p, 1))
                   .arg(u8At(p, 2));
        break;
    case enServiceDebug:
        kind = QStringLiteral("Debug \"%1\"").arg(QString::fromUtf8(p));
        break;
    default:
        kind = QStringLiteral("service ?");
        break;
    }
    // The last three texts go into one arg call, which replaces them in a single pass; a percent
    // sign with a digit in a Debug text is thus not taken for a place marker.
    return QStringLiteral("%1 -> %2 %3%4: %5")
        .arg(u8Source(frame), 2, 16, QLatin1Char('0'))
        .arg(u8Destination(frame), 2, 16, QLatin1Char('0'))
        .arg(kind, boFrameSound(frame) ? QString() : QStringLiteral(" (NOT SOUND)"),
             QString::fromLatin1(frame.toHex(' ')));
}

bool BauTestPeer::boConnect(quint16 port, const QHostAddress& host, int timeoutMs)
{
    m_pSocket->connectToHost(host, port);
    return m_pSocket->waitForConnected(timeoutMs);
}

bool BauTestPeer::boConnectWithReceiveBuffer(quint16 port, int bytes)
{
    // The buffer has to be set before the connection is made: the window is agreed then.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof(bytes));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Once setSocketDescriptor succeeds, m_pSocket owns the descriptor and closes it. Until then
    // it belongs to this method, which must close it on either failure.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
        || !m_pSocket->setSocketDescriptor(fd)) {
        ::close(fd);
        return false;
    }
    return true;
}

void BauTestPeer::stopReading()
{
    // From here on onReadyRead returns without taking bytes, and nothing in the class switches
    // reading on again.
    m_boReading = false;
    // The socket takes no more than this off the system while nobody reads it.
    m_pSocket->setReadBufferSize(1);
}

void BauTestPeer::disconnectFromDisplay()
{
    m_pSocket->disconnectFromHost();
    // With nothing left to write the socket may already be unconnected at this point, and waiting
    // is only valid while it is not.
    if (m_pSocket->state() != QAbstractSocket::UnconnectedState)
        m_pSocket->waitForDisconnected(5000);
}

void BauTestPeer::resetConnection()
{
    // Closed at once, a socket that lingers for no time sends a reset instead of a goodbye.
    const linger immediately = {1, 0};
    ::setsockopt(int(m_pSocket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &immediately, sizeof(immediately));
    // The linger option has to be set before this call, which closes the descriptor and drops what
    // is still unwritten.
    m_pSocket->abort();
}

bool BauTestPeer::boConnected() const
{
    return m_pSocket->state() == QAbstractSocket::ConnectedState;
}

void BauTestPeer::sendWire(const QByteArray& bytes)
{
    m_pSocket->write(bytes);
    // Hands the bytes to the system now as far as it takes them, instead of when the event loop
    // next runs.
    m_pSocket->flush();
}

void BauTestPeer::sendFrame(const QByteArray& frame)
{
    sendWire(stuff(frame));
}

void BauTestPeer::playStartup(const QList<QPair<quint8, QByteArray>>& records, quint8 clearArgument)
{
    sendFrame(helloFrame(s_u32BauDeviceType));
    sendFrame(clearFrame(clearArgument));
    for (const auto& record : records)
        sendFrame(configFrame(record.first, record.second));
    // The count covers the configuration records only, not Hello or Clear: three records give a
    // Run with 3.
    sendFrame(runFrame(quint16(records.size())));
    sendFrame(knobHelloFrame());
}

int BauTestPeer::buzzerValue(const QByteArray& frame)
{
    const QByteArray p = payload(frame);
    // Knob data point 5 on channel 0.
    if (u8Destination(frame) == s_ucKnobAddress && u8Service(frame) == (enServiceDataIo & 0x0F) && u8At(p, 1) == 0
        && u8At(p, 2) == 5 && p.size() == 4)
        return u8At(p, 3);
    // Values lie between 0 and 255, so -1 cannot be mistaken for one; buzzerValues keeps a 0 for
    // the same reason.
    return -1;
}

QByteArray BauTestPeer::buzzerValues(int from) const
{
    QByteArray values;
    for (int i = from; i < m_Frames.size(); ++i) {
        const int value = buzzerValue(m_Frames.at(i));
        if (value >= 0)
            values += char(value);
    }
    return values;
}

QByteArray BauTestPeer::waitForFrame(const std::function<bool(const QByteArray&)>& match, int from, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The index survives the waiting rounds, so match sees each frame once. Clearing m_Frames
    // during the wait would leave the index too far ahead and new frames could be missed.
    for (int i = from;;) {
        for (; i < m_Frames.size(); ++i) {
            if (match(m_Frames.at(i)))
                return m_Frames.at(i);
        }
        // Checked only after a full pass, so a frame that is already there is found even with a
        // timeout of 0.
        if (deadline.hasExpired())
            return QByteArray();
        QTest::qWait(10);
    }
}

// The collecting state lives in members because TCP keeps no frame borders: a frame, or even an
// escape pair, may be split over two calls, and one call may bring several frames.
void BauTestPeer::onReadyRead()
{
    if (!m_boReading)
        return;
    const QByteArray bytes = m_pSocket->readAll();
    for (const char b : bytes) {
        // A raw start byte cannot occur inside a stuffed frame, so it always begins a new one; an
        // unfinished frame before it is dropped.
        if (b == cStx) {
            m_boInFrame = true;
            m_boEscape = false;
            m_Collect.clear();
        } else if (!m_boInFrame) {
            continue;
        } else if (b == cEtx) {
            m_boInFrame = false;
            const QByteArray received = m_Collect;
            m_Collect.clear();
            // Stored before the signal, so that a slot already finds the frame in frames(). Frames
            // with a wrong CRC are stored and reported as well.
            m_Frames.append(received);
            emit frameReceived(received);
            // A write that asks for confirmation (primitive bit 0x20) gets it.
            if (m_boAutoConfirm && boDataPointWrite(received) && (u8At(payload(received), 0) & 0x20) != 0) {
                sendFrame(confirmationFrame(received));
                ++m_iConfirmationsSent;
            }
            if (m_pUnitModel)
                playUnit(received);
        } else if (b == cEsc) {
            m_boEscape = true;
        } else {
            char c = b;
            if (m_boEscape) {
                m_boEscape = false;
                // After an escape, F1, F2 and F3 turn back into 02, 03 and 1B; any other byte is
                // kept as it is.
                c = c == char(0xF1) ? cStx : c == char(0xF2) ? cEtx : c == char(0xF3) ? cEsc : c;
            }
            m_Collect.append(c);
        }
    }
}

void BauTestPeer::playUnit(const QByteArray& frame)
{
    // An unsound frame gets no answer from the unit, though it stays recorded.
    if (!boFrameSound(frame))
        return;
    const QByteArray p = payload(frame);
    if (u8Service(frame) == (enServiceKnx & 0x0F)) {
        for (const QByteArray& cemi : m_pUnitModel->answer(p))
            sendFrame(knxFrame(cemi));
        // Looked at only after the model's answers have gone out, so they precede the Restart. The
        // request is cleared first; otherwise the next KNX frame would set off another start-up.
        if (m_pUnitModel->restartRequested()) {
            m_pUnitModel->clearRestartRequest();
            sendFrame(restartFrame());
            playStartup(m_StartupRecords);
        }
    } else if (u8Service(frame) == (enServiceDataSystem & 0x0F) && u8At(p, 0) == 0x30
               && (u8Destination(frame) == 0 || u8Destination(frame) == s_ucBauAddress)) {
        // A Ping to address 0 is answered like one to the unit's own address.
        sendFrame(helloFrame(s_u32BauDeviceType));
    }
}

QByteArray BauTestPeer::systemRecord(quint8 day, quint8 night, quint8 layout)
{
    QByteArray record;
    QDataStream s(&record, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::BigEndian);
    // Without this QDataStream writes a float as 8 bytes, and all fields after the first one would
    // shift.
    s.setFloatingPointPrecision(QDataStream::SinglePrecision);
    // The stream writes each value as wide as its type, so the casts fix the layout: 31 bytes in
    // all, with day at offset 12, night at 13 and layout at 15. A plain 0 would take four bytes.
    s << quint16(0xC00A) << quint8(0) << quint8(0) << quint8(0) << quint16(60) << quint16(10) << quint16(120)
      << quint8(0) << day << night << quint8(10) << layout << float(48.1f) << float(11.6f) << quint16(0) << quint16(0)
      << quint16(0) << quint8(0);
    return record;
}

QByteArray BauTestPeer::soundOnSystemRecord()
{
    QByteArray record = systemRecord();
    // Offset 3 is the second byte after the two-byte AppId; it must move along if systemRecord's
    // layout changes.
    record[3] = char(record.at(3) | 0x08);
    return record;
}

quint16 BauTestPeer::u16FreePort()
{
    // A port that was merely free when asked could be taken before the program listened there,
    // by another test's server or as the local end of a connection ("The bound address is
    // already in use" in a parallel run); a reserved one is no one else's.
    static std::list<ReservedPort> s_held;
    // Each call reserves a further port and the static list keeps it until the process ends, so
    // two calls do not share a reservation.
    return s_held.emplace_back().u16Port();
}

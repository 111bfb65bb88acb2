/*
 * Tests the TCP link at two levels. The framing codec is driven without sockets: the helpers
 * encode a frame, or feed chunks to a fresh decoder and gather what it emits, and tables fix the
 * exact bytes. The server is driven over real loopback sockets, where the tests wait on its
 * signals and look for its log records behind a mark taken just before the step under test. Server
 * settings are static, so a test that changes the INI must call readSettings before it builds a
 * server. A replacement for getsockopt, steered by one shared variable, makes a peer look silent
 * for longer than it was.
 */
#include <QSettings>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include "ipc/events/LuEvent.h"
#include "ipc/link/LuTCP_Connection.h"
#include "qtx/LuTimerDateTime.h"
#include "support/BauTestPeer.h"
#include "support/BusySpin.h"
#include "support/LogCapture.h"

#include <dlfcn.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

// Needed so that a list of byte arrays can serve as a column type in the decoder table.
Q_DECLARE_METATYPE(QList<QByteArray>)

namespace {
// How much longer ago than the system saw it the peer's last segment is to look.
unsigned s_uPeerAgedMs = 0;
}

// The server learns from the system when its peer was last heard. A peer on the loopback
// answers every keep-alive probe, so this ages the system's answer as a pulled cable ages it.
extern "C" int getsockopt(int fd, int level, int name, void* value, socklen_t* length)
{
    using getsockopt_t = int (*)(int, int, int, void*, socklen_t*);
    // RTLD_NEXT finds the definition that follows this one in the search order, which is the
    // system's. Calling getsockopt by name here would call this function again without end.
    static const auto pSystem = reinterpret_cast<getsockopt_t>(dlsym(RTLD_NEXT, "getsockopt"));
    const int result = pSystem(fd, level, name, value, length);
    // Only a successful TCP_INFO query is changed, and only when the answer is long enough to hold
    // the whole struct. Every other option, such as the keep-alive idle time read below, passes
    // through as the system gave it.
    if (result == 0 && level == IPPROTO_TCP && name == TCP_INFO && *length >= sizeof(tcp_info)) {
        auto* pInfo = static_cast<tcp_info*>(value);
        // Both fields are ages in milliseconds, so adding makes the last segment look older. The
        // value goes on top of the true age: with 0 the answer is unchanged, and with the server's
        // limit the peer looks silent for at least that limit.
        pInfo->tcpi_last_data_recv += s_uPeerAgedMs;
        pInfo->tcpi_last_ack_recv += s_uPeerAgedMs;
    }
    return result;
}

namespace {
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Every frame the decoder emits for the chunks, in order.
QList<QByteArray> decodeChunks(const QList<QByteArray>& chunks)
{
    // A new decoder for each call, so no half-collected frame passes from one test case to the
    // next. The signal is delivered directly within slotEmpfange, so the list is complete when the
    // loop ends, without an event loop.
    LuTCP_PDUDecoder decoder(nullptr);
    QList<QByteArray> frames;
    QObject::connect(&decoder, &LuTCP_PDUDecoder::sigEmpfange, [&frames](const QByteArray& f) { frames.append(f); });
    for (const QByteArray& chunk : chunks)
        decoder.slotEmpfange(chunk);
    return frames;
}

QByteArray encoded(const QByteArray& frame)
{
    LuTCP_PDUEncoder encoder(nullptr);
    QByteArray out;
    encoder.encode(frame, out);
    return out;
}

// A frame that holds every byte value, so every escape occurs.
QByteArray everyByteFrame()
{
    // The payload runs from 00 to FF, so it holds 02, 03 and 1B, which must be escaped, as well as
    // F1, F2 and F3, which must not be.
    QByteArray payload;
    for (int i = 0; i < 256; ++i)
        payload.append(char(i));
    return BauTestPeer::bauFrame(BauTestPeer::enServiceDataIo, payload);
}

// Start of the error logged when Send finds no client. The tests append the expected dump:
// upper-case hex, bytes separated by spaces.
const QString cNoConnection = QStringLiteral("Es besteht keine Socket-Verbindung; Frameinhalt: ");
}

// Qt Test runs the private slots in the order of their declaration, with init before and cleanup
// after each test function and each row of its table. A slot whose name ends in _data fills the
// table for the slot of the same name.
class TestTcpServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void encoderStuffs_data();
    void encoderStuffs();
    void encoderAppends();
    void decoderTable_data();
    void decoderTable();
    void decoderSplitAtEveryByte();
    void decoderFramesBackToBack();
    void decoderLongFrames_data();
    void decoderLongFrames();
    void decoderEmptyChunkWarns();
    void roundTripAgreesWithPeer();

    void settingsWrittenBack();
    void portBeyondSixteenBitsIsRefused();
    void badListenAddressFallsBackToLoopback();
    void listensOnLoopback();
    void portInUseLogsError();
    void acceptsClientAndPassesBytes();
    void secondClientRefused();
    void deadClientMakesRoom();
    void acceptedClientHasKeepAlive();
    void silentPeerDropped_data();
    void silentPeerDropped();
    void heldClientReadOnRelease();
    void heldClientPushedBack();
    void sendWritesToClient();
    void sendWithoutClient_data();
    void sendWithoutClient();
    void sendAfterClientGone();
    void stuffedDumpHidesTheEscapesOfASecret();
    void clientThatDoesNotReadDropped();

private:
    // A server on a port the system picks.
    CServerConnection* newServer();
    // Connects a client and waits until the server took it.
    QTcpSocket* connectClient(CServerConnection* pServer, QSignalSpy& posted);
    // The server's own end of its one client.
    static QTcpSocket* pAcceptedSocket(CServerConnection* pServer) { return pServer->findChild<QTcpSocket*>(); }

    // Events posted by the servers from newServer. The test owns them from the moment they are
    // posted, and cleanup deletes them.
    QList<QLuEvent*> m_Events;
};

void TestTcpServer::initTestCase()
{
    // Capture stays on for the whole run, so records of earlier tests remain in it. This is why
    // each test takes a mark and counts only from there.
    LogCapture::install();
}

void TestTcpServer::init()
{
    QSettings& s = *pGetIniSettings();
    // Removes every key of the group, so values set by the test before do not carry over.
    s.remove(QStringLiteral("CServerConnection"));
    // Port 0 lets the system choose a free port, so the tests do not depend on the default port
    // being unused.
    s.setValue(QStringLiteral("CServerConnection/u16TcpPort"), 0);
    CServerConnection::readSettings();
}

void TestTcpServer::cleanup()
{
    // Runs after a failed test too, so an aged peer cannot get the clients of the next test
    // dropped.
    s_uPeerAgedMs = 0;
    // qDeleteAll deletes the objects but leaves the pointers in the list. Without the clear that
    // follows, the next cleanup would delete them a second time.
    qDeleteAll(m_Events);
    m_Events.clear();
}

CServerConnection* TestTcpServer::newServer()
{
    // The test object is the parent, but the callers hold the server in a QScopedPointer. It is
    // therefore destroyed at the end of the test function, and leaves its parent's list of
    // children as it goes.
    auto* pServer = new CServerConnection(this);
    connect(pServer, &CServerConnection::sigPostEvent, this, [this](QLuEvent* pEvent) { m_Events.append(pEvent); });
    return pServer;
}

// The spy must already watch the server's sigPostEvent. Returns nullptr if the connection or the
// server's event does not come within ten seconds, so callers check the result. A client that the
// server refuses cannot be made here, as no event is posted for it.
QTcpSocket* TestTcpServer::connectClient(CServerConnection* pServer, QSignalSpy& posted)
{
    // Comparing with the count so far lets the same spy serve a second client, when it already
    // holds the event of the first.
    const int before = int(posted.count());
    auto* pClient = new QTcpSocket(this);
    pClient->connectToHost(QHostAddress::LocalHost, pServer->serverPort());
    // The system completes the handshake before the server's code has run, so a connected client
    // is not yet an accepted one. The second wait turns the event loop until the server has posted
    // its event.
    if (!pClient->waitForConnected(10000) || !QTest::qWaitFor([&] { return posted.count() > before; }, 10000))
        return nullptr;
    return pClient;
}

void TestTcpServer::encoderStuffs_data()
{
    // The rows fix the wire format: 02 opens a frame and 03 closes it, and inside it 02, 03 and 1B
    // travel as 1B F1, 1B F2 and 1B F3.
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("wire");
    QTest::newRow("plain") << hex("41 42") << hex("02 41 42 03");
    QTest::newRow("empty") << QByteArray() << hex("02 03");
    QTest::newRow("etx") << hex("03 05 00") << hex("02 1B F2 05 00 03");
    QTest::newRow("esc") << hex("00 1B 00") << hex("02 00 1B F3 00 03");
    QTest::newRow("stx") << hex("02") << hex("02 1B F1 03");
    // F1, F2 and F3 have a meaning only directly after 1B, so on their own they need no escape.
    QTest::newRow("codes travel plain") << hex("F1 F2 F3") << hex("02 F1 F2 F3 03");
    // Ten bytes become thirteen: one each for the opening 02 and the closing 03, and one more
    // because the 03 in fifth place turns into 1B F2.
    QTest::newRow("ping frame") << hex("00 B3 F0 00 03 30 00 00 04 0A")
                                << hex("02 00 B3 F0 00 1B F2 30 00 00 04 0A 03");
}

void TestTcpServer::encoderStuffs()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, wire);
    QCOMPARE(encoded(frame).toHex(' '), wire.toHex(' '));
    // The test peer has its own stuffing, which later tests use as the counterpart, so it is held
    // to the same table.
    QCOMPARE(BauTestPeer::stuff(frame).toHex(' '), wire.toHex(' '));
}

void TestTcpServer::encoderAppends()
{
    LuTCP_PDUEncoder encoder(nullptr);
    QByteArray out = hex("AA");
    // encode appends to the buffer and keeps what is there: AA stays in front of the new frame.
    encoder.encode(hex("41"), out);
    QCOMPARE(out, hex("AA 02 41 03"));
}

void TestTcpServer::decoderTable_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QList<QByteArray>>("frames");
    QTest::newRow("two in one chunk") << QList<QByteArray>{hex("02 41 03 02 42 03")}
                                      << QList<QByteArray>{hex("41"), hex("42")};
    QTest::newRow("cut by TCP") << QList<QByteArray>{hex("02 41 03 02 42"), hex("43 03")}
                                << QList<QByteArray>{hex("41"), hex("42 43")};
    // An end byte with no frame open emits nothing, not even an empty frame.
    QTest::newRow("etx before stx") << QList<QByteArray>{hex("03 02 41"), hex("03")} << QList<QByteArray>{hex("41")};
    QTest::newRow("empty frame") << QList<QByteArray>{hex("02 03")} << QList<QByteArray>{QByteArray()};
    QTest::newRow("bytes before stx") << QList<QByteArray>{hex("41 42 02 01 00 00 03")}
                                      << QList<QByteArray>{hex("01 00 00")};
    // An unescaped 02 inside a frame can only be a new start, as the encoder escapes it in data.
    // The 41 collected so far is dropped, and the decoder is back in step with the sender.
    QTest::newRow("stx restarts") << QList<QByteArray>{hex("02 41 02 01 00 01 03")}
                                  << QList<QByteArray>{hex("01 00 01")};
    // After 1B, a byte that is none of the three codes stands for itself, so 1B 41 gives 41.
    QTest::newRow("escape of other byte") << QList<QByteArray>{hex("02 1B 41 03")} << QList<QByteArray>{hex("41")};
    // A second 1B leaves the escape pending instead of becoming data, so the F2 after it still
    // decodes to 03.
    QTest::newRow("escape renewed") << QList<QByteArray>{hex("02 1B 1B F2 03")} << QList<QByteArray>{hex("03")};
    QTest::newRow("escapes") << QList<QByteArray>{hex("02 1B F1 1B F2 1B F3 F1 03")}
                             << QList<QByteArray>{hex("02 03 1B F1")};
    // The pending escape is part of the state kept between chunks. If it were lost at the cut, F2
    // would come out as plain data.
    QTest::newRow("escape cut from its code")
        << QList<QByteArray>{hex("02 00 1B"), hex("F2 05 03")} << QList<QByteArray>{hex("00 03 05")};
    QTest::newRow("bytes after etx dropped")
        << QList<QByteArray>{hex("02 41 03 44 45"), hex("02 46 03")} << QList<QByteArray>{hex("41"), hex("46")};
}

void TestTcpServer::decoderTable()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<QByteArray>, frames);
    QCOMPARE(decodeChunks(chunks), frames);
}

void TestTcpServer::decoderSplitAtEveryByte()
{
    const QByteArray frame = everyByteFrame();
    const QByteArray wire = encoded(frame);
    // The range includes both ends, so the first and the last round also pass an empty chunk. That
    // must not disturb the decoding.
    for (int cut = 0; cut <= wire.size(); ++cut) {
        const QList<QByteArray> frames = decodeChunks({wire.left(cut), wire.mid(cut)});
        QVERIFY2(frames == QList<QByteArray>{frame}, qPrintable(QStringLiteral("cut at %1").arg(cut)));
    }
    // And one byte a read.
    QList<QByteArray> single;
    for (const char b : wire)
        single.append(QByteArray(1, b));
    QCOMPARE(decodeChunks(single), QList<QByteArray>{frame});
}

void TestTcpServer::decoderFramesBackToBack()
{
    QList<QByteArray> sent;
    QByteArray wire;
    for (int i = 0; i < 50; ++i) {
        // Payload lengths run from 0 to 6 and the filling byte is the index, so control bytes
        // occur as data: index 3 carries three bytes 03, and index 27 carries six bytes 1B.
        sent.append(BauTestPeer::valueFrame(quint8(i), quint8(i % 5 + 1), QByteArray(i % 7, char(i))));
        wire += encoded(sent.last());
    }
    QCOMPARE(decodeChunks({wire}), sent);
    // Cut into pieces of a size that never lines up with the frames.
    QList<QByteArray> pieces;
    for (int i = 0; i < wire.size(); i += 13)
        pieces.append(wire.mid(i, 13));
    QCOMPARE(decodeChunks(pieces), sent);
}

void TestTcpServer::decoderLongFrames_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("300 bytes") << 300 << true;
    // The limit counts decoded bytes. This frame must pass although its escapes make it longer
    // than the limit on the wire.
    QTest::newRow("largest frame") << LuTCP_PDUDecoder::s_iMaxFrameSize << true;
    QTest::newRow("one byte more") << LuTCP_PDUDecoder::s_iMaxFrameSize + 1 << false;
}

void TestTcpServer::decoderLongFrames()
{
    QFETCH(int, size);
    QFETCH(bool, accepted);
    // Every third byte needs an escape, so the wire is longer than the frame.
    QByteArray frame(size, 'x');
    // For 300 bytes, 100 are escaped, which gives 402 bytes on the wire with the start and end
    // bytes.
    for (int i = 0; i < size; i += 3)
        frame[i] = char(0x1B);
    const qint64 m = LogCapture::mark();
    const QByteArray next = hex("41");
    // The short frame behind the long one shows that the decoder recovers. After the reset it
    // looks for the next 02, and the rest of the refused frame holds none, as its bytes are only x
    // and 1B F3.
    const QList<QByteArray> frames = decodeChunks({encoded(frame) + encoded(next)});
    QCOMPARE(frames.size(), accepted ? 2 : 1);
    if (accepted)
        QCOMPARE(frames.first(), frame);
    QCOMPARE(frames.last(), next);
    QCOMPARE(LogCapture::count(m, enLogItemCom, enLogModeWarning,
                               QStringLiteral("too many data. decoder reset; State PDU_LOOK_STX")),
             accepted ? 0 : 1);
}

void TestTcpServer::decoderEmptyChunkWarns()
{
    LuTCP_PDUDecoder decoder(nullptr);
    QSignalSpy spy(&decoder, &LuTCP_PDUDecoder::sigEmpfange);
    // Opens a frame and leaves it unfinished, so there is state that the empty chunk could damage.
    decoder.slotEmpfange(hex("02 41"));
    const qint64 m = LogCapture::mark();
    decoder.slotEmpfange(QByteArray());
    QCOMPARE(LogCapture::count(m, enLogItemCom, enLogModeWarning, QStringLiteral("decoder: pdu data to small")), 1);
    // The frame begun before is still being collected.
    QCOMPARE(decoder.enGetState(), LuTCP_PDUDecoder::PDU_LOOK_ETX);
    // The end byte alone completes the frame, so the 41 from before the empty chunk was kept.
    decoder.slotEmpfange(hex("03"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toByteArray(), hex("41"));
}

void TestTcpServer::roundTripAgreesWithPeer()
{
    // The peer's own CRC against the frame format's reference value.
    QCOMPARE(BauTestPeer::u16Crc("123456789"), quint16(0xE5CC));
    QCOMPARE(BauTestPeer::frame(0x00, 0xB2, 0xF0, hex("30 00 00")), hex("00 B3 F0 00 03 30 00 00 04 0A"));
    const QByteArray frame = everyByteFrame();
    // The wire bytes come from the peer's stuffing and not from the encoder, so a mistake shared
    // by encoder and decoder would show here.
    QCOMPARE(decodeChunks({BauTestPeer::stuff(frame)}), QList<QByteArray>{frame});
}

void TestTcpServer::settingsWrittenBack()
{
    QSettings& s = *pGetIniSettings();
    // Drops the port 0 that init has set, so that readSettings finds no value and must use and
    // store its defaults.
    s.remove(QStringLiteral("CServerConnection"));
    CServerConnection::readSettings();
    QCOMPARE(CServerConnection::config().u16TcpPort, u16_t(1753));
    QCOMPARE(CServerConnection::config().strListenAddress, QStringLiteral("127.0.0.1"));
    QCOMPARE(s.value(QStringLiteral("CServerConnection/u16TcpPort")).toInt(), 1753);
    QCOMPARE(s.value(QStringLiteral("CServerConnection/strListenAddress")).toString(), QStringLiteral("127.0.0.1"));
    QVERIFY(s.contains(QStringLiteral("CServerConnection/strListenAddress-comment")));
    QVERIFY(!s.contains(QStringLiteral("CServerConnection/u16TcpPort-comment")));
}

// A port beyond 16 bits is refused: the default port is used, the file keeps its text.
void TestTcpServer::portBeyondSixteenBitsIsRefused()
{
    QSettings& s = *pGetIniSettings();
    // Cut to 16 bits, 70000 would become 4464, a valid port that nobody asked for. The test
    // expects the default 1753 instead.
    s.setValue(QStringLiteral("CServerConnection/u16TcpPort"), 70000);
    const qint64 m = LogCapture::mark();
    CServerConnection::readSettings();
    QCOMPARE(CServerConnection::config().u16TcpPort, u16_t(1753));
    QCOMPARE(s.value(QStringLiteral("CServerConnection/u16TcpPort")).toInt(), 70000);
    QCOMPARE(LogCapture::count(m, enLogItemConfig, enLogModeError,
                               QStringLiteral("INI-Error: u16TcpPort '70000' is no number of 0..65535; "
                                              "[CServerConnection]; 1753 used")),
             1);
}

void TestTcpServer::badListenAddressFallsBackToLoopback()
{
    pGetIniSettings()->setValue(QStringLiteral("CServerConnection/strListenAddress"), QStringLiteral("no.such"));
    CServerConnection::readSettings();
    // The mark comes after readSettings, so the one error counted is logged while the server is
    // being built, not while the settings are read.
    const qint64 m = LogCapture::mark();
    QScopedPointer<CServerConnection> pServer(newServer());
    QCOMPARE(
        LogCapture::countStartingWith(m, enLogItemCom, enLogModeError, QStringLiteral("INI-Error: strListenAddress")),
        1);
    QVERIFY(pServer->isListening());
    QCOMPARE(pServer->serverAddress(), QHostAddress(QHostAddress::LocalHost));
}

void TestTcpServer::listensOnLoopback()
{
    QScopedPointer<CServerConnection> pServer(newServer());
    QVERIFY(pServer->isListening());
    QCOMPARE(pServer->serverAddress(), QHostAddress(QHostAddress::LocalHost));
    // The configured port is 0, so this is the port the system picked. The clients ask the server
    // for it.
    QVERIFY(pServer->serverPort() != 0);
}

void TestTcpServer::portInUseLogsError()
{
    QScopedPointer<CServerConnection> pFirst(newServer());
    // The first server must stay alive until the end of the test, as it is what keeps the port
    // taken.
    pGetIniSettings()->setValue(QStringLiteral("CServerConnection/u16TcpPort"), pFirst->serverPort());
    CServerConnection::readSettings();
    const qint64 m = LogCapture::mark();
    QScopedPointer<CServerConnection> pSecond(newServer());
    QVERIFY(!pSecond->isListening());
    // The record's text is exactly the server's errorString. The second server still exists as an
    // object, it just does not listen.
    QCOMPARE(LogCapture::count(m, enLogItemCom, enLogModeError, pSecond->errorString()), 1);
}

void TestTcpServer::acceptsClientAndPassesBytes()
{
    QScopedPointer<CServerConnection> pServer(newServer());
    QSignalSpy posted(pServer.data(), &CServerConnection::sigPostEvent);
    QSignalSpy received(pServer.data(), &CServerConnection::sigEmpfange);
    QVERIFY(!pServer->boConnected());
    QTcpSocket* pClient = connectClient(pServer.data(), posted);
    QVERIFY(pClient);
    QVERIFY(pServer->boConnected());
    QCOMPARE(m_Events.size(), 1);
    QCOMPARE(int(m_Events.first()->type()), int(QLuEvent::EV_MNG_CONNECTION_ESTABLISHED));

    // The bytes leave the server as they came, whatever their framing.
    const QByteArray bytes = hex("02 41 03 02 42");
    pClient->write(bytes);
    QByteArray all;
    // TCP may deliver the bytes in several pieces, so they are put together from all signals
    // received. The sum starts afresh at each poll, or earlier pieces would count twice.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            all.clear();
            for (const QList<QVariant>& args : received)
                all += args.at(0).toByteArray();
            return all.size() >= bytes.size();
        }(),
        10000);
    QCOMPARE(all, bytes);
}

void TestTcpServer::secondClientRefused()
{
    QScopedPointer<CServerConnection> pServer(newServer());
    QSignalSpy posted(pServer.data(), &CServerConnection::sigPostEvent);
    QSignalSpy received(pServer.data(), &CServerConnection::sigEmpfange);
    QTcpSocket* pFirst = connectClient(pServer.data(), posted);
    QVERIFY(pFirst);
    QVERIFY(pServer->boConnected());

    const qint64 m = LogCapture::mark();
    QTcpSocket second;
    // Watches before the connection is made, so the server's quick close cannot be missed.
    QSignalSpy secondGone(&second, &QTcpSocket::disconnected);
    second.connectToHost(QHostAddress::LocalHost, pServer->serverPort());
    // Succeeds for a refused client as well, since the system accepts the connection before the
    // server decides. The refusal shows only in the disconnect that follows.
    QVERIFY(second.waitForConnected(10000));
    QTRY_VERIFY_WITH_TIMEOUT(secondGone.count() == 1, 10000);
    QCOMPARE(LogCapture::countStartingWith(m, enLogItemCom, enLogModeWarning,
                                           QStringLiteral("WARNING: Verbindung von 127.0.0.1 abgewiesen")),
             1);
    // Still only the first client's event: a refused client is logged but not announced.
    QCOMPARE(posted.count(), 1);

    // The first client keeps the link.
    QVERIFY(pServer->boConnected());
    pFirst->write(hex("02 41 03"));
    QTRY_VERIFY_WITH_TIMEOUT(received.count() >= 1, 10000);
    QCOMPARE(received.first().at(0).toByteArray(), hex("02 41 03"));
}

void TestTcpServer::deadClientMakesRoom()
{
    QScopedPointer<CServerConnection> pServer(newServer());
    QSignalSpy posted(pServer.data(), &CServerConnection::sigPostEvent);
    QTcpSocket* pFirst = connectClient(pServer.data(), posted);
    QVERIFY(pFirst);
    const qint64 m = LogCapture::mark();
    // A reset, as a failed keep-alive leaves it: the connection is gone without a goodbye.
    struct linger lin = {1, 0};
    ::setsockopt(int(pFirst->socketDescriptor()), SOL_SOCKET, SO_LINGER, &lin, sizeof(lin));
    // With SO_LINGER on and a time of 0, closing the socket sends a reset instead of the usual
    // orderly end. The option must therefore be set before this call.
    pFirst->abort();
    QTRY_VERIFY_WITH_TIMEOUT(!pServer->boConnected(), 10000);
    QCOMPARE(LogCapture::count(m, enLogItemCom, enLogModeSpare, QStringLiteral("Verbindung wurde Unterbrochen ")), 1);

    QVERIFY(connectClient(pServer.data(), posted));
    // One event for each of the two accepted clients; the loss of the first posted none.
    QCOMPARE(posted.count(), 2);
    QVERIFY(pServer->boConnected());
}

void TestTcpServer::acceptedClientHasKeepAlive()
{
    QScopedPointer<CServerConnection> pServer(newServer());
    QSignalSpy posted(pServer.data(), &CServerConnection::sigPostEvent);
    QVERIFY(connectClient(pServer.data(), posted));
    const QList<QTcpSocket*> sockets = pServer->findChildren<QTcpSocket*>();
    QCOMPARE(sockets.size(), 1);
    QCOMPARE(sockets.first()->socketOption(QAbstractSocket::KeepAliveOption).toInt(), 1);
    int idle = 0;
    socklen_t len = sizeof(idle);
    // Asks the system itself for the idle time, on the server's end of the connection, to show
    // that the value has reached the socket.
    QCOMPARE(::getsockopt(int(sockets.first()->socketDescriptor()), IPPROTO_TCP, TCP_KEEPIDLE, &idle, &len), 0);
    QCOMPARE(idle, CServerConnection::s_iKeepAliveIdleSecs);
}

void TestTcpServer::silentPeerDropped_data()
{
    // Ages and clock steps derive from the server's own limit, so the rows stay right if it
    // changes.
    const int limit = CServerConnection::s_iPeerSilenceLimitMs;
    QTest::addColumn<unsigned>("aged");
    QTest::addColumn<qint64>("move");
    QTest::addColumn<bool>("dropped");
    // Nothing came for the limit when the program's clock reaches it: whatever went out to
    // the peer meanwhile, it is dropped then, not a time-out after the next frame.
    QTest::newRow("silent for the limit") << unsigned(limit) << qint64(limit) << true;
    // Heard within the limit, the peer stays however far the program's clock moves.
    QTest::newRow("heard half the limit ago") << unsigned(limit / 2) << qint64(10) * limit << false;
    // The day is 86,400,000 ms. With nothing added, the system's true answer decides, and on the
    // loopback it is far below the limit.
    QTest::newRow("heard just now, a day goes by") << 0u << qint64(24) * 3600 * 1000 << false;
}

void TestTcpServer::silentPeerDropped()
{
    QFETCH(unsigned, aged);
    QFETCH(qint64, move);
    QFETCH(bool, dropped);
    QScopedPointer<CServerConnection> pServer(newServer());
    QSignalSpy posted(pServer.data(), &CServerConnection::sigPostEvent);
    QVERIFY(connectClient(pServer.data(), posted));
    const qint64 m = LogCapture::mark();
    // Must be set before the clock moves, because the server's check runs inside advanceClock. The
    // assertions follow directly, with no turn of the event loop between.
    s_uPeerAgedMs = aged;
    QLuTimerHandler::pGetTimerHandler()->advanceClock(move);
    QCOMPARE(pServer->boConnected(), !dropped);
    QCOMPARE(LogCapture::countStartingWith(m, enLogItemCom, enLogModeWarning,
                                           QStringLiteral("WARNING: von 127.0.0.1:")),
             dropped ? 1 : 0);
    if (!dropped)
        return;
    // The next peer gets the link at once, and is watched in its turn.
    s_uPeerAgedMs = 0;
    QVERIFY(connectClient(pServer.data(), posted));
    QCOMPARE(posted.count(), 2);
    // The step that dropped the first client leaves this one connected, as its age is no longer
    // raised. Nothing of the first client's silence is held against it.
    QLuTimerHandler::pGetTimerHandler()->advanceClock(move);
    QVERIFY(pServer->boConnected());
}

void TestTcpServer::heldClientReadOnRelease()
{
    QScopedPointer<CServerConnection> pServer(newServer());
    QSignalSpy posted(pServer.data(), &CServerConnection::sigPostEvent);
    QSignalSpy received(pServer.data(), &CServerConnection::sigEmpfange);
    QTcpSocket* pClient = connectClient(pServer.data(), posted);
    // Finds the server's end among the server's child objects, so it must come after the client
    // has been accepted. If that failed, the check below ends the test.
    QTcpSocket* pAccepted = pAcceptedSocket(pServer.data());
    QVERIFY(pClient && pAccepted);
    pServer->holdReceiving(true);
    const QByteArray bytes = encoded(everyByteFrame());
    pClient->write(bytes);
    // The server's socket has taken the bytes; held, the server hands on none of them.
    QVERIFY(QTest::qWaitFor([&] { return pAccepted->bytesAvailable() >= bytes.size(); }, 10000));
    QCOMPARE(received.count(), 0);
    // No readyRead comes again for bytes already taken: the release hands them on itself.
    pServer->holdReceiving(false);
    // No event loop runs between the release and this check, so the signal is emitted within
    // holdReceiving itself, with all the waiting bytes in one piece.
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toByteArray(), bytes);
}

void TestTcpServer::heldClientPushedBack()
{
    QScopedPointer<CServerConnection> pServer(newServer());
    QSignalSpy posted(pServer.data(), &CServerConnection::sigPostEvent);
    QTcpSocket* pClient = connectClient(pServer.data(), posted);
    QTcpSocket* pAccepted = pAcceptedSocket(pServer.data());
    QVERIFY(pClient && pAccepted);
    QByteArray all;
    connect(pServer.data(), &CServerConnection::sigEmpfange, this, [&all](const QByteArray& bytes) { all += bytes; });
    pServer->holdReceiving(true);
    // More than the system's buffers of both ends together hold.
    QByteArray flood(8 * 1024 * 1024, '\0');
    // The pattern repeats every 251 bytes, which fits no power-of-two block. If a block of 65536
    // bytes were lost, the pattern behind it would be shifted by 25, and the final comparison
    // would fail.
    for (int i = 0; i < flood.size(); ++i)
        flood[i] = char(i % 251);
    pClient->write(flood);
    // Held, the server takes no more than one read's worth: the client has to keep the rest.
    QVERIFY(!QTest::qWaitFor([&] { return pClient->bytesToWrite() == 0; }, 2000));
    QVERIFY(pAccepted->bytesAvailable() <= CServerConnection::s_i64ReadBufferBytes);
    QVERIFY(all.isEmpty());
    pServer->holdReceiving(false);
    QVERIFY(boBusySpin([&] { return all.size() >= flood.size(); }, 60000));
    // The wait checks only the amount; this checks that nothing was lost, doubled or put out of
    // order while the server was held.
    QVERIFY(all == flood);
}

void TestTcpServer::sendWritesToClient()
{
    QScopedPointer<CServerConnection> pServer(newServer());
    QSignalSpy posted(pServer.data(), &CServerConnection::sigPostEvent);
    QTcpSocket* pClient = connectClient(pServer.data(), posted);
    QVERIFY(pClient);
    const QByteArray bytes = encoded(everyByteFrame());
    const qint64 m = LogCapture::mark();
    pServer->Send(bytes, true);
    QByteArray got;
    // The macro evaluates this again at each poll. readAll takes the bytes out of the socket, so
    // each poll adds only new ones.
    QTRY_VERIFY_WITH_TIMEOUT((got += pClient->readAll()).size() >= bytes.size(), 10000);
    QCOMPARE(got, bytes);
    QCOMPARE(LogCapture::countStartingWith(m, enLogItemCom, enLogModeExtraVerbose, QStringLiteral("Tx I2C Msg 02 ")),
             1);
    // Every byte value is in the frame: its dump shows the upper-case digits.
    for (const QLuBasicLogger& record : LogCapture::since(m)) {
        // Records that are no dump are passed over. FE tells the two cases apart, as it consists
        // of letters only and travels unescaped.
        if (record.text().startsWith(QStringLiteral("Tx I2C Msg ")))
            QVERIFY2(record.text().contains(QStringLiteral(" FE ")) && !record.text().contains(QStringLiteral(" fe ")),
                     qPrintable(record.text()));
    }
}

void TestTcpServer::sendWithoutClient_data()
{
    QTest::addColumn<bool>("log");
    QTest::newRow("logged") << true;
    QTest::newRow("silent") << false;
}

void TestTcpServer::sendWithoutClient()
{
    QFETCH(bool, log);
    QScopedPointer<CServerConnection> pServer(newServer());
    const qint64 m = LogCapture::mark();
    // The flag decides only whether the failure is logged: with false, the same call leaves no
    // such error.
    pServer->Send(hex("02 4A FE 03"), log);
    QCOMPARE(LogCapture::count(m, enLogItemCom, enLogModeError, cNoConnection + QStringLiteral("02 4A FE 03")),
             log ? 1 : 0);
}

void TestTcpServer::sendAfterClientGone()
{
    QScopedPointer<CServerConnection> pServer(newServer());
    QSignalSpy posted(pServer.data(), &CServerConnection::sigPostEvent);
    QTcpSocket* pClient = connectClient(pServer.data(), posted);
    QVERIFY(pClient);
    pClient->disconnectFromHost();
    // The server learns of the disconnect through the event loop. A Send before that would still
    // find a client, and the error would not appear.
    QTRY_VERIFY_WITH_TIMEOUT(!pServer->boConnected(), 10000);
    const qint64 m = LogCapture::mark();
    pServer->Send(hex("02 4A FE 03"), true);
    QCOMPARE(LogCapture::count(m, enLogItemCom, enLogModeError, cNoConnection + QStringLiteral("02 4A FE 03")), 1);
}

// A PIN-code record whose PIN the stuffing escapes (0x0203, 515): the dump of the stuffed frame
// shows each hidden byte, the PIN's and the CRC's, as one "**", so that neither an escape nor
// the dump's length tells what they are; the record's other bytes keep their escapes.
void TestTcpServer::stuffedDumpHidesTheEscapesOfASecret()
{
    QScopedPointer<CServerConnection> pServer(newServer());
    const QByteArray frame = BauTestPeer::configFrame(8, hex("C0 04 02 03 03 01 02 00 05"));
    const qint64 m = LogCapture::mark();
    // With no client connected, the dump appears in the error text, so the masking can be tested
    // without a socket.
    pServer->Send(encoded(frame), true);
    // Traced from the payload: 02 03 is the PIN and travels as 1B F1 1B F2, shown as two pairs of
    // stars. The next 03 and the later 02 belong to other fields and stay visible as 1B F2 and 1B
    // F1.
    QCOMPARE(
        LogCapture::count(m, enLogItemCom, enLogModeError,
                          cNoConnection
                              + QStringLiteral("02 BC 21 F5 00 0C 00 08 00 C0 04 ** ** 1B F2 01 1B F1 00 05 ** ** 03")),
        1);
}

void TestTcpServer::clientThatDoesNotReadDropped()
{
    QScopedPointer<CServerConnection> pServer(newServer());
    QSignalSpy posted(pServer.data(), &CServerConnection::sigPostEvent);
    BauTestPeer stuck;
    QVERIFY(stuck.boConnectWithReceiveBuffer(pServer->serverPort(), 4096));
    // The event loop must turn here for the server to accept this client, because the loop below
    // gives it no further chance.
    QTRY_VERIFY_WITH_TIMEOUT(posted.count() == 1, 10000);
    stuck.stopReading();
    // Without a turn of the event loop the client can take nothing: what the system's buffers
    // do not hold waits in the server's, until the limit drops the client.
    const QByteArray chunk(64 * 1024, '\x55');
    const qint64 m = LogCapture::mark();
    qint64 sent = 0;
    // The bound of 64 MiB, 1024 chunks, ends the loop if the server never drops the client, so the
    // test fails instead of running on.
    while (pServer->boConnected() && sent < 64 * 1024 * 1024) {
        pServer->Send(chunk, false);
        sent += chunk.size();
    }
    QVERIFY2(!pServer->boConnected(), "the client that does not read kept the link");
    // The port and the number of waiting bytes differ from run to run, so they are matched as
    // digits, while the anchors hold the rest of the text exactly.
    const QRegularExpression dropped(
        QStringLiteral("^WARNING: 127\\.0\\.0\\.1:\\d+ liest nicht, \\d+ Bytes warten; Verbindung wird getrennt$"));
    QStringList warnings;
    for (const QLuBasicLogger& record : LogCapture::since(m)) {
        if (record.item() == enLogItemCom && record.mode() == enLogModeWarning)
            warnings << record.text();
    }
    // Sending stops with the drop, so a single warning is expected, however many chunks went
    // before it.
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(dropped.match(warnings.first()).hasMatch(), qPrintable(warnings.first()));
    // The link is free for the next client.
    QVERIFY(connectClient(pServer.data(), posted));
    QVERIFY(pServer->boConnected());
}

// Runs the tests with an event loop but without a GUI, which the sockets and signals here do not
// need. The moc output is included below because the class with Q_OBJECT is declared in a source
// file.
QTEST_GUILESS_MAIN(TestTcpServer)
#include "tst_tcpserver.moc"

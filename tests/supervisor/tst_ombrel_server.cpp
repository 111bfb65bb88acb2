/*
 * Drives a CServerConnection over real local TCP sockets, with the test process registered as the
 * display program. Bytes written by a client socket pass through decoder and parser and come out
 * as events at a sink object, which the tests compare with the expected list. Qt Test runs init()
 * and cleanup() around each data row, so a fresh sink, parser and listening server exist every
 * time, while the decoder, encoder and port are shared by the whole run. Results arrive through
 * the event loop, hence the waiting checks after network traffic.
 */
#include "cconnection.h"
#include "cpducoder.h"
#include "cpduparser.h"
#include "cstatemachine.h"
#include "supervisor/MessageCapture.h"
#include "support/ReservedPort.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

namespace {

// QObject::event() hands just the types from QEvent::User upwards to customEvent(), so Qt's own
// events stay out of the list. The types are kept in delivery order.
class EventSink : public QObject
{
public:
    QList<int> m_lstEvents;

protected:
    void customEvent(QEvent* pEvent) override { m_lstEvents << pEvent->type(); }
};

// What the server posts about the display program's PDUs, without the connection notice.
QList<int> pduEvents(const QList<int>& lstEvents)
{
    // Works on a copy: the sink's own list must keep the connection notices, which
    // secondClientIsRefused() counts.
    QList<int> lst = lstEvents;
    lst.removeAll(CStateMachine::MSG_EVENT_ESTABLISHED);
    return lst;
}

} // namespace

class TestOmbrelServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void reads_data();
    void reads();
    void liveSignalRequests();
    void secondClientIsRefused();
    void nextConnectionStartsAFreshFrame();
    void peerClosing();
    void closeIsNoError();
    void listenFailures();
    void portFromEnvironment_data();
    void portFromEnvironment();
    void hexString();

private:
    void connectClient(QTcpSocket& client);

    EventSink* m_pSink = nullptr;
    CPDUDecoder m_decoder;
    CPDUEncoder m_encoder;
    CPDUParser* m_pParser = nullptr;
    CServerConnection* m_pServer = nullptr;
    ReservedPort m_port;
};

void TestOmbrelServer::init()
{
    QVERIFY(m_port.u16Port() != 0);
    m_pSink = new EventSink;
    // The decoder outlives a single test, so bytes of an unfinished frame from the previous one
    // are dropped here.
    m_decoder.reset();
    m_pParser = new CPDUParser(m_pSink);
    m_pServer = new CServerConnection(m_pSink, m_decoder, m_encoder, *m_pParser, 0, m_port.u16Port());
    // The test itself plays the display program.
    m_pServer->setDisplayProgram(QCoreApplication::applicationPid());
    QCOMPARE(m_pServer->connectTaveroApp(), 0);
}

void TestOmbrelServer::cleanup()
{
    // Closed while the sink that server and parser were given still exists.
    m_pServer->close();
    delete m_pSink;
}

void TestOmbrelServer::connectClient(QTcpSocket& client)
{
    client.connectToHost(QHostAddress::LocalHost, m_port.u16Port());
    QVERIFY(client.waitForConnected(10000));
    // The operating system completes a connect before the server has accepted it, so
    // waitForConnected() is not enough; the notice in the sink shows that the server has taken the
    // client.
    QTRY_VERIFY_WITH_TIMEOUT(m_pSink->m_lstEvents.contains(CStateMachine::MSG_EVENT_ESTABLISHED), 10000);
}

void TestOmbrelServer::reads_data()
{
    QTest::addColumn<QList<QByteArray>>("writes");
    QTest::addColumn<QList<int>>("events");

    const int ready = CStateMachine::MSG_EVENT_APP_READY;
    const int shutdown = CStateMachine::MSG_EVENT_APP_SHUTDOWN;
    // 02 opens a frame and 03 ends it. 02 01 00 00 03 gives ready and 02 01 00 01 03 gives
    // shutdown, so these ten bytes must give both, in that order.
    QTest::newRow("two frames in one write")
        << QList<QByteArray>{QByteArray::fromHex("02010000030201000103")} << QList<int>{ready, shutdown};
    QTest::newRow("frame split over two writes")
        << QList<QByteArray>{QByteArray::fromHex("020100"), QByteArray::fromHex("0103")} << QList<int>{shutdown};
    // Four frames of five bytes make 20 bytes in one write.
    QTest::newRow("more than sixteen bytes at once")
        << QList<QByteArray>{QByteArray::fromHex("0201000003").repeated(4)} << QList<int>(4, ready);
    // The 02 is followed by 20 filler bytes before its 03; the valid frame right behind it must
    // still be recognised.
    QTest::newRow("an overlong frame is dropped, the next is taken")
        << QList<QByteArray>{QByteArray::fromHex("02") + QByteArray(20, 'A') + QByteArray::fromHex("030201000103")}
        << QList<int>{shutdown};
}

void TestOmbrelServer::reads()
{
    QFETCH(QList<QByteArray>, writes);
    QFETCH(QList<int>, events);

    MessageCapture capture;
    QTcpSocket client;
    connectClient(client);
    for (const QByteArray& baWrite : writes) {
        client.write(baWrite);
        QVERIFY(client.waitForBytesWritten(10000));
        // Runs the event loop so the server can read this part by itself; without the pause two
        // writes could arrive as one.
        QTest::qWait(20);
    }
    QTRY_COMPARE_WITH_TIMEOUT(pduEvents(m_pSink->m_lstEvents).size(), events.size(), 10000);
    QCOMPARE(pduEvents(m_pSink->m_lstEvents), events);
}

void TestOmbrelServer::liveSignalRequests()
{
    // Without a client the request fails with -1 and adds nothing to the bytes expected below.
    QCOMPARE(m_pServer->GetLiveSignal(), -1);
    QTcpSocket client;
    connectClient(client);
    QCOMPARE(m_pServer->GetLiveSignal(), 0);
    QCOMPARE(m_pServer->GetLiveSignal(), 0);
    // Two frames of 5 and 6 bytes: where the first request has 01, the second has the pair 1B F1.
    const QByteArray baExpected = QByteArray::fromHex("020001000302001BF10003");
    QByteArray baReceived;
    // TCP may deliver the 11 bytes in pieces, so each repeated evaluation of the condition appends
    // what has come in since.
    QTRY_VERIFY_WITH_TIMEOUT((baReceived += client.readAll()).size() >= baExpected.size(), 10000);
    QCOMPARE(baReceived.toHex(' '), baExpected.toHex(' '));

    client.write(QByteArray::fromHex("021BF21BF10003"));
    QTRY_COMPARE_WITH_TIMEOUT(pduEvents(m_pSink->m_lstEvents), QList<int>{CStateMachine::MSG_EVENT_APP_REC_LIVESIGNAL},
                              10000);
}

void TestOmbrelServer::secondClientIsRefused()
{
    MessageCapture capture;
    QTcpSocket client;
    connectClient(client);
    QTcpSocket intruder;
    intruder.connectToHost(QHostAddress::LocalHost, m_port.u16Port());
    // Connecting succeeds even for a refused client; the refusal shows later, as a disconnect.
    QVERIFY(intruder.waitForConnected(10000));
    // A shutdown frame: had it been taken, the event list below would hold more than the ready
    // report.
    intruder.write(QByteArray::fromHex("0201000103"));
    QTRY_COMPARE_WITH_TIMEOUT(intruder.state(), QAbstractSocket::UnconnectedState, 10000);

    client.write(QByteArray::fromHex("0201000003"));
    QTRY_COMPARE_WITH_TIMEOUT(pduEvents(m_pSink->m_lstEvents), QList<int>{CStateMachine::MSG_EVENT_APP_READY}, 10000);
    QCOMPARE(m_pSink->m_lstEvents.count(CStateMachine::MSG_EVENT_ESTABLISHED), 1);
    QCOMPARE(client.state(), QAbstractSocket::ConnectedState);
    QVERIFY(capture.texts(QtWarningMsg).join('\n').contains(QStringLiteral("further client refused")));
}

void TestOmbrelServer::nextConnectionStartsAFreshFrame()
{
    // What an earlier display program left half-sent must not become part of a PDU now.
    QByteArray baHalf = QByteArray::fromHex("02011B");
    QByteArray baPdu;
    // Fed directly to the shared decoder, after init() has reset it and before a client connects.
    // False means no complete frame yet.
    QVERIFY(!m_decoder.decoder(baHalf, baPdu));

    QTcpSocket client;
    connectClient(client);
    // Joined to the old half this would complete the frame 02 01 1B F2 00 00 03. On its own it
    // lacks the opening 02 and must give no event.
    client.write(QByteArray::fromHex("F2000003"));
    client.write(QByteArray::fromHex("0201000003"));
    QTRY_COMPARE_WITH_TIMEOUT(pduEvents(m_pSink->m_lstEvents), QList<int>{CStateMachine::MSG_EVENT_APP_READY}, 10000);
}

void TestOmbrelServer::peerClosing()
{
    MessageCapture capture;
    QSignalSpy errors(m_pServer, &CServerConnection::sigError);
    QTcpSocket client;
    connectClient(client);
    client.disconnectFromHost();
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 10000);
    // Matches one whole message, not a part of it, so it depends on Qt's exact error text and the
    // quotes added when it is logged.
    QVERIFY(capture.texts(QtWarningMsg)
                .contains(QStringLiteral(
                    "\"The remote host closed the connection. Note that the client socket (i.e., this socket) "
                    "will be closed after the remote close notification has been sent.\"")));
}

void TestOmbrelServer::closeIsNoError()
{
    QSignalSpy errors(m_pServer, &CServerConnection::sigError);
    QTcpSocket client;
    connectClient(client);
    m_pServer->close();
    QTRY_COMPARE_WITH_TIMEOUT(client.state(), QAbstractSocket::UnconnectedState, 10000);
    // Lets an error signal still on its way arrive before the count is checked.
    QCoreApplication::processEvents();
    QCOMPARE(errors.size(), 0);
    QVERIFY(!m_pServer->isListening());
}

void TestOmbrelServer::listenFailures()
{
    MessageCapture capture;
    // This server has been listening since init(), so a repeated call must fail; the second server
    // below fails because the port is taken. Each failure logs one critical message.
    QCOMPARE(m_pServer->connectTaveroApp(), -1);

    CServerConnection second(m_pSink, m_decoder, m_encoder, *m_pParser, 0, m_port.u16Port());
    QCOMPARE(second.connectTaveroApp(), -1);
    QVERIFY(!second.isListening());
    QCOMPARE(capture.texts(QtCriticalMsg).size(), 2);
}

void TestOmbrelServer::portFromEnvironment_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("port");
    QTest::addColumn<QStringList>("warnings");

    const QStringList kept{QStringLiteral("OMBREL_PORT: not a port from 1 to 65535, 1754 kept")};
    // A null value stands for a variable that is not set, which keeps 1754 without a warning.
    QTest::newRow("unset") << QByteArray() << 1754 << QStringList();
    QTest::newRow("a port") << QByteArray("1755") << 1755 << QStringList();
    QTest::newRow("the highest port") << QByteArray("65535") << 65535 << QStringList();
    QTest::newRow("zero") << QByteArray("0") << 1754 << kept;
    // One above the 16-bit range: cut to 16 bits it would become 0, so the check has to come
    // before the narrowing.
    QTest::newRow("beyond the ports") << QByteArray("65536") << 1754 << kept;
    QTest::newRow("negative") << QByteArray("-1") << 1754 << kept;
    QTest::newRow("no number") << QByteArray("port") << 1754 << kept;
}

void TestOmbrelServer::portFromEnvironment()
{
    QFETCH(QByteArray, value);
    QFETCH(int, port);
    QFETCH(QStringList, warnings);

    if (value.isEmpty())
        qunsetenv("OMBREL_PORT");
    else
        qputenv("OMBREL_PORT", value);
    MessageCapture capture;
    const sOmbrelSettings_t settings = sOmbrelSettings_t::fromEnvironment();
    // Removed before the comparisons, since a failing QCOMPARE returns at once and would leave the
    // variable set for later tests.
    qunsetenv("OMBREL_PORT");
    QCOMPARE(int(settings.u16Port), port);
    QCOMPARE(capture.texts(QtWarningMsg), warnings);
}

void TestOmbrelServer::hexString()
{
    // Upper-case digits with single spaces between bytes and none at the end; empty input gives an
    // empty string.
    QCOMPARE(getHexString(QByteArray::fromHex("02001BF10003")), QStringLiteral("02 00 1B F1 00 03"));
    QCOMPARE(getHexString(QByteArray()), QString());
}

QTEST_GUILESS_MAIN(TestOmbrelServer)
#include "tst_ombrel_server.moc"

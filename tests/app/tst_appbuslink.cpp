#include <QRegularExpression>
#include <QTcpSocket>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/TaveroRun.h"
#include "support/BauTestPeer.h"

// The real display program with its bus link over TCP, driven by the bus access unit peer.
class TestAppBusLink : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void acceptsPeerAndRefusesSecond();
    void peerThatResetsServedAtOnce();
    void frameSplitAtEveryByteArrives();
    void framesBackToBackArrive();
    void corruptedFrameRefused_data();
    void corruptedFrameRefused();
    void valueReachesModelHandler();
    void configuredValuesAndWrites();

private:
    // Waits until the log holds the pattern at least n times.
    bool boWaitForLog(const QRegularExpression& pattern, int n = 1, int timeoutMs = 30000) const
    {
        return m_run->boWaitForLog(pattern, n, timeoutMs);
    }
    static QRegularExpression pingRecord(int info);
    // Writes the bytes and lets the program read them before the next ones.
    void sendFlushed(const QByteArray& bytes);
};

namespace {
const quint8 cSystemChannel = 7;
}

void TestAppBusLink::init()
{
    QVERIFY(boInitRun());
    QVERIFY(boStartWithPeer());
    QVERIFY(boWaitForLog(QRegularExpression(QStringLiteral("EV_MNG_CONNECTION_ESTABLISHED Event Name"))));
    // The bus access unit announces itself, so that its DataIO frames are read.
    m_peer->sendFrame(BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType));
}

void TestAppBusLink::cleanup()
{
    cleanupRun(6000);
}

QRegularExpression TestAppBusLink::pingRecord(int info)
{
    return QRegularExpression(QStringLiteral("Ping fuer: 0x\\w\\w von: 0x20 mit Info: %1(?!\\d)").arg(info),
                              QRegularExpression::CaseInsensitiveOption);
}

void TestAppBusLink::sendFlushed(const QByteArray& bytes)
{
    m_peer->sendWire(bytes);
    // Give the program a read of its own for these bytes: a pause, not a wait for an event, since
    // a cut frame shows nothing, and a Ping to settle the program would join the cut frame.
    QTest::qWait(20);
}

void TestAppBusLink::acceptsPeerAndRefusesSecond()
{
    QTcpSocket second;
    QSignalSpy gone(&second, &QTcpSocket::disconnected);
    second.connectToHost(QHostAddress::LocalHost, m_u16Port);
    QVERIFY(second.waitForConnected(10000));
    QVERIFY(boWaitFor([&] { return gone.count() == 1; }, 30000));
    QVERIFY(
        boWaitForLog(QRegularExpression(QStringLiteral("WARNING: Verbindung von 127\\.0\\.0\\.1 abgewiesen, es besteht "
                                                       "bereits eine Verbindung mit 127\\.0\\.0\\.1:\\d+ "))));
    // The first peer still has the link.
    QVERIFY(m_peer->boConnected());
    m_peer->sendFrame(BauTestPeer::pingFrame(77));
    QVERIFY(boWaitForLog(pingRecord(77)));
    QCOMPARE(m_run->log().count(QStringLiteral("EV_MNG_CONNECTION_ESTABLISHED Event Name")), 1);
}

void TestAppBusLink::peerThatResetsServedAtOnce()
{
    // The program may hear of the new connection before it hears of the reset: every try
    // must find the link free all the same.
    const QString established = QStringLiteral("EV_MNG_CONNECTION_ESTABLISHED Event Name");
    const QString refused = QStringLiteral(" abgewiesen, es besteht bereits eine Verbindung");
    const int tries = 20;
    for (int i = 1; i <= tries; ++i) {
        m_peer->resetConnection();
        QVERIFY(m_peer->boConnect(m_u16Port));
        // Served or refused, the program tells which.
        QVERIFY(boWaitFor(
            [&] {
                const QString log = m_run->log();
                return log.count(established) > i || log.contains(refused);
            },
            30000));
        QVERIFY2(!m_run->log().contains(refused), qPrintable(QStringLiteral("try %1 refused").arg(i)));
    }
    const QString log = m_run->log();
    QCOMPARE(log.count(established), tries + 1);
    // Each gone peer was dropped with its record before the next one was served.
    QCOMPARE(log.count(QStringLiteral("Verbindung wurde Unterbrochen  [")), tries);
    // The last one has the link.
    m_peer->sendFrame(BauTestPeer::pingFrame(78));
    QVERIFY(boWaitForLog(pingRecord(78)));
}

void TestAppBusLink::frameSplitAtEveryByteArrives()
{
    // The info 0x1B02 puts two escapes into the stuffed frame.
    const int base = 0x1B02;
    const QByteArray wire = BauTestPeer::stuff(BauTestPeer::pingFrame(quint16(base)));
    for (int cut = 1; cut < wire.size(); ++cut) {
        QByteArray w = BauTestPeer::stuff(BauTestPeer::pingFrame(quint16(base + cut)));
        sendFlushed(w.left(cut));
        sendFlushed(w.mid(cut));
    }
    for (int cut = 1; cut < wire.size(); ++cut)
        QVERIFY2(boWaitForLog(pingRecord(base + cut)), qPrintable(QStringLiteral("cut at %1").arg(cut)));
}

void TestAppBusLink::framesBackToBackArrive()
{
    QByteArray wire;
    for (int i = 0; i < 40; ++i)
        wire += BauTestPeer::stuff(BauTestPeer::pingFrame(quint16(500 + i)));
    m_peer->sendWire(wire);
    for (int i = 0; i < 40; ++i)
        QVERIFY2(boWaitForLog(pingRecord(500 + i)), qPrintable(QString::number(i)));
}

void TestAppBusLink::corruptedFrameRefused_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("record");
    QByteArray crc = BauTestPeer::pingFrame(4242);
    crc[crc.size() - 1] = char(crc.at(crc.size() - 1) ^ 0x5A);
    QByteArray length = BauTestPeer::pingFrame(4242);
    length.insert(7, char(0x00));
    QTest::newRow("crc") << crc << QStringLiteral("ERROR: Rx wrong I2C message (CRC check failed) ");
    QTest::newRow("length") << length << QStringLiteral("ERROR: Rx wrong I2C message (length check failed) ");
    QTest::newRow("short") << BauTestPeer::pingFrame(4242).left(6)
                           << QStringLiteral("ERROR: Rx wrong I2C message (to short to be valid) ");
}

void TestAppBusLink::corruptedFrameRefused()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, record);
    m_peer->sendFrame(frame);
    // A sound frame behind it still arrives, and the refused one left no event.
    m_peer->sendFrame(BauTestPeer::pingFrame(4343));
    QVERIFY(boWaitForLog(pingRecord(4343)));
    QCOMPARE(m_run->log().count(record), 1);
    QCOMPARE(m_run->log().count(pingRecord(4242)), 0);
}

void TestAppBusLink::valueReachesModelHandler()
{
    // No model has channel 9: the value reaches the model handler, which says so.
    m_peer->sendFrame(BauTestPeer::valueFrame(9, 1, QByteArray(1, char(1))));
    QVERIFY(boWaitForLog(QRegularExpression(QStringLiteral("WARNING: Channel 9 nicht konfiguriert"))));
}

void TestAppBusLink::configuredValuesAndWrites()
{
    m_peer->playStartup({{cSystemChannel, BauTestPeer::systemRecord()}});
    QVERIFY(boWaitForLog(QRegularExpression(QStringLiteral("schicke QLuMngDataSystemRunEvent"))));
    QCOMPARE(m_run->log().count(QStringLiteral("ERROR: ignoring unexpected config event")), 0);

    // The proximity switch (index 1) of the system model takes the value.
    m_peer->sendFrame(BauTestPeer::valueFrame(cSystemChannel, 1, QByteArray(1, char(1))));
    QVERIFY(boWaitForLog(QRegularExpression(QStringLiteral("Rx-Dpt"))));
    QCOMPARE(m_run->log().count(QStringLiteral("Channel %1 nicht konfiguriert").arg(cSystemChannel)), 0);

    // The time goes out once a minute as a write of index 3 to the bus access unit.
    QVERIFY(m_run->boMoveClock(61000));
    const QByteArray write = m_peer->waitForFrame(
        [](const QByteArray& f) {
            const QByteArray p = BauTestPeer::payload(f);
            return BauTestPeer::u8Service(f) == 5 && BauTestPeer::u8Destination(f) == BauTestPeer::s_ucBauAddress
                && BauTestPeer::u8At(p, 1) == cSystemChannel && BauTestPeer::u8At(p, 2) == 3;
        },
        0, 10000);
    QVERIFY2(!write.isEmpty(), "no time write");
    QVERIFY(BauTestPeer::boFrameSound(write));
    QCOMPARE(BauTestPeer::u8Source(write), quint8(BauTestPeer::s_ucDisplayAddress | 1));
}

QTEST_GUILESS_MAIN(TestAppBusLink)
#include "tst_appbuslink.moc"

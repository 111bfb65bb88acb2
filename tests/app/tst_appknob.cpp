#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

#include <algorithm>

#include "app/TaveroRun.h"
#include "support/BauTestPeer.h"

// The real program with its bus link over TCP; the peer plays the bus access unit and the
// knob module, which the program has to find and configure.
class TestAppKnob : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void configuredOnKnobHello();
    void pingsUntilKnobAnswers();
    void otherHelloKeepsPinging();
    void configuredAgainOnRun();
    void restartSearchesAgain();

private:
    bool boWaitForLog(const QRegularExpression& pattern, int n = 1, int timeoutMs = 30000);
    // Waits for the next knob configuration or broadcast Ping from frame number from on.
    QByteArray waitForConfig(int from, int timeoutMs = 20000);
    QByteArray waitForBroadcastPing(int from, int timeoutMs);
    int configCount() const;
    // The bus access unit's start-up with the system record, then the knob module's Hello;
    // returns once the configuration went out.
    void startUp();

    QScopedPointer<TaveroRun> m_run;
    QScopedPointer<BauTestPeer> m_peer;
};

namespace {
const quint8 cSystemChannel = 7;
// Data I/O write with primitive 0 to channel 0, index 0: the 16-bit value 130, the 8-bit value 1.
const QByteArray cConfigPayload = QByteArray::fromHex("000000008201");
// The knob search runs every 10 s; one period and the event queue's share.
const int cPingWaitMs = 25000;
const QRegularExpression cDropped(QStringLiteral(
    "QLuI2CConfigDrehDrueckEvent Typ: 1603 kann nicht gesendet werden. Empfaenger-Adresse nicht bekannt"));

bool boIsConfig(const QByteArray& f)
{
    return BauTestPeer::u8Destination(f) == BauTestPeer::s_ucKnobAddress && BauTestPeer::u8Service(f) == 5
        && BauTestPeer::u8At(BauTestPeer::payload(f), 2) == 0;
}

bool boIsBroadcastPing(const QByteArray& f)
{
    return BauTestPeer::u8Destination(f) == 0 && BauTestPeer::u8Service(f) == 0
        && BauTestPeer::u8At(BauTestPeer::payload(f), 0) == 0x30;
}
}

void TestAppKnob::init()
{
    m_run.reset(new TaveroRun(5));
    QVERIFY(m_run->boValid());
    const quint16 port = BauTestPeer::u16FreePort();
    {
        QSettings ini(m_run->path("Tavero.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Application/boUseI2c"), false);
        ini.setValue(QStringLiteral("CServerConnection/u16TcpPort"), port);
    }
    QVERIFY(m_run->boStart());
    m_peer.reset(new BauTestPeer);
    QVERIFY(m_peer->boConnect(port));
    m_peer->setAutoConfirm(true);
    QVERIFY(boWaitForLog(QRegularExpression(QStringLiteral("EV_MNG_CONNECTION_ESTABLISHED Event Name"))));
}

void TestAppKnob::cleanup()
{
    if (QTest::currentTestFailed() && m_run && m_run->process()) {
        qWarning("program log:\n%s", qPrintable(m_run->log().right(8000)));
        // A supervisor link that some other process accepted on the fixed port ends the program with it.
        qWarning("program %s; supervisor link records: %d connected, %d ending",
                 m_run->process()->state() == QProcess::NotRunning ? "ended" : "running",
                 int(m_run->log().count(QStringLiteral("Port: 1754 verbunden"))),
                 int(m_run->log().count(QStringLiteral("Application wird beendet"))));
        if (m_peer) {
            for (const QByteArray& f : m_peer->frames())
                qWarning("%s", qPrintable(BauTestPeer::strDescribe(f)));
        }
    }
    m_peer.reset();
    m_run.reset();
}

bool TestAppKnob::boWaitForLog(const QRegularExpression& pattern, int n, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_run->log().count(pattern) >= n; }, timeoutMs);
}

QByteArray TestAppKnob::waitForConfig(int from, int timeoutMs)
{
    return m_peer->waitForFrame(boIsConfig, from, timeoutMs);
}

QByteArray TestAppKnob::waitForBroadcastPing(int from, int timeoutMs)
{
    return m_peer->waitForFrame(boIsBroadcastPing, from, timeoutMs);
}

int TestAppKnob::configCount() const
{
    return int(std::count_if(m_peer->frames().cbegin(), m_peer->frames().cend(), boIsConfig));
}

void TestAppKnob::startUp()
{
    m_peer->sendFrame(BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType));
    m_peer->sendFrame(BauTestPeer::clearFrame());
    m_peer->sendFrame(BauTestPeer::configFrame(cSystemChannel, BauTestPeer::systemRecord()));
    m_peer->sendFrame(BauTestPeer::runFrame(1));
    // The Run asks for the configuration before the module is known: it has nowhere to go.
    QVERIFY(boWaitForLog(cDropped));
    QCOMPARE(configCount(), 0);
    m_peer->sendFrame(BauTestPeer::knobHelloFrame());
    QVERIFY2(!waitForConfig(0).isEmpty(), "no knob configuration");
}

void TestAppKnob::configuredOnKnobHello()
{
    startUp();
    const QByteArray config = waitForConfig(0);
    QVERIFY(BauTestPeer::boFrameSound(config));
    QCOMPARE(BauTestPeer::u8Source(config), quint8(BauTestPeer::s_ucDisplayAddress | 1));
    QCOMPARE(quint8(config.at(2)), quint8(BauTestPeer::enServiceDataIo));
    QCOMPARE(BauTestPeer::payload(config).toHex(' '), cConfigPayload.toHex(' '));
    QVERIFY(boWaitForLog(QRegularExpression(QStringLiteral("DrehDrueckTyp 0x63430000 Adresse 0xbe erkannt "),
                                            QRegularExpression::CaseInsensitiveOption)));
    QTest::qWait(1000);
    QCOMPARE(configCount(), 1);
    QCOMPARE(m_run->log().count(cDropped), 1);
}

void TestAppKnob::pingsUntilKnobAnswers()
{
    m_peer->sendFrame(BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType));
    const QByteArray ping = waitForBroadcastPing(0, cPingWaitMs);
    QVERIFY2(!ping.isEmpty(), "no broadcast Ping for the knob module");
    QVERIFY(BauTestPeer::boFrameSound(ping));
    QCOMPARE(BauTestPeer::payload(ping).toHex(' '), QByteArray::fromHex("300000").toHex(' '));
    // The search goes on while nobody answers.
    const int second = int(m_peer->frames().indexOf(ping)) + 1;
    QVERIFY2(!waitForBroadcastPing(second, cPingWaitMs).isEmpty(), "the search stopped");

    const int from = m_peer->frames().size();
    m_peer->sendFrame(BauTestPeer::knobHelloFrame());
    const QByteArray config = waitForConfig(from);
    QVERIFY2(!config.isEmpty(), "no configuration on the knob module's Hello");
    QCOMPARE(BauTestPeer::payload(config).toHex(' '), cConfigPayload.toHex(' '));
    // Found: no more searching, for longer than a search period.
    const int afterConfig = m_peer->frames().size();
    QTest::qWait(cPingWaitMs);
    QVERIFY(waitForBroadcastPing(afterConfig, 0).isEmpty());
    QCOMPARE(configCount(), 1);
}

void TestAppKnob::otherHelloKeepsPinging()
{
    m_peer->sendFrame(BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType));
    QVERIFY(!waitForBroadcastPing(0, cPingWaitMs).isEmpty());
    // The display program's own device type from a unit at the module's address is not the module.
    const int from = m_peer->frames().size();
    QByteArray payload = QByteArray::fromHex("10634400000001");
    m_peer->sendFrame(BauTestPeer::frame(BauTestPeer::s_ucDisplayAddress, BauTestPeer::s_ucKnobAddress,
                                         BauTestPeer::enServiceDataSystem, payload));
    QVERIFY2(!waitForBroadcastPing(from, cPingWaitMs).isEmpty(), "the search stopped on a foreign Hello");
    QCOMPARE(configCount(), 0);
}

void TestAppKnob::configuredAgainOnRun()
{
    startUp();
    const int from = m_peer->frames().size();
    m_peer->sendFrame(BauTestPeer::clearFrame());
    m_peer->sendFrame(BauTestPeer::configFrame(cSystemChannel, BauTestPeer::systemRecord()));
    m_peer->sendFrame(BauTestPeer::runFrame(1));
    const QByteArray config = waitForConfig(from);
    QVERIFY2(!config.isEmpty(), "no configuration on the Run");
    QCOMPARE(BauTestPeer::payload(config).toHex(' '), cConfigPayload.toHex(' '));
    QVERIFY(BauTestPeer::boFrameSound(config));
    // The Run stopped the wait that the Clear started: nothing more after its 20 s.
    QTest::qWait(22000);
    QCOMPARE(configCount(), 2);
}

void TestAppKnob::restartSearchesAgain()
{
    startUp();
    const int from = m_peer->frames().size();
    m_peer->sendFrame(BauTestPeer::restartFrame());
    QVERIFY2(!waitForBroadcastPing(from, cPingWaitMs).isEmpty(), "no search after the Restart");
    const int again = m_peer->frames().size();
    m_peer->sendFrame(BauTestPeer::knobHelloFrame());
    QVERIFY2(!waitForConfig(again).isEmpty(), "no configuration after the new Hello");
}

QTEST_GUILESS_MAIN(TestAppKnob)
#include "tst_appknob.moc"

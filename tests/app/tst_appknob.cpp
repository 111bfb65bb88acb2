#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

#include "app/AppFixture.h"
#include "app/TaveroRun.h"
#include "support/BauTestPeer.h"

// The real program with its bus link over TCP; the peer plays the bus access unit and the
// knob module, which the program has to find and configure.
class TestAppKnob : public QObject, protected AppFixture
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
    bool boWaitForLog(const QRegularExpression& pattern, int n = 1, int timeoutMs = 30000) const
    {
        return m_run->boWaitForLog(pattern, n, timeoutMs);
    }
    // Waits for the next knob configuration or broadcast Ping from frame number from on.
    QByteArray waitForConfig(int from, int timeoutMs = 20000);
    QByteArray waitForBroadcastPing(int from, int timeoutMs);
    // Moves the program's clock on in small steps until a broadcast Ping from frame number
    // from on came, at most by maxMs.
    bool boPingWithin(int from, int maxMs);
    // A broadcast Ping from frame number from on, once the search period is over and not before.
    void pingAfterPeriod(int from);
    int configCount() const;
    // The bus access unit's start-up with the system record, then the knob module's Hello;
    // returns once the configuration went out.
    void startUp();
};

namespace {
const quint8 cSystemChannel = 7;
// Data I/O write with primitive 0 to channel 0, index 0: the 16-bit value 130, the 8-bit value 1.
const QByteArray cConfigPayload = QByteArray::fromHex("000000008201");
// The knob search runs every 10 s.
const int cPingPeriodMs = 10000;
// Time for a frame the program sends now to reach the peer.
const int cFrameWaitMs = 5000;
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
    QVERIFY(boInitRun());
    // The periods pass only as the tests move the clock, however long the program takes.
    m_run->standClockStill();
    QVERIFY(boStartWithPeer());
    m_peer->setAutoConfirm(true);
    QVERIFY(boWaitForLog(QRegularExpression(QStringLiteral("EV_MNG_CONNECTION_ESTABLISHED Event Name"))));
}

void TestAppKnob::cleanup()
{
    if (QTest::currentTestFailed() && m_run && m_run->process()) {
        qWarning("program %s", m_run->process()->state() == QProcess::NotRunning ? "ended" : "running");
        if (m_peer) {
            for (const QByteArray& f : m_peer->frames())
                qWarning("%s", qPrintable(BauTestPeer::strDescribe(f)));
        }
    }
    cleanupRun(8000);
}

QByteArray TestAppKnob::waitForConfig(int from, int timeoutMs)
{
    return m_peer->waitForFrame(boIsConfig, from, timeoutMs);
}

QByteArray TestAppKnob::waitForBroadcastPing(int from, int timeoutMs)
{
    return m_peer->waitForFrame(boIsBroadcastPing, from, timeoutMs);
}

bool TestAppKnob::boPingWithin(int from, int maxMs)
{
    for (int moved = 0; moved <= maxMs; moved += 1000) {
        if (!waitForBroadcastPing(from, 100).isEmpty())
            return true;
        if (!m_run->boMoveClock(1000))
            return false;
    }
    return !waitForBroadcastPing(from, cFrameWaitMs).isEmpty();
}

void TestAppKnob::pingAfterPeriod(int from)
{
    // The 1 s move that brought the last Ping may have gone past its time by almost 1 s.
    QVERIFY(m_run->boMoveClock(cPingPeriodMs - 2000));
    QVERIFY(boSettled());
    QVERIFY2(waitForBroadcastPing(from, 0).isEmpty(), "a Ping before the search period was over");
    QVERIFY(m_run->boMoveClock(2000));
    QVERIFY2(!waitForBroadcastPing(from, cFrameWaitMs).isEmpty(), "no Ping after the search period");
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
    // Nothing more, beyond the Run's wait and a search period.
    QVERIFY(m_run->boMoveClock(2 * cPingPeriodMs + 5000));
    QVERIFY(boSettled());
    QCOMPARE(configCount(), 1);
    QCOMPARE(m_run->log().count(cDropped), 1);
}

void TestAppKnob::pingsUntilKnobAnswers()
{
    m_peer->sendFrame(BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType));
    QVERIFY2(boPingWithin(0, cPingPeriodMs + 2000), "no broadcast Ping for the knob module");
    const QByteArray ping = waitForBroadcastPing(0, 0);
    QVERIFY(BauTestPeer::boFrameSound(ping));
    QCOMPARE(BauTestPeer::payload(ping).toHex(' '), QByteArray::fromHex("300000").toHex(' '));
    // The search goes on while nobody answers, once a period; the next period runs from the Ping.
    pingAfterPeriod(int(m_peer->frames().indexOf(ping)) + 1);

    const int from = m_peer->frames().size();
    m_peer->sendFrame(BauTestPeer::knobHelloFrame());
    const QByteArray config = waitForConfig(from);
    QVERIFY2(!config.isEmpty(), "no configuration on the knob module's Hello");
    QCOMPARE(BauTestPeer::payload(config).toHex(' '), cConfigPayload.toHex(' '));
    // Found: no more searching, for longer than a search period.
    const int afterConfig = m_peer->frames().size();
    QVERIFY(m_run->boMoveClock(2 * cPingPeriodMs + 5000));
    QVERIFY(boSettled());
    QVERIFY(waitForBroadcastPing(afterConfig, 0).isEmpty());
    QCOMPARE(configCount(), 1);
}

void TestAppKnob::otherHelloKeepsPinging()
{
    m_peer->sendFrame(BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType));
    QVERIFY(boPingWithin(0, cPingPeriodMs + 2000));
    // The display program's own device type from a unit at the module's address is not the module.
    const int from = m_peer->frames().size();
    QByteArray payload = QByteArray::fromHex("10634400000001");
    m_peer->sendFrame(BauTestPeer::frame(BauTestPeer::s_ucDisplayAddress, BauTestPeer::s_ucKnobAddress,
                                         BauTestPeer::enServiceDataSystem, payload));
    QVERIFY2(boPingWithin(from, cPingPeriodMs + 2000), "the search stopped on a foreign Hello");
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
    QVERIFY(m_run->boMoveClock(22000));
    QVERIFY(boSettled());
    QCOMPARE(configCount(), 2);
}

void TestAppKnob::restartSearchesAgain()
{
    startUp();
    const int from = m_peer->frames().size();
    m_peer->sendFrame(BauTestPeer::restartFrame());
    QVERIFY2(boPingWithin(from, cPingPeriodMs + 2000), "no search after the Restart");
    const int again = m_peer->frames().size();
    m_peer->sendFrame(BauTestPeer::knobHelloFrame());
    QVERIFY2(!waitForConfig(again).isEmpty(), "no configuration after the new Hello");
}

QTEST_GUILESS_MAIN(TestAppKnob)
#include "tst_appknob.moc"

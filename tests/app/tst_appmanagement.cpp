#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/TaveroRun.h"
#include "support/BauTestPeer.h"

// The real program with its bus link over TCP; the peer plays the bus access unit
// through the data-system handshake.
class TestAppManagement : public QObject, protected AppFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void helloCarriesIdentityAndCounter();
    void startupConfiguresAndRuns();
    void pingIsAnswered();
    void restartIsCounted();

private:
    bool boWaitForLog(const QString& text, int n = 1) const { return m_run->boWaitForLog(text, n, 30000); }
    // The first Hello of the display program to the destination, from frame number from on.
    QByteArray waitForHello(quint8 destination, int from = 0);
    static QByteArray helloData(int counter);
    int restartCounterInIni() const;
};

namespace {
const int cStartCounter = 41;
const quint8 cSystemChannel = 7;

}

void TestAppManagement::init()
{
    QVERIFY(boInitRun());
    m_run->setSetting(QStringLiteral("Application/RestartCounter"), cStartCounter);
    QVERIFY(boStartWithPeer());
}

void TestAppManagement::cleanup()
{
    cleanupRun(6000);
}

QByteArray TestAppManagement::waitForHello(quint8 destination, int from)
{
    return m_peer->waitForFrame(
        [destination](const QByteArray& f) {
            return BauTestPeer::u8Service(f) == 0 && BauTestPeer::u8Destination(f) == destination
                && BauTestPeer::u8At(BauTestPeer::payload(f), 0) == 0x10;
        },
        from);
}

QByteArray TestAppManagement::helloData(int counter)
{
    // Device type 0x63440000, version 70, then the version text and the counter.
    return QByteArray("\x10\x63\x44\x00\x00\x00\x46", 7) + QByteArray("0.1.6 (11)") + char(quint8(counter >> 8))
        + char(quint8(counter));
}

int TestAppManagement::restartCounterInIni() const
{
    QSettings ini(m_run->path("Tavero.ini"), QSettings::IniFormat);
    return ini.value(QStringLiteral("Application/RestartCounter")).toInt();
}

void TestAppManagement::helloCarriesIdentityAndCounter()
{
    const QByteArray hello = waitForHello(0);
    QVERIFY2(!hello.isEmpty(), "no broadcast Hello");
    QVERIFY(BauTestPeer::boFrameSound(hello));
    // The program counts its own start as well.
    QCOMPARE(BauTestPeer::payload(hello), helloData(cStartCounter + 1));
}

void TestAppManagement::startupConfiguresAndRuns()
{
    QVERIFY(!waitForHello(0).isEmpty());
    m_peer->playStartup({{cSystemChannel, BauTestPeer::systemRecord()}});
    // The Run is answered with a Ping to the bus access unit.
    const QByteArray ping = m_peer->waitForFrame([](const QByteArray& f) {
        return BauTestPeer::u8Service(f) == 0 && BauTestPeer::u8Destination(f) == BauTestPeer::s_ucBauAddress
            && BauTestPeer::u8At(BauTestPeer::payload(f), 0) == 0x30;
    });
    QVERIFY2(!ping.isEmpty(), "no Ping after the Run");
    QVERIFY(boWaitForLog(QStringLiteral("EV_MNG_SERVICE_DATASYSTEM_RUN")));
    QCOMPARE(m_run->log().count(QStringLiteral("ERROR: ignoring unexpected config event")), 0);
    // The system record was taken: its channel is configured.
    m_peer->sendFrame(BauTestPeer::valueFrame(cSystemChannel, 1, QByteArray(1, char(1))));
    QVERIFY(boWaitForLog(QStringLiteral("Rx-Dpt")));
    QCOMPARE(m_run->log().count(QStringLiteral("Channel %1 nicht konfiguriert").arg(cSystemChannel)), 0);
}

void TestAppManagement::pingIsAnswered()
{
    QVERIFY(!waitForHello(0).isEmpty());
    m_peer->sendFrame(BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType));
    m_peer->sendFrame(BauTestPeer::clearFrame());
    // Before the Clear, and in the configuration state, a Ping gets a Hello to its sender.
    const int from = m_peer->frames().size();
    m_peer->sendFrame(BauTestPeer::pingFrame(5));
    const QByteArray hello = waitForHello(BauTestPeer::s_ucBauAddress, from);
    QVERIFY2(!hello.isEmpty(), "no Hello for the Ping");
    QCOMPARE(BauTestPeer::payload(hello), helloData(cStartCounter + 1));
    QVERIFY(boWaitForLog(QStringLiteral("System-Szenario: Sende Hello an 20; ")));
}

void TestAppManagement::restartIsCounted()
{
    QVERIFY(!waitForHello(0).isEmpty());
    const int from = m_peer->frames().size();
    m_peer->sendFrame(BauTestPeer::restartFrame());
    const QByteArray hello = waitForHello(0, from);
    QVERIFY2(!hello.isEmpty(), "no new Hello after the Restart");
    QCOMPARE(BauTestPeer::payload(hello), helloData(cStartCounter + 2));
    QVERIFY(boWaitFor([this] { return restartCounterInIni() == cStartCounter + 2; }, 10000));
}

QTEST_GUILESS_MAIN(TestAppManagement)
#include "tst_appmanagement.moc"

// The real display program under floods on its bus link over TCP: its peak and current
// resident size before and after a flood of full turn frames and after a peer that never
// reads, and how long the Ping behind each burst of turns waited for its answer.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTest>

#include <cstdio>

#include "app/TaveroRun.h"
#include "support/BauTestPeer.h"

namespace {
void printMemory(TaveroRun& run, const char* when)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(run.process()->processId()));
    QByteArray hwm = "?", rss = "?";
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                hwm = line.mid(6).simplified();
            else if (line.startsWith("VmRSS:"))
                rss = line.mid(6).simplified();
        }
    }
    std::printf("%-36s VmHWM %12s   VmRSS %12s\n", when, hwm.constData(), rss.constData());
    std::fflush(stdout);
}

bool boPingAnswered(BauTestPeer& peer, int from, int timeoutMs)
{
    return !peer.waitForFrame(
                    [](const QByteArray& f) {
                        return BauTestPeer::u8Service(f) == 0
                            && BauTestPeer::u8Destination(f) == BauTestPeer::s_ucBauAddress
                            && BauTestPeer::u8At(BauTestPeer::payload(f), 0) == 0x10;
                    },
                    from, timeoutMs)
                .isEmpty();
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TaveroRun run(2);
    const quint16 port = BauTestPeer::u16FreePort();
    {
        QSettings ini(run.path("Tavero.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Application/boUseI2c"), false);
        ini.setValue(QStringLiteral("CServerConnection/u16TcpPort"), port);
        ini.setValue(QStringLiteral("LogHandler/strLstModeOfItems"), QStringList{QStringLiteral("Thread=5")});
    }
    if (!run.boStart()) {
        std::printf("the program did not start\n");
        return 1;
    }
    BauTestPeer peer;
    if (!peer.boConnect(port)) {
        std::printf("no connection to the program\n");
        return 1;
    }
    peer.sendFrame(BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType));
    peer.sendFrame(BauTestPeer::knobHelloFrame());
    QTest::qWait(500);
    printMemory(run, "started");

    const int bursts = 20, framesPerBurst = 1000;
    QByteArray burst;
    for (int i = 0; i < framesPerBurst; ++i)
        burst += BauTestPeer::stuff(BauTestPeer::turnFrame(i % 2 ? 128 : -127));
    qint64 worstMs = 0;
    for (int b = 0; b < bursts; ++b) {
        const int from = int(peer.frames().size());
        QElapsedTimer timer;
        timer.start();
        peer.sendWire(burst + BauTestPeer::stuff(BauTestPeer::pingFrame(quint16(b))));
        const bool boAnswered = boPingAnswered(peer, from, 60000);
        worstMs = std::max(worstMs, timer.elapsed());
        if (!boAnswered) {
            std::printf("burst %d: Ping not answered within 60 s\n%s\n%s\n", b, qPrintable(run.log().right(3000)),
                        run.process()->readAllStandardError().right(3000).constData());
            break;
        }
    }
    std::printf("turn flood: %d bursts of %d frames of 127/128 steps; slowest Ping answer %lld ms\n", bursts,
                framesPerBurst, static_cast<long long>(worstMs));
    printMemory(run, "after the turn flood");

    // A peer that never reads: every Ping it sends makes an answer that has to wait for it.
    peer.disconnectFromDisplay();
    QTest::qWait(500);
    BauTestPeer stuck;
    if (!stuck.boConnectWithReceiveBuffer(port, 4096)) {
        std::printf("no second connection to the program\n");
        return 1;
    }
    stuck.sendFrame(BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType));
    stuck.stopReading();
    int pings = 0;
    QElapsedTimer timer;
    timer.start();
    while (!run.log().contains(QStringLiteral("liest nicht")) && timer.elapsed() < 120000) {
        for (int i = 0; i < 500; ++i, ++pings)
            stuck.sendFrame(BauTestPeer::pingFrame(quint16(pings)));
        QTest::qWait(20);
    }
    std::printf("peer that never reads: %d Pings, %s after %lld ms\n", pings,
                run.log().contains(QStringLiteral("liest nicht")) ? "dropped" : "NOT dropped",
                static_cast<long long>(timer.elapsed()));
    printMemory(run, "after the peer that never reads");
    return 0;
}

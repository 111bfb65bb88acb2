// The real display program under floods on its bus link over TCP: bus values to 96
// configured dimmers, paced and unpaced, with a Ping every few milliseconds whose answer
// time is taken; then full turn frames with a Ping behind each burst, and a peer that never
// reads. Its peak and current resident size are printed after each flood.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "HundredFunctions.h"
#include "app/TaveroRun.h"
#include "support/BauTestPeer.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"

namespace {
void printMemory(const QProcess& program, const char* when)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(program.processId()));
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

bool boIsPingAnswer(const QByteArray& f)
{
    return BauTestPeer::u8Service(f) == 0 && BauTestPeer::u8Destination(f) == BauTestPeer::s_ucBauAddress
        && BauTestPeer::u8At(BauTestPeer::payload(f), 0) == 0x10;
}

// The bus access unit as a sender that TCP's push-back stops: a plain non-blocking socket
// served by poll() in a thread of its own, so that what the program does not take is not
// written, and a Ping waits behind what was written before it.
class FloodPeer
{
public:
    struct Figures
    {
        double seconds = 0;
        double values = 0;
        // Answer times of the Pings, the one after the flood last.
        std::vector<double> pingMs;
        bool boLastPingAnswered = false;
    };

    ~FloodPeer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool boConnect(quint16 port)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        // Each Ping leaves at once, as the unit sends a frame once it has it.
        const int noDelay = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay));
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd < 0
            || (::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
                && errno != EINPROGRESS))
            return false;
        pollfd p = {m_fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof(error);
        return ::poll(&p, 1, 10000) == 1 && ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }

    // Fixed from now on: the system no longer sizes it by the connection.
    void setSendBuffer(int bytes) { ::setsockopt(m_fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof(bytes)); }

    // Writes the frames (stuffed), then a Ping, and waits for its answer: the program has
    // handled everything before it.
    bool boSendAndSync(const QByteArray& wire, int timeoutMs)
    {
        m_out += wire;
        return run(QByteArray(), 0, 0, 0, 0, timeoutMs).boLastPingAnswered;
    }

    // For durationMs: the values of cycle (stuffed frames, valuesInCycle of them) over and
    // over, valuesPerSecond of them (0: as many as the program takes), and a Ping every
    // pingEveryMs while none is outstanding. Then one more Ping, waited for up to
    // lastPingTimeoutMs.
    Figures run(const QByteArray& cycle, int valuesInCycle, int valuesPerSecond, int durationMs, int pingEveryMs,
                int lastPingTimeoutMs)
    {
        Figures figures;
        QElapsedTimer clock;
        clock.start();
        const double bytesPerValue = valuesInCycle ? double(cycle.size()) / valuesInCycle : 0;
        qint64 valueBytesQueued = 0, valueBytesSent = 0, bytesSent = 0, cyclePos = 0, lastPingNs = 0;
        bool boFlooding = durationMs > 0;
        bool boLastPing = false;
        qint64 lastPingDeadlineNs = 0;
        while (true) {
            const qint64 now = clock.nsecsElapsed();
            if (boFlooding && now >= qint64(durationMs) * 1000000) {
                boFlooding = false;
                figures.seconds = double(now) / 1e9;
                figures.values = bytesPerValue > 0 ? double(valueBytesSent) / bytesPerValue : 0;
            }
            if (!boFlooding && !boLastPing && m_pingEnd < 0) {
                boLastPing = true;
                lastPingDeadlineNs = now + qint64(lastPingTimeoutMs) * 1000000;
                queuePing(bytesSent, 0xFFFF);
            }
            if (boLastPing && (m_pingEnd < 0 || now > lastPingDeadlineNs)) {
                figures.boLastPingAnswered = m_pingEnd < 0;
                m_pingEnd = -1;
                return figures;
            }
            if (boFlooding) {
                if (m_pingEnd < 0 && pingEveryMs > 0 && now - lastPingNs >= qint64(pingEveryMs) * 1000000) {
                    lastPingNs = now;
                    queuePing(bytesSent, quint16(figures.pingMs.size()));
                }
                // Paced: what is due by now; unpaced: enough that the system always has some.
                const qint64 due = valuesPerSecond > 0 ? qint64(double(now) / 1e9 * valuesPerSecond * bytesPerValue)
                                                       : valueBytesSent + 64 * 1024;
                while (valueBytesQueued < due && m_out.size() < 64 * 1024) {
                    const qint64 take = std::min<qint64>(due - valueBytesQueued, cycle.size() - cyclePos);
                    m_out += cycle.mid(cyclePos, take);
                    cyclePos = (cyclePos + take) % cycle.size();
                    valueBytesQueued += take;
                }
            }
            pollfd p = {m_fd, short(POLLIN | (m_out.isEmpty() ? 0 : POLLOUT)), 0};
            ::poll(&p, 1, 1);
            if (p.revents & POLLIN)
                receive(clock, figures);
            if ((p.revents & POLLOUT) && !m_out.isEmpty()) {
                const ssize_t n = ::send(m_fd, m_out.constData(), size_t(m_out.size()), MSG_NOSIGNAL);
                if (n > 0) {
                    // Value bytes are those that are not the Ping's.
                    qint64 valueBytes = n;
                    if (m_pingEnd >= 0 && bytesSent < m_pingEnd && bytesSent + n > m_pingStart)
                        valueBytes -= std::min(bytesSent + n, m_pingEnd) - std::max(bytesSent, m_pingStart);
                    valueBytesSent += valueBytes;
                    bytesSent += n;
                    m_out.remove(0, n);
                    if (m_pingEnd >= 0 && m_pingSentNs < 0 && bytesSent >= m_pingEnd)
                        m_pingSentNs = clock.nsecsElapsed();
                }
            }
        }
    }

private:
    void queuePing(qint64 bytesSent, quint16 info)
    {
        m_pingStart = bytesSent + m_out.size();
        m_out += BauTestPeer::stuff(BauTestPeer::pingFrame(info));
        m_pingEnd = bytesSent + m_out.size();
        m_pingSentNs = -1;
    }

    void receive(const QElapsedTimer& clock, Figures& figures)
    {
        char buffer[65536];
        const ssize_t n = ::recv(m_fd, buffer, sizeof(buffer), 0);
        for (ssize_t i = 0; i < n; ++i) {
            const char b = buffer[i];
            if (b == 0x02) {
                m_frame.clear();
                m_boIn = true;
                m_boEscape = false;
            } else if (!m_boIn) {
                continue;
            } else if (b == 0x03) {
                m_boIn = false;
                // Only a Ping wholly taken by the system can have been answered.
                if (boIsPingAnswer(m_frame) && m_pingEnd >= 0 && m_pingSentNs >= 0) {
                    figures.pingMs.push_back(double(clock.nsecsElapsed() - m_pingSentNs) / 1e6);
                    m_pingEnd = -1;
                }
            } else if (b == 0x1B) {
                m_boEscape = true;
            } else {
                const char escaped = b == char(0xF1) ? 0x02 : b == char(0xF2) ? 0x03 : 0x1B;
                m_frame.append(m_boEscape ? escaped : b);
                m_boEscape = false;
            }
        }
    }

    int m_fd = -1;
    // Written as soon as the system takes it.
    QByteArray m_out;
    // Stream offsets of the outstanding Ping, -1 while none is, and when its last byte was taken.
    qint64 m_pingStart = -1, m_pingEnd = -1, m_pingSentNs = -1;
    QByteArray m_frame;
    bool m_boIn = false;
    bool m_boEscape = false;
};

void printFlood(const char* what, const FloodPeer::Figures& f)
{
    std::vector<double> ms = f.pingMs;
    if (!ms.empty() && f.boLastPingAnswered)
        ms.pop_back();
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    std::printf("%s: %.0f values in %.2f s = %.0f values/s; Ping answered over %zu Pings: median %.1f ms, p99 %.1f "
                "ms, max %.1f ms; the Ping after the flood: %s %.1f ms\n",
                what, f.values, f.seconds, f.seconds > 0 ? f.values / f.seconds : 0.0, n, n ? ms[n / 2] : 0.0,
                n ? ms[std::min(n - 1, n * 99 / 100)] : 0.0, n ? ms.back() : 0.0,
                f.boLastPingAnswered ? "answered after" : "NOT answered within",
                f.boLastPingAnswered ? f.pingMs.back() : 60000.0);
    std::fflush(stdout);
}

// Runs the peer in a thread of its own while this one serves the program's process.
template <typename F> auto inThread(F work)
{
    decltype(work()) result{};
    std::atomic<bool> boDone{false};
    std::thread worker([&] {
        result = work();
        boDone = true;
    });
    while (!boDone)
        QTest::qWait(10);
    worker.join();
    return result;
}

// The program started as TaveroRun starts it, but not waited for by the record of its
// start: that record's item (THREAD at Verbose) would log every received frame too, which
// the program does not do by default. Its bus link tells when it is up.
void startQuietly(TaveroRun& run, QProcess& program)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TAVERO_TEST_CLOCK_FILE"), run.path("clock"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(run.path(""));
    program.start(QStringLiteral(TAVERO_BINARY), {QStringLiteral("-P") + run.path("")});
}

bool boPingAnswered(BauTestPeer& peer, int from, int timeoutMs)
{
    return !peer.waitForFrame(boIsPingAnswer, from, timeoutMs).isEmpty();
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The configuration records log as they are built; this process keeps that to itself.
    QTemporaryDir benchDir;
    setIniPath(benchDir.path());
    QLuLogHandler::pInstance();

    TaveroRun run(2);
    const quint16 port = BauTestPeer::u16FreePort();
    run.setSetting(QStringLiteral("Application/boUseI2c"), false);
    run.setSetting(QStringLiteral("CServerConnection/u16TcpPort"), port);
    QProcess program;
    startQuietly(run, program);

    {
        FloodPeer values;
        QElapsedTimer sinceStart;
        sinceStart.start();
        while (!values.boConnect(port)) {
            if (sinceStart.elapsed() > 30000 || program.state() == QProcess::NotRunning) {
                std::printf("no connection to the program\n%s\n", program.readAllStandardError().constData());
                return 1;
            }
            QTest::qWait(20);
        }
        std::vector<HundredFunctions::Entry> dimmers;
        const QList<QPair<quint8, QByteArray>> records =
            HundredFunctions::records(&dimmers, HundredFunctions::Mix::enDimmers);
        QByteArray startup = BauTestPeer::stuff(BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType));
        startup += BauTestPeer::stuff(BauTestPeer::clearFrame());
        for (const auto& record : records)
            startup += BauTestPeer::stuff(BauTestPeer::configFrame(record.first, record.second));
        startup += BauTestPeer::stuff(BauTestPeer::runFrame(quint16(records.size())));
        startup += BauTestPeer::stuff(BauTestPeer::knobHelloFrame());
        // Twice: the program's own Hello when the link comes up must not pass for the answer.
        if (!inThread([&] { return values.boSendAndSync(startup, 60000) && values.boSendAndSync({}, 60000); })) {
            std::printf("the configuration was not answered\n%s\n", qPrintable(run.failureReport(3000)));
            return 1;
        }
        // Past the loading message that stays for a while after the configuration.
        run.boMoveClock(25000);
        printMemory(program, "configured with 96 dimmers");

        const QByteArray cycle = HundredFunctions::valueCycle(dimmers);
        const int valuesInCycle = int(dimmers.size()) * 2;
        printFlood("bus values paced at 150000/s",
                   inThread([&] { return values.run(cycle, valuesInCycle, 150000, 4000, 10, 60000); }));
        printMemory(program, "after the paced values");
        const auto unpaced = [&] { return values.run(cycle, valuesInCycle, 0, 4000, 10, 60000); };
        // The Ping waits behind what the peer's own system still holds of the flood: as much
        // as that system lets its send queue grow, then as little as a small unit has.
        printFlood("bus values unpaced, the system's send buffer", inThread(unpaced));
        printMemory(program, "after the unpaced values");
        values.setSendBuffer(16 * 1024);
        printFlood("bus values unpaced, a send buffer of 16 KB", inThread(unpaced));
        printMemory(program, "after the unpaced values, 16 KB");
    }

    // The link is free again once the program has seen the flood's peer go; until then it
    // turns newcomers away.
    std::unique_ptr<BauTestPeer> pPeer;
    for (QElapsedTimer sinceFlood; !sinceFlood.isValid() || sinceFlood.elapsed() < 60000;) {
        if (!sinceFlood.isValid())
            sinceFlood.start();
        pPeer = std::make_unique<BauTestPeer>();
        if (pPeer->boConnect(port)) {
            pPeer->sendFrame(BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType));
            pPeer->sendFrame(BauTestPeer::pingFrame());
            if (boPingAnswered(*pPeer, 0, 2000))
                break;
        }
        pPeer.reset();
    }
    if (!pPeer) {
        std::printf("no connection to the program after the value floods\n");
        return 1;
    }
    BauTestPeer& peer = *pPeer;
    peer.sendFrame(BauTestPeer::knobHelloFrame());
    QTest::qWait(500);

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
                        program.readAllStandardError().right(3000).constData());
            break;
        }
    }
    std::printf("turn flood: %d bursts of %d frames of 127/128 steps; slowest Ping answer %lld ms\n", bursts,
                framesPerBurst, static_cast<long long>(worstMs));
    printMemory(program, "after the turn flood");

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
    printMemory(program, "after the peer that never reads");
    program.kill();
    program.waitForFinished(30000);
    return 0;
}

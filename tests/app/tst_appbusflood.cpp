#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/TaveroRun.h"
#include "support/BauTestPeer.h"

// The real display program over TCP against peers that misbehave: one that stops reading,
// one that floods turn frames, one that floods values, one that is cut off, one that leaves
// half a frame behind.
class TestAppBusFlood : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void cleanup();
    void stuckPeerDroppedAndNextAccepted();
    void pingAnsweredAfterTurnFlood();
    void valueFloodNoneLost();
    void cutPeerReplacedWithinHalfAMinute();
    void halfFrameNotSplicedOntoNextPeer();

private:
    // Starts the program with its bus link on a free port. Records of the program are sent
    // to the peer as debug frames too when boDebugFrames is set: traffic of its own that a
    // peer which does not read lets pile up.
    void start(int logMode, bool boDebugFrames, const QStringList& itemModes = QStringList());
    // A peer that announces the bus access unit once it has the link (the n-th link of the run).
    BauTestPeer* connectPeer(int n, int receiveBuffer = 0);
    // Without a warning of its own: the reconnecting peers expect to miss.
    bool boWaitForLog(const QRegularExpression& pattern, int n = 1, int timeoutMs = 30000) const
    {
        return boWaitFor([&] { return m_run->log().count(pattern) >= n; }, timeoutMs);
    }
    static QRegularExpression pingRecord(int info);
    // The Hello that answers a Ping of the bus access unit, among the frames from "from" on.
    static QByteArray waitForPingAnswer(BauTestPeer& peer, int from, int timeoutMs);

    std::vector<std::unique_ptr<BauTestPeer>> m_peers;
};

namespace {
const QString cLinkUp = QStringLiteral("EV_MNG_CONNECTION_ESTABLISHED Event Name");
const QString cNotReading = QStringLiteral("liest nicht");
}

void TestAppBusFlood::cleanup()
{
    m_peers.clear();
    cleanupRun(6000);
}

void TestAppBusFlood::start(int logMode, bool boDebugFrames, const QStringList& itemModes)
{
    QVERIFY(boInitRun(logMode));
    m_run->setSetting(QStringLiteral("LogHandler/u8LogChannels"), boDebugFrames ? 3 : 1);
    // The floods write far more than the default limit; the checks read one log file whole.
    m_run->setSetting(QStringLiteral("LogHandler/u32MaxLogFileSize"), 256 * 1024 * 1024);
    if (!itemModes.isEmpty())
        m_run->setSetting(QStringLiteral("LogHandler/strLstModeOfItems"), itemModes);
    QVERIFY(m_run->boStart());
}

BauTestPeer* TestAppBusFlood::connectPeer(int n, int receiveBuffer)
{
    m_peers.emplace_back(new BauTestPeer);
    BauTestPeer* pPeer = m_peers.back().get();
    if (!(receiveBuffer > 0 ? pPeer->boConnectWithReceiveBuffer(m_u16Port, receiveBuffer)
                            : pPeer->boConnect(m_u16Port)))
        return nullptr;
    if (!boWaitForLog(QRegularExpression(QRegularExpression::escape(cLinkUp)), n))
        return nullptr;
    pPeer->sendFrame(BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType));
    return pPeer;
}

QRegularExpression TestAppBusFlood::pingRecord(int info)
{
    return QRegularExpression(QStringLiteral("Ping fuer: 0x\\w\\w von: 0x20 mit Info: %1(?!\\d)").arg(info),
                              QRegularExpression::CaseInsensitiveOption);
}

QByteArray TestAppBusFlood::waitForPingAnswer(BauTestPeer& peer, int from, int timeoutMs)
{
    return peer.waitForFrame(&BauTestPeer::boHelloToBau, from, timeoutMs);
}

void TestAppBusFlood::stuckPeerDroppedAndNextAccepted()
{
    start(5, true);
    BauTestPeer* pStuck = connectPeer(1, 4096);
    QVERIFY(pStuck);
    pStuck->stopReading();
    // Each Ping makes an answer and records, all of which have to wait for the stuck peer: far
    // more than may wait for one client. The program drops it for the bytes that wait, unless
    // the system finds the connection dead first (its time-out for a peer that takes nothing);
    // which of the two comes first is a matter of the machine's speed, and for the user both
    // end alike: the peer is dropped with a record that says why, and the next one is served.
    QByteArray pings;
    for (int i = 0; i < 4000; ++i)
        pings += BauTestPeer::stuff(BauTestPeer::pingFrame(quint16(i)));
    pStuck->sendWire(pings);
    QVERIFY(boWaitForLog(
        QRegularExpression(QStringLiteral("WARNING: 127\\.0\\.0\\.1:\\d+ liest nicht, \\d+ Bytes warten; Verbindung "
                                          "wird getrennt|Verbindung wurde Unterbrochen Fehler ")),
        1, 90000));

    BauTestPeer* pNext = connectPeer(2);
    QVERIFY2(pNext, "the next peer did not get the link");
    const int from = int(pNext->frames().size());
    pNext->sendFrame(BauTestPeer::pingFrame(4711));
    QVERIFY2(!waitForPingAnswer(*pNext, from, 20000).isEmpty(), "the next peer's Ping was not answered");
}

void TestAppBusFlood::pingAnsweredAfterTurnFlood()
{
    // Only warnings and the Ping's answer, so that the flood is not slowed down by records
    // nobody reads.
    start(2, false, {QStringLiteral("Thread=5"), QStringLiteral("Event=4"), QStringLiteral("Management=4")});
    BauTestPeer* pPeer = connectPeer(1);
    QVERIFY(pPeer);
    pPeer->sendFrame(BauTestPeer::knobHelloFrame());
    QVERIFY(boWaitForLog(QRegularExpression(QStringLiteral("Adresse von Dreh-Drueck erkannt: be")), 1));

    QByteArray flood;
    for (int i = 0; i < 500; ++i)
        flood += BauTestPeer::stuff(BauTestPeer::turnFrame(i % 2 ? 128 : -127));
    const QRegularExpression answered(QStringLiteral("System-Szenario: Sende Hello an 20"));
    const QRegularExpression workedOff(QStringLiteral("WARNING: \\d+ OperationEvents verworfen"));
    for (int round = 0; round < 3; ++round) {
        const int from = int(pPeer->frames().size());
        pPeer->sendWire(flood + BauTestPeer::stuff(BauTestPeer::pingFrame(quint16(100 + round))));
        QVERIFY2(!waitForPingAnswer(*pPeer, from, 60000).isEmpty(),
                 qPrintable(QStringLiteral("round %1: the Ping was not answered").arg(round)));
        // The steps beyond the bound were dropped, and said so once the rest was worked off.
        QVERIFY(boWaitForLog(workedOff, round + 1, 60000));
        // The Ping did not wait for the steps: it was answered before the steps that came
        // ahead of it on the wire were worked off, one after the other.
        const QString log = m_run->log();
        QList<qsizetype> answers, ends;
        for (const QRegularExpressionMatch& m : answered.globalMatch(log))
            answers << m.capturedStart();
        for (const QRegularExpressionMatch& m : workedOff.globalMatch(log))
            ends << m.capturedStart();
        QCOMPARE(answers.size(), round + 1);
        QVERIFY2(answers.at(round) < ends.at(round),
                 qPrintable(QStringLiteral("round %1: the Ping was answered only after the flood").arg(round)));
    }
}

void TestAppBusFlood::valueFloodNoneLost()
{
    // A value to a channel without a function leaves a warning that names the channel: the
    // log shows every value the program took, in the order it took them.
    start(2, false, {QStringLiteral("Thread=5"), QStringLiteral("Event=4")});
    BauTestPeer* pPeer = connectPeer(1);
    QVERIFY(pPeer);
    enum : int { cValues = 30000, cChannels = 7, cFirstChannel = 90 };
    QByteArray flood;
    QStringList sent;
    for (int i = 0; i < cValues; ++i) {
        flood += BauTestPeer::stuff(
            BauTestPeer::valueFrame(quint8(cFirstChannel + i % cChannels), 2, QByteArray(1, char(i))));
        sent << QString::number(cFirstChannel + i % cChannels);
    }
    const int from = int(pPeer->frames().size());
    // Much more than the program reads at a time: it makes the peer wait while it works.
    pPeer->sendWire(flood + BauTestPeer::stuff(BauTestPeer::pingFrame(4713)));
    // The program works through the values as fast as the machine lets it: the wait goes on
    // while it takes more of them, and ends when it takes none for half a minute.
    QByteArray answer;
    for (qsizetype taken = -1, now = 0; answer.isEmpty() && now > taken;
         now = m_run->log().count(QStringLiteral(" nicht konfiguriert"))) {
        taken = now;
        answer = waitForPingAnswer(*pPeer, from, 30000);
    }
    QVERIFY2(!answer.isEmpty(), "the Ping behind the values was not answered");

    QVERIFY(m_run->boWaitForLog(QStringLiteral(" nicht konfiguriert"), cValues));
    const QRegularExpression warning(QStringLiteral("WARNING: Channel (\\d+) nicht konfiguriert"));
    QStringList taken;
    for (const QRegularExpressionMatch& match : warning.globalMatch(m_run->log()))
        taken << match.captured(1);
    QCOMPARE(taken, sent);
}

void TestAppBusFlood::cutPeerReplacedWithinHalfAMinute()
{
    start(5, true);
    BauTestPeer* pCut = connectPeer(1, 4096);
    QVERIFY(pCut);
    // From now on the peer takes nothing: what the program sends stays unacknowledged as
    // behind a pulled cable, while its own Pings (and the records they make) keep coming.
    pCut->stopReading();
    for (int i = 0; i < 10; ++i)
        pCut->sendFrame(BauTestPeer::pingFrame(quint16(i)));
    QElapsedTimer sinceCut;
    sinceCut.start();
    BauTestPeer* pNext = nullptr;
    while (!pNext && sinceCut.elapsed() < 30000) {
        m_peers.emplace_back(new BauTestPeer);
        BauTestPeer* pTry = m_peers.back().get();
        if (pTry->boConnect(m_u16Port)
            && boWaitForLog(QRegularExpression(QRegularExpression::escape(cLinkUp)), 2, 1000))
            pNext = pTry;
    }
    QVERIFY2(pNext, "the cut peer kept the link for half a minute");
    // Found dead by the time-out, not dropped for bytes piling up.
    QCOMPARE(m_run->log().count(cNotReading), 0);
    pNext->sendFrame(BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType));
    const int from = int(pNext->frames().size());
    pNext->sendFrame(BauTestPeer::pingFrame(4712));
    QVERIFY2(!waitForPingAnswer(*pNext, from, 20000).isEmpty(), "the new peer's Ping was not answered");
}

void TestAppBusFlood::halfFrameNotSplicedOntoNextPeer()
{
    start(5, false);
    BauTestPeer* pFirst = connectPeer(1);
    QVERIFY(pFirst);
    // Read on its own, so that the half frame below comes in a read of its own too.
    pFirst->sendFrame(BauTestPeer::pingFrame(1000));
    QVERIFY(boWaitForLog(pingRecord(1000)));
    const QByteArray cut = BauTestPeer::stuff(BauTestPeer::pingFrame(1111));
    const int half = int(cut.size() / 2);
    pFirst->sendWire(cut.left(half));
    QVERIFY(boWaitForLog(QRegularExpression(QStringLiteral("Rx I2C Msg %1 Bytes").arg(half))));
    pFirst->disconnectFromDisplay();
    QVERIFY(boWaitForLog(QRegularExpression(QStringLiteral("Verbindung wurde Unterbrochen "))));

    // The second peer's first bytes are the rest of the first peer's frame, which would
    // complete it; the second peer's own frame follows.
    BauTestPeer second;
    QVERIFY(second.boConnect(m_u16Port));
    QVERIFY(boWaitForLog(QRegularExpression(QRegularExpression::escape(cLinkUp)), 2));
    second.sendWire(cut.mid(half) + BauTestPeer::stuff(BauTestPeer::pingFrame(2222)));
    QVERIFY(boWaitForLog(pingRecord(2222)));
    QCOMPARE(m_run->log().count(pingRecord(1111)), 0);
}

QTEST_GUILESS_MAIN(TestAppBusFlood)
#include "tst_appbusflood.moc"

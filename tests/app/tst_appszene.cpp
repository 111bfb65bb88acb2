#include <QRegularExpression>
#include <QtTest>

#include <csignal>

#include "app/AppFixture.h"
#include "app/AppStartFunction.h"
#include "app/TaveroRun.h"
#include "mvc/szene/LuSzenenAktorMVC.h"
#include "mvc/szene/SzenePlayRecord.h"
#include "support/BauTestPeer.h"

// The real program with a light-scene actuator configured by the bus access unit peer: a scene
// call sends the scene's groups one send delay apart and refuses a second call meanwhile; a
// recording call reads the groups back, a group that does not answer keeps its value, and the
// next call plays what was recorded; a second download changes a scene's number and what it
// allows, over the user's stored scenes.
class TestAppSzene : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void callSendsGroupsOneDelayApart();
    void recordingKeepsSilentGroup();
    void secondDownloadTakesNumberAndPermissions();

private:
    // Starts the program (again, in the same folder) with the system, list and scene records;
    // clearArgument 1 makes the bus access unit's clear a first-time clear.
    void start(const QByteArray& record, quint8 clearArgument = 0);
    // The index of the first data-point frame of the scene channel from frame from on that is
    // a write (or a read request) of the index, waited for up to timeoutMs; -1 when none came.
    int waitFor(int from, int index, bool boRead, int timeoutMs = 10000);
    int count(int from, int index, bool boRead) const;
    // Moves the program's clock to all but the last millisecond of ms after the frame that the
    // last waitFor found: the frame of the index has not gone out from frame from on then, and
    // goes out once the clock moves on, by ms after the last one; its frame number, -1 when it
    // came early, late or not at all.
    int dueAfter(qint64 ms, int from, int index, bool boRead);

    // The program's clock when the last waitFor began and when it found its frame: a wait on
    // the still clock may move it on by a step before the frame arrives, so the frame left
    // between the two.
    qint64 m_i64LookedFrom = 0;
    qint64 m_i64FoundAt = 0;
};

namespace {
using namespace StartFunction;
using Model = QLuSzenenAktorModel;
const quint8 cSystemChannel = 7;
const quint8 cListChannel = 20;
const quint8 cSceneChannel = 30;
const GuiId_t cSceneGuiId = 101;
const qint64 cDelayMs = SzPlay::cDelayMs;
// How long a recording waits for a group's answer before it asks the next group.
const qint64 cReadTimeOutMs = 2000;
// Scene 0 (number 5) over the groups 0, 2 and 9; scene 1 (number 6) over group 1. Both
// enabled, scene 0 recordable; group g of scene s stores 10 x (s + 1) + g.
QByteArray sceneRecord()
{
    // The first entry of the list "Wohnen".
    return SzPlay::record(cSceneGuiId, cListGuiId,
                          {SzPlay::scene(5, 0x0100 | 0x0400, {0, 2, 9}, 10), SzPlay::scene(6, 0x0100, {1}, 20)});
}

bool boSceneFrame(const QByteArray& frame, int index, bool boRead)
{
    if (BauTestPeer::u8Service(frame) != 0x05 || BauTestPeer::u8Destination(frame) != BauTestPeer::s_ucBauAddress)
        return false;
    const QByteArray p = BauTestPeer::payload(frame);
    const bool boReadRequest = (BauTestPeer::u8At(p, 0) & 0x01) != 0;
    return boReadRequest == boRead && BauTestPeer::u8At(p, 1) == cSceneChannel && BauTestPeer::u8At(p, 2) == index;
}

int valueOf(const QByteArray& frame)
{
    return BauTestPeer::u8At(BauTestPeer::payload(frame), 3);
}

QByteArray byte(int value)
{
    return QByteArray(1, char(value));
}
} // namespace

void TestAppSzene::init()
{
    QVERIFY(boInitRun());
}

void TestAppSzene::cleanup()
{
    cleanupRun();
}

void TestAppSzene::start(const QByteArray& record, quint8 clearArgument)
{
    static const QString run = QStringLiteral("customLuEvent SERVICE_RUN");
    const int runs = int(m_run->log().count(run));
    QVERIFY(boStartWithPeer());
    m_peer->setAutoConfirm(true);
    m_peer->playStartup(
        {{cSystemChannel, BauTestPeer::systemRecord()}, {cListChannel, listRecord()}, {cSceneChannel, record}},
        clearArgument);
    QVERIFY(boWaitForLog(run, runs + 1));
    QVERIFY(!m_run->log().contains(QStringLiteral("Konfiguration fehlerhaft")));
    QVERIFY(m_run->log().contains(QRegularExpression(
        QStringLiteral("registered model with AppId 0x\\w+ on channel +%1 \\(").arg(cSceneChannel))));
}

int TestAppSzene::waitFor(int from, int index, bool boRead, int timeoutMs)
{
    m_i64LookedFrom = m_run->i64ClockMoved();
    int found = -1;
    const bool boFound = boWaitFor(
        [&] {
            const QList<QByteArray>& frames = m_peer->frames();
            for (int i = from; i < frames.size(); ++i) {
                if (boSceneFrame(frames.at(i), index, boRead)) {
                    found = i;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    m_i64FoundAt = m_run->i64ClockMoved();
    if (!boFound)
        qWarning("no %s of data point %d from frame %d on", boRead ? "read request" : "write", index, from);
    return found;
}

int TestAppSzene::count(int from, int index, bool boRead) const
{
    int n = 0;
    const QList<QByteArray>& frames = m_peer->frames();
    for (int i = from; i < frames.size(); ++i)
        n += boSceneFrame(frames.at(i), index, boRead) ? 1 : 0;
    return n;
}

int TestAppSzene::dueAfter(qint64 ms, int from, int index, bool boRead)
{
    // Counted from the earliest instant the last frame can have left: where no step came between,
    // that is the instant it left, to the millisecond.
    const qint64 latest = m_i64FoundAt;
    const qint64 beforeDue = m_i64LookedFrom + ms - 1 - m_run->i64ClockMoved();
    if (beforeDue < 0 || !m_run->boMoveClock(beforeDue) || !boSettled())
        return -1;
    if (count(from, index, boRead) != 0) {
        qWarning("data point %d went out before the clock moved its last millisecond", index);
        return -1;
    }
    // Its frame may in turn arrive a step after it left.
    const int found = waitFor(from, index, boRead);
    if (found >= 0 && m_i64FoundAt > latest + ms + 1) {
        qWarning("data point %d went out %lld ms after the one before", index, m_i64FoundAt - latest);
        return -1;
    }
    return found;
}

// The program's clock stands still: each group goes out when the clock has moved exactly one
// send delay since the one before, not a millisecond earlier, and the play ends one delay
// after the last group.
void TestAppSzene::callSendsGroupsOneDelayApart()
{
    m_run->standClockStill();
    start(sceneRecord());
    if (QTest::currentTestFailed())
        return;
    const int from = int(m_peer->frames().size());
    m_peer->sendFrame(BauTestPeer::valueFrame(cSceneChannel, Model::cDptSceneCall, byte(5)));
    const int first = waitFor(from, Model::memoDpt(0), false);
    QVERIFY(first >= 0);
    // The call of scene 1 while scene 0 plays is refused.
    m_peer->sendFrame(BauTestPeer::valueFrame(cSceneChannel, Model::cDptSceneCall, byte(6)));
    QVERIFY(boWaitForLog(QStringLiteral("Es wird gerade eine Szene abgespielt. Neuer Szenenaufruf wird verworfen")));
    const int second = dueAfter(cDelayMs, first + 1, Model::memoDpt(2), false);
    QVERIFY(second >= 0);
    const int third = dueAfter(cDelayMs, second + 1, Model::memoDpt(9), false);
    QVERIFY(third >= 0);
    QCOMPARE(valueOf(m_peer->frames().at(first)), 10);
    QCOMPARE(valueOf(m_peer->frames().at(second)), 12);
    QCOMPARE(valueOf(m_peer->frames().at(third)), 19);
    static const QString played = QStringLiteral("Abspielen der Szene mit Index 0 beendet");
    QVERIFY(m_run->boMoveClock(cDelayMs - 1));
    QVERIFY(boSettled());
    QVERIFY(!m_run->log().contains(played));
    QVERIFY(m_run->boMoveClock(1));
    QVERIFY(boWaitForLog(played));
    QCOMPARE(count(from, Model::memoDpt(1), false), 0);
    // Idle again: scene 1 plays.
    m_peer->sendFrame(BauTestPeer::valueFrame(cSceneChannel, Model::cDptSceneCall, byte(6)));
    const int other = waitFor(third, Model::memoDpt(1), false);
    QVERIFY(other >= 0);
    QCOMPARE(valueOf(m_peer->frames().at(other)), 21);
}

void TestAppSzene::recordingKeepsSilentGroup()
{
    m_run->standClockStill();
    start(sceneRecord());
    if (QTest::currentTestFailed())
        return;
    const int from = int(m_peer->frames().size());
    m_peer->sendFrame(BauTestPeer::valueFrame(cSceneChannel, Model::cDptSceneCall, byte(0x85)));
    const int read0 = waitFor(from, Model::memoDpt(0), true);
    QVERIFY(read0 >= 0);
    m_peer->sendFrame(BauTestPeer::valueFrame(cSceneChannel, Model::memoDpt(0), byte(100)));
    const int read2 = waitFor(read0, Model::memoDpt(2), true);
    QVERIFY(read2 >= 0);
    // Group 2 does not answer: group 9 is asked when the wait for the answer is over.
    const int read9 = dueAfter(cReadTimeOutMs, read2 + 1, Model::memoDpt(9), true);
    QVERIFY(read9 >= 0);
    m_peer->sendFrame(BauTestPeer::valueFrame(cSceneChannel, Model::memoDpt(9), byte(109)));
    QVERIFY(boWaitForLog(QStringLiteral("Anlernen der Szene mit Index 0 beendet")));

    const int play = int(m_peer->frames().size());
    m_peer->sendFrame(BauTestPeer::valueFrame(cSceneChannel, Model::cDptSceneCall, byte(5)));
    const int first = waitFor(play, Model::memoDpt(0), false);
    const int second = first < 0 ? -1 : dueAfter(cDelayMs, first + 1, Model::memoDpt(2), false);
    const int third = second < 0 ? -1 : dueAfter(cDelayMs, second + 1, Model::memoDpt(9), false);
    QVERIFY(third >= 0);
    QCOMPARE(valueOf(m_peer->frames().at(first)), 100);
    QCOMPARE(valueOf(m_peer->frames().at(second)), 12);
    QCOMPARE(valueOf(m_peer->frames().at(third)), 109);
}

// The first download: scene 0 number 5 over the groups 0, 2 and 9, enabled, not recordable.
// The second, after a first-time clear that keeps the user's scenes (Config0 bit 0 clear):
// number 7 over group 1 with other values, its state sent at start, recordable. The panel sends
// the state, plays the stored groups and values on 7, ignores 5 and records on 0x87.
void TestAppSzene::secondDownloadTakesNumberAndPermissions()
{
    m_run->standClockStill();
    start(SzPlay::record(cSceneGuiId, cListGuiId, {SzPlay::scene(5, 0x0100, {0, 2, 9}, 10)}));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_run->boStopWith(SIGTERM));
    m_peer.reset();
    start(SzPlay::record(cSceneGuiId, cListGuiId, {SzPlay::scene(7, 0x0100 | 0x0200 | 0x0400, {1}, 50)}), 1);
    if (QTest::currentTestFailed())
        return;
    const int enable = waitFor(0, Model::enableDpt(0), false);
    QVERIFY(enable >= 0);
    QCOMPARE(valueOf(m_peer->frames().at(enable)), 1);

    const int from = int(m_peer->frames().size());
    m_peer->sendFrame(BauTestPeer::valueFrame(cSceneChannel, Model::cDptSceneCall, byte(5)));
    QVERIFY(boWaitForLog(QStringLiteral("LichtszenenNummer 5 ist im LichtszenenAktor nicht vorhanden")));
    QVERIFY(boSettled());
    QCOMPARE(count(from, Model::memoDpt(0), false), 0);

    static const QString played = QStringLiteral("Abspielen der Szene mit Index 0 beendet");
    const int plays = int(m_run->log().count(played));
    m_peer->sendFrame(BauTestPeer::valueFrame(cSceneChannel, Model::cDptSceneCall, byte(7)));
    const int first = waitFor(from, Model::memoDpt(0), false);
    QVERIFY(first >= 0);
    const int second = dueAfter(cDelayMs, first + 1, Model::memoDpt(2), false);
    QVERIFY(second >= 0);
    const int third = dueAfter(cDelayMs, second + 1, Model::memoDpt(9), false);
    QVERIFY(third >= 0);
    QVERIFY(m_run->boMoveClock(cDelayMs));
    QVERIFY(boWaitForLog(played, plays + 1));
    QCOMPARE(valueOf(m_peer->frames().at(first)), 10);
    QCOMPARE(valueOf(m_peer->frames().at(second)), 12);
    QCOMPARE(valueOf(m_peer->frames().at(third)), 19);
    QCOMPARE(count(from, Model::memoDpt(1), false), 0);

    m_peer->sendFrame(BauTestPeer::valueFrame(cSceneChannel, Model::cDptSceneCall, byte(0x87)));
    QVERIFY(waitFor(third, Model::memoDpt(0), true) >= 0);
}

QTEST_MAIN(TestAppSzene)
#include "tst_appszene.moc"

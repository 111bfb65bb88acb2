// Playing and recording light scenes in a real model handler: the call byte's record bit and
// scene number, the groups sent one send delay apart on the program's clock, a recording that
// keeps the old value of a group that does not answer, and the run states with their refusals.

#include <QtTest>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/szene/LuSzenenAktorMVC.h"
#include "mvc/szene/SzenePlayRecord.h"
#include "qtx/LuTimerDateTime.h"
#include "util/LuClock.h"
#include "util/LuSettings.h"

namespace {

using Ctrl = QLuSzenenAktorController;

enum : int { cChannel = 14, cGui = 810 };
using namespace SzPlay;

enum : int { cReadTimeOutMs = 2000 };
// The machine's time runs on beside the program's clock that the tests move: a step this far
// before a time-out stays clear of it.
enum : int { cSlackMs = 100 };
enum : u16_t { cActive = 0x0100, cRecordable = 0x0400 };
constexpr int cIdle = Ctrl::enRunIdle;
constexpr int cPlaying = Ctrl::enRunPlaying;
constexpr int cRecording = Ctrl::enRunRecording;

struct sFrame_t
{
    int type;
    int index;
    int value; // -1 for a read request
    qint64 at;
};

} // namespace

class TestSzenePlay : public QObject
{
    Q_OBJECT
    FnTest::Fixture m_fx;
    Model* m_pModel = nullptr;

    Ctrl& ctrl() { return m_pModel->controller(); }

    bool start(const QList<sScene_t>& scenes)
    {
        m_fx.configure({{cChannel, record(cGui, FnTest::cListId, scenes)}});
        m_pModel = qobject_cast<Model*>(m_fx.model(cChannel));
        return m_pModel != nullptr;
    }
    void advance(qint64 ms) { QLuTimerHandler::pGetTimerHandler()->advanceClock(ms); }
    void call(int byte) { m_fx.busValue(cChannel, Model::cDptSceneCall, FnTest::bytes({byte})); }
    // Writes and read requests of the function since the last call.
    QList<sFrame_t> frames()
    {
        flushPostedEvents();
        QList<sFrame_t> out;
        for (const FakeControllayer::Sent& s : std::as_const(m_fx.pLayer->m_layer.sent)) {
            if (s.channel != cChannel)
                continue;
            if (s.type == int(QLuEvent::EV_I2C_SERVICE_READ))
                out << sFrame_t{s.type, s.index, -1, s.at};
            else if (s.type == int(QLuEvent::EV_I2C_SERVICE_WRITE) && !s.data.isEmpty())
                out << sFrame_t{s.type, s.index, u8_t(s.data.at(0)), s.at};
        }
        const QList<FakeControllayer::Sent> sent = m_fx.pLayer->m_layer.sent;
        m_fx.pLayer->m_layer.sent.clear();
        // The bus access unit confirms what it was asked to confirm; else the write repeats.
        for (const FakeControllayer::Sent& s : sent) {
            if (s.type == int(QLuEvent::EV_I2C_SERVICE_WRITE) && FnTest::boConfirmed(s))
                m_fx.confirm(s.channel, s.index);
        }
        m_fx.pLayer->m_layer.sent.clear();
        return out;
    }
    QList<int> indexes(const QList<sFrame_t>& list)
    {
        QList<int> out;
        for (const sFrame_t& f : list)
            out << (f.value < 0 ? -f.index : f.index);
        return out;
    }

private slots:
    void initTestCase() { m_fx.initTestCase(); }
    void init()
    {
        // Each test starts from its record: nothing stored by an earlier one is applied.
        pGetPersistentSettings()->clear();
        pGetPersistentSettings()->sync();
        m_fx.setUp();
    }
    void cleanup()
    {
        m_fx.tearDown();
        m_pModel = nullptr;
    }

    // Bit 7 records, the low seven bits are the scene number (bit 6 included). Read requests
    // are given as negative indexes.
    void callByte_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<int>("runState");
        QTest::newRow("0x05 plays number 5") << 0x05 << QList<int>{Model::memoDpt(0)} << cPlaying;
        QTest::newRow("0x85 records number 5") << 0x85 << QList<int>{-Model::memoDpt(0)} << cRecording;
        QTest::newRow("0x45 plays number 69") << 0x45 << QList<int>{Model::memoDpt(1)} << cPlaying;
        QTest::newRow("0xC5 records number 69") << 0xC5 << QList<int>{-Model::memoDpt(1)} << cRecording;
        QTest::newRow("0x06 is no scene") << 0x06 << QList<int>{} << cIdle;
    }
    void callByte()
    {
        QFETCH(int, byte);
        QFETCH(QList<int>, expected);
        QFETCH(int, runState);
        QVERIFY(start({scene(5, cActive | cRecordable, {0}), scene(69, cActive | cRecordable, {1})}));
        call(byte);
        QCOMPARE(indexes(frames()), expected);
        QCOMPARE(ctrl().iRunState(), runState);
    }

    // The first group at once, each further one a send delay after the one before; the run
    // ends a send delay after the last group, and a call meanwhile is refused.
    void playSendsGroupsOneDelayApart()
    {
        QVERIFY(start({scene(7, cActive, {0, 2, 9}, 40), scene(8, cActive, {1}, 60)}));
        // The bus sees the groups at their delays, not a coarse timer's few percent later.
        QLuTimer* pTimer = QLuTimerHandler::pGetTimerHandler()->pFindTimer(QStringLiteral("SceneSendDelay"));
        QVERIFY(pTimer);
        QCOMPARE(pTimer->timerType(), Qt::PreciseTimer);
        // The delays count from the call, which sends the first group at once; the control layer
        // stamps a frame only when the posted write reaches it, which under load can be later.
        const qint64 t0 = LuClock::currentMSecsSinceEpoch();
        // What the machine's time adds under load on top of the steps the test takes.
        QElapsedTimer machine;
        machine.start();
        call(7);
        QList<sFrame_t> sent = frames();
        QCOMPARE(indexes(sent), QList<int>{Model::memoDpt(0)});
        QCOMPARE(sent.at(0).value, 40);
        advance(cDelayMs / 2);
        call(8);
        QVERIFY(frames().isEmpty());
        advance(cDelayMs / 2 - cSlackMs);
        QVERIFY(frames().isEmpty());
        advance(cSlackMs);
        sent = frames();
        QCOMPARE(indexes(sent), QList<int>{Model::memoDpt(2)});
        QCOMPARE(sent.at(0).value, 42);
        QVERIFY(sent.at(0).at - t0 >= cDelayMs && sent.at(0).at - t0 < cDelayMs + cSlackMs + machine.elapsed());
        advance(cDelayMs);
        sent = frames();
        QCOMPARE(indexes(sent), QList<int>{Model::memoDpt(9)});
        QCOMPARE(sent.at(0).value, 49);
        QVERIFY(sent.at(0).at - t0 >= 2 * cDelayMs && sent.at(0).at - t0 < 2 * cDelayMs + cSlackMs + machine.elapsed());
        advance(cDelayMs - cSlackMs);
        QCOMPARE(ctrl().iRunState(), cPlaying);
        advance(cSlackMs);
        QCOMPARE(ctrl().iRunState(), cIdle);
        QVERIFY(frames().isEmpty());
        // Idle again: the next call plays.
        call(8);
        QCOMPARE(indexes(frames()), QList<int>{Model::memoDpt(1)});
    }

    // Two groups answer, the third lets its read request time out and keeps its value; the
    // next play sends what was recorded.
    void recordKeepsSilentGroup()
    {
        QVERIFY(start({scene(3, cActive | cRecordable, {0, 2, 9}, 20)}));
        call(0x83);
        QCOMPARE(indexes(frames()), QList<int>{-Model::memoDpt(0)});
        m_fx.busValue(cChannel, Model::memoDpt(0), FnTest::bytes({100}));
        QCOMPARE(indexes(frames()), QList<int>{-Model::memoDpt(2)});
        advance(cReadTimeOutMs - cSlackMs);
        QVERIFY(frames().isEmpty());
        advance(cSlackMs);
        QCOMPARE(indexes(frames()), QList<int>{-Model::memoDpt(9)});
        QCOMPARE(ctrl().iRunState(), cRecording);
        m_fx.busValue(cChannel, Model::memoDpt(9), FnTest::bytes({109}));
        QCOMPARE(ctrl().iRunState(), cIdle);
        QVERIFY(frames().isEmpty());
        const Model::sLightsceneMemory_t* pMem = m_pModel->pGetLightsceneMemory(0);
        QCOMPARE(int(pMem->m_usWertMemoObj[0]), 100);
        QCOMPARE(int(pMem->m_usWertMemoObj[2]), 22);
        QCOMPARE(int(pMem->m_usWertMemoObj[9]), 109);
        // Written to the persistent data once the recording ended.
        Model::sPersistentConfig_tag stored;
        QVERIFY(Model::readPersistentData(*pGetPersistentSettings(), m_pModel->strGetPersistentKey(), stored));
        QCOMPARE(int(stored.sLightsceneMemory[0].m_usWertMemoObj[0]), 100);
        QCOMPARE(int(stored.sLightsceneMemory[0].m_usWertMemoObj[9]), 109);

        call(3);
        QList<sFrame_t> sent = frames();
        for (int i = 0; i < 2; ++i) {
            advance(cDelayMs);
            sent += frames();
        }
        QCOMPARE(indexes(sent), (QList<int>{Model::memoDpt(0), Model::memoDpt(2), Model::memoDpt(9)}));
        QCOMPARE(sent.at(0).value, 100);
        QCOMPARE(sent.at(1).value, 22);
        QCOMPARE(sent.at(2).value, 109);
    }

    // The run state after an event in a state; scenes: 1 enabled and recordable over groups
    // 0 and 1, 2 disabled, 3 enabled and recordable without groups, 4 enabled but not
    // recordable. Frames: memo writes, read requests as negative indexes.
    void runStates_data()
    {
        QTest::addColumn<int>("setup"); // call byte that leads into the state, -1 none
        QTest::addColumn<int>("event"); // 0 call, 1 OnPlay, 2 OnRecord, 3 memo telegram
        QTest::addColumn<int>("arg"); // call byte, scene index or group
        QTest::addColumn<int>("state");
        QTest::addColumn<QList<int>>("frames");
        const int m0 = Model::memoDpt(0);
        const int m1 = Model::memoDpt(1);
        QTest::newRow("idle: play") << -1 << 0 << 1 << cPlaying << QList<int>{m0};
        QTest::newRow("idle: play unknown number") << -1 << 0 << 9 << cIdle << QList<int>{};
        QTest::newRow("idle: play disabled") << -1 << 0 << 2 << cIdle << QList<int>{};
        QTest::newRow("idle: play without groups") << -1 << 0 << 3 << cIdle << QList<int>{};
        QTest::newRow("idle: record") << -1 << 0 << 0x81 << cRecording << QList<int>{-m0};
        QTest::newRow("idle: record disabled") << -1 << 0 << 0x82 << cIdle << QList<int>{};
        QTest::newRow("idle: record without groups") << -1 << 0 << 0x83 << cIdle << QList<int>{};
        QTest::newRow("idle: record not allowed") << -1 << 0 << 0x84 << cIdle << QList<int>{};
        QTest::newRow("idle: memo telegram") << -1 << 3 << 0 << cIdle << QList<int>{};
        QTest::newRow("playing: call") << 1 << 0 << 4 << cPlaying << QList<int>{};
        QTest::newRow("playing: record call") << 1 << 0 << 0x81 << cPlaying << QList<int>{};
        QTest::newRow("playing: OnRecord") << 1 << 2 << 0 << cPlaying << QList<int>{};
        QTest::newRow("playing: memo telegram") << 1 << 3 << 0 << cPlaying << QList<int>{};
        QTest::newRow("recording: call") << 0x81 << 0 << 4 << cRecording << QList<int>{};
        QTest::newRow("recording: OnPlay") << 0x81 << 1 << 0 << cRecording << QList<int>{};
        QTest::newRow("recording: another memo") << 0x81 << 3 << 1 << cRecording << QList<int>{};
        QTest::newRow("recording: awaited memo") << 0x81 << 3 << 0 << cRecording << QList<int>{-m1};
    }
    void runStates()
    {
        QFETCH(int, setup);
        QFETCH(int, event);
        QFETCH(int, arg);
        QFETCH(int, state);
        QFETCH(QList<int>, frames);
        QVERIFY(start({scene(1, cActive | cRecordable, {0, 1}), scene(2, cRecordable, {0}),
                       scene(3, cActive | cRecordable, {}), scene(4, cActive, {1})}));
        if (setup >= 0)
            call(setup);
        this->frames();
        switch (event) {
        case 0:
            call(arg);
            break;
        case 1:
            ctrl().OnPlay(u8_t(arg));
            break;
        case 2:
            ctrl().OnRecord(u8_t(arg));
            break;
        default:
            m_fx.busValue(cChannel, Model::memoDpt(u8_t(arg)), FnTest::bytes({77}));
            break;
        }
        QCOMPARE(indexes(this->frames()), frames);
        QCOMPARE(ctrl().iRunState(), state);
    }

    // The same call twice plays twice, and an answer that repeats the value taken before
    // still counts for the recording.
    void repeatedTelegramsCount()
    {
        QVERIFY(start({scene(1, cActive | cRecordable, {0}), scene(2, cActive | cRecordable, {0})}));
        call(1);
        QCOMPARE(indexes(frames()), QList<int>{Model::memoDpt(0)});
        advance(cDelayMs);
        QCOMPARE(ctrl().iRunState(), cIdle);
        call(1);
        QCOMPARE(indexes(frames()), QList<int>{Model::memoDpt(0)});
        advance(cDelayMs);
        call(0x81);
        frames();
        m_fx.busValue(cChannel, Model::memoDpt(0), FnTest::bytes({55}));
        call(0x82);
        frames();
        m_fx.busValue(cChannel, Model::memoDpt(0), FnTest::bytes({55}));
        QCOMPARE(ctrl().iRunState(), cIdle);
        QCOMPARE(int(m_pModel->pGetLightsceneMemory(1)->m_usWertMemoObj[0]), 55);
    }

    // An enable telegram changes the scene's bit and the stored block, without sending; one
    // that repeats the bit writes nothing. Accepted while a scene plays.
    void enableTelegram()
    {
        QVERIFY(start({scene(1, cActive, {0, 1}), scene(2, 0, {0})}));
        call(1);
        frames();
        m_fx.busValue(cChannel, Model::enableDpt(1), FnTest::bytes({1}));
        QVERIFY(m_pModel->boIsSceneActive(1));
        Model::sPersistentConfig_tag stored;
        QVERIFY(Model::readPersistentData(*pGetPersistentSettings(), m_pModel->strGetPersistentKey(), stored));
        QVERIFY(stored.sLightsceneMemory[1].m_usConfigSzene & cActive);
        m_fx.busValue(cChannel, Model::enableDpt(0), FnTest::bytes({0}));
        QVERIFY(!m_pModel->boIsSceneActive(0));
        // The running play goes on to its end.
        advance(cDelayMs);
        QCOMPARE(indexes(frames()), QList<int>{Model::memoDpt(1)});
        // The same state again: the stored block stays as it is.
        pGetPersistentSettings()->remove(m_pModel->strGetPersistentKey());
        m_fx.busValue(cChannel, Model::enableDpt(0), FnTest::bytes({0}));
        QVERIFY(!Model::readPersistentData(*pGetPersistentSettings(), m_pModel->strGetPersistentKey(), stored));
    }
};

QTEST_MAIN(TestSzenePlay)
#include "tst_szeneplay.moc"

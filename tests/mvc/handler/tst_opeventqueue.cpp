/*
 * Checks when QLuOperationEventQueue passes an event on at once, keeps a copy for later or drops
 * it as too old. The queue made by newQueue hands events to a callback that notes the type in
 * m_processed and answers with m_boTake. After setBusy(true) events wait, and once the queue is
 * free again each doIdle call hands on one of them. recordIdle stands in for the idle timer and
 * only notes the requests, so the tests make every tick themselves.
 */
#include <QtTest>

#include "ipc/events/LuEvent.h"
#include "mvc/handler/LuOperationEventQueue.h"
#include "support/LogCapture.h"

namespace {
// Far beyond any age an event reaches in a test; 0 makes every event too old.
constexpr u32_t cLongLiveTime = 3600000;

// At file level because recordIdle is a free function without an object to write to. true asks for
// the idle ticks to run, false for them to stop.
QList<bool> s_idle;

void recordIdle(bool boRun)
{
    s_idle << boRun;
}
}

class TestOpEventQueue : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void freshEventGoesStraightOn_data();
    void freshEventGoesStraightOn();
    void tooOldEventIsDropped();
    void busyQueueKeepsOrder();
    void tooOldAtItsTurn();
    void nobodyInterestedAtItsTurn();
    void clearBusyMarkLeavesIdleTimer();
    void queuedCopiesAreOwned();

private:
    // Call it once per test: a second call would overwrite the pointer without deleting the first
    // queue.
    QLuOperationEventQueue* newQueue()
    {
        // The live time has to be bound by reference, as tooOldAtItsTurn sets the member to 0
        // after the queue was built and expects that to count.
        m_pQueue = new QLuOperationEventQueue(m_u32LiveTime, [this](QLuEvent* pEvent) {
            m_processed << int(pEvent->type());
            return m_boTake;
        });
        return m_pQueue;
    }

    u32_t m_u32LiveTime = cLongLiveTime;
    bool m_boTake = true;
    QList<int> m_processed;
    QLuOperationEventQueue* m_pQueue = nullptr;
};

void TestOpEventQueue::initTestCase()
{
    LogCapture::install();
}

void TestOpEventQueue::init()
{
    // One test object serves all functions and data rows, so whatever the last one left is reset
    // here.
    s_idle.clear();
    m_processed.clear();
    m_u32LiveTime = cLongLiveTime;
    m_boTake = true;
    QLuOperationEventQueue::setIdleControl(recordIdle);
}

void TestOpEventQueue::cleanup()
{
    // Also runs after queuedCopiesAreOwned has deleted the queue itself; that test sets the
    // pointer to nullptr, which makes this delete do nothing.
    delete m_pQueue;
    m_pQueue = nullptr;
    QLuOperationEventQueue::setIdleControl(nullptr);
}

void TestOpEventQueue::freshEventGoesStraightOn_data()
{
    QTest::addColumn<bool>("take");
    QTest::newRow("taken") << true;
    QTest::newRow("not taken") << false;
}

void TestOpEventQueue::freshEventGoesStraightOn()
{
    QFETCH(bool, take);
    m_boTake = take;
    QLuEvent e(QLuEvent::EV_GuiOperationPressKnob);
    // The callback's answer is the return value. Even a refused event is not queued for a second
    // try.
    QCOMPARE(newQueue()->customOperationEvent(&e), take);
    QCOMPARE(m_processed, QList<int>({1302}));
    QCOMPARE(m_pQueue->iGetQueuedEventCount(), 0);
    QVERIFY(s_idle.isEmpty());
}

void TestOpEventQueue::tooOldEventIsDropped()
{
    m_u32LiveTime = 0;
    QLuEvent e(QLuEvent::EV_GuiOperationRotateLeft);
    const qint64 mark = LogCapture::mark();
    // m_boTake is true, so false can only come from the age check ahead of the callback.
    QVERIFY(!newQueue()->customOperationEvent(&e));
    QVERIFY(m_processed.isEmpty());
    QCOMPARE(m_pQueue->iGetQueuedEventCount(), 0);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeNormal,
                                           QStringLiteral("EVENT: OperationEvent ist zu alt und wird verworfen Type: "
                                                          "1006 (%1) LiveTime ")
                                               .arg(e.name())),
             1);
}

void TestOpEventQueue::busyQueueKeepsOrder()
{
    newQueue()->setBusy(true);
    QVERIFY(m_pQueue->boIsBusy());
    for (QLuEvent::EventType_e type : {QLuEvent::EV_GuiOperationPressMenu, QLuEvent::EV_GuiOperationReleaseMenu}) {
        QLuEvent e(type);
        // false here means not processed yet: the queue holds a copy, as e dies with each pass of
        // the loop.
        QVERIFY(!m_pQueue->customOperationEvent(&e));
    }
    m_pQueue->doIdle();
    QVERIFY(m_processed.isEmpty());
    QCOMPARE(s_idle, QList<bool>({false}));

    m_pQueue->setBusy(false);
    // No longer busy, but two still wait: the new one goes behind them.
    QLuEvent late(QLuEvent::EV_GuiOperationRotateStop);
    QVERIFY(!m_pQueue->customOperationEvent(&late));
    QCOMPARE(m_pQueue->iGetQueuedEventCount(), 3);
    // false came from setBusy(true), the first true from setBusy(false) with events waiting, the
    // second from queueing the late event.
    QCOMPARE(s_idle, QList<bool>({false, true, true}));
    // One event per tick, oldest first. The third tick empties the queue but does not stop the
    // ticks; only the fourth, which finds nothing, asks for that.
    for (int tick = 0; tick < 3; ++tick)
        m_pQueue->doIdle();
    QCOMPARE(m_processed, QList<int>({1304, 1305, 1008}));
    QCOMPARE(s_idle.size(), 3);
    m_pQueue->doIdle();
    QCOMPARE(s_idle.last(), false);
}

void TestOpEventQueue::tooOldAtItsTurn()
{
    newQueue()->setBusy(true);
    QLuEvent e(QLuEvent::EV_GuiOperationRotateRight);
    QVERIFY(!m_pQueue->customOperationEvent(&e));
    m_pQueue->setBusy(false);
    // The event was young enough to be queued and gets too old while it waits, so age is checked a
    // second time at its turn.
    m_u32LiveTime = 0;
    const qint64 mark = LogCapture::mark();
    m_pQueue->doIdle();
    QVERIFY(m_processed.isEmpty());
    QCOMPARE(m_pQueue->iGetQueuedEventCount(), 0);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemEvent, enLogModeNormal,
                                           QStringLiteral("EVENT: Event ist zu alt und wird verworfen Type: 1007 "
                                                          "LiveTime ")),
             1);
}

void TestOpEventQueue::nobodyInterestedAtItsTurn()
{
    m_boTake = false;
    newQueue()->setBusy(true);
    QLuEvent e(QLuEvent::EV_GuiOperationReleaseKnob);
    QVERIFY(!m_pQueue->customOperationEvent(&e));
    m_pQueue->setBusy(false);
    const qint64 mark = LogCapture::mark();
    m_pQueue->doIdle();
    QCOMPARE(m_processed, QList<int>({1303}));
    QCOMPARE(LogCapture::count(mark, enLogItemEvent, enLogModeNormal,
                               QStringLiteral("EVENT: nobody interested in event with type: 1303")),
             1);
}

void TestOpEventQueue::clearBusyMarkLeavesIdleTimer()
{
    newQueue()->setBusy(true);
    m_pQueue->clearBusyMark();
    QVERIFY(!m_pQueue->boIsBusy());
    // The single false is from setBusy(true). setBusy(false) would be the way to restart the
    // ticks; clearBusyMark only resets the mark.
    QCOMPARE(s_idle, QList<bool>({false}));
}

void TestOpEventQueue::queuedCopiesAreOwned()
{
    const u32_t before = QLuEvent::u32GetObjectCount();
    newQueue()->setBusy(true);
    {
        QLuEvent e(QLuEvent::EV_GuiOperationPressKnob);
        QVERIFY(!m_pQueue->customOperationEvent(&e));
        QVERIFY(!m_pQueue->customOperationEvent(&e));
    }
    // The same event was passed twice and is gone by now, so the two objects left are separate
    // copies.
    QCOMPARE(QLuEvent::u32GetObjectCount(), before + 2);
    // Deleting the queue must free the events still waiting in it.
    delete m_pQueue;
    m_pQueue = nullptr;
    QCOMPARE(QLuEvent::u32GetObjectCount(), before);
}

QTEST_MAIN(TestOpEventQueue)
#include "tst_opeventqueue.moc"

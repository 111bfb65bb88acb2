/*
 * Tests the program's timers, their shared registry and the stopwatch against a clock that a test
 * can shift, advance or stop. Results are read in three ways: timeout signals counted by a spy,
 * the text dumped by a timer or the registry, and the records the log handler has queued for the
 * time item. The log settings must be in the ini file before initTestCase() first asks for the log
 * handler. Registry, log queue and clock offset outlive a single test, and cleanup() puts back
 * only the offset.
 */
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "qtx/LuTimerDateTime.h"
#include "util/LuClock.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"

namespace {
// Upper bound of a wait, not a delay: the waits return as soon as the signal or flag is there.
const int s_iWaitMs = 10000;

// Texts of the queued time records, in queue order. No test empties the queue, so checks on order
// look at its last entries.
QStringList timeTexts()
{
    QStringList texts;
    for (const QLuBasicLogger& record : QLuLogHandler::pInstance()->queuedRecordsOfItem(enLogItemTime))
        texts.append(record.text());
    return texts;
}

// The cast gives QCOMPARE the same type on both sides as the plain int literals of the callers.
int occurrences(const QString& text, const QString& part)
{
    return int(text.count(part));
}

// Flag 0x100000 lists every registered timer, 0x200000 only the active ones, and the low bits 3
// put the registry's class name and object id in front. With 0 the text stays empty.
QString handlerDump(int flags)
{
    QString out;
    return QLuTimerHandler::pGetTimerHandler()->dump(out, flags);
}
}

// Qt Test runs the private slots in the order of their declaration, so a new test belongs before
// the one that stops the clock.
class TestTimers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void neverStarted();
    void startTwiceRegistersOnce();
    void startLogsInOrder();
    void singleShotFiresOnce();
    void deletedByItsReceiver();
    void periodicAdvancesByInterval();
    void sameExpiryBothRegistered();
    void registryDumpFlags();
    void msecsToExpiry();
    void clockSetMovesExpiries();
    void fullNameAndFind();
    void clockFollowsLuClock();
    void deleteAndRecreateRegistry();
    void stopwatch();
    void stopwatchOnTheProgramClock();
    void busyLoopTimerHoldsBackNoOther();
    // Stands the clock still for the rest of the run: the last test.
    void stillClockFiresOnlyWhenMoved();

private:
    // Holds the ini file of the run; the directory is removed together with the test object.
    QTemporaryDir m_dir;
};

void TestTimers::initTestCase()
{
    QVERIFY(m_dir.isValid());
    setIniPath(m_dir.path());
    {
        // The inner block ends the life of the settings object, which writes its values to the
        // file before the log handler is asked for below.
        QSettings settings(strGetIniPath(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("LogHandler"));
        settings.setValue(QStringLiteral("i8LogMode"), 0);
        settings.setValue(QStringLiteral("strLstModeOfItems"), QStringList{QStringLiteral("TIME=6")});
        settings.setValue(QStringLiteral("u8LogChannels"), int(enLogChannelLocal));
    }
    // The tests on log texts need the extra verbose records. A failure here makes Qt Test skip the
    // tests instead of letting them fail on missing texts.
    QVERIFY(QLuLogHandler::pInstance()->boIsEnabled(enLogItemTime, enLogModeExtraVerbose));
}

void TestTimers::cleanup()
{
    // Runs after a failed test as well, so a shifted clock does not reach the next one.
    LuClock::setOffsetMSecs(0);
}

void TestTimers::neverStarted()
{
    QLuTimer timer(QStringLiteral("Name"), nullptr);
    QString out;
    // Flag 4 prints name and state only; 7 adds the class name and object id in front, as checked
    // below.
    QCOMPARE(timer.dump(out, 4), QStringLiteral("Name: inActive; "));
    QVERIFY(!timer.isActive());
    QVERIFY(timer.expiry().isNull());
    // 0 is the answer for an inactive timer, so it cannot be told from one due right now without
    // isActive().
    QCOMPARE(timer.msecsToExpiry(), qint64(0));
    QString full;
    timer.dump(full, 7);
    QCOMPARE(full, QStringLiteral("QLuTimer: ObjId=%1; Name: inActive; ").arg(timer.getObjId()));
    // Construction alone registers a timer; it need not have been started.
    QCOMPARE(occurrences(handlerDump(0x100000), QStringLiteral("Name: inActive; ")), 1);
}

void TestTimers::startTwiceRegistersOnce()
{
    QLuTimer timer(QStringLiteral("Twice"), nullptr);
    timer.start(100000);
    const QDateTime first = timer.expiry();
    // Lets time pass, so that the second start differs in its moment as well as in its interval.
    QTest::qWait(5);
    timer.start(200000);
    QVERIFY(timer.expiry() > first);
    // A second start must replace the first entry: one entry in all, and that one with the new
    // interval.
    QCOMPARE(occurrences(handlerDump(0x100000), QStringLiteral("Twice: ")), 1);
    QCOMPARE(occurrences(handlerDump(0x200000), QStringLiteral("Twice: active, periodic, 200000 ms (at ")), 1);
}

// A start writes four records: the computed expiry while the timer is still inactive, the removal
// from the registry, the new registration, and the state reached.
void TestTimers::startLogsInOrder()
{
    QLuTimer timer(QStringLiteral("StartLog"), nullptr);
    timer.start(1000);
    const QStringList texts = timeTexts();
    QVERIFY(texts.size() >= 4);
    // Records of earlier tests and starts stand in front, so only the last four belong to this
    // start.
    const QStringList last = texts.mid(texts.size() - 4);
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^Timer\\.start: \\d{4}\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\+ 1000 = "
                                "\\d{4}\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} StartLog: inActive; $"))
                 .match(last[0])
                 .hasMatch(),
             qPrintable(last[0]));
    QCOMPARE(last[1], QStringLiteral("deregisterTimer: 'StartLog'"));
    QVERIFY2(last[2].startsWith(QStringLiteral("registerTimer: 'StartLog' expires in ")), qPrintable(last[2]));
    // The remaining time may be positive, negative or the word "now", so a slow machine does not
    // fail the pattern.
    QVERIFY2(QRegularExpression(QStringLiteral("^Timer\\.start: StartLog: active, periodic, 1000 ms \\(at \\d{8} "
                                               "\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\), (in -?\\d+ ms from now \\d{8} "
                                               "\\d\\d:\\d\\d:\\d\\d\\.\\d{3}|now); $"))
                 .match(last[3])
                 .hasMatch(),
             qPrintable(last[3]));

    timer.stop();
    QCOMPARE(timeTexts().constLast(), QStringLiteral("Timer.stop: StartLog: inActive; "));
    // Stopping goes through the registry too: its record comes before the timer's own and says
    // that the timer is inactive.
    QCOMPARE(timeTexts().at(timeTexts().size() - 2), QStringLiteral("registerTimer: timer StartLog inactive"));
}

void TestTimers::singleShotFiresOnce()
{
    QLuTimer timer(QStringLiteral("Once"), nullptr);
    QSignalSpy spy(&timer, &QLuTimer::timeout);
    timer.singleShot(10);
    QVERIFY(timer.isActive());
    QVERIFY(timer.isSingleShot());
    QVERIFY(spy.wait(s_iWaitMs));
    // Ten more intervals pass; a timer that kept repeating would raise the count above 1.
    QTest::qWait(100);
    QCOMPARE(spy.count(), 1);
    QVERIFY(!timer.isActive());
    // Once fired, the timer stays in the full list and is gone from the active one.
    QCOMPARE(occurrences(handlerDump(0x100000), QStringLiteral("Once: inActive; ")), 1);
    QCOMPARE(occurrences(handlerDump(0x200000), QStringLiteral("Once: ")), 0);
    const QStringList texts = timeTexts();
    // Written after the receivers have returned, when the single shot already counts as inactive.
    QVERIFY(texts.contains(QStringLiteral("Timer.emitTimeout OUT: Once: inActive; ")));
}

// A receiver may delete the timer that is calling it. After such a call emitTimeout must not touch
// the object, so its closing record has to be absent.
void TestTimers::deletedByItsReceiver()
{
    auto* pTimer = new QLuTimer(QStringLiteral("SelfDelete"), nullptr);
    bool boFired = false;
    connect(pTimer, &QLuTimer::timeout, this, [&] {
        boFired = true;
        delete pTimer;
    });
    pTimer->singleShot(10);
    // Waits on a local flag, since the timer itself is gone once the slot has run.
    QTRY_VERIFY_WITH_TIMEOUT(boFired, s_iWaitMs);
    // Looked up by name, because pTimer no longer points to a living object.
    QCOMPARE(QLuTimerHandler::pGetTimerHandler()->pFindTimer(QStringLiteral("SelfDelete")), nullptr);
    QVERIFY(!timeTexts().contains(QStringLiteral("Timer.emitTimeout OUT: SelfDelete: inActive; ")));
}

void TestTimers::periodicAdvancesByInterval()
{
    QLuTimer timer(QStringLiteral("Periodic"), nullptr);
    QList<QDateTime> expiries;
    connect(&timer, &QLuTimer::timeout, this, [&] {
        // In the slot the expiry is already that of the next period. Started at 0 with 20 ms, the
        // timer shows 20 after start(), then 40 in the first call and 60 in the second.
        expiries.append(timer.expiry());
        // A jump of the clock must not move the bookkeeping.
        LuClock::setOffsetMSecs(LuClock::offsetMSecs() + 3600 * 1000);
    });
    timer.start(20);
    const QDateTime start = timer.expiry();
    // Connected after the slot above, so whenever the spy has counted a signal, its expiry is
    // already in the list.
    QSignalSpy spy(&timer, &QLuTimer::timeout);
    QVERIFY(spy.wait(s_iWaitMs));
    // wait() needs a new signal, so it is called again only if the first wait has not already
    // brought two.
    if (spy.count() < 2)
        QVERIFY(spy.wait(s_iWaitMs));
    timer.stop();
    QVERIFY(expiries.size() >= 2);
    for (int i = 0; i < expiries.size(); ++i)
        QCOMPARE(expiries[i], start.addMSecs(20 * (i + 1)));
    // stop() leaves the last expiry in place; it does not clear it.
    QCOMPARE(timer.expiry(), expiries.constLast());
}

void TestTimers::sameExpiryBothRegistered()
{
    auto pFirst = std::make_unique<QLuTimer>(QStringLiteral("SameA"), nullptr);
    QLuTimer second(QStringLiteral("SameB"), nullptr);
    // The clock may move on by a millisecond between the two starts, so they are repeated until
    // both expiries match.
    for (int attempt = 0; attempt < 100; ++attempt) {
        pFirst->start(100000);
        second.start(100000);
        if (pFirst->expiry() == second.expiry())
            break;
    }
    QCOMPARE(pFirst->expiry(), second.expiry());
    QCOMPARE(occurrences(handlerDump(0x200000), QStringLiteral("SameA: active")), 1);
    QCOMPARE(occurrences(handlerDump(0x200000), QStringLiteral("SameB: active")), 1);
    // Removal must go by timer and not by expiry, or the other one due at the same moment would go
    // too. Unlike a stopped timer, a deregistered one is missing from the full list as well.
    QLuTimerHandler::pGetTimerHandler()->deregisterTimer(pFirst.get());
    QCOMPARE(occurrences(handlerDump(0x100000), QStringLiteral("SameA: ")), 0);
    QCOMPARE(occurrences(handlerDump(0x200000), QStringLiteral("SameB: active")), 1);
    // Re-registering puts it back beside the other one.
    QLuTimerHandler::pGetTimerHandler()->updateTimer(pFirst.get());
    QCOMPARE(occurrences(handlerDump(0x200000), QStringLiteral("SameA: active")), 1);
    // Destroying a timer takes it out of the registry.
    pFirst.reset();
    QCOMPARE(occurrences(handlerDump(0x100000), QStringLiteral("SameA: ")), 0);
    QCOMPARE(QLuTimerHandler::pGetTimerHandler()->pFindTimer(QStringLiteral("SameB")), &second);
}

void TestTimers::registryDumpFlags()
{
    QLuTimer active(QStringLiteral("DumpActive"), nullptr);
    QLuTimer idle(QStringLiteral("DumpIdle"), nullptr);
    active.start(100000);

    const QString activeOnly = handlerDump(0x200000);
    QVERIFY(activeOnly.startsWith(QStringLiteral("Timers: ")));
    QCOMPARE(occurrences(activeOnly, QStringLiteral("DumpActive: active")), 1);
    QCOMPARE(occurrences(activeOnly, QStringLiteral("DumpIdle")), 0);

    const QString all = handlerDump(0x100000);
    QVERIFY(all.startsWith(QStringLiteral("Timers: ")));
    QCOMPARE(occurrences(all, QStringLiteral("DumpActive: active")), 1);
    QCOMPARE(occurrences(all, QStringLiteral("DumpIdle: inActive; ")), 1);

    QCOMPARE(handlerDump(0), QString());
    const u32_t id = QLuTimerHandler::pGetTimerHandler()->getObjId();
    QCOMPARE(handlerDump(3), QStringLiteral("QLuTimerHandler: ObjId=%1; ").arg(id));
    // Combined flags give one text, the identity first and the list behind it.
    QVERIFY(handlerDump(0x300003).startsWith(QStringLiteral("QLuTimerHandler: ObjId=%1; Timers: ").arg(id)));
}

void TestTimers::msecsToExpiry()
{
    QLuTimer timer(QStringLiteral("Expiry"), nullptr);
    QCOMPARE(timer.msecsToExpiry(), qint64(0));
    timer.start(100000);
    QVERIFY(timer.msecsToExpiry() > 0);
    QVERIFY(timer.msecsToExpiry() <= 100000);
    // Only the offset moves here and clockSet() is not called, so the expiry stays: 100000 -
    // 200000 leaves about -100000 ms. The bound below grants one more second for the test's own
    // running time.
    LuClock::setOffsetMSecs(200000);
    const qint64 i64Passed = timer.msecsToExpiry();
    QVERIFY(i64Passed < 0);
    QVERIFY(i64Passed >= -100000 - 1000);
    QString out;
    timer.dump(out, 4);
    QVERIFY2(QRegularExpression(QStringLiteral("^Expiry: active, periodic, 100000 ms \\(at \\d{8} [\\d:.]+\\), "
                                               "in -\\d+ ms from now \\d{8} [\\d:.]+; $"))
                 .match(out)
                 .hasMatch(),
             qPrintable(out));
    QCOMPARE(QLuTimerHandler::msecsFromNow(timer.expiry()) < 0, true);
    timer.stop();
    // 0 again after the stop, not the negative rest of the expiry that has passed.
    QCOMPARE(timer.msecsToExpiry(), qint64(0));
}

void TestTimers::clockSetMovesExpiries()
{
    QLuTimer once(QStringLiteral("Once"), nullptr);
    once.setSingleShot(true);
    QLuTimer tick(QStringLiteral("Tick"), nullptr);
    QLuTimer idle(QStringLiteral("Idle"), nullptr);
    QSignalSpy onceSpy(&once, &QLuTimer::timeout);
    QSignalSpy tickSpy(&tick, &QLuTimer::timeout);
    once.start(5000);
    tick.start(100);
    // The clock set an hour ahead, as a time from the bus does.
    const qint64 i64Hour = 3600 * 1000;
    // The offset is changed first, then the registry is told by how much, so that it can move the
    // expiries along and the remaining times stay as they were.
    LuClock::setOffsetMSecs(LuClock::offsetMSecs() + i64Hour);
    QLuTimerHandler::pGetTimerHandler()->clockSet(i64Hour);
    // Up to a second of running time is allowed for; without the shift the rest would be about an
    // hour below zero.
    QVERIFY(once.msecsToExpiry() > 4000);
    QVERIFY(once.msecsToExpiry() <= 5000);
    QVERIFY(!idle.isActive());
    // The two steps make up the 5000 ms of the single shot, which must not fire after the first.
    // In the same span a period of 100 ms ends 50 times, and the check below leaves one period
    // either way. The test turns no event loop of its own here, so the signals must have come by
    // the time advanceClock() returns.
    QLuTimerHandler::pGetTimerHandler()->advanceClock(4000);
    QCOMPARE(onceSpy.count(), 0);
    QLuTimerHandler::pGetTimerHandler()->advanceClock(1000);
    QCOMPARE(onceSpy.count(), 1);
    // Not once for each of the hour's 36000 periods.
    QVERIFY2(tickSpy.count() >= 49 && tickSpy.count() <= 51, qPrintable(QString::number(tickSpy.count())));
    tick.stop();
}

void TestTimers::fullNameAndFind()
{
    QLuTimer timer(QStringLiteral("FindMe"), nullptr);
    QCOMPARE(timer.fullName(), QStringLiteral("FindMe"));
    QLuTimerHandler* pHandler = QLuTimerHandler::pGetTimerHandler();
    QCOMPARE(pHandler->pFindTimer(QStringLiteral("FindMe")), &timer);
    // A name must match whole and in its case; a prefix finds nothing.
    QVERIFY(!pHandler->pFindTimer(QStringLiteral("findme")));
    QVERIFY(!pHandler->pFindTimer(QStringLiteral("FindM")));
}

void TestTimers::clockFollowsLuClock()
{
    LuClock::setOffsetMSecs(qint64(10) * 24 * 3600 * 1000);
    const QDateTime now = QLuTimerHandler::currentDateTime();
    QVERIFY(now > QDateTime::currentDateTime().addDays(9));
    // Not compared for equality, since midnight may pass between the two readings.
    QVERIFY(QLuTimerHandler::currentDate() >= now.date());
    // One second and 234 ms after the epoch: the milliseconds are kept.
    QCOMPARE(DateTimeToMSecs(QDateTime(QDate(1970, 1, 1), QTime(0, 0, 1, 234), Qt::UTC)), qint64(1234));
}

void TestTimers::deleteAndRecreateRegistry()
{
    QLuTimer timer(QStringLiteral("Survivor"), nullptr);
    QVERIFY(QLuTimerHandler::pGetTimerHandler()->pFindTimer(QStringLiteral("Survivor")));
    // The registry goes while a timer still lives; the next access creates a new one that starts
    // empty.
    QLuTimerHandler::deleteTimerHandler();
    QLuTimerHandler* pHandler = QLuTimerHandler::pGetTimerHandler();
    QVERIFY(pHandler);
    const QStringList texts = timeTexts();
    QVERIFY(texts.size() >= 2);
    QCOMPARE(texts.mid(texts.size() - 2),
             (QStringList{QStringLiteral("TimerHandler deleted"), QStringLiteral("TimerHandler created")}));
    QVERIFY(!pHandler->pFindTimer(QStringLiteral("Survivor")));
    QCOMPARE(handlerDump(0x100000), QStringLiteral("Timers: "));
    // Starting enters the timer in the new registry, so a survivor is found again from then on.
    timer.start(100000);
    QCOMPARE(pHandler->pFindTimer(QStringLiteral("Survivor")), &timer);
    QCOMPARE(QLuTimerHandler::pGetTimerHandler(), pHandler);
}

void TestTimers::stopwatch()
{
    QLuTime time;
    time.start();
    QTest::qWait(20);
    QVERIFY(time.elapsed() >= 20);
    // Returns the time up to this call and begins again from there.
    QVERIFY(time.restart() >= 20);
    QVERIFY(time.elapsed() >= 0);
}

// A moved clock counts as time held, a clock set does not: the time from the bus arriving while
// the knob is held makes no long press of it, forward or back.
void TestTimers::stopwatchOnTheProgramClock()
{
    // The stopwatch also runs with the machine's time, however slowly the test runs: the
    // bounds take that time from a timer of the machine's own that starts first (and a
    // millisecond for the two clocks' roundings).
    QElapsedTimer machine;
    machine.start();
    QLuTime time;
    time.start();
    QLuTimerHandler::pGetTimerHandler()->advanceClock(5000);
    QVERIFY(time.elapsed() >= 5000);
    QVERIFY(time.elapsed() <= 5000 + machine.elapsed() + 1);
    // One hour ahead, then two back: the clock ends an hour behind, and the stopwatch must show
    // neither step.
    for (const qint64 i64Set : {qint64(3600 * 1000), qint64(-2 * 3600 * 1000)}) {
        LuClock::setOffsetMSecs(LuClock::offsetMSecs() + i64Set);
        QLuTimerHandler::pGetTimerHandler()->clockSet(i64Set);
        QVERIFY(time.elapsed() >= 5000);
        QVERIFY(time.elapsed() <= 5000 + machine.elapsed() + 1);
    }
    // Restarted before the stopwatch, so that its span again covers the stopwatch's.
    machine.restart();
    QVERIFY(time.restart() >= 5000);
    // The 5000 ms of the moved clock are gone after the restart.
    QVERIFY(time.elapsed() <= machine.elapsed() + 1);
}

// A periodic timer of no interval runs at every turn of the event loop; a move of the clock
// still reaches the timers due after it.
void TestTimers::busyLoopTimerHoldsBackNoOther()
{
    QLuTimer busy(QStringLiteral("Busy"), nullptr);
    QLuTimer later(QStringLiteral("Later"), nullptr);
    QSignalSpy spy(&later, &QLuTimer::timeout);
    // An interval of 0 does not carry the next expiry forward, so a clock move that always served
    // the earliest timer first would never come to the later one.
    busy.start(0);
    later.singleShot(500000);
    QLuTimerHandler::pGetTimerHandler()->advanceClock(500000);
    QCOMPARE(spy.count(), 1);
    busy.stop();
}

void TestTimers::stillClockFiresOnlyWhenMoved()
{
    LuClock::standStill();
    const qint64 before = LuClock::currentMSecsSinceEpoch();
    QLuTimer timer(QStringLiteral("Still"), nullptr);
    QSignalSpy spy(&timer, &QLuTimer::timeout);
    timer.singleShot(10);
    QVERIFY(timer.isActive());
    // Real time passes and the event loop runs for ten times the interval, yet nothing may fire.
    QTest::qWait(100);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(LuClock::currentMSecsSinceEpoch(), before);
    // 9 ms fall one short of the interval and the tenth fires it: a timer is due when the clock
    // reaches its expiry, not only beyond it.
    QLuTimerHandler::pGetTimerHandler()->advanceClock(9);
    QCOMPARE(spy.count(), 0);
    QLuTimerHandler::pGetTimerHandler()->advanceClock(1);
    QCOMPARE(spy.count(), 1);
    QVERIFY(!timer.isActive());
    // Just the two moves, 9 + 1, have been added; the real waiting has left no trace.
    QCOMPARE(LuClock::currentMSecsSinceEpoch(), before + 10);
}

QTEST_GUILESS_MAIN(TestTimers)
#include "tst_timers.moc"

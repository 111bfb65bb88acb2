// The alarm clock's schedule and its ringing alarm, on the program clock: the next wake-up as
// the release timer is armed for it, and what goes out on the bus while an alarm rings. The
// timers' slots are called directly instead of waiting for them. Run under UTC and under a
// zone with summer time: wall-clock results are the same.
#include <QApplication>
#include <QElapsedTimer>
#include <QtTest>

#include "mvc/msg/LuMessageMVC.h"
#include "mvc/wecker/tst_alarmclocksupport.h"
#include "mvc/wochenuhr/WochenUhrTestClock.h"
#include "support/LogCapture.h"
#include "util/LuClock.h"
#include "util/LuSettings.h"

using namespace AlarmTest;

namespace {

// The program clock runs on in real time: an interval armed after setting it is shorter by
// the time that passed since, measured here, plus a rounding allowance.
QElapsedTimer s_sinceClockSet;
enum : int { cRoundingMs = 5 };

void setTestClock(const QDateTime& wallTime)
{
    // Started first: the measured time is never shorter than the time the clock ran on.
    s_sinceClockSet.start();
    setClock(wallTime);
}
enum : qint64 { cDayMs = 86400000 };

// Values for selector 4 (8-bit), one per action, so the bus shows which action sent.
enum : uint { cRelease = 11, cSnooze = 22, cDeactivate = 33, cHurry = 44 };

void setDay(M* pModel, int day, const QTime& wakeUp,
            uint actions = M::enActionRelease | M::enActionSnooze | M::enActionDeactivate)
{
    if (wakeUp.isValid())
        set(pModel, M::enKeyWakeUpTime, wakeUp, day);
    set(pModel, M::enKeyActions, actions, day);
    set(pModel, M::enKeyReleaseValue, uint(cRelease), day);
    set(pModel, M::enKeySnoozeValue, uint(cSnooze), day);
    set(pModel, M::enKeyDeactivateValue, uint(cDeactivate), day);
    set(pModel, M::enKeyHurryAheadValue, uint(cHurry), day);
}

void verifyArmed(const QTimer& timer, qint64 expectedMs)
{
    QVERIFY(timer.isActive());
    const qint64 lowest = qMax(qint64(0), expectedMs - s_sinceClockSet.elapsed() - cRoundingMs);
    QVERIFY2(timer.interval() <= expectedMs && timer.interval() >= lowest,
             qPrintable(QStringLiteral("interval %1, expected %2").arg(timer.interval()).arg(expectedMs)));
}

} // namespace

class TestAlarmClockTiming : public QObject
{
    Q_OBJECT
    FnTest::Fixture m_fx;

    QList<int> sent(int index) { return FnTest::firstBytes(m_fx.takeWrites(), index); }
    QLuMessageDefModel* alarmMessages() const
    {
        return m_fx.pHandler->pGetMessageDefModel(QLuMsg::enMsgTypeAlarmClock);
    }

    // An alarm clock with every wake-up at 07:00 and the given active days, ringing on
    // Monday 7 July 2025 after its release timer ran out.
    M* ringingOnMonday(uint days = 0x01u)
    {
        setTestClock(wall(2025, 7, 7, 6, 0));
        M* pModel = create(m_fx);
        if (!pModel)
            return nullptr;
        for (int d = 0; d < enWeekDayCount; ++d)
            setDay(pModel, d, QTime(7, 0));
        setTestClock(wall(2025, 7, 7, 6, 59, 59, 800));
        set(pModel, M::enKeyActiveDays, days);
        return QTest::qWaitFor([pModel] { return pModel->boAlarmRinging(); }, 3000) ? pModel : nullptr;
    }

private slots:
    void initTestCase() { m_fx.initTestCase(); }
    void init()
    {
        resetPersistentSettings();
        QFile::remove(strGetPersistentPath());
        m_fx.setUp();
        m_fx.pHandler->pGetSystemModel()->setVal(enSysKeySoundOn, true, 0, true);
    }
    void cleanup()
    {
        m_fx.tearDown();
        LuClock::setOffsetMSecs(0);
    }

    void nextWakeUp_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<uint>("days");
        // Wake-up times Monday to Sunday; an invalid time is never set.
        QTest::addColumn<QList<QTime>>("times");
        QTest::addColumn<QDateTime>("next");
        QTest::addColumn<qint64>("intervalMs");
        const QTime none;
        const QList<QTime> seven{QTime(7, 0), QTime(7, 0), QTime(7, 0), QTime(7, 0),
                                 QTime(7, 0), QTime(7, 0), QTime(7, 0)};
        QTest::newRow("Monday 06:59:59.400, Monday 07:00")
            << wall(2025, 7, 7, 6, 59, 59, 400) << 0x01u << seven << wall(2025, 7, 7, 7, 0) << qint64(600);
        QTest::newRow("Monday 07:00:00, Monday 07:00: a week")
            << wall(2025, 7, 7, 7, 0) << 0x01u << seven << wall(2025, 7, 14, 7, 0) << 7 * cDayMs;
        QTest::newRow("Tuesday 22:00, Monday and Wednesday")
            << wall(2025, 7, 8, 22, 0) << 0x05u
            << QList<QTime>{QTime(5, 0), QTime(23, 0), QTime(6, 30), none, none, none, none} << wall(2025, 7, 9, 6, 30)
            << qint64(8.5 * 3600000);
        QTest::newRow("Sunday, only Saturday") << wall(2025, 7, 6, 10, 0) << 0x20u << seven << wall(2025, 7, 12, 7, 0)
                                               << qint64(5 * cDayMs + 21 * 3600000);
        QTest::newRow("never set counts as midnight")
            << wall(2025, 7, 9, 23, 0) << 0x08u << QList<QTime>{none, none, none, none, none, none, none}
            << wall(2025, 7, 10, 0, 0) << qint64(3600000);
        QTest::newRow("never set today: next week")
            << wall(2025, 7, 10, 10, 0) << 0x08u << QList<QTime>{none, none, none, none, none, none, none}
            << wall(2025, 7, 17, 0, 0) << qint64(7 * cDayMs - 10 * 3600000);
        // Summer time begins on 30 March and ends on 26 October 2025: wall-clock hours count.
        QTest::newRow("spring switch day")
            << wall(2025, 3, 30, 1, 30) << 0x40u << QList<QTime>{none, none, none, none, none, none, QTime(3, 30)}
            << wall(2025, 3, 30, 3, 30) << qint64(2 * 3600000);
        QTest::newRow("autumn switch day")
            << wall(2025, 10, 26, 1, 30) << 0x40u << QList<QTime>{none, none, none, none, none, none, QTime(3, 30)}
            << wall(2025, 10, 26, 3, 30) << qint64(2 * 3600000);
        QTest::newRow("before the spring switch day")
            << wall(2025, 3, 29, 22, 0) << 0x40u << QList<QTime>{none, none, none, none, none, none, QTime(6, 0)}
            << wall(2025, 3, 30, 6, 0) << qint64(8 * 3600000);
    }
    void nextWakeUp()
    {
        QFETCH(QDateTime, now);
        QFETCH(uint, days);
        QFETCH(QList<QTime>, times);
        QFETCH(QDateTime, next);
        QFETCH(qint64, intervalMs);
        setTestClock(now.addDays(-1));
        M* pModel = create(m_fx);
        QVERIFY(pModel);
        for (int d = 0; d < enWeekDayCount; ++d)
            if (times[d].isValid())
                set(pModel, M::enKeyWakeUpTime, times[d], d);
        setTestClock(now);
        set(pModel, M::enKeyActiveDays, days);
        QCOMPARE(pModel->nextSwitchTime(), next);
        verifyArmed(pModel->releaseTimer(), intervalMs);
        QVERIFY(!pModel->hurryAheadTimer().isActive());
    }

    // An alarm that rang longer than a day ends after the next day's wake-up time: one just
    // due fires at once, one overdue by more is planned for its next occurrence.
    void overdueWakeUp_data()
    {
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QDateTime>("next");
        QTest::addColumn<qint64>("intervalMs");
        QTest::newRow("overdue by 5 ms") << wall(2025, 7, 8, 7, 0, 0, 5) << wall(2025, 7, 8, 7, 0) << qint64(0);
        QTest::newRow("overdue by 59 s") << wall(2025, 7, 8, 7, 0, 59) << wall(2025, 7, 8, 7, 0) << qint64(0);
        QTest::newRow("overdue by 61 s") << wall(2025, 7, 8, 7, 1, 1) << wall(2025, 7, 9, 7, 0)
                                         << qint64(cDayMs - 61000);
        // Set back a month: from the day after the alarm the wake-up would lie beyond what a
        // timer holds; it is planned from now.
        QTest::newRow("clock set back a month")
            << wall(2025, 6, 7, 12, 0) << wall(2025, 6, 8, 7, 0) << qint64(19 * 3600000);
        QTest::newRow("overdue by 2 min")
            << wall(2025, 7, 8, 7, 2) << wall(2025, 7, 9, 7, 0) << qint64(cDayMs - 2 * 60000);
    }
    void overdueWakeUp()
    {
        QFETCH(QDateTime, end);
        QFETCH(QDateTime, next);
        QFETCH(qint64, intervalMs);
        M* pModel = ringingOnMonday(0x7Fu);
        QVERIFY(pModel);
        QVERIFY(pModel->boAlarmRinging());
        // The program clock ran on; nothing told the alarm clock.
        setTestClock(end);
        pModel->deactivateAlarmClock();
        QCOMPARE(pModel->nextSwitchTime(), next);
        verifyArmed(pModel->releaseTimer(), intervalMs);
    }

    // The lead time reaches back before now: the hurry-ahead value goes out at once, the
    // release value at the wake-up time.
    void hurryAheadReachesIntoThePast()
    {
        setTestClock(wall(2025, 7, 7, 6, 50));
        M* pModel = create(m_fx);
        QVERIFY(pModel);
        setDay(pModel, enMonday, QTime(7, 0), M::enActionRelease | M::enActionHurryAhead);
        set(pModel, M::enKeyHurryAheadTime, QTime(0, 30), enMonday);
        set(pModel, M::enKeyActiveDays, 0x01u);
        QVERIFY(pModel->boHurryAheadPending());
        QCOMPARE(pModel->nextHurryAheadTime(), wall(2025, 7, 7, 6, 30));
        QVERIFY(pModel->hurryAheadTimer().isActive());
        QVERIFY(pModel->hurryAheadTimer().interval() >= 0 && pModel->hurryAheadTimer().interval() < 1000);
        verifyArmed(pModel->releaseTimer(), 10 * 60000);
        m_fx.takeWrites();
        // The timer itself sends it: a refused interval would never run out.
        QList<int> hurry;
        QVERIFY(QTest::qWaitFor([&] { return !(hurry += sent(M::cDptWertVoreilend)).isEmpty(); }, 2000));
        QCOMPARE(hurry, QList<int>{cHurry});
        QVERIFY(!pModel->boAlarmRinging());
        // A bus time re-plans the same wake-up: the value is not sent again, the release stays.
        m_fx.pHandler->TimeChanged(-60);
        QVERIFY(!pModel->hurryAheadTimer().isActive());
        QVERIFY(pModel->releaseTimer().isActive());
        QTest::qWait(100);
        QVERIFY(sent(M::cDptWertVoreilend).isEmpty());
    }

    void hurryAheadAhead()
    {
        setTestClock(wall(2025, 7, 7, 5, 0));
        M* pModel = create(m_fx);
        QVERIFY(pModel);
        // All four run precise: a coarse timer may be 5 % off, half an hour on a 10 h wait.
        for (const QTimer* pTimer : {&pModel->releaseTimer(), &pModel->hurryAheadTimer(),
                                     &pModel->autoDeactivateTimer(), &pModel->snoozeTimer()})
            QCOMPARE(pTimer->timerType(), Qt::PreciseTimer);
        setDay(pModel, enMonday, QTime(7, 0), M::enActionHurryAhead);
        set(pModel, M::enKeyHurryAheadTime, QTime(0, 30), enMonday);
        set(pModel, M::enKeyActiveDays, 0x01u);
        verifyArmed(pModel->hurryAheadTimer(), 90 * 60000);
        verifyArmed(pModel->releaseTimer(), 120 * 60000);
    }

    // Ring, snooze twice, no answer: the alarm ends one auto-deactivation time after the first
    // ring, and the next wake-up is armed from the following day.
    void snoozeTwiceThenNoAnswer()
    {
        M* pModel = ringingOnMonday();
        QVERIFY(pModel);
        QVERIFY(pModel->boAlarmRinging());
        QVERIFY(!pModel->releaseTimer().isActive());
        verifyArmed(pModel->autoDeactivateTimer(), 20000);
        QVERIFY(alarmMessages());
        for (int i = 0; i < 2; ++i) {
            const int left = pModel->autoDeactivateTimer().remainingTime();
            pModel->snoozeAlarmClock();
            QVERIFY(pModel->boSnoozing());
            verifyArmed(pModel->snoozeTimer(), 4000);
            pModel->SlotSnoozeAlarmClock();
            QVERIFY(!pModel->boSnoozing());
            QVERIFY(pModel->boAlarmRinging());
            QVERIFY(pModel->autoDeactivateTimer().isActive());
            QVERIFY(pModel->autoDeactivateTimer().remainingTime() <= left);
        }
        pModel->SlotAutoDeactivate();
        QVERIFY(!pModel->boAlarmRinging());
        QVERIFY(!pModel->snoozeTimer().isActive());
        QVERIFY(!pModel->autoDeactivateTimer().isActive());
        QCOMPARE(sent(M::cDptWert), (QList<int>{cRelease, cSnooze, cRelease, cSnooze, cRelease, cDeactivate}));
        QCOMPARE(pModel->nextSwitchTime(), wall(2025, 7, 14, 7, 0));
        QVERIFY(pModel->releaseTimer().isActive());
        // Once ended, a late acknowledgement from the bus changes nothing.
        const qint64 mark = LogCapture::mark();
        pModel->deactivateAlarmClock();
        QCOMPARE(LogCapture::count(mark, enLogItemAlarmClock, enLogModeVerbose,
                                   QStringLiteral("kein Alarm, keine Deaktivierung")),
                 1);
        QVERIFY(sent(M::cDptWert).isEmpty());
    }

    // The message's two buttons: "Ausschalten" ends the alarm, "Snooze" snoozes it.
    void messageButtons()
    {
        M* pModel = ringingOnMonday();
        QVERIFY(pModel);
        QLuMessageDefModel* pDef = alarmMessages();
        QVERIFY(pDef);
        emit pDef->sigClosedMessage(QLuMsg::enClosingByOk2, QLuMsg::enMsgTypeAlarmClock);
        QVERIFY(pModel->boSnoozing());
        emit pDef->sigClosedMessage(QLuMsg::enClosingByTimeOut, QLuMsg::enMsgTypeAlarmClock);
        QVERIFY(pModel->boSnoozing());
        emit pDef->sigClosedMessage(QLuMsg::enClosingByOk1, QLuMsg::enMsgTypeAlarmClock);
        QVERIFY(!pModel->boAlarmRinging());
        QCOMPARE(sent(M::cDptWert), (QList<int>{cRelease, cSnooze, cDeactivate}));
    }

    // A scene number goes out as the scene's bus number 0..63.
    void sceneValues_data()
    {
        QTest::addColumn<uint>("scene");
        QTest::addColumn<int>("onBus");
        QTest::newRow("1") << 1u << 0;
        QTest::newRow("64") << 64u << 63;
        QTest::newRow("0") << 0u << 0;
    }
    void sceneValues()
    {
        QFETCH(uint, scene);
        QFETCH(int, onBus);
        setTestClock(wall(2025, 7, 7, 6, 0));
        sRecord_t r;
        r.cfg = 3;
        M* pModel = create(m_fx, r);
        QVERIFY(pModel);
        set(pModel, M::enKeyActions, uint(M::enActionRelease), enMonday);
        set(pModel, M::enKeyReleaseValue, scene, enMonday);
        set(pModel, M::enKeyWakeUpTime, QTime(7, 0), enMonday);
        set(pModel, M::enKeyActiveDays, 0x01u);
        m_fx.takeWrites();
        pModel->SlotRelease();
        QCOMPARE(sent(M::cDptWert), QList<int>{onBus});
    }

    // While an alarm rings, a settings change leaves it ringing; its end sends the deactivation
    // value and plans from the new settings.
    void changeWhileRinging_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QDateTime>("next");
        QTest::newRow("wake-up time later today") << 0 << wall(2025, 7, 7, 8, 0);
        QTest::newRow("active days") << 1 << wall(2025, 7, 8, 7, 0);
        QTest::newRow("lead time") << 2 << wall(2025, 7, 14, 7, 0);
        QTest::newRow("copy to active days") << 3 << wall(2025, 7, 14, 7, 0);
    }
    void changeWhileRinging()
    {
        QFETCH(int, change);
        QFETCH(QDateTime, next);
        M* pModel = ringingOnMonday();
        QVERIFY(pModel);
        pModel->snoozeAlarmClock();
        switch (change) {
        case 0:
            set(pModel, M::enKeyWakeUpTime, QTime(8, 0), enMonday);
            break;
        case 1:
            setDay(pModel, enTuesday, QTime(7, 0));
            set(pModel, M::enKeyActiveDays, 0x03u);
            break;
        case 2:
            set(pModel, M::enKeyHurryAheadTime, QTime(0, 10), enMonday);
            break;
        default:
            set(pModel, M::enKeyCopyToActiveDays, uint(enMonday));
            break;
        }
        QVERIFY(pModel->boAlarmRinging());
        QVERIFY(pModel->boSnoozing());
        QVERIFY(pModel->snoozeTimer().isActive());
        QVERIFY(pModel->autoDeactivateTimer().isActive());
        QVERIFY(!pModel->releaseTimer().isActive());
        pModel->SlotSnoozeAlarmClock();
        QVERIFY(pModel->boAlarmRinging());
        emit alarmMessages()->sigClosedMessage(QLuMsg::enClosingByOk1, QLuMsg::enMsgTypeAlarmClock);
        QVERIFY(!pModel->boAlarmRinging());
        QCOMPARE(sent(M::cDptWert), (QList<int>{cRelease, cSnooze, cRelease, cDeactivate}));
        QCOMPARE(pModel->nextSwitchTime(), next);
        QVERIFY(pModel->releaseTimer().isActive());
    }

    // A clock set while the alarm snoozes ends the ringing: its timers stop and the wake-up is
    // planned from the new time (back to Sunday: the Monday that just rang). "Ausschalten" and
    // "Snooze" on the message then act on nothing.
    void clockSetWhileRinging()
    {
        M* pModel = ringingOnMonday();
        QVERIFY(pModel);
        pModel->snoozeAlarmClock();
        m_fx.takeWrites();
        setTestClock(wall(2025, 7, 6, 12, 0));
        m_fx.pHandler->TimeChanged(-60);
        QVERIFY(!pModel->boAlarmRinging());
        QVERIFY(!pModel->boSnoozing());
        QVERIFY(!pModel->snoozeTimer().isActive());
        QVERIFY(!pModel->autoDeactivateTimer().isActive());
        QCOMPARE(pModel->nextSwitchTime(), wall(2025, 7, 7, 7, 0));
        QVERIFY(pModel->releaseTimer().isActive());
        const qint64 mark = LogCapture::mark();
        emit alarmMessages()->sigClosedMessage(QLuMsg::enClosingByOk2, QLuMsg::enMsgTypeAlarmClock);
        emit alarmMessages()->sigClosedMessage(QLuMsg::enClosingByOk1, QLuMsg::enMsgTypeAlarmClock);
        QCOMPARE(
            LogCapture::count(mark, enLogItemAlarmClock, enLogModeVerbose, QStringLiteral("kein Alarm, kein Snooze")),
            1);
        QCOMPARE(LogCapture::count(mark, enLogItemAlarmClock, enLogModeVerbose,
                                   QStringLiteral("kein Alarm, keine Deaktivierung")),
                 1);
        QVERIFY(sent(M::cDptWert).isEmpty());
        QCOMPARE(pModel->nextSwitchTime(), wall(2025, 7, 7, 7, 0));
    }

    // "Obj_Quittierung" and "Obj_Snooze" from the bus act on the ringing alarm.
    void busInputs()
    {
        M* pModel = ringingOnMonday();
        QVERIFY(pModel);
        m_fx.busValue(cChannel, M::cDptSnooze, FnTest::bytes({1}));
        QVERIFY(pModel->boSnoozing());
        m_fx.busValue(cChannel, M::cDptQuittierung, FnTest::bytes({0}));
        QVERIFY(pModel->boAlarmRinging());
        m_fx.busValue(cChannel, M::cDptQuittierung, FnTest::bytes({1}));
        QVERIFY(!pModel->boAlarmRinging());
        QCOMPARE(sent(M::cDptWert), (QList<int>{cRelease, cSnooze, cDeactivate}));
    }
};

#ifdef TST_ALARMCLOCKTIMING_BERLIN
WOCHENUHR_TEST_MAIN(TestAlarmClockTiming, "Europe/Berlin")
#else
WOCHENUHR_TEST_MAIN(TestAlarmClockTiming, "UTC")
#endif
#include "tst_alarmclocktiming.moc"

// Summer and winter time: the automatic switch, the manual one, a clock that cannot be set and
// the switch made up at start-up.
#include "mvc/datetime/DateTimeTestSupport.h"

using namespace DateTimeTest;

// No test waits for the switch timer to run out. Where the automatic switch is due, the test moves
// the clock with setClock() and calls changeSummerTime() itself, then compares the reading, the
// summer flag and the changes the probe recorded.
class tst_datetimeswitch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Each check reads the clock right after a start-up or a switch; on a busy machine the
        // start alone can take seconds of the machine's time.
        LuClock::standStill();
        m_fx.initTestCase();
    }
    void init()
    {
        // The file goes before start(), or the summer flag stored by the previous test would be
        // taken up as this one's starting state.
        Fixture::clearPersistentFile();
        setClock(wall(2008, 1, 15, 10, 0));
        m_fx.start();
    }
    void cleanup()
    {
        m_fx.stop();
        LuClock::setOffsetMSecs(0);
    }

    void automaticSwitchBothWays();
    void manualSwitch();
    void otherModeStopsTheTimer_data();
    void otherModeStopsTheTimer();
    void refusedClockChangesNothing_data();
    void refusedClockChangesNothing();
    void startUpMakesUpAMissedSwitch_data();
    void startUpMakesUpAMissedSwitch();

private:
    Fixture m_fx;
};

void tst_datetimeswitch::automaticSwitchBothWays()
{
    setClock(wall(2008, 3, 1, 10, 0));
    m_fx.configureMode(0);
    // Held by reference through the whole test, so every later check reads the same timer after it
    // has been armed anew.
    const QTimer& timer = m_fx.setup()->switchTimer();
    // 29 days ahead: more than a timer takes, so its expiry is no switch.
    QVERIFY(timer.isActive());
    QCOMPARE(timer.timerType(), Qt::PreciseTimer);
    // From 1 March 10:00 to 30 March 02:00 is 28 days 16 hours, or 2,476,800,000 ms, above the
    // 2,147,483,647 an int interval can hold. The interval is therefore capped, and boOverflow()
    // tells that its end is not the switch.
    QCOMPARE(qint64(timer.interval()), DateTimeSetup::cMaxTimerMs);
    QVERIFY(m_fx.setup()->boOverflow());
    QVERIFY(!m_fx.summer());

    setClock(wall(2008, 3, 30, 1, 59, 59));
    // One second early the call must only arm the timer again: the rest now fits, so the interval
    // is at most 1000 ms and the overflow mark is gone.
    m_fx.setup()->changeSummerTime();
    QVERIFY(boClockNear(wall(2008, 3, 30, 1, 59, 59)));
    QVERIFY(!m_fx.summer());
    QVERIFY(m_fx.changes().isEmpty());
    QVERIFY2(timer.interval() > 0 && timer.interval() <= 1000, qPrintable(QString::number(timer.interval())));
    QVERIFY(!m_fx.setup()->boOverflow());

    setClock(wall(2008, 3, 30, 2, 0));
    // At 02:00 exactly the switch is due: the clock jumps to 03:00 and the functions are told
    // +3600 seconds.
    m_fx.setup()->changeSummerTime();
    QVERIFY(boClockNear(wall(2008, 3, 30, 3, 0)));
    QVERIFY(m_fx.summer());
    QCOMPARE(m_fx.changes(), QList<int>{3600});
    QVERIFY(timer.isActive());
    // Armed for the last Sunday of October, 03:00.
    setClock(wall(2008, 10, 26, 2, 59, 59));
    m_fx.setup()->changeSummerTime();
    QVERIFY2(timer.interval() > 0 && timer.interval() <= 1000, qPrintable(QString::number(timer.interval())));

    setClock(wall(2008, 10, 26, 3, 0));
    // Afterwards the clock reads 02:00 again, once more ahead of 03:00 on the same day. The
    // reading alone cannot tell that the switch is done; the cleared summer flag does.
    m_fx.setup()->changeSummerTime();
    QVERIFY(boClockNear(wall(2008, 10, 26, 2, 0)));
    QVERIFY(!m_fx.summer());
    QCOMPARE(m_fx.changes(), (QList<int>{3600, -3600}));
    // Next: 29 March 2009, 02:00.
    setClock(wall(2009, 3, 29, 1, 59, 59));
    m_fx.setup()->changeSummerTime();
    QVERIFY(!m_fx.summer());
    QVERIFY2(timer.interval() > 0 && timer.interval() <= 1000, qPrintable(QString::number(timer.interval())));
}

void tst_datetimeswitch::manualSwitch()
{
    m_fx.configureMode(2);
    QVERIFY(!m_fx.setup()->switchTimer().isActive());
    QVERIFY(!m_fx.summer());
    QLuDateTimeModel* pModel = m_fx.dateTime();
    // A January date on purpose: in mode 2 the choice counts, whatever the calendar says.
    setClock(wall(2009, 1, 15, 10, 0));
    pModel->setVal(QLuDateTimeModel::cKeySummerTime, true, cNoSelector, true);
    QVERIFY(boClockNear(wall(2009, 1, 15, 11, 0)));
    QVERIFY(m_fx.summer());
    // The week programs and alarm clocks plan anew.
    QCOMPARE(m_fx.changes(), QList<int>{3600});
    // Chosen again: nothing moves.
    pModel->setVal(QLuDateTimeModel::cKeySummerTime, true, cNoSelector, true);
    QVERIFY(boClockNear(wall(2009, 1, 15, 11, 0)));
    QCOMPARE(m_fx.changes(), QList<int>{3600});
    pModel->setVal(QLuDateTimeModel::cKeySummerTime, false, cNoSelector, true);
    QVERIFY(boClockNear(wall(2009, 1, 15, 10, 0)));
    QVERIFY(!m_fx.summer());
    QCOMPARE(m_fx.changes(), (QList<int>{3600, -3600}));
    QVERIFY(!m_fx.setup()->switchTimer().isActive());
}

void tst_datetimeswitch::otherModeStopsTheTimer_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("mode 1") << 1;
    QTest::newRow("mode 2") << 2;
}

void tst_datetimeswitch::otherModeStopsTheTimer()
{
    QFETCH(int, mode);
    setClock(wall(2008, 3, 30, 1, 0));
    m_fx.configureMode(0);
    QVERIFY(m_fx.setup()->switchTimer().isActive());
    // The second record updates the running function, so the timer armed in mode 0, an hour before
    // the switch, has to be stopped by the update itself.
    m_fx.configureMode(mode);
    QVERIFY(!m_fx.setup()->switchTimer().isActive());
    // A clock change in the other mode does not arm it again.
    m_fx.pHandler->TimeChanged(-1800);
    QVERIFY(!m_fx.setup()->switchTimer().isActive());
}

void tst_datetimeswitch::refusedClockChangesNothing_data()
{
    QTest::addColumn<bool>("automatic");
    QTest::newRow("automatic") << true;
    QTest::newRow("manual") << false;
}

void tst_datetimeswitch::refusedClockChangesNothing()
{
    QFETCH(bool, automatic);
    // A second before the switch, so that configuring the automatic mode arms the timer without
    // moving the clock while setting it is still allowed.
    setClock(wall(2008, 3, 30, 1, 59, 59));
    m_fx.configureMode(automatic ? 0 : 2);
    RefusingSetter refusing;
    QLuClockSetter::set(&refusing);
    const qint64 mark = LogCapture::mark();
    // This still moves the clock with the refusing setter in place; the check for 02:00 below
    // depends on it. Only the function's own attempt is refused.
    setClock(wall(2008, 3, 30, 2, 0));
    if (automatic)
        m_fx.setup()->changeSummerTime();
    else
        m_fx.dateTime()->setVal(QLuDateTimeModel::cKeySummerTime, true, cNoSelector, true);
    QVERIFY(boClockNear(wall(2008, 3, 30, 2, 0)));
    QVERIFY(!m_fx.summer());
    QVERIFY(m_fx.changes().isEmpty());
    QVERIFY(LogCapture::countStartingWith(mark, enLogItemTime, enLogModeError,
                                          QStringLiteral("ERROR: Sommer-/Winterzeitumstellung: Uhr nicht gestellt"))
            > 0);
    // Armed again from the unchanged reading, for the state it still has.
    QCOMPARE(m_fx.setup()->switchTimer().isActive(), automatic);
}

void tst_datetimeswitch::startUpMakesUpAMissedSwitch_data()
{
    QTest::addColumn<int>("mode");
    // -1: a first start, no stored block.
    QTest::addColumn<int>("stored");
    QTest::addColumn<QDateTime>("clock");
    // Seconds the clock is moved at start-up, which is also the one change the probe must record;
    // 0 means no change at all.
    QTest::addColumn<int>("shift");
    QTest::addColumn<bool>("summer");
    // The remaining time of the armed timer; -1: not armed, 0: not checked.
    QTest::addColumn<qint64>("armedMs");
    const QDateTime january = wall(2009, 1, 15, 10, 0);
    const QDateTime july = wall(2008, 7, 1, 10, 0);
    // On this day 02:30 comes twice, before and after the clock goes back, so both stored states
    // are right and neither may move the clock.
    const QDateTime octoberHour = wall(2008, 10, 26, 2, 30);
    // With summer still stored, 03:30 means the switch at 03:00 was missed: the clock goes back to
    // 02:30.
    const QDateTime afterOctoberHour = wall(2008, 10, 26, 3, 30);
    const QDateTime afterMarchSwitch = wall(2008, 3, 30, 2, 30);
    QTest::newRow("mode 0, summer stored, January") << 0 << 1 << january << -3600 << false << qint64(0);
    QTest::newRow("mode 0, winter stored, July") << 0 << 0 << july << 3600 << true << qint64(0);
    QTest::newRow("mode 0, summer stored, July") << 0 << 1 << july << 0 << true << qint64(0);
    QTest::newRow("mode 0, winter stored, January") << 0 << 0 << january << 0 << false << qint64(0);
    QTest::newRow("mode 0, winter stored, just after March") << 0 << 0 << afterMarchSwitch << 3600 << true << qint64(0);
    // From 02:30 to the switch at 03:00 are 30 minutes, 1,800,000 ms.
    QTest::newRow("mode 0, summer stored, October hour") << 0 << 1 << octoberHour << 0 << true << qint64(1800000);
    QTest::newRow("mode 0, winter stored, October hour") << 0 << 0 << octoberHour << 0 << false << qint64(0);
    QTest::newRow("mode 0, summer stored, after October hour")
        << 0 << 1 << afterOctoberHour << -3600 << false << qint64(0);
    // Outside mode 0 the stored flag stays even when it contradicts the season, and the clock is
    // left alone.
    QTest::newRow("mode 1, summer stored, January") << 1 << 1 << january << 0 << true << qint64(-1);
    QTest::newRow("mode 2, winter stored, July") << 2 << 0 << july << 0 << false << qint64(-1);
    // Without a stored state there is nothing to make up: the reading is taken as right and only
    // the flag is derived from it. In the doubtful October hour that gives winter.
    QTest::newRow("mode 0, first start, July") << 0 << -1 << july << 0 << true << qint64(0);
    QTest::newRow("mode 0, first start, October hour") << 0 << -1 << octoberHour << 0 << false << qint64(0);
}

void tst_datetimeswitch::startUpMakesUpAMissedSwitch()
{
    QFETCH(int, mode);
    QFETCH(int, stored);
    QFETCH(QDateTime, clock);
    QFETCH(int, shift);
    QFETCH(bool, summer);
    QFETCH(qint64, armedMs);
    if (stored >= 0) {
        // The state the panel had when it was switched off.
        m_fx.setSummer(stored == 1);
        setClock(clock);
        // The file survives restart(), unlike in the other branch. The probe is new, so changes()
        // holds only what this start-up reports.
        m_fx.restart();
    } else {
        m_fx.stop();
        Fixture::clearPersistentFile();
        setClock(clock);
        m_fx.start();
    }
    // The mode arrives only with this record, so the results are checked after it and not right
    // after the start.
    m_fx.configureMode(mode);
    QVERIFY2(boClockNear(clock.addSecs(shift)), qPrintable(clockNow().toString(Qt::ISODate)));
    QCOMPARE(m_fx.summer(), summer);
    QCOMPARE(m_fx.changes(), shift ? QList<int>{shift} : QList<int>{});
    const QTimer& timer = m_fx.setup()->switchTimer();
    QCOMPARE(timer.isActive(), armedMs >= 0);
    // remainingTime() follows the machine's time, which runs on while LuClock stands still; hence
    // the two seconds of tolerance.
    if (armedMs > 0)
        QVERIFY2(qAbs(timer.remainingTime() - armedMs) < 2000, qPrintable(QString::number(timer.remainingTime())));
    // The state is stored.
    QLuSystemModel::sPersistentConfig_tag block{};
    // Read back from the settings and not from the model, since the next start-up depends on what
    // was written there.
    QVERIFY(QLuSystemModel::readPersistentData(*pGetPersistentSettings(), QStringLiteral("SystemSettings"), block));
    QCOMPARE(block.boSummerTime, summer);
}

#ifdef TST_DATETIMESWITCH_BERLIN
// The same tests in a zone with its own summer time: the expected wall times must hold there
// unchanged.
WOCHENUHR_TEST_MAIN(tst_datetimeswitch, "Europe/Berlin")
#else
WOCHENUHR_TEST_MAIN(tst_datetimeswitch, "UTC")
#endif

#include "tst_datetimeswitch.moc"

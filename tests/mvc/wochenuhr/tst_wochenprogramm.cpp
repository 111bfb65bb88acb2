// The week program: next switching times, the timer, what it sends by absence state, the
// setters, sunrise and sunset, lock times and random offsets. The same program runs once
// with the machine zone UTC and once with Europe/Berlin (summer time): every expectation
// is a wall-clock value and must hold in both.
#include <QApplication>
#include <QSet>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "ipc/events/LuEvent.h"
#include "mvc/wochenuhr/LuWochenSchaltUhrMVC.h"
#include "mvc/wochenuhr/WochenUhrTestClock.h"
#include "qtx/LuTimerDateTime.h"
#include "support/FakeControllayer.h"
#include "support/FakeMvcServices.h"
#include "support/FakeSystemModel.h"
#include "support/LogCapture.h"
#include "util/LuClock.h"
#include "util/LuSysKeys.h"

#ifdef TST_WOCHENPROGRAMM_BERLIN
// Runs a week program inside a real model, with a fake controller layer, fake services and a fake
// system model around it and the program clock set by hand. A typical test fills blocks, sets the
// clock, plans with preRun() and then reads the planned dates and the timer interval. No test
// waits for the timer: the clock is moved to the due time and slotSwitchActor() is called in place
// of the expiry, after which takeSent() gives what went out. Random tests look for a seed with the
// wanted offsets first and must seed again, and set the clock, before they plan.
static const char* const cMachineZone = "Europe/Berlin";
#else
static const char* const cMachineZone = "UTC";
#endif

namespace {
enum : int { cChannel = 7, cItem = enLogItemWochenSchaltUhr };
// One bit per weekday, from bit 0 for Monday to bit 6 for Sunday; cMon | cFri is 0x11.
enum : int { cAll = 0x7F, cMon = 0x01, cFri = 0x10, cThu = 0x08, cSun = 0x40 };
enum : int { cInactive = 0, cAlways = 1, cOnlyPresent = 2, cOnlyAbsent = 3 };
// 604800000 ms, which still fits the int that a timer interval is held in.
const qint64 cWeekMs = 7LL * 86400 * 1000;

// The false arguments leave the planned date and time alone, so a block set here takes effect with
// the next plan only. The status comes last because the other setters put a block to inactive when
// their argument is out of range.
void setBlock(Wochenprogramm& wp, quint8 b, int hour, int minute, int mask, int status)
{
    wp.setSwitchHour(b, quint8(hour), false);
    wp.setSwitchMinute(b, quint8(minute), false);
    wp.setActiveWeekDays(b, quint8(mask), false);
    wp.setTimeBlockStatus(b, quint8(status), false);
}

// What the model does when the function starts.
void preRun(Wochenprogramm& wp)
{
    // An inactive program plans no block but still reaches StartTimer(), which is what stops a
    // timer left running from before.
    for (quint8 b = 0; wp.isActive() && b < Wochenprogramm::cTimeBlockCount; ++b) {
        wp.reset(b);
        wp.calcNextSwitchDateTime(b);
    }
    // Must follow the loop: it picks the earliest of the times calculated there.
    wp.StartTimer();
}

// A timer armed for exactly ms from the moment the clock was set: the few milliseconds that
// ran since then come off.
void verifyInterval(const Wochenprogramm& wp, qint64 ms)
{
    // A failing check in here leaves this helper only; the calling test is marked as failed but
    // runs on.
    QVERIFY(wp.switchTimer().isActive());
    const int interval = wp.switchTimer().interval();
    // For 60000 ms everything from 59001 to 60000 passes. A longer interval is an error, since the
    // clock can only have run on.
    QVERIFY2(interval <= ms && interval > ms - 1000,
             qPrintable(QStringLiteral("interval %1, expected %2").arg(interval).arg(ms)));
}
}

class TstWochenprogramm : public QObject
{
    Q_OBJECT

private:
    // Declared in the order of creation, so that the model is destroyed first and the layer last
    // even if a test run ends early.
    std::unique_ptr<ControllayerFixture> m_pLayer;
    std::unique_ptr<FakeMvcServices> m_pServices;
    std::unique_ptr<FakeSystemModel> m_pSystem;
    std::unique_ptr<QLuWochenUhrModel> m_pModel;

    // Refers into the current model: init() replaces that model before each data row, so the
    // reference must not be kept beyond a test.
    Wochenprogramm& wp() { return m_pModel->wochenprogramm(0); }

    // The zone is given in hours and the summer hour apart from it. The sun times are calculated
    // from these values when asked for, so a test may change the place after the model exists.
    void setPlace(double latitude, double longitude, double zone, bool summer)
    {
        m_pSystem->m_values.insert(enSysKeyLatitude, latitude);
        m_pSystem->m_values.insert(enSysKeyLongitude, longitude);
        m_pSystem->m_values.insert(enSysKeyTimeZone, zone);
        m_pSystem->m_values.insert(enSysKeySummerTime, summer);
    }

    // The values program 0 sent on its output since the last call.
    QList<QVariant> takeSent()
    {
        // Sent values travel as posted events, so without this the list would miss the latest
        // ones.
        flushPostedEvents();
        QList<QVariant> out;
        for (const FakeControllayer::Sent& s : std::as_const(m_pLayer->m_layer.sent)) {
            // Filters by service and data point index but not by channel, so it also sees the
            // output of a second model that a test builds for itself.
            if (s.type == int(QLuEvent::EV_I2C_SERVICE_WRITE) && s.index == QLuWochenUhrModel::cDptFirstOutput)
                out << QVariant(!s.data.isEmpty() && s.data.at(0) != 0);
        }
        // Drops the writes to other data points as well, so that each call starts from an empty
        // list.
        m_pLayer->m_layer.sent.clear();
        return out;
    }

    // The offset of the program's next draw, in minutes. Each day's plan keeps the offset once
    // drawn, so the draw itself is asked.
    int drawOffset(int hour, int minute)
    {
        // The date has no meaning here, only the distance between base and drawn time counts.
        const QDateTime base = wall(2026, 12, 14, hour, minute);
        QDateTime drawn = base;
        // Changes drawn in place and uses up a random number, so each call moves the sequence on
        // by one draw.
        wp().nextRandomDateTime(drawn);
        // The offset may be negative: 00:20 drawn to 23:40 of the day before is -2400 s, that is
        // -40.
        return int(base.secsTo(drawn) / 60);
    }

    // A seed after which the next draws give the offsets in turn, 0 when none is found.
    int seedFor(int hour, int minute, const QList<int>& offsets)
    {
        // Tries seeds one by one. With 120 possible offsets about one seed in 120 gives a wanted
        // offset, and one in 14400 a wanted pair, so this range leaves some 28 hits for a pair.
        for (int seed = 1; seed < 400000; ++seed) {
            srand(uint(seed));
            int i = 0;
            // Stops at the first offset that differs, which keeps most seeds down to a single
            // draw.
            while (i < offsets.size() && drawOffset(hour, minute) == offsets.at(i))
                ++i;
            // The sequence has already moved past the wanted draws here, so the caller has to call
            // srand() with the result again.
            if (i == offsets.size())
                return seed;
        }
        // 0 is never tried as a seed, which keeps it free to mean failure; callers check for a
        // result above 0.
        return 0;
    }

private slots:
    void initTestCase()
    {
        LogCapture::install();
        // TZ is set by the main function before Qt starts; this proves that the zone meant for
        // this build has arrived.
        QVERIFY(qgetenv("TZ") == cMachineZone);
        const int summerOffset = QDateTime(QDate(2026, 7, 1), QTime(12, 0), Qt::LocalTime).offsetFromUtc();
        // The variable alone proves little, because an unknown zone name falls back to UTC. A July
        // offset of 7200 s shows that the summer time rules are really in force.
        QCOMPARE(summerOffset, qstrcmp(cMachineZone, "UTC") == 0 ? 0 : 7200);
        m_pLayer = std::make_unique<ControllayerFixture>();
        m_pServices = std::make_unique<FakeMvcServices>();
        m_pSystem = std::make_unique<FakeSystemModel>();
        // The services hold a plain pointer, m_pSystem stays the owner.
        m_pServices->m_pSystemModel = m_pSystem.get();
    }

    void init()
    {
        // The place most expected sun times are given for; tests that need another one set it over
        // this.
        setPlace(50.0, 10.0, 1.0, false);
        m_pModel = std::make_unique<QLuWochenUhrModel>(nullptr, QByteArray(), cChannel);
        // The model gets an empty record, so its data points are made by hand: the absence object
        // and the output of program 0.
        QVERIFY(m_pModel->boCreateDpt(QStringLiteral("Obj_Abwesenheit"), EMIB::DPTOperationFlags(3),
                                      QLuWochenUhrModel::cDptAbsence, eDPT_Switch, false, false));
        QVERIFY(m_pModel->boCreateDpt(QStringLiteral("WPObj0-Switch"), EMIB::DPTOperationFlags(2),
                                      QLuWochenUhrModel::cDptFirstOutput, eDPT_Switch, false, false));
        // Absence false means that somebody is present at the start of each test.
        m_pModel->SetDataPoint(QLuWochenUhrModel::cDptAbsence, false, true);
        wp().setActive(true, false);
        // Throws away what the set-up itself may have sent, so that a test sees its own values
        // only.
        takeSent();
    }

    void cleanup()
    {
        // The model goes first, and its timers with it, so nothing is left to plan or send while
        // the clock is put back and the events are flushed.
        m_pModel.reset();
        LuClock::setOffsetMSecs(0);
        flushPostedEvents();
        // Cleared after the flush, since the flush may still deliver writes of the model just
        // destroyed.
        m_pLayer->m_layer.sent.clear();
    }

    void cleanupTestCase()
    {
        // The pointer has to be cleared before the object it points to goes; the rest follows in
        // the reverse order of creation.
        m_pServices->m_pSystemModel = nullptr;
        m_pSystem.reset();
        m_pServices.reset();
        m_pLayer.reset();
    }

    void newBlockDefaults()
    {
        Wochenprogramm fresh;
        for (int b = 0; b < Wochenprogramm::cTimeBlockCount; ++b) {
            QCOMPARE(int(fresh.m_TimeBlock[b].u8ActiveWeekDays), int(cMon));
            QCOMPARE(int(fresh.m_TimeBlock[b].enTimeBlockStatus), int(cInactive));
            // With today as reference day, a block made astronomical starts without a shift, as
            // the equal days in astroShift_data() show.
            QCOMPARE(int(fresh.m_TimeBlock[b].u16AstroRefDay), QLuTimerHandler::currentDate().dayOfYear());
            QVERIFY(!fresh.m_NextSwitchTimeList[b].isValid());
        }
        // A program on its own has no output, hence -1. The model gives its programs consecutive
        // data points from 2, so program 3 gets 5.
        QCOMPARE(fresh.m_DptIndex, -1);
        QVERIFY(!fresh.isActive());
        QCOMPARE(wp().m_DptIndex, 2);
        QCOMPARE(m_pModel->wochenprogramm(3).m_DptIndex, 5);
    }

    void nextSwitch_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<int>("mask");
        QTest::addColumn<QDateTime>("expected");

        // 2026-12-14 is a Monday.
        QTest::newRow("a second before: today")
            << wall(2026, 12, 14, 6, 59, 59) << 7 << 0 << int(cAll) << wall(2026, 12, 14, 7, 0);
        // Together with the row above this fixes the boundary: a block is due while its time lies
        // ahead, and at 07:00:00 exactly it counts as passed.
        QTest::newRow("at the minute: tomorrow")
            << wall(2026, 12, 14, 7, 0) << 7 << 0 << int(cAll) << wall(2026, 12, 15, 7, 0);
        // The 15th is a Tuesday; Wednesday and Thursday are not in the mask, so the search ends on
        // Friday the 18th.
        QTest::newRow("Monday and Friday from Tuesday")
            << wall(2026, 12, 15, 8, 0) << 7 << 0 << int(cMon | cFri) << wall(2026, 12, 18, 7, 0);
        QTest::newRow("today not in the mask")
            << wall(2026, 12, 16, 10, 0) << 12 << 0 << int(cThu) << wall(2026, 12, 17, 12, 0);
        // The longest search: the only day in the mask is today and its time has passed, so the
        // same weekday a week later has to be found.
        QTest::newRow("Sunday only, an hour after")
            << wall(2026, 12, 20, 8, 0) << 7 << 0 << int(cSun) << wall(2026, 12, 27, 7, 0);
        QTest::newRow("over the end of the week")
            << wall(2026, 12, 19, 10, 0) << 9 << 0 << int(cMon) << wall(2026, 12, 21, 9, 0);
        QTest::newRow("into the new year")
            << wall(2026, 12, 31, 23, 0) << 6 << 0 << int(cAll) << wall(2027, 1, 1, 6, 0);
        // The half second must neither keep the passed 07:00 alive nor shift the new time away
        // from the whole minute.
        QTest::newRow("a time of day before now's, now not on a whole second")
            << wall(2026, 12, 14, 8, 0, 0, 500) << 7 << 0 << int(cAll) << wall(2026, 12, 15, 7, 0);
        // Summer time begins: 02:00 to 03:00 on 2026-03-29; it ends: 03:00 to 02:00 on 2026-10-25.
        QTest::newRow("spring switch day, 02:30")
            << wall(2026, 3, 29, 1, 0) << 2 << 30 << int(cAll) << wall(2026, 3, 29, 2, 30);
        // By the wall clock there are two and a half hours from 01:00 to 03:30, though only one
        // and a half pass in Berlin. The wall-clock distance is what is expected in both zones.
        QTest::newRow("spring switch day, 03:30")
            << wall(2026, 3, 29, 1, 0) << 3 << 30 << int(cAll) << wall(2026, 3, 29, 3, 30);
        QTest::newRow("spring switch day from the day before")
            << wall(2026, 3, 28, 2, 30) << 2 << 30 << int(cSun) << wall(2026, 3, 29, 2, 30);
        // 02:30 occurs twice in Berlin on this day; the block is planned for it once, one and a
        // half hours from 01:00.
        QTest::newRow("autumn switch day, 02:30")
            << wall(2026, 10, 25, 1, 0) << 2 << 30 << int(cAll) << wall(2026, 10, 25, 2, 30);
        QTest::newRow("autumn switch day, 03:30")
            << wall(2026, 10, 25, 1, 0) << 3 << 30 << int(cAll) << wall(2026, 10, 25, 3, 30);
    }

    // The next switching time, and the timer armed for the wall-clock time to it.
    void nextSwitch()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(int, mask);
        QFETCH(QDateTime, expected);

        setBlock(wp(), 0, hour, minute, mask, cAlways);
        setClock(now);
        preRun(wp());
        // As wall-clock date and time: these must not depend on how the value is held.
        QCOMPARE(wp().m_NextSwitchTimeList[0].date(), expected.date());
        QCOMPARE(wp().m_NextSwitchTimeList[0].time(), expected.time());
        // Without a random offset the day a block is planned for and the date of its switching
        // time are the same; the random tests further down show them apart.
        QCOMPARE(wp().m_NextActiveDate[0], expected.date());
        QCOMPARE(int(wp().m_ActiveTimeBlock), 0);
        // The difference is taken between two UTC values, so it is 5400000 ms for the 02:30 rows
        // in either machine zone.
        verifyInterval(wp(), now.msecsTo(expected));
    }

    void unusableBlocks_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("record");

        QTest::newRow("status 0") << true << int(cAll) << int(cInactive)
                                  << QStringLiteral(
                                         "Wochenprogramm 0 konnte nicht gestartet werden. Kein TimeBlock aktiv!");
        QTest::newRow("empty mask") << true << 0 << int(cAlways)
                                    << QStringLiteral(
                                           "Wochenprogramm 0 konnte nicht gestartet werden. Kein TimeBlock aktiv!");
        QTest::newRow("program inactive")
            << false << int(cAll) << int(cAlways) << QStringLiteral("Wochenprogramm 0 ist nicht aktiv!");
    }

    void unusableBlocks()
    {
        QFETCH(bool, active);
        QFETCH(int, mask);
        QFETCH(int, status);
        QFETCH(QString, record);

        setClock(wall(2026, 12, 14, 6, 0));
        for (quint8 b = 0; b < Wochenprogramm::cTimeBlockCount; ++b)
            setBlock(wp(), b, 7, 0, mask, status);
        // The timer runs: the program was armed before this change.
        wp().setActiveWeekDays(1, cAll, false);
        wp().setTimeBlockStatus(1, cAlways, false);
        preRun(wp());
        QVERIFY(wp().switchTimer().isActive());
        // Takes the one usable block away again, while the timer still runs.
        setBlock(wp(), 1, 7, 0, mask, status);
        wp().setActive(active, false);

        const qint64 mark = LogCapture::mark();
        preRun(wp());
        // A plan without a usable block has to stop the running timer, or the old time would still
        // switch.
        QVERIFY(!wp().switchTimer().isActive());
        QCOMPARE(LogCapture::count(mark, cItem, enLogModeVerbose, record), 1);
        QCOMPARE(LogCapture::count(mark, cItem, enLogModeSpare, QStringLiteral("Der Timer ist nicht aktiv!")), 1);
        // An inactive program is not planned at all, so its lists keep the values of the first
        // plan and are not checked.
        if (active) {
            QVERIFY(!wp().m_NextSwitchTimeList[0].isValid());
            // A block that cannot switch keeps today as its date; only its time is invalid.
            QCOMPARE(wp().m_NextActiveDate[0], QDate(2026, 12, 14));
        }
    }

    void earliestBlockWins()
    {
        setClock(wall(2026, 12, 14, 6, 0));
        setBlock(wp(), 0, 9, 0, cAll, cAlways);
        setBlock(wp(), 1, 8, 0, cAll, cAlways);
        setBlock(wp(), 2, 8, 0, cAll, cAlways);
        // 05:00 is the smallest time of day but has passed at 06:00, so it stands for tomorrow and
        // must not win.
        setBlock(wp(), 3, 5, 0, cAll, cAlways);
        const qint64 mark = LogCapture::mark();
        preRun(wp());
        // Blocks 1 and 2 are both due at 08:00; on equal times the lower index is taken.
        QCOMPARE(int(wp().m_ActiveTimeBlock), 1);
        verifyInterval(wp(), 2 * 3600 * 1000);
        // A coarse timer may fire early, before the block's minute.
        QCOMPARE(wp().switchTimer().timerType(), Qt::PreciseTimer);
        QCOMPARE(
            LogCapture::count(mark, cItem, enLogModeExtraVerbose, QStringLiteral("void Wochenprogramm::StartTimer()")),
            1);
    }

    void passedTimeFollowsAtOnce_data()
    {
        QTest::addColumn<int>("passedMs");
        QTest::addColumn<int>("interval");

        QTest::newRow("0.3 s") << 300 << 10;
        // The interval does not grow with the delay: 1.5 s and 30.5 s late both give 1010 ms,
        // where 0.3 s late gives 10 ms.
        QTest::newRow("1.5 s") << 1500 << 1010;
        QTest::newRow("30.5 s") << 30500 << 1010;
    }

    // Two blocks at the same minute: the lower index switches first, the other at once after.
    void passedTimeFollowsAtOnce()
    {
        QFETCH(int, passedMs);
        QFETCH(int, interval);

        setBlock(wp(), 0, 7, 0, cAll, cAlways);
        setBlock(wp(), 1, 7, 0, cAll, cAlways);
        // The two blocks send different values, so the order in which they switched can be read
        // from what was sent.
        wp().setTimeBlockValue(0, true);
        wp().setTimeBlockValue(1, false);
        setClock(wall(2026, 12, 14, 6, 59));
        preRun(wp());
        QCOMPARE(int(wp().m_ActiveTimeBlock), 0);
        verifyInterval(wp(), 60000);

        setClock(wall(2026, 12, 14, 7, 0).addMSecs(passedMs));
        // One expiry handles the active block only: it sends, plans that block for tomorrow and
        // arms the timer for the earliest block left.
        wp().slotSwitchActor();
        QCOMPARE(takeSent(), QList<QVariant>{true});
        QCOMPARE(wp().m_NextSwitchTimeList[0], wall(2026, 12, 15, 7, 0));
        // Block 1 is overdue at this point but not lost: its time on the 14th is still in the list
        // and is now the earliest.
        QCOMPARE(int(wp().m_ActiveTimeBlock), 1);
        // Compared exactly, since the interval for an overdue block is a fixed value and not a
        // distance from the running clock.
        QCOMPARE(wp().switchTimer().interval(), interval);

        wp().slotSwitchActor();
        QCOMPARE(takeSent(), QList<QVariant>{false});
        QCOMPARE(wp().m_NextSwitchTimeList[1], wall(2026, 12, 15, 7, 0));
        // Both blocks now stand at 07:00 of the 15th, so the lower index leads again.
        QCOMPARE(int(wp().m_ActiveTimeBlock), 0);
    }

    void horizon_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("astro");
        QTest::addColumn<QDateTime>("due");

        // Monday 07:00 with +30 minutes; Monday 07:00 following the sunrise, 11 minutes
        // later a week on (reference day today, 2026-10-12).
        QTest::newRow("random offset") << wall(2026, 12, 14, 7, 0, 30) << false << wall(2026, 12, 21, 7, 30);
        QTest::newRow("astronomical") << wall(2026, 10, 12, 7, 0, 30) << true << wall(2026, 10, 19, 7, 11);
    }

    // A block due only after the 7-day horizon: the timer runs to the horizon, and its expiry
    // plans again without sending or moving any date.
    void horizon()
    {
        QFETCH(QDateTime, now);
        QFETCH(bool, astro);
        QFETCH(QDateTime, due);

        setBlock(wp(), 0, 7, 0, cMon, cAlways);
        wp().setTimeBlockValue(0, true);
        setClock(now);
        if (astro) {
            wp().setAstroStatus(0, true, false);
            // The reference day is today, so the whole shift comes from the week between: the
            // sunrise of the 19th is 11 minutes later than that of the 12th.
            wp().setAstroRefDay(quint16(now.date().dayOfYear()), 0);
        } else {
            wp().setRandomFunctionActive(true, false);
            const int seed = seedFor(7, 0, {30});
            QVERIFY(seed > 0);
            srand(uint(seed));
            // The clock runs on in real time while the seed is searched, so it is set again before
            // the plan.
            setClock(now);
        }
        preRun(wp());
        QCOMPARE(wp().m_NextSwitchTimeList[0], due);
        QVERIFY(wp().boArmedForHorizon());
        // An exact value, as the interval is cut to the 7 days and not measured up to the block.
        QCOMPARE(wp().switchTimer().interval(), int(cWeekMs));

        setClock(now.addDays(7));
        // This expiry belongs to the horizon and not to the block, so it may only plan again.
        wp().slotSwitchActor();
        QCOMPARE(takeSent(), QList<QVariant>());
        QCOMPARE(wp().m_NextActiveDate[0], due.date());
        QCOMPARE(wp().m_NextSwitchTimeList[0], due);
        QVERIFY(!wp().boArmedForHorizon());
        QCOMPARE(int(wp().m_ActiveTimeBlock), 0);
        // What is left after the first 7 days: 1770000 ms to 07:30, or 630000 ms to 07:11.
        verifyInterval(wp(), now.addDays(7).msecsTo(due));

        setClock(due);
        wp().slotSwitchActor();
        QCOMPARE(takeSent(), QList<QVariant>{true});
    }

    void statusAndAbsence_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("absent");
        QTest::addColumn<bool>("sends");

        QTest::newRow("always, present") << int(cAlways) << false << true;
        QTest::newRow("always, absent") << int(cAlways) << true << true;
        QTest::newRow("only present, present") << int(cOnlyPresent) << false << true;
        QTest::newRow("only present, absent") << int(cOnlyPresent) << true << false;
        QTest::newRow("only absent, present") << int(cOnlyAbsent) << false << false;
        QTest::newRow("only absent, absent") << int(cOnlyAbsent) << true << true;
        QTest::newRow("inactive, present") << int(cInactive) << false << false;
        QTest::newRow("inactive, absent") << int(cInactive) << true << false;
    }

    void statusAndAbsence()
    {
        QFETCH(int, status);
        QFETCH(bool, absent);
        QFETCH(bool, sends);

        // Planned with a status that switches in any case, because a block that is inactive from
        // the start would never arm the timer.
        setBlock(wp(), 0, 7, 0, cAll, cAlways);
        wp().setTimeBlockValue(0, true);
        setClock(wall(2026, 12, 14, 6, 59));
        preRun(wp());
        // Changed after the plan and without a reset, so the expiry meets the new status with the
        // timer armed for the old one.
        wp().setTimeBlockStatus(0, quint8(status), false);
        m_pModel->SetDataPoint(QLuWochenUhrModel::cDptAbsence, absent, false);

        setClock(wall(2026, 12, 14, 7, 0));
        const qint64 mark = LogCapture::mark();
        wp().slotSwitchActor();
        // Status and absence are judged at the moment of switching, not when the block was
        // planned.
        QCOMPARE(takeSent(), sends ? QList<QVariant>{true} : QList<QVariant>());
        const QString present =
            QStringLiteral("Wochenprogramm 0 fuer Timeblock 0 in Anwesenheit abgelaufen : Zeit 07:00");
        const QString away =
            QStringLiteral("Wochenprogramm 0 fuer Timeblock 0 in Abwesenheit abgelaufen; konfigurierte Zeit: 7:0");
        // The two records write the time differently, 07:00 in presence and 7:0 in absence. A
        // block that is held back must leave neither.
        QCOMPARE(LogCapture::count(mark, cItem, enLogModeSpare, absent ? away : present), sends ? 1 : 0);
        if (status != cInactive) {
            // A block held back by the absence state is still done for the day and moves on to
            // tomorrow, as one that has sent does.
            QCOMPARE(wp().m_NextActiveDate[0], QDate(2026, 12, 15));
            QCOMPARE(wp().m_NextSwitchTimeList[0], wall(2026, 12, 15, 7, 0));
        }
    }

    void missingAbsenceReadsAsPresent()
    {
        // Built without the absence object. The block may switch in presence only, so a value
        // going out proves that the missing object reads as present.
        QLuWochenUhrModel model(nullptr, QByteArray(), cChannel + 1);
        QVERIFY(model.boCreateDpt(QStringLiteral("WPObj0-Switch"), EMIB::DPTOperationFlags(2),
                                  QLuWochenUhrModel::cDptFirstOutput, eDPT_Switch, false, false));
        Wochenprogramm& program = model.wochenprogramm(0);
        program.setActive(true, false);
        setBlock(program, 0, 7, 0, cAll, cOnlyPresent);
        program.setTimeBlockValue(0, true);
        setClock(wall(2026, 12, 14, 6, 59));
        preRun(program);
        setClock(wall(2026, 12, 14, 7, 0));
        program.slotSwitchActor();
        QCOMPARE(takeSent(), QList<QVariant>{true});
    }

    // Assignment takes the settings and the schedule; each object keeps its own timer.
    void assignmentKeepsTheTimer()
    {
        setBlock(wp(), 0, 7, 0, cAll, cAlways);
        setClock(wall(2026, 12, 14, 6, 0));
        preRun(wp());
        Wochenprogramm copy;
        // Assigned to an existing object on purpose: a copy made in the declaration would run the
        // copy constructor instead.
        copy = wp();
        QVERIFY(copy.isActive());
        QCOMPARE(copy.m_NextSwitchTimeList[0], wall(2026, 12, 14, 7, 0));
        QCOMPARE(copy.m_DptIndex, 2);
        // If the timer state went along with the schedule, both objects would switch the same
        // output.
        QVERIFY(!copy.switchTimer().isActive());
        QVERIFY(wp().switchTimer().isActive());
    }

    void withoutModelNothingIsSent()
    {
        Wochenprogramm alone(true, false, 0);
        setBlock(alone, 0, 7, 0, cAll, cAlways);
        alone.setTimeBlockValue(0, true);
        setClock(wall(2026, 12, 14, 6, 59));
        preRun(alone);
        setClock(wall(2026, 12, 14, 7, 0));
        alone.slotSwitchActor();
        QCOMPARE(takeSent(), QList<QVariant>());
        // The schedule goes on without a model; only the sending falls away.
        QCOMPARE(alone.m_NextSwitchTimeList[0], wall(2026, 12, 15, 7, 0));
        // Day 80 has a sunrise at the usual place, but without a model the time comes back
        // invalid.
        QVERIFY(!alone.calcAstroTime(80, enAstroSunrise).isValid());
    }

    void clockChangePlansAgain()
    {
        setBlock(wp(), 0, 7, 0, cAll, cAlways);
        setClock(wall(2026, 12, 14, 6, 0));
        preRun(wp());
        QCOMPARE(wp().m_NextSwitchTimeList[0], wall(2026, 12, 14, 7, 0));
        setClock(wall(2026, 12, 14, 8, 0));
        wp().timeChanged(0);
        // The clock jumped over 07:00: the block is planned for tomorrow and not caught up as
        // overdue, unlike a block whose time passes while the timer is armed.
        QCOMPARE(wp().m_NextSwitchTimeList[0], wall(2026, 12, 15, 7, 0));
        verifyInterval(wp(), 23LL * 3600 * 1000);
    }

    void setterClamps_data()
    {
        QTest::addColumn<QString>("setter");
        QTest::addColumn<int>("argument");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("warning");

        QTest::newRow("hour 23") << "hour" << 23 << 23 << int(cAlways) << QString();
        // An hour or minute out of range is stored as the largest valid value, but the block goes
        // inactive, so it does not switch at a time that nobody set.
        QTest::newRow("hour 24") << "hour" << 24 << 23 << int(cInactive) << "Fehler bei setzen der Stundenzeit!";
        QTest::newRow("minute 59") << "minute" << 59 << 59 << int(cAlways) << QString();
        QTest::newRow("minute 60") << "minute" << 60 << 59 << int(cInactive) << "Fehler bei setzen der Minutenzeit!";
        QTest::newRow("status 3") << "status" << 3 << 3 << 3 << QString();
        // An unknown status falls back to inactive without a warning, unlike the other setters for
        // the block's time and days.
        QTest::newRow("status 4") << "status" << 4 << 0 << int(cInactive) << QString();
        QTest::newRow("weekdays 0x7F") << "weekdays" << 0x7F << 0x7F << int(cAlways) << QString();
        QTest::newRow("weekdays 0x80") << "weekdays" << 0x80 << 0 << int(cInactive)
                                       << "Fehler bei setzen der Wochentage!";
        // The whole mask is dropped, not cut to its seven valid bits: 0xFF gives 0 and not 0x7F.
        QTest::newRow("weekdays 0xFF") << "weekdays" << 0xFF << 0 << int(cInactive)
                                       << "Fehler bei setzen der Wochentage!";
        QTest::newRow("lock status 2") << "lockStatus" << 2 << 2 << int(cAlways) << QString();
        // The lock settings are limited with a warning too, but the block keeps its status, as its
        // own time is still valid.
        QTest::newRow("lock status 3") << "lockStatus" << 3 << 2 << int(cAlways)
                                       << "Fehler bei setzen des Astrolockstatus!";
        QTest::newRow("lock hour 24") << "lockHour" << 24 << 23 << int(cAlways)
                                      << "Fehler bei setzen der Stundenastrozeit!";
        QTest::newRow("lock minute 60") << "lockMinute" << 60 << 59 << int(cAlways)
                                        << "Fehler bei Setzen der Minutenastrozeit!";
        QTest::newRow("reference day 365") << "refDay" << 365 << 365 << int(cAlways) << QString();
        // Limited to 365 without a warning; 0 in the next row is stored as it is.
        QTest::newRow("reference day 366") << "refDay" << 366 << 365 << int(cAlways) << QString();
        QTest::newRow("reference day 0") << "refDay" << 0 << 0 << int(cAlways) << QString();
    }

    void setterClamps()
    {
        QFETCH(QString, setter);
        QFETCH(int, argument);
        QFETCH(int, stored);
        QFETCH(int, status);
        QFETCH(QString, warning);

        const quint8 b = 2;
        // Starts from a valid, switching block, so that a setter turning it to inactive shows in
        // the status.
        setBlock(wp(), b, 7, 0, cAll, cAlways);
        const sTimeBlock_t& tb = wp().m_TimeBlock[b];
        const qint64 mark = LogCapture::mark();
        // Narrow enough for every setter but the reference day: 365 would become 109 here, so that
        // branch uses the unconverted argument.
        const quint8 arg = quint8(argument);
        int value = -1;
        if (setter == QLatin1String("hour")) {
            wp().setSwitchHour(b, arg, false);
            value = tb.u8SwitchHour;
        } else if (setter == QLatin1String("minute")) {
            wp().setSwitchMinute(b, arg, false);
            value = tb.u8SwitchMin;
        } else if (setter == QLatin1String("status")) {
            wp().setTimeBlockStatus(b, arg, false);
            value = tb.enTimeBlockStatus;
        } else if (setter == QLatin1String("weekdays")) {
            wp().setActiveWeekDays(b, arg, false);
            value = tb.u8ActiveWeekDays;
        } else if (setter == QLatin1String("lockStatus")) {
            wp().setAstroLockStatus(b, arg, false);
            value = tb.enAstroLockStatus;
        } else if (setter == QLatin1String("lockHour")) {
            wp().setAstroLockTimeHour(b, arg, false);
            value = tb.u8AstroLockTimeHour;
        } else if (setter == QLatin1String("lockMinute")) {
            wp().setAstroLockTimeMinute(b, arg, false);
            value = tb.u8AstroLockTimeMin;
        } else {
            // This setter takes the day first and the block second, the other way round from those
            // above.
            wp().setAstroRefDay(quint16(argument), b);
            value = tb.u16AstroRefDay;
        }
        QCOMPARE(value, stored);
        QCOMPARE(int(tb.enTimeBlockStatus), status);
        // The empty text matches the start of any record, so this counts all warnings of the
        // program and rules out a second one with another text.
        QCOMPARE(LogCapture::countStartingWith(mark, cItem, enLogModeWarning, QString()), warning.isEmpty() ? 0 : 1);
        if (!warning.isEmpty())
            QCOMPARE(LogCapture::count(mark, cItem, enLogModeWarning, warning), 1);
    }

    void resetFlag()
    {
        setClock(wall(2026, 12, 14, 10, 0));
        setBlock(wp(), 0, 11, 0, cAll, cAlways);
        preRun(wp());
        QCOMPARE(wp().m_NextSwitchTimeList[0], wall(2026, 12, 14, 11, 0));
        // Without the reset the new hour is only stored; date and time keep the plan for 11:00.
        wp().setSwitchHour(0, 9, false);
        QCOMPARE(wp().m_NextActiveDate[0], QDate(2026, 12, 14));
        QVERIFY(wp().m_NextSwitchTimeList[0].isValid());
        // The reset judges the new time at once: 09:00 has passed at 10:00, so the date moves to
        // tomorrow. The time stays invalid until calcNextSwitchDateTime() is called.
        wp().setSwitchHour(0, 9, true);
        QCOMPARE(wp().m_NextActiveDate[0], QDate(2026, 12, 15));
        QVERIFY(!wp().m_NextSwitchTimeList[0].isValid());
        // No setter re-arms: the timer still runs for 11:00.
        verifyInterval(wp(), 3600 * 1000);
    }

    void randomAndAstroExclude()
    {
        for (quint8 b = 0; b < Wochenprogramm::cTimeBlockCount; ++b)
            wp().setAstroStatus(b, true, false);
        wp().setRandomFunctionActive(true, false);
        // The random function applies to the whole program, so turning it on clears the
        // astronomical setting of all blocks.
        QVERIFY(wp().m_boIsRandomActive);
        for (int b = 0; b < Wochenprogramm::cTimeBlockCount; ++b)
            QVERIFY(!wp().m_TimeBlock[b].boAstroStatus);
        wp().setAstroStatus(3, true, false);
        // In the other direction a single astronomical block is enough to end the random function
        // for the program.
        QVERIFY(!wp().m_boIsRandomActive);
        QVERIFY(wp().m_TimeBlock[3].boAstroStatus);
    }

    void blockValueByType_data()
    {
        QTest::addColumn<int>("valueType");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("dptType");

        QTest::newRow("0 switch") << 0 << QVariant(1) << QVariant(true) << int(eDPT_Switch);
        QTest::newRow("1 up/down") << 1 << QVariant(0) << QVariant(false) << int(eDPT_Switch);
        // The value is kept as the raw number; only its type becomes unsigned, with no conversion
        // to percent.
        QTest::newRow("2 percent") << 2 << QVariant(128) << QVariant(128u) << int(eDPT_Scaling);
        QTest::newRow("3 scene") << 3 << QVariant(12.0) << QVariant(12u) << int(eDPT_u8_t);
        QTest::newRow("4 8 bit") << 4 << QVariant(200) << QVariant(200u) << int(eDPT_u8_t);
        QTest::newRow("5 16 bit") << 5 << QVariant(60000) << QVariant(60000u) << int(eDPT_u16_t);
        // A whole number is stored as a double here, since shifts and temperatures are sent as
        // floating point values.
        QTest::newRow("6 shift") << 6 << QVariant(-2) << QVariant(-2.0) << int(eDPT_KNX_Float);
        QTest::newRow("7 temperature") << 7 << QVariant(21.5) << QVariant(21.5) << int(eDPT_KNX_Float);
        // An unknown type keeps the old value of the block and writes an error record.
        QTest::newRow("8 unknown") << 8 << QVariant(5) << QVariant(QStringLiteral("before")) << int(eDPT_ListEnd);
    }

    void blockValueByType()
    {
        QFETCH(int, valueType);
        QFETCH(QVariant, input);
        QFETCH(QVariant, stored);
        QFETCH(int, dptType);

        QCOMPARE(int(ValueTypeToDptTyp(u8_t(valueType))), dptType);
        wp().u8ValueType = u8_t(valueType);
        // A text is what none of the known types stores, so a value left untouched cannot pass for
        // a converted one.
        wp().m_TimeBlock[1].vValue = QStringLiteral("before");
        const qint64 mark = LogCapture::mark();
        wp().setTimeBlockValue(1, input);
        // The type is compared on its own because comparing variants converts between number
        // types, and 128 would equal 128u below.
        QCOMPARE(wp().m_TimeBlock[1].vValue.typeId(), stored.typeId());
        QCOMPARE(wp().m_TimeBlock[1].vValue, stored);
        QCOMPARE(LogCapture::count(mark, cItem, enLogModeError, QStringLiteral("unbekannter Datentyp 8")),
                 valueType == 8 ? 1 : 0);
    }

    void sunTimes_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<bool>("summer");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QTime>("expected");

        // At 50 degrees north, 10 east, zone +1 h.
        QTest::newRow("day 1 sunrise") << 50.0 << false << 1 << int(enAstroSunrise) << QTime(8, 17);
        QTest::newRow("day 1 sunset") << 50.0 << false << 1 << int(enAstroSunset) << QTime(16, 29);
        QTest::newRow("day 80 sunrise") << 50.0 << false << 80 << int(enAstroSunrise) << QTime(6, 22);
        QTest::newRow("day 172 sunrise") << 50.0 << false << 172 << int(enAstroSunrise) << QTime(4, 10);
        QTest::newRow("day 172 sunset") << 50.0 << false << 172 << int(enAstroSunset) << QTime(20, 32);
        // The summer rows are the same sun times one hour later: 08:17 becomes 09:17.
        QTest::newRow("summer day 1 sunrise") << 50.0 << true << 1 << int(enAstroSunrise) << QTime(9, 17);
        QTest::newRow("summer day 1 sunset") << 50.0 << true << 1 << int(enAstroSunset) << QTime(17, 29);
        QTest::newRow("summer day 80 sunrise") << 50.0 << true << 80 << int(enAstroSunrise) << QTime(7, 22);
        QTest::newRow("summer day 172 sunrise") << 50.0 << true << 172 << int(enAstroSunrise) << QTime(5, 10);
        QTest::newRow("summer day 172 sunset") << 50.0 << true << 172 << int(enAstroSunset) << QTime(21, 32);
        QTest::newRow("any kind but 0 is the sunset") << 50.0 << false << 172 << 7 << QTime(20, 32);
        // Further north the results come from the formula in its single-precision steps.
        QTest::newRow("65 N sunset") << 65.0 << false << 172 << int(enAstroSunset) << QTime(23, 23);
        // 23:23 plus the summer hour is 24:23, which is no time of this day, so the result is
        // invalid and does not wrap to 00:23.
        QTest::newRow("65 N sunset past 24 h") << 65.0 << true << 172 << int(enAstroSunset) << QTime();
        // The next row gives 01:53 in summer time, so this sunrise would be 00:53; results before
        // 01:00 are given back as invalid.
        QTest::newRow("65.5 N sunrise before 01:00") << 65.5 << false << 172 << int(enAstroSunrise) << QTime();
        QTest::newRow("65.5 N sunrise in summer time") << 65.5 << true << 172 << int(enAstroSunrise) << QTime(1, 53);
        // In June the sun does not set this far north and on day 1 it does not rise; both cases
        // give an invalid time.
        QTest::newRow("70 N no sunrise") << 70.0 << false << 172 << int(enAstroSunrise) << QTime();
        QTest::newRow("70 N no sunset") << 70.0 << false << 172 << int(enAstroSunset) << QTime();
        QTest::newRow("70 N polar night") << 70.0 << false << 1 << int(enAstroSunrise) << QTime();
        QTest::newRow("65.3 N day 1 sunrise") << 65.3 << false << 1 << int(enAstroSunrise) << QTime(10, 28);
        QTest::newRow("65.3 N day 172 sunrise") << 65.3 << false << 172 << int(enAstroSunrise) << QTime(1, 5);
    }

    void sunTimes()
    {
        QFETCH(double, latitude);
        QFETCH(bool, summer);
        QFETCH(int, day);
        QFETCH(int, kind);
        QFETCH(QTime, expected);

        setPlace(latitude, 10.0, 1.0, summer);
        QCOMPARE(wp().calcAstroTime(quint16(day), enAstroTime_t(kind)), expected);
    }

    void astroShift_data()
    {
        QTest::addColumn<QTime>("block");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<int>("refDay");
        QTest::addColumn<bool>("refSummer");
        QTest::addColumn<bool>("summer");
        QTest::addColumn<int>("lockStatus");
        QTest::addColumn<QTime>("lock");
        QTest::addColumn<QDateTime>("expected");

        // Day 172 is 2026-06-21.
        const QDateTime d172 = wall(2026, 6, 21, 0, 0);
        // Puts a time of day on day 172, the day that all rows are calculated for.
        auto at = [&](int h, int m) { return QDateTime(d172.date(), QTime(h, m), Qt::UTC); };
        // 07:00 winter time is 08:00 in summer time. The sunrise goes from 07:22 to 05:10, which
        // is 2 h 12 min earlier, and gives 05:48.
        QTest::newRow("winter reference, summer now")
            << QTime(7, 0) << 50.0 << 80 << false << true << 0 << QTime() << at(5, 48);
        QTest::newRow("same, not before 06:00")
            << QTime(7, 0) << 50.0 << 80 << false << true << 1 << QTime(6, 0) << at(6, 0);
        // A latest time of 06:00 leaves 05:48 alone, where the earliest time in the row above
        // moves it to 06:00.
        QTest::newRow("same, not after 06:00")
            << QTime(7, 0) << 50.0 << 80 << false << true << 2 << QTime(6, 0) << at(5, 48);
        // The hour comes off this time: 07:00 becomes 06:00, less 2 h 12 min is 03:48.
        QTest::newRow("summer reference, winter now")
            << QTime(7, 0) << 50.0 << 80 << true << false << 0 << QTime() << at(3, 48);
        QTest::newRow("reference day is the day")
            << QTime(7, 0) << 50.0 << 172 << false << false << 0 << QTime() << at(7, 0);
        // The summer hour is added before the choice between sunrise and sunset: 12:30 is past
        // noon, so the 4 h 3 min of the sunset are added.
        QTest::newRow("11:30 corrected to 12:30 follows the sunset")
            << QTime(11, 30) << 50.0 << 1 << false << true << 0 << QTime() << at(16, 33);
        // Sunrise 08:17 to 04:10 (-4 h 7 min), sunset 16:29 to 20:32 (+4 h 3 min).
        QTest::newRow("11:59 follows the sunrise")
            << QTime(11, 59) << 50.0 << 1 << false << false << 0 << QTime() << at(7, 52);
        QTest::newRow("12:00 exactly follows the sunset")
            << QTime(12, 0) << 50.0 << 1 << false << false << 0 << QTime() << at(16, 3);
        // The reference day is the day itself, so the shift is 0, and the lock still moves 06:10
        // to 06:30.
        QTest::newRow("not before 06:30")
            << QTime(6, 10) << 50.0 << 172 << false << false << 1 << QTime(6, 30) << at(6, 30);
        QTest::newRow("not before, later already")
            << QTime(6, 40) << 50.0 << 172 << false << false << 1 << QTime(6, 30) << at(6, 40);
        QTest::newRow("not after 21:00") << QTime(21, 40) << 50.0 << 172 << false << false << 2 << QTime(21, 0)
                                         << at(21, 0);
        // 10:28 on day 1 to 01:05 on day 172: -33780 s, which 16 bits cannot hold.
        QTest::newRow("65.3 N winter to summer")
            << QTime(10, 28) << 65.3 << 1 << false << false << 0 << QTime() << at(1, 5);
        // At this latitude the sunrise of day 172 is invalid without the summer hour. One missing
        // sun time is enough to leave the block at its configured time.
        QTest::newRow("no sunrise on the day: no shift")
            << QTime(7, 0) << 65.5 << 80 << false << false << 0 << QTime() << at(7, 0);
        QTest::newRow("no sun either day: no shift")
            << QTime(7, 0) << 70.0 << 1 << false << false << 0 << QTime() << at(7, 0);
    }

    void astroShift()
    {
        QFETCH(QTime, block);
        QFETCH(double, latitude);
        QFETCH(int, refDay);
        QFETCH(bool, refSummer);
        QFETCH(bool, summer);
        QFETCH(int, lockStatus);
        QFETCH(QTime, lock);
        QFETCH(QDateTime, expected);

        setPlace(latitude, 10.0, 1.0, summer);
        wp().setAstroStatus(0, true, false);
        wp().setAstroRefDay(quint16(refDay), 0);
        wp().setAstroRefDayInSummerTime(refSummer, 0);
        wp().setAstroLockStatus(0, quint8(lockStatus), false);
        // An invalid time marks a row without lock. Its hour is -1, which would reach the setter
        // as 255.
        if (lock.isValid()) {
            wp().setAstroLockTimeHour(0, quint8(lock.hour()), false);
            wp().setAstroLockTimeMinute(0, quint8(lock.minute()), false);
        }
        // The day comes from the expected value and the time from the block, as the schedule would
        // pass them in; the call then shifts dt in place.
        QDateTime dt(expected.date(), block, Qt::UTC);
        wp().nextAstroDateTime(0, dt);
        QCOMPARE(dt, expected);
    }

    // Through the schedule: the shifted time decides whether the block is still due today.
    void astroInSchedule()
    {
        setPlace(50.0, 10.0, 1.0, true);
        setBlock(wp(), 0, 7, 0, cAll, cAlways);
        wp().setAstroStatus(0, true, false);
        wp().setAstroRefDay(80, 0);
        wp().setAstroRefDayInSummerTime(false, 0);
        setClock(wall(2026, 6, 21, 5, 30));
        preRun(wp());
        QCOMPARE(wp().m_NextSwitchTimeList[0], wall(2026, 6, 21, 5, 48));
        // From 05:30 to the shifted 05:48; the configured 07:00 would give 90 minutes.
        verifyInterval(wp(), 18LL * 60 * 1000);
        // After the sunrise time, still before the configured 07:00: due again tomorrow only.
        setClock(wall(2026, 6, 21, 6, 0));
        wp().timeChanged(0);
        QCOMPARE(wp().m_NextActiveDate[0], QDate(2026, 6, 22));
        // Only the date is checked, since the sunrise of the next day may shift the block by
        // another minute.
        QCOMPARE(wp().m_NextSwitchTimeList[0].date(), QDate(2026, 6, 22));
    }

    void randomOffsetsCoverTheRange()
    {
        setBlock(wp(), 0, 12, 0, cAll, cAlways);
        wp().setRandomFunctionActive(true, false);
        srand(20261214);
        QSet<int> seen;
        QList<int> first;
        // Each of the 120 offsets comes up about 25 times in 3000 draws, enough to expect every
        // one of them.
        for (int i = 0; i < 3000; ++i) {
            const int offset = drawOffset(12, 0);
            seen.insert(offset);
            if (i < 20)
                first << offset;
        }
        QCOMPARE(seen.size(), 120);
        // The range is not symmetrical: 120 whole minutes from -60 up to 59.
        QCOMPARE(*std::min_element(seen.begin(), seen.end()), -60);
        QCOMPARE(*std::max_element(seen.begin(), seen.end()), 59);
        // The same seed draws the same offsets again: a program reseeds at construction only.
        srand(20261214);
        QList<int> again;
        for (int i = 0; i < 20; ++i)
            again << drawOffset(12, 0);
        QCOMPARE(again, first);
        // A reset draws none.
        srand(20261214);
        setClock(wall(2026, 12, 14, 13, 0));
        // 12:00 has passed at 13:00, so the reset has to move the day on. Had it drawn a number
        // for that, the draw below would give the second offset of the sequence.
        wp().reset(0);
        QCOMPARE(drawOffset(12, 0), first.at(0));
    }

    // 12:00 with +2 minutes: a clock set to 12:00:20 plans anew and finds the block still due
    // at 12:02 today, with the offset drawn for the day; another plan of the day keeps it too.
    void randomBlockKeepsItsDrawnTime()
    {
        setBlock(wp(), 0, 12, 0, cAll, cAlways);
        wp().setTimeBlockValue(0, true);
        wp().setRandomFunctionActive(true, false);
        const int seed = seedFor(12, 0, {2});
        QVERIFY(seed > 0);
        srand(uint(seed));
        // Set only after the seed search, because the clock runs on during it.
        setClock(wall(2026, 12, 14, 11, 50));
        preRun(wp());
        const QDateTime due = wall(2026, 12, 14, 12, 2);
        QCOMPARE(wp().m_NextSwitchTimeList[0], due);
        // Both moments lie after the configured 12:00 and before the drawn 12:02, with 100 s and 2
        // s left.
        for (const QDateTime& at : {wall(2026, 12, 14, 12, 0, 20), wall(2026, 12, 14, 12, 1, 58)}) {
            setClock(at);
            wp().timeChanged(0);
            QCOMPARE(wp().m_NextActiveDate[0], QDate(2026, 12, 14));
            // A new draw for the same day would move the block here, as the sequence has gone on
            // since the first plan.
            QCOMPARE(wp().m_NextSwitchTimeList[0], due);
            verifyInterval(wp(), at.msecsTo(due));
        }
        setClock(due);
        wp().slotSwitchActor();
        QCOMPARE(takeSent(), QList<QVariant>{true});
        QCOMPARE(wp().m_NextActiveDate[0], QDate(2026, 12, 15));
    }

    // 00:20 with -40 minutes: 23:40 of the day before, or now + 1 s when that has passed.
    void randomOffsetIntoTheDayBefore()
    {
        setBlock(wp(), 0, 0, 20, cAll, cAlways);
        wp().setRandomFunctionActive(true, false);
        const int seed = seedFor(0, 20, {-40});
        QVERIFY(seed > 0);

        srand(uint(seed));
        setClock(wall(2026, 12, 14, 23, 0));
        wp().reset(0);
        wp().calcNextSwitchDateTime(0);
        QCOMPARE(wp().m_NextSwitchTimeList[0], wall(2026, 12, 14, 23, 40));
        // The block belongs to the 15th although it switches on the 14th; the date names the day
        // it was drawn for.
        QCOMPARE(wp().m_NextActiveDate[0], QDate(2026, 12, 15));

        srand(uint(seed));
        // Ten minutes after the drawn 23:40, with the configured 00:20 still ahead: the block is
        // not skipped but becomes due at once.
        setClock(wall(2026, 12, 14, 23, 50));
        wp().reset(0);
        // The clock moves on during the calculation, so the expected now + 1 s is held between the
        // readings before and after it.
        const QDateTime before = clockNow();
        wp().calcNextSwitchDateTime(0);
        const QDateTime after = clockNow();
        QVERIFY(wp().m_NextSwitchTimeList[0] >= before.addSecs(1));
        QVERIFY(wp().m_NextSwitchTimeList[0] <= after.addSecs(1));
        wp().StartTimer();
        verifyInterval(wp(), 1000);
    }

    void randomOffsetIntoTheNextDay_data()
    {
        QTest::addColumn<QDateTime>("setAt");
        QTest::addColumn<QDate>("activeDate");
        QTest::addColumn<QDateTime>("due");
        // 23:50 on the 14th with +14 minutes: 00:04 on the 15th, still the 14th's switching.
        QTest::newRow("inside the offset")
            << wall(2026, 12, 15, 0, 2) << QDate(2026, 12, 14) << wall(2026, 12, 15, 0, 4);
        // Jumped over, as a plain block's time: the 15th's block is next, with its own offset (+5).
        QTest::newRow("past the drawn time")
            << wall(2026, 12, 15, 0, 10) << QDate(2026, 12, 15) << wall(2026, 12, 15, 23, 55);
    }

    // A clock set after midnight, while the offset drawn for the day before has carried the
    // block past it: the block keeps the day it was drawn for and its drawn time.
    void randomOffsetIntoTheNextDay()
    {
        QFETCH(QDateTime, setAt);
        QFETCH(QDate, activeDate);
        QFETCH(QDateTime, due);
        setBlock(wp(), 0, 23, 50, cAll, cAlways);
        wp().setTimeBlockValue(0, true);
        wp().setRandomFunctionActive(true, false);
        // The first draw is for the 14th, the second for the 15th. The row that jumps past 00:04
        // needs the second one at the change of the clock.
        const int seed = seedFor(23, 50, {14, 5});
        QVERIFY(seed > 0);
        srand(uint(seed));
        setClock(wall(2026, 12, 14, 23, 40));
        preRun(wp());
        QCOMPARE(wp().m_NextSwitchTimeList[0], wall(2026, 12, 15, 0, 4));

        setClock(setAt);
        wp().timeChanged(0);
        QCOMPARE(wp().m_NextActiveDate[0], activeDate);
        QCOMPARE(wp().m_NextSwitchTimeList[0], due);
        verifyInterval(wp(), setAt.msecsTo(due));
        setClock(due);
        wp().slotSwitchActor();
        QCOMPARE(takeSent(), QList<QVariant>{true});
        // The next day is counted from the day the block was drawn for: switching at 00:04 on the
        // 15th finishes the 14th, so the 15th is still to come.
        QCOMPARE(wp().m_NextActiveDate[0], activeDate.addDays(1));
    }

    void handledDayNotAgain_data()
    {
        QTest::addColumn<bool>("random");
        QTest::addColumn<QTime>("block");
        QTest::addColumn<int>("firstOffset");
        QTest::addColumn<QDateTime>("planAt");
        QTest::addColumn<QDateTime>("firstDue");
        QTest::addColumn<QDateTime>("changeAt");
        QTest::addColumn<int>("secondOffset");
        QTest::addColumn<QDateTime>("nextDue");
        QTest::addColumn<QDate>("nextDay");

        // 2026-12-15 is a Tuesday; every day is in the mask.
        QTest::newRow("next day's offset kept, later today")
            << true << QTime(7, 0) << -40 << wall(2026, 12, 15, 6, 0) << wall(2026, 12, 15, 6, 20)
            << wall(2026, 12, 15, 6, 30) << -20 << wall(2026, 12, 16, 6, 40) << QDate(2026, 12, 16);
        // Here today's time with -35 would be 06:25, just passed, which would make the block due
        // at once.
        QTest::newRow("next day's offset kept, passed already")
            << true << QTime(7, 0) << -40 << wall(2026, 12, 15, 6, 0) << wall(2026, 12, 15, 6, 20)
            << wall(2026, 12, 15, 6, 30) << -35 << wall(2026, 12, 16, 6, 25) << QDate(2026, 12, 16);
        // Switched at 23:40 for the next day: that day is done.
        QTest::newRow("offset into the day before")
            << true << QTime(0, 20) << -40 << wall(2026, 12, 15, 23, 0) << wall(2026, 12, 15, 23, 40)
            << wall(2026, 12, 15, 23, 50) << -40 << wall(2026, 12, 16, 23, 40) << QDate(2026, 12, 17);
        QTest::newRow("plain block, clock moved within the day")
            << false << QTime(7, 0) << 0 << wall(2026, 12, 15, 6, 0) << wall(2026, 12, 15, 7, 0)
            << wall(2026, 12, 15, 6, 30) << 0 << wall(2026, 12, 16, 7, 0) << QDate(2026, 12, 16);
        // The 15th is handled but the clock now shows the 14th, and a handled day holds back no
        // other day.
        QTest::newRow("plain block, clock back to the day before")
            << false << QTime(7, 0) << 0 << wall(2026, 12, 15, 6, 0) << wall(2026, 12, 15, 7, 0)
            << wall(2026, 12, 14, 6, 30) << 0 << wall(2026, 12, 14, 7, 0) << QDate(2026, 12, 14);
        // The kept offset was drawn for another day than the 14th, so the plan draws anew and -20
        // gives 06:40.
        QTest::newRow("offset, clock back to the day before")
            << true << QTime(7, 0) << -40 << wall(2026, 12, 15, 6, 0) << wall(2026, 12, 15, 6, 20)
            << wall(2026, 12, 14, 6, 30) << -20 << wall(2026, 12, 14, 6, 40) << QDate(2026, 12, 14);
    }

    // Any data point of the system controller plans the blocks anew: a block whose day was
    // handled already waits for its next day, however the new offset falls.
    void handledDayNotAgain()
    {
        QFETCH(bool, random);
        QFETCH(QTime, block);
        QFETCH(int, firstOffset);
        QFETCH(QDateTime, planAt);
        QFETCH(QDateTime, firstDue);
        QFETCH(QDateTime, changeAt);
        QFETCH(int, secondOffset);
        QFETCH(QDateTime, nextDue);
        QFETCH(QDate, nextDay);

        setBlock(wp(), 0, block.hour(), block.minute(), cAll, cAlways);
        wp().setTimeBlockValue(0, true);
        wp().setRandomFunctionActive(random, false);
        // The switching plans the next day at once: the second draw is that day's, which a
        // plan of the same day keeps. A plan of another day draws anew.
        const int firstSeed = random ? seedFor(block.hour(), block.minute(), {firstOffset, secondOffset}) : 1;
        const int secondSeed = random ? seedFor(block.hour(), block.minute(), {secondOffset}) : 1;
        QVERIFY(firstSeed > 0 && secondSeed > 0);

        srand(uint(firstSeed));
        setClock(planAt);
        preRun(wp());
        QCOMPARE(wp().m_NextSwitchTimeList[0], firstDue);
        setClock(firstDue);
        wp().slotSwitchActor();
        QCOMPARE(takeSent(), QList<QVariant>{true});

        // Makes secondOffset the next draw, so the result is known also where the plan has to draw
        // again.
        srand(uint(secondSeed));
        setClock(changeAt);
        wp().timeChanged(0);
        QCOMPARE(wp().m_NextSwitchTimeList[0], nextDue);
        QCOMPARE(wp().m_NextActiveDate[0], nextDay);
        verifyInterval(wp(), changeAt.msecsTo(nextDue));
        setClock(nextDue);
        // The day planned next must still switch, which shows that the handled day blocked itself
        // only.
        wp().slotSwitchActor();
        QCOMPARE(takeSent(), QList<QVariant>{true});
    }

    // The block's time set anew after it switched: the new time is due today; the same time
    // confirmed again is no new switching.
    void newTimeDueToday()
    {
        setBlock(wp(), 0, 7, 0, cAll, cAlways);
        wp().setTimeBlockValue(0, true);
        setClock(wall(2026, 12, 15, 6, 0));
        preRun(wp());
        setClock(wall(2026, 12, 15, 7, 0));
        wp().slotSwitchActor();
        setClock(wall(2026, 12, 15, 7, 30));
        wp().setSwitchHour(0, 8, true);
        // The reset in the setter leaves the time invalid, so the block has to be calculated again
        // before it can be due.
        wp().calcNextSwitchDateTime(0);
        QCOMPARE(wp().m_NextSwitchTimeList[0], wall(2026, 12, 15, 8, 0));
        setClock(wall(2026, 12, 15, 8, 0));
        wp().slotSwitchActor();
        // Both switchings of the 15th, at 07:00 and at 08:00, as nothing was taken in between.
        QCOMPARE(takeSent(), (QList<QVariant>{true, true}));

        setClock(wall(2026, 12, 15, 7, 30));
        wp().setSwitchHour(0, 8, true);
        wp().calcNextSwitchDateTime(0);
        // The clock is back before 08:00, but the day was already handled with this very time, so
        // the reset does not make it due again.
        QCOMPARE(wp().m_NextSwitchTimeList[0], wall(2026, 12, 16, 8, 0));
    }
};

// The zone has to be in place before the application object exists, as Qt may read it while
// starting.
WOCHENUHR_TEST_MAIN(TstWochenprogramm, cMachineZone)

#include "tst_wochenprogramm.moc"

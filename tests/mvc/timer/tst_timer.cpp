// The countdown timer in a real model handler: its record, the duration set in the dialog
// with its wrap and bounds, run, pause, stop and the end with Obj_Timer, the buzzer, the
// timer message and the status line, and the sound page.

#include <QtTest>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/msg/LuMessageMVC.h"
#include "mvc/timer/LuTimerMVC.h"
#include "mvc/timer/TimerRecord.h"
#include "util/LuValueKeys.h"

namespace {

using M = QLuTimerModel;
using C = QLuTimerController;

QTime mmss(int m, int s)
{
    return QTime(0, 0).addSecs(m * 60 + s);
}

} // namespace

class tst_Timer : public QObject
{
    Q_OBJECT

    FnTest::Fixture f;

    M* timer(u8_t cfg)
    {
        M* pModel = qobject_cast<M*>(f.focused(TimerTest::cChannel, TimerTest::record(cfg)));
        if (pModel)
            f.takeWrites();
        return pModel;
    }
    C& ctrl(M* pModel) { return pModel->controller(); }
    QVariant statusLine(int key) const
    {
        QVariant v;
        QLuBasicModel* pLine = f.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelStatusLine);
        return pLine ? pLine->value(key, v, cNoSelector, true) : v;
    }
    QList<int> timerWrites() { return FnTest::firstBytes(f.takeWrites(), M::cDptTimer); }
    // The timer messages on display.
    int timerMessages() const
    {
        const QLuMessageDefModel* pDef = f.pHandler->pGetMessageDefModel(QLuMsg::enMsgTypeTimer);
        return pDef ? int(pDef->messages().size()) : -1;
    }
    // Into the dialog and through the seconds field to the given seconds, confirmed; the
    // dialog then stands on the seconds field.
    void setSeconds(int seconds)
    {
        f.releaseKnob();
        f.turnRight();
        f.releaseKnob();
        f.turnRight(seconds);
        f.releaseKnob();
    }

private slots:
    void initTestCase() { f.initTestCase(); }
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void record_data()
    {
        QTest::addColumn<int>("cfg");
        QTest::addColumn<int>("timeBase");
        QTest::addColumn<int>("timeMult");
        QTest::addColumn<bool>("soundOn");
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<bool>("atStop");
        QTest::addColumn<int>("durationMs");
        QTest::newRow("all bits") << 0x07 << 3 << 75 << true << true << true << 3000;
        QTest::newRow("Cfg 5") << 0x05 << 0 << 20 << true << false << true << 100;
        QTest::newRow("unused bits") << 0xF8 << 10 << 1 << false << false << false << 5120;
        QTest::newRow("limited") << 0x02 << 30 << 255 << false << true << false << 2147483647;
    }
    // What the writer puts where, and what the reader takes from it.
    void record()
    {
        QFETCH(int, cfg);
        QFETCH(int, timeBase);
        QFETCH(int, timeMult);
        const QByteArray rec = TimerTest::record(u8_t(cfg), 6, u8_t(timeBase), u8_t(timeMult));
        QCOMPARE(rec.toHex(' '),
                 QByteArray("c0 11 ") + QByteArray::number(cfg, 16).rightJustified(2, '0') + " 06 "
                     + QByteArray::number(timeBase, 16).rightJustified(2, '0') + ' '
                     + QByteArray::number(timeMult, 16).rightJustified(2, '0') + " 00 05 03 84 01 f4 00");
        f.configure({{TimerTest::cChannel, rec}});
        auto* pModel = qobject_cast<M*>(f.model(TimerTest::cChannel));
        QVERIFY(pModel);
        QCOMPARE(pModel->GetGuiId(), GuiId_t(TimerTest::cGui));
        QCOMPARE(pModel->GetParentGuiId(), GuiId_t(FnTest::cListId));
        QCOMPARE(pModel->GetGuiPos(), u8_t(0));
        QTEST(pModel->boSoundOn(), "soundOn");
        QTEST(pModel->boValueAtStart(), "atStart");
        QTEST(pModel->boValueAtStop(), "atStop");
        QCOMPARE(pModel->u32SoundIndex(), 6u);
        QTEST(int(pModel->u32SoundDuration()), "durationMs");
        QCOMPARE(f.key(pModel, M::cKeyPreset).toTime(), mmss(0, 0));
        QCOMPARE(f.key(pModel, M::cKeyStatus).toInt(), 0);
    }

    // The writer fills the buffer from its start and leaves what lies behind.
    void writerKeepsTheBuffer()
    {
        QLuConfigBuilder builder(2, 0, 5);
        QByteArray out(16, char(0x55));
        M::pBuildConfig(builder, out, M::enAppId, 1, 2, 3, 4, 5, 6, 7);
        QCOMPARE(out.toHex(' '), QByteArray("c0 11 04 05 06 07 00 05 00 01 00 02 03 55 55 55"));
    }

    void countdown_data()
    {
        QTest::addColumn<int>("cfg");
        QTest::addColumn<int>("startByte");
        QTest::addColumn<int>("stopByte");
        QTest::addColumn<bool>("buzzer");
        QTest::newRow("Cfg 7") << 0x07 << 1 << 1 << true;
        QTest::newRow("Cfg 5") << 0x05 << 0 << 1 << true;
        QTest::newRow("Cfg 2, silent") << 0x02 << 1 << 0 << false;
    }
    // 00:03 set in the dialog and started: the ticks report to the status line, the third
    // one ends the countdown.
    void countdown()
    {
        QFETCH(int, cfg);
        QFETCH(int, startByte);
        QFETCH(int, stopByte);
        QFETCH(bool, buzzer);
        M* pModel = timer(u8_t(cfg));
        QVERIFY(pModel);
        setSeconds(3);
        QCOMPARE(f.key(pModel, M::cKeyPreset).toTime(), mmss(0, 3));
        QVERIFY(timerWrites().isEmpty());

        f.turnRight();
        QCOMPARE(ctrl(pModel).iState(), int(C::enStatePlay));
        QCOMPARE(f.key(pModel, enKeyFunctionTxt).toString(), QStringLiteral("Start"));
        f.releaseKnob();
        QCOMPARE(f.key(pModel, M::cKeyStatus).toInt(), 1);
        QCOMPARE(timerWrites(), QList<int>{startByte});
        QCOMPARE(f.key(pModel, enKeyFunctionTxt).toString(), QStringLiteral("Pause"));

        ShortTimer* pEngine = pModel->pGetShortTimer();
        pEngine->slotSecond();
        QCOMPARE(statusLine(enKeyTimerState).toInt(), 1);
        QCOMPARE(statusLine(enKeyTimerTime).toTime(), mmss(0, 2));
        pEngine->slotSecond();
        QCOMPARE(statusLine(enKeyTimerTime).toTime(), mmss(0, 1));
        QVERIFY(timerWrites().isEmpty());
        QCOMPARE(timerMessages(), 0);

        const qint64 m = LogCapture::mark();
        pEngine->slotSecond();
        QCOMPARE(statusLine(enKeyTimerState).toInt(), 0);
        QCOMPARE(timerWrites(), QList<int>{stopByte});
        QCOMPARE(LogCapture::count(m, enLogItemAppl, enLogModeNormal, QStringLiteral("PlaySound: '4', duration 3000")),
                 buzzer ? 1 : 0);
        QCOMPARE(LogCapture::count(m, enLogItemModel, enLogModeNormal, QStringLiteral("Kurzzeittimer abgelaufen")), 1);
        QCOMPARE(timerMessages(), 1);
        QCOMPARE(f.key(pModel, M::cKeyStatus).toInt(), 0);
        QCOMPARE(pEngine->remainingTime(), mmss(0, 3));
    }

    // A preset of 00:00 ends with the first tick; the tick timer runs on one second.
    void zeroPresetEndsAtFirstTick()
    {
        M* pModel = timer(0x07);
        QVERIFY(pModel);
        pModel->setVal(M::cKeyStatus, 1, cNoSelector, true);
        ShortTimer* pEngine = pModel->pGetShortTimer();
        const QTimer* pTick = pEngine->findChild<QTimer*>();
        QVERIFY(pTick && pTick->isActive());
        QCOMPARE(pTick->interval(), 1000);
        QCOMPARE(pTick->timerType(), Qt::PreciseTimer);
        QCOMPARE(timerWrites(), QList<int>{1});
        pEngine->slotSecond();
        QCOMPARE(timerWrites(), QList<int>{1});
        QCOMPARE(timerMessages(), 1);
        QVERIFY(!pTick->isActive());
    }

    // A preset from outside with a fraction of a second ends within its second; it does not
    // run round the clock.
    void fractionOfASecondEnds()
    {
        M* pModel = timer(0x07);
        QVERIFY(pModel);
        pModel->setVal(M::cKeyPreset, QTime(0, 0, 1, 500), cNoSelector, true);
        pModel->setVal(M::cKeyStatus, 1, cNoSelector, true);
        ShortTimer* pEngine = pModel->pGetShortTimer();
        pEngine->slotSecond();
        QCOMPARE(statusLine(enKeyTimerTime).toTime(), QTime(0, 0, 0, 500));
        QCOMPARE(timerMessages(), 0);
        pEngine->slotSecond();
        QCOMPARE(timerMessages(), 1);
        QCOMPARE(f.key(pModel, M::cKeyStatus).toInt(), 0);
    }

    // Paused at 00:08 the status line holds 2 and the time; the resume writes the start value
    // again and counts on from there.
    void pauseAndResume()
    {
        M* pModel = timer(0x05);
        QVERIFY(pModel);
        setSeconds(10);
        f.turnRight();
        f.releaseKnob();
        ShortTimer* pEngine = pModel->pGetShortTimer();
        pEngine->slotSecond();
        pEngine->slotSecond();
        QCOMPARE(timerWrites(), QList<int>{0});

        f.releaseKnob();
        QCOMPARE(f.key(pModel, M::cKeyStatus).toInt(), 2);
        QCOMPARE(statusLine(enKeyTimerState).toInt(), 2);
        QCOMPARE(statusLine(enKeyTimerTime).toTime(), mmss(0, 8));
        QVERIFY(timerWrites().isEmpty());
        QVERIFY(!pEngine->findChild<QTimer*>()->isActive());
        QCOMPARE(f.key(pModel, C::cKeyButtonIcon, 2).toInt(), int(enPixAppPlay));

        f.releaseKnob();
        QCOMPARE(f.key(pModel, M::cKeyStatus).toInt(), 1);
        QCOMPARE(timerWrites(), QList<int>{0});
        QCOMPARE(f.key(pModel, C::cKeyButtonIcon, 2).toInt(), int(enPixAppPause));
        pEngine->slotSecond();
        QCOMPARE(statusLine(enKeyTimerTime).toTime(), mmss(0, 7));
    }

    // The stop button writes the stop value once and puts the preset back; a second stop
    // changes nothing.
    void stop()
    {
        M* pModel = timer(0x07);
        QVERIFY(pModel);
        setSeconds(5);
        f.turnRight();
        f.releaseKnob();
        ShortTimer* pEngine = pModel->pGetShortTimer();
        pEngine->slotSecond();
        timerWrites();
        f.turnRight();
        QCOMPARE(f.key(pModel, enKeyFunctionTxt).toString(), QStringLiteral("Stop"));
        const qint64 m = LogCapture::mark();
        f.releaseKnob();
        QCOMPARE(timerWrites(), QList<int>{1});
        QCOMPARE(statusLine(enKeyTimerState).toInt(), 0);
        QCOMPARE(pEngine->remainingTime(), mmss(0, 5));
        QCOMPARE(timerMessages(), 0);
        QCOMPARE(LogCapture::countStartingWith(m, enLogItemAppl, enLogModeNormal, QStringLiteral("PlaySound")), 0);
        f.releaseKnob();
        QVERIFY(timerWrites().isEmpty());
    }

    // A duration confirmed while running goes on from the new duration.
    void newPresetWhileRunning()
    {
        M* pModel = timer(0x07);
        QVERIFY(pModel);
        setSeconds(30);
        f.turnRight();
        f.releaseKnob();
        QCOMPARE(timerWrites(), QList<int>{1});
        ShortTimer* pEngine = pModel->pGetShortTimer();
        pEngine->slotSecond();
        f.turnLeft(2);
        QCOMPARE(ctrl(pModel).iState(), int(C::enStateMinutes));
        f.releaseKnob();
        f.turnRight(2);
        f.releaseKnob();
        QCOMPARE(f.key(pModel, M::cKeyStatus).toInt(), 1);
        QCOMPARE(pEngine->remainingTime(), mmss(2, 30));
        pEngine->slotSecond();
        QCOMPARE(statusLine(enKeyTimerTime).toTime(), mmss(2, 29));
        QCOMPARE(timerWrites(), QList<int>{});
    }

    void editWrapAndClamp_data()
    {
        QTest::addColumn<QTime>("preset");
        QTest::addColumn<bool>("seconds");
        QTest::addColumn<int>("turns"); // right positive, left negative
        QTest::addColumn<QTime>("result");
        QTest::newRow("minutes 99 up") << mmss(99, 30) << false << 1 << mmss(0, 30);
        QTest::newRow("minutes 0 down") << mmss(0, 30) << false << -1 << mmss(99, 30);
        QTest::newRow("minutes 10 up 2") << mmss(10, 20) << false << 2 << mmss(12, 20);
        QTest::newRow("seconds 59 up") << mmss(5, 59) << true << 1 << mmss(5, 0);
        QTest::newRow("seconds 0 down") << mmss(5, 0) << true << -1 << mmss(5, 59);
        QTest::newRow("seconds 20 down 3") << mmss(5, 20) << true << -3 << mmss(5, 17);
        // A longer duration from outside the dialog wraps with the first step either way.
        QTest::newRow("120 minutes down") << QTime(2, 0, 0) << false << -1 << mmss(0, 0);
        QTest::newRow("120 minutes up") << QTime(2, 0, 10) << false << 1 << mmss(0, 10);
        // Its seconds step within the longer duration, which is then held at 99:59.
        QTest::newRow("120 minutes, seconds") << QTime(2, 0, 10) << true << 1 << mmss(99, 59);
    }
    void editWrapAndClamp()
    {
        QFETCH(QTime, preset);
        QFETCH(bool, seconds);
        QFETCH(int, turns);
        M* pModel = timer(0x07);
        QVERIFY(pModel);
        pModel->setVal(M::cKeyPreset, preset, cNoSelector, true);
        f.focus(pModel, true);
        f.releaseKnob();
        if (seconds)
            f.turnRight();
        f.releaseKnob();
        QCOMPARE(ctrl(pModel).iState(), int(seconds ? C::enStateEditSeconds : C::enStateEditMinutes));
        // A turn event moves one unit whatever its step count.
        for (int i = 0; i < qAbs(turns); ++i) {
            if (turns > 0)
                f.process(QLuGuiTurnRightEvent(3));
            else
                f.process(QLuGuiTurnLeftEvent(3));
        }
        f.releaseKnob();
        QTEST(f.key(pModel, M::cKeyPreset).toTime(), "result");
    }

    // The menu key on a blinking field gives the preset back and leaves the field selected.
    void cancelEdit()
    {
        M* pModel = timer(0x07);
        QVERIFY(pModel);
        setSeconds(7);
        f.releaseKnob();
        f.turnRight(4);
        QCOMPARE(f.key(pModel, C::cKeyDigits, C::enFieldSeconds).toString(), QStringLiteral("11"));
        f.releaseMenu();
        QCOMPARE(ctrl(pModel).iState(), int(C::enStateSeconds));
        QCOMPARE(f.key(pModel, C::cKeyDigits, C::enFieldSeconds).toString(), QStringLiteral("07"));
        QCOMPARE(f.key(pModel, M::cKeyPreset).toTime(), mmss(0, 7));
        f.releaseMenu();
        QCOMPARE(ctrl(pModel).iState(), int(C::enStateEntry));
    }

    // "Signalton aus" on the settings page keeps the buzzer quiet at the next end.
    void soundPage()
    {
        M* pModel = timer(0x07);
        QVERIFY(pModel);
        f.releaseKnob();
        f.turnRight(4);
        QCOMPARE(ctrl(pModel).iState(), int(C::enStateSettings));
        f.turnRight();
        QCOMPARE(ctrl(pModel).iState(), int(C::enStateSettings));
        f.releaseKnob();
        QCOMPARE(ctrl(pModel).iState(), int(C::enStateSoundPage));
        QCOMPARE(f.key(pModel, enKeyRadioSelection).toInt(), 1);
        f.turnLeft();
        f.releaseKnob();
        QVERIFY(!f.key(pModel, M::cKeySoundOn).toBool());
        f.releaseMenu();
        QCOMPARE(ctrl(pModel).iState(), int(C::enStateSettings));

        pModel->setVal(M::cKeyStatus, 1, cNoSelector, true);
        const qint64 m = LogCapture::mark();
        pModel->pGetShortTimer()->slotSecond();
        QCOMPARE(LogCapture::countStartingWith(m, enLogItemAppl, enLogModeNormal, QStringLiteral("PlaySound")), 0);
        QCOMPARE(timerMessages(), 1);
    }

    // Statuses outside 0..2 and a bad preset from outside change nothing.
    void badValuesIgnored()
    {
        M* pModel = timer(0x07);
        QVERIFY(pModel);
        pModel->setVal(M::cKeyPreset, mmss(1, 0), cNoSelector, true);
        for (int status : {3, -1, 0})
            pModel->setVal(M::cKeyStatus, status, cNoSelector, true);
        QVERIFY(timerWrites().isEmpty());
        const qint64 m = LogCapture::mark();
        pModel->setVal(M::cKeyPreset, QStringLiteral("soon"), cNoSelector, true);
        QCOMPARE(LogCapture::count(m, enLogItemModel, enLogModeWarning,
                                   QStringLiteral("WARNING: invalid timer preset ignored")),
                 1);
        QCOMPARE(f.key(pModel, M::cKeyPreset).toTime(), mmss(1, 0));

        // A page key the controller does not have leaves its state and view as they are.
        f.releaseKnob();
        pModel->controller().setState(9);
        QCOMPARE(pModel->controller().iState(), int(C::enStateMinutes));
        QCOMPARE(pModel->controller().enGetView(), enViewTimerDialog);
    }
};

QTEST_MAIN(tst_Timer)
#include "tst_timer.moc"

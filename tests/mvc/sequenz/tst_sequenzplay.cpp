// Sequence play in a real model handler: the run states of normal and fast play with and
// without the loop, started and stopped from the bus, from the knob and after a reset, with
// the frames time-stamped by the program's clock, which the tests move instead of waiting.
// With TAVERO_VIEW_PNG_DIR set the sequence screen and the step list are drawn into that folder.

#include <QtTest>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/dimm/tst_fnviews.h"
#include "mvc/list/LuListViews.h"
#include "mvc/sequenz/LuSequenzAktorMVC.h"
#include "mvc/sequenz/LuSequenzSchrittFocusDlgView.h"
#include "mvc/view/LuGenericFocusDlgView.h"
#include "qtx/LuTimerDateTime.h"
#include "support/PanelAreas.h"
#include "util/LuClock.h"
#include "util/LuConfigBuilder.h"
#include "util/LuSettings.h"
#include "util/LuValueKeys.h"

namespace {

using Ctrl = QLuSequenzAktorController;
using M = QLuSequenzAktorModel;

enum : int { cChannel = 7, cGui = 700 };
enum : u8_t { cAktiv = 0x01, cStartStopInverted = 0x08, cStartAfterReset = 0x10, cStatusInverted = 0x20, cLoop = 0x40 };

// Three steps of u8 values 1, 2, 3 held 10, 20 and 30 s, the end value 9, a fast delay of 2 s.
QByteArray record(u8_t config1, u8_t count = 3)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray out;
    u16_t werte[M::cMaxSchritte] = {1, 2, 3};
    u16_t dauern[M::cMaxSchritte] = {10, 20, 30};
    M::pBuildConfig(builder, out, M::enAppId, cGui, 0, 0, QStringLiteral("Sequenz"), 2, 0, config1, 9, count, werte,
                    dauern);
    return out;
}

qint64 now()
{
    return QLuTimerHandler::currentDateTime().toMSecsSinceEpoch();
}

} // namespace

class tst_SequenzPlay : public QObject
{
    Q_OBJECT

    FnTest::Fixture f;

    // The clock moves in steps of 100 ms, after each of which the bus access unit confirms the
    // output as it would: an unconfirmed write is repeated.
    void advance(qint64 ms)
    {
        for (qint64 done = 0; done < ms; done += 100) {
            QLuTimerHandler::pGetTimerHandler()->advanceClock(100);
            f.confirm(cChannel, M::cDptOutput);
        }
    }
    M* configure(u8_t config1, u8_t count = 3)
    {
        f.configure({{cChannel, record(config1, count)}});
        return qobject_cast<M*>(f.model(cChannel));
    }
    // The output values ("o") and status values ("s") sent since t0, each with its second; the
    // tolerance is half a second (the test's own work between t0 and the start).
    QString timeline(qint64 t0)
    {
        QStringList out;
        for (const FakeControllayer::Sent& s : f.takeWrites()) {
            if (s.data.isEmpty() || (s.index != M::cDptOutput && s.index != M::cDptStatus))
                continue;
            const int at = qRound((s.at - t0) / 1000.0);
            out << QStringLiteral("%1:%2%3")
                       .arg(QString::number(at), s.index == M::cDptOutput ? "o" : "s")
                       .arg(u8_t(s.data.at(0)));
        }
        return out.join(QLatin1Char(' '));
    }
    void start(const QString& how)
    {
        if (how == QLatin1String("bus1") || how == QLatin1String("bus0")) {
            f.busValue(cChannel, M::cDptStartStop, FnTest::bytes({how.endsWith(QLatin1Char('1')) ? 1 : 0}));
        } else if (how.startsWith(QLatin1String("knob"))) {
            // knob2: the start/stop entry, knob3: the fast run entry.
            f.focus(f.model(cChannel), true);
            f.turnRight(how == QLatin1String("knob2") ? 1 : 2);
            f.releaseKnob();
        }
    }

private slots:
    void initTestCase()
    {
        // The clock moves only by advance(): the time line is exact however slow the machine.
        LuClock::standStill();
        f.initTestCase();
    }
    void init()
    {
        // Each test starts from its record: nothing stored by an earlier one is applied.
        pGetPersistentSettings()->clear();
        pGetPersistentSettings()->sync();
        f.setUp();
    }
    void cleanup() { f.tearDown(); }

    void stateTable_data()
    {
        QTest::addColumn<int>("config1");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("runState");

        const int a = cAktiv;
        QTest::newRow("normal from the bus") << a << "bus1" << 70 << "0:s1 0:o1 10:o2 30:o3 60:o9 60:s0" << 0;
        QTest::newRow("normal from the knob") << a << "knob2" << 70 << "0:s1 0:o1 10:o2 30:o3 60:o9 60:s0" << 0;
        QTest::newRow("fast from the knob") << a << "knob3" << 10 << "0:s1 0:o1 2:o2 4:o3 6:o9 6:s0" << 0;
        QTest::newRow("normal with loop")
            << (a | cLoop) << "bus1" << 125 << "0:s1 0:o1 10:o2 30:o3 60:s1 60:o1 70:o2 90:o3 120:s1 120:o1" << 1;
        QTest::newRow("fast with loop ends") << (a | cLoop) << "knob3" << 10 << "0:s1 0:o1 2:o2 4:o3 6:o9 6:s0" << 0;
        QTest::newRow("start/stop inverted: 0 starts")
            << (a | cStartStopInverted) << "bus0" << 15 << "0:s1 0:o1 10:o2" << 1;
        QTest::newRow("start/stop inverted: 1 stops") << (a | cStartStopInverted) << "bus1" << 15 << "0:o9 0:s0" << 0;
        QTest::newRow("stop while stopped") << a << "bus0" << 15 << "0:o9 0:s0" << 0;
        QTest::newRow("status inverted") << (a | cStatusInverted) << "knob3" << 10 << "0:s0 0:o1 2:o2 4:o3 6:o9 6:s1"
                                         << 0;
        QTest::newRow("deactivated: telegram dropped") << 0 << "bus1" << 15 << "" << 0;
        QTest::newRow("deactivated: the knob plays") << 0 << "knob2" << 15 << "0:s1 0:o1 10:o2" << 1;
        QTest::newRow("start after reset") << (a | cStartAfterReset) << "" << 70 << "10:o2 30:o3 60:o9 60:s0" << 0;
    }
    void stateTable()
    {
        QFETCH(int, config1);
        QFETCH(QString, how);
        QFETCH(int, seconds);
        QFETCH(QString, expected);
        QFETCH(int, runState);

        const qint64 t0 = now();
        M* pModel = configure(u8_t(config1));
        QVERIFY(pModel);
        start(how);
        advance(qint64(seconds) * 1000);
        QCOMPARE(timeline(t0), expected);
        QCOMPARE(pModel->controller().iRunState(), runState);
    }

    // At start every actuator reports its state; one that starts after a reset reports
    // playing, then plays from its first step.
    void startUpFrames_data()
    {
        QTest::addColumn<int>("config1");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stopped") << int(cAktiv) << "0:s0";
        QTest::newRow("status inverted") << (cAktiv | cStatusInverted) << "0:s1";
        QTest::newRow("start after reset") << (cAktiv | cStartAfterReset) << "0:s1 0:s1 0:o1";
    }
    void startUpFrames()
    {
        QFETCH(int, config1);
        QFETCH(QString, expected);
        const qint64 t0 = now();
        f.process(QGUIDataPointEvent(u8_t(cChannel), 0, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_CONFIG,
                                     record(u8_t(config1), 3), 0));
        f.process(QLuEvent(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_RUN));
        flushPostedEvents();
        QCOMPARE(timeline(t0), expected);
    }

    void theSendDelayIsPrecise()
    {
        M* pModel = configure(cAktiv);
        QVERIFY(pModel);
        QLuTimer* pTimer = QLuTimerHandler::pGetTimerHandler()->pFindTimer(QStringLiteral("SequenceSendDelay"));
        QVERIFY(pTimer);
        QCOMPARE(pTimer->timerType(), Qt::PreciseTimer);
        QVERIFY(pTimer->isSingleShot());
    }

    // A start during play begins again at the first step; a stop sends the end value at once.
    void restartAndStopDuringPlay()
    {
        const qint64 t0 = now();
        QVERIFY(configure(cAktiv));
        start(QStringLiteral("bus1"));
        advance(15000);
        start(QStringLiteral("bus1"));
        advance(12000);
        start(QStringLiteral("bus0"));
        advance(60000);
        QCOMPARE(timeline(t0), QStringLiteral("0:s1 0:o1 10:o2 15:s1 15:o1 25:o2 27:o9 27:s0"));
    }

    void noStepsOnlyReportStopped()
    {
        const qint64 t0 = now();
        M* pModel = configure(cAktiv, 0);
        QVERIFY(pModel);
        start(QStringLiteral("knob2"));
        advance(20000);
        QCOMPARE(timeline(t0), QStringLiteral("0:s0"));
        QCOMPARE(pModel->controller().iRunState(), int(Ctrl::enRunStopped));
    }

    // While a play runs its entry holds: turning beeps and stays, pressing stops, and the
    // entry text follows the run state.
    void theRunningEntryHolds()
    {
        M* pModel = configure(cAktiv);
        QVERIFY(pModel);
        start(QStringLiteral("knob2"));
        QCOMPARE(pModel->controller().iMenuState(), int(Ctrl::enMenuStartStop));
        QCOMPARE(f.key(pModel, enKeyFunctionText).toString(), QStringLiteral("Stoppen"));
        QCOMPARE(f.key(pModel, enKeyStatusText).toString(), QStringLiteral("gestartet"));
        f.turnRight();
        f.turnLeft();
        QCOMPARE(pModel->controller().iMenuState(), int(Ctrl::enMenuStartStop));
        f.releaseKnob();
        QCOMPARE(pModel->controller().iRunState(), int(Ctrl::enRunStopped));
        QCOMPARE(f.key(pModel, enKeyFunctionText).toString(), QStringLiteral("Starten"));
        QVERIFY(f.key(pModel, enKeyStatusText).toString() != QLatin1String("gestartet"));
        f.turnRight();
        QCOMPARE(pModel->controller().iMenuState(), int(Ctrl::enMenuFast));
        QCOMPARE(f.key(pModel, enKeyFunctionText).toString(), QStringLiteral("Schnelldurchlauf starten"));
    }

    // Coming back to the screen shows the running play's entry.
    void entryFollowsThePlay_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("menuState");
        QTest::newRow("playing") << "knob2" << int(Ctrl::enMenuStartStop);
        QTest::newRow("fast") << "knob3" << int(Ctrl::enMenuFast);
        QTest::newRow("stopped") << "" << int(Ctrl::enMenuAktivierung);
    }
    void entryFollowsThePlay()
    {
        QFETCH(QString, how);
        QFETCH(int, menuState);
        M* pModel = configure(cAktiv);
        QVERIFY(pModel);
        start(how);
        pModel->controller().setState(Ctrl::enMenuSchritte);
        pModel->controller().resetOnEntry();
        QCOMPARE(pModel->controller().iMenuState(), menuState);
    }

    // The sequence screen with its four entries while it plays, and the step list.
    void screenshots()
    {
        M* pModel = configure(cAktiv);
        QVERIFY(pModel);
        start(QStringLiteral("knob2"));
        QLuGenericFocusDlgView screen(nullptr, enViewGenericFocus);
        QHash<QString, sDrawnPix_t> pix;
        const qint64 mark = LogCapture::mark();
        QVERIFY(!FnTest::drawPage(screen, &pModel->controller(), QStringLiteral("sequenz-screen-playing"),
                                  FnTest::dialogPageSize(), &pix)
                     .isNull());
        for (int i = 0; i < 4; ++i)
            QVERIFY2(pix.contains(QStringLiteral("Icon%1").arg(i)), qPrintable(QString::number(i)));
        QVERIFY(FnTest::paintRecord(mark).contains(QStringLiteral("Stoppen")));
        // The step list with the first step's page in the list stack's place over its free row.
        pModel->prepareSchrittModelle();
        QLuListMenuView steps(nullptr);
        QLuSequenzSchrittFocusDlgView page(&steps);
        page.setGeometry(panelRect(enPanelArea_t::List2Scroll));
        page.setController(pModel->schrittModelle().at(0)->pGetController());
        QVERIFY(!FnTest::drawPage(steps, pModel->pGetSchrittListe()->pGetController(),
                                  QStringLiteral("sequenz-step-list"), FnTest::listPageSize())
                     .isNull());
        page.setController(nullptr);
    }
};

QTEST_MAIN(tst_SequenzPlay)
#include "tst_sequenzplay.moc"

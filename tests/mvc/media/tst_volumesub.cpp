/*
 * Drives the volume dialog with knob and menu events through the fixture's master and checks its
 * states, the values written on cVolume, its mark and its repaints. init() opens a new dialog for
 * each test function and data row; the tests then turn, move the program's clock and take the
 * writes collected since the last take. The settings of dialog and view are static and outlive a
 * test, so a test that changes a key must put it back; init() resets only the volume time-out. The
 * last tests paint the view, for the volume dialog and for a relative dimmer, and compare the
 * rectangles of the painted parts.
 */
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "mvc/dimm/LuMediaVolumeView.h"
#include "mvc/dimm/LuRelDimmSubController.h"
#include "mvc/media/LuVolumeSubController.h"
#include "mvc/media/tst_mediamaster.h"
#include "mvc/sub/tst_timedlg_master.h"
#include "qtx/LuTimerDateTime.h"
#include "support/LogCapture.h"
#include "support/PanelAreas.h"
#include "support/SettingsFolder.h"
#include "util/LuClock.h"

using namespace MediaTest;

namespace {
// The CD box opens the dialog from its menu state 6 and registers it under 7.
enum : int { cParentKey = 6, cDialogKey = 7 };
// The volume dialog stands in the dialog area.
QSize dialogSize(int stretch = 1)
{
    return panelArea(enPanelArea_t::Dialog, stretch);
}
using Writes = QList<QPair<int, int>>;

// Changes only the stored value; the dialog or view sees it after its next readSettings(). The
// settings object is shared, so beginGroup() and endGroup() must stay paired, or later keys would
// land in the wrong group.
void setGroupValue(const char* group, const char* key, int value)
{
    QSettings& s = *pGetIniSettings();
    s.beginGroup(QLatin1String(group));
    s.setValue(QLatin1String(key), value);
    s.endGroup();
}

// Gives -999 for a missing key and -1000 when the group holds any key ending in "-comment", so
// either case fails a comparison with an expected setting.
int groupValue(const char* group, const char* key)
{
    QSettings& s = *pGetIniSettings();
    s.beginGroup(QLatin1String(group));
    const int value = s.value(QLatin1String(key), -999).toInt();
    // The keys must be listed while the group is still open, because childKeys() works on the
    // current group.
    const QStringList keys = s.childKeys();
    s.endGroup();
    for (const QString& k : keys)
        if (k.endsWith(QLatin1String("-comment")))
            return -1000;
    return value;
}

// The dialog's time-out of a change, as the settings file would give it.
void setVolumeTimeOut(int ms)
{
    // A dialog that is already open follows the new value too: stateTable() calls this after
    // init() has built the dialog, and its rows with 1000 expect the stop values.
    setGroupValue("VolumeSubController", "i32VolumeTimeOut", ms);
    QLuVolumeSubController::readSettings();
}

void advance(qint64 ms)
{
    // Moving the clock comes first; the flush then delivers what was posted, so a check after this
    // call sees the finished result.
    QLuTimerHandler::pGetTimerHandler()->advanceClock(ms);
    flushPostedEvents();
}

// The program's clock is the wall clock plus an offset, so a timer started by a step falls due
// between the step's start plus its interval and the step's end plus its interval.
struct Span
{
    // With a step from 5000 to 5003 and an interval of 400, the timer falls due between 5400 and
    // 5403. justBefore() then goes to 5399, where it can't have fired, and dueAfter() to 5403,
    // where it must have.
    qint64 before;
    qint64 after;
};
template <typename F> Span timed(F step)
{
    Span span{LuClock::currentMSecsSinceEpoch(), 0};
    step();
    span.after = LuClock::currentMSecsSinceEpoch();
    return span;
}
void advanceTo(qint64 t)
{
    // When the target has already passed, for example on a slow machine, the clock is not turned
    // back: the advance is 0 and only posted events are flushed.
    advance(qMax<qint64>(0, t - LuClock::currentMSecsSinceEpoch()));
}
// Just before the earliest moment a timer started in the span with this interval can fire.
void justBefore(const Span& span, qint64 interval)
{
    advanceTo(span.before + interval - 1);
}
// The latest moment it may fire.
void dueAfter(const Span& span, qint64 interval)
{
    advanceTo(span.after + interval);
}
}

class tst_volumesub : public QObject
{
    Q_OBJECT

private:
    // Belongs to the test object, so the settings folder lasts over all tests and is removed at
    // the end.
    QTemporaryDir m_dir;
    Fixture* m_pFx = nullptr;
    // Set anew by init() and valid only as long as the fixture; cleanup() deletes the fixture and
    // not this pointer.
    QLuVolumeSubController* m_pDialog = nullptr;

    // The dialog's mark: 0 when idle, 1 while a left turn is at work and 2 while a right turn is.
    int mark() { return m_pFx->key(19033).toInt(); }
    QList<sPart_t> paint(QLuMediaVolumeView& view, QLuBasicController& controller, int stretch, const QString& png)
    {
        // The stretch is set before the view is sized and painted, since both depend on it. The
        // controller is linked for this one paint only and taken out again, so the view keeps no
        // pointer to it.
        m_pFx->stand.setStretch(stretch);
        view.resize(dialogSize(stretch));
        view.setController(&controller);
        const QList<sPart_t> parts = paintParts(view, png);
        view.setController(nullptr);
        return parts;
    }

private slots:
    void initTestCase()
    {
        LogCapture::install();
        QVERIFY(m_dir.isValid());
        // The temporary folder must be in place before the first read, because reading also writes
        // the defaults into the settings file.
        useSettingsFolder(m_dir.path());
        // The group as the first dialog reads it, before the tests change single keys.
        QLuVolumeSubController::readSettingsOnce();
    }
    void init()
    {
        // Tests move the clock far ahead, and the time-out is static. Both go back to 0 here, so
        // that no test starts with the values of the one before.
        LuClock::setOffsetMSecs(0);
        setVolumeTimeOut(0);
        m_pFx = new Fixture;
        m_pDialog = new QLuVolumeSubController(&m_pFx->master(), cParentKey, cVolume, 18060);
        m_pFx->open(cDialogKey, m_pDialog);
        // Opening the dialog may repaint it; those repaints are dropped so that a test sees only
        // its own.
        m_pFx->takeRepaints(enViewMediaVolume);
    }
    void cleanup()
    {
        delete m_pFx;
        m_pFx = nullptr;
        LuClock::setOffsetMSecs(0);
    }

    void settingsReadAndWrittenBack();
    void stateTable_data();
    void stateTable();
    void defaultsThreeRightTurns();
    void volumeTimeOutEndsTheChange();
    void turnAgainstTheChangeEndsIt();
    void negativeTimeOutIsLikeZero();
    void leavingAfterAnEndedChangeStopsAgain();
    void leavingBeforeAnyStartWritesNothing();
    void timerEndsAChangeAfterTheMasterLeft();
    void keysOfTheDialog();
    void viewSettingsReadAndWrittenBack();
    void viewGeometry_data();
    void viewGeometry();
    void relativeDimmerInTheSameView_data();
    void relativeDimmerInTheSameView();
};

void tst_volumesub::settingsReadAndWrittenBack()
{
    // The test has set none of these keys so far. Finding them in the file shows that reading the
    // group also writes its defaults back; a key not written would give -999.
    QCOMPARE(groupValue("VolumeSubController", "u8LauterStart"), 14);
    QCOMPARE(groupValue("VolumeSubController", "u8LeiserStart"), 6);
    QCOMPARE(groupValue("VolumeSubController", "u8LauterStop"), 8);
    QCOMPARE(groupValue("VolumeSubController", "u8LeiserStop"), 0);
    QCOMPARE(groupValue("VolumeSubController", "i32ViewTimeOut"), 400);

    // 44 differs from the default 14, so the write after the next turn proves that the open dialog
    // uses the value just read.
    setGroupValue("VolumeSubController", "u8LauterStart", 44);
    QLuVolumeSubController::readSettings();
    QCOMPARE(groupValue("VolumeSubController", "u8LauterStart"), 44);
    m_pFx->turnRight();
    QCOMPARE(m_pFx->takeWrites(), (Writes{{cVolume, 44}}));
    // init() doesn't reset this key, and the later tests expect 14 for each right turn.
    setGroupValue("VolumeSubController", "u8LauterStart", 14);
    QLuVolumeSubController::readSettings();

    // Neither a negative value nor 0 is accepted as the view's time-out; 400 takes its place. The
    // mark is set anew in each round, so exactly one error is counted per bad value.
    for (const int bad : {-5, 0}) {
        setGroupValue("VolumeSubController", "i32ViewTimeOut", bad);
        const qint64 from = LogCapture::mark();
        QLuVolumeSubController::readSettings();
        QCOMPARE(QLuVolumeSubController::config().i32ViewTimeOut, 400);
        QCOMPARE(LogCapture::count(from, enLogItemConfig, enLogModeError,
                                   QStringLiteral("INI-Error: i32ViewTimeOut %1 is no time-out; "
                                                  "[VolumeSubController]; 400 used")
                                       .arg(bad)),
                 1);
    }
    setGroupValue("VolumeSubController", "i32ViewTimeOut", 400);
    QLuVolumeSubController::readSettings();
}

// Start values are 14 for louder and 6 for softer, stop values 8 and 0. With time-out 0 only start
// values are written; with 1000 the end of a change writes its stop value as well. So "louder,
// left" goes from 3 to 1 without a write, while "1000: louder, left" does the same and writes 8.
void tst_volumesub::stateTable_data()
{
    QTest::addColumn<int>("timeOut");
    QTest::addColumn<int>("from"); // reached by a turn: 2 left, 3 right
    QTest::addColumn<int>("event"); // 0: the timer expires
    QTest::addColumn<int>("to");
    QTest::addColumn<Writes>("written");
    QTest::addColumn<bool>("reachesMaster");
    QTest::addColumn<bool>("left");

    const int L = cVolume;
    QTest::newRow("idle, right") << 0 << 1 << 1007 << 3 << Writes{{L, 14}} << false << false;
    QTest::newRow("idle, left") << 0 << 1 << 1006 << 2 << Writes{{L, 6}} << false << false;
    QTest::newRow("idle, knob") << 0 << 1 << 1303 << 1 << Writes{} << false << true;
    QTest::newRow("idle, menu") << 0 << 1 << 1305 << 1 << Writes{} << false << true;
    // A turn against the running change only ends it: the state becomes 1 and not 3, and it takes
    // another right turn to get louder.
    QTest::newRow("softer, right") << 0 << 2 << 1007 << 1 << Writes{} << false << false;
    QTest::newRow("softer, left") << 0 << 2 << 1006 << 2 << Writes{{L, 6}} << false << false;
    QTest::newRow("softer, timer") << 0 << 2 << 0 << 1 << Writes{} << false << false;
    QTest::newRow("softer, knob") << 0 << 2 << 1303 << 1 << Writes{} << false << true;
    QTest::newRow("louder, right") << 0 << 3 << 1007 << 3 << Writes{{L, 14}} << false << false;
    QTest::newRow("louder, left") << 0 << 3 << 1006 << 1 << Writes{} << false << false;
    QTest::newRow("louder, timer") << 0 << 3 << 0 << 1 << Writes{} << false << false;
    QTest::newRow("louder, menu") << 0 << 3 << 1305 << 1 << Writes{} << false << true;
    QTest::newRow("louder, knob press") << 0 << 3 << 1302 << 3 << Writes{} << false << false;
    QTest::newRow("louder, menu press") << 0 << 3 << 1304 << 3 << Writes{} << false << false;
    // The turn stop is the one event of this table that the dialog passes on to its master; the
    // presses of knob and menu change nothing and don't get there.
    QTest::newRow("louder, turn stop") << 0 << 3 << 1008 << 3 << Writes{} << true << false;
    // Even with a time-out no stop value is written here, because no change has been started since
    // the dialog was opened.
    QTest::newRow("1000: idle, knob") << 1000 << 1 << 1303 << 1 << Writes{} << false << true;
    QTest::newRow("1000: softer, right") << 1000 << 2 << 1007 << 1 << Writes{{L, 0}} << false << false;
    QTest::newRow("1000: softer, timer") << 1000 << 2 << 0 << 1 << Writes{{L, 0}} << false << false;
    QTest::newRow("1000: softer, menu") << 1000 << 2 << 1305 << 1 << Writes{{L, 0}} << false << true;
    QTest::newRow("1000: louder, right") << 1000 << 3 << 1007 << 3 << Writes{{L, 14}} << false << false;
    QTest::newRow("1000: louder, left") << 1000 << 3 << 1006 << 1 << Writes{{L, 8}} << false << false;
    QTest::newRow("1000: louder, timer") << 1000 << 3 << 0 << 1 << Writes{{L, 8}} << false << false;
    QTest::newRow("1000: louder, knob") << 1000 << 3 << 1303 << 1 << Writes{{L, 8}} << false << true;
}

void tst_volumesub::stateTable()
{
    QFETCH(int, timeOut);
    QFETCH(int, from);
    QFETCH(int, event);
    QFETCH(int, to);
    QFETCH(Writes, written);
    QFETCH(bool, reachesMaster);
    QFETCH(bool, left);
    setVolumeTimeOut(timeOut);
    // A new dialog is idle, so a row starting from 1 needs no turn.
    if (from == QLuVolumeSubController::enStateSofter)
        m_pFx->turnLeft();
    else if (from == QLuVolumeSubController::enStateLouder)
        m_pFx->turnRight();
    QCOMPARE(m_pDialog->iGetState(), from);
    // Drops what the preparing turn has caused. "louder, right" therefore expects a single 14,
    // although the dialog has written two by then.
    m_pFx->takeWrites();
    m_pFx->takeRepaints(enViewMediaVolume);
    m_pFx->master().m_events.clear();

    switch (event) {
    case 0:
        // With time-out 0 the change ends after the view's 400 ms, otherwise after the time-out
        // itself. The preparing turn lies before this moment, so the full interval reaches its due
        // time without any margin.
        advance(timeOut > 0 ? timeOut : 400);
        break;
    case 1006:
        // The three steps arrive as one event. "softer, right" shows it: the state ends at 1,
        // where three single turns would have gone on to 3.
        m_pFx->turnLeft(3);
        break;
    case 1007:
        m_pFx->turnRight(3);
        break;
    case 1008:
        m_pFx->send(QLuGuiTurnStopEvent());
        break;
    case 1302:
        m_pFx->send(QLuGuiOperationPressKnobEvent());
        break;
    case 1303:
        m_pFx->releaseKnob();
        break;
    case 1304:
        m_pFx->send(QLuGuiOperationPressMenuEvent());
        break;
    default:
        // Of the event codes in the table only 1305 is left for this branch.
        m_pFx->releaseMenu();
    }

    QCOMPARE(m_pDialog->iGetState(), to);
    QCOMPARE(m_pFx->takeWrites(), written);
    QCOMPARE(m_pFx->master().m_events.contains(event), reachesMaster);
    // Leaving means that the master has no active dialog any more and has gone back to the menu
    // state from which the dialog was opened.
    QCOMPARE(m_pFx->master().pGetActiveSubController() == nullptr, left);
    if (left)
        QCOMPARE(m_pFx->master().m_states.last(), cParentKey);
    // A turn and a return to idle (also the one before leaving) repaint the dialog; the other
    // events leave it as it is.
    const bool boRepaint = event == 0 || event == 1006 || event == 1007 || event == 1303 || event == 1305;
    QCOMPARE(!m_pFx->takeRepaints(enViewMediaVolume).isEmpty(), boRepaint);
}

void tst_volumesub::defaultsThreeRightTurns()
{
    Span last{};
    for (int i = 0; i < 3; ++i) {
        // Each turn overwrites the span, so after the loop it belongs to the third one. The first
        // turn lies at least 200 ms before that; were the timer not restarted, the mark would go
        // too early.
        last = timed([this] { m_pFx->turnRight(); });
        QCOMPARE(mark(), 2);
        advance(100);
    }
    QCOMPARE(m_pFx->takeWrites(), (Writes{{cVolume, 14}, {cVolume, 14}, {cVolume, 14}}));
    // The mark goes 400 ms after the last turn.
    justBefore(last, 400);
    QCOMPARE(mark(), 2);
    dueAfter(last, 400);
    QCOMPARE(mark(), 0);
    // The time-out is 0 here, so leaving the dialog writes no stop value.
    m_pFx->releaseKnob();
    QVERIFY(m_pFx->takeWrites().isEmpty());
}

void tst_volumesub::volumeTimeOutEndsTheChange()
{
    setVolumeTimeOut(1000);
    m_pFx->turnRight();
    advance(600);
    QCOMPARE(mark(), 2);
    // This turn comes 600 ms after the first and restarts the time-out. Without that, the first
    // timer would stop the change about 400 ms from now, and the checks just before the second one
    // is due would fail.
    const Span second = timed([this] { m_pFx->turnRight(); });
    QCOMPARE(m_pFx->takeWrites(), (Writes{{cVolume, 14}, {cVolume, 14}}));
    justBefore(second, 1000);
    QCOMPARE(mark(), 2);
    QVERIFY(m_pFx->takeWrites().isEmpty());
    dueAfter(second, 1000);
    // Two start values are followed by one stop value only: the two turns form a single change.
    QCOMPARE(m_pFx->takeWrites(), (Writes{{cVolume, 8}}));
    QCOMPARE(mark(), 0);
}

void tst_volumesub::turnAgainstTheChangeEndsIt()
{
    setVolumeTimeOut(1000);
    m_pFx->turnRight();
    advance(200);
    // The left turn writes 8, the stop value of the louder change, and not 6. The softer change
    // starts with the next left turn.
    m_pFx->turnLeft();
    QCOMPARE(m_pFx->takeWrites(), (Writes{{cVolume, 14}, {cVolume, 8}}));
    QCOMPARE(mark(), 0);
    // A timer left over from the first turn would fire about 800 ms after this one and write too
    // early, which the check one millisecond before the due time would notice.
    const Span restart = timed([this] { m_pFx->turnLeft(); });
    QCOMPARE(m_pFx->takeWrites(), (Writes{{cVolume, 6}}));
    QCOMPARE(mark(), 1);
    // The ended change leaves no timer behind that would stop the new one early.
    justBefore(restart, 1000);
    QVERIFY(m_pFx->takeWrites().isEmpty());
    dueAfter(restart, 1000);
    QCOMPARE(m_pFx->takeWrites(), (Writes{{cVolume, 0}}));
}

void tst_volumesub::negativeTimeOutIsLikeZero()
{
    setVolumeTimeOut(-5);
    const Span turn = timed([this] { m_pFx->turnRight(); });
    justBefore(turn, 400);
    QCOMPARE(mark(), 2);
    dueAfter(turn, 400);
    QCOMPARE(mark(), 0);
    // Neither a long wait nor leaving by the menu adds a stop value: the 14 of the turn stays the
    // only write.
    advance(2000);
    m_pFx->releaseMenu();
    QCOMPARE(m_pFx->takeWrites(), (Writes{{cVolume, 14}}));
}

void tst_volumesub::leavingAfterAnEndedChangeStopsAgain()
{
    setVolumeTimeOut(1000);
    m_pFx->turnRight();
    advance(1000);
    QCOMPARE(m_pFx->takeWrites(), (Writes{{cVolume, 14}, {cVolume, 8}}));
    // The dialog has been idle since the time-out, yet leaving writes 8 once more. What counts is
    // that a change was started since opening, not the present state.
    m_pFx->releaseKnob();
    QCOMPARE(m_pFx->takeWrites(), (Writes{{cVolume, 8}}));
}

void tst_volumesub::leavingBeforeAnyStartWritesNothing()
{
    setVolumeTimeOut(1000);
    m_pFx->releaseKnob();
    // The dialog is opened a second time under its key, so that leaving is tested both by the knob
    // and by the menu. The wait afterwards shows that no timer has stayed behind.
    QVERIFY(m_pFx->master().activateSubController(cDialogKey, false));
    m_pFx->releaseMenu();
    advance(2000);
    QVERIFY(m_pFx->takeWrites().isEmpty());
}

// Losing the focus leaves the dialog without the return to idle: the timer still ends the change.
void tst_volumesub::timerEndsAChangeAfterTheMasterLeft()
{
    setVolumeTimeOut(1000);
    m_pFx->turnLeft();
    m_pFx->master().resumeSubController();
    QVERIFY(!m_pFx->master().pGetActiveSubController());
    // Drops the start value 6, so that the 0 expected below can only come from the timer.
    m_pFx->takeWrites();
    advance(1000);
    QCOMPARE(m_pFx->takeWrites(), (Writes{{cVolume, 0}}));
    QCOMPARE(m_pDialog->iGetState(), int(QLuVolumeSubController::enStateIdle));
}

void tst_volumesub::keysOfTheDialog()
{
    QCOMPARE(m_pDialog->enGetView(), enViewMediaVolume);
    QCOMPARE(m_pFx->key(18042).toString(), QStringLiteral("CD-Player"));
    QCOMPARE(mark(), 0);
    QCOMPARE(m_pFx->key(15303).toBool(), false);
}

void tst_volumesub::viewSettingsReadAndWrittenBack()
{
    // The view is needed only for its constructor, which reads the group and writes the defaults
    // back; it must therefore stand before the checks of the file.
    QLuMediaVolumeView first(nullptr);
    QCOMPARE(groupValue("MediaVolumeView", "u8DrawHelper"), 0);
    QCOMPARE(groupValue("MediaVolumeView", "u8FunctionIconOffsetY"), 57);
    QCOMPARE(groupValue("MediaVolumeView", "u8FunctionTextOffsetY"), 105);
    // Read once: a later view leaves the values as they are.
    setGroupValue("MediaVolumeView", "u8FunctionTextOffsetY", 44);
    QLuMediaVolumeView second(nullptr);
    QCOMPARE(int(QLuMediaVolumeView::config().u8FunctionTextOffsetY), 105);
    QLuMediaVolumeView::readSettings();
    QCOMPARE(int(QLuMediaVolumeView::config().u8FunctionTextOffsetY), 44);
    QCOMPARE(groupValue("MediaVolumeView", "u8FunctionTextOffsetY"), 44);
    // The view's settings are static as well, and viewGeometry() expects the text at 105 times the
    // stretch.
    setGroupValue("MediaVolumeView", "u8FunctionTextOffsetY", 105);
    QLuMediaVolumeView::readSettings();
}

void tst_volumesub::viewGeometry_data()
{
    QTest::addColumn<int>("stretch");
    QTest::addColumn<int>("turn"); // 0 none, 1006 left, 1007 right
    QTest::addColumn<QString>("png");
    for (int stretch : {1, 2}) {
        const QString x = stretch == 2 ? QStringLiteral("-x2") : QString();
        QTest::addRow("idle %d", stretch) << stretch << 0 << QStringLiteral("media-volume-idle") + x;
        QTest::addRow("plus %d", stretch) << stretch << 1007 << QStringLiteral("media-volume-plus") + x;
        QTest::addRow("minus %d", stretch) << stretch << 1006 << QStringLiteral("media-volume-minus") + x;
    }
}

void tst_volumesub::viewGeometry()
{
    QFETCH(int, stretch);
    QFETCH(int, turn);
    QFETCH(QString, png);
    // The state comes from a real turn, made before the painting, so the test covers the way from
    // the dialog through the master to the view.
    if (turn == 1006)
        m_pFx->turnLeft();
    else if (turn == 1007)
        m_pFx->turnRight();
    QLuMediaVolumeView view(nullptr);
    QCOMPARE(QByteArray(view.pszGetViewName()), QByteArray("RelativeChangeView"));
    const QList<sPart_t> parts = paint(view, m_pFx->master(), stretch, png);
    const int W = dialogSize(stretch).width();

    const QRect upDown = part(parts, QStringLiteral("RelUpDown")).rect;
    QCOMPARE(upDown.x() + upDown.width() / 2, W / 2);
    // The offset of 57 is in settings pixels: the icon's middle lies at 57 for stretch 1 and at
    // 114 for stretch 2.
    QCOMPARE(upDown.y() + upDown.height() / 2, 57 * stretch);
    const QRect minus = part(parts, QStringLiteral("Minus")).rect;
    const QRect plus = part(parts, QStringLiteral("Plus")).rect;
    // A mark that was not painted comes back with an invalid rectangle. The idle rows thus expect
    // neither mark, and the others exactly the one of their direction.
    QCOMPARE(minus.isValid(), turn == 1006);
    QCOMPARE(plus.isValid(), turn == 1007);
    // The marks keep their distance from the middle at every stretch factor.
    const QRect markRect = turn == 1006 ? minus : plus;
    if (turn) {
        QCOMPARE(markRect.x() + markRect.width() / 2, W / 2 + (turn == 1007 ? 100 : -100));
        QCOMPARE(markRect.y() + markRect.height() / 2, 57 * stretch);
    }
    const sPart_t text = part(parts, QStringLiteral("Fct"));
    QCOMPARE(text.rect.y(), 105 * stretch);
    QCOMPARE(text.text, QStringLiteral("Zurück"));
    // Comparing doubled values avoids halves, and the tolerance of 1 takes up the rounding. In a
    // view 320 wide, a text of width 40 at x 139 gives 318 against 319 and still counts as
    // centred.
    QVERIFY(qAbs(2 * text.rect.x() + text.rect.width() - (W - 1)) <= 1);
}

void tst_volumesub::relativeDimmerInTheSameView_data()
{
    QTest::addColumn<int>("stretch");
    QTest::newRow("1") << 1;
    QTest::newRow("2") << 2;
}

// The relative dimmer shows its own text, and its marks follow its states the same way.
void tst_volumesub::relativeDimmerInTheSameView()
{
    QFETCH(int, stretch);
    // The dimmer is declared before the view, so it is destroyed after it and outlives the
    // painting.
    Model dimmer(300);
    QVERIFY(dimmer.boCreateDpt(QStringLiteral("Obj_Dimmen"), EMIB::eDptOpFlagTransmit, 3, eDPT_u8_t, false, false));
    dimmer.m_values.insert(150, QStringLiteral("Dimmer Flur"));
    dimmer.m_controller.m_values.insert(18060, QStringLiteral("Heller / Dunkler"));
    dimmer.m_controller.m_values.insert(5110, 9);
    dimmer.m_controller.m_values.insert(5111, 1);
    auto* pRel = new QLuRelDimmSubController(&dimmer.m_controller, 2, 3);
    QVERIFY(dimmer.m_controller.registerSubController(3, pRel));
    QVERIFY(dimmer.m_controller.activateSubController(3, false));
    // The temporary pointer keeps the event alive until the end of this statement and then deletes
    // it, so the event may be used only during the call.
    dimmer.m_controller.customLuEvent(std::make_unique<QLuGuiTurnRightEvent>(1).get());

    QLuMediaVolumeView view(nullptr);
    const QList<sPart_t> parts =
        paint(view, dimmer.m_controller, stretch,
              stretch == 2 ? QStringLiteral("media-volume-reldimm-x2") : QStringLiteral("media-volume-reldimm"));
    const QRect plus = part(parts, QStringLiteral("Plus")).rect;
    QCOMPARE(plus.x() + plus.width() / 2, dialogSize(stretch).width() / 2 + 100);
    // The text is the one stored above under key 18060, which shows that the view takes it from
    // its controller; with the volume dialog the same part reads "Zurück".
    QCOMPARE(part(parts, QStringLiteral("Fct")).text, QStringLiteral("Heller / Dunkler"));
}

QTEST_MAIN(tst_volumesub)
#include "tst_volumesub.moc"

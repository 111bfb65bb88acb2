// The model handler's event dispatch and its time-outs: routing of every event type, the
// live time and the busy queue of operation events, long presses, operation modes, the
// version table, configuration records, power events, the two time-outs, the backlight
// signal and the knob colours.
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "ipc/events/LuGuiEvents.h"
#include "ipc/events/LuLinkEvents.h"
#include "ipc/events/LuMngEvents.h"
#include "mvc/LuFunctionFamilies.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/handler/tst_mhevents_models.h"
#include "mvc/msg/LuMessageMVC.h"
#include "mvc/system/LuSystemModel.h"
#include "support/FakeAppServices.h"
#include "support/FakeControllayer.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"
#include "util/LuSettings.h"

namespace {
// Short enough for the drop tests to wait for, long enough for any fresh event.
enum : int { cLiveTime = 150 };
enum : u16_t { cAppIdTest = 0x7001 };
enum : GuiId_t { cMenuId = 7, cFuncA = 100, cFuncB = 101, cFuncC = 102 };

// Filled by recordIdle(), a plain function without access to the test object, which is why the
// list is at file level. init() clears it. true is a request to run the idle timer, false to stop
// it.
QList<bool> s_idle;
QList<QByteArray> s_created;

void recordIdle(bool boRun)
{
    s_idle << boRun;
}

QLuBasicModel* createTestModel(const QByteArray& config, u16_t channel)
{
    // Noted before the model is made, so the size is already 1 for the first record and its GuiId
    // is 201. That keeps created functions apart from the fixed ids 7 and 100 to 102.
    s_created << config;
    auto* pModel = new RecModel(pGetModelHandler(), GuiId_t(200 + s_created.size()), cMenuId, 2);
    pModel->setChannel(channel);
    return pModel;
}

// The two conditions allow records shorter than an AppId: size 0 gives an empty array, size 1 just
// the high byte, 0x70 for cAppIdTest. The remaining bytes are zero.
QByteArray record(u16_t appId, int size)
{
    QByteArray r(size, '\0');
    if (size > 0)
        r[0] = char(appId >> 8);
    if (size > 1)
        r[1] = char(appId & 0xFF);
    return r;
}

int count(qint64 m, int item, int mode, const QString& text)
{
    return LogCapture::count(m, item, mode, text);
}
}

// Each test starts with a new handler and a small menu whose function A is selected and focused,
// and sends it events or calls its time-out slots directly. Results are read from three places:
// the recording models and the knob sink, the handler's getters and dump(), and the captured log.
// Log checks count records after a mark, so earlier output does not disturb them. What the knob
// receives is checked after flushPostedEvents(), as it arrives through posted events.
class TstMhEvents : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void routing_data();
    void routing();
    void dataPointsToModelOfChannel();
    void operationEventsReachFocused_data();
    void operationEventsReachFocused();
    void operationEventTooOld();
    void busyQueueInOrder();
    void queuedEventTooOld();
    void queueAgeCountsFromQueueing();
    void knobLongPress();
    void knobLongPressSwitchedOff();
    void knobLongPressDuringMessage();
    void menuLongPress();
    void menuReleaseOnPrimary();
    void operationModes_data();
    void operationModes();
    void wrongOperationMode();
    void versionTable();
    void configRecords_data();
    void configRecords();
    void operationEventsDuringConfiguration();
    void serviceRunLeavesConfiguration();
    void serviceClear_data();
    void serviceClear();
    void powerEvents_data();
    void powerEvents();
    void noFocusAfterEvent();
    void pendingMessage();

    void operationTimeoutReturnsHome();
    void operationTimeoutHeldByBacklight();
    void sysDelayToSystem();
    void sysDelayAtConstruction();
    void timersReachSlots();
    void cleaningLockBlocks();
    void backlightSignal();
    void knobColours_data();
    void knobColours();
    void dayNightChangesKnob();

private:
    // The mode sits in the recording controller, so it has to be set on the function that has the
    // focus when the event arrives.
    void setMode(RecModel* pModel, int mode) { pModel->m_pCtrl->m_iMode = mode; }
    // Takes a temporary event, which ends with the calling statement. The result tells whether the
    // event was handled, and that includes events that are queued or swallowed: a knob turn given
    // to a busy handler returns true.
    bool process(QLuEvent&& e) { return m_pHandler->customLuEvent(&e); }
    // Enters one stage later than process(), at the admission of operation events. Here false
    // means that the event may not be processed now, because it was queued or was too old.
    bool admit(QLuEvent&& e) { return m_pHandler->customOperationEvent(&e); }
    // A running time-out appears in the text as "OpTimeout in " or "SysTimeout in ", so a search
    // for "Timeout in " covers both.
    QString dump() const
    {
        QString out;
        return m_pHandler->dump(out, 4);
    }
    // A system model that reads the SystemModel group again, with one key changed.
    void rebuildSystemModel(const char* key, const QVariant& value);

    QTemporaryDir m_dir;
    QLuModelHandler* m_pHandler = nullptr;
    FakeAppServices* m_pServices = nullptr;
    KnobSink* m_pKnob = nullptr;
    RecModel* m_pMenu = nullptr;
    RecModel* m_pA = nullptr;
    RecModel* m_pB = nullptr;
};

void TstMhEvents::initTestCase()
{
    LogCapture::install();
    registerFunctionFamilies();
    QVERIFY(m_dir.isValid());
    useSettingsFolder(m_dir.path());
    // Has to be written before readSettingsOnce(), which carries it into the handler's static
    // configuration. The comparison below catches a wrong order, with which the drop tests would
    // wait against another live time.
    pGetIniSettings()->setValue(QStringLiteral("ModelHandler/u32EventLiveTime"), int(cLiveTime));
    QLuModelHandler::readSettingsOnce();
    QCOMPARE(QLuModelHandler::config().u32EventLiveTime, u32_t(cLiveTime));
}

void TstMhEvents::init()
{
    s_idle.clear();
    s_created.clear();
    // Knob and services are made before the handler and outlive it: cleanup() removes the three in
    // the reverse order.
    m_pKnob = new KnobSink;
    m_pServices = new FakeAppServices;
    m_pServices->m_pControllayer = m_pKnob;
    QLuModelHandler::setIdleControl(recordIdle);
    m_pHandler = new QLuModelHandler(nullptr);
    // The main menu with two functions; the first is its selected child, the start position.
    m_pMenu = new RecModel(m_pHandler, cMenuId, 0, 0, QLuBasicModel::enModelKindCircleList);
    m_pA = new RecModel(m_pHandler, cFuncA, cMenuId, 0, QLuBasicModel::enModelKindUnknown, 4);
    m_pB = new RecModel(m_pHandler, cFuncB, cMenuId, 1, QLuBasicModel::enModelKindUnknown, 1);
    for (RecModel* pModel : {m_pMenu, m_pA, m_pB})
        QVERIFY(m_pHandler->boRegisterLocalModel(pModel));
    m_pA->SetParentModel(m_pMenu);
    m_pB->SetParentModel(m_pMenu);
    // focusHome() goes to the menu's selected child, so this must be set first; otherwise A would
    // not be the start position that the tests rely on.
    m_pMenu->m_pCurrent = m_pA;
    m_pHandler->focusHome(false, false);
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), m_pA);
    // Flush first, then clear: knob commands of the setup can still wait as posted events and
    // would otherwise land in the emptied lists during the test.
    flushPostedEvents();
    m_pKnob->m_colors.clear();
    m_pKnob->m_buzzers.clear();
}

void TstMhEvents::cleanup()
{
    delete m_pHandler;
    m_pHandler = nullptr;
    QLuModelHandler::setIdleControl(nullptr);
    // Delivered while the services and the knob still exist, so events left behind by the handler
    // cannot reach deleted objects or the next test.
    flushPostedEvents();
    delete m_pServices;
    m_pServices = nullptr;
    delete m_pKnob;
    m_pKnob = nullptr;
    // The next test starts from the defaults again.
    pGetIniSettings()->remove(QStringLiteral("SystemModel"));
    pGetIniSettings()->remove(QStringLiteral("ScreenSaver"));
    // The system model's settings are held statically, so removing the keys is not enough: without
    // this reset a value set by rebuildSystemModel() would reach the next test.
    QLuSystemModel::resetStaticConfig();
    // The settings object writes what it holds when it goes: drop it before the file.
    resetPersistentSettings();
    QFile::remove(strGetPersistentPath());
}

// The three steps depend on their order: store the value, discard the static copy, then build the
// model, which reads the settings anew.
void TstMhEvents::rebuildSystemModel(const char* key, const QVariant& value)
{
    pGetIniSettings()->setValue(QStringLiteral("SystemModel/") + QLatin1String(key), value);
    QLuSystemModel::resetStaticConfig();
    m_pHandler->createSystemModel();
}

void TstMhEvents::routing_data()
{
    // An item of -1 stands for a type without a further log record to check; mode and text are
    // then unused. handled is the expected result of customLuEvent(), which is false for the last
    // four rows.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::newRow("restart") << 1700 << true << int(enLogItemModelHandler) << int(enLogModeVerbose)
                             << "Version-List: Rx Restart (clears local version map)";
    QTest::newRow("knx frame, no download") << 1710 << true << -1 << 0 << QString();
    QTest::newRow("power restore ignored") << 1718 << true << int(enLogItemBackLight) << int(enLogModeNormal)
                                           << "ignoring power restore event: backlight not switched on";
    QTest::newRow("power save ignored") << 1719 << true << int(enLogItemBackLight) << int(enLogModeNormal)
                                        << "ignoring power save event: backlight not switched off";
    QTest::newRow("knx frame event") << 1713 << false << -1 << 0 << QString();
    QTest::newRow("local download active") << 1714 << false << -1 << 0 << QString();
    QTest::newRow("management init") << 1500 << false << -1 << 0 << QString();
    QTest::newRow("data point time-out") << 1720 << false << -1 << 0 << QString();
}

void TstMhEvents::routing()
{
    QFETCH(int, type);
    QFETCH(bool, handled);
    QFETCH(int, item);
    QFETCH(int, mode);
    QFETCH(QString, text);
    const qint64 m = LogCapture::mark();
    QLuEvent e{QLuEvent::EventType_e(type)};
    QCOMPARE(m_pHandler->customLuEvent(&e), handled);
    // These types are logged in extra verbose mode; operation events write the same text in
    // verbose mode, as operationEventsReachFocused() checks.
    QCOMPARE(count(m, enLogItemModelHandler, enLogModeExtraVerbose,
                   QStringLiteral("processing event of type %1 (%2)").arg(type).arg(e.name())),
             1);
    if (item >= 0)
        QCOMPARE(count(m, item, mode, text), 1);
    // Nothing reached the focused function.
    QVERIFY(m_pA->m_pCtrl->m_events.isEmpty());
}

void TstMhEvents::dataPointsToModelOfChannel()
{
    auto* pModel = new RecModel(m_pHandler, cFuncC, cMenuId, 2);
    pModel->setChannel(12);
    QVERIFY(m_pHandler->boRegisterLocalModel(pModel));
    for (int type : {1704, 1705, 1708}) {
        // The second argument differs with the type, 4, 5 and 8, and is what the model records.
        // The list below thus proves that the three events arrived once each and in order.
        QGUIDataPointEvent e(12, u8_t(type - 1700), QLuEvent::EventType_e(type), QByteArray(1, '\1'), 0x14);
        QVERIFY(m_pHandler->customLuEvent(&e));
    }
    QCOMPARE(pModel->m_values, QList<int>({4, 5, 8}));

    const qint64 m = LogCapture::mark();
    QGUIDataPointEvent unknown(13, 1, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE, QByteArray(1, '\1'), 0x14);
    // An unknown channel does not make the event unhandled: the result is true and a warning is
    // logged.
    QVERIFY(m_pHandler->customLuEvent(&unknown));
    QCOMPARE(count(m, enLogItemModel, enLogModeWarning, QStringLiteral("WARNING: Channel 13 nicht konfiguriert")), 1);
    // A read request of an unknown channel goes without a word.
    QGUIDataPointEvent read(13, 1, QLuEvent::EV_GUI_SERVICE_DATAIO_READ, QByteArray(), 0);
    const qint64 m2 = LogCapture::mark();
    QVERIFY(m_pHandler->customLuEvent(&read));
    QCOMPARE(LogCapture::countStartingWith(m2, enLogItemModel, enLogModeWarning, QStringLiteral("WARNING")), 0);
}

void TstMhEvents::operationEventsReachFocused_data()
{
    QTest::addColumn<int>("type");
    for (int type : {1006, 1007, 1008, 1302, 1303, 1304, 1305})
        QTest::addRow("%d", type) << type;
}

void TstMhEvents::operationEventsReachFocused()
{
    QFETCH(int, type);
    // B is not the start position. With A focused the screen-saver delay would run after the event
    // and not the operation time-out.
    m_pHandler->setFocus(m_pB, true);
    const qint64 m = LogCapture::mark();
    QLuEvent e{QLuEvent::EventType_e(type)};
    QVERIFY(m_pHandler->customLuEvent(&e));
    QCOMPARE(m_pB->m_pCtrl->m_events, QList<int>({type}));
    QVERIFY(m_pA->m_pCtrl->m_events.isEmpty());
    QCOMPARE(count(m, enLogItemModelHandler, enLogModeVerbose,
                   QStringLiteral("processing event of type %1 (%2)").arg(type).arg(e.name())),
             1);
    // Processed on a function that is not the start position: the operation time-out runs.
    QVERIFY(dump().contains(QStringLiteral("OpTimeout in ")));
    QVERIFY(!dump().contains(QStringLiteral("SysTimeout in ")));
}

void TstMhEvents::operationEventTooOld()
{
    // The age counts from the construction of the event. It waits 160 ms against a live time of
    // 150 ms, so it is dropped on arrival and does not enter the queue.
    QLuGuiTurnLeftEvent e(1);
    QTest::qSleep(cLiveTime + 10);
    const qint64 m = LogCapture::mark();
    QVERIFY(!m_pHandler->customOperationEvent(&e));
    QCOMPARE(LogCapture::countStartingWith(
                 m, enLogItemModelHandler, enLogModeNormal,
                 QStringLiteral("EVENT: OperationEvent ist zu alt und wird verworfen Type: 1006 (%1) LiveTime ")
                     .arg(e.name())),
             1);
    QVERIFY(m_pA->m_pCtrl->m_events.isEmpty());
    QCOMPARE(m_pHandler->iGetQueuedEventCount(), 0);
}

void TstMhEvents::busyQueueInOrder()
{
    m_pHandler->setBusy(true);
    QVERIFY(m_pHandler->boIsBusy());
    // Going busy stops the idle timer, whose tick would deliver queued events.
    QCOMPARE(s_idle, QList<bool>({false}));
    const qint64 m = LogCapture::mark();
    // Both entry points queue while the handler is busy but answer differently:
    // customOperationEvent() returns false, customLuEvent() returns true because the event was
    // taken care of.
    QVERIFY(!admit(QLuGuiTurnLeftEvent(1)));
    QVERIFY(process(QLuGuiTurnRightEvent(1)));
    QVERIFY(!admit(QLuGuiOperationPressKnobEvent()));
    QCOMPARE(m_pHandler->iGetQueuedEventCount(), 3);
    QCOMPARE(LogCapture::countStartingWith(m, enLogItemModelHandler, enLogModeVerbose,
                                           QStringLiteral("ModelHandler is busy: queue operation event of type ")),
             3);
    QVERIFY(m_pA->m_pCtrl->m_events.isEmpty());
    // Busy: the idle tick does nothing, the idle timer stays as it is.
    m_pHandler->doIdle();
    QCOMPARE(m_pHandler->iGetQueuedEventCount(), 3);
    QCOMPARE(s_idle, QList<bool>({false}));

    m_pHandler->setBusy(false);
    QCOMPARE(s_idle, QList<bool>({false, true}));
    // A new one waits behind those that wait.
    QLuGuiTurnStopEvent stop;
    // The handler is no longer busy, yet the event is queued. Processing it at once would put the
    // stop ahead of the two turns and the press that came before it.
    QVERIFY(!m_pHandler->customOperationEvent(&stop));
    QCOMPARE(m_pHandler->iGetQueuedEventCount(), 4);
    QCOMPARE(count(m, enLogItemModelHandler, enLogModeVerbose,
                   QStringLiteral("queue operation event of type 1008 (%1)").arg(stop.name())),
             1);
    QCOMPARE(s_idle, QList<bool>({false, true, true}));
    QVERIFY(m_pA->m_pCtrl->m_events.isEmpty());

    // One call of doIdle() delivers one event, in order of arrival. The whole sequence has to
    // finish within the live time of 150 ms, so slow additions here would make events expire.
    const QList<int> expected = {1006, 1007, 1302, 1008};
    for (int i = 0; i < expected.size(); ++i) {
        m_pHandler->doIdle();
        QCOMPARE(m_pA->m_pCtrl->m_events, expected.mid(0, i + 1));
    }
    // Delivering the fourth and last event does not yet stop the idle timer. The following call
    // finds the queue empty and requests the stop.
    QCOMPARE(s_idle.size(), 3);
    m_pHandler->doIdle();
    QCOMPARE(s_idle, QList<bool>({false, true, true, false}));
}

void TstMhEvents::queuedEventTooOld()
{
    m_pHandler->setBusy(true);
    QVERIFY(!admit(QLuGuiTurnLeftEvent(1)));
    QTest::qSleep(cLiveTime + 10);
    m_pHandler->setBusy(false);
    const qint64 m = LogCapture::mark();
    // The age is tested again when a waiting event is taken out. 160 ms in the queue is past the
    // limit, so the event is removed without reaching A. The record has another log item and text
    // than the one for events that are too old on arrival.
    m_pHandler->doIdle();
    QCOMPARE(LogCapture::countStartingWith(
                 m, enLogItemEvent, enLogModeNormal,
                 QStringLiteral("EVENT: Event ist zu alt und wird verworfen Type: 1006 LiveTime ")),
             1);
    QVERIFY(m_pA->m_pCtrl->m_events.isEmpty());
    QCOMPARE(m_pHandler->iGetQueuedEventCount(), 0);
}

void TstMhEvents::queueAgeCountsFromQueueing()
{
    QLuGuiTurnRightEvent e(1);
    // 150 * 2 / 3 is 100 ms, waited once before and once after queueing. The sum of 200 ms exceeds
    // the live time but neither part does, so the event arrives if its age starts anew in the
    // queue. An extra delay of 50 ms or more in either part would spoil the result.
    QTest::qSleep(cLiveTime * 2 / 3);
    m_pHandler->setBusy(true);
    QVERIFY(!m_pHandler->customOperationEvent(&e));
    QTest::qSleep(cLiveTime * 2 / 3);
    m_pHandler->setBusy(false);
    m_pHandler->doIdle();
    QCOMPARE(m_pA->m_pCtrl->m_events, QList<int>({1007}));
}

// The duration is set to 0, so a release right after the press already counts as long and the test
// need not wait.
void TstMhEvents::knobLongPress()
{
    // Without a cleaning message definition nothing can be shown: the release is still consumed.
    QVERIFY(m_pHandler->setVal(enSysKeyKnobLongPressDuration, 0, cNoSelector));
    QVERIFY(process(QLuGuiOperationPressKnobEvent()));
    const qint64 m = LogCapture::mark();
    QVERIFY(process(QLuGuiOperationReleaseKnobEvent(0)));
    QCOMPARE(count(m, enLogItemModelHandler, enLogModeNormal,
                   QStringLiteral("Trace: long_press[ knob_key ]: Jumping to cleaning message")),
             1);
    // The press had reached A before it could be known as a long one; the release is missing.
    QCOMPARE(m_pA->m_pCtrl->m_events, QList<int>({1302}));
}

void TstMhEvents::knobLongPressSwitchedOff()
{
    QVERIFY(m_pHandler->setVal(enSysKeyKnobLongPressDuration, 0, cNoSelector));
    // The duration stays 0, so the press would qualify as long. With the function switched off the
    // release goes to A as usual.
    QVERIFY(m_pHandler->setVal(enSysKeyKnobLongPressActive, false, cNoSelector));
    QVERIFY(process(QLuGuiOperationPressKnobEvent()));
    QVERIFY(process(QLuGuiOperationReleaseKnobEvent(0)));
    QCOMPARE(m_pA->m_pCtrl->m_events, QList<int>({1302, 1303}));
}

void TstMhEvents::knobLongPressDuringMessage()
{
    QVERIFY(m_pHandler->setVal(enSysKeyKnobLongPressDuration, 0, cNoSelector));
    // Just the state is set, without a real message, so A keeps the focus and can record the
    // release.
    m_pHandler->setDisplayState(QLuModelHandler::enDisplayStateMessage);
    const qint64 m = LogCapture::mark();
    QVERIFY(process(QLuGuiOperationReleaseKnobEvent(0)));
    QCOMPARE(m_pA->m_pCtrl->m_events, QList<int>({1303}));
    QCOMPARE(LogCapture::countStartingWith(m, enLogItemModelHandler, enLogModeNormal, QStringLiteral("Trace: long")),
             0);
}

void TstMhEvents::menuLongPress()
{
    // The menu key's duration is changed through the settings, so the system model has to be
    // rebuilt; the knob tests set theirs with setVal().
    rebuildSystemModel("u16MenuLongPressDuration", 0);
    // Focus on B makes the jump visible, since the target is A, the selected child of the menu.
    m_pHandler->setFocus(m_pB, true);
    QVERIFY(process(QLuGuiOperationPressMenuEvent()));
    const qint64 m = LogCapture::mark();
    QVERIFY(process(QLuGuiOperationReleaseMenuEvent(0)));
    QCOMPARE(count(m, enLogItemModelHandler, enLogModeNormal,
                   QStringLiteral("Trace: long_press[ menu_key ]: Jumping to selected child of main menu (or "
                                  "PIN-Code-Input if locked)")),
             1);
    QCOMPARE(m_pB->m_pCtrl->m_events, QList<int>({1304}));
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), m_pA);
}

void TstMhEvents::menuReleaseOnPrimary()
{
    // The primary function: GuiId of system key 32000 with the primary feature.
    QVariant v;
    // The id is asked from the handler, so the new model is found as the primary function without
    // fixing a number here.
    const GuiId_t primaryId = GuiId_t(m_pHandler->value(enSysKeyPrimaryModelGuiId, v, cNoSelector).toUInt());
    auto* pPrimary = new RecModel(m_pHandler, primaryId, 0, 0, QLuBasicModel::enModelKindUnknown, 0, true);
    QVERIFY(m_pHandler->boRegisterLocalModel(pPrimary));
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelPrimary), pPrimary);
    m_pHandler->setFocus(pPrimary, true);

    // In a sub-state the release is the function's own.
    pPrimary->m_pCtrl->m_boSubState = true;
    QVERIFY(process(QLuGuiOperationReleaseMenuEvent(0)));
    QCOMPARE(pPrimary->m_pCtrl->m_events, QList<int>({1305}));
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), pPrimary);

    // Otherwise it leaves the primary function for the main menu.
    pPrimary->m_pCtrl->m_boSubState = false;
    QVERIFY(process(QLuGuiOperationReleaseMenuEvent(0)));
    // Unchanged since the first release: the second one was consumed for the jump and did not
    // reach the function.
    QCOMPARE(pPrimary->m_pCtrl->m_events, QList<int>({1305}));
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), m_pA);
}

void TstMhEvents::operationModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("topLevel");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("passed");
    QTest::addColumn<bool>("sound");
    // The outcome of these rows is the same in a list and at top level, so both are generated.
    // Turns in modes 1 and 2 depend on the level and follow separately: they pass in a list and
    // are blocked at top level.
    for (bool topLevel : {false, true}) {
        const char* where = topLevel ? "top" : "list";
        QTest::addRow("0 %s knob press", where) << 0 << topLevel << 1302 << true << false;
        QTest::addRow("0 %s knob release", where) << 0 << topLevel << 1303 << true << false;
        QTest::addRow("0 %s turn", where) << 0 << topLevel << 1006 << true << false;
        // Mode 1 blocks the knob with a sound on the press and silently on the release, so one
        // push gives one sound. Mode 2 blocks the same events without a sound; mode 3 blocks the
        // knob key but lets turns through.
        QTest::addRow("1 %s knob press", where) << 1 << topLevel << 1302 << false << true;
        QTest::addRow("1 %s knob release", where) << 1 << topLevel << 1303 << false << false;
        QTest::addRow("1 %s menu press", where) << 1 << topLevel << 1304 << true << false;
        QTest::addRow("2 %s knob press", where) << 2 << topLevel << 1302 << false << false;
        QTest::addRow("2 %s knob release", where) << 2 << topLevel << 1303 << false << false;
        QTest::addRow("3 %s knob press", where) << 3 << topLevel << 1302 << false << false;
        QTest::addRow("3 %s turn", where) << 3 << topLevel << 1007 << true << false;
        QTest::addRow("3 %s menu release", where) << 3 << topLevel << 1305 << true << false;
    }
    QTest::newRow("1 list turn") << 1 << false << 1007 << true << false;
    QTest::newRow("1 top turn") << 1 << true << 1007 << false << true;
    QTest::newRow("2 list turn") << 2 << false << 1008 << true << false;
    QTest::newRow("2 top turn") << 2 << true << 1008 << false << false;
}

void TstMhEvents::operationModes()
{
    QFETCH(int, mode);
    QFETCH(bool, topLevel);
    QFETCH(int, type);
    QFETCH(bool, passed);
    QFETCH(bool, sound);
    setMode(m_pA, mode);
    m_pA->m_boTopLevel = topLevel;
    QLuEvent e{QLuEvent::EventType_e(type)};
    QVERIFY(m_pHandler->customLuEvent(&e));
    QCOMPARE(m_pA->m_pCtrl->m_events, passed ? QList<int>({type}) : QList<int>());
    // A sound reaches the sink as a posted event, so the buzzer list is meaningful after the
    // flush.
    flushPostedEvents();
    QCOMPARE(!m_pKnob->m_buzzers.isEmpty(), sound);
    // Without the PIN-code input a locked release stays where it is.
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), m_pA);
}

void TstMhEvents::wrongOperationMode()
{
    // The modes in the table above are 0 to 3. This other value is logged as a development error
    // and the event is dropped, though it still counts as handled.
    setMode(m_pA, 7);
    const qint64 m = LogCapture::mark();
    QVERIFY(process(QLuGuiOperationPressKnobEvent()));
    QCOMPARE(count(m, enLogItemEvent, enLogModeSysDevError,
                   QStringLiteral("DEV_ERROR: wrong operation mode 7 from RecController")),
             1);
    QVERIFY(m_pA->m_pCtrl->m_events.isEmpty());
}

void TstMhEvents::versionTable()
{
    QVariant v;
    const qint64 m = LogCapture::mark();
    // Version 0x0C86: 1.18.6.
    QVERIFY(process(QLuMngDataSystemHelloEvent(0x20, 0x00A1B2, 0x0C86)));
    // The number holds parts of 5, 5 and 6 bits: 0x0C86 is 00001 10010 000110, that is 1.18.6.
    // 0xFFFF below gives the largest parts, 31.31.63, and 0x0841 gives 1.1.1.
    QCOMPARE(count(m, enLogItemModelHandler, enLogModeVerbose,
                   QStringLiteral("Version-List: Rx Hello: I2C 0020, Device 0000a1b2, ver 1.18.6")),
             1);
    QVERIFY(process(QLuMngDataSystemHelloEvent(0x10, 0xDEADBEEF, 0xFFFF)));
    QCOMPARE(m_pHandler->value(QLuModelHandler::enMhKeyVersionCount, v, cNoSelector).toInt(), 2);
    // Index 0 is the device at address 0x10 although it said hello second, so the rows are ordered
    // by address and not by arrival.
    QCOMPARE(m_pHandler->value(QLuModelHandler::enMhKeyVersionDevice, v, 0).toString(), QStringLiteral("deadbeef"));
    QCOMPARE(m_pHandler->value(QLuModelHandler::enMhKeyVersionText, v, 0).toString(), QStringLiteral("31.31.63"));
    // A second hello of an address replaces its entry.
    QVERIFY(process(QLuMngDataSystemHelloEvent(0x20, 0x1, 0x0841)));
    QCOMPARE(m_pHandler->value(QLuModelHandler::enMhKeyVersionCount, v, cNoSelector).toInt(), 2);
    QCOMPARE(m_pHandler->value(QLuModelHandler::enMhKeyVersionDevice, v, 1).toString(), QStringLiteral("00000001"));
    QCOMPARE(m_pHandler->value(QLuModelHandler::enMhKeyVersionText, v, 1).toString(), QStringLiteral("1.1.1"));
    QVERIFY(process(QLuEvent(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_RESTART)));
    QCOMPARE(m_pHandler->value(QLuModelHandler::enMhKeyVersionCount, v, cNoSelector).toInt(), 0);
}

void TstMhEvents::configRecords_data()
{
    QTest::addColumn<bool>("configuring");
    QTest::addColumn<int>("appId");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("created");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::newRow("normal state") << false << int(cAppIdTest) << 8 << false << int(enLogModeError)
                                  << "ERROR: ignoring unexpected config event (clear event was lost?)";
    QTest::newRow("too short") << true << int(cAppIdTest) << 1 << false << int(enLogModeError)
                               << "ERROR: size of config data is 1 (but minimum is 2)";
    QTest::newRow("empty") << true << int(cAppIdTest) << 0 << false << int(enLogModeError)
                           << "ERROR: size of config data is 0 (but minimum is 2)";
    // These ids are refused with a warning, not an error. The row name shows the id in hex, the
    // log text in decimal: 0xC010 appears there as 49168.
    for (int old : {0xC010, 0xC01C, 0xC023})
        QTest::addRow("old 0x%04x", old)
            << true << old << 8 << false << int(enLogModeWarning)
            << QStringLiteral("OLD CONFIG: ApplID %1 ignored (some old RTR stuff)").arg(old);
    QTest::newRow("created") << true << int(cAppIdTest) << 8 << true << -1 << QString();
}

void TstMhEvents::configRecords()
{
    QFETCH(bool, configuring);
    QFETCH(int, appId);
    QFETCH(int, size);
    QFETCH(bool, created);
    QFETCH(int, mode);
    QFETCH(QString, text);
    // The registered size of 2 is not an exact length: a record of 8 bytes creates a model here,
    // one of 4 bytes in the service tests.
    QVERIFY(m_pHandler->RegisterModelCreator(cAppIdTest, &createTestModel, 2, nullptr));
    if (configuring)
        m_pHandler->setState(QLuModelHandler::enStateConfiguration);
    const qint64 m = LogCapture::mark();
    const QByteArray r = record(u16_t(appId), size);
    // A refused record still counts as handled; the difference shows in s_created and in the log.
    QVERIFY(process(QGUIDataPointEvent(3, 0, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_CONFIG, r, 0)));
    QCOMPARE(s_created.size(), created ? 1 : 0);
    if (created) {
        QCOMPARE(s_created.first(), r);
        QVERIFY(m_pHandler->boIsUserConfig());
        QVERIFY(m_pHandler->pGetModelByChannel(3));
    } else {
        QCOMPARE(count(m, enLogItemConfig, mode, text), 1);
    }
    // Neither an accepted nor a refused record changes the state; the service events for clear and
    // run do that.
    QCOMPARE(m_pHandler->enGetState(),
             configuring ? QLuModelHandler::enStateConfiguration : QLuModelHandler::enStateNormal);
}

void TstMhEvents::operationEventsDuringConfiguration()
{
    m_pHandler->setState(QLuModelHandler::enStateConfiguration);
    const qint64 m = LogCapture::mark();
    QVERIFY(process(QLuGuiTurnLeftEvent(1)));
    QCOMPARE(count(m, enLogItemConfig, enLogModeWarning,
                   QStringLiteral("WARNING: ignoring unexpected operation event during configuration (type 1006)")),
             1);
    QVERIFY(m_pA->m_pCtrl->m_events.isEmpty());
    // Unlike in the busy state, the event is lost and not kept for later.
    QCOMPARE(m_pHandler->iGetQueuedEventCount(), 0);
}

void TstMhEvents::serviceRunLeavesConfiguration()
{
    QVERIFY(m_pHandler->RegisterModelCreator(cAppIdTest, &createTestModel, 2, nullptr));
    m_pHandler->setState(QLuModelHandler::enStateConfiguration);
    QVERIFY(process(QGUIDataPointEvent(3, 0, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_CONFIG, record(cAppIdTest, 4), 0)));
    QVERIFY(m_pHandler->boIsUserConfig());
    // The record makes this a user configuration, but it does not count as running until the run
    // event below.
    QVERIFY(!m_pHandler->boIsConfigRunning());
    const qint64 m = LogCapture::mark();
    QVERIFY(process(QLuEvent(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_RUN)));
    QCOMPARE(LogCapture::countStartingWith(m, enLogItemModelHandler, enLogModeSpare,
                                           QStringLiteral("customLuEvent SERVICE_RUN: ")),
             1);
    QCOMPARE(m_pHandler->enGetState(), QLuModelHandler::enStateNormal);
    // The configured functions run; without a start the focus stays.
    QVERIFY(m_pHandler->boIsConfigRunning());
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), m_pA);
    // Back in the normal state a record is a lost clear.
    const qint64 m2 = LogCapture::mark();
    // The same kind of record was accepted before the run, so the refusal is due to the state.
    QVERIFY(process(QGUIDataPointEvent(4, 0, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_CONFIG, record(cAppIdTest, 4), 0)));
    QCOMPARE(count(m2, enLogItemConfig, enLogModeError,
                   QStringLiteral("ERROR: ignoring unexpected config event (clear event was lost?)")),
             1);
}

void TstMhEvents::serviceClear_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("firstTime");
    QTest::newRow("clear") << 1702 << false;
    QTest::newRow("first-time clear") << 1703 << true;
}

void TstMhEvents::serviceClear()
{
    QFETCH(int, type);
    QFETCH(bool, firstTime);
    const qint64 m = LogCapture::mark();
    QVERIFY(process(QLuEvent(QLuEvent::EventType_e(type))));
    QCOMPARE(LogCapture::countStartingWith(m, enLogItemModelHandler, enLogModeSpare,
                                           QStringLiteral("customLuEvent SERVICE_CLEAR: ")),
             1);
    QCOMPARE(m_pHandler->boIsFirstTimeClear(), firstTime);
    // The configured functions are gone.
    QVERIFY(!m_pHandler->guiIdMap().contains(cFuncA));
    // The loading message holds the focus, so the handler stays in the configuration state.
    QCOMPARE(m_pHandler->enGetState(), QLuModelHandler::enStateConfiguration);
    // A was removed with the other functions, so m_pA must not be used any more. The record below
    // is accepted because the clear has put the handler into the configuration state.
    QVERIFY(m_pHandler->RegisterModelCreator(cAppIdTest, &createTestModel, 2, nullptr));
    QVERIFY(process(QGUIDataPointEvent(3, 0, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_CONFIG, record(cAppIdTest, 4), 0)));
    QCOMPARE(s_created.size(), 1);
    QVERIFY(m_pHandler->boIsUserConfig());
}

void TstMhEvents::powerEvents_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("powerSave");
    QTest::addColumn<QString>("text");
    QTest::newRow("save") << 1719 << true << "power save event: backlight switched off";
    QTest::newRow("restore") << 1718 << false << "power restore event: backlight switched on";
}

void TstMhEvents::powerEvents()
{
    QFETCH(int, type);
    QFETCH(bool, powerSave);
    QFETCH(QString, text);
    QVariant v;
    // Ignored (the default): logged, nothing switched.
    QVERIFY(m_pHandler->setVal(enSysKeyPowerSave, !powerSave, cNoSelector));
    QVERIFY(process(QLuEvent(QLuEvent::EventType_e(type))));
    // The value was set to the opposite of the expected one, so a switch made by mistake would
    // show here.
    QCOMPARE(m_pHandler->value(enSysKeyPowerSave, v, cNoSelector).toBool(), !powerSave);

    pGetIniSettings()->setValue(QStringLiteral("ModelHandler/boIgnorePowerEvents"), false);
    QLuModelHandler::readSettings();
    const qint64 m = LogCapture::mark();
    QVERIFY(process(QLuEvent(QLuEvent::EventType_e(type))));
    // The default comes back before the two comparisons. A failed comparison leaves the function
    // at once, and the changed setting would then reach later tests, as cleanup() does not read
    // these settings again.
    pGetIniSettings()->setValue(QStringLiteral("ModelHandler/boIgnorePowerEvents"), true);
    QLuModelHandler::readSettings();
    QCOMPARE(count(m, enLogItemBackLight, enLogModeNormal, text), 1);
    QCOMPARE(m_pHandler->value(enSysKeyPowerSave, v, cNoSelector).toBool(), powerSave);
}

void TstMhEvents::noFocusAfterEvent()
{
    m_pHandler->setFocus(nullptr, true);
    const qint64 m = LogCapture::mark();
    QLuEvent e{QLuEvent::EV_KNX_FRAME};
    // The handler does not treat this type, hence false. What matters comes after the dispatch:
    // the handler notices the missing focus, warns and returns to the start position A.
    QVERIFY(!m_pHandler->customLuEvent(&e));
    QCOMPARE(
        count(m, enLogItemModelHandler, enLogModeWarning,
              QStringLiteral("customLuEvent wrong internal state: NO model focused (this normally never happens)")),
        1);
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), m_pA);
}

void TstMhEvents::pendingMessage()
{
    auto* pDef =
        new QLuMessageDefModel(m_pHandler, QLuMsg::enMsgTypeWarning, 0, 6001, 6002, 6003, 6004, 0, false, false);
    QVERIFY(m_pHandler->boRegisterLocalModel(pDef));
    // With false the message is created but not brought up, so A keeps the focus and the display
    // state stays normal.
    QLuMessageModel* pMessage = pDef->pShowMessage(false);
    QVERIFY(pMessage);
    QCOMPARE(m_pHandler->enGetDisplayState(), QLuModelHandler::enDisplayStateNormal);
    // Presses and a stop reach nobody while a message waits.
    QVERIFY(process(QLuGuiOperationPressKnobEvent()));
    QVERIFY(process(QLuGuiOperationPressMenuEvent()));
    QVERIFY(process(QLuGuiTurnStopEvent()));
    QVERIFY(m_pA->m_pCtrl->m_events.isEmpty());
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), m_pA);
    // The first turn brings the message up and is consumed.
    QVERIFY(process(QLuGuiTurnRightEvent(1)));
    QVERIFY(m_pA->m_pCtrl->m_events.isEmpty());
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused),
             static_cast<QLuBasicModel*>(pMessage));
    QCOMPARE(m_pHandler->enGetDisplayState(), QLuModelHandler::enDisplayStateMessage);
}

void TstMhEvents::operationTimeoutReturnsHome()
{
    m_pHandler->setFocus(m_pB, true);
    QVERIFY(process(QLuGuiTurnLeftEvent(1)));
    QVERIFY(dump().contains(QStringLiteral("OpTimeout in ")));
    // Called directly in place of waiting for the timer. It moves the focus to A, and there the
    // screen-saver delay takes over from the operation time-out.
    m_pHandler->OperationTimeoutOver();
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), m_pA);
    QVERIFY(!dump().contains(QStringLiteral("OpTimeout in ")));
    QVERIFY(dump().contains(QStringLiteral("SysTimeout in ")));
    // At the start position an operation starts the screen-saver delay anew, not the operation time-out.
    QVERIFY(process(QLuGuiTurnLeftEvent(1)));
    QVERIFY(!dump().contains(QStringLiteral("OpTimeout in ")));
    QVERIFY(dump().contains(QStringLiteral("SysTimeout in ")));
}

void TstMhEvents::operationTimeoutHeldByBacklight()
{
    // Has to be on before the time-out ends. OperationTimeoutOver() then leaves B focused and
    // starts neither time-out, so the display stays until the signal goes off.
    QVERIFY(m_pHandler->setVal(enSysKeyBacklightOn, true, cNoSelector));
    m_pHandler->setFocus(m_pB, true);
    QVERIFY(process(QLuGuiTurnLeftEvent(1)));
    const qint64 m = LogCapture::mark();
    m_pHandler->OperationTimeoutOver();
    QCOMPARE(count(m, enLogItemModelHandler, enLogModeExtraVerbose,
                   QStringLiteral("OperationTimeoutOver (Naeherungs-Dpt On)")),
             1);
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), m_pB);
    QVERIFY(!dump().contains(QStringLiteral("Timeout in ")));
    // The signal goes off: home, and the screen-saver delay runs.
    QVERIFY(m_pHandler->setVal(enSysKeyBacklightOn, false, cNoSelector));
    // The return home that the signal held back happens now, without another time-out.
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), m_pA);
    QVERIFY(dump().contains(QStringLiteral("SysTimeout in ")));
}

void TstMhEvents::sysDelayToSystem()
{
    m_pHandler->startSysDelayTimeout();
    QVERIFY(dump().contains(QStringLiteral("SysTimeout in ")));
    // Set to show that entering the system state also ends the busy state.
    m_pHandler->setBusy(true);
    const qint64 m = LogCapture::mark();
    m_pHandler->SysDelayTimeoutOver();
    QCOMPARE(
        count(m, enLogItemModelHandler, enLogModeExtraVerbose, QStringLiteral("SysDelayTimeoutOver activate system")),
        1);
    QCOMPARE(m_pHandler->enGetState(), QLuModelHandler::enStateSystem);
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused),
             m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelSystem));
    QVERIFY(!m_pHandler->boIsBusy());
    QVERIFY(!dump().contains(QStringLiteral("Timeout in ")));
    // In the system state no operation time-out starts.
    m_pHandler->startTimeout();
    QVERIFY(!dump().contains(QStringLiteral("Timeout in ")));
}

void TstMhEvents::sysDelayAtConstruction()
{
    // init() has already built a handler, whose start-up records lie before the mark. The new one
    // has no menu or test functions, and the old pointers m_pMenu, m_pA and m_pB must not be used
    // here.
    delete m_pHandler;
    const qint64 m = LogCapture::mark();
    m_pHandler = new QLuModelHandler(nullptr);
    // A screen saver is configured by default, with its delay of 60 s.
    QCOMPARE(count(m, enLogItemModelHandler, enLogModeExtraVerbose,
                   QStringLiteral("SysDelayTimeout started (60000 ms; ScreenSaver delay)")),
             1);
    QVERIFY(dump().contains(QStringLiteral("SysTimeout in ")));
    QVERIFY(!dump().contains(QStringLiteral("OpTimeout in ")));
    // Without a screen saver the standby delay counts.
    QVERIFY(m_pHandler->setVal(enSysKeyScreenSaverMode, int(QLuSystemModel::enScreenSaverModeNone), cNoSelector));
    QVERIFY(m_pHandler->setVal(enSysKeyStandbyDelay, 7000, cNoSelector));
    const qint64 m2 = LogCapture::mark();
    m_pHandler->startSysDelayTimeout();
    // The record names the source of the delay, so the check distinguishes the standby delay of
    // 7000 ms from the screen saver's 60000 ms.
    QCOMPARE(count(m2, enLogItemModelHandler, enLogModeExtraVerbose,
                   QStringLiteral("SysDelayTimeout started (7000 ms; Standby delay)")),
             1);
}

void TstMhEvents::timersReachSlots()
{
    auto timer = [this](const char* name) -> QLuTimer* {
        for (QLuTimer* pTimer : m_pHandler->findChildren<QLuTimer*>()) {
            if (pTimer->fullName().contains(QLatin1String(name)))
                return pTimer;
        }
        return nullptr;
    };
    QLuTimer* pOperation = timer("OperationTimeout");
    QLuTimer* pSys = timer("SysTimeout");
    QVERIFY(pOperation && pSys);
    m_pHandler->setFocus(m_pB, true);
    // Other tests call the slots directly. Emitting the timer's own signal checks in addition that
    // the two timers are connected to their slots.
    pOperation->emitTimeout();
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), m_pA);
    pSys->emitTimeout();
    QCOMPARE(m_pHandler->enGetState(), QLuModelHandler::enStateSystem);
}

void TstMhEvents::cleaningLockBlocks()
{
    // The definition makes the difference to knobLongPress(): with it the long press can show a
    // message, which then takes the focus from B.
    auto* pDef = new QLuMessageDefModel(m_pHandler, QLuMsg::enMsgTypeClean, 0, 6001, 6002, 6003, 6004, 0, false, false);
    QVERIFY(m_pHandler->boRegisterLocalModel(pDef));
    QVERIFY(m_pHandler->setVal(enSysKeyKnobLongPressDuration, 0, cNoSelector));
    m_pHandler->setFocus(m_pB, true);
    QVERIFY(process(QLuGuiOperationPressKnobEvent()));
    QVERIFY(process(QLuGuiOperationReleaseKnobEvent(0)));
    // The long press shows the cleaning message and gives it the focus; the function never sees the release.
    QCOMPARE(m_pB->m_pCtrl->m_events, QList<int>({1302}));
    QCOMPARE(pDef->messages().size(), 1);
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused),
             static_cast<QLuBasicModel*>(pDef->messages().first()));
    QVERIFY(dump().contains(QStringLiteral(", Putzsperre")));
    QVERIFY(!dump().contains(QStringLiteral("Timeout in ")));
    // The three start methods must have no effect while the lock is on, or a time-out could end
    // the cleaning message on its own.
    m_pHandler->startTimeout();
    m_pHandler->startOperationTimeout();
    m_pHandler->startSysDelayTimeout();
    QVERIFY(!dump().contains(QStringLiteral("Timeout in ")));
    const qint64 m = LogCapture::mark();
    m_pHandler->startOperationTimeout();
    QCOMPARE(count(m, enLogItemModelHandler, enLogModeExtraVerbose,
                   QStringLiteral("startOperationTimeout: timeout = -1, blocked = true")),
             1);
    // The end of the screen-saver delay lifts the lock.
    m_pHandler->SysDelayTimeoutOver();
    QVERIFY(!dump().contains(QStringLiteral(", Putzsperre")));
}

void TstMhEvents::backlightSignal()
{
    // During the screen saver the signal brings the display back to work.
    m_pHandler->SysDelayTimeoutOver();
    QCOMPARE(m_pHandler->enGetState(), QLuModelHandler::enStateSystem);
    const qint64 m = LogCapture::mark();
    // The signal has another effect here than in operationTimeoutHeldByBacklight(): in the system
    // state it starts the operation again and puts the focus on A.
    QVERIFY(m_pHandler->setVal(enSysKeyBacklightOn, true, cNoSelector));
    QCOMPARE(count(m, enLogItemBackLight, enLogModeVerbose,
                   QStringLiteral("changedDptBacklight: backlight switched on, restart operation")),
             1);
    QCOMPARE(
        count(m, enLogItemBackLight, enLogModeSpare,
              QStringLiteral("changedDptBacklight  IN: backlight switched on, enStateSystem, enDisplayStateNormal")),
        1);
    QCOMPARE(m_pHandler->enGetState(), QLuModelHandler::enStateNormal);
    QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused), m_pA);
    QVERIFY(dump().contains(QStringLiteral("SysTimeout in ")));
    QCOMPARE(count(m, enLogItemBackLight, enLogModeExtraVerbose,
                   QStringLiteral("changedDptBacklight OUT: enStateNormal, enDisplayStateNormal")),
             1);
}

void TstMhEvents::knobColours_data()
{
    // Both columns are colour values for the knob; -1 means that no colour is sent and the knob
    // keeps what it has.
    QTest::addColumn<int>("scheme");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("night");
    QTest::newRow("neutral") << 0 << 14 << 7;
    QTest::newRow("light") << 1 << 8 << 1;
    QTest::newRow("heating") << 2 << 9 << 2;
    QTest::newRow("scene") << 3 << 11 << 4;
    QTest::newRow("blinds") << 4 << 12 << 5;
    QTest::newRow("5 unchanged") << 5 << -1 << -1;
    QTest::newRow("7 unchanged") << 7 << -1 << -1;
    QTest::newRow("9 unchanged") << 9 << -1 << -1;
}

void TstMhEvents::knobColours()
{
    QFETCH(int, scheme);
    QFETCH(int, day);
    QFETCH(int, night);
    m_pB->m_scheme = u8_t(scheme);
    for (bool boDay : {true, false}) {
        // Changing the day mode or the focus may send a colour as well. Flushing and clearing
        // afterwards leaves updateKnobLight() as the source of what is compared.
        QVERIFY(m_pHandler->setVal(enSysKeyBacklightDayMode, boDay, cNoSelector));
        m_pHandler->setFocus(m_pB, true);
        flushPostedEvents();
        m_pKnob->m_colors.clear();
        m_pHandler->updateKnobLight();
        flushPostedEvents();
        const int expected = boDay ? day : night;
        // For scheme 1 this expects exactly {8} by day and {1} by night; the unchanged schemes
        // expect an empty list, not a repeated colour.
        QCOMPARE(m_pKnob->m_colors, expected < 0 ? QList<int>() : QList<int>({expected}));
        if (expected >= 0)
            QCOMPARE(m_pKnob->m_channelIndex.last(), qMakePair(0, 1));
    }
    // The system model darkens the knob.
    m_pHandler->SysDelayTimeoutOver();
    flushPostedEvents();
    m_pKnob->m_colors.clear();
    m_pHandler->updateKnobLight();
    flushPostedEvents();
    // Colour 0 is sent explicitly; an empty list would mean that the knob was left as it was.
    QCOMPARE(m_pKnob->m_colors, QList<int>({0}));
}

void TstMhEvents::dayNightChangesKnob()
{
    // Blinds function focused: 12 by day, 5 by night.
    QVERIFY(m_pHandler->setVal(enSysKeyBacklightDayMode, false, cNoSelector));
    flushPostedEvents();
    // A is focused from init(). The list is not cleared between the two switches, so it grows to
    // {5, 12}; the pair matches the row for scheme 4 in knobColours_data().
    QCOMPARE(m_pKnob->m_colors, QList<int>({5}));
    const qint64 m = LogCapture::mark();
    QVERIFY(m_pHandler->setVal(enSysKeyBacklightDayMode, true, cNoSelector));
    flushPostedEvents();
    QCOMPARE(m_pKnob->m_colors, QList<int>({5, 12}));
    QCOMPARE(count(m, enLogItemBackLight, enLogModeVerbose,
                   QStringLiteral("changedDptDayNight: Day/Night switched day, enStateNormal, enDisplayStateNormal "
                                  "(Model: RecModel)")),
             1);
}

// The .moc file below is needed because TstMhEvents declares Q_OBJECT in this .cpp file; without
// it the test slots could not be found and the program would not link.
QTEST_MAIN(TstMhEvents)
#include "tst_mhevents.moc"

/*
 * Drives a small model tree and its controllers with events, reads, writes and focus changes, and
 * judges them by what they leave behind. QtTest calls init() before and cleanup() after each test
 * function and data row, so no test sees the tree of another. A test acts on a model or its
 * controller, then compares the shared trace, the records of the fake services and the captured
 * log lines. Many traces are compared as exact lists, so the order of calls is checked too. Such a
 * test has to finish its preparation and clear the trace before the step it wants to judge.
 */
#include <QtTest>

#include "ipc/events/LuEvent.h"
#include "ipc/events/LuGuiEvents.h"
#include "mvc/basic/tst_model_tree.h"
#include "support/FakeMvcServices.h"
#include "support/LogCapture.h"

// Main menu 10 > list 20 > elements 31 (pos 1), 32 (pos 2), and 33 without the focus feature.
class ControllerTest : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this once, before the first init(), so the log marks and counts of the tests
    // have captured lines to work on.
    void initTestCase() { LogCapture::install(); }
    void init();
    void cleanup();

    void knobReleaseFocusesCurrentChild();
    void knobReleaseOnChildWithoutFocusFeature();
    void menuReleaseReturnsToParent();
    void menuReleaseBelowMainMenuGoesHome();
    void suspendAndResumeNotifications();
    void turnIsPassedUpTheTree();
    void pressesAndStopAreTaken_data();
    void pressesAndStopAreTaken();
    void activeSubControllerTakesPresses();
    void readOrder();
    void preSubAnswerNeverReachesSubController();
    void writeOrder();
    void systemKeysGoToSystemModel();
    void depthGuard();
    void writeDepthGuard();
    void dialogTextKey_data();
    void dialogTextKey();
    void valueOfSharesOneResult();
    void activateUnknownKey();
    void activateSameKeyRestarts();
    void resumeReturnsToParentKey();
    void clearFocusStopsAfterTwentySteps();
    void clearFocusEndsPinAndDetachesView();
    void registerTwice();
    void geometryChoice_data();
    void geometryChoice();
    void viewUpdates();
    void attachView();

private:
    // Valid from init() to cleanup(). The pointers are not reset on deletion; the next init()
    // overwrites them.
    FakeMvcServices* m_pServices = nullptr;
    SysModel* m_pSys = nullptr;
    MainMenuModel* m_pMenu = nullptr;
    ListModel* m_pList = nullptr;
    ElementModel* m_pE1 = nullptr;
    ElementModel* m_pE2 = nullptr;
    NoFocusElement* m_pE3 = nullptr;
};

// The services come first because the models are not handed them but reach them later. The trace
// is cleared last, so entries from building the tree cannot slip into a test that compares the
// trace without clearing it.
void ControllerTest::init()
{
    m_pServices = new FakeMvcServices;
    m_pSys = new SysModel;
    m_pServices->m_pSystemModel = m_pSys;
    m_pMenu = new MainMenuModel(10, 0, 0, "Menu");
    m_pList = new ListModel(20, 10, 1, "List");
    m_pE1 = new ElementModel(31, 20, 1, "E1");
    m_pE2 = new ElementModel(32, 20, 2, "E2");
    m_pE3 = new NoFocusElement(33, 20, 3, "E3");
    m_pList->SetParentModel(m_pMenu);
    // The casts give the braced list one element type; three different pointer types would not
    // compile here.
    for (QLuBasicModel* p :
         {static_cast<QLuBasicModel*>(m_pE1), static_cast<QLuBasicModel*>(m_pE2), static_cast<QLuBasicModel*>(m_pE3)})
        p->SetParentModel(m_pList);
    // The list controller takes the focus notification of its children.
    m_pList->m_controller.m_takes << 800;
    trace().clear();
}

// Deletes children before parents and the services last. It has to happen here and not in the
// tests, because a failing QVERIFY or QCOMPARE returns from the test function at once, while
// QtTest still calls cleanup().
void ControllerTest::cleanup()
{
    delete m_pE3;
    delete m_pE2;
    delete m_pE1;
    delete m_pList;
    delete m_pMenu;
    delete m_pSys;
    delete m_pServices;
}

void ControllerTest::knobReleaseFocusesCurrentChild()
{
    m_pServices->setFocus(m_pList, true);
    m_pList->m_pCurrent = m_pE2;
    // Giving the list the focus sends notifications of its own; they must be gone before the
    // release is judged.
    trace().clear();
    QLuGuiOperationReleaseKnobEvent release(100);
    // Log counts start at a mark, so lines logged before this point do not matter.
    const qint64 mark = LogCapture::mark();
    QVERIFY(m_pList->customLuEvent(&release));
    QCOMPARE(m_pServices->m_pFocus, m_pE2);
    QVERIFY(m_pE2->boHasFocus());
    QVERIFY(!m_pList->boHasFocus());
    // The list loses the focus (801 to the main menu), the element gets it (800 to the list).
    QVERIFY(trace().contains("MenuCtrl set 801=20"));
    QVERIFY(trace().contains("ListCtrl set 800=32"));
    // The focus came down from the parent: the element starts fresh.
    QVERIFY(trace().contains("E2Ctrl resetOnEntry"));
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDevError, enLogModeSysDevError, "DEV_ERROR"), 0);
}

// A refused focus change still counts as a taken event: the handler returns true, the focus stays
// on the list, and the log line is the sole sign of the wrong configuration.
void ControllerTest::knobReleaseOnChildWithoutFocusFeature()
{
    m_pServices->setFocus(m_pList, true);
    m_pList->m_pCurrent = m_pE3;
    QLuGuiOperationReleaseKnobEvent release(100);
    const qint64 mark = LogCapture::mark();
    QVERIFY(m_pList->customLuEvent(&release));
    QCOMPARE(m_pServices->m_pFocus, m_pList);
    QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeSysDevError,
                               "DEV_ERROR: model can't have focus (wrong config ?) NoFocusElement"),
             1);

    // Without a current child the release is taken and nothing happens.
    m_pList->m_pCurrent = nullptr;
    QVERIFY(m_pList->customLuEvent(&release));
    QCOMPARE(m_pServices->m_pFocus, m_pList);
}

// The focus climbs one level, from 31 to 20. The loss is told to the list as 801=31, the gain to
// the main menu as 800=20, so the value is the id of the model concerned and the receiver is its
// parent's controller.
void ControllerTest::menuReleaseReturnsToParent()
{
    m_pServices->setFocus(m_pE1, true);
    trace().clear();
    QLuGuiOperationReleaseMenuEvent release(100);
    QVERIFY(m_pE1->customLuEvent(&release));
    QCOMPARE(m_pServices->m_pFocus, m_pList);
    QVERIFY(trace().contains("ListCtrl set 801=31"));
    QVERIFY(trace().contains("MenuCtrl set 800=20"));
    // Going home is reserved for a list right below the main menu; a plain step up must not ask
    // for it.
    QVERIFY(m_pServices->m_focusHome.isEmpty());
}

// The parent here is the main menu, which does not get the focus directly. The controller asks the
// services to go home instead, and the fake just records the request, so the focus is still on the
// list afterwards.
void ControllerTest::menuReleaseBelowMainMenuGoesHome()
{
    m_pServices->setFocus(m_pList, true);
    QLuGuiOperationReleaseMenuEvent release(100);
    QVERIFY(m_pList->customLuEvent(&release));
    QCOMPARE(m_pServices->m_pFocus, m_pList);
    QCOMPARE(m_pServices->m_focusHome.size(), 1);
    QCOMPARE(m_pServices->m_focusHome.first(), qMakePair(true, true));

    // A top model has nowhere to go.
    QVERIFY(m_pMenu->customLuEvent(&release));
    // Still one entry: the release on the main menu was taken, but it asked for nothing.
    QCOMPARE(m_pServices->m_focusHome.size(), 1);
}

// Moving the focus by resumeFocus() uses its own pair of keys, 802 for the model that is suspended
// and 803 for the one resumed, in place of 801 and 800. The suspended model has to report first,
// which the exact list checks.
void ControllerTest::suspendAndResumeNotifications()
{
    m_pServices->setFocus(m_pE1, true);
    trace().clear();
    m_pServices->resumeFocus(m_pE2);
    QVERIFY(!m_pE1->boHasFocus());
    QVERIFY(m_pE2->boHasFocus());
    QCOMPARE(trace().filter("Ctrl set"), QStringList({"ListCtrl set 802=31", "ListCtrl set 803=32"}));
}

// A turn that nobody takes comes back as false after each level has logged it once: element, list
// and main menu make three lines.
void ControllerTest::turnIsPassedUpTheTree()
{
    QLuGuiTurnLeftEvent turn(1);
    const qint64 mark = LogCapture::mark();
    QVERIFY(!m_pE1->customLuEvent(&turn));
    // Element, list and main menu each had nobody for it.
    QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeSysDevError,
                               "DEV_ERROR: nobody interested in event of type:1006"),
             3);
}

// The event type travels as int and is cast back in the test, so the enum needs no registration as
// a meta type.
void ControllerTest::pressesAndStopAreTaken_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("taken");
    QTest::newRow("knob pressed") << int(QLuEvent::EV_GuiOperationPressKnob) << true;
    QTest::newRow("menu pressed") << int(QLuEvent::EV_GuiOperationPressMenu) << true;
    QTest::newRow("knob stopped") << int(QLuEvent::EV_GuiOperationRotateStop) << true;
    QTest::newRow("other event") << int(QLuEvent::EV_DPT_TIMEOUT) << false;
}

// An event of another kind gives one log line, not three as for a turn: the element refuses it
// without passing it up the tree.
void ControllerTest::pressesAndStopAreTaken()
{
    QFETCH(int, type);
    QFETCH(bool, taken);
    // A bare base event carries no data of a press or stop, so these answers must depend on the
    // type alone.
    QLuEvent event{QLuEvent::EventType_e(type)};
    const qint64 mark = LogCapture::mark();
    QCOMPARE(m_pE1->customLuEvent(&event), taken);
    QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeSysDevError,
                               QStringLiteral("DEV_ERROR: nobody interested in event of type:%1").arg(type)),
             taken ? 0 : 1);
}

// An active sub controller does not change the answers: a press is taken, and a turn it has no use
// for still climbs through element, list and main menu, giving three lines.
void ControllerTest::activeSubControllerTakesPresses()
{
    TestSub* pSub = new TestSub(&m_pE1->m_controller, -1, "Sub");
    QVERIFY(m_pE1->m_controller.registerSubController(1, pSub));
    QVERIFY(m_pE1->m_controller.activateSubController(1, false));
    QLuGuiOperationPressKnobEvent press;
    QVERIFY(m_pE1->customLuEvent(&press));
    QLuGuiTurnLeftEvent turn(1);
    const qint64 mark = LogCapture::mark();
    QVERIFY(!m_pE1->customLuEvent(&turn));
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDevError, enLogModeSysDevError, "DEV_ERROR: nobody"), 3);
}

// A read asks the active sub controller, then the controller, then the model, and stops at the
// first valid answer. With 1, 2 and 3 stored at the three places the answer is 1, and it moves on
// to 2 and 3 as the nearer ones are emptied.
void ControllerTest::readOrder()
{
    TestController& c = m_pE1->m_controller;
    TestSub* pSub = new TestSub(&c, -1, "Sub");
    c.registerSubController(1, pSub);
    c.activateSubController(1, false);
    trace().clear();
    QVariant v;
    QVERIFY(!c.value(9000, v, -1, false).isValid());
    QCOMPARE(trace(), QStringList({"Sub value 9000", "E1Ctrl value 9000", "E1 value 9000"}));

    pSub->m_values.insert(9000, 1);
    c.m_values.insert(9000, 2);
    m_pE1->m_values.insert(9000, 3);
    QCOMPARE(c.value(9000, v, -1, true).toInt(), 1);
    // v still holds the 1 of the last read. The next read must not mistake it for an answer, or it
    // would stop before reaching the controller.
    pSub->m_values.clear();
    QCOMPARE(c.value(9000, v, -1, true).toInt(), 2);
    c.m_values.clear();
    QCOMPARE(c.value(9000, v, -1, true).toInt(), 3);
}

// Answers from m_preSub come before the whole chain of readOrder(), even with a sub controller
// active. The trace stays empty because none of the three traced places was asked.
void ControllerTest::preSubAnswerNeverReachesSubController()
{
    TestController& c = m_pE1->m_controller;
    TestSub* pSub = new TestSub(&c, -1, "Sub");
    c.registerSubController(1, pSub);
    c.activateSubController(1, false);
    c.m_preSub.insert(9001, QStringLiteral("pre"));
    trace().clear();
    QVariant v;
    QCOMPARE(c.value(9001, v, -1, true).toString(), QStringLiteral("pre"));
    QVERIFY(trace().isEmpty());
}

// Writes go the same way as reads: sub controller, controller, model. Refused by all three, the
// write returns false and the controller logs the wrong key once, with the selector 7 in the text.
void ControllerTest::writeOrder()
{
    TestController& c = m_pE1->m_controller;
    TestSub* pSub = new TestSub(&c, -1, "Sub");
    c.registerSubController(1, pSub);
    c.activateSubController(1, false);
    trace().clear();
    const qint64 mark = LogCapture::mark();
    QVERIFY(!c.setVal(9002, 5, 7, true));
    QCOMPARE(trace(), QStringList({"Sub set 9002=5", "E1Ctrl set 9002=5", "E1 set 9002=5"}));
    QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeError,
                               "DEV_ERROR: wrong key 9002 (TestController, SubSelector 7)"),
             1);

    // Once the sub controller takes the key the write ends there, so neither the controller nor
    // the model shows up in the trace.
    pSub->m_takes << 9002;
    trace().clear();
    QVERIFY(c.setVal(9002, 6, -1, true));
    QCOMPARE(trace(), QStringList({"Sub set 9002=6"}));
}

// Keys 30004 and 31001 bypass the chain: no entry of the element or its controller appears,
// whether the read starts at the controller or at the model. The caller passes false for the
// warning, yet the system model is asked with warn 1.
void ControllerTest::systemKeysGoToSystemModel()
{
    QVariant v;
    m_pSys->m_values.insert(30004, QStringLiteral(" ..."));
    QCOMPARE(m_pE1->m_controller.value(30004, v, -1, false).toString(), QStringLiteral(" ..."));
    QCOMPARE(m_pE1->value(30004, v, -1, false).toString(), QStringLiteral(" ..."));
    QCOMPARE(trace(), QStringList({"sys value 30004 warn 1", "sys value 30004 warn 1"}));
    trace().clear();
    QVERIFY(m_pE1->m_controller.setVal(31001, true, -1, false));
    QCOMPARE(trace(), QStringList({"sys set 31001=true warn 1"}));
}

// The result counts the levels that answered, so 4 means that the fifth call was cut off. The
// refused call is logged once, and the outer read still returns a valid number.
void ControllerTest::depthGuard()
{
    // Each read of the key reads it again one level deeper: four levels answer, the fifth is refused.
    m_pE1->m_controller.m_recursiveKey = 9100;
    QVariant v;
    const qint64 mark = LogCapture::mark();
    QCOMPARE(m_pE1->m_controller.value(9100, v, -1, false).toInt(), 4);
    QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeSysDevError,
                               "DEV_ERROR: excessive recursive calling of value function"),
             1);
    // The counter is balanced again: the next outer read behaves the same.
    QCOMPARE(m_pE1->m_controller.value(9100, v, -1, false).toInt(), 4);

    // Model reads nested in a controller read count on their own.
    m_pE1->m_controller.m_recursiveKey = -1;
    m_pE1->m_recursiveKey = 9101;
    // A counter shared by both would already be used up by one through the controller's own call,
    // and the model would reach just 3.
    QCOMPARE(m_pE1->m_controller.value(9101, v, -1, false).toInt(), 4);
}

// The outer write returns true although its innermost one was refused, so the return value does
// not reveal the guard. The second round shows that the first left both counters balanced.
void ControllerTest::writeDepthGuard()
{
    // Each write of the key writes it again one level deeper; the fifth nested write is refused.
    m_pE1->m_controller.m_recursiveSetKey = 9200;
    m_pE1->m_recursiveSetKey = 9201;
    const qint64 mark = LogCapture::mark();
    for (int round = 0; round < 2; ++round) {
        QVERIFY(m_pE1->m_controller.setVal(9200, 1, -1, false));
        QCOMPARE(m_pE1->m_controller.m_iDeepestSet, 4);
        // Model writes reached through the controller count on their own.
        QVERIFY(m_pE1->m_controller.setVal(9201, 1, -1, false));
        QCOMPARE(m_pE1->m_iDeepestSet, 4);
    }
    // Two rounds with two outer writes, each with one refusal, make four lines.
    QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeSysDevError,
                               "DEV_ERROR: excessive recursive calling of setVal function"),
             4);
}

void ControllerTest::dialogTextKey_data()
{
    QTest::addColumn<QVariant>("title");
    QTest::addColumn<QVariant>("answer");
    QTest::newRow("title gets the mark") << QVariant(QStringLiteral("Licht")) << QVariant(QStringLiteral("Licht?"));
    QTest::newRow("empty title stays") << QVariant(QString()) << QVariant(QString());
}

// Key 19050 takes another key as its selector, here 100, reads the text there and adds the system
// text 30004: "Licht" and "?" give "Licht?". An empty title gets no mark, so the dialog does not
// show a lone one.
void ControllerTest::dialogTextKey()
{
    QFETCH(QVariant, title);
    QFETCH(QVariant, answer);
    m_pSys->m_values.insert(30004, QStringLiteral("?"));
    m_pE1->m_controller.m_values.insert(100, title);
    QVariant v;
    QCOMPARE(m_pE1->m_controller.value(19050, v, 100, true), answer);
}

// valueOf() hands out a reference to one variant that the next call on the same controller
// overwrites. After reading 9201, the reference taken for 9200 shows 2 as well, so a caller that
// needs two values must copy the first.
void ControllerTest::valueOfSharesOneResult()
{
    TestController& c = m_pE1->m_controller;
    c.m_values.insert(9200, 1);
    c.m_values.insert(9201, 2);
    QVariant& first = c.valueOf(9200, -1);
    QCOMPARE(first.toInt(), 1);
    c.valueOf(9201, -1);
    QCOMPARE(first.toInt(), 2);
}

// The old sub controller is deactivated before the new key is looked up. A failed activation
// therefore leaves no active one, rather than the former one.
void ControllerTest::activateUnknownKey()
{
    TestController& c = m_pE1->m_controller;
    c.registerSubController(1, new TestSub(&c, -1, "A"));
    QVERIFY(c.activateSubController(1, false));
    trace().clear();
    const qint64 mark = LogCapture::mark();
    QVERIFY(!c.activateSubController(7, false));
    QCOMPARE(c.pGetActiveSubController(), nullptr);
    QCOMPARE(trace(), QStringList({"A deactivate"}));
    // The failure is logged twice, under two log items and with slightly different texts.
    QCOMPARE(
        LogCapture::count(mark, enLogItemDevError, enLogModeSysDevError, "DEV_ERROR: there is no sub controller 7"), 1);
    QCOMPARE(LogCapture::count(mark, enLogItemController, enLogModeSysDevError,
                               "DEV_ERROR: there is no sub controller with key 7"),
             1);
    // Key -1 only deactivates.
    QVERIFY(c.activateSubController(-1, false));
}

// Activation sets the state of the owning controller first and calls the sub controller after it.
// The view 30 given at registration is linked to the owning controller and becomes the active
// view.
void ControllerTest::activateSameKeyRestarts()
{
    TestController& c = m_pE1->m_controller;
    c.registerSubController(1, new TestSub(&c, -1, "A", enView_t(30)));
    QVERIFY(c.activateSubController(1, false));
    QCOMPARE(trace(), QStringList({"E1Ctrl state 1", "A activate"}));
    QCOMPARE(m_pServices->m_linkAndShow.last(), qMakePair(static_cast<QLuBasicController*>(&c), enView_t(30)));
    QCOMPARE(c.enGetActiveView(), enView_t(30));
    QVERIFY(c.boIsInSubState());
    trace().clear();
    // Activating the running key again is a restart, so the sub controller gets
    // deactivateForRestart instead of deactivate. The true passed here makes it come back by
    // resume instead of activate.
    QVERIFY(c.activateSubController(1, true));
    QCOMPARE(trace(), QStringList({"A deactivateForRestart", "E1Ctrl state 1", "A resume"}));
}

// The second constructor argument is the key to return to, and it is also what
// iGetActiveSubControllerId() reports. B is activated directly, without A before it, yet resuming
// leads to A: the way back comes from that argument and not from a history of activations.
void ControllerTest::resumeReturnsToParentKey()
{
    TestController& c = m_pE1->m_controller;
    c.registerSubController(1, new TestSub(&c, -1, "A"));
    c.registerSubController(2, new TestSub(&c, 1, "B"));
    c.activateSubController(2, false);
    QCOMPARE(c.iGetActiveSubControllerKey(), 2);
    QCOMPARE(c.iGetActiveSubControllerId(), 1);
    trace().clear();
    QCOMPARE(c.resumeSubController(), 1);
    QCOMPARE(trace(), QStringList({"B deactivate", "E1Ctrl state 1", "E1Ctrl state 1", "A resume"}));
    QCOMPARE(c.iGetActiveSubControllerKey(), 1);
    // A names -1 as its way back, which ends the sub state; the active view is then 21 again.
    QCOMPARE(c.resumeSubController(), -1);
    QCOMPARE(c.pGetActiveSubController(), nullptr);
    QCOMPARE(c.enGetActiveView(), enView_t(21));
}

// A returns to 2 and B returns to 1, so walking back to the end would go on for ever. ClearFocus()
// gives up after twenty deactivations and leaves a sub controller active.
void ControllerTest::clearFocusStopsAfterTwentySteps()
{
    TestController& c = m_pE1->m_controller;
    c.registerSubController(1, new TestSub(&c, 2, "A"));
    c.registerSubController(2, new TestSub(&c, 1, "B"));
    c.activateSubController(1, false);
    trace().clear();
    c.ClearFocus(nullptr);
    QVERIFY(c.pGetActiveSubController() != nullptr);
    // The anchors keep deactivateForRestart entries out of the count.
    QCOMPARE(trace().filter(QRegularExpression("^[AB] deactivate$")).size(), 20);
}

// The view is registered before the focus arrives, so that the controller has one to attach. When
// the focus moves on with m_boPin set, the old controller writes 31001 to the system model and
// lets go of its view, which then belongs to the controller of the new model.
void ControllerTest::clearFocusEndsPinAndDetachesView()
{
    m_pServices->registerView(21);
    m_pServices->setFocus(m_pE1, true);
    TestController& c = m_pE1->m_controller;
    QCOMPARE(c.pGetView(), FakeMvcServices::view(21));
    m_pE1->m_boPin = true;
    trace().clear();
    m_pServices->setFocus(m_pE2, true);
    QVERIFY(trace().contains("sys set 31001=true warn 1"));
    QCOMPARE(c.pGetView(), nullptr);
    QCOMPARE(m_pServices->controllerOf(FakeMvcServices::view(21)), &m_pE2->m_controller);
}

// The first registration of a key wins. The second object stays unknown to the controller, so
// looking up its key gives -1.
void ControllerTest::registerTwice()
{
    TestController& c = m_pE1->m_controller;
    TestSub* pFirst = new TestSub(&c, -1, "A");
    TestSub* pSecond = new TestSub(&c, -1, "B");
    QVERIFY(c.registerSubController(3, pFirst));
    const qint64 mark = LogCapture::mark();
    QVERIFY(!c.registerSubController(3, pSecond));
    QCOMPARE(LogCapture::count(mark, enLogItemController, enLogModeSysDevError,
                               "DEV_ERROR: try to register sub controller with key 3 twice: 0x" + addressText(pSecond)),
             1);
    QCOMPARE(c.pGetSubController(3, true), pFirst);
    QCOMPARE(c.iGetSubControllerKey(pSecond), -1);
}

// The rows sit on both edges of the range: 21 and 26 are passed on to the parent, while 20 and 27
// give -1 without asking.
void ControllerTest::geometryChoice_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("choice");
    QTest::newRow("20 not asked") << 20 << -1;
    QTest::newRow("27 not asked") << 27 << -1;
    QTest::newRow("21 from parent") << 21 << 20101;
    QTest::newRow("26 from parent") << 26 << 20101;
}

void ControllerTest::geometryChoice()
{
    QFETCH(int, view);
    QFETCH(int, choice);
    m_pList->m_controller.m_geometry = 20101;
    QCOMPARE(m_pE1->m_controller.iGetGeometryChoice(enView_t(view)), choice);
    // Even for a view inside the range the main menu answers -1, because it has no parent to ask.
    QCOMPARE(m_pMenu->m_controller.iGetGeometryChoice(enView_t(21)), -1);
}

// An update reaches a view only if that view exists. The first two calls are dropped because
// nothing is registered or attached yet, and 99 is dropped at the end, which leaves key 6 for the
// attached view 21 and key 7 for view 31.
void ControllerTest::viewUpdates()
{
    TestController& c = m_pE1->m_controller;
    c.updateViewData(5, enViewOwn);
    c.updatedDataByModel(6);
    QVERIFY(m_pServices->m_updates.isEmpty());
    m_pServices->registerView(21);
    m_pServices->registerView(31);
    c.attachView(enView_t(21));
    c.updatedDataByModel(6);
    // View 31 is not attached to this controller; naming it directly is enough.
    c.updateViewData(7, enView_t(31));
    c.updateViewData(8, enView_t(99));
    QCOMPARE(m_pServices->m_updates.size(), 2);
    QCOMPARE(m_pServices->m_updates.at(0), qMakePair(FakeMvcServices::view(21), 6));
    QCOMPARE(m_pServices->m_updates.at(1), qMakePair(FakeMvcServices::view(31), 7));
}

// A controller asked to attach a view other than its own passes the request on. View 21 ends up at
// the list, and the status line at the special model stored under 13, although both requests went
// to the element.
void ControllerTest::attachView()
{
    m_pServices->registerView(21);
    m_pServices->registerView(8);
    ElementModel status(99, 0, 0, "Status");
    m_pServices->m_specialModels.insert(13, &status);
    // Not the element's view: its parent, the list, shows view 21.
    m_pE1->m_controller.m_view = enView_t(25);
    m_pE1->m_controller.attachView(enView_t(21));
    QCOMPARE(m_pList->m_controller.pGetView(), FakeMvcServices::view(21));
    QCOMPARE(m_pE1->m_controller.pGetView(), nullptr);
    m_pE1->m_controller.attachView(enViewStatusLine);
    QCOMPARE(status.m_controller.pGetView(), FakeMvcServices::view(8));
    QCOMPARE(m_pServices->controllerOf(FakeMvcServices::view(8)), &status.m_controller);
}

// Runs on a QCoreApplication, so no display is needed, and no widgets can be created in these
// tests.
QTEST_GUILESS_MAIN(ControllerTest)

#include "tst_controller.moc"

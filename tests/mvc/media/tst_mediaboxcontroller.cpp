// The menus of the CD box and the video box in a real model handler: which state an event
// leads to from each state and whether the box took it or left it to the base handling; the
// toggle, the CD choice, the keys the views and dialogs ask, and a box at top level.
#include <QtTest>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/list/LuListMenuModel.h"
#include "mvc/media/tst_mediaboxsupport.h"
#include "mvc/media/tst_repaintview.h"
#include "mvc/sub/LuSimpleListSubController.h"
#include "util/LuValueKeys.h"

using namespace FnTest;
using namespace MediaTest;

namespace {
const int cCd = 0xC00C;
const int cVideo = 0xC00D;
// Cfg with the enable object used and disabled until a telegram enables it.
enum : u8_t { cCfgDisabled = 0x01 };
// Plain int constants, so the same names serve as values of the int data columns and as case
// labels in send().
const int cEvLeft = QLuEvent::EV_GuiOperationRotateLeft;
const int cEvRight = QLuEvent::EV_GuiOperationRotateRight;
const int cEvStop = QLuEvent::EV_GuiOperationRotateStop;
const int cEvKnob = QLuEvent::EV_GuiOperationReleaseKnob;
const int cEvMenu = QLuEvent::EV_GuiOperationReleaseMenu;
// The key of the list view's line that shows the element.
int rowKey(const QLuSimpleListSubController* pList, int element)
{
    return 900 + element - pList->iGetWindowStart();
}
} // namespace

// The tests bring a box into a state with enter(), then send events through the handler with
// send() or hand them straight to the controller, and check the new state, the writes and what
// reached the list. State 0 is the list entry. The CD box has its menu entries in states 1, 2, 4
// and 6, with the dialogs of the last three in 3, 5 and 7. The video box has entries in 2, 3 and 5
// and dialogs in 4 and 6.
class TstMediaBoxController : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_fx.initTestCase(); }
    void init() { m_fx.setUp(); }
    void cleanup() { m_fx.tearDown(); }

    void events_data();
    void events();
    void knobOnDisabledEntry_data();
    void knobOnDisabledEntry();
    void moveRepaint_data();
    void moveRepaint();
    void rowIcon_data();
    void rowIcon();
    void menuKeys_data();
    void menuKeys();
    void wrongMenuSelector_data();
    void wrongMenuSelector();
    void buttonKeys_data();
    void buttonKeys();
    void toggle_data();
    void toggle();
    void cdChoice();
    void choiceOutsideTheList_data();
    void choiceOutsideTheList();
    void numberWithoutCdOpensOnTheFirst();
    void topLevel_data();
    void topLevel();

private:
    // The cast is unchecked and the model is not tested for null, so this needs a box already
    // configured on cChannel.
    QLuMediaBoxController* ctrl() const
    {
        return static_cast<QLuMediaBoxController*>(m_fx.model(cChannel)->pGetController());
    }
    QLuBasicModel* model() const { return m_fx.model(cChannel); }
    // The box with the focus as its list's entry, on or off, in the state: a dialog state
    // with its dialog opened.
    void enter(int appId, u8_t cfg, bool boOn, int state);
    void send(int type);

    Fixture m_fx;
};

void TstMediaBoxController::enter(int appId, u8_t cfg, bool boOn, int state)
{
    m_fx.configure({{cChannel, record(u16_t(appId), cfg)}});
    QVERIFY(model());
    // The value goes in before the focus: as toggle() shows, a telegram that comes while the menu
    // is open does not change the menu's text. Without this step the box counts as off.
    if (boOn)
        m_fx.busValue(cChannel, QLuMediaBoxModel::cDptEinAus, bytes({1}));
    m_fx.focus(model(), true);
    QCOMPARE(ctrl()->iGetState(), 0);
    QCOMPARE(ctrl()->boGetIsOn(), boOn);
    // A dialog state has a sub-controller that must be activated along with the state, which
    // setState() is not used for here. States without one, the entries and the video box's unused
    // state 1, are set directly.
    if (ctrl()->pGetSubController(state, false))
        QVERIFY(ctrl()->activateSubController(state, false));
    else
        ctrl()->setState(state);
    // Focus and dialog may have left events and writes behind. They are dropped so that a test
    // counts what its own event causes.
    m_fx.pList->m_controller.m_events.clear();
    m_fx.takeWrites();
}

// Goes through the handler, as real input does. A type without a case of its own is sent as the
// menu key.
void TstMediaBoxController::send(int type)
{
    switch (type) {
    case cEvLeft:
        m_fx.process(QLuGuiTurnLeftEvent(1));
        break;
    case cEvRight:
        m_fx.process(QLuGuiTurnRightEvent(1));
        break;
    case cEvStop:
        m_fx.process(QLuGuiTurnStopEvent());
        break;
    case cEvKnob:
        m_fx.process(QLuGuiOperationReleaseKnobEvent(100));
        break;
    default:
        m_fx.process(QLuGuiOperationReleaseMenuEvent(100));
        break;
    }
    // Follow-up events are posted, not handled at once; without this a check right after send()
    // could still see the old state.
    flushPostedEvents();
}

void TstMediaBoxController::events_data()
{
    QTest::addColumn<int>("appId");
    QTest::addColumn<int>("cfg");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("event");
    QTest::addColumn<int>("next");
    // base: the turn went on to the list; left: the menu key gave the focus back to the list.
    QTest::addColumn<bool>("base");
    QTest::addColumn<bool>("left");
    QTest::addColumn<int>("writes");
    // The box is enabled in these rows apart from the ones that take cCfgDisabled.
    const int cfg = int(cCfgEnableUsed);
    for (const int appId : {cCd, cVideo}) {
        const bool cd = appId == cCd;
        const char* k = cd ? "CD" : "video";
        // The on/off entry has state 1 in the CD box and 2 in the video box. The entry after it is
        // one higher in both, hence onOff + 1 below.
        const int onOff = cd ? 1 : 2;
        // The list entry.
        QTest::addRow("%s 0 right", k) << appId << cfg << false << 0 << cEvRight << 0 << true << false << 0;
        // In state 0 the box has no use for a turn, so the turn has to arrive at the list, which
        // then moves on to another row.
        QTest::addRow("%s 0 left", k) << appId << cfg << false << 0 << cEvLeft << 0 << true << false << 0;
        QTest::addRow("%s 0 knob", k) << appId << cfg << false << 0 << cEvKnob << onOff << false << false << 0;
        // The boxes differ here: the disabled CD box stays at its list entry, while the video box
        // opens its menu.
        QTest::addRow("%s 0 knob, disabled", k)
            << appId << int(cCfgDisabled) << false << 0 << cEvKnob << (cd ? 0 : onOff) << false << false << 0;
        // From the list entry the menu key gives up the focus. From a menu entry, as in the on/off
        // rows below, it leads to state 0 and the box keeps the focus.
        QTest::addRow("%s 0 menu", k) << appId << cfg << false << 0 << cEvMenu << 0 << false << true << 0;
        QTest::addRow("%s 0 turn stop", k) << appId << cfg << false << 0 << cEvStop << 0 << false << false << 0;
        // The on/off entry: off, the other entries cannot be reached.
        QTest::addRow("%s on/off right, off", k)
            << appId << cfg << false << onOff << cEvRight << onOff << false << false << 0;
        QTest::addRow("%s on/off right, on", k)
            << appId << cfg << true << onOff << cEvRight << onOff + 1 << false << false << 0;
        // The menu does not wrap: a left turn on the first entry stays there and is still taken,
        // so the list does not move.
        QTest::addRow("%s on/off left", k) << appId << cfg << true << onOff << cEvLeft << onOff << false << false << 0;
        // The knob switches without opening a dialog. This is the one kind of row here that
        // expects a write.
        QTest::addRow("%s on/off knob", k) << appId << cfg << false << onOff << cEvKnob << onOff << false << false << 1;
        QTest::addRow("%s on/off menu", k) << appId << cfg << true << onOff << cEvMenu << 0 << false << false << 0;
        QTest::addRow("%s on/off turn stop", k)
            << appId << cfg << true << onOff << cEvStop << onOff << false << false << 0;
    }
    // The CD box's other entries.
    QTest::newRow("CD 2 right") << cCd << cfg << true << 2 << cEvRight << 4 << false << false << 0;
    // Turns go from entry to entry and skip the dialog states between them: 1, 2, 4, 6 and back.
    QTest::newRow("CD 2 left") << cCd << cfg << true << 2 << cEvLeft << 1 << false << false << 0;
    // The knob opens the entry's dialog, which has the next higher state: 2 to 3, 4 to 5 and 6 to
    // 7.
    QTest::newRow("CD 2 knob") << cCd << cfg << true << 2 << cEvKnob << 3 << false << false << 0;
    QTest::newRow("CD 2 menu") << cCd << cfg << true << 2 << cEvMenu << 0 << false << false << 0;
    QTest::newRow("CD 4 right") << cCd << cfg << true << 4 << cEvRight << 6 << false << false << 0;
    QTest::newRow("CD 4 left") << cCd << cfg << true << 4 << cEvLeft << 2 << false << false << 0;
    QTest::newRow("CD 4 knob") << cCd << cfg << true << 4 << cEvKnob << 5 << false << false << 0;
    QTest::newRow("CD 4 menu") << cCd << cfg << true << 4 << cEvMenu << 0 << false << false << 0;
    // The last entry holds against a right turn as the first does against a left one.
    QTest::newRow("CD 6 right") << cCd << cfg << true << 6 << cEvRight << 6 << false << false << 0;
    QTest::newRow("CD 6 left") << cCd << cfg << true << 6 << cEvLeft << 4 << false << false << 0;
    QTest::newRow("CD 6 knob") << cCd << cfg << true << 6 << cEvKnob << 7 << false << false << 0;
    QTest::newRow("CD 6 menu") << cCd << cfg << true << 6 << cEvMenu << 0 << false << false << 0;
    // A dialog open: what it declines, the turn stop after each turn, goes to the base.
    QTest::newRow("CD 3 turn stop") << cCd << cfg << true << 3 << cEvStop << 3 << false << false << 0;
    // The menu key closes the dialog and returns to its entry, state 2, not to the list entry.
    QTest::newRow("CD 3 menu") << cCd << cfg << true << 3 << cEvMenu << 2 << false << false << 0;
    QTest::newRow("CD 5 turn stop") << cCd << cfg << true << 5 << cEvStop << 5 << false << false << 0;
    QTest::newRow("CD 7 turn stop") << cCd << cfg << true << 7 << cEvStop << 7 << false << false << 0;
    // The video box's other entries.
    QTest::newRow("video 3 right") << cVideo << cfg << true << 3 << cEvRight << 5 << false << false << 0;
    // The video box has no CD entry, so its order is 2, 3, 5, with the dialogs in 4 and 6.
    QTest::newRow("video 3 left") << cVideo << cfg << true << 3 << cEvLeft << 2 << false << false << 0;
    QTest::newRow("video 3 knob") << cVideo << cfg << true << 3 << cEvKnob << 4 << false << false << 0;
    QTest::newRow("video 3 menu") << cVideo << cfg << true << 3 << cEvMenu << 0 << false << false << 0;
    QTest::newRow("video 5 right") << cVideo << cfg << true << 5 << cEvRight << 5 << false << false << 0;
    QTest::newRow("video 5 left") << cVideo << cfg << true << 5 << cEvLeft << 3 << false << false << 0;
    QTest::newRow("video 5 knob") << cVideo << cfg << true << 5 << cEvKnob << 6 << false << false << 0;
    QTest::newRow("video 5 menu") << cVideo << cfg << true << 5 << cEvMenu << 0 << false << false << 0;
    // The dialogs keep the box in their state when they decline an event.
    QTest::newRow("video 4 turn stop") << cVideo << cfg << true << 4 << cEvStop << 4 << false << false << 0;
    QTest::newRow("video 6 turn stop") << cVideo << cfg << true << 6 << cEvStop << 6 << false << false << 0;
    // State 1 is not used: whatever reaches it returns the box to its list entry, taken.
    QTest::newRow("video 1 right") << cVideo << cfg << true << 1 << cEvRight << 0 << false << false << 0;
    QTest::newRow("video 1 knob") << cVideo << cfg << true << 1 << cEvKnob << 0 << false << false << 0;
    QTest::newRow("video 1 menu") << cVideo << cfg << true << 1 << cEvMenu << 0 << false << false << 0;
}

void TstMediaBoxController::events()
{
    QFETCH(int, appId);
    QFETCH(int, cfg);
    QFETCH(bool, on);
    QFETCH(int, state);
    QFETCH(int, event);
    QFETCH(int, next);
    QFETCH(bool, base);
    QFETCH(bool, left);
    QFETCH(int, writes);
    enter(appId, u8_t(cfg), on, state);
    // A failed check in enter() leaves just that function; without this the row would go on from a
    // wrong state.
    if (QTest::currentTestFailed())
        return;
    const qint64 mark = LogCapture::mark();
    send(event);
    QCOMPARE(ctrl()->iGetState(), next);
    // The list's controller keeps the events that reach it, so an empty list of events means the
    // box did not pass the turn on.
    QCOMPARE(!m_fx.pList->m_controller.m_events.isEmpty(), base);
    QCOMPARE(!model()->boHasFocus(), left);
    QCOMPARE(m_fx.takeWrites().size(), writes);
    // A turn stop changes neither state nor list, so this is what shows that it was handled and
    // did not run through unused.
    for (const QLuBasicLogger& r : LogCapture::since(mark))
        QVERIFY2(!r.text().contains(QStringLiteral("nobody interested in event")), qPrintable(r.text()));
}

void TstMediaBoxController::knobOnDisabledEntry_data()
{
    QTest::addColumn<int>("appId");
    QTest::addColumn<int>("next");
    QTest::newRow("CD stays closed") << cCd << 0;
    QTest::newRow("video opens anyway") << cVideo << 2;
}

// Straight to the controller: the handler drops the knob on a function that says it is
// switched off, so only this shows what the box itself does.
void TstMediaBoxController::knobOnDisabledEntry()
{
    QFETCH(int, appId);
    QFETCH(int, next);
    enter(appId, cCfgDisabled, false, 0);
    QVariant enabled;
    // Makes sure that both boxes really report themselves disabled; otherwise the video row would
    // prove nothing.
    QVERIFY(!model()->value(enKeyEnabled, enabled, cNoSelector, true).toBool());
    QLuGuiOperationReleaseKnobEvent knob(100);
    // Both boxes return true. The CD box thus takes the knob even though it stays closed.
    QVERIFY(ctrl()->customLuEvent(&knob));
    flushPostedEvents();
    QCOMPARE(ctrl()->iGetState(), next);
}

void TstMediaBoxController::moveRepaint_data()
{
    QTest::addColumn<int>("appId");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("event");
    QTest::addColumn<QList<int>>("data");
    // The value -1 stands for a repaint with that single entry, and an empty list means that no
    // repaint came.
    const QList<int> all{-1};
    const QList<int> icons{int(enKeyUpdateIcons)};
    QTest::newRow("CD 1 right") << cCd << true << 1 << cEvRight << all;
    // Switched off, the CD box refuses the move to the next entry, and with it the repaint.
    QTest::newRow("CD 1 right, off") << cCd << false << 1 << cEvRight << QList<int>();
    QTest::newRow("CD 4 left") << cCd << true << 4 << cEvLeft << all;
    // The CD box repaints on a right turn at its end although the state stays 6. The video box
    // stays silent at both of its ends, as the last two rows show.
    QTest::newRow("CD 6 right, the last") << cCd << true << 6 << cEvRight << all;
    // The video box repaints a move with the icons key alone, where the CD box gives -1.
    QTest::newRow("video 2 right") << cVideo << true << 2 << cEvRight << icons;
    QTest::newRow("video 3 left") << cVideo << true << 3 << cEvLeft << icons;
    QTest::newRow("video 5 right, the last") << cVideo << true << 5 << cEvRight << QList<int>();
    QTest::newRow("video 2 left, the first") << cVideo << true << 2 << cEvLeft << QList<int>();
}

// The data each move in the menu repaints the dialog with; straight to the controller, as
// the handler repaints everything after each event it passes on.
void TstMediaBoxController::moveRepaint()
{
    QFETCH(int, appId);
    QFETCH(bool, on);
    QFETCH(int, state);
    QFETCH(int, event);
    enter(appId, cCfgEnableUsed, on, state);
    RepaintView view;
    // Attached after enter(), so repaints from opening the menu are not among the recorded data.
    view.attachTo(m_fx, ctrl());
    if (event == cEvRight) {
        QLuGuiTurnRightEvent turn(1);
        QVERIFY(ctrl()->customLuEvent(&turn));
    } else {
        QLuGuiTurnLeftEvent turn(1);
        QVERIFY(ctrl()->customLuEvent(&turn));
    }
    // Repaints can arrive by posted events and have to be through before the data is compared.
    flushPostedEvents();
    QTEST(view.m_data, "data");
}

void TstMediaBoxController::rowIcon_data()
{
    QTest::addColumn<int>("appId");
    QTest::addColumn<int>("cfg");
    QTest::addColumn<int>("icon");
    QTest::newRow("CD enabled") << cCd << int(cCfgEnableUsed) << 0;
    QTest::newRow("CD disabled") << cCd << int(cCfgDisabled) << int(enPixListLock);
    QTest::newRow("video enabled") << cVideo << int(cCfgEnableUsed) << 0;
    QTest::newRow("video disabled") << cVideo << int(cCfgDisabled) << int(enPixListLock);
}

// The mark a list draws on the box's row; the video box opens while disabled, but its row
// still says so.
void TstMediaBoxController::rowIcon()
{
    QFETCH(int, appId);
    QFETCH(int, cfg);
    enum : GuiId_t { cRowList = 601 };
    // A list of its own as the box's parent, placed below the fixture's list, because the icon is
    // asked from the list that shows the row and not from the box.
    auto* pList = new QLuListMenuModel(m_fx.pHandler, cRowList, cListId, 0, QStringLiteral("Medien"), 0, 0, false,
                                       QLuListMenuModel::enListTypeZoomed, enColorSchemeNeutral);
    // Registered before the box is configured, so that the parent id 601 in the box's record finds
    // its list.
    QVERIFY(m_fx.pHandler->boRegisterLocalModel(pList));
    m_fx.configure({{cChannel, record(u16_t(appId), u8_t(cfg), QStringLiteral("Wohnzimmer"), 2, cGuiId, cRowList)}});
    QVERIFY(model());
    // The icon is asked for position 0, so the box has to be the child there for the answer to
    // concern it.
    QCOMPARE(pList->pGetChildByPos(0), model());
    QVariant icon;
    QTEST(pList->value(enKeyEntryIcon, icon, 0, true).toInt(), "icon");
}

void TstMediaBoxController::menuKeys_data()
{
    QTest::addColumn<int>("appId");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("icons");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("subState");
    // Icons stand in menu order, and the position is the selector of the icon and size keys.
    const QList<int> cd = {enPixFocusOnOff, enPixFocusChooseCd, enPixFocusControl, enPixFocusVolume};
    const QList<int> video = {enPixFocusOnOff, enPixFocusControl, enPixFocusVolume};
    // As a list entry the box shows one icon of its own at size 56. In the menu the selected entry
    // has 56 and the others 42: CD state 4 is the third entry and gives 42, 42, 56, 42.
    QTest::newRow("CD 0") << cCd << 0 << false << int(enViewGenericFocus) << 1 << QList<int>{enPixFocusCD}
                          << QList<int>{56} << "Einstellen..." << false;
    // The on/off text names what the knob will do, not what the device is: "Ein" while it is off,
    // "Aus" while it is on.
    QTest::newRow("CD 1 off") << cCd << 1 << false << int(enViewGenericFocusDlg) << 4 << cd
                              << QList<int>{56, 42, 42, 42} << "Ein" << true;
    QTest::newRow("CD 1 on") << cCd << 1 << true << int(enViewGenericFocusDlg) << 4 << cd << QList<int>{56, 42, 42, 42}
                             << "Aus" << true;
    QTest::newRow("CD 2") << cCd << 2 << true << int(enViewGenericFocusDlg) << 4 << cd << QList<int>{42, 56, 42, 42}
                          << "CD wählen..." << true;
    QTest::newRow("CD 4") << cCd << 4 << true << int(enViewGenericFocusDlg) << 4 << cd << QList<int>{42, 42, 56, 42}
                          << "Steuerung..." << true;
    QTest::newRow("CD 6") << cCd << 6 << true << int(enViewGenericFocusDlg) << 4 << cd << QList<int>{42, 42, 42, 56}
                          << "Lautstärke..." << true;
    QTest::newRow("video 0") << cVideo << 0 << false << int(enViewGenericFocus) << 1 << QList<int>{enPixFocusTv}
                             << QList<int>{56} << "Einstellen..." << false;
    QTest::newRow("video 2 off") << cVideo << 2 << false << int(enViewGenericFocusDlg) << 3 << video
                                 << QList<int>{56, 42, 42} << "Ein" << true;
    QTest::newRow("video 2 on") << cVideo << 2 << true << int(enViewGenericFocusDlg) << 3 << video
                                << QList<int>{56, 42, 42} << "Aus" << true;
    QTest::newRow("video 3") << cVideo << 3 << true << int(enViewGenericFocusDlg) << 3 << video
                             << QList<int>{42, 56, 42} << "Steuerung..." << true;
    QTest::newRow("video 5") << cVideo << 5 << true << int(enViewGenericFocusDlg) << 3 << video
                             << QList<int>{42, 42, 56} << "Lautstärke..." << true;
}

void TstMediaBoxController::menuKeys()
{
    QFETCH(int, appId);
    QFETCH(int, state);
    QFETCH(bool, on);
    QFETCH(int, view);
    QFETCH(int, count);
    QFETCH(QList<int>, icons);
    QFETCH(QList<int>, sizes);
    QFETCH(QString, text);
    QFETCH(bool, subState);
    enter(appId, cCfgEnableUsed, on, state);
    QCOMPARE(int(ctrl()->enGetView()), view);
    // The count is asked first and bounds the selectors: 0 to 3 for the CD menu, 0 to 2 for the
    // video menu, and 0 for a list entry.
    QCOMPARE(m_fx.key(model(), 18062).toInt(), count);
    QList<int> gotIcons;
    QList<int> gotSizes;
    for (int i = 0; i < count; ++i) {
        gotIcons << m_fx.key(model(), 18063, i).toInt();
        gotSizes << m_fx.key(model(), 18064, i).toInt();
    }
    QCOMPARE(gotIcons, icons);
    QCOMPARE(gotSizes, sizes);
    QCOMPARE(m_fx.key(model(), 18060).toString(), text);
    QCOMPARE(m_fx.key(model(), 18042).toString(), QStringLiteral("Wohnzimmer"));
    QCOMPARE(m_fx.key(model(), 100).toString(), QStringLiteral("Wohnzimmer"));
    // Inside a list the open menu already counts as a sub-state. At top level it does not, see
    // topLevel().
    QCOMPARE(ctrl()->boIsInSubState(), subState);
}

void TstMediaBoxController::wrongMenuSelector_data()
{
    QTest::addColumn<int>("appId");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("sel");
    // Four entries have selectors 0 to 3, so 4 is the first one outside. For the video box with
    // its three entries this is 3.
    QTest::newRow("CD, entry 4") << cCd << 2 << 4;
    QTest::newRow("CD, selector 9") << cCd << 2 << 9;
    QTest::newRow("CD, selector -1") << cCd << 2 << -1;
    QTest::newRow("video, entry 3") << cVideo << 3 << 3;
}

void TstMediaBoxController::wrongMenuSelector()
{
    QFETCH(int, appId);
    QFETCH(int, state);
    QFETCH(int, sel);
    enter(appId, cCfgEnableUsed, true, state);
    // The first arg() fills in the key and the second the selector; for key 18063 and selector 9
    // the message ends in "_Sel=18063, _SubSel=9".
    const QString log = QStringLiteral("DEV_ERROR: wrong param: _Sel=%1, _SubSel=%2");
    qint64 mark = LogCapture::mark();
    QCOMPARE(m_fx.key(model(), 18063, sel).toInt(), 0);
    QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeError, log.arg(18063).arg(sel)), 1);
    // A new mark, so the message of the icon key is not counted again. A wrong selector costs one
    // message per query and still gets a usable answer: icon 0, or the size 42 of an entry that is
    // not selected.
    mark = LogCapture::mark();
    QCOMPARE(m_fx.key(model(), 18064, sel).toInt(), 42);
    QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeError, log.arg(18064).arg(sel)), 1);
}

void TstMediaBoxController::buttonKeys_data()
{
    QTest::addColumn<int>("appId");
    QTest::addColumn<QList<int>>("icons");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("CD") << cCd
                        << QList<int>{enBitCDPlayerPlay, enBitCDPlayerStop, enBitCDPlayerPause, enBitCDPlayerSkipBack,
                                      enBitCDPlayerSkipForward}
                        << QStringList{"Play", "Stop", "Pause", "Skip Back", "Skip Forward"};
    // Play, stop and pause match the CD box; the last two buttons have other icons and names,
    // though the data points behind them are called skip in both boxes.
    QTest::newRow("video") << cVideo
                           << QList<int>{enBitCDPlayerPlay, enBitCDPlayerStop, enBitCDPlayerPause, enBitFastBackward,
                                         enBitFastForward}
                           << QStringList{"Play", "Stop", "Pause", "Fast Backward", "Fast Forward"};
}

void TstMediaBoxController::buttonKeys()
{
    QFETCH(int, appId);
    QFETCH(QList<int>, icons);
    QFETCH(QStringList, names);
    enter(appId, cCfgEnableUsed, true, 0);
    // Ties the fourth icon to its number, so a shift in the enum shows up here even while the
    // names still match.
    QCOMPARE(int(icons.at(3)), appId == cCd ? 148 : 157);
    for (int i = 0; i < 5; ++i) {
        // Icons share one key and differ by selector, while the names have a key each: button 3 is
        // selector 3 for its icon and key 12904 for its name.
        QCOMPARE(m_fx.key(model(), 15101, i).toInt(), icons.at(i));
        QCOMPARE(m_fx.key(model(), 12901 + i).toString(), names.at(i));
    }
    // Beyond the five buttons, and below them, there is no icon.
    QCOMPARE(m_fx.key(model(), 15101, 5).toInt(), 0);
    QCOMPARE(m_fx.key(model(), 15101, -1).toInt(), 0);
    QCOMPARE(m_fx.key(model(), 15101, -7).toInt(), 0);
    // The volume dialog shows its own back text.
    const QVariant back = m_fx.key(model(), 15303);
    // An invalid variant also converts to false, so validity is checked first. Otherwise an
    // unanswered key would pass.
    QVERIFY(back.isValid());
    QCOMPARE(back.toBool(), false);
}

void TstMediaBoxController::toggle_data()
{
    QTest::addColumn<int>("appId");
    QTest::newRow("CD") << cCd;
    QTest::newRow("video") << cVideo;
}

void TstMediaBoxController::toggle()
{
    QFETCH(int, appId);
    const int onOff = appId == cCd ? 1 : 2;
    // Starts at the list entry without a value for Obj_Ein_Aus; the first knob merely opens the
    // menu and must not switch.
    enter(appId, cCfgEnableUsed, false, 0);
    send(cEvKnob);
    QCOMPARE(ctrl()->iGetState(), onOff);
    QCOMPARE(m_fx.key(model(), 18060).toString(), QStringLiteral("Ein"));
    // Off (or without a value yet): the toggle sends true, unconfirmed.
    send(cEvKnob);
    QList<FakeControllayer::Sent> writes = m_fx.takeWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 2);
    QCOMPARE(writes.at(0).data, bytes({1}));
    QVERIFY(!boConfirmed(writes.at(0)));
    // The text turns at once with the box's own write, without waiting for a telegram from the
    // device.
    QCOMPARE(m_fx.key(model(), 18060).toString(), QStringLiteral("Aus"));
    // A telegram switches the device off while the menu is open: the text stays until the
    // next toggle, which goes by the telegram.
    m_fx.busValue(cChannel, 2, bytes({0}));
    QCOMPARE(m_fx.key(model(), 18060).toString(), QStringLiteral("Aus"));
    // The new value comes from the data point and not from the text. The telegram left 0 there, so
    // 1 is sent a second time although the menu offers "Aus".
    send(cEvKnob);
    writes = m_fx.takeWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).data, bytes({1}));
    // The box's own write of 1 now counts as the value, so this toggle sends 0.
    send(cEvKnob);
    QCOMPARE(m_fx.takeWrites().at(0).data, bytes({0}));
    QCOMPARE(m_fx.key(model(), 18060).toString(), QStringLiteral("Ein"));
}

void TstMediaBoxController::cdChoice()
{
    enter(cCd, cCfgEnableUsed | cCfgSixCds, true, 2);
    send(cEvKnob);
    QCOMPARE(ctrl()->iGetState(), 3);
    auto* pList = qobject_cast<QLuRadioListSubController*>(ctrl()->pGetActiveSubController());
    QVERIFY(pList);
    // The list's title is the entry's text; no CD chosen yet: the cursor on "CD 1".
    QCOMPARE(m_fx.key(model(), 18042).toString(), QStringLiteral("CD wählen..."));
    QCOMPARE(pList->iGetSelectedIndex(), 0);
    // Two turns move the cursor from element 0 to element 2, which is "CD 3". They send nothing,
    // as the single write taken after the knob shows.
    send(cEvRight);
    send(cEvRight);
    QCOMPARE(m_fx.key(model(), rowKey(pList, 2), 19020).toString(), QStringLiteral("CD 3"));
    send(cEvKnob);
    const QList<FakeControllayer::Sent> writes = m_fx.takeWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 3);
    // Obj_CD counts from 0: "CD 3" goes out as 2.
    QCOMPARE(writes.at(0).data, bytes({2}));
    QVERIFY(!boConfirmed(writes.at(0)));
    // The list stays open and marks the chosen CD.
    QCOMPARE(ctrl()->iGetState(), 3);
    QCOMPARE(m_fx.key(model(), rowKey(pList, 2), 19022).toInt(), int(enBitListRadioAct));
    // The row before the chosen one shows that the mark belongs to one row and is not drawn for
    // the whole list.
    QCOMPARE(m_fx.key(model(), rowKey(pList, 1), 19022).toInt(), int(enBitListRadioInact));
    send(cEvMenu);
    QCOMPARE(ctrl()->iGetState(), 2);
    // The view is checked as well as the state: closing the dialog has to bring back the menu's
    // view, not just the number 2.
    QCOMPARE(int(ctrl()->enGetActiveView()), int(enViewGenericFocusDlg));
    // Reopened: the cursor and the mark on "CD 3".
    send(cEvLeft);
    // Left and right lead from entry 2 to 1 and back, so the list is opened again after the menu
    // has moved. The pointer from the first opening is still used below.
    send(cEvRight);
    send(cEvKnob);
    QCOMPARE(ctrl()->iGetState(), 3);
    QCOMPARE(pList->iGetSelectedIndex(), 2);
    QCOMPARE(m_fx.key(model(), rowKey(pList, 2), 19022).toInt(), int(enBitListRadioAct));
}

void TstMediaBoxController::choiceOutsideTheList_data()
{
    QTest::addColumn<int>("cfg");
    QTest::addColumn<int>("busCd");
    QTest::addColumn<int>("leftTurns");
    QTest::addColumn<QString>("log");
    // Without CD bits in the configuration the list has no entries, so even position 0 is outside
    // it. A busCd of -1 means that no telegram is sent.
    QTest::newRow("no CDs") << int(cCfgEnableUsed) << -1 << 0
                            << QStringLiteral("Auswahl 0 ausserhalb der Liste (0 Eintraege) Function:c00c");
    // A bus value beyond the list and a left turn do not push the position below 0: the message
    // still names 0.
    QTest::newRow("no CDs, bus value 9") << int(cCfgEnableUsed) << 9 << 1
                                         << QStringLiteral("Auswahl 0 ausserhalb der Liste (0 Eintraege) Function:c00c");
}

// The list hands its cursor position whatever the list holds; a position beyond the CDs
// never reaches Obj_CD.
void TstMediaBoxController::choiceOutsideTheList()
{
    QFETCH(int, cfg);
    QFETCH(int, busCd);
    QFETCH(int, leftTurns);
    QFETCH(QString, log);
    enter(cCd, u8_t(cfg), true, 2);
    if (busCd >= 0)
        m_fx.busValue(cChannel, QLuMediaBoxCDModel::cDptCd, bytes({u8_t(busCd)}));
    // The list opens even when it is empty; the check against the number of CDs comes with the
    // next knob.
    send(cEvKnob);
    QCOMPARE(ctrl()->iGetState(), 3);
    for (int i = 0; i < leftTurns; ++i)
        send(cEvLeft);
    m_fx.takeWrites();
    const qint64 mark = LogCapture::mark();
    send(cEvKnob);
    // Looks at writes to Obj_CD alone. The refused choice leaves one warning and the list stays
    // open.
    QVERIFY(firstBytes(m_fx.takeWrites(), QLuMediaBoxCDModel::cDptCd).isEmpty());
    QCOMPARE(LogCapture::count(mark, enLogItemModel, enLogModeWarning, log), 1);
    QCOMPARE(ctrl()->iGetState(), 3);
}

// Obj_CD 9 from the bus with six CDs: the list opens on "CD 1" in the cursor's line, the first
// one, and no CD carries the mark; a release there chooses CD 1.
void TstMediaBoxController::numberWithoutCdOpensOnTheFirst()
{
    enter(cCd, cCfgEnableUsed | cCfgSixCds, true, 2);
    // Sent while the entry is selected and before the list opens, since the list takes its
    // starting position from this value. Six CDs have the values 0 to 5, so 9 belongs to none.
    m_fx.busValue(cChannel, QLuMediaBoxCDModel::cDptCd, bytes({9}));
    send(cEvKnob);
    QCOMPARE(ctrl()->iGetState(), 3);
    auto* pList = qobject_cast<QLuRadioListSubController*>(ctrl()->pGetActiveSubController());
    QVERIFY(pList);
    QCOMPARE(pList->iGetSelectedIndex(), 0);
    QCOMPARE(rowKey(pList, 0), int(enKeyFirstRow) + 1);
    QVERIFY(m_fx.key(model(), enKeyIsCursorLine, 1).toBool());
    QCOMPARE(m_fx.key(model(), rowKey(pList, 0), 19020).toString(), QStringLiteral("CD 1"));
    // The cursor on "CD 1" must not be taken for a choice: the rows asked here, elements 0 to 4,
    // show the inactive mark.
    for (int cd = 0; cd < 5; ++cd)
        QCOMPARE(m_fx.key(model(), rowKey(pList, cd), 19022).toInt(), int(enBitListRadioInact));
    m_fx.takeWrites();
    send(cEvKnob);
    const QList<FakeControllayer::Sent> writes = m_fx.takeWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 3);
    // "CD 1" is sent as 0, which replaces the 9 from the bus.
    QCOMPARE(writes.at(0).data, bytes({0}));
}

void TstMediaBoxController::topLevel_data()
{
    QTest::addColumn<int>("appId");
    QTest::addColumn<int>("first");
    QTest::newRow("CD") << cCd << 1;
    QTest::newRow("video") << cVideo << 2;
}

// Does without enter(), which expects state 0 after the focus and uses the fixture's list as
// parent. Here the box takes the GUI id of the primary model and the parent id 0.
void TstMediaBoxController::topLevel()
{
    QFETCH(int, appId);
    QFETCH(int, first);
    QVariant primary;
    // Asked from the handler, so the test does not depend on a fixed number for the primary id.
    m_fx.pHandler->value(enSysKeyPrimaryModelGuiId, primary, cNoSelector);
    m_fx.configure(
        {{cChannel,
          record(u16_t(appId), cCfgEnableUsed, QStringLiteral("Wohnzimmer"), 2, GuiId_t(primary.toUInt()), 0)}});
    QVERIFY(model());
    // Switched on before the focus, as the turn to the second entry would be refused while the box
    // is off.
    m_fx.busValue(cChannel, 2, bytes({1}));
    m_fx.focus(model(), true);
    // The menu from the start, on/off selected; no sub-state while no dialog is open.
    QCOMPARE(ctrl()->iGetState(), first);
    QCOMPARE(int(ctrl()->enGetView()), int(enViewGenericFocusDlg));
    QVERIFY(!ctrl()->boIsInSubState());
    // One turn and the knob open the dialog behind the second entry: state 3 for the CD box, state
    // 4 for the video box.
    send(cEvRight);
    send(cEvKnob);
    QVERIFY(ctrl()->boIsInSubState());
    // The dialog declines a turn stop, and declining must not close it.
    send(cEvStop);
    QVERIFY(ctrl()->boIsInSubState());
    // Closes the dialog from code and returns to its entry: 2 for the CD box, 3 for the video box.
    ctrl()->resumeSubController();
    QCOMPARE(ctrl()->iGetState(), first + 1);
    // The menu key leaves the function by the base handling.
    send(cEvMenu);
    // There is no list entry to fall back to at top level, so the menu key takes the focus from
    // the box altogether instead of leading to state 0.
    QVERIFY(m_fx.pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused) != model());
}

QTEST_MAIN(TstMediaBoxController)
#include "tst_mediaboxcontroller.moc"

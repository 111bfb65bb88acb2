// The actuator group entries of a light-scene actuator: their values and status texts by
// group type, the icon page, the include/exclude list, the slider and the on/off list, and
// what an edit does to the scene. With TAVERO_VIEW_PNG_DIR set a percent group entry, its slider
// and the on/off list of a switching group are drawn into that folder.

#include <QtTest>

#include "ipc/events/LuGuiEvents.h"
#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/dimm/tst_fnviews.h"
#include "mvc/list/LuGenericListView.h"
#include "mvc/list/LuListMenuModel.h"
#include "mvc/szene/LuAktorMVC.h"
#include "mvc/szene/LuSzenenAktorMVC.h"
#include "mvc/szene/SzenenAktorRecord.h"
#include "mvc/view/LuDimmDlgView.h"
#include "mvc/view/LuGenericFocusDlgView.h"
#include "util/LuValueKeys.h"

using SzTest::Record;

namespace {

// Every record built here uses these ids. The parent is the fixture's own list.
enum : int { cChannel = 12, cGui = 800, cParentGui = FnTest::cListId };
// Keys that the slider page answers through the controller. Their values are part of what the
// tests check, so they are written out as numbers.
enum : int {
    cKeySliderMin = 12401,
    cKeySliderMax = 12402,
    cKeySliderValue = 12403,
    cKeySliderStep = 12404,
    cKeySliderUnit = 12405,
    cKeySliderMinText = 12406,
    cKeySliderMaxText = 12407
};

// Asks the model itself, bypassing the page. The answer can differ from the controller's: for a
// group out of the scene the icon is 0 here and 12003 there.
QVariant modelKey(const QLuBasicModel* pModel, int key, Selector_t sel = cNoSelector)
{
    QVariant v;
    return pModel->value(key, v, sel, false);
}

// Asks the controller, whose answer depends on the page it is on. Put it in the wanted state
// first: the same key gives another icon size or title in another state.
QVariant controllerKey(const QLuBasicModel* pModel, int key, Selector_t sel = cNoSelector)
{
    QVariant v;
    return pModel->pGetController()->value(key, v, sel, false);
}

} // namespace

// Builds a scene record by hand, lets a real scene model create the group entries from it and
// tests the entry at index 1. Display tests set the entry's value and membership directly. Tests
// of edits first call PrepareAktorGroupsForScene(), which ties the entry to a scene. Input arrives
// as knob and menu events or through setState() and setVal(). Results are read back through value
// keys, the stored scene, the captured log and the captured writes.
class TestAktorGroup : public QObject
{
    Q_OBJECT
    FnTest::Fixture m_fx;

    // One scene (number 5) over groups of the given types; group g in the scene when its bit
    // is set in members.
    QLuSzenenAktorModel* make(const QList<int>& types, u16_t members, u16_t raw1 = 0)
    {
        Record r(cGui, cParentGui, 1);
        // Two scenes are declared but only scene 0 is filled; scene 1 stays zeroed and serves as a
        // scene without members. Members must stay within the low byte, where groups 0 to 7 have
        // their bits: 0x0006 gives 0x0906, groups 1 and 2. The raw value goes to group 1, at bytes
        // 62 and 63.
        r.counts(2, u8_t(types.size())).scene(0, 5, u16_t(0x0900 | members)).value(0, 1, raw1);
        // The type field has room for ten groups, bytes 46 to 55. An eleventh type would overwrite
        // the configuration byte at 56.
        for (int g = 0; g < types.size(); ++g)
            r.groupType(g, u8_t(types.at(g)));
        // The record never gets texts, so the tests compare titles with strGetTitle() and not with
        // fixed strings.
        auto* pModel = new QLuSzenenAktorModel(m_fx.pHandler, r.bytes, cChannel);
        // As the handler does once it has accepted the model: the groups come then.
        pModel->doInit();
        return pModel;
    }
    // A group entry of type t with the value v, in the open scene or not.
    QLuAktorModel* entry(int type, const QVariant& value, bool boAktiv)
    {
        // Group 0 is only a filler; the type under test is group 1. The record leaves both groups
        // out of the scene, because value and membership are set on the entry just below.
        QLuSzenenAktorModel* pScene = make({0, type}, 0);
        QLuAktorModel* pAktor = pScene->aktorModels().at(1);
        // Given as the displayed type (bool, unsigned or double), so the display tests do not
        // depend on how a raw scene value is decoded.
        pAktor->setWert(value);
        pAktor->setAktiv(boAktiv);
        return pAktor;
    }
    // Takes a temporary event, which lives until the call has returned. The name hides
    // QObject::event() but does not override it, since the parameters differ, so Qt's own event
    // delivery is unaffected.
    static bool event(QLuBasicModel* pModel, QLuEvent&& e) { return pModel->pGetController()->customLuEvent(&e); }
    // States as the tests use them: 0 is the include/exclude icon and 1 its list; 2 is the value
    // icon, 3 the slider and 4 the on/off list. The cast is not checked at run time, so the model
    // must really be a group entry.
    static int state(QLuAktorModel* pAktor)
    {
        return static_cast<QLuAktorController*>(pAktor->pGetController())->iState();
    }

private slots:
    void initTestCase() { m_fx.initTestCase(); }
    // Qt Test runs this before each test function and each data row, and cleanup() after it, so no
    // model or captured write should be carried from one row to the next.
    void init() { m_fx.setUp(); }
    void cleanup() { m_fx.tearDown(); }

    void groupValues_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("boAktiv");
        QTest::addColumn<QString>("status");
        // A QVariant column, because the number's type is part of the expectation: u8_t for
        // percent, unsigned for the 8-bit and 16-bit types, double for K and degrees, int for the
        // switch types.
        QTest::addColumn<QVariant>("percent");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("attribute");
        QTest::newRow("percent 128") << 2 << QVariant(128u) << true << QStringLiteral("50%")
                                     << QVariant::fromValue(u8_t(50)) << 0 << 0;
        // 130 * 100 / 255 is 50.98 and must show as 51, where cutting off the decimals would give
        // 50. The row above, 50.2, must stay at 50.
        QTest::newRow("percent 130 rounds up")
            << 2 << QVariant(130u) << true << QStringLiteral("51%") << QVariant::fromValue(u8_t(51)) << 0 << 0;
        QTest::newRow("percent 255") << 2 << QVariant(255u) << true << QStringLiteral("100%")
                                     << QVariant::fromValue(u8_t(100)) << 0 << 0;
        // The text shows the plain value while the percentage is its share of the range: 200 * 100
        // / 255 is 78.4, expected as 78.
        QTest::newRow("8-bit 200") << 3 << QVariant(200u) << true << QStringLiteral("200") << QVariant(78u) << 0 << 0;
        QTest::newRow("16-bit 65535") << 4 << QVariant(65535u) << true << QStringLiteral("65535") << QVariant(100u) << 0
                                      << 0;
        // The percentage is the position between -5 and 5: (-2.25 + 5) * 100 / 10 = 27.5, not
        // rounded. The text rounds the exact half away from zero, to -2.3.
        QTest::newRow("K -2.25") << 5 << QVariant(-2.25) << true << QStringLiteral("-2.3K") << QVariant(27.5) << 0 << 0;
        // The range starts at -33.5 and is 127 wide, so the percentage is the distance from the
        // lower end divided by 127.
        QTest::newRow("degrees 21.456") << 6 << QVariant(21.456) << true << QStringLiteral("21.5°C")
                                        << QVariant((21.456 + 33.5) * 100.0 / 127.0) << 0 << 0;
        // The switch types have no status text; they show their value through the icon's
        // attribute, 3 for on or down and 1 for off or up.
        QTest::newRow("switch on") << 0 << QVariant(true) << true << QString() << QVariant(100) << 15005 << 3;
        QTest::newRow("switch off") << 0 << QVariant(false) << true << QString() << QVariant(0) << 15005 << 1;
        QTest::newRow("blinds down") << 1 << QVariant(true) << true << QString() << QVariant(100) << 15004 << 3;
        QTest::newRow("blinds up") << 1 << QVariant(false) << true << QString() << QVariant(0) << 15004 << 1;
    }
    void groupValues()
    {
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QFETCH(bool, boAktiv);
        QFETCH(QString, status);
        QFETCH(QVariant, percent);
        QFETCH(int, icon);
        QFETCH(int, attribute);
        QLuAktorModel* pAktor = entry(type, value, boAktiv);
        QCOMPARE(modelKey(pAktor, enKeyStatusText).toString(), status);
        // Key 12409 must give the same text as the general status key, and 12410 below the same
        // icon.
        QCOMPARE(modelKey(pAktor, 12409).toString(), status);
        const QVariant p = modelKey(pAktor, enKeyPercent);
        // Comparing the values alone is not enough: QVariant equality converts between number
        // types, so a u8_t 50 would also match an unsigned 50.
        QCOMPARE(p.typeId(), percent.typeId());
        QCOMPARE(p, percent);
        QCOMPARE(modelKey(pAktor, enKeyStatusIcon).toInt(), icon);
        QCOMPARE(modelKey(pAktor, 12410).toInt(), icon);
        QCOMPARE(modelKey(pAktor, enKeyStatusIconAttr).toInt(), attribute);
        // The page shows the group's own icon.
        QCOMPARE(controllerKey(pAktor, enKeyStatusIcon).toInt(), icon);
    }

    // Out of the scene: the lock icon on the page and nothing of its own.
    void inactiveGroup()
    {
        // With the value true, a member would show icon 15005 with attribute 3, so the zeros below
        // come from the membership alone.
        QLuAktorModel* pAktor = entry(0, true, false);
        QCOMPARE(controllerKey(pAktor, enKeyStatusIcon).toInt(), 12003);
        QCOMPARE(modelKey(pAktor, enKeyStatusIcon).toInt(), 0);
        QCOMPARE(modelKey(pAktor, enKeyStatusIconAttr).toInt(), 0);
        QVariant v;
        QVERIFY(pAktor->doValue(enKeyStatusText, v, cNoSelector).toString().isEmpty());
    }

    void onOffTexts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("off");
        QTest::addColumn<QString>("on");
        QTest::newRow("switch") << 0 << QStringLiteral("Aus") << QStringLiteral("An");
        QTest::newRow("blinds") << 1 << QStringLiteral("Auf") << QStringLiteral("Ab");
        // Only the two switch types name their ends. A percent group leaves these keys empty; its
        // slider labels come from the slider's own keys.
        QTest::newRow("percent") << 2 << QString() << QString();
    }
    void onOffTexts()
    {
        QFETCH(int, type);
        QFETCH(QString, off);
        QFETCH(QString, on);
        QLuAktorModel* pAktor = entry(type, 0u, true);
        // The minimum text stands for false and the maximum text for true.
        QCOMPARE(modelKey(pAktor, enKeyMinText).toString(), off);
        QCOMPARE(modelKey(pAktor, enKeyMaxText).toString(), on);
        QCOMPARE(modelKey(pAktor, enKeyTitle).toString(), pAktor->strGetTitle());
        QCOMPARE(modelKey(pAktor, enKeyOkText).toString(), QStringLiteral("OK"));
    }

    void sliderRanges_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("min");
        QTest::addColumn<QVariant>("max");
        QTest::addColumn<QVariant>("step");
        QTest::addColumn<QString>("minText");
        QTest::addColumn<QString>("maxText");
        // The slider works on the raw range 0 to 255 while its end labels read 0 and 100. One step
        // of 10 is therefore about 4 %.
        QTest::newRow("percent") << 2 << QVariant(0u) << QVariant(255u) << QVariant(10u) << QStringLiteral("0")
                                 << QStringLiteral("100");
        QTest::newRow("8-bit") << 3 << QVariant(0u) << QVariant(255u) << QVariant(1u) << QStringLiteral("0")
                               << QStringLiteral("255");
        // The step is a hundredth of the range without its decimals: 65535 / 100 gives 655.
        QTest::newRow("16-bit") << 4 << QVariant(0u) << QVariant(65535u) << QVariant(655u) << QStringLiteral("0")
                                << QStringLiteral("65535");
        QTest::newRow("K") << 5 << QVariant(-5.0) << QVariant(5.0) << QVariant(0.5) << QStringLiteral("-5.0")
                           << QStringLiteral("5.0");
        QTest::newRow("degrees") << 6 << QVariant(-33.5) << QVariant(93.5) << QVariant(1.0) << QStringLiteral("-33.5")
                                 << QStringLiteral("93.5");
    }
    void sliderRanges()
    {
        QFETCH(int, type);
        QFETCH(QVariant, min);
        QFETCH(QVariant, max);
        QFETCH(QVariant, step);
        QFETCH(QString, minText);
        QFETCH(QString, maxText);
        QLuAktorModel* pAktor = entry(type, 0u, true);
        // Opens the slider page directly. This has to come before the reads, since the title and
        // the slider keys are answered for the current page.
        pAktor->pGetController()->setState(QLuAktorController::enStateValueSlider);
        QCOMPARE(controllerKey(pAktor, cKeySliderMin), min);
        QCOMPARE(controllerKey(pAktor, cKeySliderMax), max);
        QCOMPARE(controllerKey(pAktor, cKeySliderStep), step);
        QCOMPARE(controllerKey(pAktor, cKeySliderMinText).toString(), minText);
        QCOMPARE(controllerKey(pAktor, cKeySliderMaxText).toString(), maxText);
        // The unit stays empty even for K and degrees, although their status texts carry one.
        QCOMPARE(controllerKey(pAktor, cKeySliderUnit).toString(), QString());
        QCOMPARE(controllerKey(pAktor, enKeyTitle).toString(), QStringLiteral("Wert bearbeiten"));
        QCOMPARE(controllerKey(pAktor, enKeyParentTitle).toString(), pAktor->strGetTitle());
    }

    // Two icons; the one of the state is drawn large.
    void iconPage_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("size0");
        QTest::addColumn<int>("size1");
        QTest::addColumn<QString>("text");
        // State 0 enlarges the first icon to 56 and leaves the second at 42; state 2 does the
        // reverse.
        QTest::newRow("include/exclude") << 0 << 56 << 42 << QStringLiteral("Ein/Aus...");
        QTest::newRow("value") << 2 << 42 << 56 << QStringLiteral("Wert bearbeiten...");
    }
    void iconPage()
    {
        QFETCH(int, state);
        QFETCH(int, size0);
        QFETCH(int, size1);
        QFETCH(QString, text);
        QLuAktorModel* pAktor = entry(2, 10u, true);
        pAktor->pGetController()->setState(state);
        QCOMPARE(controllerKey(pAktor, enKeyIconCount).toInt(), 2);
        // The selector picks the icon; the ids stay the same in both states and only the sizes
        // change.
        QCOMPARE(controllerKey(pAktor, enKeyIconId, 0).toInt(), 5042);
        QCOMPARE(controllerKey(pAktor, enKeyIconId, 1).toInt(), 5053);
        QCOMPARE(controllerKey(pAktor, enKeyIconSize, 0).toInt(), size0);
        QCOMPARE(controllerKey(pAktor, enKeyIconSize, 1).toInt(), size1);
        QCOMPARE(controllerKey(pAktor, enKeyFunctionText).toString(), text);
        QCOMPARE(pAktor->pGetController()->enGetView(), enViewGenericFocus);
        const qint64 mark = LogCapture::mark();
        QVariant v;
        // Valid selectors are 0 and 1. The next one must give an invalid value and exactly one
        // error line; the mark taken before keeps earlier log lines out of the count.
        QVERIFY(!static_cast<QLuAktorController*>(pAktor->pGetController())->doValue(enKeyIconId, v, 2).isValid());
        QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeError,
                                   QStringLiteral("DEV_ERROR: wrong sub-key 2 (key 18063)")),
                 1);
    }

    // Turning right on the first icon of a group out of the scene goes on to the next group.
    void turnRightByMembership_data()
    {
        QTest::addColumn<bool>("boAktiv");
        QTest::addColumn<int>("expected");
        QTest::newRow("in the scene") << true << 2;
        QTest::newRow("out of the scene") << false << 0;
    }
    void turnRightByMembership()
    {
        QFETCH(bool, boAktiv);
        QFETCH(int, expected);
        QLuAktorModel* pAktor = entry(2, 10u, boAktiv);
        // The event must be accepted in both cases; only a member moves on to its value icon.
        QVERIFY(event(pAktor, QLuGuiTurnRightEvent(1)));
        QCOMPARE(state(pAktor), expected);
        // A group out of the scene is still in state 0, so there is no second icon to turn back
        // from.
        if (boAktiv) {
            QVERIFY(event(pAktor, QLuGuiTurnLeftEvent(1)));
            QCOMPARE(state(pAktor), 0);
        }
    }

    // "Aktor deaktivieren" clears the group's bit, writes the block, and the page returns.
    void excludeFromScene()
    {
        QLuSzenenAktorModel* pScene = make({0, 2, 4}, 0x0006);
        // Ties the entries to scene 0 and loads their membership. The later edit then has a scene
        // whose bit it can clear.
        pScene->PrepareAktorGroupsForScene(0);
        QLuAktorModel* pAktor = pScene->aktorModels().at(1);
        QVERIFY(pAktor->boIsAktiv());
        QVERIFY(event(pAktor, QLuGuiOperationReleaseKnobEvent(100)));
        // The open list's sub-controller key equals the page state, here 1.
        QCOMPARE(pAktor->pGetController()->iGetActiveSubControllerKey(), 1);
        QCOMPARE(state(pAktor), 1);
        QCOMPARE(controllerKey(pAktor, 1000).toString(), QStringLiteral("Aktor aktivieren"));
        QCOMPARE(controllerKey(pAktor, 1001).toString(), QStringLiteral("Aktor deaktivieren"));
        // True means that the group is in the scene, which is the choice "Aktor aktivieren".
        QCOMPARE(controllerKey(pAktor, enKeyBoolSelection).toBool(), true);
        const qint64 mark = LogCapture::mark();
        QVERIFY(pAktor->pGetController()->setVal(enKeyBoolSelection, false, 1, true));
        QVERIFY(!pScene->boIsAktorInScene(0, 1));
        // Only the bit of group 1 may go: the members change from 0x06 to 0x04 and group 2 stays
        // in.
        QVERIFY(pScene->boIsAktorInScene(0, 2));
        QVERIFY(!pAktor->boIsAktiv());
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeNormal,
                                               QStringLiteral("PersistentSettings: write")),
                 1);
        QVERIFY(event(pAktor, QLuGuiOperationReleaseMenuEvent(100)));
        QCOMPARE(state(pAktor), 0);
        // -1 means that no list or slider is open.
        QCOMPARE(pAktor->pGetController()->iGetActiveSubControllerKey(), -1);
    }

    // The second icon opens the on/off list for the switch types, the slider for the others.
    void valuePageByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("page");
        QTest::newRow("switch") << 0 << 4;
        QTest::newRow("blinds") << 1 << 4;
        QTest::newRow("percent") << 2 << 3;
        QTest::newRow("degrees") << 6 << 3;
    }
    void valuePageByType()
    {
        QFETCH(int, type);
        QFETCH(int, page);
        // The group has to be in the scene, otherwise turning right would not reach the value
        // icon.
        QLuAktorModel* pAktor = entry(type, 0u, true);
        QVERIFY(event(pAktor, QLuGuiTurnRightEvent(1)));
        QVERIFY(event(pAktor, QLuGuiOperationReleaseKnobEvent(100)));
        QCOMPARE(pAktor->pGetController()->iGetActiveSubControllerKey(), page);
        QCOMPARE(state(pAktor), page);
        QVERIFY(event(pAktor, QLuGuiOperationReleaseMenuEvent(100)));
        // The menu key returns to the icon the page was opened from, state 2, not to the first
        // one.
        QCOMPARE(state(pAktor), 2);
    }

    // A percent group's entry and its slider at 50 %, and the on/off list of a switching group.
    void screenshots()
    {
        QLuAktorModel* pPercent = entry(2, 128u, true);
        QLuGenericFocusDlgView page(nullptr, enViewGenericFocus);
        QHash<QString, sDrawnPix_t> pix;
        QVERIFY(!FnTest::drawPage(page, pPercent->pGetController(), QStringLiteral("szene-group-entry"),
                                  FnTest::dialogPageSize(), &pix)
                     .isNull());
        // Both icons must have been drawn, not only the enlarged one.
        QVERIFY(pix.contains(QStringLiteral("Icon0")) && pix.contains(QStringLiteral("Icon1")));
        QVERIFY(event(pPercent, QLuGuiTurnRightEvent(1)));
        QVERIFY(event(pPercent, QLuGuiOperationReleaseKnobEvent(100)));
        QCOMPARE(state(pPercent), 3);
        QLuDimmDlgView slider(nullptr);
        QVERIFY(!FnTest::drawPage(slider, pPercent->pGetController(), QStringLiteral("szene-group-slider")).isNull());

        // A second entry is needed, because a percent group opens the slider and never the on/off
        // list.
        QLuAktorModel* pSwitch = entry(0, true, true);
        QVERIFY(event(pSwitch, QLuGuiTurnRightEvent(1)));
        QVERIFY(event(pSwitch, QLuGuiOperationReleaseKnobEvent(100)));
        QCOMPARE(state(pSwitch), 4);
        QLuSimpleListView onOff(nullptr);
        QVERIFY(!FnTest::drawPage(onOff, pSwitch->pGetController(), QStringLiteral("szene-group-on-off"),
                                  FnTest::listPageSize())
                     .isNull());
    }

    // An edited value is stored in the scene's raw form, sent unconfirmed on the memo object
    // and written to the block.
    void editedValueStoredAndSent_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("raw");
        QTest::addColumn<QByteArray>("sent");
        // The byte sent is the raw value, 0x82 for 130, not the 51 shown on the page. The key is
        // cast to int because the rows draw on two enums and the column is declared as int.
        QTest::newRow("percent 130") << 2 << int(cKeySliderValue) << QVariant(130u) << 130 << QByteArray("\x82", 1);
        QTest::newRow("16-bit 1000") << 4 << int(cKeySliderValue) << QVariant(1000u) << 1000
                                     << QByteArray("\x03\xE8", 2);
        // 0x0C33 holds the exponent 1 in bits 11 to 14 and 0x433 = 1075 in the low 11 bits: 1075 *
        // 0.01 * 2 = 21.5.
        QTest::newRow("degrees 21.5") << 6 << int(cKeySliderValue) << QVariant(21.5) << 0x0C33
                                      << QByteArray("\x0C\x33", 2);
        QTest::newRow("switch on") << 0 << int(enKeyBoolSelection) << QVariant(true) << 1 << QByteArray("\x01", 1);
    }
    void editedValueStoredAndSent()
    {
        QFETCH(int, type);
        QFETCH(int, key);
        QFETCH(QVariant, value);
        QFETCH(int, raw);
        QFETCH(QByteArray, sent);
        QLuSzenenAktorModel* pScene = make({0, type}, 0x0002);
        pScene->PrepareAktorGroupsForScene(0);
        QLuAktorModel* pAktor = pScene->aktorModels().at(1);
        // The page has to fit the key: 3 is the slider for the slider value, 4 the on/off list for
        // the selection.
        pAktor->pGetController()->setState(key == cKeySliderValue ? 3 : 4);
        // Discards whatever was sent while the models were set up, so that the count below covers
        // only the edit.
        m_fx.takeWrites();
        const qint64 mark = LogCapture::mark();
        QVERIFY(pAktor->pGetController()->setVal(key, value, 3, true));
        // Memory 0 is the scene the entries were prepared for, and index 1 is the edited group.
        QCOMPARE(int(pScene->pGetLightsceneMemory(0)->m_usWertMemoObj[1]), raw);
        const QList<FakeControllayer::Sent> writes = m_fx.takeWrites();
        QCOMPARE(writes.size(), 1);
        // Index 5 is the memo object of group 1, the same index that memoTelegramOnlyLogged()
        // reports.
        QCOMPARE(writes.at(0).index, 5);
        QCOMPARE(writes.at(0).data, sent);
        QVERIFY(!FnTest::boConfirmed(writes.at(0)));
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeNormal,
                                               QStringLiteral("PersistentSettings: write")),
                 1);
        // The page reads back the entry's typed value, 21.5 for degrees, not the raw 0x0C33.
        QCOMPARE(controllerKey(pAktor, key), pAktor->vGetWert());
    }

    // The scene hands each entry its value, membership and scene, and starts the page over.
    void prepareForScene()
    {
        // The members 0x0005 are groups 0 and 2. Group 1 holds 77 but is not a member, which shows
        // that value and membership are loaded independently.
        QLuSzenenAktorModel* pScene = make({0, 2, 6}, 0x0005, 77);
        QLuAktorModel* pAktor = pScene->aktorModels().at(1);
        // Moves the page off its start state, so that the return to 0 after preparing can be seen.
        pAktor->pGetController()->setState(2);
        pScene->PrepareAktorGroupsForScene(0);
        QCOMPARE(pAktor->vGetWert(), QVariant(77u));
        QVERIFY(!pAktor->boIsAktiv());
        QVERIFY(pScene->aktorModels().at(2)->boIsAktiv());
        QCOMPARE(state(pAktor), 0);
        // Scene 1 is zeroed in the record, so nothing of scene 0 may remain: the value falls back
        // to 0 and group 2 is no longer a member.
        pScene->PrepareAktorGroupsForScene(1);
        QCOMPARE(int(pAktor->u8GetSzenenIndex()), 1);
        QCOMPARE(pAktor->vGetWert(), QVariant(0u));
        QVERIFY(!pScene->aktorModels().at(2)->boIsAktiv());
    }

    // The menu key leaves the entries to the scene page's "Aktionen bearbeiten...".
    void menuKeyBackToScenePage()
    {
        QLuSzenenAktorModel* pScene = make({0, 2}, 0x0003);
        QLuAktorModel* pAktor = pScene->aktorModels().at(1);
        pScene->pGetController()->setState(8);
        // No list or slider is open on this page, so the menu key leaves the entry instead of
        // closing a sub-page.
        pAktor->pGetController()->setState(2);
        event(pAktor, QLuGuiOperationReleaseMenuEvent(100));
        QCOMPARE(state(pAktor), 0);
        // The scene page was put in state 8 above and must now be in menu state 7, while the entry
        // itself starts over at 0.
        QCOMPARE(pScene->controller().iMenuState(), 7);
    }

    // A bus value on the memo object is only logged: the entry edits the stored value.
    void memoTelegramOnlyLogged()
    {
        QLuSzenenAktorModel* pScene = make({0, 2}, 0x0003);
        pScene->PrepareAktorGroupsForScene(0);
        QLuAktorModel* pAktor = pScene->aktorModels().at(1);
        const qint64 mark = LogCapture::mark();
        // Reports a change on the memo object of group 1 while the entry does not have the focus.
        pAktor->pGetController()->updatedDataByModel(5);
        QCOMPARE(LogCapture::count(mark, enLogItemSzenenAktor, enLogModeVerbose,
                                   QStringLiteral("Model hat keinen Focus. Wertaenderung wird nicht uebernommen")),
                 1);
        QCOMPARE(pAktor->vGetWert(), QVariant(0u));
    }
};

// Creates the application object that the drawn views need and runs all private slots. The moc
// file is included below because a Q_OBJECT class defined in a source file needs its generated
// code in the same file.
QTEST_MAIN(TestAktorGroup)
#include "tst_aktorgroup.moc"

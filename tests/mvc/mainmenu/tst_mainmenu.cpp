// The circle main menu's model and controller on a real model handler: rotating with
// wrap-around, the focus set from elsewhere, the knob held back while the circle turns,
// the nine entries the circle has places for, title, icons and language.
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "ipc/events/LuGuiEvents.h"
#include "mvc/LuFunctionFamilies.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/mainmenu/LuMainMenuMVC.h"
#include "mvc/mainmenu/LuMainMenuView.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"
#include "util/LuConfigBuilder.h"
#include "util/LuSettings.h"

namespace {
// Entry i of the circle gets GuiId 1000 + i, so the GuiIds expected in log messages can be
// computed from the position.
enum : GuiId_t { cFirstEntryGuiId = 1000 };

// Stands in for the title line: it only has to take a controller, so the tests can see whose title
// is shown. It paints nothing.
class TitleView : public QLuBasicView
{
    Q_OBJECT
public:
    TitleView()
        : QLuBasicView(nullptr)
    { }
    enView_t enGetView() const override { return enViewTitleLine; }
    const char* pszGetViewName() const override { return "Title"; }
    void doPaint() override { }
};

// A model handler whose view handler is a small table of views: linking a controller with
// its view offers it the other views, as the view tree does.
class MenuHandler : public QLuModelHandler
{
    Q_OBJECT
public:
    MenuHandler()
        : QLuModelHandler(nullptr)
    { }
    QLuBasicView* pGetView(enView_t id) override { return m_views.value(id, nullptr); }
    // Links controller and view only if they are not linked yet, and then offers the controller
    // the ids of the other views in the table; this is how the main menu's controller comes to the
    // title line. setView() and updateData(-1) run each time, also for a link that already stood.
    // A missing view or controller ends the call without effect.
    void linkAndShow(QLuBasicController* pController, enView_t id) override
    {
        QLuBasicView* pView = pGetView(id);
        if (!pView || !pController)
            return;
        if (pView->pGetController() != pController) {
            pView->setController(pController);
            for (auto it = m_views.cbegin(); it != m_views.cend(); ++it)
                if (it.value() != pView)
                    pController->attachView(it.key());
        }
        pController->setView(pView);
        pView->updateData(-1);
    }
    QMap<enView_t, QLuBasicView*> m_views;
};

// Builds the configuration block of a circle list titled Hauptmenue. A language of 0 means that
// the block names none.
QByteArray circleBlock(GuiId_t guiId, u16_t language)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray record;
    return QLuListMenuModel::pBuildConfig(builder, record, QLuListMenuModel::cAppIdList, guiId, 0, 0, 0,
                                          QStringLiteral("Hauptmenue"), language, 0, QLuListMenuModel::enListTypeCircle,
                                          0, enColorSchemeNeutral);
}

// One icon per entry, indexed by its position, so build() can create at most twelve entries.
const IconId_t cIcons[] = {enPixKmSystem, enPixKmLight,   enPixKmBlind,  enPixKmTimer, enPixKmTempc,  enPixKmWindow,
                           enPixKmDoor,   enPixKmMessage, enPixKmCamera, enPixKmEmail, enPixKmExtras, enPixKmMp3};
}

class tst_mainmenu : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    MenuHandler* m_pHandler = nullptr;
    TitleView* m_pTitle = nullptr;
    QLuMainMenuView* m_pMenuView = nullptr;
    QLuMainSelectedView* m_pSelectedView = nullptr;
    QLuMainMenuModel* m_pMenu = nullptr;
    // Entries in the order of their positions, so at(i) is the one at place i. Pointers only:
    // cleanup() empties the list and deletes none of them itself.
    QList<QLuListMenuModel*> m_entries;

    // Asked from the handler instead of being fixed here, because the menu and the parent GuiId in
    // its entries must agree.
    GuiId_t mainMenuGuiId() const
    {
        QVariant v;
        return GuiId_t(m_pHandler->value(enSysKeyMainMenuGuiId, v, cNoSelector).toUInt());
    }

    // Null if the model has a controller of another type; identity() checks for that, and the
    // other tests rely on it.
    QLuMainMenuController* controller() const
    {
        return qobject_cast<QLuMainMenuController*>(m_pMenu->pGetController());
    }

    // A main menu with this many lists as entries, configured as the model handler does it.
    void build(int entries, u16_t language = 0x2A52)
    {
        m_pMenu = static_cast<QLuMainMenuModel*>(
            QLuMainMenuModel::pGetInstance(circleBlock(mainMenuGuiId(), language), QLuModelHandler::cChannelLocal));
        QVERIFY(m_pHandler->boRegisterLocalModel(m_pMenu));
        for (int i = 0; i < entries; ++i) {
            auto* pEntry = new QLuListMenuModel(m_pHandler, GuiId_t(cFirstEntryGuiId + i), mainMenuGuiId(), u8_t(i),
                                                QStringLiteral("Liste %1").arg(i), 0, cIcons[i], false,
                                                QLuListMenuModel::enListTypeZoomed, enColorSchemeNeutral);
            QVERIFY(m_pHandler->boRegisterLocalModel(pEntry));
            pEntry->SetParentModel(m_pMenu);
            m_entries.append(pEntry);
        }
        // Runs after the loop, because the check of nine places needs the complete set of entries.
        // The controller's doInit() then puts the position to 0.
        m_pMenu->checkConfig();
        m_pMenu->doInit();
        m_pMenu->pGetController()->doInit();
    }

    QLuBasicModel* focused() const { return m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused); }
    int focusPos() const { return controller()->u8GetFocusPos(); }

    // Sends one turn step through the handler, as the knob would. While the circle holds the
    // handler busy the step is queued instead of carried out, so a test that wants two moves must
    // call finishRotation() in between. The cast gives both branches of the conditional a common
    // pointer type.
    bool turn(bool boLeft)
    {
        QLuGuiTurnLeftEvent left(1);
        QLuGuiTurnRightEvent right(1);
        return m_pHandler->customOperationEvent(boLeft ? static_cast<QLuEvent*>(&left) : &right);
    }

    // The rotation runs to its end and the pause after it is over.
    void finishRotation()
    {
        // The timers are set too long to fire during a test, so the steps are made by hand. After
        // a turn without movement neither condition holds and nothing happens.
        while (m_pMenuView->boIsRotating())
            m_pMenuView->moveIcons();
        if (m_pMenuView->boIsPausing())
            m_pMenuView->minDisplayTimeOver();
    }

private slots:
    void initTestCase()
    {
        LogCapture::install();
        QVERIFY(m_dir.isValid());
        // Must come before pGetIniSettings(), so that the values below go to the temporary folder.
        useSettingsFolder(m_dir.path());
        registerFunctionFamilies();
        QSettings* pIni = pGetIniSettings();
        // Queued knob events must not grow too old while a slow test machine works them off;
        // no timer of the circle fires while a test runs, the steps are driven by hand.
        pIni->setValue(QStringLiteral("ModelHandler/u32EventLiveTime"), 600000);
        pIni->setValue(QStringLiteral("MainMenuView/u16RotationTime"), 50000);
        pIni->setValue(QStringLiteral("MainMenuView/u16MinDispTime"), 40000);
    }

    // Runs before every test function and data row, so handler, views and focus start fresh. The
    // menu itself is still missing: a test calls build() or registers a model of its own.
    void init()
    {
        m_pHandler = new MenuHandler;
        m_pTitle = new TitleView;
        m_pMenuView = new QLuMainMenuView(nullptr);
        m_pMenuView->resize(320, 173);
        m_pSelectedView = new QLuMainSelectedView(nullptr);
        m_pSelectedView->resize(320, 25);
        m_pHandler->m_views.insert(enViewTitleLine, m_pTitle);
        m_pHandler->m_views.insert(enViewMainMenu, m_pMenuView);
        m_pHandler->m_views.insert(enViewMainSelected, m_pSelectedView);
    }

    void cleanup()
    {
        // The views let go of their controllers while those still exist; deleting the handler
        // before that would leave the views pointing at controllers that are gone. The views are
        // deleted last, since the handler's table refers to them.
        for (QLuBasicView* pView : {static_cast<QLuBasicView*>(m_pTitle), static_cast<QLuBasicView*>(m_pMenuView),
                                    static_cast<QLuBasicView*>(m_pSelectedView)})
            pView->setController(nullptr);
        delete m_pHandler;
        delete m_pTitle;
        delete m_pMenuView;
        delete m_pSelectedView;
        m_entries.clear();
        m_pMenu = nullptr;
    }

    void identity()
    {
        build(2);
        QVERIFY(controller());
        QCOMPARE(m_pMenu->enGetModelKind(), QLuBasicModel::enModelKindCircleList);
        QCOMPARE(m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelMainMenu), m_pMenu);
        QCOMPARE(m_pMenu->GetFunctionCode(), FunctionCode_t(0xC019));
        QCOMPARE(m_pMenu->GetGuiId(), mainMenuGuiId());
        QVERIFY(!m_pMenu->boHasFeature(QLuBasicModel::enFeatureFocus));
        QVERIFY(!m_pMenu->boHasFeature(QLuBasicModel::enFeatureParent));
        QVERIFY(m_pMenu->boHasFeature(QLuBasicModel::enFeatureChilds));
        QVERIFY(m_pMenu->boHasFeature(QLuBasicModel::enFeaturePinCode));
        QCOMPARE(controller()->enGetView(), enViewMainMenu);
        QCOMPARE(controller()->enGetSecondView(), enViewMainSelected);
        QVariant v;
        // Key 102 is answered with an empty text. Checking isValid() in addition tells this from a
        // key that was not answered at all, where toString() would be empty too.
        QCOMPARE(m_pMenu->value(102, v, cNoSelector, true).toString(), QString());
        QVERIFY(v.isValid());
        QCOMPARE(m_pMenu->value(100, v, cNoSelector, true).toString(), QStringLiteral("Hauptmenue"));
    }

    // The handler's own main menu: the circle block in German, titled by the handler's text.
    void standardMainMenu()
    {
        // pCreateStd() takes the key of a handler text instead of the text itself. The expected
        // title is therefore fetched from the handler below and not written out.
        QLuMainMenuModel* pStd = QLuMainMenuModel::pCreateStd(mainMenuGuiId(), QLuModelHandler::enMhKeyTitleCircleMenu);
        QVERIFY(m_pHandler->boRegisterLocalModel(pStd));
        m_pMenu = pStd;
        QCOMPARE(pStd->u16GetChannel(), u16_t(QLuModelHandler::cChannelLocal));
        QCOMPARE(pStd->strGetLanguage(), QStringLiteral("de_DE"));
        QCOMPARE(pStd->enGetListType(), QLuListMenuModel::enListTypeCircle);
        QCOMPARE(pStd->iGetTitleKey(), int(QLuModelHandler::enMhKeyTitleCircleMenu));
        QVariant text;
        m_pHandler->value(QLuModelHandler::enMhKeyTitleCircleMenu, text, cNoSelector);
        QVariant v;
        QCOMPARE(pStd->value(100, v, cNoSelector, true).toString(), text.toString());
    }

    void rotation_data()
    {
        QTest::addColumn<int>("children");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("left");
        QTest::addColumn<int>("to");
        QTest::newRow("1 right stays") << 1 << 0 << false << 0;
        QTest::newRow("1 left stays") << 1 << 0 << true << 0;
        QTest::newRow("3 right 0 to 1") << 3 << 0 << false << 1;
        // With n = min(children, 9), a right turn leads to (from + 1) % n and a left turn to (from
        // + n - 1) % n: from 0 of 3 to the left gives (0 + 3 - 1) % 3 = 2.
        QTest::newRow("3 right wraps 2 to 0") << 3 << 2 << false << 0;
        QTest::newRow("3 left wraps 0 to 2") << 3 << 0 << true << 2;
        QTest::newRow("3 left 2 to 1") << 3 << 2 << true << 1;
        QTest::newRow("9 right wraps 8 to 0") << 9 << 8 << false << 0;
        QTest::newRow("9 left wraps 0 to 8") << 9 << 0 << true << 8;
        QTest::newRow("9 right 4 to 5") << 9 << 4 << false << 5;
        // Twelve entries, nine places: the turn wraps at 9, so 8 is followed by 0 and not by the
        // tenth entry.
        QTest::newRow("12 right wraps after the ninth") << 12 << 8 << false << 0;
        QTest::newRow("12 left wraps to the ninth") << 12 << 0 << true << 8;
        QTest::newRow("12 right 7 to 8") << 12 << 7 << false << 8;
    }

    void rotation()
    {
        QFETCH(int, children);
        QFETCH(int, from);
        QFETCH(bool, left);
        QFETCH(int, to);
        build(children);
        m_pHandler->setFocus(m_entries.at(from), true);
        QCOMPARE(focusPos(), from);
        // Menu view and title line belong to the main menu's controller, the name below the circle
        // to that of the focused entry.
        QCOMPARE(m_pMenuView->pGetController(), m_pMenu->pGetController());
        QCOMPARE(m_pSelectedView->pGetController(), m_entries.at(from)->pGetController());
        QCOMPARE(m_pTitle->pGetController(), m_pMenu->pGetController());
        QCOMPARE(m_pMenuView->iGetEntryCount(), qMin(children, 9));
        const bool boMoves = children > 1;

        QVERIFY(turn(left));
        QCOMPARE(focusPos(), to);
        QCOMPARE(focused(), m_entries.at(to));
        QCOMPARE(m_pSelectedView->pGetController(), m_entries.at(to)->pGetController());
        QCOMPARE(m_pMenuView->pGetController(), m_pMenu->pGetController());
        QVariant v;
        QCOMPARE(controller()->value(18066, v, cNoSelector, true).toInt(), to);
        // The direction is reported as left only for a real move: with a single entry the answer
        // is false even after a left turn.
        QCOMPARE(controller()->value(10102, v, cNoSelector, true).toBool(), boMoves && left);
        QCOMPARE(m_pMenu->pGetCurrentChild(), m_entries.at(to));
        // Only a real move animates, and holds the knob back meanwhile.
        QCOMPARE(m_pMenuView->boIsRotating(), boMoves);
        QCOMPARE(m_pHandler->boIsBusy(), boMoves);
        QCOMPARE(m_pSelectedView->boGetShowText(), !boMoves);
        finishRotation();
        QVERIFY(!m_pHandler->boIsBusy());
        QVERIFY(m_pSelectedView->boGetShowText());
        QCOMPARE(focusPos(), to);
    }

    // The model handler focusing an entry directly moves the position without animation; an
    // entry the circle has no place for is not taken.
    void focusFromElsewhere_data()
    {
        QTest::addColumn<int>("children");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("position");
        QTest::newRow("3, entry 2") << 3 << 2 << 2;
        QTest::newRow("9, entry 8") << 9 << 8 << 8;
        QTest::newRow("12, entry 8") << 12 << 8 << 8;
        QTest::newRow("12, entry 9 not shown") << 12 << 9 << 1;
        QTest::newRow("12, entry 11 not shown") << 12 << 11 << 1;
    }

    void focusFromElsewhere()
    {
        QFETCH(int, children);
        QFETCH(int, target);
        QFETCH(int, position);
        build(children);
        // Starts at 1 and not at 0, so that a refused entry can be told from a position reset to
        // 0.
        m_pHandler->setFocus(m_entries.at(1), true);
        QCOMPARE(focusPos(), 1);
        const qint64 mark = LogCapture::mark();
        m_pHandler->setFocus(m_entries.at(target), true);
        QCOMPARE(focusPos(), position);
        QVERIFY(!m_pMenuView->boIsRotating());
        QVERIFY(!m_pHandler->boIsBusy());
        QCOMPARE(
            LogCapture::countStartingWith(mark, enLogItemController, enLogModeWarning,
                                          QStringLiteral("WARNING: ChildSetFocus to GuiId %1 at position %2, which "
                                                         "the main menu does not show")
                                              .arg(cFirstEntryGuiId + target)
                                              .arg(target)),
            target >= 9 ? 1 : 0);
        // Once the handler is done, the entry the circle shows selected holds the focus and
        // its name is shown below the circle.
        QCoreApplication::sendPostedEvents(controller(), QEvent::MetaCall);
        // The call above delivers just the queued method calls of the controller. The focus is put
        // back that way, after setFocus() has returned, so a check of focused() before it could
        // still find the refused entry.
        QCOMPARE(focused(), m_entries.at(position));
        QCOMPARE(m_pSelectedView->pGetController(), m_entries.at(position)->pGetController());
        QCOMPARE(focusPos(), position);
        // The next turn starts from the shown position: from 1 of 12 to 2, from 8 of 9 to 0.
        QVERIFY(turn(false));
        QCOMPARE(focusPos(), (position + 1) % qMin(children, 9));
    }

    // The model handler tells the main menu whenever one of its entries gets, loses, suspends or
    // resumes the focus: each key is taken without a record, and only 800 moves the selection.
    void focusKeysAreTaken_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("position");
        QTest::newRow("800 set") << 800 << 2;
        QTest::newRow("801 cleared") << 801 << 1;
        QTest::newRow("802 suspended") << 802 << 1;
        QTest::newRow("803 resumed") << 803 << 1;
    }

    void focusKeysAreTaken()
    {
        QFETCH(int, key);
        QFETCH(int, position);
        build(3);
        m_pHandler->setFocus(m_entries.at(1), true);
        const qint64 mark = LogCapture::mark();
        // The value sent is the GuiId of entry 2 while entry 1 is selected, so a change of
        // position can only come from the key under test.
        QVERIFY(controller()->setVal(key, int(m_entries.at(2)->GetGuiId()), cNoSelector, true));
        QCOMPARE(focusPos(), position);
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDevError, enLogModeError, QStringLiteral("DEV_ERROR")),
                 0);
    }

    // A turn made while the circle turns waits for the rotation and its pause, then turns on.
    void busyDuringAnimation()
    {
        build(4);
        m_pHandler->setFocus(m_entries.at(0), true);
        QVERIFY(turn(false));
        QVERIFY(m_pHandler->boIsBusy());
        QVERIFY(m_pMenuView->boIsRotating());
        // The turn itself already makes the first step, so the offset is 1 before moveIcons() is
        // called by hand.
        QCOMPARE(m_pMenuView->iGetRotationOffset(), 1);
        QVERIFY(!m_pSelectedView->boGetShowText());

        turn(false);
        QCOMPARE(m_pHandler->iGetQueuedEventCount(), 1);
        QCOMPARE(focusPos(), 1);

        // The layouts are indexed by entry count minus one, so index 3 belongs to four entries.
        const int S = QLuMainMenuView::config().aLayout[3].ucStepCount;
        // S - 1 calls of moveIcons() complete the rotation, as the first step was made by the
        // turn. With S = 5 the offsets seen are 1 to 4, then the circle stands still. doIdle()
        // must leave the queued turn alone in between.
        for (int k = 1; k < S; ++k) {
            QCOMPARE(m_pMenuView->iGetRotationOffset(), k);
            QVERIFY(m_pHandler->boIsBusy());
            m_pHandler->doIdle();
            QCOMPARE(m_pHandler->iGetQueuedEventCount(), 1);
            m_pMenuView->moveIcons();
        }
        // The last step: the name is back, the pause still holds the knob.
        QVERIFY(!m_pMenuView->boIsRotating());
        QVERIFY(m_pMenuView->boIsPausing());
        QVERIFY(m_pSelectedView->boGetShowText());
        QVERIFY(m_pHandler->boIsBusy());
        m_pHandler->doIdle();
        QCOMPARE(m_pHandler->iGetQueuedEventCount(), 1);
        QCOMPARE(focusPos(), 1);

        // Releases the handler, but does not yet work off the queue; that is left to the next
        // doIdle(), which carries out the waiting turn and starts a new rotation to position 2.
        m_pMenuView->minDisplayTimeOver();
        QVERIFY(!m_pHandler->boIsBusy());
        m_pHandler->doIdle();
        QCOMPARE(m_pHandler->iGetQueuedEventCount(), 0);
        QCOMPARE(focusPos(), 2);
        QCOMPARE(focused(), m_entries.at(2));
        QVERIFY(m_pMenuView->boIsRotating());
        QVERIFY(m_pHandler->boIsBusy());
        finishRotation();
        QVERIFY(!m_pHandler->boIsBusy());
        QCOMPARE(focusPos(), 2);
    }

    // Leaving the main menu in the middle of a rotation must not leave the knob blocked.
    void detachWhileRotating_data()
    {
        QTest::addColumn<bool>("duringPause");
        QTest::newRow("rotating") << false;
        QTest::newRow("pausing") << true;
    }

    void detachWhileRotating()
    {
        QFETCH(bool, duringPause);
        build(3);
        m_pHandler->setFocus(m_entries.at(0), true);
        QVERIFY(turn(true));
        // Finishes the rotation but not the pause after it, which holds the handler busy as well.
        if (duringPause) {
            while (m_pMenuView->boIsRotating())
                m_pMenuView->moveIcons();
        }
        QVERIFY(m_pHandler->boIsBusy());
        // Taking the controller away must end rotation and pause and free the handler, because the
        // view then has no controller left through which a later step could do it.
        m_pMenuView->setController(nullptr);
        QVERIFY(!m_pHandler->boIsBusy());
        QVERIFY(!m_pMenuView->boIsRotating());
        QVERIFY(!m_pMenuView->boIsPausing());
        QVERIFY(turn(true));
        // Two left turns from 0 of 3: first to 2, then to 1. The second counts at once, which
        // shows that it was not queued.
        QCOMPARE(focusPos(), 1);
    }

    void commands()
    {
        build(0);
        controller()->doCommand(0);
        QVERIFY(m_pHandler->boIsBusy());
        controller()->doCommand(1);
        QVERIFY(!m_pHandler->boIsBusy());
        // Without a selected entry the name commands reach nobody; others are ignored.
        const qint64 mark = LogCapture::mark();
        controller()->doCommand(10201);
        controller()->doCommand(10203);
        controller()->doCommand(2);
        QVERIFY(!m_pHandler->boIsBusy());
        QCOMPARE(LogCapture::since(mark).size(), 0);
        // No entry to turn to: the turn is taken without effect.
        QVERIFY(controller()->customLuEvent(std::make_unique<QLuGuiTurnRightEvent>(1).get()));
        QCOMPARE(focusPos(), 0);
    }

    void entryIcons()
    {
        build(3);
        QVariant v;
        // The selector is the position in the circle; the answer is the icon of the entry there.
        // Position 5 of three entries and a missing selector both give 0.
        QCOMPARE(controller()->value(5302, v, 1, true).toInt(), int(cIcons[1]));
        QCOMPARE(controller()->value(5302, v, 2, true).toInt(), int(cIcons[2]));
        // No entry at the position: the list's own answer.
        QCOMPARE(controller()->value(5302, v, 5, true).toInt(), 0);
        QCOMPARE(controller()->value(5302, v, cNoSelector, true).toInt(), 0);
    }

    // Inside a list entered from the main menu the title line shows that list's title.
    void titleWhileInsideAList()
    {
        build(2);
        auto* pInner =
            new QLuListMenuModel(m_pHandler, GuiId_t(2000), GuiId_t(cFirstEntryGuiId), 0, QStringLiteral("Innen"), 0, 0,
                                 false, QLuListMenuModel::enListTypeZoomed, enColorSchemeNeutral);
        QVERIFY(m_pHandler->boRegisterLocalModel(pInner));
        pInner->SetParentModel(m_entries.at(0));
        m_pHandler->setFocus(m_entries.at(0), true);
        QVariant v;
        QCOMPARE(m_pMenu->value(100, v, cNoSelector, true).toString(), QStringLiteral("Hauptmenue"));
        m_pHandler->setFocus(pInner, true);
        // The main menu gives up its own title here, yet with a valid empty string, so the request
        // still counts as answered.
        QCOMPARE(m_pMenu->value(100, v, cNoSelector, true).toString(), QString());
        QVERIFY(v.isValid());
        QCOMPARE(m_pMenu->value(102, v, cNoSelector, true).toString(), QString());
    }

    void language_data()
    {
        QTest::addColumn<int>("languageId");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("expected");
        QTest::newRow("block in German sets the system language")
            << 0x2A52 << QStringLiteral("en_GB") << QStringLiteral("de_DE");
        QTest::newRow("block without language adopts it") << 0 << QStringLiteral("fr_FR") << QStringLiteral("fr_FR");
    }

    void language()
    {
        QFETCH(int, languageId);
        QFETCH(QString, system);
        QFETCH(QString, expected);
        // Must happen before build(), because the menu settles its language while being
        // configured. A block with a language passes it on to the system; one without takes over
        // what the system has.
        QVERIFY(m_pHandler->setVal(enSysKeySysLanguage, system, 1));
        build(1, u16_t(languageId));
        QVariant v;
        QCOMPARE(m_pHandler->value(enSysKeySysLanguage, v, cNoSelector).toString(), expected);
        QCOMPARE(m_pMenu->value(5301, v, cNoSelector, true).toString(), expected);
        // Another system language later on does not change what the main menu adopted.
        QVERIFY(m_pHandler->setVal(enSysKeySysLanguage, QStringLiteral("it_IT"), 1));
        QCOMPARE(m_pMenu->value(5301, v, cNoSelector, true).toString(), expected);
    }

    // The circle has places for nine entries; further ones are reported when configured.
    void moreThanNineEntries_data()
    {
        QTest::addColumn<int>("children");
        QTest::addColumn<int>("errors");
        QTest::newRow("9") << 9 << 0;
        // One error for each entry from position 9 on, so 12 entries give 3.
        QTest::newRow("10") << 10 << 1;
        QTest::newRow("12") << 12 << 3;
    }

    void moreThanNineEntries()
    {
        QFETCH(int, children);
        QFETCH(int, errors);
        const qint64 mark = LogCapture::mark();
        build(children);
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemConfig, enLogModeSysError,
                                               QStringLiteral("CONFIG_ERROR: main menu shows at most 9 entries")),
                 errors);
        // Position and GuiId are checked for each unreachable entry: position 9 goes with GuiId
        // 1009.
        for (int pos = 9; pos < children; ++pos)
            QCOMPARE(LogCapture::countStartingWith(
                         mark, enLogItemConfig, enLogModeSysError,
                         QStringLiteral("CONFIG_ERROR: main menu shows at most 9 entries; entry at position %1 is not "
                                        "reachable (GuiId: %2;")
                             .arg(pos)
                             .arg(cFirstEntryGuiId + pos)),
                     1);
        QCOMPARE(controller()->iReachableEntries(), qMin(children, 9));
        // A full round of right turns visits the shown entries only, and the circle draws them.
        m_pHandler->setFocus(m_entries.at(0), true);
        QList<int> visited;
        // Ten turns for nine places, so the list shows the wrap from 8 to 0 and goes one beyond
        // it. Without finishRotation() the second turn would only be queued.
        for (int i = 0; i < 10; ++i) {
            QVERIFY(turn(false));
            finishRotation();
            visited.append(focusPos());
        }
        QCOMPARE(visited, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 0, 1}));
        QCOMPARE(m_pMenuView->iGetEntryCount(), 9);
    }

    // Only the controller's position is checked, not who holds the focus. build() has called
    // doInit() before, so this covers a repeated call.
    void doInitResetsThePosition()
    {
        build(3);
        m_pHandler->setFocus(m_entries.at(2), true);
        QCOMPARE(focusPos(), 2);
        controller()->doInit();
        QCOMPARE(focusPos(), 0);
    }
};

QTEST_MAIN(tst_mainmenu)
#include "tst_mainmenu.moc"

// The list menu controller with a real model handler: knob turns move the focus from entry to
// entry without wrap-around, a knob release enters a list, the menu key returns to it, the keys
// of the list view and the focus-area geometry, key 800, the display language on entering, and
// the dummy list that holds the primary function.
#include <QTemporaryDir>
#include <QtTest>

#include "ipc/events/LuGuiEvents.h"
#include "mvc/LuFunctionFamilies.h"
#include "mvc/list/LuDirectList.h"
#include "mvc/list/tst_listsupport.h"
#include "mvc/system/LuSystemModel.h"
#include "support/PlainLocalModel.h"

using namespace ListTest;

namespace {
// GUI ids of the test tree. The entry at position i gets cFirstEntry + i, so E3 is 614; ids from
// 611 upwards have to stay free for entries.
enum : GuiId_t { cTop = 600, cList = 610, cFirstEntry = 611 };
}

// A test calls build() for a tree of models, puts the focus on one of them with setFocus() and
// then sends input events to whichever model has the focus. The outcome is read from the focused
// model, from the focus calls in records(), from the keys of the list controller and from the
// captured log.
class TstListController : public QObject
{
    Q_OBJECT
private slots:
    // The settings live in a temporary directory that goes away with the test object.
    void initTestCase() { initSettings(m_dir); }
    void init();
    void cleanup();

    void turns_data();
    void turns();
    void releaseEntersList_data();
    void releaseEntersList();
    void menuKeyReturns();
    void viewKeys_data();
    void viewKeys();
    void scrollbar_data();
    void scrollbar();
    void geometry();
    void movedForward();
    void focusFromElsewhere();
    void focusToForeignGuiId();
    void emptyList();
    void turnsPassOverUnfocusable();
    void listOfUnfocusableIsNotEntered();
    void language_data();
    void language();
    void primaryUnderDummyList();

private:
    // A top list with the list L as its only entry, and n entries E0 ... in L.
    void build(int n, u16_t language = 0, GuiId_t topGui = cTop);
    QLuListMenuModel* newList(GuiId_t gui, GuiId_t parentGui, u8_t pos, u16_t language);
    // Asks the handler afresh each time, because an event may move the focus between two calls.
    QLuBasicModel* focused() const { return m_pHandler->pGetSpecialModel(QLuModelHandler::enSpecialModelFocused); }
    QString focusedName() const { return focused() ? focused()->objectName() : QStringLiteral("none"); }
    // Sends the event to the model that has the focus at this moment and returns whether it was
    // taken. The focus must have been set before, as a null model is not caught here. The rvalue
    // parameter lets a test pass a temporary event.
    bool send(QLuEvent&& e) { return focused()->customLuEvent(&e); }
    // Gives null if the list has a controller of another class.
    QLuListMenuController* listController() const
    {
        return qobject_cast<QLuListMenuController*>(m_pList->pGetController());
    }

    QTemporaryDir m_dir;
    QLuModelHandler* m_pHandler = nullptr;
    QLuListMenuModel* m_pTop = nullptr;
    QLuListMenuModel* m_pList = nullptr;
    // In the order of creation, which need not be the position in the list: in
    // turnsPassOverUnfocusable() index 1 is E3.
    QList<Entry*> m_entries;
};

// A new handler for each test and each data row, so neither focus nor models carry over. The
// records are shared between the tests and have to be cleared by hand.
void TstListController::init()
{
    records().clear();
    registerFunctionFamilies();
    m_pHandler = new QLuModelHandler(nullptr);
}

// Qt Test calls this after a failed check too, so settings changed by a test are put back in any
// case. The readSettings() at the end is needed to bring the restored values from the file into
// the controller class.
void TstListController::cleanup()
{
    delete m_pHandler;
    m_pHandler = nullptr;
    m_pTop = nullptr;
    m_pList = nullptr;
    m_entries.clear();
    setSetting("ListMenuController", "boIsFixedFocusPosition", true);
    setSetting("ListMenuController", "boRememberLastListPosition", false);
    QLuListMenuController::readSettings();
}

// The 77 comes back through key 18063 in viewKeys(). The list's name is its GUI id with "List" in
// front, such as List610, and turns up again in the titles and in the log messages.
QLuListMenuModel* TstListController::newList(GuiId_t gui, GuiId_t parentGui, u8_t pos, u16_t language)
{
    auto* pList = new QLuListMenuModel(m_pHandler, gui, parentGui, pos, QStringLiteral("List%1").arg(gui), language, 77,
                                       false, QLuListMenuModel::enListTypeZoomed, enColorSchemeNeutral);
    // The object name is what focusedName() reads; the title passed to the constructor is separate
    // from it.
    pList->setObjectName(QStringLiteral("List%1").arg(gui));
    return pList;
}

// Registers from the top down, parents before their children, and then lets prepareModels() link
// them; the child counts are checked after that. The language goes to the inner list alone, the
// top list gets 0. A test that needs special entries calls build(0) and adds its own.
void TstListController::build(int n, u16_t language, GuiId_t topGui)
{
    m_pTop = newList(topGui, 0, 0, 0);
    m_pList = newList(cList, topGui, 0, language);
    QVERIFY(m_pHandler->boRegisterLocalModel(m_pTop));
    QVERIFY(m_pHandler->boRegisterLocalModel(m_pList));
    for (int i = 0; i < n; ++i) {
        auto* pEntry = new Entry(m_pHandler, QStringLiteral("E%1").arg(i), GuiId_t(cFirstEntry + i), cList, u8_t(i));
        QVERIFY(m_pHandler->boRegisterLocalModel(pEntry));
        m_entries << pEntry;
    }
    m_pHandler->prepareModels();
    QCOMPARE(m_pList->childCount(), n);
    QCOMPARE(m_pTop->childCount(), 1);
    // Drops whatever was recorded while building, so a test starts with an empty list.
    records().clear();
}

// Start on an entry, turn (R right, L left), land on an entry: at either end nothing moves.
void TstListController::turns_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("turns");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("focusCalls");

    QTest::newRow("right from the first") << 0 << "R"
                                          << "E1" << QStringList{"SetFocus E1 fwd"};
    QTest::newRow("left at the first") << 0 << "L"
                                       << "E0" << QStringList{};
    QTest::newRow("right at the last") << 4 << "R"
                                       << "E4" << QStringList{};
    QTest::newRow("left from the last") << 4 << "L"
                                        << "E3" << QStringList{"SetFocus E3 back"};
    // Three turns make three focus calls, the last one backwards: E0 to E1, to E2 and back to E1.
    QTest::newRow("there and back") << 0 << "RRL"
                                    << "E1" << QStringList{"SetFocus E1 fwd", "SetFocus E2 fwd", "SetFocus E1 back"};
    // The first turn reaches E4. The other two stay there and must not set the focus again, so one
    // call is expected for three turns.
    QTest::newRow("on past the last") << 3 << "RRR"
                                      << "E4" << QStringList{"SetFocus E4 fwd"};
    QTest::newRow("back past the first") << 1 << "LLL"
                                         << "E0" << QStringList{"SetFocus E0 back"};
}

void TstListController::turns()
{
    QFETCH(int, start);
    QFETCH(QString, turns);
    QFETCH(QString, target);
    QFETCH(QStringList, focusCalls);
    build(5);
    m_pHandler->setFocus(m_entries[start], true);
    // The focus was set on the entry, not on the list, so this shows that the list has taken over
    // the position before the turns begin.
    QCOMPARE(int(listController()->u8GetFocusPos()), start);
    // Setting the start focus is recorded as well and would otherwise stand in front of the
    // expected calls.
    records().clear();

    const qint64 mark = LogCapture::mark();
    // Single steps, and each event must be taken, even a turn at the end of the list that moves
    // nothing.
    for (QChar c : turns) {
        if (c == QLatin1Char('R'))
            QVERIFY(send(QLuGuiTurnRightEvent(1)));
        else
            QVERIFY(send(QLuGuiTurnLeftEvent(1)));
    }
    QCOMPARE(focusedName(), target);
    // The digits after the E are the position: E4 gives 4.
    QCOMPARE(int(listController()->u8GetFocusPos()), int(target.mid(1).toInt()));
    QCOMPARE(records(), focusCalls);
    // Running against an end is normal operation and must not be logged as a development error.
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDevError, enLogModeSysDevError, QStringLiteral("DEV_ERROR")),
             0);
}

// Entering a list starts at its first entry, unless the list remembers its position.
void TstListController::releaseEntersList_data()
{
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QString>("target");
    QTest::newRow("first entry") << false << "E0";
    QTest::newRow("remembered entry") << true << "E3";
}

void TstListController::releaseEntersList()
{
    QFETCH(bool, remember);
    QFETCH(QString, target);
    setSetting("ListMenuController", "boRememberLastListPosition", remember);
    // A changed setting takes effect through readSettings(), so this comes before the list is
    // built and used.
    QLuListMenuController::readSettings();
    build(5);
    // Goes to E3 first and leaves the list by the menu key, so there is a position to remember.
    // With the setting off, the same way back in leads to E0.
    m_pHandler->setFocus(m_entries[3], true);
    QVERIFY(send(QLuGuiOperationReleaseMenuEvent(0)));
    QCOMPARE(focused(), static_cast<QLuBasicModel*>(m_pList));

    QVERIFY(send(QLuGuiOperationReleaseKnobEvent(0)));
    QCOMPARE(focusedName(), target);
}

void TstListController::menuKeyReturns()
{
    build(5);
    m_pHandler->setFocus(m_entries[2], true);
    QVERIFY(send(QLuGuiOperationReleaseMenuEvent(0)));
    QCOMPARE(focused(), static_cast<QLuBasicModel*>(m_pList));
    // The top list knows its entry too: the list stands at position 0 there.
    QCOMPARE(int(qobject_cast<QLuListMenuController*>(m_pTop->pGetController())->u8GetFocusPos()), 0);
    // The list itself is an entry of the top list: turns go to the top list, which has no other entry.
    QVERIFY(send(QLuGuiTurnRightEvent(1)));
    QCOMPARE(focused(), static_cast<QLuBasicModel*>(m_pList));
    QVERIFY(send(QLuGuiOperationReleaseMenuEvent(0)));
    QCOMPARE(focused(), static_cast<QLuBasicModel*>(m_pTop));
    // Presses and the turn stop are taken without effect.
    QVERIFY(send(QLuGuiOperationPressKnobEvent()));
    QVERIFY(send(QLuGuiTurnStopEvent()));
    QCOMPARE(focused(), static_cast<QLuBasicModel*>(m_pTop));
}

// The four rows of the list view around the current entry.
void TstListController::viewKeys_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("rows");
    // Row 1 holds the current entry, so row r shows entry current + r - 1. For current 2 these are
    // E1 to E4; for current 4 rows 2 and 3 would be entries 5 and 6 and stay empty.
    QTest::newRow("first") << 0 << QStringList{"", "E0", "E1", "E2"};
    QTest::newRow("middle") << 2 << QStringList{"E1", "E2", "E3", "E4"};
    QTest::newRow("last") << 4 << QStringList{"E3", "E4", "", ""};
}

void TstListController::viewKeys()
{
    QFETCH(int, current);
    QFETCH(QStringList, rows);
    build(5);
    m_pHandler->setFocus(m_entries[current], true);
    const QLuListMenuController* pController = listController();
    QStringList texts;
    for (int row = 0; row < 4; ++row) {
        // The selector is the row of the view, counted from 0, not the position of the entry in
        // the list.
        texts << ask(pController, 19020, row).toString();
        // The entries have no icon here, and rows without an entry must answer 0 as well.
        QCOMPARE(ask(pController, 19022, row).toInt(), 0);
    }
    QCOMPARE(texts, rows);
    QCOMPARE(ask(pController, 18066).toInt(), current);
    // The current entry stands in row 1 while boIsFixedFocusPosition is on. Key 18002 depends on
    // the same setting: 2 here, 3 in movedForward().
    QCOMPARE(ask(pController, 10103).toInt(), 1);
    QCOMPARE(ask(pController, 18002).toInt(), 2);
    QCOMPARE(ask(pController, 19031).toInt(), 5);
    // Key 102 gives the title of the parent list and 18042 the list's own. Key 18060 is the own
    // title again with the dialog mark of the system model appended.
    QCOMPARE(ask(pController, 102).toString(), QStringLiteral("List600"));
    QCOMPARE(ask(pController, 18042).toString(), QStringLiteral("List610"));
    QCOMPARE(ask(pController, 18060).toString(),
             QStringLiteral("List610") + systemValue(m_pHandler, enSysKeyDialogMark).toString());
    QCOMPARE(ask(pController, 18063).toInt(), 77);
    // Holds while an entry has the focus. With the focus on the list itself the first view is a
    // different one, see geometry().
    QCOMPARE(int(pController->enGetView()), int(enViewListMenu));
    QCOMPARE(int(pController->enGetSecondView()), int(enViewGenericFocus));
    // The entry asks its list whether a scrollbar stands next to it.
    QCOMPARE(ask(m_entries[current]->pGetController(), 18001).toBool(), true);
    QCOMPARE(m_pList->pGetCurrentChild(), static_cast<QLuBasicModel*>(m_entries[current]));
}

void TstListController::scrollbar_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("scroll");
    QTest::addColumn<int>("geometry");
    // The scrollbar starts at three entries, and the geometry goes with it: 20102 without a
    // scrollbar, 20100 with one.
    QTest::newRow("one") << 1 << false << 20102;
    QTest::newRow("two") << 2 << false << 20102;
    QTest::newRow("three") << 3 << true << 20100;
}

void TstListController::scrollbar()
{
    QFETCH(int, entries);
    QFETCH(bool, scroll);
    QFETCH(int, geometry);
    build(entries);
    m_pHandler->setFocus(m_entries[0], true);
    QCOMPARE(ask(listController(), 18001).toBool(), scroll);
    // The entry is asked, not the list, and gives the same answer for all views from 21 to 26.
    for (int id = 21; id <= 26; ++id)
        QCOMPARE(m_entries[0]->pGetController()->iGetGeometryChoice(enView_t(id)), geometry);
}

void TstListController::geometry()
{
    build(5);
    m_pHandler->setFocus(m_entries[1], true);
    const QLuListMenuController* pController = listController();
    QCOMPARE(pController->iGetGeometryChoice(enViewGenericFocus), 20100);
    // 20 and 27 lie just outside the range of focus views, and the list has no geometry for them.
    QCOMPARE(pController->iGetGeometryChoice(enView_t(20)), -1);
    QCOMPARE(pController->iGetGeometryChoice(enView_t(27)), -1);
    // While the list itself is focused, its parent answers: the top list holds one entry, no scrollbar.
    m_pHandler->setFocus(m_pList, true);
    QCOMPARE(pController->iGetGeometryChoice(enViewGenericFocus), 20102);
    QCOMPARE(ask(pController, 18001).toBool(), false);
    // The same controller reports another view now, because the list is shown as an entry of its
    // parent.
    QCOMPARE(int(pController->enGetView()), int(enViewGenericFocus));
}

void TstListController::movedForward()
{
    setSetting("ListMenuController", "boIsFixedFocusPosition", false);
    QLuListMenuController::readSettings();
    build(5);
    m_pHandler->setFocus(m_entries[0], true);
    const QLuListMenuController* pController = listController();
    // One more than with the fixed position, as the focus can now stand in either of two rows.
    QCOMPARE(ask(pController, 18002).toInt(), 3);
    QVERIFY(send(QLuGuiTurnRightEvent(1)));
    QCOMPARE(focusedName(), QStringLiteral("E1"));
    QVERIFY(pController->boIsMovedForward());
    // The turn to the right moves the cursor from row 1 to row 2 instead of scrolling the list.
    QCOMPARE(ask(pController, 10103).toInt(), 2);
    QCOMPARE(pController->iGetGeometryChoice(enViewGenericFocus), 20101);
    QStringList texts;
    for (int row = 0; row < 4; ++row)
        texts << ask(pController, 19020, row).toString();
    // With the cursor in row 2, row r shows entry current + r - 2. For E1 that gives the same four
    // rows as E0 with the cursor in row 1, so the texts stand still.
    QCOMPARE(texts, (QStringList{"", "E0", "E1", "E2"}));

    QVERIFY(send(QLuGuiTurnLeftEvent(1)));
    QCOMPARE(focusedName(), QStringLiteral("E0"));
    // The turn back brings the cursor to row 1 and the geometry back to 20100.
    QCOMPARE(ask(pController, 10103).toInt(), 1);
    QCOMPARE(pController->iGetGeometryChoice(enViewGenericFocus), 20100);
}

// The model handler focuses an entry directly: the list follows through key 800.
void TstListController::focusFromElsewhere()
{
    setSetting("ListMenuController", "boIsFixedFocusPosition", false);
    QLuListMenuController::readSettings();
    build(5);
    m_pHandler->setFocus(m_entries[0], true);
    // The turn sets the moved-forward state first, so the check after the direct focus can show
    // that it is cleared.
    QVERIFY(send(QLuGuiTurnRightEvent(1)));
    QVERIFY(listController()->boIsMovedForward());
    const qint64 mark = LogCapture::mark();
    m_pHandler->setFocus(m_entries[4], true);
    QCOMPARE(int(listController()->u8GetFocusPos()), 4);
    // Position 4 lies further on than 1, but a focus set from elsewhere does not count as moving
    // forward.
    QVERIFY(!listController()->boIsMovedForward());
    QCOMPARE(LogCapture::count(mark, enLogItemController, enLogModeVerbose,
                               QStringLiteral("ChildSetFocus to position 4 (list: QLuListMenuModel, List610)")),
             1);
}

void TstListController::focusToForeignGuiId()
{
    build(5);
    m_pHandler->setFocus(m_entries[2], true);
    const qint64 mark = LogCapture::mark();
    // The key is taken, so setVal() returns true although the id belongs to no entry. The position
    // stays at 2 and a warning is logged.
    QVERIFY(listController()->setVal(800, 9999, cNoSelector, true));
    // This id belongs to a registered model, yet not to an entry of this list, so it is turned
    // down in the same way.
    QVERIFY(listController()->setVal(800, int(cTop), cNoSelector, true));
    QCOMPARE(int(listController()->u8GetFocusPos()), 2);
    QCOMPARE(m_pList->pGetCurrentChild(), static_cast<QLuBasicModel*>(m_entries[2]));
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemController, enLogModeWarning,
                                           QStringLiteral("WARNING: ChildSetFocus to GuiId ")),
             2);
    QCOMPARE(LogCapture::count(mark, enLogItemController, enLogModeWarning,
                               QStringLiteral("WARNING: ChildSetFocus to GuiId 9999, which is no entry of the list "
                                              "(list: QLuListMenuModel, List610); position stays 2")),
             1);
    // The other focus keys are not the list's.
    QVERIFY(!listController()->setVal(801, int(cFirstEntry), cNoSelector, false));
}

void TstListController::emptyList()
{
    build(0);
    m_pHandler->setFocus(m_pList, true);
    // The release counts as taken, but there is no entry to go to and the focus stays on the list.
    QVERIFY(send(QLuGuiOperationReleaseKnobEvent(0)));
    QCOMPARE(focused(), static_cast<QLuBasicModel*>(m_pList));
    QLuListMenuController* pController = listController();
    // Called directly, since turns sent to the focused list go to its parent. With no entries the
    // position has to stay 0 in both directions.
    pController->moveFocus(1);
    pController->moveFocus(-1);
    QCOMPARE(int(pController->u8GetFocusPos()), 0);
    // Key 500 is 1 for a list that cannot be entered and 0 once an entry can take the focus, as
    // the next two tests show.
    QCOMPARE(ask(pController, 500).toInt(), 1);
    QCOMPARE(ask(pController, 19020, 1).toString(), QString());
}

// Entries that cannot take the focus stand between E0 and E3: the turns pass over them.
void TstListController::turnsPassOverUnfocusable()
{
    // Starts with an empty list, because build() would fill positions 1 and 2 with entries that
    // take the focus.
    build(0);
    for (u8_t pos : {u8_t(1), u8_t(2)})
        QVERIFY(m_pHandler->boRegisterLocalModel(
            new PlainLocalModel(m_pHandler, QLuBasicModel::enModelKindZoomedListElement, QLuModelHandler::cAppIdLocal,
                                GuiId_t(cFirstEntry + pos), cList, pos)));
    for (int i : {0, 3}) {
        auto* pEntry = new Entry(m_pHandler, QStringLiteral("E%1").arg(i), GuiId_t(cFirstEntry + i), cList, u8_t(i));
        QVERIFY(m_pHandler->boRegisterLocalModel(pEntry));
        m_entries << pEntry;
    }
    // Needed again, as build() has already prepared the models and the new ones came later.
    m_pHandler->prepareModels();
    // Entries that cannot take the focus still count as children.
    QCOMPARE(m_pList->childCount(), 4);
    m_pHandler->setFocus(m_entries[0], true);
    records().clear();
    const qint64 mark = LogCapture::mark();
    QVERIFY(send(QLuGuiTurnRightEvent(1)));
    QCOMPARE(focusedName(), QStringLiteral("E3"));
    // E3 is the last entry, so this turn changes nothing and adds no record.
    QVERIFY(send(QLuGuiTurnRightEvent(1)));
    QCOMPARE(focusedName(), QStringLiteral("E3"));
    QVERIFY(send(QLuGuiTurnLeftEvent(1)));
    QCOMPARE(focusedName(), QStringLiteral("E0"));
    // One focus call per jump: positions 1 and 2 are not focused on the way.
    QCOMPARE(records(), (QStringList{"SetFocus E3 fwd", "SetFocus E0 back"}));
    QCOMPARE(ask(listController(), 500).toInt(), 0);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDevError, enLogModeSysDevError, QStringLiteral("DEV_ERROR")),
             0);
}

// A list whose entries cannot take the focus is switched off like an empty one: the model handler passes it no
// release.
void TstListController::listOfUnfocusableIsNotEntered()
{
    build(0);
    QVERIFY(m_pHandler->boRegisterLocalModel(new PlainLocalModel(
        m_pHandler, QLuBasicModel::enModelKindZoomedListElement, QLuModelHandler::cAppIdLocal, cFirstEntry, cList, 0)));
    m_pHandler->prepareModels();
    // The list does have a child, so key 500 cannot rest on the number of children alone.
    QCOMPARE(m_pList->childCount(), 1);
    m_pHandler->setFocus(m_pList, true);
    QCOMPARE(ask(listController(), 500).toInt(), 1);
}

// Entering a list: its own language, the system language directly under the main menu, else unchanged.
void TstListController::language_data()
{
    QTest::addColumn<int>("languageId");
    QTest::addColumn<bool>("underMainMenu");
    QTest::addColumn<QString>("expected");
    // 0 means that the list has no language of its own. In the last row it_IT is expected because
    // language() sets it beforehand and nothing may change it.
    QTest::newRow("own language") << 0x2A52 << false << "de_DE";
    QTest::newRow("own language under the main menu") << 0x254A << true << "fr_FR";
    QTest::newRow("none, under the main menu") << 0 << true << "system";
    QTest::newRow("none, deeper") << 0 << false << "it_IT";
}

void TstListController::language()
{
    QFETCH(int, languageId);
    QFETCH(bool, underMainMenu);
    QFETCH(QString, expected);
    // To put the list directly under the main menu, the top list takes the GUI id that the system
    // model names for it.
    build(2, u16_t(languageId), underMainMenu ? GuiId_t(iSystemInt(m_pHandler, enSysKeyMainMenuGuiId)) : GuiId_t(cTop));
    QLuBasicModel* pSystem = m_pHandler->pGetSystemModel();
    // Set before the list is entered, so each case starts from the same known language.
    QVERIFY(pSystem->setVal(enSysKeyLanguage, QStringLiteral("it_IT"), 0, true));
    // The word "system" in the data stands for a value known at run time. It has to differ from
    // it_IT, or a switch to the system language would look the same as no change.
    if (expected == QLatin1String("system")) {
        expected = systemValue(m_pHandler, enSysKeySysLanguage).toString();
        QVERIFY(expected != QLatin1String("it_IT"));
    }

    // Giving the list the focus is the step that switches the language.
    m_pHandler->setFocus(m_pList, true);
    QCOMPARE(systemValue(m_pHandler, enSysKeyLanguage).toString(), expected);
}

void TstListController::primaryUnderDummyList()
{
    // The ids come from the system model, so that the handler meets the dummy list and the primary
    // function under the ids it expects.
    const GuiId_t dummyGui = GuiId_t(iSystemInt(m_pHandler, enSysKeyPrimaryDummyListGuiId));
    auto* pDummy = new QLuDummyListModel(m_pHandler, dummyGui, 0, 0);
    auto* pPrimary = new Entry(m_pHandler, QStringLiteral("Primary"),
                               GuiId_t(iSystemInt(m_pHandler, enSysKeyPrimaryModelGuiId)), dummyGui, 0);
    QVERIFY(m_pHandler->boRegisterLocalModel(pDummy));
    QVERIFY(m_pHandler->boRegisterLocalModel(pPrimary));
    m_pHandler->prepareModels();
    QCOMPARE(pPrimary->pGetParentModel(), static_cast<QLuBasicModel*>(pDummy));
    QVERIFY(pPrimary->boIsStartModel());
    m_pHandler->setFocus(pPrimary, true);

    const qint64 mark = LogCapture::mark();
    // The turns are taken although the dummy list has no other entry, and the focus stays where it
    // is.
    QVERIFY(send(QLuGuiTurnRightEvent(1)));
    QVERIFY(send(QLuGuiTurnLeftEvent(1)));
    QCOMPARE(focused(), static_cast<QLuBasicModel*>(pPrimary));
    // Unlike in an ordinary list, the menu key does not lead up to the dummy list: the primary
    // function keeps the focus.
    QVERIFY(send(QLuGuiOperationReleaseMenuEvent(0)));
    QCOMPARE(focused(), static_cast<QLuBasicModel*>(pPrimary));
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDevError, enLogModeSysDevError, QStringLiteral("DEV_ERROR")),
             0);
    QLuBasicController* pController = pPrimary->pGetController();
    // Asked at the entry, these give the same answers as for a list too short for a scrollbar.
    QCOMPARE(ask(pController, 18001).toBool(), false);
    QCOMPARE(pController->iGetGeometryChoice(enViewGenericFocus), 20102);
}

QTEST_MAIN(TstListController)
#include "tst_listcontroller.moc"

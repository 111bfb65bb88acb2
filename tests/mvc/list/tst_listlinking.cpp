// How a list controller links the title line and the list view, which view updates it asks
// for when its focus moves, and the enable objects of its entries it listens to.
#include <QtTest>

#include <memory>

#include "mvc/list/tst_listsupport.h"
#include "support/FakeMvcServices.h"
#include "support/FakeSystemModel.h"
#include "support/LogCapture.h"

using namespace ListTest;

// Checks which controller a view ends up with when a list is asked to attach it, and which redraws
// the list requests afterwards. Each test starts from the same tree: a top list 700, a list 710
// below it and the entries 711 to 713 at positions 0 to 2. The test sets the focus in the fake
// services, attaches views through a list's controller and then reads back the view's controller
// or the recorded pairs of view and key in m_updates.
class TstListLinking : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { LogCapture::install(); }
    void init();
    void cleanup();

    void attachWhileEntryFocused();
    void attachWhileListFocused();
    void attachTopListFocused();
    void viewUpdates();
    void enableObjectsOfEntries();

private:
    QLuListMenuController* controllerOf(QLuListMenuModel* pList) const
    {
        return qobject_cast<QLuListMenuController*>(pList->pGetController());
    }
    // Only the ids 9, 16 and 22 are registered in init(); the tests use them for the title line,
    // the list view and the focus view.
    QLuBasicView* view(int id) const { return m_pServices->pGetView(enView_t(id)); }

    FakeMvcServices* m_pServices = nullptr;
    FakeSystemModel* m_pSystem = nullptr;
    QLuListMenuModel* m_pTop = nullptr;
    QLuListMenuModel* m_pList = nullptr;
    // Owned by the fixture. The index equals the entry's position, so entry i has the GUI id 711 +
    // i.
    QList<Entry*> m_entries;
};

void TstListLinking::init()
{
    m_pServices = new FakeMvcServices;
    m_pSystem = new FakeSystemModel;
    m_pSystem->m_values.insert(enSysKeyPrimaryModelGuiId, 1);
    m_pSystem->m_values.insert(enSysKeyMainMenuGuiId, 2);
    m_pServices->m_pSystemModel = m_pSystem;
    for (int id : {9, 16, 22})
        m_pServices->registerView(id);
    m_pTop = new QLuListMenuModel(nullptr, 700, 0, 0, QStringLiteral("Top"), 0, 0, false,
                                  QLuListMenuModel::enListTypeZoomed, enColorSchemeNeutral);
    m_pList = new QLuListMenuModel(nullptr, 710, 700, 0, QStringLiteral("List"), 0, 0, false,
                                   QLuListMenuModel::enListTypeZoomed, enColorSchemeNeutral);
    // The id 700 given to the constructor is only a number; this call links the two model objects.
    m_pList->SetParentModel(m_pTop);
    for (int i = 0; i < 3; ++i) {
        auto* pEntry = new Entry(nullptr, QStringLiteral("E%1").arg(i), GuiId_t(711 + i), 710, u8_t(i));
        pEntry->SetParentModel(m_pList);
        m_entries << pEntry;
    }
}

void TstListLinking::cleanup()
{
    // The models were built without a parent object, so they are deleted by hand: entries before
    // their list, lists before the services.
    qDeleteAll(m_entries);
    // The same test object serves all test functions. Without this, the next init() would append
    // behind deleted entries and m_entries[0] would dangle.
    m_entries.clear();
    delete m_pList;
    delete m_pTop;
    delete m_pSystem;
    delete m_pServices;
}

// An entry has the focus: the list shows its title and its lines.
void TstListLinking::attachWhileEntryFocused()
{
    m_pServices->setFocus(m_entries[1], true);
    QLuListMenuController* pController = controllerOf(m_pList);
    pController->attachView(enViewTitleLine);
    pController->attachView(enViewListMenu);
    QCOMPARE(m_pServices->controllerOf(view(9)), static_cast<QLuBasicController*>(pController));
    QCOMPARE(m_pServices->controllerOf(view(16)), static_cast<QLuBasicController*>(pController));
    // Both views were attached, but the controller names the list view as its own, not the title
    // line.
    QCOMPARE(pController->pGetView(), view(16));
    // The focus view stays with the entry: the list and the top list above it do not take it.
    QLuBasicController* pEntry = m_entries[1]->pGetController();
    // The entry holds view 22 before the list is asked to attach it, so the comparison below shows
    // that the request left it there.
    m_pServices->setViewController(view(22), pEntry);
    pController->attachView(enViewGenericFocus);
    QCOMPARE(m_pServices->controllerOf(view(22)), pEntry);
}

// The list itself is the focused entry of the top list: the top list shows title and lines,
// the list fills the focus area.
void TstListLinking::attachWhileListFocused()
{
    m_pServices->setFocus(m_pList, true);
    QVERIFY(m_pList->boHasFocus());
    QLuListMenuController* pController = controllerOf(m_pList);
    QCOMPARE(int(pController->enGetView()), int(enViewGenericFocus));
    // All three requests go to the list's controller, yet the title and line views must end up
    // with its parent's.
    pController->attachView(enViewTitleLine);
    pController->attachView(enViewListMenu);
    pController->attachView(enViewGenericFocus);
    QLuBasicController* pTop = m_pTop->pGetController();
    QCOMPARE(m_pServices->controllerOf(view(9)), pTop);
    QCOMPARE(m_pServices->controllerOf(view(16)), pTop);
    QCOMPARE(m_pServices->controllerOf(view(22)), static_cast<QLuBasicController*>(pController));
    QCOMPARE(pController->pGetView(), view(22));
}

// The top list has no parent list that could take the title and the lines, so both views stay
// without a controller.
void TstListLinking::attachTopListFocused()
{
    m_pServices->setFocus(m_pTop, true);
    QLuListMenuController* pController = controllerOf(m_pTop);
    pController->attachView(enViewTitleLine);
    pController->attachView(enViewListMenu);
    QCOMPARE(m_pServices->controllerOf(view(9)), static_cast<QLuBasicController*>(nullptr));
    QCOMPARE(m_pServices->controllerOf(view(16)), static_cast<QLuBasicController*>(nullptr));
    QCOMPARE(int(pController->enGetView()), 0);
    QCOMPARE(pController->iGetGeometryChoice(enViewGenericFocus), -1);
}

void TstListLinking::viewUpdates()
{
    m_pServices->setFocus(m_entries[0], true);
    QLuListMenuController* pController = controllerOf(m_pList);
    pController->attachView(enViewListMenu);
    // Drops whatever attaching the view has recorded, so that only the focus moves count.
    m_pServices->m_updates.clear();

    // The focus stands at position 0: a step back neither wraps to the last entry nor asks for a
    // redraw.
    pController->moveFocus(-1);
    QVERIFY(m_pServices->m_updates.isEmpty());
    // From position 0 to 1. The list view is asked for two keys, 18066 and 800; contains() allows
    // further updates.
    pController->moveFocus(1);
    QCOMPARE(m_pServices->m_pFocus, static_cast<QLuBasicModel*>(m_entries[1]));
    QVERIFY(m_pServices->m_updates.contains(qMakePair(view(16), 18066)));
    QVERIFY(m_pServices->m_updates.contains(qMakePair(view(16), 800)));

    m_pServices->m_updates.clear();
    // Key 800 takes a GUI id, not a position: 713 is the entry at position 2. Here the whole
    // update list is compared, so any extra redraw fails the test.
    QVERIFY(pController->setVal(800, 713, cNoSelector, true));
    QCOMPARE(int(pController->u8GetFocusPos()), 2);
    QCOMPARE(m_pServices->m_updates, (QList<QPair<QLuBasicView*, int>>{{view(16), 800}}));
}

// A change of an entry's enable object redraws that entry's line.
void TstListLinking::enableObjectsOfEntries()
{
    for (Entry* pEntry : std::as_const(m_entries))
        QVERIFY(pEntry->boCreateDpt(QStringLiteral("Freigabe"), EMIB::eDptOpFlagWrite, 1, eDPT_Switch, false, false));
    m_pServices->setFocus(m_entries[0], true);
    QLuListMenuController* pController = controllerOf(m_pList);
    pController->attachView(enViewListMenu);
    // Limits the error count to messages logged from here on, that is, during doPreRun().
    const qint64 mark = LogCapture::mark();
    m_pList->doPreRun();
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModel, enLogModeError, QStringLiteral("ERROR")), 0);
    m_pServices->m_updates.clear();
    // The update key is the position of the entry's line: entry 2 gives 2, entry 1 gives 1. The
    // focus is on entry 0, so lines without the focus are redrawn too.
    m_entries[2]->SetDataPoint(1, false, true);
    QVERIFY(m_pServices->m_updates.contains(qMakePair(view(16), 2)));
    m_entries[1]->SetDataPoint(1, false, true);
    QVERIFY(m_pServices->m_updates.contains(qMakePair(view(16), 1)));
}

QTEST_MAIN(TstListLinking)
#include "tst_listlinking.moc"

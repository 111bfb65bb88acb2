#include <QtTest>

#include "ipc/events/LuGuiEvents.h"
#include "mvc/basic/tst_model_tree.h"
#include "mvc/list/LuListElement.h"
#include "support/FakeMvcServices.h"
#include "support/LogCapture.h"
#include "util/LuPixTypes.h"

namespace {

class ElementCtrl : public QLuListElementController
{
    Q_OBJECT
public:
    explicit ElementCtrl(QObject* parent)
        : QLuListElementController(parent)
    { }
    enView_t enGetView() const override { return enViewGenericFocus; }
    void setState(int) override { }
};

// A function screen as the list sees it: identity fields of its own, an enable state that
// the test sets directly.
class Element : public QLuListElementModel
{
    Q_OBJECT
public:
    Element(GuiId_t id, GuiId_t parentId, u8_t pos)
        : QLuListElementModel(nullptr, QByteArray(), 999)
        , m_guiId(id)
        , m_parentGuiId(parentId)
        , m_u8Pos(pos)
        , m_controller(this)
    {
        // Set in the body because m_controller is a member and does not exist yet while the base
        // constructor runs.
        setController(&m_controller);
    }
    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return 0xC007; }
    GuiId_t GetParentGuiId() const override { return m_parentGuiId; }
    u8_t GetGuiPos() const override { return m_u8Pos; }
    void SetParentGuiId(GuiId_t id) override { m_parentGuiId = id; }
    void SetGuiPos(u8_t pos) override { m_u8Pos = pos; }
    u8_t u8GetFreigabeMode() const override { return 1; }
    bool boIstFreigegeben() const override { return m_boEnabled; }

    GuiId_t m_guiId;
    GuiId_t m_parentGuiId;
    u8_t m_u8Pos;
    bool m_boEnabled = true;
    ElementCtrl m_controller;
};

// A list whose model enters children through the list-model rule (key 18066 of its controller).
class EnteringList : public QLuListModel
{
    Q_OBJECT
public:
    EnteringList()
        : QLuListModel(nullptr, QByteArray(), 999)
        , m_controller(this, enView_t(16))
    {
        setController(&m_controller);
    }
    // wrongListKindIsReported needs this kind: an entry below this list must raise no error, while
    // one below the generic ListModel does.
    enModelKind_t enGetModelKind() const override { return enModelKindZoomedList; }
    const bool* pGetFeatureTable() const override
    {
        // Static, so the returned pointer stays valid after the call.
        static const bool table[enFeatureCount] = {true, false, true, true, false, false, false, false};
        return table;
    }
    GuiId_t GetGuiId() const override { return 20; }
    FunctionCode_t GetFunctionCode() const override { return 0xC019; }
    GuiId_t GetParentGuiId() const override { return 10; }
    u8_t GetGuiPos() const override { return 0; }
    // Both setters drop their argument, so the list keeps parent 10 and position 0 whatever is
    // set.
    void SetParentGuiId(GuiId_t) override { }
    void SetGuiPos(u8_t) override { }

    TestController m_controller;
};

} // namespace

class ListElementTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { LogCapture::install(); }
    void init();
    void cleanup();

    void stateMark_data();
    void stateMark();
    void scrollbar_data();
    void scrollbar();
    void titleLineLink_data();
    void titleLineLink();
    void releaseEntersFocusedPosition_data();
    void releaseEntersFocusedPosition();
    void wrongListKindIsReported();

private:
    FakeMvcServices* m_pServices = nullptr;
    SysModel* m_pSys = nullptr;
    EnteringList* m_pList = nullptr;
    Element* m_pE1 = nullptr;
    Element* m_pE2 = nullptr;
    TestSub* m_pSub = nullptr;
};

// Runs before each data row, so values and sub-states set by one row do not reach the next. The
// services object is created before the models and outlives them in cleanup.
void ListElementTest::init()
{
    m_pServices = new FakeMvcServices;
    m_pSys = new SysModel;
    m_pServices->m_pSystemModel = m_pSys;
    m_pList = new EnteringList;
    m_pE1 = new Element(31, 20, 0);
    m_pE2 = new Element(32, 20, 1);
    m_pE1->SetParentModel(m_pList);
    m_pE2->SetParentModel(m_pList);
    m_pList->m_controller.m_takes << 800 << 801;
    m_pSub = new TestSub(&m_pE1->m_controller, -1, QStringLiteral("Sub"));
    QVERIFY(m_pE1->m_controller.registerSubController(1, m_pSub));
    trace().clear();
}

// Deletes in reverse order of creation: entries before their list, the services last.
void ListElementTest::cleanup()
{
    delete m_pE2;
    delete m_pE1;
    delete m_pList;
    delete m_pSys;
    delete m_pServices;
}

// An icon of 0 means no mark. The lock needs both a disabled entry and no active sub-controller,
// so the third row expects 0 although the entry is disabled.
void ListElementTest::stateMark_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("inSubState");
    QTest::addColumn<int>("icon");
    QTest::newRow("enabled") << true << false << 0;
    QTest::newRow("disabled") << false << false << int(enPixListLock);
    QTest::newRow("disabled in a page") << false << true << 0;
}

void ListElementTest::stateMark()
{
    QFETCH(bool, enabled);
    QFETCH(bool, inSubState);
    QFETCH(int, icon);
    m_pE1->m_boEnabled = enabled;
    if (inSubState)
        QVERIFY(m_pE1->m_controller.activateSubController(1, false));
    QVariant v;
    QCOMPARE(m_pE1->value(18040, v, cNoSelector, true).toInt(), icon);
}

// The entry shows a scrollbar when its list does and no sub-controller is active. With the list at
// true, an active sub-controller or a missing parent still gives false.
void ListElementTest::scrollbar_data()
{
    QTest::addColumn<bool>("listShows");
    QTest::addColumn<bool>("inSubState");
    QTest::addColumn<bool>("withParent");
    QTest::addColumn<bool>("expected");
    QTest::newRow("list shows it") << true << false << true << true;
    QTest::newRow("list hides it") << false << false << true << false;
    QTest::newRow("in a page") << true << true << true << false;
    QTest::newRow("no parent") << true << false << false << false;
}

void ListElementTest::scrollbar()
{
    QFETCH(bool, listShows);
    QFETCH(bool, inSubState);
    QFETCH(bool, withParent);
    QFETCH(bool, expected);
    // Written to the list's controller but read below from the entry's controller, so a true
    // result must have come through the parent.
    m_pList->m_controller.m_values.insert(18001, listShows);
    Element orphan(50, 0, 0);
    Element* pElement = withParent ? m_pE1 : &orphan;
    if (inSubState)
        QVERIFY(m_pE1->m_controller.activateSubController(1, false));
    QVariant v;
    QCOMPARE(pElement->m_controller.value(18001, v, cNoSelector, false).toBool(), expected);
}

void ListElementTest::titleLineLink_data()
{
    QTest::addColumn<bool>("inSubState");
    QTest::addColumn<bool>("startModel");
    QTest::addColumn<bool>("linkedToElement");
    QTest::newRow("plain entry: the list's title") << false << false << false;
    QTest::newRow("in a page") << true << false << true;
    QTest::newRow("start model") << false << true << true;
}

void ListElementTest::titleLineLink()
{
    QFETCH(bool, inSubState);
    QFETCH(bool, startModel);
    QFETCH(bool, linkedToElement);
    m_pServices->registerView(enViewTitleLine);
    m_pServices->registerView(enViewGenericFocus);
    // 31 is the GUI id of m_pE1, so the system model names that entry as start model; 99 matches
    // neither the entries nor the list.
    m_pSys->m_values.insert(32000, startModel ? 31 : 99);
    // The list stand-in serves the title line as its own view, as a list does.
    m_pList->m_controller.m_view = enViewTitleLine;
    if (inSubState)
        QVERIFY(m_pE1->m_controller.activateSubController(1, false));
    m_pE1->m_controller.attachView(enViewTitleLine);
    QLuBasicView* pTitle = m_pServices->pGetView(enViewTitleLine);
    QLuBasicController* pExpected = linkedToElement ? static_cast<QLuBasicController*>(&m_pE1->m_controller)
                                                    : static_cast<QLuBasicController*>(&m_pList->m_controller);
    QCOMPARE(m_pServices->controllerOf(pTitle), pExpected);
    // The element's own view is linked and kept as its view.
    if (!inSubState) {
        // Skipped while the sub-controller is active, so the row "in a page" checks the title line
        // alone.
        m_pE1->m_controller.attachView(enViewGenericFocus);
        QCOMPARE(m_pServices->controllerOf(m_pServices->pGetView(enViewGenericFocus)),
                 static_cast<QLuBasicController*>(&m_pE1->m_controller));
        QCOMPARE(m_pE1->m_controller.pGetView(), m_pServices->pGetView(enViewGenericFocus));
    }
}

// Positions 0 and 1 are those given to entries 31 and 32 in init. An expected 0 means that the
// focus stays on the list, which is the case for a position without an entry and for a list that
// gives no answer.
void ListElementTest::releaseEntersFocusedPosition_data()
{
    QTest::addColumn<QVariant>("focusPos");
    QTest::addColumn<int>("entered");
    QTest::newRow("first") << QVariant(0) << 31;
    QTest::newRow("second") << QVariant(1) << 32;
    QTest::newRow("empty position") << QVariant(5) << 0;
    QTest::newRow("no answer") << QVariant() << 0;
}

void ListElementTest::releaseEntersFocusedPosition()
{
    QFETCH(QVariant, focusPos);
    QFETCH(int, entered);
    m_pList->m_controller.m_values.insert(18066, focusPos);
    // Takes the key out again, so that the row tests a missing value and not a stored invalid
    // QVariant.
    if (!focusPos.isValid())
        m_pList->m_controller.m_values.remove(18066);
    m_pServices->setFocus(m_pList, true);
    QLuGuiOperationReleaseKnobEvent release(100);
    // The event counts as handled in all four rows, even where nothing is entered.
    QVERIFY(m_pList->m_controller.customLuEvent(&release));
    QLuBasicModel* pFocus = m_pServices->m_pFocus;
    QCOMPARE(pFocus == m_pList ? 0 : int(pFocus->GetGuiId()), entered);
}

// The message carries the entry's GUI id 41, not the list's 40. The mark limits the count to
// records written after it.
void ListElementTest::wrongListKindIsReported()
{
    ListModel generic(40, 10, 0, QStringLiteral("Generic"));
    Element misplaced(41, 40, 0);
    misplaced.SetParentModel(&generic);
    const qint64 mark = LogCapture::mark();
    misplaced.doCheckConfig();
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDevError, enLogModeSysDevError,
                                           "DEV_ERROR: zoomed list element in wrong list type 41"),
             1);
    // Under a zoomed list it stands where it should.
    const qint64 mark2 = LogCapture::mark();
    m_pE2->doCheckConfig();
    // The shorter prefix makes this stricter than the first check: a developer error of other
    // wording would fail too.
    QCOMPARE(LogCapture::countStartingWith(mark2, enLogItemDevError, enLogModeSysDevError, "DEV_ERROR"), 0);
    // Detaches the entry while its parent is still alive; locals are destroyed in reverse order,
    // misplaced before generic.
    misplaced.SetParentModel(nullptr);
}

QTEST_GUILESS_MAIN(ListElementTest)
#include "tst_listelement.moc"

// The list models: the keys of the list lines, the title key, PIN marks, closing the gaps in
// the positions of the entries, and the direct and dummy lists.
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "mvc/LuFunctionFamilies.h"
#include "mvc/list/LuDirectList.h"
#include "mvc/list/tst_listsupport.h"
#include "mvc/system/LuSystemModel.h"
#include "util/LuPixTypes.h"

using namespace ListTest;

// Asks list models and their controllers for values by numeric key and compares the answers, using
// a real model handler that is created anew for each test. Line values take the entry's position
// as selector, so the tests build small trees of lists and entries and read them through the
// parent list. The tests hold their models locally, and these go out of scope before cleanup()
// deletes the handler. The settings folder is set up once, before the first handler exists.
class TstListModel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initSettings(m_dir); }
    void init();
    void cleanup();

    void builtInList();
    void titleKey();
    void gapsClosed_data();
    void gapsClosed();
    void entryLines();
    void pinMarks();
    void directList();
    void dummyList();

private:
    // Sets only the parent's id. A test that needs the list inside another one must also call
    // SetParentModel().
    QLuListMenuModel* newList(GuiId_t gui, GuiId_t parentGui = 0, u8_t pos = 0, bool boPin = false);
    Entry* newEntry(const QString& name, GuiId_t gui, QLuBasicModel* pList, u8_t pos);

    QTemporaryDir m_dir;
    QLuModelHandler* m_pHandler = nullptr;
};

void TstListModel::init()
{
    // Runs before the handler is created, and again for every test function.
    registerFunctionFamilies();
    m_pHandler = new QLuModelHandler(nullptr);
}

void TstListModel::cleanup()
{
    delete m_pHandler;
    m_pHandler = nullptr;
}

// The title is made from the GUI id: 500 gives "List500". The 321 comes back under key 105 in
// builtInList().
QLuListMenuModel* TstListModel::newList(GuiId_t gui, GuiId_t parentGui, u8_t pos, bool boPin)
{
    return new QLuListMenuModel(m_pHandler, gui, parentGui, pos, QStringLiteral("List%1").arg(gui), 0x2A52, 321, boPin,
                                QLuListMenuModel::enListTypeZoomed, enColorSchemeBlinds);
}

// Takes the parent id from the list and links the entry to it at once, unlike newList().
Entry* TstListModel::newEntry(const QString& name, GuiId_t gui, QLuBasicModel* pList, u8_t pos)
{
    auto* pEntry = new Entry(m_pHandler, name, gui, pList->GetGuiId(), pos);
    pEntry->SetParentModel(pList);
    return pEntry;
}

void TstListModel::builtInList()
{
    // The parent id 501 belongs to no model here; the list stands alone and has no entries.
    std::unique_ptr<QLuListMenuModel> pList(newList(500, 501, 2));
    QCOMPARE(pList->GetFunctionCode(), FunctionCode_t(0xC019));
    QCOMPARE(pList->u16GetChannel(), u16_t(999));
    QCOMPARE(int(pList->enGetModelKind()), int(QLuBasicModel::enModelKindZoomedList));
    // Without a title key, both 100 and 150 answer with the list's own title; titleKey() shows the
    // other case.
    QCOMPARE(ask(pList.get(), 100).toString(), QStringLiteral("List500"));
    QCOMPARE(ask(pList.get(), 150).toString(), QStringLiteral("List500"));
    QCOMPARE(ask(pList.get(), 105).toInt(), 321);
    QCOMPARE(ask(pList.get(), 5301).toString(), QStringLiteral("de_DE"));
    QCOMPARE(ask(pList.get(), 18040).toInt(), 0);
    QCOMPARE(int(pList->u8GetColorScheme()), int(enColorSchemeBlinds));
    QCOMPARE(int(pList->u8GetFreigabeMode()), 0);
    QCOMPARE(QString::fromLatin1(pList->pszGetListTypeName()), QStringLiteral("Zoomed"));
    const bool* pFeatures = pList->pGetFeatureTable();
    // Copies the plain array into a list so that its length is compared too: a change of
    // enFeatureCount fails here until the expected row is adapted.
    const QList<bool> features(pFeatures, pFeatures + QLuBasicModel::enFeatureCount);
    QCOMPARE(features, (QList<bool>{true, false, true, true, false, true, false, false}));
    QVERIFY(qobject_cast<QLuListMenuController*>(pList->pGetController()));
    QCOMPARE(pList->pGetController()->pGetModel(), static_cast<QLuBasicModel*>(pList.get()));
    // Without entries the list counts as disabled, as its controller says.
    QCOMPARE(ask(pList->pGetController(), 500).toInt(), 1);
}

// Once key 5304 names a title key, the list answers 100, 101 and 150 with the handler's value for
// that key. The title from the constructor stays unchanged behind strGetTitle().
void TstListModel::titleKey()
{
    std::unique_ptr<QLuListMenuModel> pList(newList(510));
    QVERIFY(pList->setVal(5304, int(QLuModelHandler::enMhKeyTitleCircleMenu), cNoSelector, true));
    const QString expected = systemValue(m_pHandler, QLuModelHandler::enMhKeyTitleCircleMenu).toString();
    // Without this check the comparisons below could pass with two empty strings.
    QVERIFY(!expected.isEmpty());
    for (int key : {100, 101, 150})
        QCOMPARE(ask(pList.get(), key).toString(), expected);
    QCOMPARE(pList->strGetTitle(), QStringLiteral("List510"));
}

// Positions as the records gave them; afterwards the entries stand at 0 to n - 1 in their order.
void TstListModel::gapsClosed_data()
{
    QTest::addColumn<QList<int>>("positions");
    QTest::newRow("0 2 5") << QList<int>{0, 2, 5};
    QTest::newRow("3 4") << QList<int>{3, 4};
    QTest::newRow("no gaps") << QList<int>{0, 1, 2};
    // 255 is the highest position a u8_t can hold, so the search for entries has to reach the very
    // end of the range; the result is 0 and 1.
    QTest::newRow("last position") << QList<int>{1, 255};
}

void TstListModel::gapsClosed()
{
    QFETCH(QList<int>, positions);
    std::unique_ptr<QLuListMenuModel> pList(newList(520));
    QList<Entry*> entries;
    // The name keeps the original position and the positions rise, so the expected order is the
    // order of creation. For "0 2 5" the entry E5 must end at position 2.
    for (int i = 0; i < positions.size(); ++i)
        entries << newEntry(QStringLiteral("E%1").arg(positions[i]), GuiId_t(521 + i), pList.get(), u8_t(positions[i]));
    QCOMPARE(pList->childCount(), positions.size());

    // This call closes the gaps; before it the entries still have the positions they were built
    // with.
    pList->doCheckConfig();
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(int(entries[i]->GetGuiPos()), i);
        QCOMPARE(pList->pGetChildByPos(u8_t(i)), static_cast<QLuBasicModel*>(entries[i]));
        QCOMPARE(ask(pList.get(), 5303, i).toString(), entries[i]->objectName());
    }
    // The place behind the last entry must be free: with three entries, position 3 gives null.
    QVERIFY(!pList->pGetChildByPos(u8_t(entries.size())));
    // The list's focus position enters the entry at that place.
    QCOMPARE(pList->pGetCurrentChild(), static_cast<QLuBasicModel*>(entries[0]));
    // Deleting an entry takes it out of its list, so the list has to outlive its entries here.
    qDeleteAll(entries);
    QCOMPARE(pList->childCount(), 0);
}

// Three kinds of line side by side: a function at position 0, a list with an entry at 1 and an
// empty list at 2.
void TstListModel::entryLines()
{
    std::unique_ptr<QLuListMenuModel> pList(newList(530));
    std::unique_ptr<Entry> pFn(newEntry(QStringLiteral("Fn"), 531, pList.get(), 0));
    std::unique_ptr<QLuListMenuModel> pSub(newList(532, 530, 1));
    pSub->SetParentModel(pList.get());
    std::unique_ptr<QLuListMenuModel> pEmpty(newList(534, 530, 2));
    pEmpty->SetParentModel(pList.get());
    // This entry is what sets List532 apart from List534: only a list that has entries gets the
    // dialog mark behind its name.
    std::unique_ptr<Entry> pSubEntry(newEntry(QStringLiteral("Inner"), 533, pSub.get(), 0));

    const QString mark = systemValue(m_pHandler, enSysKeyDialogMark).toString();
    QVERIFY(!mark.isEmpty());
    QCOMPARE(ask(pList.get(), 5303, 0).toString(), QStringLiteral("Fn"));
    QCOMPARE(ask(pList.get(), 5303, 1).toString(), QStringLiteral("List532") + mark);
    QCOMPARE(ask(pList.get(), 5303, 2).toString(), QStringLiteral("List534"));
    QCOMPARE(ask(pList.get(), 5302, 0).toInt(), 0);
    QCOMPARE(ask(pList.get(), 5302, 1).toInt(), 0);
    // Past the last entry, and no entry at all.
    QCOMPARE(ask(pList.get(), 5303, 3).toString(), QString());
    QCOMPARE(ask(pList.get(), 5302, 3).toInt(), 0);
    QCOMPARE(ask(pList.get(), 5303, -1).toString(), QString());
    // Counts the direct entries only: Fn, List532 and List534 make 3, while Inner, one level down,
    // is left out.
    QCOMPARE(ask(pList.get(), 19031).toInt(), 3);
    // The opposite of the list without entries in builtInList(), where the same key gives 1.
    QCOMPARE(ask(pList->pGetController(), 500).toInt(), 0);
}

void TstListModel::pinMarks()
{
    std::unique_ptr<QLuListMenuModel> pOpen(newList(540));
    // The last argument turns on PIN protection for this list only; its parent stays open.
    std::unique_ptr<QLuListMenuModel> pLocked(newList(541, 540, 1, true));
    std::unique_ptr<Entry> pEntry(newEntry(QStringLiteral("Fn"), 542, pOpen.get(), 0));
    pLocked->SetParentModel(pOpen.get());
    QVERIFY(pLocked->boIsPinProtected());
    QVERIFY(!pOpen->boIsPinProtected());

    QLuSystemModel* pSystem = m_pHandler->pGetSystemModelInstance();
    QVERIFY(pSystem);
    QVERIFY(!pLocked->boIsAuthorised());
    QCOMPARE(ask(pLocked.get(), 18040).toInt(), int(enPixListPinLocked));
    QCOMPARE(ask(pLocked.get(), 151).toInt(), int(enPixListPinLocked));
    QCOMPARE(ask(pOpen.get(), 18040).toInt(), 0);

    // The code is stored first and then checked with the same number; the match authorises the
    // protected list.
    QVERIFY(pSystem->setVal(enSysKeyPinCode, 4321, cNoSelector, true));
    QVERIFY(pSystem->boCheckPinCode(4321, 1));
    QVERIFY(pLocked->boIsAuthorised());
    QCOMPARE(ask(pLocked.get(), 18040).toInt(), int(enPixListPinUnlocked));
    QCOMPARE(ask(pOpen.get(), 5302, 1).toInt(), int(enPixListPinUnlocked));

    // The authorisation time runs out.
    QVERIFY(QMetaObject::invokeMethod(pSystem, "AuthorisationTimeoutOver"));
    QVERIFY(!pLocked->boIsAuthorised());
    QCOMPARE(ask(pOpen.get(), 5302, 1).toInt(), int(enPixListPinLocked));
}

void TstListModel::directList()
{
    // The other fields keep their defaults. devCfgSize 5 covers just the two ids and the position
    // (2 + 2 + 1 bytes), so bytes() adds no filler before the text.
    Block b;
    b.listType = QLuListMenuModel::enListTypeDirect;
    b.gui = 550;
    b.text = utf16(QStringLiteral("Direkt"));
    // The test owns the returned model. It comes as the base class, so the cast below also checks
    // which class was built.
    std::unique_ptr<QLuBasicModel> pModel(QLuDirectListModel::pGetInstance(b.bytes(), 30));
    auto* pList = qobject_cast<QLuDirectListModel*>(pModel.get());
    QVERIFY(pList);
    // Kind and list type differ on purpose: the kind is that of a zoomed list, and only the list
    // type says direct.
    QCOMPARE(int(pList->enGetModelKind()), int(QLuBasicModel::enModelKindZoomedList));
    QCOMPARE(int(pList->enGetListType()), int(QLuListMenuModel::enListTypeDirect));
    QCOMPARE(ask(pList, 100).toString(), QStringLiteral("Direkt"));
    QVERIFY(qobject_cast<QLuDirectListController*>(pList->pGetController()));
    // Its entries know that they stand in a direct list (the model handler asks the list,
    // not its kind, which is the zoomed list's), and an entry of a zoomed list does not.
    std::unique_ptr<Entry> pInDirect(newEntry(QStringLiteral("InDirect"), 551, pList, 0));
    QVERIFY(pInDirect->boIsInDirectList());
    std::unique_ptr<QLuListMenuModel> pZoomed(newList(560));
    std::unique_ptr<Entry> pInZoomed(newEntry(QStringLiteral("InZoomed"), 561, pZoomed.get(), 0));
    QVERIFY(!pInZoomed->boIsInDirectList());
    QCOMPARE(pList->pGetController()->pGetModel(), pModel.get());
    // Its controller keeps no state key.
    auto* pController = qobject_cast<QLuListMenuController*>(pList->pGetController());
    pController->setState(7);
    QCOMPARE(pController->iGetStateKey(), 0);
}

void TstListModel::dummyList()
{
    // Lives on the stack and so is destroyed before cleanup() deletes the handler.
    QLuDummyListModel dummy(m_pHandler, 560, 0, 0);
    QCOMPARE(int(dummy.enGetModelKind()), int(QLuBasicModel::enModelKindDummyList));
    QCOMPARE(dummy.GetFunctionCode(), FunctionCode_t(0xFFF0));
    QCOMPARE(int(dummy.GetGuiId()), 560);
    QCOMPARE(ask(&dummy, 100).toString(), QString());
    // The dummy can hold children but cannot take the focus.
    QVERIFY(!dummy.boHasFeature(QLuBasicModel::enFeatureFocus));
    QVERIFY(dummy.boHasFeature(QLuBasicModel::enFeatureChilds));
    QLuBasicController* pController = dummy.pGetController();
    QVERIFY(qobject_cast<QLuDummyListController*>(pController));
    // Every row asked for is blank, with empty text and 0, although the list has no entries to
    // back these rows.
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(ask(pController, 19020, row).toString(), QString());
        QCOMPARE(ask(pController, 19022, row).toInt(), 0);
    }
    QCOMPARE(ask(pController, 18001).toBool(), false);
    QCOMPARE(ask(pController, 18066).toInt(), 0);
    QCOMPARE(ask(pController, 102).toString(), QString());
    // 0 for both means that the dummy's controller wants no view.
    QCOMPARE(int(pController->enGetView()), 0);
    QCOMPARE(int(pController->enGetSecondView()), 0);
}

// The test class with Q_OBJECT is declared in this source file, so the moc output has to be
// included at its end.
QTEST_MAIN(TstListModel)
#include "tst_listmodel.moc"

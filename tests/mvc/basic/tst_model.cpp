/*
 * Checks models on their own or in small trees: feature tables and configuration, links between
 * parent and child, channels, and the keys a model answers without help of a derived class. The
 * model classes at the top are variants that provoke or avoid a certain complaint, or add a level
 * to the chain of answers. Models mostly live on the stack, so the order of declaration decides
 * which end of a link goes first. Faults in the configuration do not stop anything; they show up
 * as log lines, which a test counts from a mark it takes beforehand.
 */
#include <QtTest>

#include "mvc/basic/tst_model_tree.h"
#include "support/FakeMvcServices.h"
#include "support/LogCapture.h"

namespace {
// A model of unknown kind without a feature table.
class BrokenModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    BrokenModel()
        : QLuBasicLocalModel(nullptr, 5, 0, 0)
    { }
    // The unknown kind and the null table are two separate faults; checkFeatures() must get past
    // the missing table and report both.
    enModelKind_t enGetModelKind() const override { return enModelKindUnknown; }
    const bool* pGetFeatureTable() const override { return nullptr; }
};

// Has a combination of features that checkFeatures() rejects with the complaint that it can't have
// the focus.
class FocusCircle : public TreeModel<1, true, false, true, false, false, true>
{
    Q_OBJECT
public:
    using TreeModel::TreeModel;
};

// Passes checkFeatures() and, unlike ElementModel, may also stand in a DummyList.
class ZoomedElement : public TreeModel<6, true, true, false, true, true, false>
{
    Q_OBJECT
public:
    using TreeModel::TreeModel;
};

// A parent that checkConfig() refuses for an ElementModel but accepts for a ZoomedElement.
class DummyList : public TreeModel<4, false, false, true, false, false, false>
{
    Q_OBJECT
public:
    using TreeModel::TreeModel;
};

// A second kind of list, besides ListModel, in which an ElementModel may stand.
class ZoomedList : public TreeModel<3, true, false, true, true, false, true>
{
    Q_OBJECT
public:
    using TreeModel::TreeModel;
};

// Two levels that each add answers the way every model class does: its own doValue,
// then the chain of its base class. A middle answer must not hide the base answers.
class MiddleModel : public TreeModel<5, true, false, false, true, true, false>
{
    Q_OBJECT
public:
    using TreeModel::TreeModel;
    // Answers its one key and leaves v alone for the rest. An untouched, still invalid v is the
    // sign for the chain to ask further.
    QVariant& doValue(int key, QVariant& v, Selector_t) const override
    {
        if (key == 777)
            v = QStringLiteral("middle");
        return v;
    }
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        // The class name switches off virtual dispatch. In a TopModel a plain doValue() would call
        // TopModel::doValue() a second time, and key 777 would be lost.
        MiddleModel::doValue(key, v, sel);
        // The base is asked just while there is no answer, so a derived class can override a base
        // key.
        if (!v.isValid())
            TreeModel::doValueChain(key, v, sel);
        return v;
    }
};

// Adds a third level. Key 777 passes TopModel::doValue() unanswered and gets "middle" one level
// down; key 151 passes both and is answered by the base.
class TopModel : public MiddleModel
{
    Q_OBJECT
public:
    using MiddleModel::MiddleModel;
    QVariant& doValue(int key, QVariant& v, Selector_t) const override
    {
        if (key == 778)
            v = QStringLiteral("top");
        return v;
    }
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        TopModel::doValue(key, v, sel);
        // Goes on to the chain of the direct base. Calling the chain of TreeModel from here would
        // skip the answers of MiddleModel.
        if (!v.isValid())
            MiddleModel::doValueChain(key, v, sel);
        return v;
    }
};
}

class ModelTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the tests; without it their log counts would have nothing to look at.
    void initTestCase() { LogCapture::install(); }

    void featureLookup();
    void featureChecks();
    void listMembership_data();
    void listMembership();
    void tree();
    void treeRefusesLoops();
    void treeLinksEndWithEitherModel();
    void channelChange();
    void localModel();
    void baseKeys_data();
    void baseKeys();
    void unknownKey();
    void derivedChainsKeepBaseAnswers();
    void depthGuard();
    void preRunAndFocusMarks();
};

// The table has 8 entries, so 7 is the last valid index and is looked up silently. Both 8 and -1
// are outside: the answer is false, and each leaves one log line with the index.
void ModelTest::featureLookup()
{
    ElementModel e(31, 20, 1, "E");
    const qint64 mark = LogCapture::mark();
    QVERIFY(e.boHasFeature(QLuBasicModel::enFeature_t(7)));
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDevError, enLogModeSysDevError, "DEV_ERROR"), 0);
    QVERIFY(!e.boHasFeature(QLuBasicModel::enFeature_t(8)));
    QCOMPARE(
        LogCapture::count(mark, enLogItemDevError, enLogModeSysDevError, "DEV_ERROR: wrong feature 8 (>= count 8)"), 1);
    // Below the table as well: never read in front of it.
    QVERIFY(!e.boHasFeature(QLuBasicModel::enFeature_t(-1)));
    QCOMPARE(
        LogCapture::count(mark, enLogItemDevError, enLogModeSysDevError, "DEV_ERROR: wrong feature -1 (>= count 8)"),
        1);
}

// Three groups, each with its own mark, so the complaints of one do not count for the next.
void ModelTest::featureChecks()
{
    const qint64 mark = LogCapture::mark();
    FocusCircle circle(10, 0, 0, "C");
    circle.checkFeatures();
    QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeSysDevError,
                               "DEV_ERROR: wrong feature definition: FocusCircle can't have focus"),
             1);
    const qint64 mark2 = LogCapture::mark();
    BrokenModel broken;
    broken.checkFeatures();
    QCOMPARE(LogCapture::count(mark2, enLogItemDevError, enLogModeSysDevError,
                               "DEV_ERROR: missing feature table for BrokenModel"),
             1);
    QCOMPARE(LogCapture::count(mark2, enLogItemDevError, enLogModeSysDevError,
                               "DEV_ERROR: wrong model kind definition: BrokenModel"),
             1);
    // A well-formed tree logs nothing.
    const qint64 mark3 = LogCapture::mark();
    MainMenuModel menu(10, 0, 0, "M");
    ListModel list(20, 10, 1, "L");
    ElementModel element(31, 20, 1, "E");
    ZoomedElement zoomed(32, 20, 2, "Z");
    menu.checkFeatures();
    list.checkFeatures();
    zoomed.checkFeatures();
    QCOMPARE(LogCapture::countStartingWith(mark3, enLogItemDevError, enLogModeSysDevError, "DEV_ERROR"), 0);
    element.checkFeatures();
    QCOMPARE(LogCapture::countStartingWith(mark3, enLogItemDevError, enLogModeSysDevError, "DEV_ERROR"), 0);
}

// A list element stands in a generic or a zoomed list; a zoomed list element also in the
// dummy list of the primary function.
void ModelTest::listMembership_data()
{
    QTest::addColumn<int>("parentKind");
    QTest::addColumn<int>("errors");
    // The first number is an index into the parents array of the test, the second the count of
    // expected complaints.
    QTest::newRow("generic list") << 2 << 0;
    QTest::newRow("zoomed list") << 3 << 0;
    QTest::newRow("dummy list") << 4 << 1;
    QTest::newRow("circle main menu") << 1 << 1;
}

void ModelTest::listMembership()
{
    QFETCH(int, parentKind);
    QFETCH(int, errors);
    // The possible parents share the id 21 that the element names as its parent, so an error can't
    // stem from a wrong id; just the type of the list differs.
    MainMenuModel menu(21, 0, 0, "M");
    ListModel generic(21, 0, 0, "G");
    ZoomedList zoomedList(21, 0, 0, "L");
    DummyList dummy(21, 0, 0, "D");
    // The null at index 0 is a filler that lets the rows count from 1.
    QLuBasicModel* const parents[] = {nullptr, &menu, &generic, &zoomedList, &dummy};
    ElementModel element(31, 21, 1, "E");
    const qint64 mark = LogCapture::mark();
    element.SetParentModel(parents[parentKind]);
    element.checkConfig();
    QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeSysDevError,
                               "DEV_ERROR: generic list element in wrong list type 31 (ElementModel)"),
             errors);
    // Position 2, because in the dummy list row the element above already holds position 1 of the
    // same parent, and a second child there would be refused.
    ZoomedElement zoomed(32, 21, 2, "Z");
    zoomed.SetParentModel(&dummy);
    const qint64 mark2 = LogCapture::mark();
    zoomed.checkConfig();
    QCOMPARE(LogCapture::countStartingWith(mark2, enLogItemDevError, enLogModeSysDevError, "DEV_ERROR"), 0);
}

// A parent takes one child per position, and a child takes one parent. A call that would break
// either rule changes nothing: b stays an orphan because a holds position 1, and a stays with its
// first list.
void ModelTest::tree()
{
    ListModel list(20, 0, 0, "L");
    ListModel other(21, 0, 0, "O");
    ElementModel a(31, 20, 1, "A");
    ElementModel b(32, 20, 1, "B");
    ElementModel c(33, 20, 0, "C");
    a.SetParentModel(&list);
    const qint64 mark = LogCapture::mark();
    QVERIFY(!list.SetChildGuiModel(&b));
    QCOMPARE(LogCapture::count(mark, enLogItemConfig, enLogModeError, "ERROR: There is already a child at position 1"),
             1);
    // Refused at its position, b stays an orphan, so nothing dangles when the list goes first.
    b.SetParentModel(&list);
    QCOMPARE(b.pGetParentModel(), nullptr);
    c.SetParentModel(&list);
    // Two children, a at position 1 and c at position 0; the refused b does not count. Position 0
    // is an ordinary position.
    QCOMPARE(list.childCount(), 2);
    QCOMPARE(list.pGetChildByPos(1), &a);
    QCOMPARE(list.pGetChildByPos(0), &c);
    QCOMPARE(list.pGetChildByPos(5), nullptr);
    QCOMPARE(list.pGetChildByGuiId(33), &c);
    QCOMPARE(list.pGetChildByGuiId(99), nullptr);
    // A null child is refused with false instead of being stored.
    QVERIFY(!list.SetChildGuiModel(nullptr));

    // Adoption does not move a child. The log names the list that asked first and the present
    // parent second.
    a.SetParentModel(&other);
    QCOMPARE(a.pGetParentModel(), &list);
    QCOMPARE(LogCapture::count(mark, enLogItemConfig, enLogModeError,
                               QStringLiteral("ERROR: try to adopt by  ListModel (0x%1) but is not an orphan; is child "
                                              "of ListModel (0x%2)")
                                   .arg(addressText(&other), addressText(&list))),
             1);
    ElementModel orphan(40, 0, 0, "X");
    orphan.SetParentModel(nullptr);
    QCOMPARE(orphan.pGetParentModel(), nullptr);
    QCOMPARE(a.pGetParentController(), &list.m_controller);
}

// Either end of a link may be deleted first, and the other end must forget it. The models to be
// deleted are on the heap, so that the test can choose the moment.
void ModelTest::treeLinksEndWithEitherModel()
{
    ListModel list(20, 0, 0, "L");
    ElementModel* pA = new ElementModel(31, 20, 1, "A");
    ElementModel b(32, 20, 2, "B");
    pA->SetParentModel(&list);
    b.SetParentModel(&list);
    delete pA;
    QCOMPARE(list.childCount(), 1);
    // Position 1 is now empty and b keeps position 2: the remaining children do not move up.
    QCOMPARE(list.pGetChildByPos(1), nullptr);
    QCOMPARE(list.pGetChildByPos(2), &b);

    ListModel* pList = new ListModel(21, 0, 0, "M");
    ElementModel c(33, 21, 0, "C");
    c.SetParentModel(pList);
    delete pList;
    // The child outlives its parent and becomes an orphan, so walking up from it ends here instead
    // of following a stale pointer.
    QCOMPARE(c.pGetParentModel(), nullptr);
    QCOMPARE(c.pGetParentController(), nullptr);
}

// Refuses both the shortest loop, a model as its own parent, and the one over two levels, where
// mid already hangs below top. Neither side of a refused link is changed.
void ModelTest::treeRefusesLoops()
{
    ListModel top(20, 20, 0, "T");
    ListModel mid(21, 20, 0, "M");
    const qint64 mark = LogCapture::mark();
    top.SetParentModel(&top);
    QCOMPARE(top.pGetParentModel(), nullptr);
    QCOMPARE(top.childCount(), 0);
    mid.SetParentModel(&top);
    top.SetParentModel(&mid);
    QCOMPARE(top.pGetParentModel(), nullptr);
    QCOMPARE(mid.childCount(), 0);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemConfig, enLogModeError, "ERROR: try to adopt by  ListModel"),
             2);
    // Queries that walk up the tree end at the top.
    QCOMPARE(top.m_controller.iGetGeometryChoice(enView_t(21)), -1);
}

// A fresh model has channel 999, which counts as not set. Channel 12 is in use, so e falls to
// 0xFFFF and not back to 999. That value counts as set, which is why the free channel 13 is
// refused afterwards with 65535 in the text.
void ModelTest::channelChange()
{
    // The model is not handed the services, so they must exist before it checks a channel.
    FakeMvcServices services;
    services.m_usedChannels << 12;
    ElementModel e(31, 20, 1, "E");
    const qint64 mark = LogCapture::mark();
    e.CheckChannelChange(12);
    QCOMPARE(e.u16GetChannel(), u16_t(0xFFFF));
    QCOMPARE(LogCapture::count(mark, enLogItemModel, enLogModeError,
                               "try to set channel to 12 but this channel is already used ('ElementModel' Id: 31)"),
             1);
    e.CheckChannelChange(13);
    QCOMPARE(LogCapture::count(mark, enLogItemModel, enLogModeError,
                               "try to set channel to 13 but channel is already set to 65535 ('ElementModel' Id: 31)"),
             1);
    ElementModel f(32, 20, 2, "F");
    f.CheckChannelChange(14);
    QCOMPARE(f.u16GetChannel(), u16_t(14));
    // Setting the channel it already has is no conflict.
    f.CheckChannelChange(14);
    QCOMPARE(f.u16GetChannel(), u16_t(14));
}

// Shows the values a local model has without any configuration, among them the fixed function code
// and channel 999.
void ModelTest::localModel()
{
    ElementModel e(31, 20, 7, "E");
    QCOMPARE(e.GetFunctionCode(), FunctionCode_t(0xFFF0));
    QCOMPARE(e.u16GetChannel(), u16_t(999));
    QCOMPARE(e.GetGuiId(), GuiId_t(31));
    QCOMPARE(e.GetParentGuiId(), GuiId_t(20));
    QCOMPARE(e.GetGuiPos(), u8_t(7));
    QVERIFY(e.getConfig().isEmpty());
    // Channel, class name, own id and parent id, joined by underscores. The position 7 is not part
    // of it, so moving a model within its list keeps the key, while a new class name or id changes
    // it.
    QCOMPARE(e.strGetPersistentKey(), QStringLiteral("999_ElementModel_31_20"));
    QCOMPARE(e.strGetDescription(), QStringLiteral("ElementModel (Id: 31, Channel: 999)"));
    QCOMPARE(e.pGetController(), &e.m_controller);
    QCOMPARE(e.m_controller.pGetModel(), &e);
}

void ModelTest::baseKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("selector");
    QTest::addColumn<QVariant>("answer");
    QTest::newRow("101 own title") << 101 << -1 << QVariant(QStringLiteral("Licht"));
    QTest::newRow("102 parent title") << 102 << -1 << QVariant(QStringLiteral("Keller"));
    // True because the system model holds 31 under key 32000, the id of the element that is asked.
    QTest::newRow("103 start model") << 103 << -1 << QVariant(true);
    QTest::newRow("104 direct list") << 104 << -1 << QVariant(true);
    QTest::newRow("120 enable index") << 120 << -1 << QVariant(1);
    QTest::newRow("151") << 151 << -1 << QVariant(0);
    QTest::newRow("200 scheme colour") << 200 << -1 << QVariant(18);
    QTest::newRow("18080 top line colour") << 18080 << -1 << QVariant(18);
    // Row keys are read with the wanted property as selector. The rows use both 1000 and 1255 as
    // keys.
    QTest::newRow("row text") << 1000 << 19020 << QVariant(QString());
    QTest::newRow("row icon") << 1255 << 19022 << QVariant(0);
    QTest::newRow("row icon size") << 1001 << 19027 << QVariant(0);
    // An invalid variant means that nobody answered, which differs from an answer of 0 or an empty
    // text as in the rows above.
    QTest::newRow("row mark unanswered") << 1001 << 19021 << QVariant();
    QTest::newRow("18001") << 18001 << -1 << QVariant(false);
    QTest::newRow("18022") << 18022 << -1 << QVariant(QString());
    QTest::newRow("18023") << 18023 << -1 << QVariant(3);
    QTest::newRow("18043") << 18043 << -1 << QVariant(3);
    QTest::newRow("19031") << 19031 << -1 << QVariant(0);
    QTest::newRow("19032") << 19032 << -1 << QVariant(false);
}

// Builds the whole surroundings for each row, although a single key needs just a part of it, so
// the rows can stay plain key and answer pairs.
void ModelTest::baseKeys()
{
    QFETCH(int, key);
    QFETCH(int, selector);
    QFETCH(QVariant, answer);
    FakeMvcServices services;
    SysModel sys;
    services.m_pSystemModel = &sys;
    sys.m_values.insert(32000, 31u);
    ListModel list(20, 0, 0, "L");
    services.m_listTypes.insert(&list, 3);
    // The title of the list is stored in the model and that of the element in the controller. Both
    // are found, because a read through the controller falls back to the model.
    list.m_values.insert(100, QStringLiteral("Keller"));
    ElementModel e(31, 20, 1, "E");
    e.m_controller.m_values.insert(100, QStringLiteral("Licht"));
    e.m_u8Scheme = 2;
    e.SetParentModel(&list);
    QVariant v;
    QCOMPARE(e.value(key, v, selector, false), answer);
}

// Starts with a 5 in v to show that an unknown key yields an invalid result and not the old
// content.
void ModelTest::unknownKey()
{
    ElementModel e(31, 20, 1, "E");
    QVariant v = 5;
    qint64 mark = LogCapture::mark();
    QVERIFY(!e.value(9999, v, -1, false).isValid());
    // Without the warning flag an unknown key leaves no log line of any kind, so callers can probe
    // for a key quietly.
    QCOMPARE(LogCapture::since(mark).size(), 0);
    QVERIFY(!e.value(9999, v, -1, true).isValid());
    // Selector -1 is written as "none"; another one, such as the 3 below, is written as its
    // number.
    QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeError,
                               "DEV_ERROR: wrong key 9999 (ElementModel, SubSelector none)"),
             1);
    QVERIFY(!e.setVal(9999, 1, 3, true));
    QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeError,
                               "DEV_ERROR: wrong key 9999 (ElementModel, SubSelector 3)"),
             1);
    // Without a parent the parent title is an empty text, which is an answer.
    QVERIFY(e.value(102, v, -1, false).isValid());
    QVERIFY(v.toString().isEmpty());
}

// Reads one key from each level of the chain. The same v is used throughout, so an earlier answer
// must not stop the chain for the next key.
void ModelTest::derivedChainsKeepBaseAnswers()
{
    TopModel e(31, 20, 1, "E");
    QVariant v;
    QCOMPARE(e.value(778, v, -1, true).toString(), QStringLiteral("top"));
    QCOMPARE(e.value(777, v, -1, true).toString(), QStringLiteral("middle"));
    QCOMPARE(e.value(151, v, -1, true), QVariant(0));
    QCOMPARE(e.value(18023, v, -1, true), QVariant(3));
}

// The model has a guard of its own, which works without a controller in front: four levels answer
// and the fifth is refused and logged.
void ModelTest::depthGuard()
{
    ElementModel e(31, 20, 1, "E");
    e.m_recursiveKey = 9100;
    QVariant v;
    const qint64 mark = LogCapture::mark();
    QCOMPARE(e.value(9100, v, -1, false).toInt(), 4);
    QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeSysDevError,
                               "DEV_ERROR: excessive recursive calling of value function"),
             1);
    // The same result again shows that the refused call did not leave the counter raised.
    QCOMPARE(e.value(9100, v, -1, false).toInt(), 4);
}

// The model runs first, then its controller, then the sub controller. Being registered is enough
// for that; it was not activated.
void ModelTest::preRunAndFocusMarks()
{
    ElementModel e(31, 20, 1, "E");
    TestSub* pSub = new TestSub(&e.m_controller, -1, "S");
    e.m_controller.registerSubController(1, pSub);
    trace().clear();
    e.preRun();
    QCOMPARE(trace(), QStringList({"E doPreRun", "ECtrl doPreRun", "S doPreRun"}));
    // Called directly, without services or a parent to notify, these two still switch the model's
    // own focus mark.
    e.ResumeFocus();
    QVERIFY(e.boHasFocus());
    e.SuspendFocus();
    QVERIFY(!e.boHasFocus());
}

// A QCoreApplication is enough here too, as the models are tested without real views.
QTEST_GUILESS_MAIN(ModelTest)

#include "tst_model.moc"

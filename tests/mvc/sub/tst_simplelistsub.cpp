#include <QtTest>

#include "mvc/sub/LuSimpleListSubController.h"
#include "mvc/sub/SubTestMaster.h"
#include "support/LogCapture.h"

namespace {
enum : int { cListKey = 50 };

// A second page that only has to become active. releaseOpensPage registers it under 5, the value
// of the list's element, and compares pointers.
class OtherPage : public QLuBasicSubController
{
public:
    explicit OtherPage(QObject* master)
        : QLuBasicSubController(master, cListKey, -1)
    { }
    enView_t enGetView() const override { return enView_t(30); }
};

QVariant rowValue(SubTestFixture& f, int line, int sel)
{
    QVariant v;
    return f.master().value(900 + line, v, sel, false);
}

// Elements with text keys 6000 + i whose text the master answers as "E<i>".
void fill(SubTestFixture& f, QLuSimpleListSubController& list, int count, int value = -1)
{
    // With value -1 a knob release opens nothing, with 5 it asks for page 5. The zeros for 19022
    // to 19027 mean that any other number in a test comes from the list class, not from the
    // master's table.
    for (int i = 0; i < count; ++i) {
        list.addElement(6000 + i, value);
        f.master().m_selValues.insert({6000 + i, 19020}, QStringLiteral("E%1").arg(i));
        for (int sel = 19022; sel <= 19027; ++sel)
            f.master().m_selValues.insert({6000 + i, sel}, 0);
    }
}

// A failed QVERIFY returns from this helper only: the remaining turns are dropped, but the calling
// test goes on to its own comparisons.
void turn(SubTestFixture& f, QLuEvent::EventType_e type, int n)
{
    for (int i = 0; i < n; ++i)
        QVERIFY(f.send(type));
}
}

class TestSimpleListSub : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { LogCapture::install(); }

    // Qt Test finds the rows for a slot by its name plus _data, so both names must change
    // together.
    void placeOnActivation_data();
    void placeOnActivation();
    void linesShowWindow();
    void emptyLineAboveFirst();
    void cursorMoves_data();
    void cursorMoves();
    void cursorLineKey();
    void releaseWritesFocusedIndex();
    void releaseOpensPage();
    void releaseHandsChoiceToMaster();
    void selectionBeyondList_data();
    void selectionBeyondList();
    void menuLeaves();
    void pressesDeclined();
    void radioMarks();
    void boolRadio_data();
    void boolRadio();
    void limit();
    void titleKeysFromValueKey();
};

void TestSimpleListSub::placeOnActivation_data()
{
    QTest::addColumn<QVariant>("selection");
    QTest::addColumn<int>("windowStart");
    QTest::addColumn<int>("cursorLine");
    QTest::newRow("8 of 10") << QVariant(8u) << 3 << 5;
    QTest::newRow("0") << QVariant(0u) << -1 << 1;
    QTest::newRow("4 fits the first window") << QVariant(4u) << -1 << 5;
    QTest::newRow("text from the settings") << QVariant(QStringLiteral("2")) << -1 << 3;
    // Text that does not convert counts as 0 and gives the same place as the row for 0.
    QTest::newRow("no number") << QVariant(QStringLiteral("x")) << -1 << 1;
}

void TestSimpleListSub::placeOnActivation()
{
    QFETCH(QVariant, selection);
    QFETCH(int, windowStart);
    QFETCH(int, cursorLine);
    SubTestFixture f;
    auto* pList = new QLuSimpleListSubController(&f.master(), -1, -1);
    fill(f, *pList, 10);
    f.master().m_values.insert(19028, selection);
    QVERIFY(f.master().registerSubController(cListKey, pList));
    QVERIFY(f.master().activateSubController(cListKey, false));
    QCOMPARE(pList->iGetWindowStart(), windowStart);
    QCOMPARE(pList->iGetCursorLine(), cursorLine);
    QVariant v;
    // Key 18066 answers the focused index, so a selection of 8 gives 3 + 5 = 8 again.
    QCOMPARE(f.master().value(18066, v, cNoSelector, true).toInt(), windowStart + cursorLine);
}

void TestSimpleListSub::linesShowWindow()
{
    SubTestFixture f;
    auto* pList = new QLuSimpleListSubController(&f.master(), -1, -1);
    fill(f, *pList, 10);
    f.master().m_values.insert(19028, 8u);
    QVERIFY(f.master().registerSubController(cListKey, pList));
    QVERIFY(f.master().activateSubController(cListKey, false));
    QStringList texts;
    for (int line = 0; line <= 6; ++line)
        texts << rowValue(f, line, 19020).toString();
    QCOMPARE(texts, QStringList({"E3", "E4", "E5", "E6", "E7", "E8", "E9"}));
    QVariant v;
    QCOMPARE(f.master().value(19031, v, cNoSelector, true).toInt(), 10);
}

void TestSimpleListSub::emptyLineAboveFirst()
{
    SubTestFixture f;
    auto* pList = new QLuSimpleListSubController(&f.master(), -1, -1);
    fill(f, *pList, 3);
    f.master().m_values.insert(19028, 0u);
    QVERIFY(f.master().registerSubController(cListKey, pList));
    QVERIFY(f.master().activateSubController(cListKey, false));
    QCOMPARE(rowValue(f, 0, 19020), QVariant(QString()));
    QCOMPARE(rowValue(f, 0, 19022), QVariant(0));
    QCOMPARE(rowValue(f, 0, 19025), QVariant(0));
    // Most properties of a blank line are an empty text or 0, but 19023 has to come back as an
    // invalid QVariant.
    QVERIFY(!rowValue(f, 0, 19023).isValid());
    QCOMPARE(rowValue(f, 1, 19020).toString(), QStringLiteral("E0"));
    // Below the last element as above the first.
    QCOMPARE(rowValue(f, 4, 19020), QVariant(QString()));
}

void TestSimpleListSub::cursorMoves_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("windowStart");
    QTest::addColumn<int>("cursorLine");
    QTest::newRow("down the window") << 10 << 3 << 0 << -1 << 4;
    QTest::newRow("window moves") << 10 << 6 << 0 << 1 << 5;
    // Surplus turns stop at index 4 + 5 = 9 and do not wrap round to the first element.
    QTest::newRow("stops at the last") << 10 << 20 << 0 << 4 << 5;
    QTest::newRow("window moves back") << 10 << 9 << 6 << 2 << 1;
    QTest::newRow("stops at the first") << 10 << 9 << 20 << -1 << 1;
    QTest::newRow("empty list") << 0 << 2 << 2 << -1 << 1;
}

void TestSimpleListSub::cursorMoves()
{
    QFETCH(int, count);
    QFETCH(int, right);
    QFETCH(int, left);
    QFETCH(int, windowStart);
    QFETCH(int, cursorLine);
    SubTestFixture f;
    auto* pList = new QLuSimpleListSubController(&f.master(), -1, -1);
    fill(f, *pList, count);
    f.master().m_values.insert(19028, 0u);
    QVERIFY(f.master().registerSubController(cListKey, pList));
    QVERIFY(f.master().activateSubController(cListKey, false));
    turn(f, QLuEvent::EV_GuiOperationRotateRight, right);
    turn(f, QLuEvent::EV_GuiOperationRotateLeft, left);
    QCOMPARE(pList->iGetWindowStart(), windowStart);
    QCOMPARE(pList->iGetCursorLine(), cursorLine);
    // The list accepts turns beyond either end and in an empty list as well; a declined event
    // would show up here, as in pressesDeclined.
    QVERIFY(f.master().m_events.isEmpty());
}

void TestSimpleListSub::cursorLineKey()
{
    SubTestFixture f;
    auto* pList = new QLuSimpleListSubController(&f.master(), -1, -1);
    fill(f, *pList, 5);
    f.master().m_values.insert(19028, 2u);
    QVERIFY(f.master().registerSubController(cListKey, pList));
    QVERIFY(f.master().activateSubController(cListKey, false));
    QList<bool> cursor;
    for (int line = 0; line <= 6; ++line) {
        QVariant v;
        cursor << f.master().value(19021, v, line, true).toBool();
    }
    QCOMPARE(cursor, QList<bool>({false, false, false, true, false, false, false}));
}

void TestSimpleListSub::releaseWritesFocusedIndex()
{
    SubTestFixture f;
    auto* pList = new QLuSimpleListSubController(&f.master(), -1, -1);
    fill(f, *pList, 4);
    f.master().m_values.insert(19028, 0u);
    QVERIFY(f.master().registerSubController(cListKey, pList));
    QVERIFY(f.master().activateSubController(cListKey, false));
    turn(f, QLuEvent::EV_GuiOperationRotateRight, 2);
    QVERIFY(f.send(QLuEvent::EV_GuiOperationReleaseKnob));
    const QList<SubTestWrite> writes = f.master().writesOf(19028);
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.first().value, QVariant(2u));
    QCOMPARE(writes.first().sel, int(cNoSelector));
    // The elements carry -1, so the release ends with the write: the list stays active and the
    // master does not see the event.
    QVERIFY(f.master().writesOf(13001).isEmpty());
    QCOMPARE(f.master().pGetActiveSubController(), pList);
    QVERIFY(f.master().m_events.isEmpty());

    // An empty list still reports index 0.
    pList->clearElements();
    QVERIFY(pList->boIsEmpty());
    // Activating again makes the emptied list place itself anew. The earlier write is still
    // recorded, hence last() below.
    QVERIFY(f.master().activateSubController(cListKey, false));
    QVERIFY(f.send(QLuEvent::EV_GuiOperationReleaseKnob));
    QCOMPARE(f.master().writesOf(19028).last().value, QVariant(0u));
}

void TestSimpleListSub::releaseOpensPage()
{
    SubTestFixture f;
    auto* pList = new QLuSimpleListSubController(&f.master(), -1, -1);
    auto* pOther = new OtherPage(&f.master());
    fill(f, *pList, 1, 5);
    f.master().m_values.insert(19028, 0u);
    QVERIFY(f.master().registerSubController(cListKey, pList));
    QVERIFY(f.master().registerSubController(5, pOther));
    QVERIFY(f.master().activateSubController(cListKey, false));
    QVERIFY(f.send(QLuEvent::EV_GuiOperationReleaseKnob));
    QCOMPARE(f.master().pGetActiveSubController(), pOther);
    // Moving on to another page refreshes no title, while leaving by the menu does so once, see
    // menuLeaves.
    QCOMPARE(f.titleRefreshes(), 0);
    QVERIFY(f.master().m_events.isEmpty());
}

void TestSimpleListSub::releaseHandsChoiceToMaster()
{
    SubTestFixture f;
    auto* pList = new QLuSimpleListSubController(&f.master(), -1, -1);
    fill(f, *pList, 1, 5);
    f.master().m_values.insert(19028, 0u);
    QVERIFY(f.master().registerSubController(cListKey, pList));
    QVERIFY(f.master().activateSubController(cListKey, false));
    // Cleared after the activation, so that the trace holds the release alone.
    f.master().m_trace.clear();
    QVERIFY(f.send(QLuEvent::EV_GuiOperationReleaseKnob));
    QVERIFY(!f.master().pGetActiveSubController());
    // No page is registered under 5 here. The order is part of the check: the selection is
    // written, the list is left, and only then does the master get state 5.
    QCOMPARE(f.master().m_trace, QStringList({"set 19028=0 (-1)", "none active", "state 5"}));
    QCOMPARE(f.master().m_events, QList<int>({1303}));
}

void TestSimpleListSub::selectionBeyondList_data()
{
    QTest::addColumn<QVariant>("selection");
    QTest::newRow("just beyond") << QVariant(3u);
    QTest::newRow("7 of 3") << QVariant(7u);
    // Read as a signed 32-bit number this is -1, so this row and the negative one cover both
    // readings of the same bits.
    QTest::newRow("far beyond any list") << QVariant(0xFFFFFFFFu);
    QTest::newRow("negative") << QVariant(-1);
}

// A selection the list has no element for opens it on the first element, cursor on line 1
// below the empty line 0, as a selection of 0 does; a release there chooses that element.
void TestSimpleListSub::selectionBeyondList()
{
    QFETCH(QVariant, selection);
    SubTestFixture f;
    auto* pList = new QLuSimpleListSubController(&f.master(), -1, -1);
    fill(f, *pList, 3, 5);
    QVERIFY(f.master().registerSubController(cListKey, pList));
    // Away from the first element before, so that the activation has to move the window.
    f.master().m_values.insert(19028, 2u);
    QVERIFY(f.master().activateSubController(cListKey, false));
    QCOMPARE(pList->iGetSelectedIndex(), 2);
    f.master().m_values.insert(19028, selection);
    // The list is already active; activating it again is what makes it read the changed selection.
    QVERIFY(f.master().activateSubController(cListKey, false));
    QCOMPARE(pList->iGetSelectedIndex(), 0);
    QCOMPARE(pList->iGetWindowStart(), -1);
    QCOMPARE(pList->iGetCursorLine(), 1);
    QCOMPARE(rowValue(f, 1, 19020).toString(), QStringLiteral("E0"));
    QVariant v;
    QVERIFY(f.master().value(19021, v, 1, true).toBool());
    QVERIFY(f.send(QLuEvent::EV_GuiOperationReleaseKnob));
    QCOMPARE(f.master().writesOf(19028).last().value, QVariant(0u));
}

void TestSimpleListSub::menuLeaves()
{
    SubTestFixture f;
    auto* pList = new QLuSimpleListSubController(&f.master(), -1, -1);
    QVERIFY(f.master().registerSubController(cListKey, pList));
    QVERIFY(f.master().activateSubController(cListKey, false));
    QVERIFY(f.send(QLuEvent::EV_GuiOperationReleaseMenu));
    QVERIFY(!f.master().pGetActiveSubController());
    QCOMPARE(f.titleRefreshes(), 1);
}

void TestSimpleListSub::pressesDeclined()
{
    SubTestFixture f;
    auto* pList = new QLuSimpleListSubController(&f.master(), -1, -1);
    QVERIFY(f.master().registerSubController(cListKey, pList));
    QVERIFY(f.master().activateSubController(cListKey, false));
    f.send(QLuEvent::EV_GuiOperationPressKnob);
    f.send(QLuEvent::EV_GuiOperationPressMenu);
    f.send(QLuEvent::EV_GuiOperationRotateStop);
    QCOMPARE(f.master().m_events, QList<int>({1302, 1304, 1008}));
}

void TestSimpleListSub::radioMarks()
{
    SubTestFixture f;
    auto* pRadio = new QLuRadioListSubController(&f.master(), -1, -1);
    fill(f, *pRadio, 4);
    f.master().m_values.insert(19028, 2u);
    QVERIFY(f.master().registerSubController(cListKey, pRadio));
    QVERIFY(f.master().activateSubController(cListKey, false));
    turn(f, QLuEvent::EV_GuiOperationRotateLeft, 2);
    // After the turns this is the focused index, no longer the stored selection of 2.
    QCOMPARE(pRadio->iGetSelectedIndex(), 0);
    QList<int> icons;
    QList<int> attrs;
    QList<int> rightAttrs;
    for (int line = 1; line <= 4; ++line) {
        icons << rowValue(f, line, 19022).toInt();
        attrs << rowValue(f, line, 19023).toInt();
        rightAttrs << rowValue(f, line, 19026).toInt();
    }
    QCOMPARE(icons, QList<int>({221, 221, 220, 221}));
    QCOMPARE(attrs, QList<int>({15, 16, 16, 16}));
    QCOMPARE(rightAttrs, attrs);
    // Lines without an element follow the plain list.
    QCOMPARE(rowValue(f, 0, 19022), QVariant(0));
    QCOMPARE(rowValue(f, 1, 19020).toString(), QStringLiteral("E0"));
}

void TestSimpleListSub::boolRadio_data()
{
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<bool>("masterValue");
    QTest::addColumn<int>("markedEntry");
    QTest::addColumn<int>("chosenEntry");
    QTest::addColumn<bool>("written");
    // Entry 0 stands for true and entry 1 for false, and inverted swaps them. A row chooses the
    // entry that is not marked: inverted with true marks entry 1, so choosing entry 0 writes
    // false.
    QTest::newRow("plain, true") << false << true << 0 << 1 << false;
    QTest::newRow("plain, false") << false << false << 1 << 0 << true;
    QTest::newRow("inverted, true") << true << true << 1 << 0 << false;
    QTest::newRow("inverted, false") << true << false << 0 << 1 << true;
}

void TestSimpleListSub::boolRadio()
{
    QFETCH(bool, inverted);
    QFETCH(bool, masterValue);
    QFETCH(int, markedEntry);
    QFETCH(int, chosenEntry);
    QFETCH(bool, written);
    SubTestFixture f;
    auto* pBool = new QLuBoolRadioListSubController(&f.master(), -1, -1, 7001, 7002, inverted);
    QVERIFY(pBool->boHasElement(-1));
    f.master().m_values.insert(19029, masterValue);
    QVERIFY(f.master().registerSubController(cListKey, pBool));
    QVERIFY(f.master().activateSubController(cListKey, false));
    QCOMPARE(pBool->iGetSelectedIndex(), markedEntry);
    QCOMPARE(rowValue(f, 1 + markedEntry, 19022).toInt(), 220);
    QCOMPARE(rowValue(f, 2 - markedEntry, 19022).toInt(), 221);
    QCOMPARE(rowValue(f, 1 + markedEntry, 19023).toInt(), 15);

    turn(f, chosenEntry > markedEntry ? QLuEvent::EV_GuiOperationRotateRight : QLuEvent::EV_GuiOperationRotateLeft, 1);
    QVERIFY(f.send(QLuEvent::EV_GuiOperationReleaseKnob));
    const QList<SubTestWrite> writes = f.master().writesOf(19029);
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.first().value, QVariant(written));
    // The bool variant reads and writes 19029 and leaves the index key 19028 alone.
    QVERIFY(f.master().writesOf(19028).isEmpty());
    QCOMPARE(f.master().pGetActiveSubController(), pBool);
}

void TestSimpleListSub::limit()
{
    SubTestFixture f;
    // Declared after the fixture, so it is destroyed before the master it was given.
    QLuSimpleListSubController list(&f.master(), -1, -1);
    for (int i = 0; i < 256; ++i)
        list.addElement(i, i);
    // Marked after the 256 permitted additions, so the message counted belongs to the next call
    // alone.
    const qint64 mark = LogCapture::mark();
    list.addElement(999, 999);
    QCOMPARE(LogCapture::count(mark, enLogItemController, enLogModeError,
                               QStringLiteral("Nicht mehr als 256 Listenelemente zulaessig")),
             1);
    QVERIFY(!list.boHasElement(999));
    QVERIFY(list.boHasElement(255));
    list.removeElement(255);
    QVERIFY(!list.boHasElement(255));
}

void TestSimpleListSub::titleKeysFromValueKey()
{
    SubTestFixture f;
    // The third argument is a master key; the value stored there is the title answered under both
    // 100 and 18042.
    auto* pList = new QLuSimpleListSubController(&f.master(), -1, 4711);
    f.master().m_values.insert(4711, QStringLiteral("Quelle"));
    QVERIFY(f.master().registerSubController(cListKey, pList));
    QVERIFY(f.master().activateSubController(cListKey, false));
    QVariant v;
    QCOMPARE(f.master().value(100, v, cNoSelector, true).toString(), QStringLiteral("Quelle"));
    QCOMPARE(f.master().value(18042, v, cNoSelector, true).toString(), QStringLiteral("Quelle"));
    QCOMPARE(pList->enGetView(), enViewSimpleList);
    QVERIFY(f.master().boIsInSubState());
}

// The class with Q_OBJECT is in a .cpp file, so its generated moc code has to be included below
// for the slots to be found and linked.
QTEST_MAIN(TestSimpleListSub)
#include "tst_simplelistsub.moc"

/*
 * Checks three kinds of list page, plain, radio and check box, for their rows, scrolling, marks
 * and what a knob release writes or opens. Apart from two tests that use lists on their own, a
 * test registers its lists with the fixture's master, activates one and sends events through the
 * fixture. Rows come back through the master as ZeileStr values, while the master records writes,
 * a trace and the events a page leaves to it. Values that a list reads on activation, such as
 * 12101 and 12201, must be inserted in the master before the list is activated.
 */
#include <QtTest>

#include "mvc/sub/LuGenericListSubController.h"
#include "mvc/sub/SubTestMaster.h"
#include "support/LogCapture.h"

namespace {
// Keys under which pages are registered. The list's key also comes back as the selector of its
// writes, which is the 40 in the trace strings.
enum : int { cListKey = 40, cChildKey = 41 };

// A child page that records the title a list gives it.
class ChildPage : public QLuSubController
{
public:
    // The first number is the key of the page to return to, so resuming from the child leads back
    // to the list. The second is the text key that supplies the title when no title is set.
    explicit ChildPage(QObject* master)
        : QLuSubController(master, cListKey, 4800)
    { }
    enView_t enGetView() const override { return enView_t(30); }
};

ZeileStr rowOf(SubTestFixture& f, int line)
{
    QVariant v;
    f.master().value(16401, v, line, true);
    return v.value<ZeileStr>();
}

// Returns how many of the n events were taken, so a caller can check that turns at either end of a
// list are consumed too.
int turns(SubTestFixture& f, QLuEvent::EventType_e type, int n)
{
    int taken = 0;
    for (int i = 0; i < n; ++i)
        taken += f.send(type) ? 1 : 0;
    return taken;
}

QList<enPix_t> marks(SubTestFixture& f, int count)
{
    QList<enPix_t> result;
    for (int line = 1; line <= count; ++line)
        result << rowOf(f, line).m_enPix;
    return result;
}
}

class TestGenericListSub : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { LogCapture::install(); }

    void cursorMoves_data();
    void cursorMoves();
    void windowLinesAfterScrolling();
    void focusRowAttributes();
    void textKeyAndDialogMark_data();
    void textKeyAndDialogMark();
    void activeElementMark();
    void seventeenthElementRefused();
    void releaseOpensPage();
    void releaseHandsChoiceToMaster();
    void releaseWithoutAction();
    void menuLeaves();
    void pressesDeclined();
    void masterRows();
    void removeAndClear();
    void radioActivation_data();
    void radioActivation();
    void radioRelease();
    void checkBoxRelease();
    void checkBoxActivation();
};

void TestGenericListSub::cursorMoves_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("offset");
    QTest::newRow("8 rows, element 4") << 8 << 4 << 0 << 5 << 0;
    QTest::newRow("8 rows, element 5 scrolls") << 8 << 5 << 0 << 5 << 1;
    // Seven of the twelve turns move the cursor, up to the last index: 5 + 3 - 1 = 7.
    QTest::newRow("8 rows, stops at the last") << 8 << 12 << 0 << 5 << 3;
    QTest::newRow("8 rows, back up to line 1") << 8 << 7 << 4 << 1 << 3;
    QTest::newRow("8 rows, window moves up") << 8 << 7 << 6 << 1 << 1;
    QTest::newRow("first element, left") << 8 << 0 << 3 << 1 << 0;
    QTest::newRow("3 rows, stops at the last") << 3 << 5 << 0 << 3 << 0;
    QTest::newRow("empty list") << 0 << 2 << 1 << 1 << 0;
}

void TestGenericListSub::cursorMoves()
{
    QFETCH(int, count);
    QFETCH(int, right);
    QFETCH(int, left);
    QFETCH(int, line);
    QFETCH(int, offset);
    SubTestFixture f;
    auto* pList = new QLuBasicGenericListSubController(&f.master(), -1, -1);
    for (int i = 0; i < count; ++i)
        pList->addElement(5000 + i, -1);
    QVERIFY(f.master().registerSubController(cListKey, pList));
    QVERIFY(f.master().activateSubController(cListKey, false));
    // Every turn is consumed, also where nothing moves.
    QCOMPARE(turns(f, QLuEvent::EV_GuiOperationRotateRight, right), right);
    QCOMPARE(turns(f, QLuEvent::EV_GuiOperationRotateLeft, left), left);
    QCOMPARE(pList->iGetFocusLine(), line);
    QCOMPARE(pList->iGetWindowOffset(), offset);
    QCOMPARE(pList->iGetCurrentIndex(), line + offset - 1);
    QVariant v;
    // The view reads the cursor under 18066, and it must agree with the list's own index.
    QCOMPARE(f.master().value(18066, v, cNoSelector, true).toInt(), line + offset - 1);
    QCOMPARE(f.master().value(19031, v, cNoSelector, true).toInt(), count);
    QCOMPARE(f.master().value(18001, v, cNoSelector, true).toBool(), count > 6);
    QVERIFY(f.master().m_events.isEmpty());
}

void TestGenericListSub::windowLinesAfterScrolling()
{
    SubTestFixture f;
    auto* pList = new QLuBasicGenericListSubController(&f.master(), -1, -1);
    for (int i = 0; i < 8; ++i) {
        // The element gets a text key alone, and the text comes from the master under that key.
        pList->addElement(5000 + i, -1);
        f.master().m_values.insert(5000 + i, QStringLiteral("E%1").arg(i));
    }
    QVERIFY(f.master().registerSubController(cListKey, pList));
    QVERIFY(f.master().activateSubController(cListKey, false));
    // Line 0 above a window that starts at the first element is empty.
    QCOMPARE(rowOf(f, 0).getText(), QString());
    QCOMPARE(rowOf(f, 6).getText(), QStringLiteral("E5"));
    turns(f, QLuEvent::EV_GuiOperationRotateRight, 5);
    QCOMPARE(pList->iGetFocusLine(), 5);
    QCOMPARE(pList->iGetWindowOffset(), 1);
    QCOMPARE(pList->iGetCurrentIndex(), 5);
    QStringList texts;
    for (int line = 0; line <= 6; ++line)
        texts << rowOf(f, line).getText();
    QCOMPARE(texts, QStringList({"E0", "E1", "E2", "E3", "E4", "E5", "E6"}));
    QVERIFY(rowOf(f, 5).m_boFocusLine);
    QVERIFY(!rowOf(f, 4).m_boFocusLine);
    // Beyond the last element and outside the view's lines nothing is filled.
    turns(f, QLuEvent::EV_GuiOperationRotateRight, 5);
    QCOMPARE(rowOf(f, 6).getText(), QString());
    QCOMPARE(rowOf(f, 7).getText(), QString());
    // By the formula, line -1 would be element 1, which exists. The empty row therefore comes from
    // the limit on lines, not from the end of the list.
    QCOMPARE(rowOf(f, -1).getText(), QString());
}

void TestGenericListSub::focusRowAttributes()
{
    SubTestFixture f;
    // A radio list is used because its rows carry a mark, and the focus has to change the
    // attribute of the mark along with that of the text.
    auto* pRadio = new QLuBasicRadioListSubController(&f.master(), -1, -1);
    pRadio->addElement(5000, false);
    pRadio->addElement(5001, false);
    f.master().m_values.insert(5000, QStringLiteral("A"));
    f.master().m_values.insert(5001, QStringLiteral("B"));
    f.master().m_values.insert(12101, 0);
    QVERIFY(f.master().registerSubController(cListKey, pRadio));
    QVERIFY(f.master().activateSubController(cListKey, false));
    const ZeileStr focus = rowOf(f, 1);
    QVERIFY(focus.m_boFocusLine);
    QCOMPARE(focus.m_enAttribut, enPixAttributFoc);
    QCOMPARE(focus.m_enMarkerAttribut, enPixAttributFoc);
    const ZeileStr other = rowOf(f, 2);
    QVERIFY(!other.m_boFocusLine);
    QCOMPARE(other.m_enAttribut, enPixAttributDef);
    QCOMPARE(other.m_enMarkerAttribut, enPixAttributDef);
}

void TestGenericListSub::textKeyAndDialogMark_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    // The dots tell the user that a row leads on to something. Value 12 gets them, 0 and -1 do
    // not.
    QTest::newRow("opens something") << 12 << "Montag...";
    QTest::newRow("value 0") << 0 << "Montag";
    QTest::newRow("no action") << -1 << "Montag";
}

void TestGenericListSub::textKeyAndDialogMark()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    SubTestFixture f;
    auto* pList = new QLuBasicGenericListSubController(&f.master(), -1, -1);
    pList->addElement(4711, value);
    f.master().m_values.insert(4711, QStringLiteral("Montag"));
    QVERIFY(f.master().registerSubController(cListKey, pList));
    QVERIFY(f.master().activateSubController(cListKey, false));
    QCOMPARE(rowOf(f, 1).getText(), text);
}

void TestGenericListSub::activeElementMark()
{
    SubTestFixture f;
    auto* pList = new QLuBasicGenericListSubController(&f.master(), -1, -1);
    for (int i = 0; i < 3; ++i)
        pList->addElement(-1, -1);
    f.master().m_selValues.insert({12004, 1}, true);
    QVERIFY(f.master().registerSubController(cListKey, pList));
    QVERIFY(f.master().activateSubController(cListKey, false));
    QCOMPARE(rowOf(f, 1).m_enMarkerPix, enPixNone);
    QCOMPARE(rowOf(f, 2).m_enMarkerPix, enPixListAct);
    QCOMPARE(rowOf(f, 3).m_enMarkerPix, enPixNone);
}

void TestGenericListSub::seventeenthElementRefused()
{
    SubTestFixture f;
    // These lists are never registered or activated. Declared after the fixture, they are
    // destroyed before its master.
    QLuBasicGenericListSubController list(&f.master(), -1, -1);
    QLuBasicRadioListSubController radio(&f.master(), -1, -1);
    QLuBasicCheckedBoxListSubController check(&f.master(), -1, -1);
    // A braced list in a range-for needs one common type, hence the casts to the base class. It
    // also means that addElement is called here with the base class's signature for the radio and
    // check box lists.
    for (QLuBasicGenericListSubController* pList : {&list, static_cast<QLuBasicGenericListSubController*>(&radio),
                                                    static_cast<QLuBasicGenericListSubController*>(&check)}) {
        for (int i = 0; i < 16; ++i)
            pList->addElement(5000 + i, i);
        // Set anew for each list, so that each of the three has to log its own refusal.
        const qint64 mark = LogCapture::mark();
        pList->addElement(6000, 99);
        QCOMPARE(LogCapture::count(mark, enLogItemController, enLogModeError,
                                   QStringLiteral("Nicht mehr als 16 Listenelemente zulässig")),
                 1);
        QVariant v;
        // Asks the list directly, since it is not registered and the master cannot reach it.
        QCOMPARE(pList->doValueChain(19031, v, cNoSelector).toInt(), 16);
    }
    // boHasElement looks for an element's value, not its index or text key. The values here run
    // from 0 to 15, and 99 belonged to the refused element.
    QVERIFY(list.boHasElement(15));
    QVERIFY(!list.boHasElement(99));
    // The variants keep their choice in the master: their elements carry no value.
    QVERIFY(radio.boHasElement(-1) && !radio.boHasElement(1));
}

void TestGenericListSub::releaseOpensPage()
{
    SubTestFixture f;
    auto* pList = new QLuBasicGenericListSubController(&f.master(), -1, -1);
    auto* pChild = new ChildPage(&f.master());
    auto* pLocked = new ChildPage(&f.master());
    pLocked->setTitle(QStringLiteral("fixed"));
    pLocked->setTitleFixed(true);
    pList->addElement(5000, -1);
    // The element's value is the key of the page to open, so it must match the key used at
    // registration.
    pList->addElement(5001, cChildKey);
    pList->addElement(5002, cChildKey + 1);
    QVERIFY(f.master().registerSubController(cListKey, pList));
    QVERIFY(f.master().registerSubController(cChildKey, pChild));
    QVERIFY(f.master().registerSubController(cChildKey + 1, pLocked));
    f.master().m_values.insert(4800, QStringLiteral("Dienstag"));
    // Gives the child an old title, so that the check after opening shows that it has been
    // replaced.
    pChild->setTitle(QStringLiteral("old"));
    QVERIFY(f.master().activateSubController(cListKey, false));

    f.send(QLuEvent::EV_GuiOperationRotateRight);
    QVERIFY(f.send(QLuEvent::EV_GuiOperationReleaseKnob));
    // The release was consumed by opening the page, so the child is active now and the list is
    // not.
    QCOMPARE(f.master().pGetActiveSubController(), pChild);
    // A row built from a text key gives an empty title: the child's title keys answer as before.
    QCOMPARE(pChild->title(), QStringLiteral("Dienstag"));
    QVariant v;
    QCOMPARE(f.master().value(100, v, cNoSelector, true).toString(), QStringLiteral("Dienstag"));
    const QList<SubTestWrite> chosen = f.master().writesOf(12001);
    QCOMPARE(chosen.size(), 1);
    // The type counts as well as the number: the plain list writes its index as uchar, while the
    // radio list writes its selection as uint.
    QCOMPARE(chosen.first().value.metaType(), QMetaType::fromType<uchar>());
    QCOMPARE(chosen.first().value.toInt(), 1);
    QCOMPARE(chosen.first().sel, cListKey);
    QCOMPARE(f.titleRefreshes(), 1);
    QVERIFY(f.master().m_events.isEmpty());

    // Back in the list; the cursor stayed.
    f.master().resumeSubController();
    QCOMPARE(f.master().pGetActiveSubController(), pList);
    QCOMPARE(pList->iGetCurrentIndex(), 1);
    f.send(QLuEvent::EV_GuiOperationRotateRight);
    f.send(QLuEvent::EV_GuiOperationReleaseKnob);
    QCOMPARE(f.master().pGetActiveSubController(), pLocked);
    // The list hands a title to the page it opens, but a fixed title is left as it was.
    QCOMPARE(pLocked->title(), QStringLiteral("fixed"));
}

void TestGenericListSub::releaseHandsChoiceToMaster()
{
    SubTestFixture f;
    auto* pList = new QLuBasicGenericListSubController(&f.master(), -1, -1);
    // No page is registered under 7, so the release cannot open one and the value goes to the
    // master as a state.
    pList->addElement(5000, 7);
    QVERIFY(f.master().registerSubController(cListKey, pList));
    QVERIFY(f.master().activateSubController(cListKey, false));
    // Drops what registration and activation recorded, so that the trace below holds the release
    // alone.
    f.master().m_trace.clear();
    QVERIFY(f.send(QLuEvent::EV_GuiOperationReleaseKnob));
    QVERIFY(!f.master().pGetActiveSubController());
    QCOMPARE(f.master().m_states.last(), 7);
    // 1303 is the knob release. Here it is passed on to the master, unlike a release that opens a
    // page.
    QCOMPARE(f.master().m_events, QList<int>({1303}));
    // The order matters to a master that reacts to the new state: by then the index is already
    // written and no page is active any more.
    QCOMPARE(f.master().m_trace, QStringList({"set 12001=0 (40)", "none active", "state 7"}));
}

void TestGenericListSub::releaseWithoutAction()
{
    SubTestFixture f;
    auto* pList = new QLuBasicGenericListSubController(&f.master(), -1, -1);
    QVERIFY(f.master().registerSubController(cListKey, pList));
    QVERIFY(f.master().activateSubController(cListKey, false));
    // Nothing listed: nothing written, still consumed.
    QVERIFY(f.send(QLuEvent::EV_GuiOperationReleaseKnob));
    QVERIFY(f.master().m_writes.isEmpty());
    pList->addElement(5000, -1);
    QVERIFY(f.send(QLuEvent::EV_GuiOperationReleaseKnob));
    // The count covers both releases. The one on the empty list wrote nothing, and the one on an
    // element with value -1 wrote its index but opened no page.
    QCOMPARE(f.master().writesOf(12001).size(), 1);
    QCOMPARE(f.master().pGetActiveSubController(), pList);
    QVERIFY(f.master().m_events.isEmpty());
}

void TestGenericListSub::menuLeaves()
{
    SubTestFixture f;
    auto* pParent = new QLuBasicGenericListSubController(&f.master(), -1, -1);
    // The second argument is the key of the page to return to. With cListKey here, menu leads to
    // pParent; with -1, as in the other tests, there is no such page.
    auto* pList = new QLuBasicGenericListSubController(&f.master(), cListKey, -1);
    QVERIFY(f.master().registerSubController(cListKey, pParent));
    QVERIFY(f.master().registerSubController(cChildKey, pList));
    QVERIFY(f.master().activateSubController(cChildKey, false));
    QVERIFY(f.send(QLuEvent::EV_GuiOperationReleaseMenu));
    QCOMPARE(f.master().pGetActiveSubController(), pParent);
    QCOMPARE(f.titleRefreshes(), 1);
    QVERIFY(f.master().m_events.isEmpty());
}

void TestGenericListSub::pressesDeclined()
{
    SubTestFixture f;
    auto* pList = new QLuBasicGenericListSubController(&f.master(), -1, -1);
    auto* pRadio = new QLuBasicRadioListSubController(&f.master(), -1, -1);
    auto* pCheck = new QLuBasicCheckedBoxListSubController(&f.master(), -1, -1);
    QVERIFY(f.master().registerSubController(1, pList));
    QVERIFY(f.master().registerSubController(2, pRadio));
    QVERIFY(f.master().registerSubController(3, pCheck));
    for (int key : {1, 2, 3}) {
        QVERIFY(f.master().activateSubController(key, false));
        // Removes the events recorded for the previous list, as the comparison expects exactly
        // two.
        f.master().m_events.clear();
        f.send(QLuEvent::EV_GuiOperationPressKnob);
        f.send(QLuEvent::EV_GuiOperationPressMenu);
        // The presses of knob and menu, 1302 and 1304, reach the master in the order sent. The
        // lists act on the release.
        QCOMPARE(f.master().m_events, QList<int>({1302, 1304}));
    }
}

void TestGenericListSub::masterRows()
{
    SubTestFixture f;
    auto* pList = new QLuBasicGenericListSubController(&f.master(), -1, -1);
    pList->addElement(5000, -1);
    // With the flag set, activation fills the list from the master: rows from 12003 and their
    // values from 12002, matched by position. The element added above does not survive this.
    pList->setFlag(true);
    f.master().m_values.insert(12003,
                               QVariant::fromValue(QList<ZeileStr>(
                                   {ZeileStr(QStringLiteral("Eins"), enPixAttribut_t(0), 0, enPixNone, false, -1),
                                    ZeileStr(QStringLiteral("Zwei"), enPixAttribut_t(0), 0, enPixNone, false, -1)})));
    // Belongs to the rows by index: "Eins" gets -1 and stays plain, "Zwei" gets 9 and is shown
    // with dots.
    f.master().m_values.insert(12002, QVariant::fromValue(QList<int>({-1, 9})));
    QVERIFY(f.master().registerSubController(cListKey, pList));
    QVERIFY(f.master().activateSubController(cListKey, false));
    QCOMPARE(rowOf(f, 1).getText(), QStringLiteral("Eins"));
    QCOMPARE(rowOf(f, 2).getText(), QStringLiteral("Zwei..."));
    QVERIFY(pList->boHasElement(9) && !pList->boHasElement(-2));

    // Lists of another type give empty lists.
    f.master().m_values.insert(12003, QStringLiteral("no rows"));
    f.master().m_values.insert(12002, 3);
    QVERIFY(f.master().activateSubController(cListKey, false));
    // The rows of the first activation are gone as well, so a failed conversion empties the list
    // and does not keep the old content.
    QVERIFY(pList->boIsEmpty());
    QVariant v;
    QCOMPARE(f.master().value(19031, v, cNoSelector, true).toInt(), 0);
}

void TestGenericListSub::removeAndClear()
{
    SubTestFixture f;
    QLuBasicGenericListSubController list(&f.master(), -1, -1);
    list.addElement(1, 10);
    list.addElement(2, 20);
    // Repeats the value 10, to show that removeElement takes out one match per call.
    list.addElement(3, 10);
    list.removeElement(10);
    // One of the two elements with value 10 is left, and the second call below removes it.
    QVERIFY(list.boHasElement(10));
    QVERIFY(list.boHasElement(20));
    list.removeElement(10);
    QVERIFY(!list.boHasElement(10));
    // Removing a value that is not in the list changes nothing, so the element with value 20
    // remains.
    list.removeElement(99);
    QVERIFY(!list.boIsEmpty());
    list.clearElements();
    QVERIFY(list.boIsEmpty());
    // With nothing to focus, the current element is an empty one with text key -1.
    QCOMPARE(list.getCurrentElement().m_iTextKey, -1);
}

void TestGenericListSub::radioActivation_data()
{
    QTest::addColumn<QVariant>("selection");
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<bool>("error");
    // 220 is the picture of the selected element and 221 that of the others. Selections are
    // zero-based, so 2 marks the third row.
    QTest::newRow("2 of 3") << QVariant(2) << QList<int>({221, 221, 220}) << false;
    // Index 3 is one past the last of three elements. The selection is refused with an error, and
    // the mark on element 1 from the first activation stays.
    QTest::newRow("3 of 3 keeps the marks") << QVariant(3) << QList<int>({221, 220, 221}) << true;
    // -1 is a valid answer that clears the marks and logs no error.
    QTest::newRow("nothing selected") << QVariant(-1) << QList<int>({221, 221, 221}) << false;
    QTest::newRow("from the settings as text") << QVariant(QStringLiteral("0")) << QList<int>({220, 221, 221}) << false;
}

void TestGenericListSub::radioActivation()
{
    QFETCH(QVariant, selection);
    QFETCH(QList<int>, marked);
    QFETCH(bool, error);
    SubTestFixture f;
    auto* pRadio = new QLuBasicRadioListSubController(&f.master(), -1, -1);
    // The elements are all added as selected, so a single mark after activation shows that
    // activation also clears the others.
    for (int i = 0; i < 3; ++i)
        pRadio->addElement(5000 + i, true);
    QVERIFY(f.master().registerSubController(cListKey, pRadio));
    // A first activation marks element 1.
    f.master().m_values.insert(12101, 1);
    QVERIFY(f.master().activateSubController(cListKey, false));
    // Leaves the list before it is activated a second time with the selection under test.
    f.master().resumeSubController();

    f.master().m_values.insert(12101, selection);
    const qint64 mark = LogCapture::mark();
    QVERIFY(f.master().activateSubController(cListKey, false));
    // Compares the start of the message, so an error naming another number would also be counted
    // in the rows that expect none.
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemController, enLogModeError,
                                           QStringLiteral("Ausgewählter Eintrag ")),
             error ? 1 : 0);
    if (error)
        QCOMPARE(LogCapture::count(mark, enLogItemController, enLogModeError,
                                   QStringLiteral("Ausgewählter Eintrag 3 ist größer als Anzahl der Listenelemente 3")),
                 1);
    QList<int> pix;
    for (enPix_t p : marks(f, 3))
        pix << int(p);
    QCOMPARE(pix, marked);
}

void TestGenericListSub::radioRelease()
{
    SubTestFixture f;
    auto* pRadio = new QLuBasicRadioListSubController(&f.master(), -1, -1);
    for (int i = 0; i < 3; ++i)
        pRadio->addElement(5000 + i, false);
    f.master().m_values.insert(12101, 0);
    QVERIFY(f.master().registerSubController(cListKey, pRadio));
    QVERIFY(f.master().activateSubController(cListKey, false));
    turns(f, QLuEvent::EV_GuiOperationRotateRight, 2);
    QVERIFY(f.send(QLuEvent::EV_GuiOperationReleaseKnob));
    // The release moves the mark from element 0 to element 2 without a new activation.
    QCOMPARE(marks(f, 3), QList<enPix_t>({enBitListRadioInact, enBitListRadioInact, enBitListRadioAct}));
    const QList<SubTestWrite> writes = f.master().writesOf(12101);
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.first().value.metaType(), QMetaType::fromType<uint>());
    QCOMPARE(writes.first().value.toUInt(), 2u);
    QCOMPARE(writes.first().sel, cListKey);
    QCOMPARE(f.master().pGetActiveSubController(), pRadio);
    // A radio list reports its selection under 12101 alone and stays open, whereas the plain list
    // writes 12001.
    QVERIFY(f.master().writesOf(12001).isEmpty());
    QVERIFY(f.master().m_events.isEmpty());
}

void TestGenericListSub::checkBoxRelease()
{
    SubTestFixture f;
    auto* pCheck = new QLuBasicCheckedBoxListSubController(&f.master(), -1, -1);
    for (int i = 0; i < 8; ++i)
        pCheck->addElement(5000 + i, false);
    // One bit per element: 0x21 is bits 0 and 5, so elements 0 and 5 start checked.
    f.master().m_values.insert(12201, 0x21u);
    QVERIFY(f.master().registerSubController(cListKey, pCheck));
    QVERIFY(f.master().activateSubController(cListKey, false));
    turns(f, QLuEvent::EV_GuiOperationRotateRight, 5);
    QCOMPARE(pCheck->iGetCurrentIndex(), 5);
    f.master().m_trace.clear();
    QVERIFY(f.send(QLuEvent::EV_GuiOperationReleaseKnob));
    // The index of the toggled element is written first, then the new bits. Element 5 was checked,
    // so its bit is cleared: 0x21 without 0x20 is 1.
    QCOMPARE(f.master().m_trace, QStringList({"set 12202=5 (40)", "set 12201=1 (40)"}));
    QCOMPARE(f.master().writesOf(12202).first().value.metaType(), QMetaType::fromType<uchar>());
    QCOMPARE(f.master().writesOf(12201).first().value.metaType(), QMetaType::fromType<uint>());
    QCOMPARE(f.master().pGetActiveSubController(), pCheck);
}

void TestGenericListSub::checkBoxActivation()
{
    SubTestFixture f;
    auto* pCheck = new QLuBasicCheckedBoxListSubController(&f.master(), -1, -1);
    pCheck->addElement(5000, true);
    pCheck->addElement(5001, false);
    pCheck->addElement(5002, true);
    // Before activation, the picture follows the flag given to addElement.
    QCOMPARE(pCheck->getCurrentElement().m_enPix, enBitListCheckAct);
    // The text "2" is read as a number with bit 1 set, so element 1 is checked. This overrides the
    // flags above, which had checked elements 0 and 2.
    f.master().m_values.insert(12201, QStringLiteral("2"));
    QVERIFY(f.master().registerSubController(cListKey, pCheck));
    QVERIFY(f.master().activateSubController(cListKey, false));
    QCOMPARE(marks(f, 3), QList<enPix_t>({enBitListCheckInact, enBitListCheckAct, enBitListCheckInact}));
}

QTEST_MAIN(TestGenericListSub)
#include "tst_genericlistsub.moc"

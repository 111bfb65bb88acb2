/*
 * Exercises sub-controller pages together with a test master: which of page, parent, master and
 * model answers a value key, in what order the life-cycle calls arrive, and which GUI events a
 * page keeps for itself. Every test builds its own SubTestFixture, hands pages made with new to
 * registerSubController, and then drives them through the master or calls them directly. The pages
 * write their life cycle into the master's m_trace, so comparing one string list checks both the
 * calls and their order.
 */
#include <QtTest>

#include "mvc/sub/LuSubController.h"
#include "mvc/sub/SubTestMaster.h"
#include "support/LogCapture.h"

namespace {
// Records its life cycle into the master's trace and may answer keys of its own.
template <class Base> class TracePage : public Base
{
public:
    // In these tests a parentKey of -1 stands for "no parent" and a valueKey of -1 for "no name in
    // the master". The base gets the same master; the extra reference keeps the test type, whose
    // m_trace the overrides need.
    TracePage(SubTestController& master, int parentKey, int valueKey, const QString& name)
        : Base(&master, parentKey, valueKey)
        , m_master(master)
        , m_name(name)
    { }
    enView_t enGetView() const override { return enView_t(30); }
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        // The test is for the key, not for a valid value, so an entry in m_own shadows the base
        // completely. Other keys take the normal route through Base.
        if (m_own.contains(key))
            v = m_own.value(key);
        else
            Base::doValueChain(key, v, sel);
        return v;
    }
    // Base::activate is not called, so what a test sees on activation is the trace line alone. The
    // same holds for deactivate.
    void activate() override { m_master.m_trace << m_name + QStringLiteral(" activate"); }
    void deactivate() override { m_master.m_trace << m_name + QStringLiteral(" deactivate"); }
    void resume() override
    {
        // The line is written before the base runs, because Base::resume ends up in the virtual
        // activate(). That gives "P resume" followed by "P activate"; the other way round the
        // trace would be reversed.
        m_master.m_trace << m_name + QStringLiteral(" resume");
        Base::resume();
    }

    SubTestController& m_master;
    QString m_name;
    // Answers of the page itself. Tests fill it directly, before or after the page is handed to
    // the master.
    QHash<int, QVariant> m_own;
};
using BasicPage = TracePage<QLuBasicSubController>;
using TitledPage = TracePage<QLuSubController>;
}

// Qt Test runs the private slots as test functions, and a slot ending in _data supplies the rows
// for its namesake. The class has no members, so nothing carries over from one test to the next by
// way of the object.
class TestSubController : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { LogCapture::install(); }

    void titleKeys_data();
    void titleKeys();
    void titleAboveWithoutParent_data();
    void titleAboveWithoutParent();
    void titleAboveFromParentPage_data();
    void titleAboveFromParentPage();
    void activePageAnswersFirst();
    void reopeningSameKeyRestarts();
    void resumeMapsToActivate();
    void leavingToMissingParent();
    void clearFocusLeavesChain();
    void clearFocusStopsAfterTwentySteps();
    void pressesConsumedReleasesDeclined();
    void convenienceValueIsOwnCopy();
    void titleAndLock();
    void accessors();
};

void TestSubController::titleKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("basic");
    // Four title keys times two page kinds give eight rows, each with its own name such as "basic
    // 701".
    for (int key : {100, 150, 701, 18042}) {
        QTest::addRow("basic %d", key) << key << true;
        QTest::addRow("titled %d", key) << key << false;
    }
}

// A title key is answered by a detour: the page looks up its value key 4711 in the master and
// returns "Weckzeit". With value key -1 there is nothing to look up, and the variant has to stay
// invalid. The pages are asked directly, without being activated.
void TestSubController::titleKeys()
{
    QFETCH(int, key);
    QFETCH(bool, basic);
    SubTestFixture f;
    f.master().m_values.insert(4711, QStringLiteral("Weckzeit"));
    // The two branches have unrelated pointer types, so one is cast to the common base; without
    // the cast the conditional expression does not compile.
    QLuBasicSubController* pNamed = basic
        ? static_cast<QLuBasicSubController*>(new BasicPage(f.master(), -1, 4711, "A"))
        : new TitledPage(f.master(), -1, 4711, "A");
    QLuBasicSubController* pUnnamed = basic
        ? static_cast<QLuBasicSubController*>(new BasicPage(f.master(), -1, -1, "B"))
        : new TitledPage(f.master(), -1, -1, "B");
    QVERIFY(f.master().registerSubController(1, pNamed));
    QVERIFY(f.master().registerSubController(2, pUnnamed));

    QVariant v;
    pNamed->doValueChain(key, v, cNoSelector);
    QCOMPARE(v.toString(), QStringLiteral("Weckzeit"));
    // Clears the first answer; otherwise a page that leaves v untouched would still appear to have
    // answered.
    v = QVariant();
    pUnnamed->doValueChain(key, v, cNoSelector);
    QVERIFY(!v.isValid());
}

void TestSubController::titleAboveWithoutParent_data()
{
    QTest::addColumn<bool>("basic");
    QTest::addColumn<bool>("masterAnswers");
    QTest::addColumn<QString>("expected");
    QTest::newRow("basic, master") << true << true << "Master";
    QTest::newRow("basic, model") << true << false << "Model";
    QTest::newRow("titled, master") << false << true << "Master";
    QTest::newRow("titled, model") << false << false << "Model";
}

// Key 102 asks for the title above the page. With parent key -1 the request turns into key 701,
// which the master answers first and the model only if the master has no entry. Both page kinds
// must agree.
void TestSubController::titleAboveWithoutParent()
{
    QFETCH(bool, basic);
    QFETCH(bool, masterAnswers);
    QFETCH(QString, expected);
    SubTestFixture f;
    // The model holds an answer in all rows, so the "master" rows prove precedence and not merely
    // that a value is found.
    f.model.m_values.insert(701, QStringLiteral("Model"));
    if (masterAnswers)
        f.master().m_values.insert(701, QStringLiteral("Master"));
    QLuBasicSubController* pPage = basic ? static_cast<QLuBasicSubController*>(new BasicPage(f.master(), -1, -1, "A"))
                                         : new TitledPage(f.master(), -1, -1, "A");
    QVERIFY(f.master().registerSubController(1, pPage));
    QVariant v;
    pPage->doValueChain(102, v, cNoSelector);
    QCOMPARE(v.toString(), expected);
}

void TestSubController::titleAboveFromParentPage_data()
{
    QTest::addColumn<bool>("basicChild");
    QTest::addColumn<bool>("parentOwnTitle");
    QTest::addColumn<QString>("expected");
    // A plain page takes the parent's own name (701), a titled page the parent's title (100).
    QTest::newRow("basic child") << true << true << "Parent701";
    QTest::newRow("titled child, parent answers 100") << false << true << "Parent100";
    QTest::newRow("titled child, parent by value key") << false << false << "ParentName";
}

void TestSubController::titleAboveFromParentPage()
{
    QFETCH(bool, basicChild);
    QFETCH(bool, parentOwnTitle);
    QFETCH(QString, expected);
    SubTestFixture f;
    // The master's 701 is a decoy: no row expects "Master", so a child that went past its parent
    // would be noticed.
    f.master().m_values.insert(4000, QStringLiteral("ParentName"));
    f.master().m_values.insert(701, QStringLiteral("Master"));
    auto* pParent = new TitledPage(f.master(), -1, 4000, "P");
    // Two different texts show which key the child asked its parent for. Without them the parent
    // falls back on its value key 4000 and answers "ParentName".
    if (parentOwnTitle) {
        pParent->m_own.insert(100, QStringLiteral("Parent100"));
        pParent->m_own.insert(701, QStringLiteral("Parent701"));
    }
    QLuBasicSubController* pChild = basicChild
        ? static_cast<QLuBasicSubController*>(new BasicPage(f.master(), 1, -1, "C"))
        : new TitledPage(f.master(), 1, -1, "C");
    QVERIFY(f.master().registerSubController(1, pParent));
    QVERIFY(f.master().registerSubController(2, pChild));
    // The child was built with key 1 before that key was registered, so the parent is found by key
    // at the time of asking, not in the constructor.
    QCOMPARE(pChild->pGetParentSubController(), pParent);
    QVariant v;
    pChild->doValueChain(102, v, cNoSelector);
    QCOMPARE(v.toString(), expected);
}

// value() on a page goes by way of the master. Key 500 has two answers, and the page's own one
// counts only while that page is the active one: "master" before activation, "page" during it,
// "master" again after leaving.
void TestSubController::activePageAnswersFirst()
{
    SubTestFixture f;
    f.master().m_values.insert(500, QStringLiteral("master"));
    auto* pPage = new TitledPage(f.master(), -1, -1, "A");
    pPage->m_own.insert(500, QStringLiteral("page"));
    QVERIFY(f.master().registerSubController(1, pPage));

    QCOMPARE(pPage->value(500, cNoSelector).toString(), QStringLiteral("master"));
    QVERIFY(f.master().activateSubController(1, false));
    QCOMPARE(pPage->value(500, cNoSelector).toString(), QStringLiteral("page"));
    f.master().resumeSubController();
    QVariant v;
    QCOMPARE(f.master().value(500, v, cNoSelector, true).toString(), QStringLiteral("master"));
}

void TestSubController::reopeningSameKeyRestarts()
{
    SubTestFixture f;
    auto* pPage = new BasicPage(f.master(), -1, -1, "A");
    QVERIFY(f.master().registerSubController(1, pPage));
    QVERIFY(f.master().activateSubController(1, false));
    // Drops the lines of the first opening, so that only the second one is compared.
    f.master().m_trace.clear();
    QVERIFY(f.master().activateSubController(1, false));
    // The base's restart is the page's own deactivate.
    QCOMPARE(f.master().m_trace, QStringList({"A deactivate", "state 1", "A activate"}));
}

void TestSubController::resumeMapsToActivate()
{
    SubTestFixture f;
    auto* pParent = new BasicPage(f.master(), -1, -1, "P");
    auto* pChild = new BasicPage(f.master(), 1, -1, "C");
    QVERIFY(f.master().registerSubController(1, pParent));
    QVERIFY(f.master().registerSubController(2, pChild));
    QVERIFY(f.master().activateSubController(2, false));
    f.master().m_trace.clear();
    // The return value is the key of the page gone back to, here the child's parent key 1.
    QCOMPARE(f.master().resumeSubController(), 1);
    // The child is closed before the parent is resumed, and the state is reported twice in
    // between; both reports belong to the expected sequence.
    QCOMPARE(f.master().m_trace, QStringList({"C deactivate", "state 1", "state 1", "P resume", "P activate"}));
    QCOMPARE(f.master().pGetActiveSubController(), pParent);
}

// Parent key 9 was not registered. Leaving still returns 9 and reports state 9, but ends with no
// active page instead of keeping the old one.
void TestSubController::leavingToMissingParent()
{
    SubTestFixture f;
    auto* pPage = new BasicPage(f.master(), 9, -1, "A");
    QVERIFY(f.master().registerSubController(1, pPage));
    QVERIFY(f.master().activateSubController(1, false));
    f.master().m_trace.clear();
    QCOMPARE(f.master().resumeSubController(), 9);
    QCOMPARE(f.master().m_trace, QStringList({"A deactivate", "state 9", "none active"}));
    QVERIFY(!f.master().pGetActiveSubController());
}

// ClearFocus climbs from page 3 to page 1 through the parent keys. Each parent is really resumed
// and activated before it is closed in its turn, so pages on the way up see a full life cycle.
void TestSubController::clearFocusLeavesChain()
{
    SubTestFixture f;
    QVERIFY(f.master().registerSubController(1, new BasicPage(f.master(), -1, -1, "P1")));
    QVERIFY(f.master().registerSubController(2, new BasicPage(f.master(), 1, -1, "P2")));
    QVERIFY(f.master().registerSubController(3, new BasicPage(f.master(), 2, -1, "P3")));
    QVERIFY(f.master().activateSubController(3, false));
    f.master().m_trace.clear();
    f.master().ClearFocus(nullptr);
    QStringList lifeCycle;
    for (const QString& line : std::as_const(f.master().m_trace)) {
        // Keeps the page lines and drops the master's own, such as "state 1". This works only
        // because the page names here begin with P.
        if (line.startsWith(QLatin1Char('P')))
            lifeCycle << line;
    }
    QCOMPARE(lifeCycle,
             QStringList({"P3 deactivate", "P2 resume", "P2 activate", "P2 deactivate", "P1 resume", "P1 activate",
                          "P1 deactivate"}));
    QVERIFY(!f.master().pGetActiveSubController());
}

void TestSubController::clearFocusStopsAfterTwentySteps()
{
    SubTestFixture f;
    // Page k returns to page k - 1; page 1 to none: a chain of 22 pages.
    for (int k = 1; k <= 22; ++k)
        QVERIFY(f.master().registerSubController(
            k, new BasicPage(f.master(), k - 1 == 0 ? -1 : k - 1, -1, QStringLiteral("P%1").arg(k))));
    QVERIFY(f.master().activateSubController(22, false));
    f.master().ClearFocus(nullptr);
    // Twenty steps down from page 22 lead to page 2, which stays active although it still has a
    // parent.
    QCOMPARE(f.master().iGetActiveSubControllerKey(), 2);
}

void TestSubController::pressesConsumedReleasesDeclined()
{
    SubTestFixture f;
    QVERIFY(f.master().registerSubController(1, new BasicPage(f.master(), -1, -1, "A")));
    QVERIFY(f.master().activateSubController(1, false));
    // send() returns true in all four cases, so only m_events tells who took the event: the
    // presses stop at the page, while release and rotation reach the master as 1303 and 1006, in
    // the order sent.
    QVERIFY(f.send(QLuEvent::EV_GuiOperationPressKnob));
    QVERIFY(f.send(QLuEvent::EV_GuiOperationPressMenu));
    QVERIFY(f.master().m_events.isEmpty());
    QVERIFY(f.send(QLuEvent::EV_GuiOperationReleaseKnob));
    QVERIFY(f.send(QLuEvent::EV_GuiOperationRotateLeft));
    QCOMPARE(f.master().m_events, QList<int>({1303, 1006}));
}

void TestSubController::convenienceValueIsOwnCopy()
{
    SubTestFixture f;
    f.master().m_values.insert(1, 11);
    f.master().m_values.insert(2, 22);
    auto* pPage = new BasicPage(f.master(), -1, -1, "A");
    QVERIFY(f.master().registerSubController(1, pPage));
    // Bound by reference on purpose: if both calls shared one buffer, the second would turn first
    // from 11 into 22.
    const QVariant& first = pPage->value(1, cNoSelector);
    const QVariant second = pPage->value(2, cNoSelector);
    QCOMPARE(first.toInt(), 11);
    QCOMPARE(second.toInt(), 22);
}

void TestSubController::titleAndLock()
{
    SubTestFixture f;
    f.master().m_values.insert(4711, QStringLiteral("Weckzeit"));
    auto* pPage = new TitledPage(f.master(), -1, 4711, "A");
    auto* pUnnamed = new TitledPage(f.master(), -1, -1, "B");
    QVERIFY(f.master().registerSubController(1, pPage));
    QVERIFY(f.master().registerSubController(2, pUnnamed));
    QCOMPARE(pPage->title(), QStringLiteral("Weckzeit"));
    QCOMPARE(pUnnamed->title(), QString());
    pPage->setTitle(QStringLiteral("Montag"));
    QCOMPARE(pPage->title(), QStringLiteral("Montag"));
    // While the title is fixed, setTitle has no effect, so "Dienstag" is ignored and "Montag"
    // stays.
    pPage->setTitleFixed(true);
    pPage->setTitle(QStringLiteral("Dienstag"));
    QCOMPARE(pPage->title(), QStringLiteral("Montag"));
    pPage->setTitleFixed(false);
    // An empty title removes the override, and the name found under value key 4711 shows again.
    pPage->setTitle(QString());
    QCOMPARE(pPage->title(), QStringLiteral("Weckzeit"));
}

void TestSubController::accessors()
{
    SubTestFixture f;
    auto* pPage = new BasicPage(f.master(), 7, 4711, "A");
    QVERIFY(f.master().registerSubController(3, pPage));
    QCOMPARE(pPage->pGetMaster(), &f.master());
    QCOMPARE(pPage->pGetModel(), &f.model);
    // getKey() gives the parent key 7 from the constructor, not the key 3 the page is registered
    // under.
    QCOMPARE(pPage->getKey(), 7);
    QCOMPARE(pPage->iGetValueKey(), 4711);
    // No page is registered under 7, so there is no parent object, yet boIsSubState() is true.
    QVERIFY(!pPage->pGetParentSubController());
    QVERIFY(pPage->boIsSubState());
    pPage->updateView(100, enViewTitleLine);
    QCOMPARE(f.titleRefreshes(), 1);
}

// The class is declared in this source file, so the moc output must be included here, after the
// declaration.
QTEST_MAIN(TestSubController)
#include "tst_subcontroller.moc"

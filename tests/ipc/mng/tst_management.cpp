/*
 * Tests the table-driven state engine and the system scenario built on it. The engine is exercised
 * through TestSzenario, a small table whose actions return whatever result a test sets, with
 * CustomEvent() called directly. The system scenario runs against two Recorder objects, one as
 * link and one as application: it sends to the application at once but posts to the link, so link
 * requests can be checked only after postDelivered(). bringTo() leads a scenario to a wanted state
 * and empties both recorders. The recorders and the restart counter are shared by the tests, and
 * init() resets them before each one.
 */
#include <QTest>

#include "ipc/events/LuLinkEvents.h"
#include "ipc/events/LuMngEvents.h"
#include "ipc/mng/LuMngScenario.h"
#include "ipc/mng/LuMngSystemScenario.h"
#include "support/FakeAppServices.h"
#include "support/LogCapture.h"

namespace {

// A two-state table whose actions return what the test asks for.
class TestSzenario : public QObject, public QLuMngSzenario<TestSzenario>
{
public:
    // State 0 has a row without an action, which simply moves to state 1. State 1 has two rows for
    // the same event, to show that the first match wins, and a row that leads to state 7, for
    // which there is no table entry.
    TestSzenario()
        : QLuMngSzenario<TestSzenario>(QStringLiteral("Test"))
    {
        StateRows_t& s0 = appendState();
        addRow(s0, QLuEvent::EV_MNG_INIT, nullptr, 1);
        StateRows_t& s1 = appendState();
        addRow(s1, QLuEvent::EV_MNG_SERVICE_DATASYSTEM_RUN, &TestSzenario::ActionFirst, 0);
        addRow(s1, QLuEvent::EV_MNG_SERVICE_DATASYSTEM_RUN, &TestSzenario::ActionSecond, 0);
        addRow(s1, QLuEvent::EV_MNG_TIMEOUT, &TestSzenario::ActionToMissing, 7);
    }

    returntyp_t ActionFirst(QLuEvent*)
    {
        calls.append(1);
        // Read inside the action to show that the state changes after the action has returned, not
        // before.
        stateSeen = u8GetCurrentState();
        return result;
    }
    returntyp_t ActionSecond(QLuEvent*)
    {
        calls.append(2);
        return result;
    }
    returntyp_t ActionToMissing(QLuEvent*) { return enMngNextState; }

    // Set by the tests to steer the engine: the row's target state is taken only when the action
    // returns enMngNextState.
    returntyp_t result = enMngNextState;
    QList<int> calls;
    // -1 is not a state of the table, so it shows that ActionFirst has not run.
    int stateSeen = -1;
};

struct Sent
{
    int type;
    int address;
    u32_t deviceType;
    // Holds the ping value when the entry stands for a ping, so a check of version on a ping is a
    // check of its value.
    u16_t version;
    QByteArray data;
};

// Records what the scenario posts to the link and sends to the application object.
class Recorder : public QObject
{
public:
    // Events that are neither hello nor ping are kept with address -1 and empty fields, since the
    // tests look at no more than their type. The values are copied because the event is deleted
    // after delivery.
    bool event(QEvent* e) override
    {
        if (e->type() < QEvent::User)
            return QObject::event(e);
        if (const auto* pHello = dynamic_cast<const QLuI2CDataSystemHelloEvent*>(e))
            got.append({int(e->type()), pHello->u8GetDestAddress(), pHello->u32GetDeviceType(), pHello->u16GetVersion(),
                        pHello->getExtraData()});
        else if (const auto* pPing = dynamic_cast<const QLuI2CDataSystemPingEvent*>(e))
            got.append({int(e->type()), pPing->u8GetDestAddress(), 0, pPing->u16GetPingValue(), {}});
        else
            got.append({int(e->type()), -1, 0, 0, {}});
        // Runs while the sender is still inside its notification, so a test can look at the state
        // of things at that very moment. It may be empty, hence the check.
        if (onEvent)
            onEvent(int(e->type()));
        return true;
    }
    QList<int> types() const
    {
        QList<int> t;
        for (const Sent& s : got)
            t.append(s.type);
        return t;
    }
    QList<Sent> got;
    std::function<void(int)> onEvent;
};

// Stands in for the stored restart counter; the scenario reaches it through the function pointers
// that initTestCase() sets in the identity.
u32_t s_u32Counter = 0;
const char* testVersion()
{
    return "0.1.6 (11)";
}
u32_t testCounter()
{
    return s_u32Counter;
}
void testIncCounter()
{
    ++s_u32Counter;
}

// Takes ownership of pEvent. It does not flush the queue, so what the scenario posts to the link
// stays pending until postDelivered() or clearRecords().
void deliver(QObject* pReceiver, QEvent* pEvent)
{
    QCoreApplication::sendEvent(pReceiver, pEvent);
    delete pEvent;
}

} // namespace

class TestManagement : public QObject
{
    Q_OBJECT

private:
    FakeAppServices* m_pServices = nullptr;
    Recorder m_Link;
    Recorder m_App;

    void clearRecords()
    {
        // The queue is emptied first; otherwise requests posted earlier would arrive after the
        // clearing and be counted in the next check.
        QCoreApplication::sendPostedEvents();
        m_Link.got.clear();
        m_App.got.clear();
    }
    // A system scenario brought to the given state by the regular road.
    void bringTo(QLuMngSystemSzenario& s, int state)
    {
        // The steps add up: state 3, for example, takes init, connection and Clear. State 0 leaves
        // the scenario as constructed. From state 3 on the sender address is 0x20, which
        // pingIsAnsweredWithHello() relies on.
        QLuEvent init(QLuEvent::EV_MNG_INIT);
        if (state >= 1)
            QCoreApplication::sendEvent(&s, &init);
        if (state >= 2)
            deliver(&s, new QLuEvent(QLuEvent::EV_MNG_CONNECTION_ESTABLISHED));
        if (state >= 3)
            deliver(&s, new QLuMngDataSystemClearEvent(0x20, 0));
        if (state >= 4)
            deliver(&s, new QLuMngDataSystemRunEvent(0x20, 0));
        QCOMPARE(int(s.u8GetCurrentState()), state);
        clearRecords();
    }
    void postDelivered() { QCoreApplication::sendPostedEvents(); }

private slots:
    void initTestCase()
    {
        LogCapture::install();
        // Holds pointers to the two recorders, which are members of this class and outlive it, as
        // cleanupTestCase() deletes it first.
        m_pServices = new FakeAppServices;
        m_pServices->m_pControllayer = &m_Link;
        m_pServices->m_pApplication = &m_App;
        QLuMngSystemSzenario::sAppIdentity identity;
        identity.pszGetVersion = &testVersion;
        identity.u32GetRestartCounter = &testCounter;
        identity.incRestartCounter = &testIncCounter;
        // Set through the class rather than an object, so one call serves the scenarios that the
        // tests create later.
        QLuMngSystemSzenario::setAppIdentity(identity);
    }
    void cleanupTestCase() { delete m_pServices; }
    // Qt Test calls this before each test function and each data row. The counter value 3 is what
    // the hello tests expect as the bytes 00 03.
    void init()
    {
        s_u32Counter = 3;
        clearRecords();
    }

    // ---------------------------------------------------------------- engine

    void rowWithoutActionMovesAndUnmatchedEventIsIgnored()
    {
        TestSzenario s;
        const qint64 mark = LogCapture::mark();
        QLuEvent hello(QLuEvent::EV_MNG_SERVICE_DATASYSTEM_HELLO);
        // State 0 has no row for this event: the state stays, no action runs, and the event text
        // is still logged once.
        s.CustomEvent(&hello);
        QCOMPARE(int(s.u8GetCurrentState()), 0);
        QVERIFY(hello.isAccepted());
        QLuEvent init(QLuEvent::EV_MNG_INIT);
        s.CustomEvent(&init);
        QCOMPARE(int(s.u8GetCurrentState()), 1);
        // A row without an action logs the new state in extra verbose mode; after an action, as in
        // actionResult(), the same text comes in verbose mode.
        QCOMPARE(LogCapture::count(mark, enLogItemManagement, enLogModeExtraVerbose,
                                   QStringLiteral("Szenario: Test NextState: 1")),
                 1);
        QCOMPARE(LogCapture::count(mark, enLogItemManagement, enLogModeVerbose,
                                   QStringLiteral("Szenario: Test EventTyp: 1502 = EV_MNG_SERVICE_DATASYSTEM_HELLO ")),
                 1);
        QVERIFY(s.calls.isEmpty());
    }

    // Result 1 moves to the row's target, here state 0, and 3 stays in state 1. The codes 0 and 2
    // are not known to the engine: it stays in state 1 and logs an error that names the code.
    void actionResult_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("log");
        QTest::addColumn<int>("mode");
        QTest::newRow("next") << 1 << 0 << "Szenario: Test NextState: 0" << int(enLogModeVerbose);
        QTest::newRow("stay") << 3 << 1 << "STAY_STATE" << int(enLogModeVerbose);
        QTest::newRow("zero") << 0 << 1
                              << "Szenario: Test Fehler in der Szenario-Definition. R\u00fcckgabewert 0 unbekannt"
                              << int(enLogModeError);
        QTest::newRow("two") << 2 << 1
                             << "Szenario: Test Fehler in der Szenario-Definition. R\u00fcckgabewert 2 unbekannt"
                             << int(enLogModeError);
    }
    void actionResult()
    {
        QFETCH(int, result);
        QFETCH(int, state);
        QFETCH(QString, log);
        QFETCH(int, mode);
        TestSzenario s;
        QLuEvent init(QLuEvent::EV_MNG_INIT);
        s.CustomEvent(&init);
        s.result = result;
        const qint64 mark = LogCapture::mark();
        QLuEvent run(QLuEvent::EV_MNG_SERVICE_DATASYSTEM_RUN);
        s.CustomEvent(&run);
        // Only the first of two rows for the same event runs, and it sees the old state.
        QCOMPARE(s.calls, QList<int>{1});
        QCOMPARE(s.stateSeen, 1);
        QCOMPARE(int(s.u8GetCurrentState()), state);
        QCOMPARE(LogCapture::count(mark, enLogItemManagement, mode, log), 1);
    }

    void missingStateAndNullEvent()
    {
        TestSzenario s;
        QLuEvent init(QLuEvent::EV_MNG_INIT);
        s.CustomEvent(&init);
        QLuEvent timeout(QLuEvent::EV_MNG_TIMEOUT);
        s.CustomEvent(&timeout);
        // The engine takes over the target without checking that it exists. The error shows up
        // with the next event, which is accepted but runs no action, and the state number is named
        // in the log.
        QCOMPARE(int(s.u8GetCurrentState()), 7);
        const qint64 mark = LogCapture::mark();
        QLuEvent run(QLuEvent::EV_MNG_SERVICE_DATASYSTEM_RUN);
        s.CustomEvent(&run);
        QVERIFY(run.isAccepted());
        QVERIFY(s.calls.isEmpty());
        QCOMPARE(LogCapture::count(
                     mark, enLogItemManagement, enLogModeError,
                     QStringLiteral("Szenario: Test Fehler in der Szenario-Definition. Der State 7 existiert nicht! ")),
                 1);
        s.CustomEvent(nullptr);
        QCOMPARE(LogCapture::count(mark, enLogItemManagement, enLogModeError,
                                   QStringLiteral("Szenario: Test event is null")),
                 1);
    }

    // 1500 and 1512 have names in the text, while 1513 and Qt's own timer type 1 do not; for those
    // the word unknown stands before the number. The trailing blank is part of the compared text.
    void eventText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("init") << 1500 << "Szenario: Test EventTyp: 1500 = EV_MNG_INIT ";
        QTest::newRow("down") << 1512 << "Szenario: Test EventTyp: 1512 = EV_MNG_DOWN ";
        QTest::newRow("live signal") << 1513 << "Szenario: Test EventTyp: unknown = 1513 ";
        QTest::newRow("timer") << 1 << "Szenario: Test EventTyp: unknown = 1 ";
    }
    void eventText()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        TestSzenario s;
        // A plain QEvent is enough here, as the text depends on the type number alone.
        QEvent e{QEvent::Type(type)};
        QCOMPARE(s.eventText(&e), text);
    }

    // ---------------------------------------------------------------- system scenario

    void helloOnceAfterConnection()
    {
        QLuMngSystemSzenario s(nullptr, QStringLiteral("SystemSzenario"));
        bringTo(s, 1);
        deliver(&s, new QLuEvent(QLuEvent::EV_MNG_CONNECTION_ESTABLISHED));
        // By now the scenario is in state 2, where a repeated connection event must not cause a
        // second hello.
        deliver(&s, new QLuEvent(QLuEvent::EV_MNG_CONNECTION_ESTABLISHED));
        postDelivered();
        QCOMPARE(m_Link.got.size(), 1);
        const Sent& hello = m_Link.got.first();
        QCOMPARE(hello.type, int(QLuEvent::EV_I2C_SERVICE_DATASYSTEM_HELLO));
        QCOMPARE(hello.address, 0);
        QCOMPARE(hello.deviceType, u32_t(0x63440000));
        QCOMPARE(hello.version, u16_t(70));
        // The hello data is the version text followed by the counter as two bytes, high byte
        // first. The length 2 has to be given because the leading zero byte would otherwise end
        // the string.
        QCOMPARE(hello.data, QByteArray("0.1.6 (11)") + QByteArray("\x00\x03", 2));
        QCOMPARE(int(s.u8GetCurrentState()), 2);
        QVERIFY(m_App.got.isEmpty());
    }

    void beforeConnectionNothingHappens_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("constructed") << 0;
        QTest::newRow("started") << 1;
    }
    void beforeConnectionNothingHappens()
    {
        QFETCH(int, state);
        QLuMngSystemSzenario s(nullptr, QStringLiteral("SystemSzenario"));
        bringTo(s, state);
        deliver(&s, new QLuMngDataSystemEnergyManagementPowerSaveEvent(0x20));
        deliver(&s, new QLuMngDataSystemRestartEvent(0x20));
        deliver(&s, new QLuMngDataSystemClearEvent(0x20, 0));
        deliver(&s, new QLuMngDataSystemPingEvent(0x42, 0));
        postDelivered();
        QCOMPARE(int(s.u8GetCurrentState()), state);
        QVERIFY(m_App.got.isEmpty());
        QVERIFY(m_Link.got.isEmpty());
        // The restart event is ignored too, so the counter keeps the 3 from init().
        QCOMPARE(s_u32Counter, u32_t(3));
    }

    // The argument of the Clear decides the notification: 0 gives the plain one, 5 the first-time
    // one.
    void clearAndRun_data()
    {
        QTest::addColumn<int>("arg");
        QTest::addColumn<int>("notified");
        QTest::newRow("clear") << 0 << int(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_CLEAR);
        QTest::newRow("first time") << 5 << int(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_FIRST_TIME_CLEAR);
    }
    void clearAndRun()
    {
        QFETCH(int, arg);
        QFETCH(int, notified);
        QLuMngSystemSzenario s(nullptr, QStringLiteral("SystemSzenario"));
        bringTo(s, 2);
        // A Run without a Clear before it is ignored.
        deliver(&s, new QLuMngDataSystemRunEvent(0x20, 0));
        postDelivered();
        QVERIFY(m_App.got.isEmpty());
        QVERIFY(m_Link.got.isEmpty());
        deliver(&s, new QLuMngDataSystemClearEvent(0x20, u8_t(arg)));
        // A second Clear in state 3 is reported again and keeps the state, but the remembered
        // sender becomes 0x24, the later of the two.
        deliver(&s, new QLuMngDataSystemClearEvent(0x24, u8_t(arg)));
        QCOMPARE(int(s.u8GetCurrentState()), 3);
        // No flush is needed before this check, because the application is notified synchronously.
        QCOMPARE(m_App.types(), (QList<int>{notified, notified}));
        QCOMPARE(int(s.u8GetSenderAddress()), 0x24);
        m_App.got.clear();
        deliver(&s, new QLuMngDataSystemRunEvent(0x26, 0));
        postDelivered();
        QCOMPARE(int(s.u8GetCurrentState()), 4);
        QCOMPARE(m_App.types(), QList<int>{int(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_RUN)});
        QCOMPARE(m_Link.got.size(), 1);
        QCOMPARE(m_Link.got.first().type, int(QLuEvent::EV_I2C_SERVICE_DATASYSTEM_PING));
        // The ping goes to the sender of the Run, 0x26, and not to the 0x24 remembered from the
        // Clear.
        QCOMPARE(m_Link.got.first().address, 0x26);
        QCOMPARE(int(m_Link.got.first().version), 0);
    }

    void restartCountsReportsAndAnnouncesAgain()
    {
        QLuMngSystemSzenario s(nullptr, QStringLiteral("SystemSzenario"));
        bringTo(s, 4);
        u32_t counterAtNotification = 0;
        // Captures the counter at the moment of the notification: 4 instead of 3 proves that it is
        // raised before the application hears of the restart.
        m_App.onEvent = [&](int) { counterAtNotification = s_u32Counter; };
        // The link's own restart request carries address 0.
        deliver(&s, new QLuMngDataSystemRestartEvent(0));
        // The lambda refers to a local variable, while m_App lives on after this test, so it has
        // to be removed.
        m_App.onEvent = nullptr;
        postDelivered();
        QCOMPARE(s_u32Counter, u32_t(4));
        QCOMPARE(counterAtNotification, u32_t(4));
        QCOMPARE(m_App.types(), QList<int>{int(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_RESTART)});
        QCOMPARE(m_Link.got.size(), 1);
        QCOMPARE(m_Link.got.first().address, 0);
        QVERIFY(m_Link.got.first().data.endsWith(QByteArray("\x00\x04", 2)));
        QCOMPARE(int(s.u8GetCurrentState()), 2);
        QCOMPARE(int(s.u8GetSenderAddress()), 0);
        clearRecords();
        // After the restart the scenario is back in state 2, where a Run has no effect until a new
        // Clear arrives.
        deliver(&s, new QLuMngDataSystemRunEvent(0x20, 0));
        postDelivered();
        QVERIFY(m_App.got.isEmpty());
        QVERIFY(m_Link.got.isEmpty());
    }

    void pingIsAnsweredWithHello()
    {
        QLuMngSystemSzenario s(nullptr, QStringLiteral("SystemSzenario"));
        bringTo(s, 3);
        const qint64 mark = LogCapture::mark();
        deliver(&s, new QLuMngDataSystemPingEvent(0x42, 7));
        postDelivered();
        QCOMPARE(int(s.u8GetCurrentState()), 3);
        QCOMPARE(m_Link.got.size(), 1);
        QCOMPARE(m_Link.got.first().type, int(QLuEvent::EV_I2C_SERVICE_DATASYSTEM_HELLO));
        QCOMPARE(m_Link.got.first().address, 0x42);
        QCOMPARE(m_Link.got.first().deviceType, u32_t(0x63440000));
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemManagement, enLogModeNormal,
                                               QStringLiteral("System-Szenario: Sende Hello an 42; ")),
                 1);
        // The ping came from 0x42, yet the remembered sender is still the 0x20 of the Clear in
        // bringTo(): answering a ping does not change it.
        QCOMPARE(int(s.u8GetSenderAddress()), 0x20);
        // A ping of the wrong class is not answered.
        clearRecords();
        const qint64 mark2 = LogCapture::mark();
        // The type says ping, but the object is a plain QLuEvent that carries no sender address to
        // answer. The scenario logs this and sends nothing.
        deliver(&s, new QLuEvent(QLuEvent::EV_MNG_SERVICE_DATASYSTEM_PING));
        postDelivered();
        QVERIFY(m_Link.got.isEmpty());
        QCOMPARE(LogCapture::count(mark2, enLogItemManagement, enLogModeNormal, QStringLiteral("kein ping event")), 1);
    }

    void powerMessages_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("save");
        // Three states with two messages each give six rows; the states before the connection are
        // covered by beforeConnectionNothingHappens().
        for (int state = 2; state <= 4; ++state) {
            QTest::addRow("save in %d", state) << state << true;
            QTest::addRow("recovery in %d", state) << state << false;
        }
    }
    void powerMessages()
    {
        QFETCH(int, state);
        QFETCH(bool, save);
        QLuMngSystemSzenario s(nullptr, QStringLiteral("SystemSzenario"));
        bringTo(s, state);
        if (save)
            deliver(&s, new QLuMngDataSystemEnergyManagementPowerSaveEvent(0x2A));
        else
            deliver(&s, new QLuMngDataSystemEnergyManagementPowerRecoveryEvent(0x2A));
        QCOMPARE(m_App.types(), QList<int>{int(save ? QLuEvent::EV_GUI_BACKLIGHT_OFF : QLuEvent::EV_GUI_BACKLIGHT_ON)});
        QCOMPARE(int(s.u8GetCurrentState()), state);
        // Unlike a ping, a power message does replace the remembered sender, while the state stays
        // as it was.
        QCOMPARE(int(s.u8GetSenderAddress()), 0x2A);
    }

    void counterIsCutTo16Bits()
    {
        // 65537 is 0x10001, so the low 16 bits are 0x0001 and the hello ends in 00 01. The
        // function is static and needs no scenario, just the identity set in initTestCase().
        s_u32Counter = 65537;
        QCOMPARE(QLuMngSystemSzenario::helloData().right(2), QByteArray("\x00\x01", 2));
    }
};

QTEST_GUILESS_MAIN(TestManagement)
#include "tst_management.moc"

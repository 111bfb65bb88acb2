/*
 * Drives the knob scenario through its states with hand-made events and hand-fired timers, and
 * checks which requests reach the link, which of its two timers run and what is logged. Knob
 * bundles the scenario with a LinkRequests recorder; it delivers an event synchronously and then
 * flushes what the scenario posted, so got can be read right after a call. Tests that expect a
 * reaction first call connectLink(), because the events tried in state 1 have no effect. The last
 * test puts the real control layer in place of the recorder and compares frame bytes, with
 * ToScenario carrying the layer's events back to the scenario.
 */
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "ipc/events/LuDataPointEvents.h"
#include "ipc/events/LuLinkEvents.h"
#include "ipc/events/LuMngEvents.h"
#include "ipc/link/LuEMIBControllayer.h"
#include "ipc/mng/LuMngKnobScenario.h"
#include "qtx/LuTimerDateTime.h"
#include "support/FakeAppServices.h"
#include "support/FakeControllayer.h"
#include "support/Kro1DeviceStandIns.h"
#include "support/LogCapture.h"
#include "util/LuClock.h"
#include "util/LuSettings.h"

namespace {
// The type is matched in the high word: 0x00006343, with the same digits in the low word, must not
// count as a knob.
const u32_t KnobType = 0x63430000;
const u8_t KnobAddress = 0x40;
const u8_t UnitAddress = 0x20;

// What the scenario asked of the bus access unit link.
class LinkRequests : public QObject
{
public:
    // Fields that an event kind does not carry stay at -1, so a missing value can be told from a
    // transmitted 0.
    struct Request
    {
        int type;
        int address;
        int value;
        int channel;
        int index;
        int second;
    };

    // Types from QEvent::User upwards are the program's own and are recorded; lower ones are left
    // to Qt. The values are copied out because the event does not outlive its delivery. An event
    // that is neither ping nor configuration still gets an entry with just its type, so an
    // unexpected request shows up in got.size().
    bool event(QEvent* e) override
    {
        if (e->type() < QEvent::User)
            return QObject::event(e);
        Request r{int(e->type()), -1, -1, -1, -1, -1};
        if (const auto* pPing = dynamic_cast<const QLuI2CDataSystemPingEvent*>(e)) {
            r.address = pPing->u8GetDestAddress();
            r.value = pPing->u16GetPingValue();
        } else if (const auto* pConfig = dynamic_cast<const QLuI2CConfigDrehDrueckEvent*>(e)) {
            r.channel = pConfig->u8GetChannel();
            r.index = pConfig->u8GetDptIndex();
            r.value = pConfig->u16GetFirstValue();
            r.second = pConfig->u8GetSecondValue();
        }
        got.append(r);
        return true;
    }

    int count(int type) const
    {
        int n = 0;
        for (const Request& r : got)
            n += r.type == type ? 1 : 0;
        return n;
    }

    QList<Request> got;
};

// Hands every event synchronously to the scenario, as the management object does.
class ToScenario : public QObject
{
public:
    // With no scenario set the event falls back to QObject, so this object can be entered in the
    // services before the scenario exists.
    bool event(QEvent* e) override
    {
        if (e->type() < QEvent::User || !pScenario)
            return QObject::event(e);
        QCoreApplication::sendEvent(pScenario, e);
        return true;
    }
    QObject* pScenario = nullptr;
};

// The directory is made on first use and lasts until the program ends, so the paths set in
// initTestCase() stay valid for the tests that follow.
QTemporaryDir& tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

// A started scenario whose requests go to a recorder.
class Knob
{
public:
    // The scenario is declared, and so constructed, before m_services. The link pointer must be
    // set before EV_MNG_INIT goes out, so that the scenario already has its recorder when it
    // starts.
    Knob()
        : scenario(nullptr, QStringLiteral("DrehDrueckSzenario"))
    {
        m_services.m_pControllayer = &link;
        deliver(new QLuEvent(QLuEvent::EV_MNG_INIT));
    }
    // Delivers what is still queued while scenario and link exist; the members are destroyed after
    // this body.
    ~Knob() { flushPostedEvents(); }

    // The event as the management hands it over; what it posts is delivered afterwards.
    void deliver(QLuEvent* e)
    {
        QCoreApplication::sendEvent(&scenario, e);
        // sendEvent() leaves ownership with the caller, so e has to come from new and must not be
        // used after deliver().
        delete e;
        flushPostedEvents();
    }
    void connectLink() { deliver(new QLuEvent(QLuEvent::EV_MNG_CONNECTION_ESTABLISHED)); }
    // Fires the timer by hand, so a test needs no real waiting; the flush then brings the posted
    // ping to link.
    void pingTimeout()
    {
        scenario.pGetPingTimer()->emitTimeout();
        flushPostedEvents();
    }
    void runTimeout()
    {
        scenario.pGetRunTimer()->emitTimeout();
        flushPostedEvents();
    }

    QLuMngConfigDrehDrueckSzenario scenario;
    LinkRequests link;

private:
    FakeAppServices m_services;
};

// The caller owns the new event. A kind without a branch here yields nullptr, so a new data row
// needs its branch too.
QLuEvent* newEvent(const QString& kind)
{
    if (kind == "restart")
        return new QLuMngDataSystemRestartEvent(UnitAddress);
    if (kind == "clear")
        return new QLuMngDataSystemClearEvent(UnitAddress, 0);
    if (kind == "run")
        return new QLuMngDataSystemRunEvent(UnitAddress, 0);
    if (kind == "knob hello")
        return new QLuMngDataSystemHelloEvent(KnobAddress, KnobType, 1);
    if (kind == "timeout")
        return new QLuEvent(QLuEvent::EV_MNG_TIMEOUT);
    if (kind == "init")
        return new QLuEvent(QLuEvent::EV_MNG_INIT);
    return nullptr;
}

// A failing QCOMPARE leaves just this helper: the failure is recorded, but the calling test runs
// on. The value 130 is 0x82, which the last test finds again in the frame as 0082, followed by 01
// for the second value.
void verifyConfiguration(const LinkRequests::Request& r)
{
    QCOMPARE(r.type, int(QLuEvent::EV_I2C_SERVICE_WRITE));
    QCOMPARE(r.channel, 0);
    QCOMPARE(r.index, 0);
    QCOMPARE(r.value, 130);
    QCOMPARE(r.second, 1);
}
}

class KnobScenarioTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void nothingBeforeTheLinkStands_data();
    void nothingBeforeTheLinkStands();
    void linkStartsThePingSearch();
    void pingRepeatsUntilTheKnobAnswers();
    void helloRecognisesTheKnob_data();
    void helloRecognisesTheKnob();
    void everyRunConfigures();
    void clearWithoutRunConfiguresOnTheRunTimer();
    void runAfterClearStopsTheRunTimer();
    void restartSearchesAgain();
    void heldCommandsReachTheKnobAfterItsHello();
};

void KnobScenarioTest::initTestCase()
{
    LogCapture::install();
    QVERIFY(tempDir().isValid());
    pointKro1DevicesAt(tempDir().path(), tempDir().path() + QStringLiteral("/position"));
    // The file is closed, and its content written out, when position goes out of scope, which is
    // before the first test runs.
    QFile position(tempDir().path() + QStringLiteral("/position"));
    QVERIFY(position.open(QIODevice::WriteOnly));
    position.write("1");
}

void KnobScenarioTest::nothingBeforeTheLinkStands_data()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"restart", "clear", "run", "knob hello", "timeout", "init"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void KnobScenarioTest::nothingBeforeTheLinkStands()
{
    QFETCH(QString, kind);
    Knob knob;
    // The constructor's EV_MNG_INIT has already led to state 1; the "init" row therefore sends a
    // second one, which must change nothing.
    QCOMPARE(int(knob.scenario.u8GetCurrentState()), 1);
    knob.deliver(newEvent(kind));
    QCOMPARE(int(knob.scenario.u8GetCurrentState()), 1);
    QVERIFY(knob.link.got.isEmpty());
    QVERIFY(!knob.scenario.pGetPingTimer()->isActive());
    QVERIFY(!knob.scenario.pGetRunTimer()->isActive());
}

void KnobScenarioTest::linkStartsThePingSearch()
{
    Knob knob;
    knob.connectLink();
    QCOMPARE(int(knob.scenario.u8GetCurrentState()), 2);
    QVERIFY(knob.scenario.pGetPingTimer()->isActive());
    // A lower bound rather than an exact value, because some time has passed since the timer was
    // started.
    QVERIFY(knob.scenario.pGetPingTimer()->msecsToExpiry() > 9000);
    // The Ping waits for the interval.
    QVERIFY(knob.link.got.isEmpty());
}

void KnobScenarioTest::pingRepeatsUntilTheKnobAnswers()
{
    Knob knob;
    knob.connectLink();
    const qint64 mark = LogCapture::mark();
    // Each timeout must send one ping to address 0 and leave the timer running for the next round,
    // so after round 3 the recorder holds three entries.
    for (int round = 1; round <= 3; ++round) {
        knob.pingTimeout();
        QCOMPARE(knob.link.got.size(), round);
        const LinkRequests::Request& r = knob.link.got.last();
        QCOMPARE(r.type, int(QLuEvent::EV_I2C_SERVICE_DATASYSTEM_PING));
        QCOMPARE(r.address, 0);
        QCOMPARE(r.value, 0);
        QVERIFY(knob.scenario.pGetPingTimer()->isActive());
    }
    QCOMPARE(LogCapture::countStartingWith(
                 mark, enLogItemManagement, enLogModeNormal,
                 "Config Dreh-Drueck Szenario: Send Ping Szenario: DrehDrueckSzenario EventTyp: 1515"),
             3);

    knob.deliver(newEvent("knob hello"));
    QVERIFY(!knob.scenario.pGetPingTimer()->isActive());
    // Counted by type, because the hello also puts a configuration request into got.
    QCOMPARE(knob.link.count(QLuEvent::EV_I2C_SERVICE_DATASYSTEM_PING), 3);
}

void KnobScenarioTest::helloRecognisesTheKnob_data()
{
    QTest::addColumn<uint>("deviceType");
    QTest::addColumn<bool>("recognised");
    QTest::newRow("knob module") << uint(0x63430000) << true;
    QTest::newRow("display") << uint(0x63440000) << false;
    QTest::newRow("other unit") << uint(0x61200000) << false;
    QTest::newRow("knob type in low word") << uint(0x00006343) << false;
}

void KnobScenarioTest::helloRecognisesTheKnob()
{
    QFETCH(uint, deviceType);
    QFETCH(bool, recognised);
    Knob knob;
    knob.connectLink();
    const qint64 mark = LogCapture::mark();
    // Address 0x0A differs from KnobAddress on purpose: recognition goes by the device type, and
    // the log shows the address the hello came from.
    knob.deliver(new QLuMngDataSystemHelloEvent(0x0A, deviceType, 1));
    QCOMPARE(int(knob.scenario.u8GetCurrentState()), 2);
    QCOMPARE(knob.scenario.pGetPingTimer()->isActive(), !recognised);
    QCOMPARE(
        LogCapture::count(mark, enLogItemManagement, enLogModeSpare, "DrehDrueckTyp 0x63430000 Adresse 0x0a erkannt "),
        recognised ? 1 : 0);
    // Recognition alone triggers the configuration, without waiting for a Run; an unknown type
    // sends nothing and the ping search goes on.
    QCOMPARE(knob.link.got.size(), recognised ? 1 : 0);
    if (recognised)
        verifyConfiguration(knob.link.got.first());
}

void KnobScenarioTest::everyRunConfigures()
{
    Knob knob;
    knob.connectLink();
    knob.deliver(newEvent("knob hello"));
    // The hello has already left one configuration in got, so the first Run makes it two and the
    // third makes it four.
    for (int round = 2; round <= 4; ++round) {
        knob.deliver(newEvent("run"));
        QCOMPARE(knob.link.got.size(), round);
        verifyConfiguration(knob.link.got.last());
    }
}

void KnobScenarioTest::clearWithoutRunConfiguresOnTheRunTimer()
{
    Knob knob;
    knob.connectLink();
    knob.deliver(newEvent("knob hello"));
    knob.link.got.clear();
    knob.deliver(newEvent("clear"));
    QVERIFY(knob.link.got.isEmpty());
    QLuTimer* pRun = knob.scenario.pGetRunTimer();
    QVERIFY(pRun->isActive());
    QVERIFY(pRun->isSingleShot());
    QVERIFY(pRun->msecsToExpiry() > 19000);

    // A second Clear starts the wait over.
    LuClock::setOffsetMSecs(15000);
    knob.deliver(newEvent("clear"));
    LuClock::setOffsetMSecs(0);
    QVERIFY(pRun->msecsToExpiry() > 30000);

    knob.runTimeout();
    QCOMPARE(knob.link.got.size(), 1);
    verifyConfiguration(knob.link.got.first());
    QVERIFY(!pRun->isActive());
    QCOMPARE(int(knob.scenario.u8GetCurrentState()), 2);
}

void KnobScenarioTest::runAfterClearStopsTheRunTimer()
{
    Knob knob;
    knob.connectLink();
    // No hello comes first here: a Run after a Clear configures even when no knob has been
    // recognised. The single request also shows that the timer added none of its own.
    knob.deliver(newEvent("clear"));
    knob.deliver(newEvent("run"));
    QVERIFY(!knob.scenario.pGetRunTimer()->isActive());
    QCOMPARE(knob.link.got.size(), 1);
    verifyConfiguration(knob.link.got.first());
}

void KnobScenarioTest::restartSearchesAgain()
{
    Knob knob;
    knob.connectLink();
    knob.deliver(newEvent("knob hello"));
    knob.deliver(newEvent("clear"));
    knob.link.got.clear();
    // At this point the hello has stopped the ping timer and the Clear has started the run timer;
    // the restart has to reverse both.
    knob.deliver(newEvent("restart"));
    QVERIFY(!knob.scenario.pGetRunTimer()->isActive());
    QVERIFY(knob.scenario.pGetPingTimer()->isActive());
    knob.pingTimeout();
    QCOMPARE(knob.link.count(QLuEvent::EV_I2C_SERVICE_DATASYSTEM_PING), 1);
    // The ping is the sole entry, so the restart itself sent no configuration.
    QCOMPARE(knob.link.got.size(), 1);
}

// With the real link: colour and buzzer wait until the knob module is configured.
void KnobScenarioTest::heldCommandsReachTheKnobAfterItsHello()
{
    FakeAppServices services;
    EventSink app;
    EventSink download;
    EventSink assistant;
    ToScenario management;
    services.m_pApplication = &app;
    services.m_pLocalDownload = &download;
    services.m_pEventAssistent = &assistant;
    services.m_pManagement = &management;
    QLuMngConfigDrehDrueckSzenario scenario(nullptr, QStringLiteral("DrehDrueckSzenario"));
    management.pScenario = &scenario;
    QLuEvent init(QLuEvent::EV_MNG_INIT);
    QCoreApplication::sendEvent(&scenario, &init);

    // The layer has no parent and is deleted by hand below, while sent, which the lambda captures
    // by reference, still exists.
    auto* pLayer = new QLuEMIBControllayer(nullptr, QLuEMIBControllayer::enCommDeviceI2c);
    services.m_pControllayer = pLayer;
    QList<QByteArray> sent;
    QObject::connect(pLayer, &QLuEMIBControllayer::sigSende, [&sent](const QByteArray& frame) { sent.append(frame); });

    pLayer->slotRecEvent(new QLuEvent(QLuEvent::EV_MNG_CONNECTION_ESTABLISHED));
    flushPostedEvents();
    QCOMPARE(int(scenario.u8GetCurrentState()), 2);

    // postEvent() takes ownership of these events, unlike the sendEvent() calls above.
    QCoreApplication::postEvent(pLayer, new QLuI2CSetColorDrehDrueckEvent(5, 0, 1));
    QCoreApplication::postEvent(pLayer, new QLuI2CSetBuzzerDrehDrueckEvent(9, 0, 5));
    flushPostedEvents();
    QVERIFY(sent.isEmpty());

    pLayer->slotRecEvent(new QLuMngDataSystemHelloEvent(KnobAddress, KnobType, 1));
    flushPostedEvents();
    // The configuration first, then the held commands in their order, all to the module.
    QTRY_COMPARE(sent.size(), 3);
    for (const QByteArray& frame : sent)
        QCOMPARE(int(quint8(frame.at(0))), int(KnobAddress));
    // The compared bytes start at offset 6. The configuration is 0000, then 0082 for 130, then 01.
    // The colour event (5, 0, 1) appears as 00 01 05 and the buzzer event (9, 0, 5) as 00 05 09:
    // the first constructor argument comes last.
    QCOMPARE(sent.at(0).mid(6, 5), QByteArray::fromHex("0000008201"));
    QCOMPARE(sent.at(1).mid(6, 3), QByteArray::fromHex("000105"));
    QCOMPARE(sent.at(2).mid(6, 3), QByteArray::fromHex("000509"));

    delete pLayer;
    // Cleared before the last flush, so that nothing delivered there finds the deleted layer
    // through the services.
    services.m_pControllayer = nullptr;
    flushPostedEvents();
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(KnobScenarioTest)
#include "tst_knobscenario.moc"

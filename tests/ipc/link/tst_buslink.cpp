/*
 * Drives a real QLuEMIBControllayer between a fake link and recording receivers. Frames go in
 * through the link's signals, the layer turns them into posted events, and the recorders note
 * which event reached the application, the management or the key assistant, and in what order.
 * Nothing arrives until flushPostedEvents() runs, so a test can look at the state between taking a
 * read and delivering it. Covered are filtering, sending, link-up reports, the order across
 * receivers and the holding back of input when too much waits.
 */
#include <QtTest>

#include "ipc/events/LuEvent.h"
#include "ipc/events/LuLinkEvents.h"
#include "ipc/link/LuBusLink.h"
#include "ipc/link/LuEMIBControllayer.h"
#include "ipc/link/LuEMIBEventAssistent.h"
#include "support/BauTestPeer.h"
#include "support/FakeAppServices.h"
#include "support/FakeControllayer.h"

Q_DECLARE_METATYPE(QList<QByteArray>)

namespace {
// A link that only remembers what it was given and delivers what a test hands it.
class FakeLink : public QLuBusLink
{
public:
    FakeLink()
        : QLuBusLink(nullptr)
    { }

    // Keeps boLog next to the frame, because sendOnlyOnceUp() checks it for each frame sent.
    void send(const QByteArray& frame, bool boLog) override { sent.append({frame, boLog}); }
    void holdReceiving(bool boHold) override { holds.append(boHold); }
    void arrive(const QByteArray& frame) { emit sigFrameReceived(frame); }
    // The frames as one read brings them.
    void arriveTogether(const QByteArrayList& frames) { emit sigFramesReceived(frames); }
    void up() { emit sigLinkUp(); }

    QList<QPair<QByteArray, bool>> sent;
    QList<bool> holds;
};

// The types of the program events it is given; it swallows them. Recorders that share a
// sequence write into it, each with its own letter, in the order the events reach them.
class Recorder : public QObject
{
public:
    // Lets a Recorder stand in front of an object it cannot replace. Returning true for program
    // events keeps them from the watched object; Qt's own events return false and pass through.
    bool eventFilter(QObject*, QEvent* e) override { return e->type() >= QEvent::User && event(e); }
    bool event(QEvent* e) override
    {
        // Qt's internal events take the normal path and are not recorded, so the lists hold
        // program events only.
        if (e->type() < QEvent::User)
            return QObject::event(e);
        types.append(int(e->type()));
        // Entries look like "a1704": the receiver's letter, then the event type.
        if (pSequence)
            pSequence->append(QStringLiteral("%1%2").arg(cTag).arg(int(e->type())));
        return true;
    }
    QList<int> types;
    QStringList* pSequence = nullptr;
    char cTag = '?';
};

// Flips the lowest bit of the last byte, so the length stays right and only the check can reject
// the frame. Works on a copy; the frame must not be empty.
QByteArray broken(QByteArray frame)
{
    frame[frame.size() - 1] = char(frame.at(frame.size() - 1) ^ 0x01);
    return frame;
}
}

class BusLinkTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void frameIn_data();
    void frameIn();
    void sendOnlyOnceUp();
    void everyLinkUpIsReported();
    void receiversInArrivalOrder_data();
    void receiversInArrivalOrder();
    void laterPostNotOvertaken();
    void heldWhileMuchWaits_data();
    void heldWhileMuchWaits();

private:
    // The bus access unit and the knob module known, everything they caused delivered.
    void knowPeers();

    // Written by all three recorders, which makes the order between different receivers
    // comparable; their own types lists cannot show it.
    QStringList m_sequence;
    FakeAppServices* m_pServices = nullptr;
    // The recorders live as long as the test object, across all rows, while the services, link and
    // layer below are made anew by init().
    Recorder m_app;
    Recorder m_management;
    Recorder m_assistant;
    FakeLink* m_pLink = nullptr;
    QLuEMIBControllayer* m_pLayer = nullptr;
};

// Runs before every row. The services come first and are filled in before any frame can arrive.
void BusLinkTest::init()
{
    m_pServices = new FakeAppServices;
    m_pServices->m_pApplication = &m_app;
    m_pServices->m_pManagement = &m_management;
    // No assistant in the service table: the layer's key events must reach its own directly.
    m_pLink = new FakeLink;
    m_pLayer = new QLuEMIBControllayer(nullptr, m_pLink, BauTestPeer::s_ucDisplayAddress, BauTestPeer::s_ucKnobAddress);
    m_pServices->m_pControllayer = m_pLayer;
    // This assistant belongs to the layer, so it is watched through a filter instead of being
    // replaced by a recorder.
    m_pLayer->getEventAssistent()->installEventFilter(&m_assistant);
    m_app.types.clear();
    m_management.types.clear();
    m_assistant.types.clear();
    m_sequence.clear();
    m_app.pSequence = &m_sequence;
    m_app.cTag = 'a';
    m_management.pSequence = &m_sequence;
    m_management.cTag = 'm';
    m_assistant.pSequence = &m_sequence;
    m_assistant.cTag = 'k';
}

// Both Hellos cause events of their own. They are delivered and cleared here, so that a test sees
// only what its own frames cause.
void BusLinkTest::knowPeers()
{
    m_pLink->arriveTogether({BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType), BauTestPeer::knobHelloFrame()});
    flushPostedEvents();
    m_sequence.clear();
    m_app.types.clear();
    m_management.types.clear();
}

// The layer goes first, so it posts nothing more. What it had already posted is then delivered
// while the services still exist, and does not turn up in the next row.
void BusLinkTest::cleanup()
{
    delete m_pLayer;
    flushPostedEvents();
    delete m_pServices;
}

void BusLinkTest::frameIn_data()
{
    QTest::addColumn<QList<QByteArray>>("frames");
    QTest::addColumn<QList<int>>("toApp");
    QTest::addColumn<QList<int>>("toManagement");
    QTest::addColumn<QList<int>>("toAssistant");

    using F = QList<QByteArray>;
    using L = QList<int>;
    const QByteArray bauHello = BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType);
    const QByteArray knobHello = BauTestPeer::knobHelloFrame();
    QTest::newRow("hello of the bus access unit") << F{bauHello} << L{1502} << L{1502} << L{};
    // A rejected frame must leave no trace with any receiver, and neither may the one cut to six
    // bytes below.
    QTest::newRow("CRC broken: the checker stops it") << F{broken(bauHello)} << L{} << L{} << L{};
    QTest::newRow("too short for a frame") << F{bauHello.left(6)} << L{} << L{} << L{};
    // The knob's Hello comes first and accounts for the 1502 in both lists; the turn itself adds
    // only 1007 at the application.
    QTest::newRow("knob turn") << F{knobHello, BauTestPeer::turnFrame(1)} << L{1502, 1007} << L{1502} << L{};
    QTest::newRow("knob click to the layer's assistant")
        << F{knobHello, BauTestPeer::knobFrame(BauTestPeer::enKnobIndexPush, 1)} << L{1502} << L{1502} << L{1610};
}

void BusLinkTest::frameIn()
{
    QFETCH(QList<QByteArray>, frames);
    QFETCH(QList<int>, toApp);
    QFETCH(QList<int>, toManagement);
    QFETCH(QList<int>, toAssistant);
    for (const QByteArray& frame : frames) {
        m_pLink->arrive(frame);
        flushPostedEvents();
    }
    QCOMPARE(m_app.types, toApp);
    QCOMPARE(m_management.types, toManagement);
    QCOMPARE(m_assistant.types, toAssistant);
    // Receiving alone must not make the layer send anything.
    QVERIFY(m_pLink->sent.isEmpty());
}

void BusLinkTest::sendOnlyOnceUp()
{
    // Posted before the link is up, this ping is dropped, not kept: after up() exactly two frames
    // are counted, the second ping and the debug text.
    QCoreApplication::postEvent(m_pLayer, new QLuI2CDataSystemPingEvent(BauTestPeer::s_ucBauAddress, 7));
    flushPostedEvents();
    QVERIFY(m_pLink->sent.isEmpty());

    m_pLink->up();
    flushPostedEvents();
    QCoreApplication::postEvent(m_pLayer, new QLuI2CDataSystemPingEvent(BauTestPeer::s_ucBauAddress, 7));
    flushPostedEvents();
    m_pLayer->sendDebugText("text");
    QCOMPARE(m_pLink->sent.size(), 2);
    for (const auto& [frame, boLog] : m_pLink->sent) {
        QVERIFY(BauTestPeer::boFrameSound(frame));
        // Frames carry the display's address with the lowest bit set as their source.
        QCOMPARE(int(BauTestPeer::u8Source(frame)), BauTestPeer::s_ucDisplayAddress | 1);
    }
    QCOMPARE(int(BauTestPeer::u8Destination(m_pLink->sent.at(0).first)), int(BauTestPeer::s_ucBauAddress));
    // Only the low four bits of the service are compared, hence the mask.
    QCOMPARE(int(BauTestPeer::u8Service(m_pLink->sent.at(1).first)), BauTestPeer::enServiceDebug & 0x0F);
    // A debug frame the link refuses must leave no record, or every record would make another.
    QCOMPARE(m_pLink->sent.at(0).second, true);
    QCOMPARE(m_pLink->sent.at(1).second, false);
}

void BusLinkTest::everyLinkUpIsReported()
{
    QVERIFY(!m_pLayer->boTestFlag());
    m_pLink->up();
    flushPostedEvents();
    QVERIFY(m_pLayer->boTestFlag());
    // A new client over TCP: the management starts its handshake again.
    m_pLink->up();
    flushPostedEvents();
    QCOMPARE(m_management.types,
             (QList<int>{QLuEvent::EV_MNG_CONNECTION_ESTABLISHED, QLuEvent::EV_MNG_CONNECTION_ESTABLISHED}));
    QVERIFY(m_app.types.isEmpty());
}

void BusLinkTest::receiversInArrivalOrder_data()
{
    QTest::addColumn<QList<QByteArray>>("frames");
    QTest::addColumn<QStringList>("sequence");

    const QByteArray value = BauTestPeer::valueFrame(12, 2, QByteArray(1, '\x05'));
    const QByteArray ping = BauTestPeer::pingFrame(3);
    using F = QList<QByteArray>;
    using S = QStringList;
    QTest::newRow("value, turn, Ping") << F{value, BauTestPeer::turnFrame(1), ping} << S{"a1704", "a1007", "m1501"};
    // This row and the next are mirror images: the order must follow the arrival, not a fixed
    // ranking of the receivers.
    QTest::newRow("value, Ping") << F{value, ping} << S{"a1704", "m1501"};
    QTest::newRow("Ping, value") << F{ping, value} << S{"m1501", "a1704"};
    QTest::newRow("a click between two values")
        << F{value, BauTestPeer::knobFrame(BauTestPeer::enKnobIndexPush, 1), value} << S{"a1704", "k1610", "a1704"};
    // One frame causes two events here, and both must come before the ping that arrived after it.
    QTest::newRow("the unit's Hello: its copy to the application first")
        << F{value, BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType), ping}
        << S{"a1704", "a1502", "m1502", "m1501"};
}

void BusLinkTest::receiversInArrivalOrder()
{
    QFETCH(QList<QByteArray>, frames);
    QFETCH(QStringList, sequence);
    knowPeers();
    // One read of all of them, or a read for each: the receivers see the same order.
    m_pLink->arriveTogether(frames);
    flushPostedEvents();
    QCOMPARE(m_sequence, sequence);

    m_sequence.clear();
    // No flush between the reads, so the events of all of them wait together before the first is
    // delivered.
    for (const QByteArray& frame : frames)
        m_pLink->arriveTogether({frame});
    flushPostedEvents();
    QCOMPARE(m_sequence, sequence);
}

// Delivering everything that waits in one go would pull the second value ahead of the
// application's own event and give a1704, a1704, a1718.
void BusLinkTest::laterPostNotOvertaken()
{
    knowPeers();
    const QByteArray value = BauTestPeer::valueFrame(12, 2, QByteArray(1, '\x05'));
    m_pLink->arriveTogether({value});
    // Posted to the application between two reads, before anything was delivered.
    QCoreApplication::postEvent(&m_app, new QLuEvent(QLuEvent::EV_GUI_BACKLIGHT_ON));
    m_pLink->arriveTogether({value});
    flushPostedEvents();
    QCOMPARE(m_sequence, (QStringList{"a1704", "a1718", "a1704"}));
}

void BusLinkTest::heldWhileMuchWaits_data()
{
    QTest::addColumn<int>("values");
    QTest::addColumn<QList<bool>>("holds");
    QTest::newRow("one below the bound") << QLuEMIBControllayer::s_iMaxInbound - 1 << QList<bool>{};
    // The bound is inclusive: holding starts when the number waiting reaches s_iMaxInbound, and it
    // ends with a single release.
    QTest::newRow("at the bound") << QLuEMIBControllayer::s_iMaxInbound << QList<bool>{true, false};
}

void BusLinkTest::heldWhileMuchWaits()
{
    QFETCH(int, values);
    QFETCH(QList<bool>, holds);
    knowPeers();
    QByteArrayList frames;
    for (int i = 0; i < values; ++i)
        frames.append(BauTestPeer::valueFrame(12, 2, QByteArray(1, char(i))));
    m_pLink->arriveTogether(frames);
    // Held as soon as the read is taken, before anything was delivered.
    QCOMPARE(m_pLink->holds, holds.mid(0, 1));
    QVERIFY(m_app.types.isEmpty());
    flushPostedEvents();
    // Released once all of them are delivered, none lost.
    QCOMPARE(m_pLink->holds, holds);
    // One event per frame; only number and type are compared, so it does not matter if char(i)
    // repeats.
    QCOMPARE(m_app.types, QList<int>(values, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE));
}

// Brings its own main with a QCoreApplication, which posted events need; this test is an
// executable of its own.
QTEST_GUILESS_MAIN(BusLinkTest)
#include "tst_buslink.moc"

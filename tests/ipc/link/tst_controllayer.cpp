/*
 * Drives the EMIB control layer from both sides and checks which frames leave it, which receivers
 * get its events, and what it drops or holds back. Link builds the layer with Recorder objects as
 * receivers; receive() hands in bus events, post() hands in events to be sent, and both flush the
 * posted events so that results can be read at once. Sending needs the link event first; writes to
 * the unit also need its learned address, and colours and sounds need the module's Hello and its
 * configuration. Results that cross the delay thread or a socket are polled with the QTRY macros.
 */
#include <QFile>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include "ipc/events/LuDataPointEvents.h"
#include "ipc/events/LuDelayEventThread.h"
#include "ipc/events/LuEvent.h"
#include "ipc/events/LuGuiEvents.h"
#include "ipc/events/LuLinkEvents.h"
#include "ipc/events/LuMngEvents.h"
#include "ipc/link/LuEMIBControllayer.h"
#include "ipc/link/LuEMIBEncoder.h"
#include "ipc/link/LuEMIBEventAssistent.h"
#include "ipc/link/LuTCP_Connection.h"
#include "support/FakeAppServices.h"
#include "support/FakeControllayer.h"
#include "support/Kro1DeviceStandIns.h"
#include "support/LogCapture.h"

namespace {
// All three addresses are even, since bit 0 does not belong to the address: a frame from the unit
// carries 0x21 and is recorded as 0x20.
const u8_t UnitAddress = 0x20;
const u8_t ModuleAddress = 0x40;
const u8_t AdapterAddress = 0x30;
// The upper half, 0x6343, sets the module's Hello apart from that of a unit, which carries 0x6120
// or 0x6920 there.
const u32_t ModuleDeviceType = 0x63430000;

// Takes int values so that bytes above 0x7F can be listed without a narrowing error; each is cut
// to its low byte.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

QByteArray withCrc(QByteArray frame)
{
    // High byte first. In this order calcFrameCRC over the whole frame, CRC included, gives 0,
    // which is what the checks on sent frames rely on.
    const u16_t crc = calcFrameCRC(frame);
    frame.append(char(crc >> 8));
    frame.append(char(crc & 0xFF));
    return frame;
}

// Every program event delivered to it, with the sender address of data-system events.
class Recorder : public QObject
{
public:
    struct Got
    {
        int type;
        // -1 marks an event that is not a data-system event. It differs from 0, which is the
        // address in the layer's own restart requests.
        int address;
    };

    // Copies out numbers and keeps no pointer, because Qt deletes a posted event as soon as its
    // delivery is over.
    bool event(QEvent* e) override
    {
        if (e->type() < QEvent::User)
            return QObject::event(e);
        const auto* pSystem = dynamic_cast<const QLuMngDataSystemEvent*>(e);
        got.append({int(e->type()), pSystem ? int(pSystem->u8GetAddress()) : -1});
        // Runs after the event is recorded, so whatever the callback sets off is listed behind it.
        if (onEvent)
            onEvent(e);
        return true;
    }

    QList<int> types() const
    {
        QList<int> result;
        for (const Got& g : got)
            result.append(g.type);
        return result;
    }

    QList<Got> got;
    // What the receiver does with each event, as the real one would.
    std::function<void(const QEvent*)> onEvent;
};

// Takes the events posted to the control layer's own event assistant, for a recorder.
class Tap : public QObject
{
public:
    // Keeps a reference, so the recorder must outlive the tap.
    explicit Tap(Recorder& target)
        : m_target(target)
    { }
    // Returning true ends the delivery, so the real assistant does not see program events. Qt's
    // own events, below QEvent::User, pass through to it.
    bool eventFilter(QObject*, QEvent* e) override { return e->type() >= QEvent::User && m_target.event(e); }

private:
    Recorder& m_target;
};

QString positionPath();

// The control layer with its receivers replaced by recorders. On I2C its frames are taken
// from sigSende; the board's devices are absent, so the link comes up only when a test
// hands it the link event.
class Link
{
public:
    explicit Link(QLuEMIBControllayer::CommDevice_t device = QLuEMIBControllayer::enCommDeviceI2c)
    {
        // The receivers are entered before the layer is built, so it finds the recorders from its
        // constructor on.
        m_services.m_pApplication = &app;
        m_services.m_pManagement = &management;
        m_services.m_pLocalDownload = &download;
        m_services.m_pEventAssistent = &assistant;
        layer = new QLuEMIBControllayer(nullptr, device);
        m_services.m_pControllayer = layer;
        // The assistant is missing when the installation position could not be read, a case that
        // unreadablePositionBuildsNoLink() builds on purpose.
        if (QObject* pAssistant = layer->getEventAssistent())
            pAssistant->installEventFilter(&m_assistantTap);
        // The lambda holds this, so a Link must stay where it was built; copying it would leave
        // the frames going to the old object.
        QObject::connect(layer, &QLuEMIBControllayer::sigSende,
                         [this](const QByteArray& frame) { sent.append(frame); });
    }
    ~Link()
    {
        // The layer goes first, while the recorders are still alive. Its delay thread ends with
        // it, and the flush then delivers what is still queued; in the other order a late event
        // could be posted to a dead receiver.
        delete layer;
        flushPostedEvents();
    }

    // The way in, from the bus. The layer takes over the event and has to forward or delete it,
    // which incoming() checks with the object count.
    void receive(QLuEvent* ev)
    {
        layer->slotRecEvent(ev);
        flushPostedEvents();
    }
    // The way out, to the bus. Qt owns the event from here on and deletes it after delivery, so ev
    // must come from new and must not be touched afterwards.
    void post(QLuEvent* ev)
    {
        QCoreApplication::postEvent(layer, ev);
        flushPostedEvents();
    }
    void connectLink() { receive(new QLuEvent(QLuEvent::EV_MNG_CONNECTION_ESTABLISHED)); }
    // A Restart teaches the unit's address, but it also makes the layer forget the module's
    // configuration, so call this before configureModule().
    void knowUnit() { receive(new QLuMngDataSystemRestartEvent(UnitAddress)); }
    // Makes the module's address known and no more; colours and sounds go on waiting until
    // configureModule().
    void knowModule() { receive(new QLuMngDataSystemHelloEvent(ModuleAddress, ModuleDeviceType, 1)); }
    // Call knowModule() first: a configuration for an unknown module is dropped, not held.
    void configureModule() { post(new QLuI2CConfigDrehDrueckEvent(0, 0, 130, 1)); }
    // Empties the records only. What the layer has learned, and any onEvent callback, stays in
    // place.
    void clearRecords()
    {
        app.got.clear();
        management.got.clear();
        download.got.clear();
        assistant.got.clear();
        sent.clear();
    }

    Recorder app;
    Recorder management;
    Recorder download;
    Recorder assistant;
    // Owned by this object and deleted in the destructor.
    QLuEMIBControllayer* layer;
    QList<QByteArray> sent;

private:
    FakeAppServices m_services;
    // Declared after assistant, which it refers to: members are destroyed in reverse order, so the
    // tap goes first.
    Tap m_assistantTap{assistant};
};

// The same class serves writes and responses; the event type tells them apart. The value is 7
// throughout.
QI2CDPT_WriteResponse* newWrite(QLuEvent::EventType_e type, EMIB::DPTOperationFlags flags)
{
    return new QI2CDPT_WriteResponse(QVariant(7), eDPT_u8_t, 3, 2, type, flags);
}

// Outgoing events by name, for the data tables.
QLuEvent* newOutgoing(const QString& kind)
{
    using F = EMIB::DPTOperationFlag;
    if (kind == "ping")
        return new QLuI2CDataSystemPingEvent(UnitAddress, 0x1234);
    if (kind == "clear")
        return new QLuI2CDataSystemClearEvent(UnitAddress, 1);
    if (kind == "hello")
        return new QLuI2CDataSystemHelloEvent(0, 0x63440000, 70, QByteArray());
    if (kind == "write")
        return newWrite(QLuEvent::EV_I2C_SERVICE_WRITE, {});
    if (kind == "write confirmed")
        return newWrite(QLuEvent::EV_I2C_SERVICE_WRITE, F::eDptOpFlagConfirmed);
    if (kind == "write extra")
        return newWrite(QLuEvent::EV_I2C_SERVICE_WRITE, F::eDptOpFlagExtra);
    if (kind == "write extra confirmed")
        return newWrite(QLuEvent::EV_I2C_SERVICE_WRITE,
                        EMIB::DPTOperationFlags(F::eDptOpFlagExtra) | F::eDptOpFlagConfirmed);
    if (kind == "response")
        return newWrite(QLuEvent::EV_I2C_SERVICE_RESPONSE, {});
    if (kind == "read")
        return new QI2CDPT_ReadRequest(3, 2, {});
    if (kind == "read confirmed")
        return new QI2CDPT_ReadRequest(3, 2, F::eDptOpFlagConfirmed);
    // The value comes first in the constructor but last in the frame: 5, 0, 1 goes out as the
    // bytes 0, 1, 5 from offset 6 on. The buzzer's 9, 0, 5 becomes 0, 5, 9 in the same way.
    if (kind == "colour")
        return new QLuI2CSetColorDrehDrueckEvent(5, 0, 1);
    if (kind == "buzzer")
        return new QLuI2CSetBuzzerDrehDrueckEvent(9, 0, 5);
    if (kind == "knx")
        return new QLuKNXEvent(UnitAddress, bytes({0x29, 0x00, 0xBC}));
    // A row must use one of the names above, spelled exactly, since outgoing() posts the result as
    // it is.
    return nullptr;
}

// Incoming events by name, as the interpreter, the assistant and the threads hand them over.
QLuEvent* newIncoming(const QString& kind, u8_t sender, u32_t deviceType)
{
    // sender counts for the data-system and KNX events and deviceType for the Hello alone. The
    // other kinds ignore both, so tests pass 0 for them.
    if (kind == "ping")
        return new QLuMngDataSystemPingEvent(sender, 1);
    if (kind == "hello")
        return new QLuMngDataSystemHelloEvent(sender, deviceType, 1);
    if (kind == "restart")
        return new QLuMngDataSystemRestartEvent(sender);
    if (kind == "clear")
        return new QLuMngDataSystemClearEvent(sender, 0);
    if (kind == "run")
        return new QLuMngDataSystemRunEvent(sender, 0);
    if (kind == "recovery")
        return new QLuMngDataSystemEnergyManagementPowerRecoveryEvent(sender);
    if (kind == "powersave")
        return new QLuMngDataSystemEnergyManagementPowerSaveEvent(sender);
    if (kind == "turn")
        return new QLuGuiTurnLeftEvent(1);
    if (kind == "press")
        return new QLuGuiOperationPressKnobEvent();
    if (kind == "value")
        return new QGUIDataPointEvent(3, 2, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE, bytes({1}), 0x10);
    if (kind == "config")
        return new QGUIDataPointEvent(3, 0, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_CONFIG, bytes({0xC0, 0x01}), 0x10);
    if (kind == "bus read")
        return new QGUIDataPointEvent(3, 2, QLuEvent::EV_GUI_SERVICE_DATAIO_READ, QByteArray(), 0x11);
    if (kind == "menu click")
        return new QLuEvent(QLuEvent::EV_I2CEA_MENUE_CLICK);
    if (kind == "knob release")
        return new QLuEvent(QLuEvent::EV_I2CEA_DREHDRUECK_RELEASE);
    if (kind == "live signal")
        return new QLuEvent(QLuEvent::EV_I2CRCVTHREAD_LIVESIGNAL);
    if (kind == "key timeout")
        return new QLuEvent(QLuEvent::EV_I2CEA_MENUE_TIMEOUT);
    if (kind == "link")
        return new QLuEvent(QLuEvent::EV_MNG_CONNECTION_ESTABLISHED);
    if (kind == "knx")
        return new QLuKNXEvent(sender, bytes({0x2E, 0x00}));
    return nullptr;
}

QTemporaryDir& tempDir()
{
    // Created on first use and kept until the program ends, so the path stays the same for all
    // tests; the directory is removed at exit.
    static QTemporaryDir dir;
    return dir;
}

QString positionPath()
{
    return tempDir().path() + QStringLiteral("/position");
}

void writePosition(const QByteArray& content)
{
    QFile file(positionPath());
    // A failure here ends only this helper: QVERIFY records it and returns from the function it
    // stands in, while the calling test runs on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file is closed when the helper returns, so the content is on disk before a layer is
    // built. Truncating matters too: without it, "1" written over "12" would leave "12".
    file.write(content);
}

// The frame from a stuffed TCP byte stream (one frame, STX ... ETX).
QByteArray unstuff(const QByteArray& stuffed)
{
    QByteArray frame;
    bool boEscape = false;
    for (char c : stuffed) {
        // Inside a frame these two values are sent escaped, so a bare 0x02 or 0x03 is a frame
        // border and no data.
        if (c == 0x02 || c == 0x03)
            continue;
        if (c == 0x1B) {
            boEscape = true;
            continue;
        }
        // 0x1B 0xF1 stands for 0x02 and 0x1B 0xF2 for 0x03; after 0x1B, any other byte is read as
        // an escaped 0x1B.
        if (boEscape)
            c = c == char(0xF1) ? char(0x02) : c == char(0xF2) ? char(0x03) : char(0x1B);
        boEscape = false;
        frame.append(c);
    }
    return frame;
}

QByteArray stuff(const QByteArray& frame)
{
    QByteArray out;
    // The encoder adds the borders and the escapes but is given a finished frame, so the CRC has
    // to be appended before, as tcpLink() does with withCrc().
    LuTCP_PDUEncoder(nullptr).encode(frame, out);
    return out;
}
}

// Qt Test calls a slot ending in _data first and then runs the slot of the same name once per row.
// A test builds its own Link, so what a layer has learned does not carry over; the captured log
// does, which is why log checks count from a mark taken in the test.
class ControllayerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void ownAddress_data();
    void ownAddress();
    void unreadablePositionBuildsNoLink_data();
    void unreadablePositionBuildsNoLink();
    void goldenPing();

    void nothingSentBeforeLink();
    void writesDroppedBeforeUnitKnown();
    void addressLearning_data();
    void addressLearning();
    void configAdapterKeepsUnitAddress();
    void unitAddressZero();

    void outgoing_data();
    void outgoing();
    void outgoingRefused();
    void debugText();
    void incoming_data();
    void incoming();
    void moduleHello();
    void i2cFramesAreChecked();
    void localDownload();

    void frameCounter_data();
    void frameCounter();
    void frameCounterMismatchesInARow();
    void configTimeouts();
    void clearFromAdapter();

    void heldColourSentAfterConfiguration();
    void heldCommandDroppedWhenHopsRunOut();
    void knobRequestsKeepTheirOrder_data();
    void knobRequestsKeepTheirOrder();
    void endsAskedForOnClearReachModule_data();
    void endsAskedForOnClearReachModule();
    void moduleConfigBeforeHelloDropped();
    void delayThreadRepostsToParent();
    void delayThreadIgnoresOtherDataPoints();
    void shutdownWhileWaiting_data();
    void shutdownWhileWaiting();

    void tcpLink();
};

void ControllayerTest::initTestCase()
{
    // Has to be in place before the first layer is built, because many checks read the captured
    // log.
    LogCapture::install();
    QVERIFY(tempDir().isValid());
    pointKro1DevicesAt(tempDir().path(), positionPath());
    QSettings& s = *pGetIniSettings();
    s.beginGroup(QStringLiteral("CServerConnection"));
    // Port 0 lets the system pick a free port, which tcpLink() then asks the server for. The
    // loopback address keeps the server off the network.
    s.setValue(QStringLiteral("u16TcpPort"), 0);
    s.setValue(QStringLiteral("strListenAddress"), QStringLiteral("127.0.0.1"));
    s.endGroup();
}

void ControllayerTest::init()
{
    // Runs before each data row as well, so a row that wrote "7" or removed the file does not
    // affect the next. Position 1 means own address 0xB2, and the sender byte 0xB3 expected in
    // outgoing() depends on it.
    writePosition("1");
}

// ------------------------------------------------------------------ own address

void ControllayerTest::ownAddress_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("position");

    // The own address is 0xB0 plus twice the position: 3 gives 0xB6 and 7 gives 0xBE. The step of
    // two keeps bit 0 free.
    QTest::newRow("0") << QByteArray("0") << 0xB0 << "0";
    QTest::newRow("3") << QByteArray("3") << 0xB6 << "3";
    QTest::newRow("7") << QByteArray("7") << 0xBE << "7";
    // Just the first byte of the file counts, so "12" is position 1 with address 0xB2, and a line
    // end after the digit does no harm.
    QTest::newRow("first byte only") << QByteArray("12") << 0xB2 << "1";
    QTest::newRow("line end") << QByteArray("5\n") << 0xBA << "5";
}

void ControllayerTest::ownAddress()
{
    QFETCH(QByteArray, content);
    QFETCH(int, address);
    QFETCH(QString, position);
    // Must come before Link is built, since the layer reads the position in its constructor.
    writePosition(content);
    const qint64 mark = LogCapture::mark();
    Link link;
    QCOMPARE(
        LogCapture::count(
            mark, enLogItemCom, enLogModeNormal,
            QStringLiteral("Einbauposition: %1 Eigene Addresse: 0x%2 ").arg(position, QString::number(address, 16))),
        1);
    link.connectLink();
    link.post(new QLuI2CDataSystemPingEvent(0, 0));
    QCOMPARE(link.sent.size(), 1);
    // The sender stands in byte 1 with bit 0 set: position 3, address 0xB6, goes out as 0xB7.
    QCOMPARE(quint8(link.sent.at(0).at(1)), quint8(address | 1));
}

void ControllayerTest::unreadablePositionBuildsNoLink_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");

    // Three causes have three texts: no file, no byte in it, and a byte outside '0' to '7'. The
    // last is reported by its character code, so "8" appears as 0x38.
    const QString path = positionPath();
    QTest::newRow("missing") << false << QByteArray() << path + " kann nicht gefunden werden";
    QTest::newRow("empty") << true << QByteArray() << "aus " + path + " konnte nicht gelesen werden";
    QTest::newRow("8") << true << QByteArray("8")
                       << "aus " + path + " wurde keine Einbauposition 0 bis 7 gelesen: 0x38";
    QTest::newRow("9") << true << QByteArray("9")
                       << "aus " + path + " wurde keine Einbauposition 0 bis 7 gelesen: 0x39";
    QTest::newRow("letter") << true << QByteArray("A")
                            << "aus " + path + " wurde keine Einbauposition 0 bis 7 gelesen: 0x41";
}

void ControllayerTest::unreadablePositionBuildsNoLink()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    // init() has already written a valid position, so the row without a file has to remove it
    // again.
    if (exists)
        writePosition(content);
    else
        QFile::remove(positionPath());
    const qint64 mark = LogCapture::mark();
    Link link;
    QCOMPARE(LogCapture::count(mark, enLogItemCom, enLogModeError, error), 1);
    QVERIFY(link.layer->getEventAssistent() == nullptr);

    // Without frame objects every frame event is refused, and nothing else breaks.
    link.connectLink();
    // The name is read for the expected text while the test still owns the event; after post() the
    // event is gone.
    QLuEvent* pPing = new QLuI2CDataSystemPingEvent(0, 0);
    const QString refusal =
        QStringLiteral("%1 Typ: 1600 wird verworfen: keine Verbindung zur BAU aufgebaut").arg(pPing->name());
    link.post(pPing);
    // The frame is sound in itself, addressed to 0xB2 with length 1, one payload byte and a
    // matching CRC, so its content gives no reason to refuse it.
    link.post(new QLuRcvThreadData(withCrc(bytes({0xB2, 0x21, 0xF0, 0x00, 0x01, 0x00}))));
    link.layer->sendDebugText("text");
    QVERIFY(link.sent.isEmpty());
    QCOMPARE(LogCapture::count(mark, enLogItemCom, enLogModeError, refusal), 1);
}

void ControllayerTest::goldenPing()
{
    writePosition("1");
    Link link;
    link.connectLink();
    link.post(new QLuI2CDataSystemPingEvent(0, 0));
    // Destination 0x00, sender 0xB2 with bit 0 set, service 0xF0, length 00 03, three payload
    // bytes from 0x30 on, then the CRC 04 0A. The offsets used in the other tests follow this
    // layout: service at 2, payload from 5.
    QCOMPARE(link.sent, QList<QByteArray>{bytes({0x00, 0xB3, 0xF0, 0x00, 0x03, 0x30, 0x00, 0x00, 0x04, 0x0A})});
}

// ------------------------------------------------------------------ what may be sent

void ControllayerTest::nothingSentBeforeLink()
{
    Link link;
    // With the unit known, the write below passes the address check, which leaves the missing link
    // as the reason to refuse it.
    link.knowUnit();
    const qint64 mark = LogCapture::mark();
    link.post(new QLuI2CDataSystemPingEvent(0, 0));
    link.post(newWrite(QLuEvent::EV_I2C_SERVICE_WRITE, {}));
    link.layer->sendDebugText("debug");
    QVERIFY(link.sent.isEmpty());
    QVERIFY(!link.layer->boTestFlag());
    QCOMPARE(LogCapture::count(mark, enLogItemCom, enLogModeWarning,
                               "Warning: no connection; Frame not send: '00 B3 F0 00 03 30 00 00 04 0A'"),
             1);
    // Three sends are refused, yet just two warnings are expected.
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemCom, enLogModeWarning, "Warning: no connection"), 2);

    // The link event reaches the management and opens the road.
    link.connectLink();
    QVERIFY(link.layer->boTestFlag());
    QVERIFY(link.management.types().contains(QLuEvent::EV_MNG_CONNECTION_ESTABLISHED));
    link.post(new QLuI2CDataSystemPingEvent(0, 0));
    // One frame only: what was refused before the link came up is not sent later.
    QCOMPARE(link.sent.size(), 1);
}

void ControllayerTest::writesDroppedBeforeUnitKnown()
{
    Link link;
    // The link is open, so the unknown unit address is all that stands in the way here.
    link.connectLink();
    const qint64 mark = LogCapture::mark();
    QLuEvent* pWrite = newWrite(QLuEvent::EV_I2C_SERVICE_WRITE, {});
    QLuEvent* pRead = new QI2CDPT_ReadRequest(3, 2, {});
    const QString writeText =
        QStringLiteral("%1 Typ: 1603 kann nicht gesendet werden. Empfaenger-Adresse BAU nicht bekannt")
            .arg(pWrite->name());
    const QString readText =
        QStringLiteral("%1 Typ: 1604 kann nicht gesendet werden. Empfaenger-Adresse BAU nicht bekannt")
            .arg(pRead->name());
    link.post(pWrite);
    link.post(pRead);
    // A response needs the unit's address just as a write and a read do.
    link.post(newWrite(QLuEvent::EV_I2C_SERVICE_RESPONSE, {}));
    QVERIFY(link.sent.isEmpty());
    QCOMPARE(LogCapture::count(mark, enLogItemEvent, enLogModeSpare, writeText), 1);
    QCOMPARE(LogCapture::count(mark, enLogItemEvent, enLogModeSpare, readText), 1);
}

void ControllayerTest::addressLearning_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("sender");
    QTest::addColumn<uint>("deviceType");
    QTest::addColumn<bool>("learned");

    // A ping comes from the unit's own address and still teaches nothing.
    QTest::newRow("ping") << "ping" << int(UnitAddress) << 0u << false;
    QTest::newRow("restart") << "restart" << int(UnitAddress) << 0u << true;
    QTest::newRow("clear") << "clear" << int(UnitAddress) << 0u << true;
    QTest::newRow("run") << "run" << int(UnitAddress) << 0u << true;
    QTest::newRow("power recovery") << "recovery" << int(UnitAddress) << 0u << true;
    QTest::newRow("power save") << "powersave" << int(UnitAddress) << 0u << true;
    // A Hello is judged by the upper half of its device type: 0x6120 and 0x6920 are accepted as
    // the unit, 0x6344 and the module's 0x6343 are not, even when sent from 0x20.
    QTest::newRow("hello 0x6120") << "hello" << int(UnitAddress) << 0x61200105u << true;
    QTest::newRow("hello 0x6920") << "hello" << int(UnitAddress) << 0x69200000u << true;
    QTest::newRow("hello other device") << "hello" << int(UnitAddress) << 0x63440000u << false;
    QTest::newRow("hello of the module") << "hello" << int(UnitAddress) << uint(ModuleDeviceType) << false;
    // Nothing sent from 0x30 is learned, not even a Hello with a device type that would do for the
    // unit. Otherwise writes would go to the adapter after it had spoken.
    QTest::newRow("restart of an adapter") << "restart" << int(AdapterAddress) << 0u << false;
    QTest::newRow("clear of an adapter") << "clear" << int(AdapterAddress) << 0u << false;
    QTest::newRow("run of an adapter") << "run" << int(AdapterAddress) << 0u << false;
    QTest::newRow("hello of an adapter") << "hello" << int(AdapterAddress) << 0x61200105u << false;
    // Sent as 0x21 but learned as 0x20, as the log text and the first byte of the frame both show.
    QTest::newRow("sender bit 0 ignored") << "restart" << int(UnitAddress | 1) << 0u << true;
}

void ControllayerTest::addressLearning()
{
    QFETCH(QString, kind);
    QFETCH(int, sender);
    QFETCH(uint, deviceType);
    QFETCH(bool, learned);
    Link link;
    link.connectLink();
    const qint64 mark = LogCapture::mark();
    link.receive(newIncoming(kind, u8_t(sender), deviceType));
    QCOMPARE(LogCapture::count(mark, enLogItemEvent, enLogModeNormal, "Adresse von Bau erkannt: 20"), learned ? 1 : 0);
    // The write proves what the log only claims: it goes out just when an address is known, and
    // its first byte is that address.
    link.post(newWrite(QLuEvent::EV_I2C_SERVICE_WRITE, {}));
    QCOMPARE(link.sent.size(), learned ? 1 : 0);
    if (learned)
        QCOMPARE(quint8(link.sent.at(0).at(0)), UnitAddress);
}

void ControllayerTest::configAdapterKeepsUnitAddress()
{
    Link link;
    link.connectLink();
    link.knowUnit();
    // From 0x20 each of these three would teach the address. From 0x30 they must leave the known
    // 0x20 in place, for writes and reads alike.
    link.receive(new QLuMngDataSystemClearEvent(AdapterAddress, 0));
    link.receive(new QLuMngDataSystemHelloEvent(AdapterAddress, 0x61200105, 1));
    link.receive(new QLuMngDataSystemRunEvent(AdapterAddress, 0));
    link.post(newWrite(QLuEvent::EV_I2C_SERVICE_WRITE, {}));
    link.post(new QI2CDPT_ReadRequest(3, 2, {}));
    QCOMPARE(link.sent.size(), 2);
    QCOMPARE(quint8(link.sent.at(0).at(0)), UnitAddress);
    QCOMPARE(quint8(link.sent.at(1).at(0)), UnitAddress);
    // The adapter's messages still reach the management.
    QCOMPARE(link.management.got.last().address, int(AdapterAddress));
}

void ControllayerTest::unitAddressZero()
{
    Link link;
    link.connectLink();
    const qint64 mark = LogCapture::mark();
    // 0 counts as no address: it is not logged as recognised, and the write after it stays
    // blocked.
    link.layer->SetBAUAddress(0);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemEvent, enLogModeNormal, "Adresse von Bau erkannt"), 0);
    link.post(newWrite(QLuEvent::EV_I2C_SERVICE_WRITE, {}));
    QVERIFY(link.sent.isEmpty());
}

// ------------------------------------------------------------------ routing

void ControllayerTest::outgoing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("destination");
    QTest::addColumn<int>("service");
    QTest::addColumn<int>("firstPayload");

    // Data-system events use service 0xF0, data points and knob commands 0xF5, KNX frames 0xF4.
    QTest::newRow("ping") << "ping" << int(UnitAddress) << 0xF0 << 0x30;
    QTest::newRow("clear") << "clear" << int(UnitAddress) << 0xF0 << 0x20;
    QTest::newRow("hello") << "hello" << 0x00 << 0xF0 << 0x10;
    // The first payload byte shows the flags: 0x10 for a plain write, 0x20 added when confirmed,
    // 0x10 taken away for extra. Extra and confirmed together give 0x20. A read sets bit 0 as
    // well, hence 0x11 and 0x31.
    QTest::newRow("write") << "write" << int(UnitAddress) << 0xF5 << 0x10;
    QTest::newRow("write confirmed") << "write confirmed" << int(UnitAddress) << 0xF5 << 0x30;
    QTest::newRow("write extra") << "write extra" << int(UnitAddress) << 0xF5 << 0x00;
    QTest::newRow("write extra confirmed") << "write extra confirmed" << int(UnitAddress) << 0xF5 << 0x20;
    QTest::newRow("response") << "response" << int(UnitAddress) << 0xF5 << 0x10;
    QTest::newRow("read") << "read" << int(UnitAddress) << 0xF5 << 0x11;
    QTest::newRow("read confirmed") << "read confirmed" << int(UnitAddress) << 0xF5 << 0x31;
    // A colour has the same event type, 1603, as a plain write but goes to the module, so the type
    // alone cannot settle the destination.
    QTest::newRow("colour") << "colour" << int(ModuleAddress) << 0xF5 << 0x00;
    QTest::newRow("buzzer") << "buzzer" << int(ModuleAddress) << 0xF5 << 0x00;
    QTest::newRow("knx") << "knx" << int(UnitAddress) << 0xF4 << 0x29;
}

void ControllayerTest::outgoing()
{
    QFETCH(QString, kind);
    QFETCH(int, destination);
    QFETCH(int, service);
    QFETCH(int, firstPayload);
    Link link;
    link.connectLink();
    link.knowUnit();
    link.knowModule();
    link.configureModule();
    QCOMPARE(link.sent.size(), 1);
    // The configuration frame has been counted above; it is removed so that index 0 below is the
    // frame of the row.
    link.sent.clear();

    link.post(newOutgoing(kind));
    QCOMPARE(link.sent.size(), 1);
    const QByteArray frame = link.sent.at(0);
    // Five header bytes and two CRC bytes are the least a frame has, and the fixed offsets below
    // need them.
    QVERIFY(frame.size() >= 7);
    QCOMPARE(int(quint8(frame.at(0))), destination);
    QCOMPARE(int(quint8(frame.at(1))), 0xB3);
    QCOMPARE(int(quint8(frame.at(2))), service);
    QCOMPARE(int(quint8(frame.at(5))), firstPayload);
    QCOMPARE(calcFrameCRC(frame), u16_t(0));
}

void ControllayerTest::outgoingRefused()
{
    Link link;
    link.connectLink();
    link.knowUnit();
    const qint64 mark = LogCapture::mark();
    // Three ways to be refused: a type that is not meant for sending, the write type on a general
    // data point event, and the ping type on a plain QLuEvent.
    link.post(new QLuEvent(QLuEvent::EV_DPT_TIMEOUT));
    link.post(new QDataPointEvent(1, 1, QLuEvent::EV_I2C_SERVICE_WRITE));
    link.post(new QLuEvent(QLuEvent::EV_I2C_SERVICE_DATASYSTEM_PING));
    QVERIFY(link.sent.isEmpty());
    QCOMPARE(LogCapture::count(mark, enLogItemEvent, enLogModeError, "ERROR: Unbekannter Event-Typ. Datentyp 1720."),
             1);
    QCOMPARE(LogCapture::count(mark, enLogItemEvent, enLogModeError, "Event-Typ 1603 konnte nicht ausgewertet werden."),
             1);

    // A download result goes on to the application as a copy.
    link.post(new QLuPIDDownloadSuccessEvent(0, 0));
    QCOMPARE(link.app.types(), QList<int>{QLuEvent::EV_LD_PIDFILE_DOWNLOAD_SUCCESS});
}

void ControllayerTest::debugText()
{
    Link link;
    link.connectLink();
    const qint64 mark = LogCapture::mark();
    link.layer->sendDebugText("abc");
    QCOMPARE(link.sent.size(), 1);
    const QByteArray frame = link.sent.at(0);
    // Debug text needs no known unit: it goes to destination 0 with service 0xF6 and carries the
    // plain characters from offset 5 on.
    QCOMPARE(int(quint8(frame.at(0))), 0);
    QCOMPARE(int(quint8(frame.at(2))), 0xF6);
    QCOMPARE(frame.mid(5, 3), QByteArray("abc"));
    // Sending leaves no record of the bus link's own, which would be sent as debug text again.
    const QString thread = QThread::currentThread()->property("ThreadName").toString();
    int records = 0;
    for (const QLuBasicLogger& record : LogCapture::since(mark)) {
        // Other threads may log in the meantime, so only records of this thread count. A thread
        // without a name is recorded as "unknown".
        const bool boOwn = record.threadName() == (thread.isEmpty() ? QStringLiteral("unknown") : thread);
        records += boOwn && (record.item() == enLogItemCom || record.item() == enLogItemEvent) ? 1 : 0;
    }
    QCOMPARE(records, 0);
}

void ControllayerTest::incoming_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<int>>("toApp");
    QTest::addColumn<QList<int>>("toManagement");
    QTest::addColumn<QList<int>>("toAssistant");
    QTest::addColumn<QList<int>>("toDownload");

    using L = QList<int>;
    // The numbers are event types. An empty list is a check too: that receiver must get nothing.
    QTest::newRow("turn") << "turn" << L{1006} << L{} << L{} << L{};
    QTest::newRow("press") << "press" << L{1302} << L{} << L{} << L{};
    QTest::newRow("value") << "value" << L{1704} << L{} << L{} << L{};
    QTest::newRow("config") << "config" << L{1706} << L{} << L{} << L{};
    QTest::newRow("bus read") << "bus read" << L{1707} << L{} << L{} << L{};
    QTest::newRow("menu click") << "menu click" << L{} << L{} << L{1607} << L{};
    QTest::newRow("knob release") << "knob release" << L{} << L{} << L{1611} << L{};
    QTest::newRow("live signal") << "live signal" << L{} << L{1613} << L{} << L{};
    QTest::newRow("ping") << "ping" << L{} << L{1501} << L{} << L{};
    QTest::newRow("restart") << "restart" << L{} << L{1503} << L{} << L{};
    QTest::newRow("clear") << "clear" << L{} << L{1504} << L{} << L{};
    QTest::newRow("run") << "run" << L{} << L{1505} << L{} << L{};
    QTest::newRow("power save") << "powersave" << L{} << L{1508} << L{} << L{};
    // Two receivers get the Hello. Qt deletes an event after its delivery, so each needs an object
    // of its own.
    QTest::newRow("hello") << "hello" << L{1502} << L{1502} << L{} << L{};
    QTest::newRow("link") << "link" << L{} << L{1509} << L{} << L{};
    // One frame becomes two events: 1710 for the application and 1713 for the download.
    QTest::newRow("knx") << "knx" << L{1710} << L{} << L{} << L{1713};
    // Nobody takes this one, so the layer has to delete it and log the warning about a missing
    // receiver.
    QTest::newRow("key timeout") << "key timeout" << L{} << L{} << L{} << L{};
}

void ControllayerTest::incoming()
{
    QFETCH(QString, kind);
    QFETCH(QList<int>, toApp);
    QFETCH(QList<int>, toManagement);
    QFETCH(QList<int>, toAssistant);
    QFETCH(QList<int>, toDownload);
    Link link;
    // Taken after the Link is built, so any event the layer itself holds is part of the starting
    // count.
    const u32_t eventsBefore = QLuEvent::u32GetObjectCount();
    const qint64 mark = LogCapture::mark();
    // No link event comes first: the layer passes on what it receives even while it may not send.
    link.receive(newIncoming(kind, UnitAddress, 0x61200105));
    QCOMPARE(link.app.types(), toApp);
    QCOMPARE(link.management.types(), toManagement);
    QCOMPARE(link.assistant.types(), toAssistant);
    QCOMPARE(link.download.types(), toDownload);
    const bool boNobody = toApp.isEmpty() && toManagement.isEmpty() && toAssistant.isEmpty() && toDownload.isEmpty();
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemEvent, enLogModeWarning, "Event: kein Empfaenger"),
             boNobody ? 1 : 0);
    // Whatever nobody takes is deleted, the rest was delivered and deleted by the framework.
    QCOMPARE(QLuEvent::u32GetObjectCount(), eventsBefore);
}

void ControllayerTest::moduleHello()
{
    Link link;
    link.connectLink();
    const qint64 mark = LogCapture::mark();
    link.knowModule();
    QCOMPARE(LogCapture::count(mark, enLogItemEvent, enLogModeNormal, "Adresse von Dreh-Drueck erkannt: 40"), 1);
    QCOMPARE(link.app.types(), QList<int>{QLuEvent::EV_MNG_SERVICE_DATASYSTEM_HELLO});
    QCOMPARE(link.app.got.at(0).address, int(ModuleAddress));
    // last(), because the link event was recorded before the Hello.
    QCOMPARE(link.management.got.last().address, int(ModuleAddress));
    link.configureModule();
    QCOMPARE(link.sent.size(), 1);
    QCOMPARE(int(quint8(link.sent.at(0).at(0))), int(ModuleAddress));
}

void ControllayerTest::i2cFramesAreChecked()
{
    Link link;
    // A Hello of the bus access unit as the receive thread delivers it.
    const QByteArray hello = withCrc(bytes({0xB2, 0x21, 0xF0, 0x00, 0x07, 0x10, 0x61, 0x20, 0x01, 0x05, 0x00, 0x01}));
    QByteArray broken = hello;
    // Turns a device type byte from 0x61 into 0x62 and leaves the CRC as it was, so the two no
    // longer match.
    broken[6] = char(0x62);
    link.post(new QLuRcvThreadData(broken));
    // Keeps the header and one payload byte, although the length field announces seven.
    link.post(new QLuRcvThreadData(hello.left(6)));
    QVERIFY(link.management.got.isEmpty());
    link.post(new QLuRcvThreadData(hello));
    // Exactly one entry, so neither damaged frame came through before the good one. The sender
    // byte 0x21 arrives as address 0x20.
    QCOMPARE(link.management.types(), QList<int>{QLuEvent::EV_MNG_SERVICE_DATASYSTEM_HELLO});
    QCOMPARE(link.management.got.at(0).address, int(UnitAddress));
}

void ControllayerTest::localDownload()
{
    Link link;
    link.connectLink();
    link.post(new QLuEvent(QLuEvent::EV_LOCAL_DOWNLOAD_ACTIV));
    // Removes the link event from the management's record, so the checks below can ask for empty
    // lists.
    link.clearRecords();
    const qint64 mark = LogCapture::mark();

    link.receive(newIncoming("value", UnitAddress, 0));
    QLuEvent* pPing = newIncoming("ping", UnitAddress, 0);
    const QString deleted = QStringLiteral("Lösche Event Event Name: %1 Typ: 1501").arg(pPing->name());
    link.receive(pPing);
    // Value and ping are both deleted, each with a warning of its own.
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemEvent, enLogModeWarning, "Lösche Event Event Name:"), 2);
    QCOMPARE(LogCapture::count(mark, enLogItemEvent, enLogModeWarning, deleted), 1);
    QVERIFY(link.app.got.isEmpty());
    QVERIFY(link.management.got.isEmpty());

    // During a download the Hello goes to the download alone; at other times the application and
    // the management get it instead.
    link.receive(newIncoming("hello", UnitAddress, 0x61200105));
    QCOMPARE(link.download.types(), QList<int>{QLuEvent::EV_MNG_SERVICE_DATASYSTEM_HELLO});
    QVERIFY(link.app.got.isEmpty());
    QVERIFY(link.management.got.isEmpty());

    // A KNX frame keeps both of its receivers, download or not.
    link.receive(newIncoming("knx", UnitAddress, 0));
    QCOMPARE(link.app.types(), QList<int>{QLuEvent::EV_GUI_KNX_FRAME_RECEIVED});
    QCOMPARE(link.download.types().last(), int(QLuEvent::EV_KNX_FRAME));

    // A Restart reaches the download driver at once, then takes its usual road.
    link.download.got.clear();
    link.receive(newIncoming("restart", UnitAddress, 0));
    QCOMPARE(link.download.types(), QList<int>{QLuEvent::EV_MNG_SERVICE_DATASYSTEM_RESTART});
    QCOMPARE(link.download.got.at(0).address, int(UnitAddress));
    QCOMPARE(link.management.types(), QList<int>{QLuEvent::EV_MNG_SERVICE_DATASYSTEM_RESTART});

    // Only KNX frames are sent during the download as before; blocking ends with 1715.
    link.post(new QLuEvent(QLuEvent::EV_LOCAL_DOWNLOAD_INACTIV));
    // The same kind of event that was deleted above reaches the application again.
    link.receive(newIncoming("value", UnitAddress, 0));
    QCOMPARE(link.app.types().last(), int(QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE));
}

// ------------------------------------------------------------------ configuration phase

void ControllayerTest::frameCounter_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("announced");
    QTest::addColumn<bool>("restart");

    // An announced count of 0 switches the comparison off, so two frames pass without a restart.
    QTest::newRow("not announced") << 2 << 0 << false;
    QTest::newRow("matching") << 2 << 2 << false;
    QTest::newRow("too few") << 2 << 3 << true;
    QTest::newRow("too many") << 3 << 2 << true;
}

void ControllayerTest::frameCounter()
{
    QFETCH(int, frames);
    QFETCH(int, announced);
    QFETCH(bool, restart);
    Link link;
    // Frames before the Clear do not count.
    link.receive(newIncoming("config", 0, 0));
    // Starts the count at 0. If the frame before it were included, the matching row would come to
    // 3 against 2.
    link.receive(new QLuMngDataSystemClearEvent(UnitAddress, 0));
    for (int i = 0; i < frames; ++i)
        link.receive(newIncoming("config", 0, 0));
    link.management.got.clear();
    const qint64 mark = LogCapture::mark();
    link.receive(new QLuMngDataSystemRunEvent(UnitAddress, u16_t(announced)));
    QList<int> expected;
    // The restart request reaches the management before the Run, and the Run is still passed on.
    if (restart)
        expected << QLuEvent::EV_MNG_SERVICE_DATASYSTEM_RESTART;
    expected << QLuEvent::EV_MNG_SERVICE_DATASYSTEM_RUN;
    QCOMPARE(link.management.types(), expected);
    if (restart) {
        // The request carries address 0 and not the 0x20 of the Run that caused it.
        QCOMPARE(link.management.got.at(0).address, 0);
        QCOMPARE(LogCapture::count(mark, enLogItemCom, enLogModeError,
                                   QStringLiteral("FrameCounter wrong; from ev %1 but got %2. ErrorCounter 0, sending "
                                                  "Hello (restart)")
                                       .arg(announced)
                                       .arg(frames)),
                 1);
    }
}

void ControllayerTest::frameCounterMismatchesInARow()
{
    Link link;
    const qint64 mark = LogCapture::mark();
    for (int i = 0; i < 5; ++i)
        link.receive(new QLuMngDataSystemRunEvent(UnitAddress, 4));
    // Three restart requests, then the count starts over with the fifth.
    int restarts = 0;
    for (const Recorder::Got& got : link.management.got)
        restarts += got.type == QLuEvent::EV_MNG_SERVICE_DATASYSTEM_RESTART ? 1 : 0;
    // With the error count at 0, 1 and 2 a restart is requested; the fourth Run finds 3, logs the
    // error and starts over without a request; the fifth requests again. That makes 3 + 1 = 4.
    QCOMPARE(restarts, 4);
    QCOMPARE(LogCapture::count(mark, enLogItemCom, enLogModeError,
                               "FrameCounter wrong; ev says 4 but got 0. ErrorCounter 3"),
             1);
    // A Restart resets the count of configuration frames.
    link.receive(new QLuMngDataSystemClearEvent(UnitAddress, 0));
    link.receive(newIncoming("config", 0, 0));
    link.receive(newIncoming("config", 0, 0));
    link.receive(new QLuMngDataSystemRestartEvent(UnitAddress));
    link.receive(newIncoming("config", 0, 0));
    link.management.got.clear();
    // One frame since the Restart matches the announced 1. Without the reset the count would be 3,
    // and a restart request would stand before the Run.
    link.receive(new QLuMngDataSystemRunEvent(UnitAddress, 1));
    QCOMPARE(link.management.types(), QList<int>{QLuEvent::EV_MNG_SERVICE_DATASYSTEM_RUN});
}

void ControllayerTest::configTimeouts()
{
    Link link;
    const qint64 mark = LogCapture::mark();
    for (int i = 0; i < 5; ++i) {
        // Called directly, so the test does not wait for the timer to run out.
        link.layer->slotConfigTimeout();
        flushPostedEvents();
    }
    // Five timeouts give four requests: the fourth only logs the error and starts the count over.
    QCOMPARE(link.management.types(), QList<int>(4, QLuEvent::EV_MNG_SERVICE_DATASYSTEM_RESTART));
    for (const Recorder::Got& got : link.management.got)
        QCOMPARE(got.address, 0);
    // The count is logged after it was raised: 1, 2, 3, then the error, then 1 again. So the text
    // with 1 appears twice and the others once.
    for (int count = 1; count <= 3; ++count)
        QCOMPARE(LogCapture::count(mark, enLogItemCom, enLogModeWarning,
                                   QStringLiteral("Restart due to Timeout of m_ConfigTimeout, config not finished, "
                                                  "m_ConfigErrorCount %1")
                                       .arg(count)),
                 count == 1 ? 2 : 1);
    QCOMPARE(LogCapture::count(mark, enLogItemCom, enLogModeError,
                               "Error - Timeout bei der Konfiguration, m_ConfigErrorCount 3"),
             1);

    // A Run ends the phase and clears the count.
    link.receive(new QLuMngDataSystemRunEvent(UnitAddress, 0));
    link.management.got.clear();
    // The five timeouts left the count at 1. If the Run had not cleared it, these three would
    // reach 2, 3 and then the error, with two requests in place of three.
    for (int i = 0; i < 3; ++i)
        link.layer->slotConfigTimeout();
    flushPostedEvents();
    QCOMPARE(link.management.types(), QList<int>(3, QLuEvent::EV_MNG_SERVICE_DATASYSTEM_RESTART));
}

void ControllayerTest::clearFromAdapter()
{
    Link link;
    link.connectLink();
    link.knowModule();
    link.configureModule();
    const qint64 mark = LogCapture::mark();
    link.receive(new QLuMngDataSystemClearEvent(AdapterAddress, 0));
    // The address is logged in decimal here: 48 is 0x30.
    QCOMPARE(LogCapture::count(mark, enLogItemCom, enLogModeWarning,
                               "Konfigadapter konfiguriert die BAU, keine Konfiguration des Displays, Master 48"),
             1);
    // The configuration is meant for the unit, so the layer must not start waiting for its own to
    // be completed.
    QCOMPARE(LogCapture::count(mark, enLogItemCom, enLogModeExtraVerbose,
                               "EV_MNG_SERVICE_DATASYSTEM_CLEAR: re-start m_ConfigTimeout"),
             0);
    // The module counts as unconfigured again: a colour waits.
    link.sent.clear();
    link.post(new QLuI2CSetColorDrehDrueckEvent(5, 0, 1));
    QVERIFY(link.sent.isEmpty());

    // A Clear from the unit does concern the display and starts the timeout.
    link.receive(new QLuMngDataSystemClearEvent(UnitAddress, 0));
    QCOMPARE(LogCapture::count(mark, enLogItemCom, enLogModeExtraVerbose,
                               "EV_MNG_SERVICE_DATASYSTEM_CLEAR: re-start m_ConfigTimeout"),
             1);
}

// ------------------------------------------------------------------ held knob commands

void ControllayerTest::heldColourSentAfterConfiguration()
{
    Link link;
    link.connectLink();
    QLuEvent* pColor = new QLuI2CSetColorDrehDrueckEvent(5, 0, 1);
    const QString held =
        QStringLiteral("%1 Typ: 1603 Farbe 5 kann nicht gesendet werden. Empfaenger-Adresse nicht bekannt ")
            .arg(pColor->name());
    const qint64 mark = LogCapture::mark();
    link.post(pColor);
    QCOMPARE(LogCapture::count(mark, enLogItemEvent, enLogModeSpare, held), 1);
    // The module's address alone is not enough: its configuration must have gone out.
    link.knowModule();
    // The module is known by now but not configured, so the sound is held as well.
    link.post(new QLuI2CSetBuzzerDrehDrueckEvent(9, 0, 5));
    QVERIFY(link.sent.isEmpty());

    link.configureModule();
    // The held commands come back through the delay thread, so the time of their arrival is open
    // and only their order is fixed.
    QTRY_COMPARE(link.sent.size(), 3);
    // The configuration frame goes first, the held commands follow in their order.
    QCOMPARE(link.sent.at(0).mid(6, 2), bytes({0, 0}));
    for (const QByteArray& frame : link.sent)
        QCOMPARE(int(quint8(frame.at(0))), int(ModuleAddress));
    // Bytes 6 to 8 identify the command and its value: 0, 1, 5 is the colour 5, and 0, 5, 9 below
    // is the sound 9.
    QCOMPARE(link.sent.at(1).mid(6, 3), bytes({0, 1, 5}));
    QCOMPARE(link.sent.at(2).mid(6, 3), bytes({0, 5, 9}));
    // Sent once each.
    QTest::qWait(300);
    QCOMPARE(link.sent.size(), 3);
}

void ControllayerTest::heldCommandDroppedWhenHopsRunOut()
{
    Link link;
    link.connectLink();
    QLuEvent* pColor = new QLuI2CSetColorDrehDrueckEvent(5, 0, 1);
    const QString name = pColor->name();
    const qint64 mark = LogCapture::mark();
    link.post(pColor);
    const QString lost = QStringLiteral("Event-Name %1 Typ: 1603 DelayTime: 0 HopeCounter: 0 geht verloren").arg(name);
    QTRY_COMPARE(LogCapture::count(mark, enLogItemDelayEvents, enLogModeVerbose, lost), 1);
    int notYet = 0;
    for (const QLuBasicLogger& record : LogCapture::since(mark))
        notYet += record.text().endsWith("wird noch nicht erneut gesendet. DrehDrueck noch nicht bekannt") ? 1 : 0;
    // The command starts with two hops. Each round without a configured module uses one and logs
    // this text; with none left, the command is given up.
    QCOMPARE(notYet, 2);
    // The lost command is not sent when the module appears later.
    link.knowModule();
    link.configureModule();
    QTest::qWait(300);
    // The one frame is the configuration itself.
    QCOMPARE(link.sent.size(), 1);
}

void ControllayerTest::knobRequestsKeepTheirOrder_data()
{
    QTest::addColumn<bool>("boHeldBefore");
    QTest::newRow("held before the configuration is asked for") << true;
    QTest::newRow("held on the way with it") << false;
}

// A sound asked for before the module is configured waits for its configuration; its stop and
// a write asked for after it go through the outbox, the write at once with what waits there.
// Each reaches the layer in the order it was asked for: configuration, sound, stop, write.
void ControllayerTest::knobRequestsKeepTheirOrder()
{
    QFETCH(bool, boHeldBefore);
    Link link;
    link.connectLink();
    link.knowUnit();
    link.knowModule();
    QLuEvent* pSound = new QLuI2CSetBuzzerDrehDrueckEvent(3, 0, 5);
    // Posted directly, the sound is already held when the configuration is asked for. In the other
    // row it takes the same outbox as the configuration and is ahead of it there.
    if (boHeldBefore)
        link.post(pSound);
    else
        postEventToControllayer(pSound);
    postEventToControllayer(new QLuI2CConfigDrehDrueckEvent(0, 0, 130, 1));
    postEventToControllayer(new QLuI2CSetBuzzerDrehDrueckEvent(0, 0, 5));
    postWriteToControllayer(newWrite(QLuEvent::EV_I2C_SERVICE_WRITE, {}));
    QTRY_COMPARE(link.sent.size(), 4);
    QCOMPARE(int(quint8(link.sent.at(0).at(0))), int(ModuleAddress));
    QCOMPARE(link.sent.at(0).mid(6, 2), bytes({0, 0}));
    QCOMPARE(int(quint8(link.sent.at(1).at(0))), int(ModuleAddress));
    // Value 3 is the sound and value 0, two frames on, its stop. Swapped, the module would be left
    // sounding.
    QCOMPARE(link.sent.at(1).mid(6, 3), bytes({0, 5, 3}));
    QCOMPARE(int(quint8(link.sent.at(2).at(0))), int(ModuleAddress));
    QCOMPARE(link.sent.at(2).mid(6, 3), bytes({0, 5, 0}));
    QCOMPARE(int(quint8(link.sent.at(3).at(0))), int(UnitAddress));
}

void ControllayerTest::endsAskedForOnClearReachModule_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("type");
    QTest::newRow("clear") << "clear" << int(QLuEvent::EV_MNG_SERVICE_DATASYSTEM_CLEAR);
    QTest::newRow("restart") << "restart" << int(QLuEvent::EV_MNG_SERVICE_DATASYSTEM_RESTART);
}

// The management hands a Clear or a Restart on to the model handler, whose functions go with
// their light and their sound: the ends they ask for on the way reach the module before the
// layer forgets its configuration. Later commands wait for the next one.
void ControllayerTest::endsAskedForOnClearReachModule()
{
    QFETCH(QString, kind);
    QFETCH(int, type);
    Link link;
    link.connectLink();
    link.knowUnit();
    link.knowModule();
    link.configureModule();
    // Runs while the event is being delivered to the management, so both commands are asked for in
    // the middle of handling the Clear or Restart.
    link.management.onEvent = [type](const QEvent* e) {
        // The callback sees whatever the management gets, so it has to wait for the one type of
        // this row.
        if (int(e->type()) != type)
            return;
        postEventToControllayer(new QLuI2CSetBuzzerDrehDrueckEvent(0, 0, 5));
        postEventToControllayer(new QLuI2CSetColorDrehDrueckEvent(0, 0, 1));
    };
    link.sent.clear();
    link.receive(newIncoming(kind, UnitAddress, 0));
    // Checked without polling: both frames must be out when receive() returns.
    QCOMPARE(link.sent.size(), 2);
    QCOMPARE(link.sent.at(0).mid(6, 3), bytes({0, 5, 0}));
    QCOMPARE(link.sent.at(1).mid(6, 3), bytes({0, 1, 0}));
    link.post(new QLuI2CSetColorDrehDrueckEvent(5, 0, 1));
    // Still two frames: the module counts as unconfigured by now, so the new colour is held.
    QCOMPARE(link.sent.size(), 2);
}

void ControllayerTest::moduleConfigBeforeHelloDropped()
{
    Link link;
    link.connectLink();
    QLuEvent* pConfig = new QLuI2CConfigDrehDrueckEvent(0, 0, 130, 1);
    const QString dropped = QStringLiteral("%1 Typ: 1603 kann nicht gesendet werden. Empfaenger-Adresse nicht bekannt")
                                .arg(pConfig->name());
    const qint64 mark = LogCapture::mark();
    link.post(pConfig);
    QCOMPARE(LogCapture::count(mark, enLogItemEvent, enLogModeSpare, dropped), 1);
    // A configuration is dropped where a colour would be held, so the delay thread must not log an
    // event taken over.
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDelayEvents, enLogModeNormal, "Event-Name"), 0);
    link.knowModule();
    // Time enough for a delayed command to return, had one been kept; the module is known by now,
    // so it could be addressed.
    QTest::qWait(250);
    QVERIFY(link.sent.isEmpty());
}

void ControllayerTest::delayThreadRepostsToParent()
{
    Recorder parent;
    auto* pThread = new QLuEMIBDelayEvent(&parent);
    pThread->start();
    // Stays on the stack, which sendEvent allows because it does not take ownership. What the
    // parent receives later must therefore be a copy made by the thread.
    QLuI2CSetColorDrehDrueckEvent color(5, 0, 1);
    color.setHopeCounter(1);
    QCoreApplication::sendEvent(pThread, &color);
    // Set before the request to process, so that the round it starts finds the module configured.
    pThread->setDrehDrueckConfigured(true);
    QLuEvent process(QLuEvent::EV_ED_PROCESS_EVENTS);
    QCoreApplication::sendEvent(pThread, &process);
    QTRY_COMPARE(parent.types(), QList<int>{QLuEvent::EV_I2C_SERVICE_WRITE});
    // Deleted while parent still exists, since the thread may post to it as long as it runs.
    delete pThread;
}

void ControllayerTest::delayThreadIgnoresOtherDataPoints()
{
    Recorder parent;
    auto* pThread = new QLuEMIBDelayEvent(&parent);
    pThread->start();
    const qint64 mark = LogCapture::mark();
    QI2CDPT_ReadRequest read(3, 2, {});
    QCoreApplication::sendEvent(pThread, &read);
    // The read is logged as delayed although the thread does not keep it, so this text alone does
    // not prove that an event is held.
    QCOMPARE(
        LogCapture::count(
            mark, enLogItemDelayEvents, enLogModeNormal,
            QStringLiteral("Event-Name %1 Typ: 1604 DelayTime: 200 HopeCounter: 2 wird verzoegert").arg(read.name())),
        1);
    pThread->setDrehDrueckConfigured(true);
    QLuEvent process(QLuEvent::EV_ED_PROCESS_EVENTS);
    QCoreApplication::sendEvent(pThread, &process);
    // The proof that the read was not kept: asked to process, the thread finds nothing waiting.
    QTRY_COMPARE(
        LogCapture::count(mark, enLogItemDelayEvents, enLogModeVerbose, "Keine zu verzoegernden Events vorhanden"), 1);
    // Delivers anything the thread may have posted; without this the empty record would prove
    // little.
    QCoreApplication::sendPostedEvents();
    QVERIFY(parent.got.isEmpty());
    delete pThread;
}

void ControllayerTest::shutdownWhileWaiting_data()
{
    QTest::addColumn<bool>("holding");
    QTest::newRow("idle") << false;
    QTest::newRow("holding") << true;
}

void ControllayerTest::shutdownWhileWaiting()
{
    QFETCH(bool, holding);
    Recorder parent;
    // Over and over, so that the stop meets the thread at every point of its loop.
    for (int round = 0; round < 50; ++round) {
        auto* pThread = new QLuEMIBDelayEvent(&parent);
        pThread->start();
        if (holding) {
            // Gone at the end of this block, before the thread is deleted, so the thread must not
            // go on using this object.
            QLuI2CSetColorDrehDrueckEvent color(5, 0, 1);
            QCoreApplication::sendEvent(pThread, &color);
        }
        // Odd rounds let the new thread run first, even rounds delete it at once.
        if (round % 2)
            QThread::yieldCurrentThread();
        delete pThread;
    }
    QCoreApplication::sendPostedEvents();
    // A command still held at the stop is discarded and not delivered to the parent.
    QVERIFY(parent.got.isEmpty());

    // The control layer stops its thread with it, also with commands held.
    {
        Link link;
        link.connectLink();
        // Held, because the module is unknown; the Link is destroyed right after, with the command
        // still waiting.
        link.post(new QLuI2CSetColorDrehDrueckEvent(5, 0, 1));
    }
}

// ------------------------------------------------------------------ TCP

void ControllayerTest::tcpLink()
{
    Link link(QLuEMIBControllayer::enCommDeviceTcp);
    auto* pServer = link.layer->findChild<CServerConnection*>();
    QVERIFY(pServer && pServer->isListening());
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, pServer->serverPort());
    QTRY_VERIFY(link.management.types().contains(QLuEvent::EV_MNG_CONNECTION_ESTABLISHED));
    QVERIFY(link.layer->boTestFlag());

    // The bus access unit's Hello travels through decoder, checker and interpreter.
    peer.write(stuff(withCrc(bytes({0xBC, 0x21, 0xF0, 0x00, 0x07, 0x10, 0x61, 0x20, 0x01, 0x05, 0x00, 0x01}))));
    QTRY_VERIFY(link.management.types().contains(QLuEvent::EV_MNG_SERVICE_DATASYSTEM_HELLO));

    QByteArray received;
    // Can be sent because the Hello above has taught the layer the address 0x20.
    link.post(newWrite(QLuEvent::EV_I2C_SERVICE_WRITE, {}));
    // The bytes may arrive in pieces, so they are collected over the polls. Data bytes of 0x03 are
    // escaped on the wire, so one at the end means that the frame is complete.
    QTRY_VERIFY((received += peer.readAll()).endsWith(char(0x03)));
    const QByteArray frame = unstuff(received);
    QCOMPARE(int(quint8(frame.at(0))), int(UnitAddress));
    QCOMPARE(int(quint8(frame.at(1))), 0xBD);
    QCOMPARE(calcFrameCRC(frame), u16_t(0));
    // Over TCP the frames go to the socket, and sigSende stays silent.
    QVERIFY(link.sent.isEmpty());

    // The module's address is preset, but colours still wait for its Hello and configuration.
    received.clear();
    link.post(new QLuI2CSetColorDrehDrueckEvent(5, 0, 1));
    link.receive(new QLuMngDataSystemHelloEvent(0xBE, ModuleDeviceType, 1));
    link.configureModule();
    // Two end bytes stand for two complete frames, the configuration and the held colour.
    QTRY_VERIFY((received += peer.readAll()).count(char(0x03)) == 2);
    // The split removes the end bytes and leaves an empty third part behind the last one, which is
    // not used.
    const QList<QByteArray> frames = received.split(char(0x03));
    QCOMPARE(int(quint8(unstuff(frames.at(0)).at(0))), 0xBE);
    QCOMPARE(unstuff(frames.at(1)).mid(6, 3), bytes({0, 1, 5}));
}

QTEST_GUILESS_MAIN(ControllayerTest)
#include "tst_controllayer.moc"

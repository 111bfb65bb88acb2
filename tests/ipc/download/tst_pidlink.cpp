// The download driver with its state framework, the link set-up and the closing states, seen
// from the control layer: what goes to the bus access unit, what the unit's answers lead to and
// which result the download reports.
#include <QSettings>
#include <QtTest>

#include "PidTestSupport.h"

#include "ipc/codec/LuByteStuffing.h"
#include "ipc/download/LuPIDFileDownload.h"
#include "ipc/events/LuEvent.h"
#include "ipc/events/LuLinkEvents.h"
#include "ipc/link/LuEMIBEncoder.h"
#include "ipc/link/LuTCP_Connection.h"
#include "util/LuSettings.h"

using PidTest::ActTransLayer;
using PidTest::CloseTransLayer;
using PidTest::hex;
using PidTest::req;

namespace {
// The range of mask versions the test file fits.
constexpr quint16 cMinMask = 0x0010;
// Both limits belong to the accepted range: maskVersion() takes 0x0010 and 0x0020 and sees 0x000F
// and 0x0021 refused.
constexpr quint16 cMaxMask = 0x0020;
// Several expected frames and the search texts in keyNeverLogged() spell this value out as
// literals; a change here has to be made there too.
constexpr quint32 cKey = 0x12345678;
// The time after which a state gives up waiting for its answer. Tests advance the fixture by this
// amount to bring about a time-out.
constexpr int cWait = 5000;

using Result = QPair<quint32, quint32>;

// A T_Data_Connected.ind of the unit: control fields and addresses as the unit fills them, then
// the TPDU.
QByteArray ind(const QByteArray& tpdu)
{
    // The header has eight octets. The length checks of the states count it too: a mask version
    // answer comes to 13 octets, an authorize answer to 12.
    return hex("8900B0601101FF00") + tpdu;
}

// The length octet 03 does not count itself or the octet after it: 03 40 and two mask octets
// follow, four octets, counted as three.
QByteArray maskAnswer(quint16 mask)
{
    QByteArray tpdu = hex("030340");
    PidFileWriter::appendU16(tpdu, mask);
    return ind(tpdu);
}

// Level 0 is the one that lets the download go on; the tests with 1, 2, 3 and 255 expect a
// refusal.
QByteArray authAnswer(quint8 level)
{
    return ind(hex("0203D2") + QByteArray(1, char(level)));
}

// Confirms a property write without repeating the value, so the same seven octets answer both the
// activation of the transport layer and its closing. Octets 10 01 stand for one element at index
// 1; a count of 0 there is a negative confirmation.
const QByteArray cCommModeCon = hex("F5000801341001");

// Counts error records of every log item and any text since the mark. With an expected 0 it proves
// that a frame was dropped silently, which a search for one particular text could not.
int errorCount(qint64 mark)
{
    int n = 0;
    for (const QLuBasicLogger& record : LogCapture::since(mark))
        if (record.mode() == enLogModeError)
            ++n;
    return n;
}
}

// Drives a download by hand: the fixture plays the control layer, and the tests feed in hello,
// frames, restarts and elapsed time, then look at what the driver sent, logged and reported.
// startTo() brings a fresh driver to one of the first four waiting states, from which a test tries
// a single answer, a time-out or a jump to a later state.
class TestPidLink : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void settingsWrittenBack();
    void statesAreChildrenOfTheDriver();
    void dispatchLogs();
    void idleFrameDropped();
    void helloOutsideHelloState_data();
    void helloOutsideHelloState();
    void wrongEventClass_data();
    void wrongEventClass();
    void unknownEventType();
    void pruefeMessageCode_data();
    void pruefeMessageCode();
    void sendeUndWarte();

    void helloDeviceType_data();
    void helloDeviceType();
    void addressFromHello();
    void commModeConfirmation_data();
    void commModeConfirmation();
    void maskVersion_data();
    void maskVersion();
    void maskVersionIgnores_data();
    void maskVersionIgnores();
    void authorizeExaminesTwelveOctets();
    void authorizeLevel_data();
    void authorizeLevel();
    void timeout_data();
    void timeout();

    void readObjErrorCode();
    void readObjErrorCodeOtherObject();
    void readObjErrorCodeTimeout();
    void closeTransLayer_data();
    void closeTransLayer();
    void resetEndsSuccessfully();

    void secondRequestRefused();
    void foreignSenderIgnored();
    void refusedFile_data();
    void refusedFile();
    void valuesResetAtStart();
    void oneResultPerDownload_data();
    void oneResultPerDownload();
    void restartWhileIdle();

    void keyNeverLogged();

private:
    // Runs a fresh download up to the state that waits for the answer of the given request.
    void startTo(enZustand_t state);

    PidTest::PidFiles m_files;
    // A valid file with the mask range above, written once and shared by the tests.
    // refusedFile_data() reads it to derive damaged copies, so it has to stay unchanged.
    QString m_strFile;
    // Replaced for every test row, so no driver state, received event or running wait passes from
    // one row to the next.
    QScopedPointer<DownloadFixture> m_pFx;
};

// Prepares what has to exist before any driver does: the settings and the PID file. The driver
// reads its settings group when it is first needed, so a key set later would not reach the
// authorize request.
void TestPidLink::initTestCase()
{
    QVERIFY(m_files.ready());
    QSettings& s = *pGetIniSettings();
    // Before the first driver reads its group.
    s.setValue(QStringLiteral("PIDDownload/u32AuthorizeKey"), cKey);
    // keyNeverLogged() creates a CServerConnection; its settings are read in here beforehand so
    // that it works with port 0 and not with a configured one.
    s.setValue(QStringLiteral("CServerConnection/u16TcpPort"), 0);
    CServerConnection::readSettings();

    PidFileWriter writer;
    writer.minMaskVersion = cMinMask;
    writer.maxMaskVersion = cMaxMask;
    // Four memory resources of eight octets, each filled with its own value: type 2 with 0x12,
    // type 3 with 0x13, type 4 with 0x14 and type 6 with 0x16.
    for (const quint32 type : {2, 3, 4, 6})
        writer.addMemoryResource(type, QByteArray(8, char(0x10 + type)));
    m_strFile = m_files.write(writer.bytes(), QStringLiteral("ok.pid"));
}

// QTest calls this before each test slot and again for each data row, and cleanup() after it.
void TestPidLink::init()
{
    m_pFx.reset(new DownloadFixture);
}

void TestPidLink::cleanup()
{
    m_pFx.reset();
}

// Each block delivers the answer the driver is waiting for and returns once the wanted state is
// reached. The frames sent by then are none for hello, one for the transport layer, two for the
// mask version and three for authorize; several tests compare with these counts.
void TestPidLink::startTo(enZustand_t state)
{
    m_pFx->request(m_strFile);
    if (state == enZustandHello)
        return;
    m_pFx->hello();
    if (state == enZustandActTransLayer)
        return;
    m_pFx->receive(cCommModeCon);
    if (state == enZustandMaskVersion)
        return;
    m_pFx->receive(maskAnswer(cMinMask));
    // A state other than the four supported ones ends here with a failure. QVERIFY leaves just
    // this helper, so the calling test still runs on.
    QVERIFY(state == enZustandAuthorize);
}

// The key comes from initTestCase(), but boPidParsedLocal was not set by any test. Finding both
// keys in the group shows that reading the settings also stores the values used, including the
// default false.
void TestPidLink::settingsWrittenBack()
{
    QSettings& s = *pGetIniSettings();
    QCOMPARE(cEMILokalerDownload::settings().u32AuthorizeKey, u32_t(cKey));
    QCOMPARE(cEMILokalerDownload::settings().boPidParsedLocal, false);
    s.beginGroup(QStringLiteral("PIDDownload"));
    QCOMPARE(s.childKeys().size(), 2);
    QCOMPARE(s.value(QStringLiteral("boPidParsedLocal")).toBool(), false);
    QCOMPARE(s.value(QStringLiteral("u32AuthorizeKey")).toLongLong(), qlonglong(cKey));
    // The settings object is shared, so the group must be closed again; otherwise later keys would
    // be looked up below PIDDownload.
    s.endGroup();
}

void TestPidLink::statesAreChildrenOfTheDriver()
{
    // The driver of the fixture already owns its states, so the count is compared relative to this
    // value and not to zero.
    const int before = cEmiZustand::iGetObjectCount();
    QScopedPointer<cEMILokalerDownload> pOther(new cEMILokalerDownload);
    QCOMPARE(cEmiZustand::iGetObjectCount(), before + enZustandCount);
    for (int id = 0; id < enZustandCount; ++id)
        QCOMPARE(pOther->zustand(enZustand_t(id)).parent(), pOther.data());
    // A new driver rests in the end state, which doubles as the idle state between downloads.
    QCOMPARE(pOther->pGetZustand(), &pOther->zustand(enZustandEndDownload));
    QCOMPARE(pOther->zustand(enZustandHello).strGetName(), QStringLiteral("cEMIStateHello"));
    QCOMPARE(pOther->zustand(enZustandEndDownload).strGetName(), QStringLiteral("cEMIStateEndDownload"));
    // Deleting the driver deletes its states through the Qt parent relation; the object count has
    // to fall back to where it was.
    pOther.reset();
    QCOMPARE(cEmiZustand::iGetObjectCount(), before);
}

// Follows a request through the dispatcher: arrival, start, entry into the hello state and return
// each leave one record. The control layer first gets 1714, the notice that a download is active,
// and then 1600.
void TestPidLink::dispatchLogs()
{
    const qint64 mark = LogCapture::mark();
    m_pFx->request(m_strFile);
    QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal, QStringLiteral("EventTyp 1711 eingetroffen .")), 1);
    QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal,
                               QStringLiteral("Download wird gestartet: '%1'").arg(m_strFile)),
             1);
    QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeVerbose, QStringLiteral("raus.")), 1);
    QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal, QStringLiteral("Sende Ping.")), 1);
    QCOMPARE(m_pFx->types(), QList<int>({1714, 1600}));
}

// A frame that arrives without a running download is dumped to the log, but it starts nothing and
// brings no answer.
void TestPidLink::idleFrameDropped()
{
    const qint64 mark = LogCapture::mark();
    m_pFx->receive(cCommModeCon);
    QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal,
                               QStringLiteral("7 Daten Empfangen: F5 00 08 01 34 10 01")),
             1);
    QVERIFY(m_pFx->types().isEmpty());
    QVERIFY(!m_pFx->driver().boLaeuft());
}

void TestPidLink::helloOutsideHelloState_data()
{
    QTest::addColumn<bool>("running");
    QTest::newRow("idle") << false;
    QTest::newRow("transport layer step") << true;
}

// Outside the hello state a hello is noted by the dispatcher and goes no further. The one sent
// here carries address 0x40, so a change of the unit address would be visible.
void TestPidLink::helloOutsideHelloState()
{
    QFETCH(bool, running);
    if (running)
        startTo(enZustandActTransLayer);
    const int before = int(m_pFx->types().size());
    cEmiZustand* pState = m_pFx->driver().pGetZustand();
    const qint64 mark = LogCapture::mark();
    m_pFx->hello(0x61200000, 0x40);
    QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal, QStringLiteral("Hello eingetroffen.")), 1);
    QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal, QStringLiteral("cEMIStateHello Empfange.")), 0);
    QCOMPARE(m_pFx->types().size(), before);
    QCOMPARE(m_pFx->driver().pGetZustand(), pState);
    // The running download keeps 0x20, the address of the hello in startTo(); an idle driver still
    // has 0.
    QCOMPARE(m_pFx->driver().u8GetBauAdresse(), u8_t(running ? 0x20 : 0));
}

void TestPidLink::wrongEventClass_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("request") << int(QLuEvent::EV_LD_PIDFILE_DOWNLOAD);
    QTest::newRow("frame") << int(QLuEvent::EV_KNX_FRAME);
    QTest::newRow("hello") << int(QLuEvent::EV_MNG_SERVICE_DATASYSTEM_HELLO);
}

// Sends a plain QLuEvent whose type number promises a derived class with data. The dispatcher has
// to check the class as well as the type before it reads any of that data.
void TestPidLink::wrongEventClass()
{
    QFETCH(int, type);
    startTo(enZustandHello);
    const int before = int(m_pFx->types().size());
    const qint64 mark = LogCapture::mark();
    QLuEvent event{QLuEvent::EventType_e(type)};
    // sendEvent() delivers directly and returns after the handler has run, so the checks can
    // follow at once and the event may live on the stack.
    QCoreApplication::sendEvent(&m_pFx->driver(), &event);
    QCOMPARE(
        LogCapture::count(mark, enLogItemPid, enLogModeError, QStringLiteral("EventTyp past nicht zum EventObject.")),
        1);
    // The state's receive function was not entered, and the driver still waits for a proper hello.
    QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal, QStringLiteral("cEMIStateHello Empfange.")), 0);
    QCOMPARE(m_pFx->types().size(), before);
    QCOMPARE(m_pFx->driver().pGetZustand(), &m_pFx->driver().zustand(enZustandHello));
}

// Event 1714 is one the driver itself sends to the control layer, so it has no handler for
// receiving it. The error record is the one reaction; the event stays accepted, as a QEvent is
// from its construction.
void TestPidLink::unknownEventType()
{
    const qint64 mark = LogCapture::mark();
    QLuEvent event(QLuEvent::EV_LOCAL_DOWNLOAD_ACTIV);
    QCoreApplication::sendEvent(&m_pFx->driver(), &event);
    QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeError,
                               QStringLiteral("Unbekanntes Event vom Typ 1714 eingetroffen 1714.")),
             1);
    QVERIFY(event.isAccepted());
    QVERIFY(m_pFx->types().isEmpty());
}

// The check needs two octets: the message code and the length of the additional information, which
// must be 0. Fixed offsets in the states rest on this, since 89 01 would shift everything behind
// the header.
void TestPidLink::pruefeMessageCode_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("expected");
    QTest::newRow("empty") << QByteArray() << 0x89 << false;
    QTest::newRow("one byte") << hex("89") << 0x89 << false;
    QTest::newRow("code and no additional information") << hex("8900") << 0x89 << true;
    QTest::newRow("additional information") << hex("890100") << 0x89 << false;
    QTest::newRow("other code") << hex("8800") << 0x89 << false;
    QTest::newRow("M_PropWrite.con") << hex("F500") << 0xF5 << true;
}

void TestPidLink::pruefeMessageCode()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, code);
    QFETCH(bool, expected);
    QCOMPARE(cEmiZustand::PruefeMessageCode(frame, u8_t(code)), expected);
}

// Uses the mask version request to show that a state keeps its complete frame, header included,
// and that a wait starts with sending.
void TestPidLink::sendeUndWarte()
{
    startTo(enZustandMaskVersion);
    const QByteArray sent = m_pFx->knxFrames().constLast();
    QCOMPARE(sent, req("010300"));
    const cEmiZustand& state = m_pFx->driver().zustand(enZustandMaskVersion);
    // The header went in front of the state's own TPDU.
    QCOMPARE(state.frame(), sent);
    QVERIFY(state.boWarteZeitLaeuft());
    // Sending the kept frame again must give the same octets, without a second header in front.
    // With the activation and the first request this makes three frames.
    m_pFx->driver().SendeFrame(state.frame());
    m_pFx->flush();
    QCOMPARE(m_pFx->knxFrames().size(), 3);
    QCOMPARE(m_pFx->knxFrames().constLast(), sent);
}

// The upper 16 bits decide: 0x6120 and 0x6920 are accepted whatever the lower half holds.
// 0x61210000 differs in the lowest bit of the upper half and is refused.
void TestPidLink::helloDeviceType_data()
{
    QTest::addColumn<quint32>("deviceType");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("0x61200000") << 0x61200000u << true;
    QTest::newRow("0x6120FFFF") << 0x6120FFFFu << true;
    QTest::newRow("0x69201234") << 0x69201234u << true;
    QTest::newRow("bit 16 differs") << 0x61210000u << false;
    QTest::newRow("0x69300000") << 0x69300000u << false;
    QTest::newRow("0") << 0u << false;
}

void TestPidLink::helloDeviceType()
{
    QFETCH(quint32, deviceType);
    QFETCH(bool, accepted);
    startTo(enZustandHello);
    const qint64 mark = LogCapture::mark();
    m_pFx->hello(deviceType, 0x20);
    // A hello of another device type does not end the download. The driver goes on waiting for a
    // matching unit until the time runs out, and reports 0x8002, step 2 with the time-out bit.
    if (!accepted) {
        QCOMPARE(m_pFx->types(), QList<int>({1714, 1600}));
        QCOMPARE(m_pFx->driver().pGetZustand(), &m_pFx->driver().zustand(enZustandHello));
        m_pFx->advance(cWait);
        QCOMPARE(
            LogCapture::count(mark, enLogItemCom, enLogModeWarning, QStringLiteral("kein Hello der BAU eingetroffen")),
            1);
        QCOMPARE(m_pFx->results(), QList<Result>({{0x8002, 0}}));
        return;
    }
    // Accepting the hello triggers 1601, 1603 and 1713, the last being the frame that activates
    // the transport layer. The entries at 1 to 3 are those before the frame, and they still go to
    // address 0.
    QCOMPARE(m_pFx->types(), QList<int>({1714, 1600, 1601, 1603, 1713}));
    const QList<DownloadSink::Received>& received = m_pFx->m_layer.received;
    QCOMPARE(received.at(1).address, 0);
    QCOMPARE(received.at(2).address, 0);
    QCOMPARE(received.at(3).address, 0);
    QCOMPARE(received.at(3).info, 0u);
    QCOMPARE(m_pFx->knxFrames(), QList<QByteArray>({ActTransLayer}));
    // The log shows the type with its lower half cleared: 0x69201234 appears as 69200000.
    const QString type = QString::number(deviceType & 0xFFFF0000u, 16).rightJustified(8, QLatin1Char('0'));
    QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeSpare,
                               QStringLiteral("BAU Typ 0x%1 Adresse 0x20 erkannt ").arg(type)),
             1);
}

// Answers come from 0x35, the unit's address with bit 0 set, and are accepted as coming from the
// unit. Frames of the driver keep going to 0x34, the address given in the hello.
void TestPidLink::addressFromHello()
{
    m_pFx->request(m_strFile);
    m_pFx->hello(0x61200000, 0x34);
    QCOMPARE(m_pFx->driver().u8GetBauAdresse(), u8_t(0x34));
    m_pFx->receive(cCommModeCon, 0x35);
    m_pFx->receive(maskAnswer(cMinMask), 0x35);
    // Three frames mean that both answers from 0x35 moved the download on: activation, mask
    // version request and authorize request.
    QCOMPARE(m_pFx->knxFrames().size(), 3);
    for (const DownloadSink::Received& entry : m_pFx->m_layer.received)
        if (entry.type == 1713)
            QCOMPARE(entry.address, 0x34);
}

// The first seven octets are compared and anything behind them is ignored, so a confirmation may
// carry a value or other octets. Shorter frames and any difference within the seven octets count
// as no confirmation.
void TestPidLink::commModeConfirmation_data()
{
    QTest::addColumn<QByteArray>("rx");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("seven octets") << cCommModeCon << true;
    QTest::newRow("with the value") << hex("F500080134100106") << true;
    QTest::newRow("further octets") << hex("F5000801341001FFAA55") << true;
    QTest::newRow("element count 0") << hex("F500080134000106") << false;
    QTest::newRow("six octets") << hex("F50008013410") << false;
    QTest::newRow("request echoed") << ActTransLayer << false;
    QTest::newRow("other property") << hex("F500080135100106") << false;
    QTest::newRow("one octet") << hex("F5") << false;
}

void TestPidLink::commModeConfirmation()
{
    QFETCH(QByteArray, rx);
    QFETCH(bool, accepted);
    startTo(enZustandActTransLayer);
    const qint64 mark = LogCapture::mark();
    m_pFx->receive(rx);
    if (accepted) {
        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeSpare,
                                   QStringLiteral("Lokaler Transport-Layer im System-B Device aktiviert")),
                 1);
        QCOMPARE(m_pFx->knxFrames().constLast(), req("010300"));
        return;
    }
    // A frame that does not match is dropped without an error record, and the driver neither
    // repeats its request nor moves on; the failure is logged when the time runs out.
    QCOMPARE(errorCount(mark), 0);
    QCOMPARE(m_pFx->knxFrames(), QList<QByteArray>({ActTransLayer}));
    m_pFx->advance(cWait);
    QCOMPARE(
        LogCapture::count(mark, enLogItemPid, enLogModeError,
                          QStringLiteral("Lokaler Transport-Layer im System-B Device konnte nicht aktiviert werden")),
        1);
    // Straight to the end: no transport layer to switch back.
    QCOMPARE(m_pFx->knxFrames(), QList<QByteArray>({ActTransLayer}));
    QCOMPARE(m_pFx->results(), QList<Result>({{0x8003, 0}}));
}

// The info of a refusal depends on the mask version: 81 for 0x07B0, 80 for 0x17B0 and 0 for the
// other versions outside the range.
void TestPidLink::maskVersion_data()
{
    QTest::addColumn<quint16>("mask");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<quint32>("info");
    QTest::newRow("minimum") << cMinMask << true << 0u;
    QTest::newRow("maximum") << cMaxMask << true << 0u;
    QTest::newRow("below") << quint16(cMinMask - 1) << false << 0u;
    QTest::newRow("above") << quint16(cMaxMask + 1) << false << 0u;
    QTest::newRow("0x07B0 outside") << quint16(0x07B0) << false << 81u;
    QTest::newRow("0x17B0 outside") << quint16(0x17B0) << false << 80u;
}

void TestPidLink::maskVersion()
{
    QFETCH(quint16, mask);
    QFETCH(bool, accepted);
    QFETCH(quint32, info);
    startTo(enZustandMaskVersion);
    const qint64 mark = LogCapture::mark();
    m_pFx->receive(maskAnswer(mask));
    const QString text = QString::number(mask, 16).rightJustified(4, QLatin1Char('0'));
    if (accepted) {
        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeSpare, QStringLiteral("MaskVersion 0x%1").arg(text)),
                 1);
        QCOMPARE(m_pFx->driver().u16GetMaskVersion(), u16_t(mask));
        // The next step follows at once: the authorize request, whose last four octets are the key
        // from the settings.
        QCOMPARE(m_pFx->knxFrames().constLast(), req("0603D10012345678"));
        return;
    }
    QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeWarning,
                               QStringLiteral("MaskVersion der BAU 0x%1. MaskVersion PIDFile von 0x0010 bis 0x0020. "
                                              "PID-File nicht fuer BAU geeignet")
                                   .arg(text)),
             1);
    // A refusal after activation first switches the transport layer back. The result is held until
    // that step is confirmed.
    QCOMPARE(m_pFx->knxFrames().constLast(), CloseTransLayer);
    QVERIFY(m_pFx->results().isEmpty());
    m_pFx->receive(cCommModeCon);
    // Status 56 comes without the 0x8000 bit, because the download ended on an answer and not on a
    // time-out. Event 1715 goes out directly before the result event 1712.
    QCOMPARE(m_pFx->results(), QList<Result>({{56, info}}));
    QCOMPARE(m_pFx->types().constLast(), 1712);
    QCOMPARE(m_pFx->types().at(m_pFx->types().size() - 2), 1715);
}

// The rows fall into two groups. Frames that are too short, have another message code or carry
// additional information are passed over silently; frames of 13 octets with the right header but
// another service or changed TPCI bits, 43 40 instead of 03 40, are logged as unexpected.
void TestPidLink::maskVersionIgnores_data()
{
    QTest::addColumn<QByteArray>("rx");
    QTest::addColumn<bool>("logged");
    QTest::newRow("one octet") << hex("89") << false;
    QTest::newRow("twelve octets") << ind(hex("030340")) + hex("00") << false;
    QTest::newRow("additional information") << hex("8901B0601101FF00030340") + hex("0010") << false;
    QTest::newRow("M_PropWrite.con") << hex("F5000801341001FFFFFFFFFF") << false;
    QTest::newRow("TPCI bits set") << ind(hex("034340") + hex("0010")) << true;
    QTest::newRow("other service") << ind(hex("0203D2") + hex("0000")) << true;
}

void TestPidLink::maskVersionIgnores()
{
    QFETCH(QByteArray, rx);
    QFETCH(bool, logged);
    startTo(enZustandMaskVersion);
    const qint64 mark = LogCapture::mark();
    m_pFx->receive(rx);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemPid, enLogModeError,
                                           QStringLiteral("Nicht erwarteter Antwortframe auf Abfrage der MaskVersion\n"
                                                          "Erwartet m_Frame: 03 03 40\nEmpfangen RXFrame: ")),
             logged ? 1 : 0);
    QCOMPARE(errorCount(mark), logged ? 1 : 0);
    // Neither kind of frame causes a repeated request or a change of state, and the wait goes on,
    // so a correct answer can still arrive.
    QCOMPARE(m_pFx->knxFrames().size(), 2);
    QCOMPARE(m_pFx->driver().pGetZustand(), &m_pFx->driver().zustand(enZustandMaskVersion));
    QVERIFY(m_pFx->driver().pGetZustand()->boWarteZeitLaeuft());
}

// An authorize answer is one octet shorter than a mask version answer. Twelve octets must
// therefore be enough here, while the mask version step drops a frame of that length.
void TestPidLink::authorizeExaminesTwelveOctets()
{
    startTo(enZustandAuthorize);
    const QByteArray rx = authAnswer(0);
    QCOMPARE(rx.size(), 12);
    const qint64 mark = LogCapture::mark();
    m_pFx->receive(rx);
    QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeSpare, QStringLiteral("AccessLevel 0.")), 1);
    QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal,
                               QStringLiteral("AendereZustand auf cEMIStateFirmwareRevision")),
             1);
}

void TestPidLink::authorizeLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("1") << 1;
    QTest::newRow("3") << 3;
    QTest::newRow("255") << 255;
}

// A level other than 0 ends the download with status 19 and the level as info, reported after the
// transport layer has been switched back.
void TestPidLink::authorizeLevel()
{
    QFETCH(int, level);
    startTo(enZustandAuthorize);
    const qint64 mark = LogCapture::mark();
    m_pFx->receive(authAnswer(quint8(level)));
    QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeSpare, QStringLiteral("AccessLevel %1.").arg(level)), 1);
    QCOMPARE(m_pFx->knxFrames().constLast(), CloseTransLayer);
    m_pFx->receive(cCommModeCon);
    QCOMPARE(m_pFx->results(), QList<Result>({{19, quint32(level)}}));
}

// The status is the step number plus 0x8000. A closing frame is due once the transport layer has
// been confirmed as active, so the first two steps end without one.
void TestPidLink::timeout_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<quint32>("status");
    QTest::addColumn<bool>("closing");
    QTest::newRow("hello") << int(enZustandHello) << 0x8002u << false;
    QTest::newRow("transport layer") << int(enZustandActTransLayer) << 0x8003u << false;
    QTest::newRow("mask version") << int(enZustandMaskVersion) << 0x8005u << true;
    QTest::newRow("authorize") << int(enZustandAuthorize) << 0x8006u << true;
}

void TestPidLink::timeout()
{
    QFETCH(int, state);
    QFETCH(quint32, status);
    QFETCH(bool, closing);
    startTo(enZustand_t(state));
    const int frames = int(m_pFx->knxFrames().size());
    QVERIFY(m_pFx->results().isEmpty());
    m_pFx->advance(cWait);
    // With a closing step the result needs one more confirmation from the unit; without it the
    // result is there as soon as the time has run out, and no further frame was sent.
    if (closing) {
        QCOMPARE(m_pFx->knxFrames().size(), frames + 1);
        QCOMPARE(m_pFx->knxFrames().constLast(), CloseTransLayer);
        m_pFx->receive(cCommModeCon);
    } else {
        QCOMPARE(m_pFx->knxFrames().size(), frames);
    }
    QCOMPARE(m_pFx->results(), QList<Result>({{status, 0}}));
    QVERIFY(!m_pFx->driver().boLaeuft());
}

// Enters the step that reads an object's error code directly, with status 28 and object 4 set as a
// failed load would leave them. The value read becomes the info of the result while the status is
// kept.
void TestPidLink::readObjErrorCode()
{
    startTo(enZustandAuthorize);
    cEMILokalerDownload& driver = m_pFx->driver();
    driver.setStatus(28);
    driver.values().u8ObjIdx = 4;
    const qint64 mark = LogCapture::mark();
    // The change is started from the current state, authorize, just as the driver does it while a
    // download runs; its wait must not disturb the new state.
    driver.pGetZustand()->AendereZustand(&driver, driver.zustand(enZustandReadObjErrorCode));
    m_pFx->flush();
    QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeError,
                               QStringLiteral("ReadObjErrorCode Application Program 1 Object")),
             1);
    // Octets 04 1C select property 28 of object 4, and 10 01 its first element. This 28 is the
    // property number and has nothing to do with the status 28 set above.
    QCOMPARE(m_pFx->knxFrames().constLast(), req("0503D5041C1001"));
    // The last octet is the error code: 05 leads to the result 28 with info 5.
    m_pFx->receive(ind(hex("0603D6041C100105")));
    QCOMPARE(
        LogCapture::count(mark, enLogItemPid, enLogModeNormal,
                          QStringLiteral("Ausgelesener Wert der Property PID_ERROR_CODE des InterfaceObjects 4 = 5")),
        1);
    QCOMPARE(m_pFx->knxFrames().constLast(), CloseTransLayer);
    m_pFx->receive(cCommModeCon);
    QCOMPARE(m_pFx->results(), QList<Result>({{28, 5}}));
}

void TestPidLink::readObjErrorCodeOtherObject()
{
    startTo(enZustandAuthorize);
    cEMILokalerDownload& driver = m_pFx->driver();
    driver.setStatus(28);
    driver.values().u8ObjIdx = 4;
    driver.pGetZustand()->AendereZustand(&driver, driver.zustand(enZustandReadObjErrorCode));
    m_pFx->flush();
    const int frames = int(m_pFx->knxFrames().size());
    const qint64 mark = LogCapture::mark();
    // The answer names object 3 although object 4 was asked, so its value 05 must not be taken
    // over. One error record is written and the step keeps waiting.
    m_pFx->receive(ind(hex("0603D6031C100105")));
    QCOMPARE(
        LogCapture::count(mark, enLogItemPid, enLogModeError,
                          QStringLiteral("Nicht erwarteter Antwortframe beim Lesen des Property PID_ERROR_CODE des "
                                         "InterfaceObject 4 aus der BAU")),
        1);
    // Too short to be looked at.
    m_pFx->receive(ind(hex("0503D6041C1001")));
    // The second frame lacks the value octet. It adds no error record, so the count stays at 1.
    QCOMPARE(errorCount(mark), 1);
    QCOMPARE(m_pFx->knxFrames().size(), frames);
    QCOMPARE(driver.u32GetStatusInfo(), 0u);
}

// Without an answer the status set before is kept and gets the time-out bit: 28 is 0x1C and
// becomes 0x801C, with info 0.
void TestPidLink::readObjErrorCodeTimeout()
{
    startTo(enZustandAuthorize);
    cEMILokalerDownload& driver = m_pFx->driver();
    driver.setStatus(28);
    driver.values().u8ObjIdx = 4;
    driver.pGetZustand()->AendereZustand(&driver, driver.zustand(enZustandReadObjErrorCode));
    m_pFx->advance(cWait);
    QCOMPARE(m_pFx->knxFrames().constLast(), CloseTransLayer);
    m_pFx->receive(cCommModeCon);
    QCOMPARE(m_pFx->results(), QList<Result>({{0x801C, 0}}));
}

// Seven octets are needed for a frame to be examined. A longer frame that does not confirm is
// logged, a shorter one is passed over; neither completes the closing.
void TestPidLink::closeTransLayer_data()
{
    QTest::addColumn<QByteArray>("rx");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("logged");
    QTest::newRow("confirmation") << cCommModeCon << true << false;
    QTest::newRow("confirmation with further octets") << hex("F5000801341001FF00") << true << false;
    QTest::newRow("negative confirmation") << hex("F5000801340001FF") << false << true;
    QTest::newRow("other frame") << ind(hex("0203D200")) << false << true;
    QTest::newRow("six octets") << hex("F50008013410") << false << false;
    QTest::newRow("nothing") << QByteArray() << false << false;
}

void TestPidLink::closeTransLayer()
{
    QFETCH(QByteArray, rx);
    QFETCH(bool, accepted);
    QFETCH(bool, logged);
    startTo(enZustandMaskVersion);
    // A refused mask version is the shortest way into the closing step; it leaves status 56 with
    // info 81, which has to survive whatever happens there.
    m_pFx->receive(maskAnswer(0x07B0));
    QCOMPARE(m_pFx->knxFrames().constLast(), CloseTransLayer);
    const qint64 mark = LogCapture::mark();
    // The row without a frame leaves the unit silent, so the closing can end through the time-out
    // alone.
    if (!rx.isEmpty())
        m_pFx->receive(rx);
    if (accepted) {
        QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal,
                                   QStringLiteral("Transportlayer erfolgreich abgebaut")),
                 1);
        QCOMPARE(m_pFx->results(), QList<Result>({{56, 81}}));
        return;
    }
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemPid, enLogModeError,
                                           QStringLiteral("Nicht erwarteter Frame beim Abbau des TransportLayers "
                                                          "empfangen. Erwartet m_Frame: F6 00 08 01 34 10 01 FF\n "
                                                          "Eingetroffen RXFrame: ")),
             logged ? 1 : 0);
    QVERIFY(m_pFx->results().isEmpty());
    m_pFx->advance(cWait);
    QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeError,
                               QStringLiteral("Transportlayer konnte nicht erfolgreich abgebaut werden")),
             1);
    // The status the download had, without the time-out bit.
    QCOMPARE(m_pFx->results(), QList<Result>({{56, 81}}));
    // The closing request is sent once and not repeated, even after an unexpected answer or a
    // time-out.
    QCOMPARE(m_pFx->knxFrames().count(CloseTransLayer), 1);
}

// Jumps to the reset step with status 0, which stands for success. The reset frame is the last
// one: no closing request follows it and no answer is awaited, so the result is there without any
// time passing.
void TestPidLink::resetEndsSuccessfully()
{
    startTo(enZustandAuthorize);
    cEMILokalerDownload& driver = m_pFx->driver();
    driver.setStatus(0);
    const qint64 mark = LogCapture::mark();
    driver.pGetZustand()->AendereZustand(&driver, driver.zustand(enZustandReset));
    m_pFx->flush();
    QCOMPARE(m_pFx->knxFrames().constLast(), req("010380"));
    QCOMPARE(m_pFx->knxFrames().count(CloseTransLayer), 0);
    QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal,
                               QStringLiteral(":-):-):-):-):-):-):-):-):-):-) PID-Download Erfolgreich "
                                              ":-):-):-):-):-):-):-):-):-):-)")),
             1);
    QCOMPARE(m_pFx->results(), QList<Result>({{0, 0}}));
    QVERIFY(!driver.boLaeuft());
    QVERIFY(!driver.zustand(enZustandReset).boWarteZeitLaeuft());
    // Nothing of the download is left running.
    m_pFx->advance(3 * cWait);
    QCOMPARE(m_pFx->results().size(), 1);
}

// A request during a download is refused with an error record alone. It gets no result event,
// since the control layer would take that for the end of the running download.
void TestPidLink::secondRequestRefused()
{
    startTo(enZustandMaskVersion);
    const QList<int> before = m_pFx->types();
    const QString other = m_files.filePath(QStringLiteral("other.pid"));
    const qint64 mark = LogCapture::mark();
    m_pFx->request(other);
    QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeError,
                               QStringLiteral("Download laeuft bereits; Anforderung fuer '%1' abgelehnt").arg(other)),
             1);
    QCOMPARE(m_pFx->types(), before);
    QCOMPARE(m_pFx->driver().pGetZustand(), &m_pFx->driver().zustand(enZustandMaskVersion));
    // The running download goes on as before.
    m_pFx->receive(maskAnswer(cMaxMask));
    // The authorize request shows that state, values and file of the first download were left
    // untouched by the refused one.
    QCOMPARE(m_pFx->knxFrames().constLast(), req("0603D10012345678"));
}

// Frames are compared with the unit's address, disregarding bit 0: 0x31 is ignored with a warning,
// while 0x20 and 0x21 both count as the unit 0x20. The correct confirmation from the wrong sender
// must not move the state on.
void TestPidLink::foreignSenderIgnored()
{
    startTo(enZustandActTransLayer);
    const qint64 mark = LogCapture::mark();
    m_pFx->receive(cCommModeCon, 0x31);
    QCOMPARE(
        LogCapture::countStartingWith(mark, enLogItemPid, enLogModeWarning, QStringLiteral("Frame von Adresse 0x31")),
        1);
    QCOMPARE(m_pFx->driver().pGetZustand(), &m_pFx->driver().zustand(enZustandActTransLayer));
    // The unit itself, with bit 0 set or not.
    m_pFx->receive(cCommModeCon, 0x20);
    QCOMPARE(m_pFx->driver().pGetZustand(), &m_pFx->driver().zustand(enZustandMaskVersion));
    m_pFx->receive(maskAnswer(cMinMask), 0x21);
    QCOMPARE(m_pFx->driver().pGetZustand(), &m_pFx->driver().zustand(enZustandAuthorize));
}

// Derives the damaged files from the good one: the first two octets hold the version, the header
// ends after 22 octets, a cut at 40 falls into the records, and the last row loses a single octet
// at the end.
void TestPidLink::refusedFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("exists");
    QFile file(m_strFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("wrong version") << QByteArray(hex("0020")) + whole.mid(2) << true;
    QTest::newRow("header only") << whole.left(22) << true;
    QTest::newRow("cut in the records") << whole.left(40) << true;
    QTest::newRow("cut in the compiled data") << whole.left(whole.size() - 1) << true;
}

void TestPidLink::refusedFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, exists);
    const QString path = exists ? m_files.write(bytes, QStringLiteral("refused.pid")) : m_files.filePath("missing.pid");
    const qint64 mark = LogCapture::mark();
    m_pFx->request(path);
    // A refused file gives a result with status 1 and nothing else. Neither the active notice 1714
    // nor the closing notice 1715 appears, because no download began.
    QCOMPARE(m_pFx->types(), QList<int>({1712}));
    QCOMPARE(m_pFx->results(), QList<Result>({{1, 0}}));
    QVERIFY(errorCount(mark) >= 1);
    QVERIFY(!m_pFx->driver().boLaeuft());
    // No image data and no status may stay behind, or the following request would not find an idle
    // driver.
    QVERIFY(!m_pFx->driver().pGetImageData());
    QCOMPARE(m_pFx->driver().u16GetStatus(), u16_t(0));
    // A good file afterwards starts normally.
    m_pFx->request(m_strFile);
    QCOMPARE(m_pFx->types(), QList<int>({1712, 1714, 1600}));
}

// Fills the shared values with leftovers such as a broken-off download could leave, then starts a
// new one. Indexes left at 3 or 4 would make it begin in the middle of its tables.
void TestPidLink::valuesResetAtStart()
{
    cEMILokalerDownload& driver = m_pFx->driver();
    sDownloadValues_t& stale = driver.values();
    stale.u8ObjIdx = 5;
    stale.ucUnloadOrderTableIndex = 3;
    stale.ucLoadOrderTableIndex = 4;
    stale.ucLoadCompleteOrderTableIndex = 2;
    stale.s_mapObjIdxBasAddr[4] = 0x4711;
    stale.s_mapObjIdxBasAddr[9] = 1;
    stale.s_u32GrtStartIndex = 7;
    stale.s_u32GrtElementsLeft = 8;
    stale.s_u8DevCtrl = 9;
    driver.setStatus(33);
    driver.setStatusInfo(12);
    m_pFx->request(m_strFile);
    const sDownloadValues_t& values = driver.values();
    QCOMPARE(values.u8ObjIdx, u8_t(0));
    QCOMPARE(values.ucUnloadOrderTableIndex, u8_t(0));
    QCOMPARE(values.ucLoadOrderTableIndex, u8_t(0));
    QCOMPARE(values.ucLoadCompleteOrderTableIndex, u8_t(0));
    // The whole map is rebuilt, not just overwritten: the address of object 4 returns to 0 and the
    // foreign key 9 is gone, leaving the objects 1 to 5.
    QCOMPARE(values.s_mapObjIdxBasAddr, (QMap<u8_t, u32_t>{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}));
    QCOMPARE(values.s_u32GrtStartIndex, u32_t(0));
    QCOMPARE(values.s_u32GrtElementsLeft, u32_t(0));
    QCOMPARE(values.s_u8DevCtrl, u8_t(0));
    // The status is already 2, the number of the hello step, because the request leads straight
    // into that state.
    QCOMPARE(driver.u16GetStatus(), u16_t(2));
    QCOMPARE(driver.u32GetStatusInfo(), u32_t(0));
}

// A restart gives the bare step number, 5 for the mask version, without the time-out bit. The
// other rows end through a missing hello, a refused mask version and a refused access level.
void TestPidLink::oneResultPerDownload_data()
{
    QTest::addColumn<int>("ending");
    QTest::addColumn<quint32>("status");
    QTest::addColumn<quint32>("info");
    // 0: no hello; 1: restart in MaskVersion; 2: mask refused; 3: level refused.
    QTest::newRow("no hello") << 0 << 0x8002u << 0u;
    QTest::newRow("restart while waiting") << 1 << 5u << 0u;
    QTest::newRow("mask refused") << 2 << 56u << 81u;
    QTest::newRow("level refused") << 3 << 19u << 2u;
}

void TestPidLink::oneResultPerDownload()
{
    QFETCH(int, ending);
    QFETCH(quint32, status);
    QFETCH(quint32, info);
    switch (ending) {
    case 0:
        startTo(enZustandHello);
        m_pFx->advance(cWait);
        break;
    case 1:
        startTo(enZustandMaskVersion);
        m_pFx->restart();
        // At once: the transport layer is not switched back.
        QCOMPARE(m_pFx->knxFrames().count(CloseTransLayer), 0);
        break;
    case 2:
        startTo(enZustandMaskVersion);
        m_pFx->receive(maskAnswer(0x07B0));
        m_pFx->receive(cCommModeCon);
        break;
    default:
        startTo(enZustandAuthorize);
        m_pFx->receive(authAnswer(2));
        // The closing request stays unanswered here, and its time-out still leads to the result 19
        // with info 2.
        m_pFx->advance(cWait);
        break;
    }
    QCOMPARE(m_pFx->results(), QList<Result>({{status, info}}));
    QCOMPARE(m_pFx->types().count(1715), 1);
    // The notice 1715 stands directly in front of the result 1712, so whoever receives the result
    // has already been told that the download is no longer active.
    QCOMPARE(m_pFx->types().indexOf(1715), m_pFx->types().indexOf(1712) - 1);
    // Status and info are cleared once they have been reported, and the file's image data is
    // released.
    QCOMPARE(m_pFx->driver().u16GetStatus(), u16_t(0));
    QCOMPARE(m_pFx->driver().u32GetStatusInfo(), u32_t(0));
    QVERIFY(!m_pFx->driver().pGetImageData());
    // A wait still running in any state would fire later and could report the same download a
    // second time.
    for (int id = 0; id < enZustandCount; ++id)
        QVERIFY2(!m_pFx->driver().zustand(enZustand_t(id)).boWarteZeitLaeuft(), qPrintable(QString::number(id)));
    // Elapsed time, a late confirmation and a restart are the events that could still reach an
    // ended download; none of them may add a result.
    m_pFx->advance(3 * cWait);
    m_pFx->receive(cCommModeCon);
    m_pFx->restart();
    QCOMPARE(m_pFx->results().size(), 1);
}

// A restart without a download is logged on arrival and has no effect: the end of a download is
// not logged and the control layer receives nothing.
void TestPidLink::restartWhileIdle()
{
    const qint64 mark = LogCapture::mark();
    m_pFx->restart();
    QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeNormal, QStringLiteral("EventTyp 1503 eingetroffen .")), 1);
    QCOMPARE(LogCapture::count(mark, enLogItemPid, enLogModeSpare, QStringLiteral("Download beendet")), 0);
    QVERIFY(m_pFx->types().isEmpty());
}

// Sends a frame with the key through each place that dumps frames to the log: the driver's receive
// trace, the frame encoder, the TCP decoder and the connection's send. Each dump must appear and
// must show the key masked.
void TestPidLink::keyNeverLogged()
{
    const qint64 mark = LogCapture::mark();
    startTo(enZustandAuthorize);
    const QByteArray request = m_pFx->knxFrames().constLast();
    QCOMPARE(request, req("0603D10012345678"));
    // An echo of the request reaches the driver's own dump of received frames.
    QByteArray echo = request;
    // With message code 0x89 the sent request looks like a frame received from the unit, so the
    // driver takes it in and writes its dump.
    echo[0] = char(0x89);
    m_pFx->receive(echo);

    // The traces of the bus link: the KNX data frame as built, as stuffed for TCP and as received.
    QLuEMIBEncoder encoder(nullptr, 0x10);
    QByteArray frame;
    encoder.createDataKNXFrame(QLuKNXEvent(0x20, request), frame);
    QByteArray stuffed;
    // In the stuffed form the octet 03 becomes 1B F2, since 03 marks the end of a frame. The
    // expected trace of the connection therefore shows 1B F2 D1 where the others show 03 D1.
    LuByteStuffing::encode(frame, stuffed);
    LuTCP_PDUDecoder decoder(nullptr);
    decoder.slotEmpfange(stuffed);
    // No socket is connected, so Send() reports the missing connection together with the frame's
    // content, the dump that is examined here.
    CServerConnection server(nullptr);
    server.Send(stuffed, true);

    // Each trace shows the frame with the key hidden as "**", and with it the CRC of the bus
    // link's frame (the cEMI frame the driver received has none), in the stuffed bytes before
    // their end byte.
    const QList<QPair<QString, QString>> traces = {
        {QStringLiteral("16 Daten Empfangen: "), QStringLiteral("03 D1 00 ** ** ** **")},
        {QStringLiteral(" Erstellter EMIB-Frame (KNX data): "), QStringLiteral("03 D1 00 ** ** ** ** ** **")},
        {QStringLiteral("LuTCP_PDUDecoder::decoder FrameDate: "), QStringLiteral("03 D1 00 ** ** ** ** ** **")},
        {QStringLiteral("Es besteht keine Socket-Verbindung; Frameinhalt: "),
         QStringLiteral("1B F2 D1 00 ** ** ** ** ** ** 03")},
    };
    // At least one record per trace is required. Otherwise the search for the key below would also
    // succeed if nothing had been logged at all.
    for (const auto& trace : traces) {
        int n = 0;
        for (const QLuBasicLogger& record : LogCapture::since(mark)) {
            if (record.text().startsWith(trace.first)) {
                ++n;
                QVERIFY2(record.text().contains(trace.second), qPrintable(record.text()));
            }
        }
        QVERIFY2(n >= 1, qPrintable(trace.first));
    }
    // Looks through every record since the start of the download, not just the four traces, for
    // the key written with and without spaces. This also covers the sending of the authorize
    // request itself.
    for (const QLuBasicLogger& record : LogCapture::since(mark)) {
        const QString text = record.text();
        QVERIFY2(!text.contains(QStringLiteral("12 34 56 78"), Qt::CaseInsensitive), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("12345678"), Qt::CaseInsensitive), qPrintable(text));
    }
}

// Runs the slots under a QCoreApplication without a GUI; the moc output follows because the class
// is declared in this source file.
QTEST_GUILESS_MAIN(TestPidLink)
#include "tst_pidlink.moc"

// Whole downloads of a PID file by the in-process driver into the model of the bus access unit:
// what the unit holds afterwards, and the result of every step that the unit answers wrongly.
#include <QSettings>
#include <QTest>

#include <algorithm>

#include "PidTestSupport.h"
#include "ipc/events/LuMngEvents.h"
#include "util/LuSettings.h"

using namespace PidTest;

namespace {
using Result = QPair<quint32, quint32>;

// setUpUnit() gives the unit this key and initTestCase() stores it in the settings.
// keyNeverLogged() spells the same digits out as text, so a new value has to be entered there as
// well.
constexpr quint32 cKey = 0x12345678;
// failures() advances the fixture by three times this value after a result, to show that no second
// result follows.
constexpr int cWait = 5000;

// Image sizes by memory resource type.
const QMap<quint32, int> cImageSizes = {{2, 40}, {3, 20}, {4, 10}, {5, 12}, {6, 16}};
// Load object to the memory resource type of its image.
const QMap<quint8, quint32> cTypeOfObject = {{1, 4}, {2, 5}, {3, 6}, {4, 2}, {5, 3}};

// Property 0x0D of objects 4 and 5 gets a different value each, so that a mix-up of the two shows
// up in wholeDownload().
const QByteArray cApplVersion4 = hex("00 02 01 23 05");
const QByteArray cApplVersion5 = hex("00 02 04 56 06");
// 9 is not a key of cImageSizes, so the table is requested with a type that no memory image uses.
const QByteArray cGroupResponseTable = DownloadFixture::image(9, 20);

// What the test file holds where the rows differ; the defaults fit the unit of setUpUnit().
struct PidFile
{
    // The download splits this address: wholeDownload() expects the high byte 0x11 in property
    // 0x39 and the low byte 0x05 in property 0x3A of object 0.
    quint16 individualAddress = 0x1105;
    // The range 0x0700 to 0x1800 includes both masks the tests use, 0x07B0 and 0x17B0.
    // unitUntouched_data() narrows it to exclude them.
    quint16 minMask = 0x0700;
    quint16 maxMask = 0x1800;
    QByteArray pidVersion = hex("0841");
    QByteArray manufacturer = hex("0002");
    // setUpUnit() copies this default into the unit, so changing it here keeps file and unit in
    // agreement.
    QByteArray orderInfo = hex("01 02 03 04 05 06 07 08 09 0A");
    // Goes into the record of resource type 5 alone; pidFileBytes() writes 0 for the other types.
    quint16 associationFlags = 0;
    bool truncated = false;
};

// A fault of the unit; without a match it stands for the unit's hello.
struct Fault
{
    // An empty match converts to false, which is how failures() recognises a fault of the hello.
    M::Match match;
    M::enFault_t fault;
    // Which matching request gets the fault, counted from 1. Two faults with the same match and
    // the counts 1 and 2 also spoil the repetition.
    int nth = 1;
};
using Faults = QList<Fault>;

// Goes from the object to the resource type and from there to the size: object 1 has type 4 and
// therefore 10 bytes. An unknown object would yield type 0 and size 0, because value() falls back
// to 0.
QByteArray imageOf(quint8 object)
{
    const quint32 type = cTypeOfObject.value(object);
    return DownloadFixture::image(type, cImageSizes.value(type));
}

QByteArray pidFileBytes(const PidFile& file)
{
    PidFileWriter w;
    w.individualAddress = file.individualAddress;
    // Expected in property 0x46 of object 0 as 0A 0B, but just for the mask 0x17B0.
    w.domainAddress = 0x0A0B;
    w.minMaskVersion = file.minMask;
    w.maxMaskVersion = file.maxMask;
    // QMap iterates in ascending key order, so the records are added as types 2 to 6, which is not
    // the order of the objects that use them.
    for (auto it = cImageSizes.cbegin(); it != cImageSizes.cend(); ++it)
        w.addMemoryResource(it.key(), DownloadFixture::image(it.key(), it.value()),
                            it.key() == 5 ? file.associationFlags : 0);
    w.addProperty(0, 0x19, file.pidVersion);
    w.addProperty(0, 0x0C, file.manufacturer);
    w.addProperty(0, 0x0F, file.orderInfo);
    w.addProperty(0, 0x33, hex("45"));
    w.addProperty(0, 0x34, hex("22"));
    // The unit may refuse this property and the next one, 0x56, without failing the download;
    // failures_data() expects the status 0 for both.
    w.addProperty(0, 0x55, hex("01 00"));
    w.addProperty(0, 0x56, hex("00 14"));
    w.addProperty(0, 0x49, hex("12"));
    w.addProperty(1, 0x35, cGroupResponseTable);
    w.addProperty(4, 0x0D, cApplVersion4);
    w.addProperty(5, 0x0D, cApplVersion5);
    w.addProperty(4, 0x10, hex("14"));
    w.addProperty(5, 0x10, hex("0A"));
    QByteArray bytes = w.bytes();
    // Cut after the records have been written, so their offsets and lengths still describe the
    // complete file and the last byte is missing.
    if (file.truncated)
        bytes.chop(1);
    return bytes;
}

// The unit the test file fits: the key of the settings, the file's order info, each object's
// own error code, and object 1 placed above 0xFFFF so that user memory is written too.
void setUpUnit(BauUnitModel& unit, quint16 mask)
{
    unit.key = cKey;
    unit.maskVersion = mask;
    unit.properties[{0, 0x0F}] = PidFile().orderInfo;
    // Property 28 is the error code that is read after a load state error. Object 4 holds 0x14 and
    // object 1 holds 0x11, and failures_data() expects exactly these as the additional
    // information.
    for (quint8 object = 1; object <= 5; ++object)
        unit.properties[{object, 28}] = QByteArray(1, char(0x10 + object));
    // 0x10000 is the first address that does not fit into 16 bits, so object 1 is written with
    // service 0x2C2, while lower addresses are written with 0x280.
    unit.setBaseAddress(1, 0x10000);
}

// Returns the position of the first match, or -1. The callers test for a position above 0, which
// rejects both a missing request and one that opens the exchange.
int indexOf(const QList<QByteArray>& requests, const M::Match& match)
{
    for (int i = 0; i < requests.size(); ++i)
        if (match(requests.at(i)))
            return i;
    return -1;
}

// Covers the three services that change the unit: property write 0x3D7, memory write 0x280 and
// user memory write 0x2C2.
bool boWrite(const QByteArray& request)
{
    return M::matchApci(0x3D7)(request) || M::matchApci(0x280)(request) || M::matchApci(0x2C2)(request);
}

// The announcements to the application that the unit is written from now on.
int writingAnnouncements(const DownloadFixture& f)
{
    return int(std::count_if(f.m_app.received.cbegin(), f.m_app.received.cend(), [](const DownloadSink::Received& r) {
        return r.type == QLuEvent::EV_LD_PIDFILE_DOWNLOAD_WRITING;
    }));
}
}

// QTest::addColumn() and QFETCH() pass these types through QVariant, which needs the declarations.
// The macro has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(PidFile)
Q_DECLARE_METATYPE(Faults)

class TestPidDownload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void wholeDownload_data();
    void wholeDownload();
    void failures_data();
    void failures();
    void unitUntouched_data();
    void unitUntouched();
    void secondRequestAndForeignFrameIgnored();
    void keyNeverLogged();

private:
    QString writeFile(const PidFile& file, const QString& name = QStringLiteral("app.pid"));

    PidFiles m_files;
};

void TestPidDownload::initTestCase()
{
    // A failed check in initTestCase() makes Qt Test skip the test functions, so none of them runs
    // without a place for its files.
    QVERIFY(m_files.ready());
    // Read once, when the first driver is constructed.
    pGetIniSettings()->setValue(QStringLiteral("PIDDownload/u32AuthorizeKey"), cKey);
}

QString TestPidDownload::writeFile(const PidFile& file, const QString& name)
{
    return m_files.write(pidFileBytes(file), name);
}

void TestPidDownload::wholeDownload_data()
{
    QTest::addColumn<quint16>("mask");
    QTest::newRow("twisted pair unit") << quint16(0x07B0);
    QTest::newRow("power-line unit") << quint16(0x17B0);
}

void TestPidDownload::wholeDownload()
{
    QFETCH(quint16, mask);
    BauUnitModel unit;
    DownloadFixture f;
    setUpUnit(unit, mask);
    f.attach(unit);
    // The application learns that the unit is written before the first write reaches it.
    int announcedAtFirstWrite = -1;
    // The init capture copies the handler before the assignment replaces it, so frames still reach
    // the handler that was in place after attach(). The order matters: attach the unit first, then
    // wrap.
    f.m_layer.onKnxFrame = [&f, &announcedAtFirstWrite, forward = f.m_layer.onKnxFrame](const QByteArray& frame) {
        // -1 means that no write has been seen yet, so only the first write records the count. A
        // recorded 0 would mean that the write came before the announcement.
        if (announcedAtFirstWrite < 0 && boWrite(frame))
            announcedAtFirstWrite = writingAnnouncements(f);
        forward(frame);
    };
    // The result is expected as soon as request() returns. The tests with a fault or a refused
    // file call finish() first.
    f.request(writeFile(PidFile()));

    QCOMPARE(f.results(), Results({{0, 0}}));
    QCOMPARE(announcedAtFirstWrite, 1);
    QCOMPARE(writingAnnouncements(f), 1);
    // A successful download ends with the restart of the unit and sends no CloseTransLayer; that
    // frame belongs to the failures.
    QVERIFY(unit.restarted());
    QVERIFY(!f.knxFrames().contains(CloseTransLayer));
    for (quint8 object = 1; object <= 5; ++object) {
        // Load state 1 is "loaded" in KNX, the state after the load has been completed.
        QCOMPARE(int(unit.loadState(object)), 1);
        QVERIFY(unit.baseAddress(object) != 0);
        QCOMPARE(unit.memory(unit.baseAddress(object), int(imageOf(object).size())), imageOf(object));
    }
    // Object 1 has to keep the address from setUpUnit(), otherwise the user memory service would
    // not have been exercised.
    QCOMPARE(unit.baseAddress(1), 0x10000u);
    QCOMPARE(unit.properties.value({0, 0x39}), hex("11"));
    QCOMPARE(unit.properties.value({0, 0x3A}), hex("05"));
    QCOMPARE(unit.properties.value({0, 0x33}), hex("45"));
    QCOMPARE(unit.properties.value({4, 0x0D}), cApplVersion4);
    QCOMPARE(unit.properties.value({5, 0x0D}), cApplVersion5);
    QCOMPARE(unit.properties.value({4, 0x10}), hex("14"));
    QCOMPARE(unit.properties.value({5, 0x10}), hex("0A"));
    // Only a power-line unit gets the domain address, the PL110 parameter and the group
    // responder table.
    const bool boPowerLine = mask == 0x17B0;
    // The twisted pair unit must still hold its initial values. Property 0x35 is compared with an
    // empty array there, since value() returns one for a property that the unit does not have.
    QCOMPARE(unit.properties.value({0, 0x46}), boPowerLine ? hex("0A 0B") : hex("00 00"));
    QCOMPARE(unit.properties.value({0, 0x49}), boPowerLine ? hex("12") : hex("00"));
    QCOMPARE(unit.properties.value({1, 0x35}), boPowerLine ? cGroupResponseTable : QByteArray());

    const QList<QByteArray>& requests = unit.requests();
    // indexOf() returns -1 for a service that never occurs, and qMin() carries it into the check
    // below. All three write services must therefore appear in the run.
    const int firstWrite = qMin(indexOf(requests, M::matchApci(0x3D7)),
                                qMin(indexOf(requests, M::matchApci(0x280)), indexOf(requests, M::matchApci(0x2C2))));
    QVERIFY(firstWrite > 0);
    // The comparisons with the unit have to be finished before anything is changed, so that a
    // mismatch leaves the unit as it was.
    for (const M::Match& read : {M::matchProperty(0x3D5, 0, 0x19), M::matchProperty(0x3D5, 0, 0x0C),
                                 M::matchProperty(0x3D5, 0, 0x0F), M::matchProperty(0x3D8, 2, 0x17)}) {
        const int at = indexOf(requests, read);
        QVERIFY(at > 0);
        QVERIFY(at < firstWrite);
    }
}

void TestPidDownload::failures_data()
{
    QTest::addColumn<Faults>("faults");
    QTest::addColumn<quint32>("status");
    QTest::addColumn<quint32>("info");
    QTest::addColumn<bool>("closes");

    const auto add = [](const QString& name, const Faults& faults, Result result, bool closes) {
        QTest::newRow(qPrintable(name)) << faults << result.first << result.second << closes;
    };
    // A step's four faults. The transport layer is switched back after every failure but a
    // restart of the unit and a time-out before the transport layer is on.
    const auto step = [&add](const char* name, const M::Match& match, Result negative, Result wrong, Result silent,
                             Result restart, int nth = 1, bool boBeforeTransportLayer = false) {
        const QList<QPair<M::enFault_t, Result>> rows = {{M::enFaultNegative, negative},
                                                         {M::enFaultWrong, wrong},
                                                         {M::enFaultSilent, silent},
                                                         {M::enFaultRestart, restart}};
        // Indexed by the value of the fault kind, so the order must follow M::enFault_t; the empty
        // entry fills index 0.
        const QStringList faultNames = {QString(), QStringLiteral("negative"), QStringLiteral("wrong"),
                                        QStringLiteral("silent"), QStringLiteral("restart")};
        for (const auto& row : rows) {
            // A row with the status 0 expects no closing frame, since a successful download ends
            // with a restart. After a restart of the unit there is no transport layer left to
            // close.
            const bool closes = row.second.first != 0 && row.first != M::enFaultRestart && !boBeforeTransportLayer;
            add(QStringLiteral("%1 %2").arg(QLatin1String(name), faultNames.at(row.first)),
                Faults{{match, row.first, nth}}, row.second, closes);
        }
    };
    const Result ok = {0, 0};

    // An absent or unusable answer mostly gives 0x8000 plus the step number, and a restart gives
    // the plain number: step 43 is 0x802B, which appears as 0x802B and 43 in the memory rows.
    add(QStringLiteral("Hello wrong"), Faults{{M::Match(), M::enFaultWrong}}, {0x8002, 0}, false);
    add(QStringLiteral("Hello silent"), Faults{{M::Match(), M::enFaultSilent}}, {0x8002, 0}, false);
    add(QStringLiteral("Hello restart"), Faults{{M::Match(), M::enFaultRestart}}, {2, 0}, false);
    step("ActTransLayer", M::matchCommMode(0x06), {0x8003, 0}, {0x8003, 0}, {0x8003, 0}, {3, 0}, 1, true);
    step("MaskVersion", M::matchApci(0x300), {0x8005, 0}, {0x8005, 0}, {0x8005, 0}, {5, 0});
    // The status 19 carries the access level that was granted as its information: 15 in the
    // negative row and 1 in the wrong one.
    step("Authorize", M::matchApci(0x3D1), {19, 15}, {19, 1}, {0x8006, 0}, {6, 0});
    step("FirmwareRevision", M::matchProperty(0x3D5, 0, 0x19), {0x8010, 0}, {0x8010, 0}, {0x8010, 0}, {16, 0});
    step("ManufactureID", M::matchProperty(0x3D5, 0, 0x0C), {0x8012, 0}, {0x8012, 0}, {0x8012, 0}, {18, 0});
    step("OrderInfo", M::matchProperty(0x3D5, 0, 0x0F), {0x8014, 0}, {0x8014, 0}, {0x8014, 0}, {20, 0});
    // The refused description has the type 0.
    step("AssociationTable", M::matchProperty(0x3D8, 2, 0x17), {25, 0}, {0x8016, 0}, {0x8016, 0}, {22, 0});
    step("PIDServCtrl", M::matchProperty(0x3D7, 0, 0x08), {0x8007, 0}, {0x8007, 0}, {0x8007, 0}, {7, 0});
    step("PIDSubAddr", M::matchProperty(0x3D7, 0, 0x39), {0x8008, 0}, {0x8008, 0}, {0x8008, 0}, {8, 0});
    step("PIDDevAddr", M::matchProperty(0x3D7, 0, 0x3A), {0x8009, 0}, {0x8009, 0}, {0x8009, 0}, {9, 0});
    step("PIDRoutCnt", M::matchProperty(0x3D7, 0, 0x33), {0x800A, 0}, {0x800A, 0}, {0x800A, 0}, {10, 0});
    step("PIDRetryCnt", M::matchProperty(0x3D7, 0, 0x34), {0x800B, 0}, {0x800B, 0}, {0x800B, 0}, {11, 0});
    // A rate limitation the unit does not take is no failure.
    step("GroupTelegramrateLimitationTimebase", M::matchProperty(0x3D7, 0, 0x55), ok, ok, {0x800C, 0}, {12, 0});
    step("GroupTelegramrateLimitationNumberOfTelegrams", M::matchProperty(0x3D7, 0, 0x56), ok, ok, {0x800D, 0},
         {13, 0});
    step("DomainAddress", M::matchProperty(0x3D7, 0, 0x46), {0x800E, 0}, {0x800E, 0}, {0x800E, 0}, {14, 0});
    step("PL110Parameter", M::matchProperty(0x3D7, 0, 0x49), {0x800F, 0}, {0x800F, 0}, {0x800F, 0}, {15, 0});
    // The first object of each load step; a load state error brings the object's error code.
    step("UnloadObj", M::matchProperty(0x3D7, 4, 5, 4), {28, 0x14}, {27, 0}, {0x801A, 0}, {26, 0});
    // The negative answer brings object 5's own error code, 0x10 + 5 = 0x15. A lost answer reports
    // 1 here and not the object number.
    step("LoadObj", M::matchProperty(0x3D7, 5, 5, 1), {35, 0x15}, {31, 0}, {0x801E, 1}, {30, 1});
    // The load steps write the same property 5, so the last argument tells them apart: 1 in
    // LoadObj, 2 in LoadCompleteObj, 3 here and 4 in UnloadObj.
    step("LoadMemAlloc", M::matchProperty(0x3D7, 5, 5, 3), {35, 0x15}, {31, 0}, {0x8021, 0}, {33, 0});
    step("LoadReqBasisadresse", M::matchProperty(0x3D5, 5, 7), {0x8022, 0}, {0x8022, 0}, {0x8022, 0}, {34, 0});
    // Without a usable value the chunks are as short as for 15.
    step("ReadMaxAPDULength", M::matchProperty(0x3D5, 0, 0x38), ok, {0x8025, 0}, {0x8025, 0}, {37, 0});
    step("ActivateVerifyModeRead", M::matchProperty(0x3D5, 0, 0x0E), {0x8027, 0}, {0x8027, 0}, {0x8027, 0}, {39, 0});
    step("ActivateVerifyModeWrite", M::matchProperty(0x3D7, 0, 0x0E), {0x8028, 0}, {0x8028, 0}, {0x8028, 0}, {40, 0});
    // The first chunk of each service; sent once more, it gets through.
    step("Download memory", M::matchApci(0x280), ok, ok, ok, {43, 0x4000});
    // The information is the address of the chunk, here the base address that setUpUnit() gives
    // object 1.
    step("Download user memory", M::matchApci(0x2C2), ok, ok, ok, {44, 0x10000});
    // With the repetition spoiled too, the chunk is given up and the failure reports its address.
    for (const auto& fault : {QPair<M::enFault_t, const char*>{M::enFaultNegative, "negative"},
                              {M::enFaultWrong, "wrong"},
                              {M::enFaultSilent, "silent"}}) {
        add(QStringLiteral("Download memory %1 twice").arg(QLatin1String(fault.second)),
            Faults{{M::matchApci(0x280), fault.first, 1}, {M::matchApci(0x280), fault.first, 2}}, {0x802B, 0x4000},
            true);
        add(QStringLiteral("Download user memory %1 twice").arg(QLatin1String(fault.second)),
            Faults{{M::matchApci(0x2C2), fault.first, 1}, {M::matchApci(0x2C2), fault.first, 2}}, {0x802C, 0x10000},
            true);
    }
    step("SendGroupResponseTableLength", M::matchProperty(0x3D7, 1, 0x35), {0x802D, 0}, {0x802D, 0}, {0x802D, 0},
         {45, 0});
    // The length and the table go to the same property, so the second matching request is the one
    // that carries the table's first part.
    step("SendGroupResponseTable", M::matchProperty(0x3D7, 1, 0x35), {0x802E, 1}, {0x802E, 1}, {0x802E, 1}, {46, 1}, 2);
    step("SetApplVersion", M::matchProperty(0x3D7, 4, 0x0D), {0x8030, 4}, {0x8030, 4}, {0x8030, 4}, {48, 4});
    step("SetPeiType", M::matchProperty(0x3D7, 4, 0x10), {0x8031, 4}, {0x8031, 4}, {0x8031, 4}, {49, 4});
    // A lost answer reports one more than the object number, 2 for object 1 and 5 for object 4,
    // whereas a load state error brings the object's code, 0x11 or 0x14.
    step("LoadCompleteObj first", M::matchProperty(0x3D7, 1, 5, 2), {52, 0x11}, {51, 0}, {0x8032, 2}, {50, 2});
    step("LoadCompleteObj last", M::matchProperty(0x3D7, 4, 5, 2), {52, 0x14}, {51, 0}, {0x8032, 5}, {50, 5});
    // No answer is awaited.
    step("Reset", M::matchApci(0x380), ok, ok, ok, ok);

    // After the unload of object 4 ended in the load state error.
    const Fault unloadError = {M::matchProperty(0x3D7, 4, 5, 4), M::enFaultNegative};
    const M::Match errorCodeRead = M::matchProperty(0x3D5, 4, 28);
    add(QStringLiteral("ReadObjErrorCode negative"), Faults{unloadError, {errorCodeRead, M::enFaultNegative}},
        {0x801C, 0}, true);
    add(QStringLiteral("ReadObjErrorCode wrong"), Faults{unloadError, {errorCodeRead, M::enFaultWrong}}, {0x801C, 0},
        true);
    add(QStringLiteral("ReadObjErrorCode silent"), Faults{unloadError, {errorCodeRead, M::enFaultSilent}}, {0x801C, 0},
        true);
    // The restart gives the plain step number 28, where the other three faults give 0x8000 + 28 =
    // 0x801C.
    add(QStringLiteral("ReadObjErrorCode restart"), Faults{unloadError, {errorCodeRead, M::enFaultRestart}}, {28, 0},
        false);
    // After the unit granted another access level: the closing keeps the result.
    const Fault levelRefused = {M::matchApci(0x3D1), M::enFaultWrong};
    add(QStringLiteral("CloseTransLayer negative"), Faults{levelRefused, {M::matchCommMode(0xFF), M::enFaultNegative}},
        {19, 1}, true);
    add(QStringLiteral("CloseTransLayer wrong"), Faults{levelRefused, {M::matchCommMode(0xFF), M::enFaultWrong}},
        {19, 1}, true);
    add(QStringLiteral("CloseTransLayer silent"), Faults{levelRefused, {M::matchCommMode(0xFF), M::enFaultSilent}},
        {19, 1}, true);
    // The closing frame has already been sent when the unit restarts, so it is expected here
    // although other restart rows expect none.
    add(QStringLiteral("CloseTransLayer restart"), Faults{levelRefused, {M::matchCommMode(0xFF), M::enFaultRestart}},
        {19, 1}, true);
}

void TestPidDownload::failures()
{
    QFETCH(Faults, faults);
    QFETCH(quint32, status);
    QFETCH(quint32, info);
    QFETCH(bool, closes);
    BauUnitModel unit;
    DownloadFixture f;
    // The power-line mask is needed because the domain address, the PL110 parameter and the group
    // responder table are written to such a unit alone.
    setUpUnit(unit, 0x17B0);
    f.attach(unit);
    for (const Fault& fault : faults) {
        if (fault.match) {
            unit.setFault(fault.match, fault.fault, fault.nth);
            continue;
        }
        // The first hello only.
        f.m_layer.onPing = [&f, normal = f.m_layer.onPing, kind = fault.fault, first = true]() mutable {
            // The flag lives inside the mutable lambda and survives between calls, so the hello of
            // the second download gets the normal answer.
            if (!first)
                return normal();
            first = false;
            // A silent unit matches neither branch: nothing is posted and the driver runs into its
            // time-out. postEvent() takes ownership of the events.
            if (kind == M::enFaultWrong)
                QCoreApplication::postEvent(&f.driver(), new QLuMngDataSystemHelloEvent(0x20, 0x71200000, 1));
            else if (kind == M::enFaultRestart)
                QCoreApplication::postEvent(&f.driver(), new QLuMngDataSystemRestartEvent(0x20));
        };
    }
    const QString path = writeFile(PidFile());
    f.request(path);
    f.finish();

    QCOMPARE(f.results(), Results({{status, info}}));
    // Proves that the faulty request really occurred. Without this, rows that expect the status 0
    // would also pass if the step had been left out.
    for (const Fault& fault : faults) {
        if (fault.match)
            QVERIFY(std::count_if(unit.requests().cbegin(), unit.requests().cend(), fault.match) >= fault.nth);
    }
    QCOMPARE(f.knxFrames().contains(CloseTransLayer), closes);
    // After the result the driver must be idle with its status cleared, because the next download
    // starts from there.
    QVERIFY(!f.driver().boLaeuft());
    QCOMPARE(f.driver().u16GetStatus(), u16_t(0));
    QCOMPARE(f.driver().u32GetStatusInfo(), u32_t(0));
    f.advance(3 * cWait);
    QCOMPARE(f.results().size(), 1);
    // Nothing of it is left for the next download.
    f.request(path);
    f.finish();
    // The same file now loads completely: the faults were bound to counted requests of the first
    // run, and the driver carries nothing over.
    QCOMPARE(f.results(), Results({{status, info}, {0, 0}}));
}

void TestPidDownload::unitUntouched_data()
{
    QTest::addColumn<PidFile>("file");
    QTest::addColumn<quint16>("mask");
    QTest::addColumn<quint32>("status");
    QTest::addColumn<quint32>("info");

    PidFile file;
    file.truncated = true;
    QTest::newRow("truncated file") << file << quint16(0x07B0) << 1u << 0u;
    file = PidFile();
    file.manufacturer = hex("0003");
    // 0x4012 is step 18 plus 0x4000 for a value that was read but differs. The same step without a
    // usable answer gives 0x8012.
    QTest::newRow("another manufacturer") << file << quint16(0x07B0) << 0x4012u << 0u;
    file = PidFile();
    // Version 3 of the file against version 2 of the unit.
    file.pidVersion = hex("08C1");
    // Split into fields of 5, 5 and 6 bits, 08C1 is 1, 3, 1 and the accepted default 0841 is 1, 1,
    // 1, so the middle field decides.
    QTest::newRow("another PID_VERSION") << file << quint16(0x07B0) << 17u << 0u;
    file = PidFile();
    file.orderInfo = hex("01 02 03 04 05 06 07 08 09 0B");
    QTest::newRow("another order info") << file << quint16(0x07B0) << 21u << 0u;
    file = PidFile();
    file.associationFlags = 1;
    QTest::newRow("another association table format") << file << quint16(0x07B0) << 25u << 0u;
    file = PidFile();
    file.minMask = 0x0010;
    file.maxMask = 0x0020;
    // Both masks fail with the status 56; the information tells them apart, 81 for 0x07B0 and 80
    // for 0x17B0.
    QTest::newRow("mask version 0x07B0 out of range") << file << quint16(0x07B0) << 56u << 81u;
    QTest::newRow("mask version 0x17B0 out of range") << file << quint16(0x17B0) << 56u << 80u;
}

void TestPidDownload::unitUntouched()
{
    QFETCH(PidFile, file);
    QFETCH(quint16, mask);
    QFETCH(quint32, status);
    QFETCH(quint32, info);
    BauUnitModel unit;
    DownloadFixture f;
    setUpUnit(unit, mask);
    f.attach(unit);
    f.request(writeFile(file));
    f.finish();

    QCOMPARE(f.results(), Results({{status, info}}));
    QVERIFY(unit.propertyWrites().isEmpty());
    QVERIFY(unit.memoryWrites().isEmpty());
    // The application keeps the unit's functions.
    QCOMPARE(writingAnnouncements(f), 0);
    // The truncated file is refused before anything goes to the unit, so event 1712 with the
    // result is all that the application gets. The other files fail after the transport layer is
    // on, which has to be closed as the last frame.
    if (file.truncated)
        QCOMPARE(f.types(), QList<int>({1712}));
    else
        QCOMPARE(f.knxFrames().constLast(), CloseTransLayer);
}

void TestPidDownload::secondRequestAndForeignFrameIgnored()
{
    BauUnitModel unit;
    DownloadFixture f;
    setUpUnit(unit, 0x07B0);
    f.attach(unit);
    // The unanswered first chunk keeps the download waiting, which gives the test a fixed point at
    // which to interfere.
    unit.setFault(M::matchApci(0x280), M::enFaultSilent);
    f.request(writeFile(PidFile()));
    // The download waits for the answer to its first chunk.
    QCOMPARE(f.driver().pGetZustand(), &f.driver().zustand(enZustandDownload));
    // The later checks compare with this count to show that neither the second request nor the
    // foreign frame makes the driver send anything.
    const int frames = int(f.knxFrames().size());
    const QByteArray chunk = f.knxFrames().constLast();
    QVERIFY(M::matchApci(0x280)(chunk));

    PidFile other;
    other.individualAddress = 0x2207;
    // Needs a name of its own, because the refusal is recognised by this path in the log text.
    const QString otherPath = writeFile(other, QStringLiteral("other.pid"));
    const qint64 mark = LogCapture::mark();
    f.request(otherPath);
    QCOMPARE(f.types().count(1714), 1);
    QCOMPARE(f.knxFrames().size(), frames);
    int refusals = 0;
    for (const QLuBasicLogger& record : LogCapture::since(mark))
        if (record.item() == enLogItemPid && record.mode() == enLogModeError && record.text().contains(otherPath))
            ++refusals;
    QCOMPARE(refusals, 1);

    // The answer the chunk waits for, from another sender.
    QByteArray answer = hex("89 00 B0 60 11 05 00 00") + chunk.mid(8);
    // Turns the service 0x280 of the request into the response 0x240 and keeps the byte count in
    // the low six bits: 0x8C becomes 0x4C. The answer is thus right in everything but its sender.
    answer[10] = char(0x40 | (quint8(chunk.at(10)) & 0x3F));
    f.receive(answer, 0x31);
    QCOMPARE(f.knxFrames().size(), frames);
    QCOMPARE(f.driver().pGetZustand(), &f.driver().zustand(enZustandDownload));

    f.finish();
    QCOMPARE(f.results(), Results({{0, 0}}));
    // The first frame after the wait is the same chunk again, so the driver repeated it instead of
    // taking the foreign answer.
    QCOMPARE(f.knxFrames().at(frames), chunk);
    // Bytes of the first file's address 0x1105; the refused file would have left 22 and 07.
    QCOMPARE(unit.properties.value({0, 0x39}), hex("11"));
    QCOMPARE(unit.properties.value({0, 0x3A}), hex("05"));
    for (quint8 object = 1; object <= 5; ++object)
        QCOMPARE(unit.memory(unit.baseAddress(object), int(imageOf(object).size())), imageOf(object));
}

void TestPidDownload::keyNeverLogged()
{
    BauUnitModel unit;
    DownloadFixture f;
    setUpUnit(unit, 0x17B0);
    f.attach(unit);
    const QString path = writeFile(PidFile());
    const qint64 mark = LogCapture::mark();
    f.request(path);
    QCOMPARE(f.results(), Results({{0, 0}}));
    // Shows that the key really went out to the unit, so that its absence from the log means
    // something.
    QVERIFY(f.knxFrames().contains(req("06 03 D1 00 12 34 56 78")));

    const QList<QLuBasicLogger> records = LogCapture::since(mark);
    // The whole download is in the queue, at the most verbose level.
    int starts = 0;
    int extraVerbose = 0;
    for (const QLuBasicLogger& record : records) {
        const QString text = record.text();
        // Both spellings are searched, the bytes separated by blanks as in a frame dump and the
        // number in one piece.
        QVERIFY2(!text.contains(QStringLiteral("12 34 56 78"), Qt::CaseInsensitive), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("12345678"), Qt::CaseInsensitive), qPrintable(text));
        if (text == QStringLiteral("Download wird gestartet: '%1'").arg(path))
            ++starts;
        if (record.mode() == enLogModeExtraVerbose)
            ++extraVerbose;
    }
    // One start message and at least one extra verbose record show that the search covered a fully
    // logged download and not an empty queue.
    QCOMPARE(starts, 1);
    QVERIFY(extraVerbose > 0);
}

QTEST_GUILESS_MAIN(TestPidDownload)
#include "tst_piddownload.moc"

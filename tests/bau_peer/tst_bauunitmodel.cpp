/*
 * Tests BauUnitModel, the simulated unit that takes a download, by handing it request frames and
 * comparing its answer frames octet by octet. Small builders make requests, answers and load
 * events from hex text. The tables cover the communication mode, single services and injected
 * faults; wholeDownload then runs a complete sequence through one model. The model answers
 * transport layer requests only after cCommModeOn, so nearly every test sends that first. The last
 * test puts the model behind BauTestPeer and talks to it over a local TCP connection.
 */
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "ipc/link/LuTCP_Connection.h"
#include "support/BauTestPeer.h"
#include "support/BauUnitModel.h"
#include "support/LogCapture.h"

// addColumn and QFETCH need these types known to the meta-type system.
Q_DECLARE_METATYPE(BauUnitModel::Match)
Q_DECLARE_METATYPE(BauUnitModel::enFault_t)

namespace {
using Frames = QList<QByteArray>;

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// A request of the display program: T_Data_Connected.req carrying the TPDU.
QByteArray req(const QByteArray& tpdu)
{
    // Eight octets stand before the TPDU: message code, length of the additional information (0)
    // and six more. The TPDU starts with its length, which does not count the octet right after
    // it: 01 03 00 has length 1 with two octets following.
    return hex("41 00 00 00 00 00 00 00") + tpdu;
}

// Takes hex text. Without this overload a literal would convert to QByteArray and its characters
// would be sent as they are.
QByteArray req(const char* tpdu)
{
    return req(hex(tpdu));
}

// An answer of the unit: T_Data_Connected.ind from its individual address 15.15.255.
QByteArray ind(const QByteArray& tpdu)
{
    return hex("89 00 B0 60 FF FF 00 00") + tpdu;
}

QByteArray ind(const char* tpdu)
{
    return ind(hex(tpdu));
}

// Writes 06 to property 0x34 of object type 8, instance 1. In 10 01 the upper four bits are the
// number of elements, 1, and the other twelve the start index, 1; the property services below use
// the same layout.
const QByteArray cCommModeOn = hex("F6 00 08 01 34 10 01 06");
// Writes 04 to property 0x0E of object 0; with it the model answers memory writes, which otherwise
// stay unanswered.
const QByteArray cVerifyOn = req("06 03 D7 00 0E 10 01 04");

// Most significant octet first: 0x4080 becomes 00 00 40 80.
QByteArray u32(quint32 value)
{
    return QByteArray()
        .append(char(value >> 24))
        .append(char(value >> 16))
        .append(char(value >> 8))
        .append(char(value));
}

// A write of property 5: the event and nine octets of additional information.
QByteArray loadEvent(quint8 object, quint8 event, const QByteArray& info = QByteArray(9, '\0'))
{
    // The length octet is fixed at 0F, so info must have exactly nine octets: six of header after
    // the first one, the event, and nine make sixteen, less the one not counted. Events used here
    // are 1 start loading, 2 load completed, 3 memory request, 4 unload.
    return req(hex("0F 03 D7") + char(object) + hex("05 10 01") + char(event) + info);
}

QByteArray memoryRequest(quint8 object, quint32 length)
{
    // The information is 0B, four octets of length and four zeros, which fills the nine octets
    // that loadEvent needs.
    return loadEvent(object, 3, hex("0B") + u32(length) + QByteArray(4, '\0'));
}

QByteArray loadStateAnswer(quint8 object, quint8 state)
{
    // The unit answers a load event with the new state as the property's value: 0 unloaded, 1
    // loaded, 2 loading, 3 error.
    return ind(hex("06 03 D6") + char(object) + hex("05 10 01") + char(state));
}

QByteArray baseAddressRead(quint8 object)
{
    return req(hex("05 03 D5") + char(object) + hex("07 10 01"));
}

// An image chunk as the display program writes it: A_Memory_Write up to 0xFFFF, above it
// A_UserMemory_Write.
QByteArray memoryWrite(quint32 address, const QByteArray& data)
{
    // The number of octets shares an octet with other bits, in the upper form with address bits 16
    // to 19, so data must stay below 16 octets. Four octets at 0x4000 start with 07 02 84 40 00;
    // at 0x10000 with 08 02 C2 14 00 00. The start address alone selects the form, so a chunk must
    // not run across 0xFFFF.
    const int n = int(data.size());
    if (address <= 0xFFFF)
        return req(QByteArray().append(char(n + 3)).append(char(0x02)).append(char(0x80 | n)).append(char(address >> 8))
                   + char(address) + data);
    return req(
        QByteArray().append(char(n + 4)).append(char(0x02)).append(char(0xC2)).append(char((address >> 12 & 0xF0) | n))
        + char(address >> 8) + char(address) + data);
}

QByteArray image(int size, int seed)
{
    // The seed shifts the pattern so that objects get different images: seed 1 begins 1, 8, 15,
    // seed 2 begins 2, 9, 16. A chunk stored in the wrong place therefore shows up in the
    // comparison.
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char(i * 7 + seed));
    return bytes;
}

// Joins the answers in one list, in which a request without an answer leaves no gap.
Frames answersTo(BauUnitModel& model, const Frames& requests)
{
    Frames all;
    for (const QByteArray& r : requests)
        all += model.answer(r);
    return all;
}
}

class BauUnitModelTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void commMode_data();
    void commMode();
    void noTransportLayerNoAnswer();
    void services_data();
    void services();
    void faults_data();
    void faults();
    void nthMatchOnly();
    void alteredAnswer();
    void recordsWhatHappened();
    void wholeDownload_data();
    void wholeDownload();
    void peerPlaysTheUnit();
};

void BauUnitModelTest::initTestCase()
{
    // The frame decoder of the display side logs; its records stay in memory.
    LogCapture::install();
}

void BauUnitModelTest::commMode_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<Frames>("answers");
    QTest::addColumn<int>("mode");

    QTest::newRow("transport layer") << cCommModeOn << Frames{hex("F5 00 08 01 34 10 01")} << 0x06;
    QTest::newRow("no layer") << hex("F6 00 08 01 34 10 01 FF") << Frames{hex("F5 00 08 01 34 10 01")} << 0xFF;
    // A refusal repeats the header with zero elements and adds an error octet; the mode stays as
    // it was.
    QTest::newRow("unknown mode refused")
        << hex("F6 00 08 01 34 10 01 07") << Frames{hex("F5 00 08 01 34 00 01 01")} << 0x00;
    QTest::newRow("two elements refused")
        << hex("F6 00 08 01 34 20 01 06") << Frames{hex("F5 00 08 01 34 00 01 01")} << 0x00;
    // A property or object type the model does not handle gets silence here, not a refusal.
    QTest::newRow("another property") << hex("F6 00 08 01 35 10 01 06") << Frames{} << 0x00;
    QTest::newRow("another object type") << hex("F6 00 0B 01 34 10 01 06") << Frames{} << 0x00;
    QTest::newRow("without value") << hex("F6 00 08 01 34 10 01") << Frames{} << 0x00;
}

void BauUnitModelTest::commMode()
{
    QFETCH(QByteArray, request);
    QFETCH(Frames, answers);
    QFETCH(int, mode);
    BauUnitModel model;
    QCOMPARE(model.answer(request), answers);
    QCOMPARE(int(model.commMode()), mode);
}

void BauUnitModelTest::noTransportLayerNoAnswer()
{
    BauUnitModel model;
    // The same request goes out three times: before the mode is set, with the transport layer on,
    // and after it is switched off again. Only the middle one may be answered.
    QCOMPARE(model.answer(req("01 03 00")), Frames{});
    model.answer(cCommModeOn);
    QCOMPARE(model.answer(req("01 03 00")).size(), 1);
    model.answer(hex("F6 00 08 01 34 10 01 FF"));
    QCOMPARE(model.answer(req("01 03 00")), Frames{});
}

void BauUnitModelTest::services_data()
{
    QTest::addColumn<Frames>("before");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<Frames>("answers");

    // A0 01 stands for ten elements from index 1, and the ten octets 01 to 0A follow, so an
    // element is one octet.
    const QByteArray chunk = hex("0F 03 D7 01 35 A0 01 01 02 03 04 05 06 07 08 09 0A");
    const Frames loading4 = {loadEvent(4, 1), memoryRequest(4, 0x20)};
    // Same as loading4, but with verify mode on, so that the outcome of a memory write can be seen
    // in an answer.
    const Frames verifyLoading4 = {cVerifyOn, loadEvent(4, 1), memoryRequest(4, 0x20)};
    const Frames none;

    QTest::newRow("mask version") << none << req("01 03 00") << Frames{ind("03 03 40 07 B0")};
    QTest::newRow("other descriptor type") << none << req("01 03 02") << Frames{ind("01 03 7F")};
    QTest::newRow("authorize, right key") << none << req("06 03 D1 00 FF FF FF FF") << Frames{ind("02 03 D2 00")};
    QTest::newRow("authorize, wrong key") << none << req("06 03 D1 00 01 02 03 04") << Frames{ind("02 03 D2 0F")};
    QTest::newRow("read PID_VERSION") << none << req("05 03 D5 00 19 10 01")
                                      << Frames{ind("07 03 D6 00 19 10 01 08 81")};
    QTest::newRow("read max APDU length")
        << none << req("05 03 D5 00 38 10 01") << Frames{ind("07 03 D6 00 38 10 01 00 0F")};
    QTest::newRow("read order info") << none << req("05 03 D5 00 0F 10 01")
                                     << Frames{ind(hex("0F 03 D6 00 0F 10 01") + QByteArray(10, '\0'))};
    // A refused property access, read or write, comes back as a response with element count 0 and
    // no data.
    QTest::newRow("read a missing property")
        << none << req("05 03 D5 00 99 10 01") << Frames{ind("05 03 D6 00 99 00 01")};
    // 20 01 asks for two elements where the property has one.
    QTest::newRow("read beyond the elements")
        << none << req("05 03 D5 00 19 20 01") << Frames{ind("05 03 D6 00 19 00 01")};
    QTest::newRow("write service control")
        << none << req("07 03 D7 00 08 10 01 00 04") << Frames{ind("07 03 D6 00 08 10 01 00 04")};
    QTest::newRow("write of another size refused")
        << none << req("06 03 D7 00 08 10 01 04") << Frames{ind("05 03 D6 00 08 00 01")};
    QTest::newRow("max APDU length is read-only")
        << none << req("07 03 D7 00 38 10 01 00 40") << Frames{ind("05 03 D6 00 38 00 01")};
    // Start index 0 addresses the number of elements itself. This sets it to 0x28, and the next
    // two rows show that elements can be written after that but not before.
    QTest::newRow("group responder count")
        << none << req("07 03 D7 01 35 10 00 00 28") << Frames{ind("07 03 D6 01 35 10 00 00 28")};
    QTest::newRow("group responder elements after the count")
        << Frames{req("07 03 D7 01 35 10 00 00 28")} << req(chunk)
        << Frames{ind("0F 03 D6 01 35 A0 01 01 02 03 04 05 06 07 08 09 0A")};
    QTest::newRow("group responder elements beyond the count")
        << none << req(chunk) << Frames{ind("05 03 D6 01 35 00 01")};
    QTest::newRow("association table description")
        << none << req("04 03 D8 02 17 00") << Frames{ind("08 03 D9 02 17 00 94 00 01 32")};
    QTest::newRow("description of another property")
        << none << req("04 03 D8 00 19 00") << Frames{ind("08 03 D9 00 19 00 00 00 00 00")};
    QTest::newRow("unload") << none << loadEvent(4, 4) << Frames{loadStateAnswer(4, 0)};
    QTest::newRow("start loading") << none << loadEvent(5, 1) << Frames{loadStateAnswer(5, 2)};
    QTest::newRow("memory request while loading")
        << Frames{loadEvent(4, 1)} << memoryRequest(4, 0x20) << Frames{loadStateAnswer(4, 2)};
    QTest::newRow("first block at 0x4000")
        << loading4 << baseAddressRead(4) << Frames{ind("09 03 D6 04 07 10 01 00 00 40 00")};
    // Object 5 takes 0x4000 to 0x4020. The next free address, 0x4021, is rounded up to 0x4030 for
    // object 4.
    QTest::newRow("next block on a multiple of 16")
        << Frames{loadEvent(5, 1), memoryRequest(5, 0x21), loadEvent(4, 1), memoryRequest(4, 0x10)}
        << baseAddressRead(4) << Frames{ind("09 03 D6 04 07 10 01 00 00 40 30")};
    QTest::newRow("no block after unload") << Frames{loadEvent(4, 1), memoryRequest(4, 0x20), loadEvent(4, 4)}
                                           << baseAddressRead(4) << Frames{ind("09 03 D6 04 07 10 01 00 00 00 00")};
    QTest::newRow("load completed while loading")
        << Frames{loadEvent(4, 1)} << loadEvent(4, 2) << Frames{loadStateAnswer(4, 1)};
    // An event that does not fit the current state is still answered, but takes the object into
    // the error state.
    QTest::newRow("load completed while unloaded") << none << loadEvent(4, 2) << Frames{loadStateAnswer(4, 3)};
    QTest::newRow("memory request while unloaded") << none << memoryRequest(4, 0x20) << Frames{loadStateAnswer(4, 3)};
    QTest::newRow("memory request of size 0")
        << Frames{loadEvent(4, 1)} << memoryRequest(4, 0) << Frames{loadStateAnswer(4, 3)};
    // Blocks start at 0x4000, and 0x4000 + 0xFC001 = 0x100001 is one octet more than 20 address
    // bits can reach.
    QTest::newRow("memory request beyond 20 bits")
        << Frames{loadEvent(4, 1)} << memoryRequest(4, 0xFC001) << Frames{loadStateAnswer(4, 3)};
    // Property 0x1C tells why an object is in error; this row and the next two expect a different
    // code for each cause.
    QTest::newRow("error code: allocation of size 0")
        << Frames{loadEvent(4, 1), memoryRequest(4, 0)} << req("05 03 D5 04 1C 10 01")
        << Frames{ind("06 03 D6 04 1C 10 01 08")};
    QTest::newRow("error code: no memory") << Frames{loadEvent(4, 1), memoryRequest(4, 0xFC001)}
                                           << req("05 03 D5 04 1C 10 01") << Frames{ind("06 03 D6 04 1C 10 01 06")};
    QTest::newRow("error code: event the state does not take")
        << Frames{loadEvent(4, 2)} << req("05 03 D5 04 1C 10 01") << Frames{ind("06 03 D6 04 1C 10 01 0E")};
    // Starting again does not clear an error; the next row shows that unloading does.
    QTest::newRow("start loading in error")
        << Frames{loadEvent(4, 2)} << loadEvent(4, 1) << Frames{loadStateAnswer(4, 3)};
    QTest::newRow("unload in error") << Frames{loadEvent(4, 2)} << loadEvent(4, 4) << Frames{loadStateAnswer(4, 0)};
    // An event number the model does not know is refused as a property write, unlike a known event
    // at the wrong time, which puts the object in error.
    QTest::newRow("unknown load event refused") << none << loadEvent(4, 7) << Frames{ind("05 03 D6 04 05 00 01")};
    QTest::newRow("load event of 9 octets refused")
        << none << req("0E 03 D7 04 05 10 01 01 00 00 00 00 00 00 00 00") << Frames{ind("05 03 D6 04 05 00 01")};
    QTest::newRow("memory write without verify mode") << loading4 << memoryWrite(0x4000, hex("11 22 33 44")) << none;
    QTest::newRow("memory write in verify mode")
        << verifyLoading4 << memoryWrite(0x4000, hex("11 22 33 44")) << Frames{ind("07 02 44 40 00 11 22 33 44")};
    // The block ends at 0x401F, while four octets from 0x401E would reach 0x4021. The refusal
    // carries a count of 0 and the address, without data.
    QTest::newRow("memory write past the block")
        << verifyLoading4 << memoryWrite(0x401E, hex("11 22 33 44")) << Frames{ind("03 02 40 40 1E")};
    // Memory can be written only while its object is loading; once load completed has been taken
    // the block is closed.
    QTest::newRow("memory write to a loaded object") << (verifyLoading4 + Frames{loadEvent(4, 2)})
                                                     << memoryWrite(0x4000, hex("11")) << Frames{ind("03 02 40 40 00")};
    // Object 5 fills 0x4000 to 0xFFFF, which pushes object 4 to 0x10000, the first address that
    // needs the user memory form.
    QTest::newRow("user memory write") << Frames{cVerifyOn, loadEvent(5, 1), memoryRequest(5, 0xC000), loadEvent(4, 1),
                                                 memoryRequest(4, 0x20)}
                                       << memoryWrite(0x10000, hex("AA BB CC DD"))
                                       << Frames{ind("08 02 C1 14 00 00 AA BB CC DD")};
    QTest::newRow("restart") << none << req("01 03 80") << none;
    QTest::newRow("memory read is not understood") << none << req("03 02 04 40 00") << none;
    // The length octet announces five octets after the first, but just two are there; such a frame
    // is dropped without an answer.
    QTest::newRow("shorter than its length octet") << none << hex("41 00 00 00 00 00 00 00 05 03 D5 00") << none;
    QTest::newRow("property read shorter than its layout") << none << req("03 03 D5 00 19") << none;
    // 84 promises four octets of data and one follows.
    QTest::newRow("memory write without its data") << verifyLoading4 << req("04 02 84 40 00 11") << none;
    QTest::newRow("one octet") << none << hex("41") << none;
    QTest::newRow("empty") << none << QByteArray() << none;
    // The second octet gives two octets, AA BB, to step over before the rest of the header; a
    // fixed offset of eight would miss the TPDU.
    QTest::newRow("additional information skipped")
        << none << hex("41 02 AA BB 00 00 00 00 00 00 01 03 00") << Frames{ind("03 03 40 07 B0")};
}

void BauUnitModelTest::services()
{
    QFETCH(Frames, before);
    QFETCH(QByteArray, request);
    QFETCH(Frames, answers);
    BauUnitModel model;
    // The transport layer is switched on for all rows, and the answers of the preparation are
    // thrown away: only its effect on the model counts.
    answersTo(model, Frames{cCommModeOn} + before);
    QCOMPARE(model.answer(request), answers);
}

void BauUnitModelTest::faults_data()
{
    QTest::addColumn<Frames>("before");
    QTest::addColumn<BauUnitModel::Match>("match");
    QTest::addColumn<BauUnitModel::enFault_t>("fault");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<Frames>("answers");
    // After the request: the communication mode, the load state of object 4, a restart asked for.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("loadState");
    QTest::addColumn<bool>("restart");

    using M = BauUnitModel;
    const Frames on = {cCommModeOn};
    // Object 4 is ready for data and verify mode is on, so the memory rows can tell a false or
    // absent answer from the normal one.
    const Frames loading4 = {cCommModeOn, cVerifyOn, loadEvent(4, 1), memoryRequest(4, 0x20)};
    const QByteArray chunk = memoryWrite(0x4000, hex("11 22 33 44"));

    // A negative answer goes with a request that was not carried out: the mode stays 0x00.
    QTest::newRow("comm mode negative") << Frames{} << M::matchCommMode(0x06) << M::enFaultNegative << cCommModeOn
                                        << Frames{hex("F5 00 08 01 34 00 01 01")} << 0x00 << 0 << false;
    // A wrong answer goes with a request that was carried out: the mode becomes 0x06, but the
    // answer names instance 2 instead of 1.
    QTest::newRow("comm mode wrong") << Frames{} << M::matchCommMode(0x06) << M::enFaultWrong << cCommModeOn
                                     << Frames{hex("F5 00 08 02 34 10 01")} << 0x06 << 0 << false;
    // Silence also means not carried out: the mode stays 0x00, as object 4 stays unloaded in the
    // silent load event below.
    QTest::newRow("comm mode silent") << Frames{} << M::matchCommMode(0x06) << M::enFaultSilent << cCommModeOn
                                      << Frames{} << 0x00 << 0 << false;
    QTest::newRow("mask version negative") << on << M::matchApci(0x300) << M::enFaultNegative << req("01 03 00")
                                           << Frames{ind("01 03 7F")} << 0x06 << 0 << false;
    QTest::newRow("mask version wrong") << on << M::matchApci(0x300) << M::enFaultWrong << req("01 03 00")
                                        << Frames{ind("03 03 41 07 B0")} << 0x06 << 0 << false;
    QTest::newRow("authorize negative") << on << M::matchApci(0x3D1) << M::enFaultNegative
                                        << req("06 03 D1 00 FF FF FF FF") << Frames{ind("02 03 D2 0F")} << 0x06 << 0
                                        << false;
    QTest::newRow("authorize wrong") << on << M::matchApci(0x3D1) << M::enFaultWrong << req("06 03 D1 00 FF FF FF FF")
                                     << Frames{ind("02 03 D2 01")} << 0x06 << 0 << false;
    QTest::newRow("property read negative")
        << on << M::matchProperty(0x3D5, 0, 0x19) << M::enFaultNegative << req("05 03 D5 00 19 10 01")
        << Frames{ind("05 03 D6 00 19 00 01")} << 0x06 << 0 << false;
    QTest::newRow("property read wrong") << on << M::matchProperty(0x3D5, 0, 0x19) << M::enFaultWrong
                                         << req("05 03 D5 00 19 10 01") << Frames{ind("07 03 D6 01 19 10 01 08 81")}
                                         << 0x06 << 0 << false;
    QTest::newRow("property write negative")
        << on << M::matchProperty(0x3D7, 0, 0x08) << M::enFaultNegative << req("07 03 D7 00 08 10 01 00 04")
        << Frames{ind("05 03 D6 00 08 00 01")} << 0x06 << 0 << false;
    // The last octet comes back inverted, 04 as FB; the memory write row does the same with 44 and
    // BB.
    QTest::newRow("property write wrong")
        << on << M::matchProperty(0x3D7, 0, 0x08) << M::enFaultWrong << req("07 03 D7 00 08 10 01 00 04")
        << Frames{ind("07 03 D6 00 08 10 01 00 FB")} << 0x06 << 0 << false;
    QTest::newRow("description negative")
        << on << M::matchProperty(0x3D8, 2, 0x17) << M::enFaultNegative << req("04 03 D8 02 17 00")
        << Frames{ind("08 03 D9 02 17 00 00 00 00 00")} << 0x06 << 0 << false;
    QTest::newRow("description wrong") << on << M::matchProperty(0x3D8, 2, 0x17) << M::enFaultWrong
                                       << req("04 03 D8 02 17 00") << Frames{ind("08 03 D9 03 17 00 94 00 01 32")}
                                       << 0x06 << 0 << false;
    // For a load event the negative answer is not a refusal with zero elements but the error
    // state, and the object really enters it.
    QTest::newRow("load event negative: error")
        << on << M::matchProperty(0x3D7, 4, 5, 1) << M::enFaultNegative << loadEvent(4, 1)
        << Frames{loadStateAnswer(4, 3)} << 0x06 << 3 << false;
    // The answer claims state 0 although the object is loading, so answer and load state differ on
    // purpose.
    QTest::newRow("load event wrong: other state")
        << on << M::matchProperty(0x3D7, 4, 5, 1) << M::enFaultWrong << loadEvent(4, 1) << Frames{loadStateAnswer(4, 0)}
        << 0x06 << 2 << false;
    QTest::newRow("load event silent") << on << M::matchProperty(0x3D7, 4, 5, 1) << M::enFaultSilent << loadEvent(4, 1)
                                       << Frames{} << 0x06 << 0 << false;
    QTest::newRow("memory write negative") << loading4 << M::matchApci(0x280) << M::enFaultNegative << chunk
                                           << Frames{ind("03 02 40 40 00")} << 0x06 << 2 << false;
    QTest::newRow("memory write wrong") << loading4 << M::matchApci(0x280) << M::enFaultWrong << chunk
                                        << Frames{ind("07 02 44 40 00 11 22 33 BB")} << 0x06 << 2 << false;
    QTest::newRow("memory write silent") << loading4 << M::matchApci(0x280) << M::enFaultSilent << chunk << Frames{}
                                         << 0x06 << 2 << false;
    // The restart takes the place of the request: no answer, the communication mode is lost and
    // object 4 stays in state 2, because load completed was not handled.
    QTest::newRow("restart on load completed") << loading4 << M::matchProperty(0x3D7, 4, 5, 2) << M::enFaultRestart
                                               << loadEvent(4, 2) << Frames{} << 0x00 << 2 << true;
    QTest::newRow("restart instead of the mask version")
        << on << M::matchApci(0x300) << M::enFaultRestart << req("01 03 00") << Frames{} << 0x00 << 0 << true;
}

void BauUnitModelTest::faults()
{
    QFETCH(Frames, before);
    QFETCH(BauUnitModel::Match, match);
    QFETCH(BauUnitModel::enFault_t, fault);
    QFETCH(QByteArray, request);
    QFETCH(Frames, answers);
    QFETCH(int, mode);
    QFETCH(int, loadState);
    QFETCH(bool, restart);
    BauUnitModel model;
    // Set before the preparing requests run, so a row's match must not fit any of those, or the
    // fault would strike too early. That is why the load event matches also name the event.
    model.setFault(match, fault);
    answersTo(model, before);
    QCOMPARE(model.answer(request), answers);
    QCOMPARE(int(model.commMode()), mode);
    QCOMPARE(int(model.loadState(4)), loadState);
    QCOMPARE(model.restartRequested(), restart);
    // A restart caused by a fault is only asked for; restarted() belongs to a restart request from
    // the display program.
    QVERIFY(!model.restarted());
}

void BauUnitModelTest::nthMatchOnly()
{
    BauUnitModel model;
    // The 2 picks the second matching request. The property read in between does not match and so
    // does not count, and the third match is answered normally again.
    model.setFault(BauUnitModel::matchApci(0x300), BauUnitModel::enFaultSilent, 2);
    model.answer(cCommModeOn);
    const Frames answer = {ind("03 03 40 07 B0")};
    QCOMPARE(model.answer(req("01 03 00")), answer);
    QCOMPARE(model.answer(req("05 03 D5 00 19 10 01")).size(), 1);
    QCOMPARE(model.answer(req("01 03 00")), Frames{});
    QCOMPARE(model.answer(req("01 03 00")), answer);
}

void BauUnitModelTest::alteredAnswer()
{
    BauUnitModel model;
    model.answer(cCommModeOn);
    const QByteArray write = req("07 03 D7 00 08 10 01 00 04");
    // Changes the answer to the second matching write and leaves the first and third alone.
    model.setAlteration(
        BauUnitModel::matchProperty(0x3D7, 0, 0x08), [](const QByteArray& a) { return a + hex("AA"); }, 2);
    // An empty result means that no answer is sent.
    model.setAlteration(BauUnitModel::matchApci(0x300), [](const QByteArray&) { return QByteArray(); });
    // Fault and alteration on the same request: the fault takes the answer away, yet the
    // alteration still runs and supplies one of its own.
    model.setFault(BauUnitModel::matchApci(0x3D1), BauUnitModel::enFaultSilent);
    model.setAlteration(BauUnitModel::matchApci(0x3D1), [](const QByteArray&) { return ind("02 03 D2 03"); });

    QCOMPARE(model.answer(write), Frames{ind("07 03 D6 00 08 10 01 00 04")});
    QCOMPARE(model.answer(write), Frames{ind("07 03 D6 00 08 10 01 00 04 AA")});
    QCOMPARE(model.answer(write), Frames{ind("07 03 D6 00 08 10 01 00 04")});
    // Handled as usual, only the answer is another.
    QCOMPARE(model.propertyWrites().size(), 3);
    QCOMPARE(model.answer(req("01 03 00")), Frames{});
    QCOMPARE(model.answer(req("06 03 D1 00 FF FF FF FF")), Frames{ind("02 03 D2 03")});
}

void BauUnitModelTest::recordsWhatHappened()
{
    BauUnitModel model;
    // The first request comes before the transport layer is on and the third is refused for its
    // size. Both belong in requests(), since that list holds what arrived, whether or not it was
    // answered.
    const Frames requests = {req("01 03 00"), cCommModeOn, req("06 03 D7 00 08 10 01 04"),
                             req("07 03 D7 00 08 10 01 00 04"), loadEvent(4, 1)};
    answersTo(model, requests);
    QCOMPARE(model.requests(), requests);
    // Only accepted writes appear here. A load event is one of them, with the event and its nine
    // octets as the value; the communication mode is not.
    const QList<BauUnitModel::PropertyWrite> writes = {{0, 0x08, 1, 1, hex("00 04")},
                                                       {4, 0x05, 1, 1, hex("01") + QByteArray(9, '\0')}};
    QCOMPARE(model.propertyWrites(), writes);
    QCOMPARE(model.properties.value({0, 0x08}), hex("00 04"));
    QVERIFY(model.memoryWrites().isEmpty());
}

void BauUnitModelTest::wholeDownload_data()
{
    QTest::addColumn<quint32>("fixedBase4");
    QTest::addColumn<QList<quint32>>("bases");

    // Base addresses of objects 1 to 5 after allocation in the order 5, 4, 3, 1, 2 with lengths
    // 0x30, 0x40, 0x10, 0x20, 0x18.
    QTest::newRow("blocks one after the other") << quint32(0) << QList<quint32>{0x4080, 0x40A0, 0x4070, 0x4030, 0x4000};
    // Object 4 is 0x40 long and so crosses 0xFFFF: its first two chunks use the short form, the
    // others the user memory form. Later blocks follow from 0x10030.
    QTest::newRow("object 4 fixed below 0x10000")
        << quint32(0xFFF0) << QList<quint32>{0x10040, 0x10060, 0x10030, 0xFFF0, 0x4000};
}

void BauUnitModelTest::wholeDownload()
{
    QFETCH(quint32, fixedBase4);
    QFETCH(QList<quint32>, bases);
    const QMap<quint8, int> lengths = {{1, 0x20}, {2, 0x18}, {3, 0x10}, {4, 0x40}, {5, 0x30}};
    BauUnitModel model;
    // 0 in the table stands for no fixed address.
    if (fixedBase4 != 0)
        model.setBaseAddress(4, fixedBase4);
    // Gives property 0x0E a value other than zero, so that the download has to read it and write
    // back 05, the old 01 together with the verify bit 04.
    model.properties[{0, 0x0E}] = hex("01");

    Frames requests = {cCommModeOn, req("01 03 00"), req("06 03 D1 00 FF FF FF FF")};
    Frames expected = {hex("F5 00 08 01 34 10 01"), ind("03 03 40 07 B0"), ind("02 03 D2 00")};
    for (const quint8 object : {4, 5, 3, 2, 1}) {
        requests << loadEvent(object, 4);
        expected << loadStateAnswer(object, 0);
    }
    // The order decides the addresses, since a block is placed behind the one before it; it must
    // stay the order on which the table's bases rest.
    for (const quint8 object : {5, 4, 3, 1, 2}) {
        requests << loadEvent(object, 1) << memoryRequest(object, quint32(lengths.value(object)))
                 << baseAddressRead(object);
        // Both events leave the object loading, hence state 2 twice, and the third answer carries
        // the address just given.
        expected << loadStateAnswer(object, 2) << loadStateAnswer(object, 2)
                 << ind(hex("09 03 D6") + char(object) + hex("07 10 01") + u32(bases.at(object - 1)));
    }
    requests << req("05 03 D5 00 0E 10 01") << req("06 03 D7 00 0E 10 01 05");
    expected << ind("06 03 D6 00 0E 10 01 01") << ind("06 03 D6 00 0E 10 01 05");
    QList<BauUnitModel::MemoryWrite> writes;
    for (quint8 object = 1; object <= 5; ++object) {
        const QByteArray data = image(lengths.value(object), object);
        // Chunks of 8 octets: none runs past 0xFFFF.
        for (int at = 0; at < data.size(); at += 8) {
            const quint32 address = bases.at(object - 1) + quint32(at);
            const QByteArray part = data.mid(at, 8);
            requests << memoryWrite(address, part);
            // The answer is built from the request: mid(8) removes the frame header, and what is
            // left differs from the confirmation in one octet. That octet turns from 88 to 48 for
            // eight octets in the short form, and from C2 to C1 in the long one.
            QByteArray answer = memoryWrite(address, part).mid(8);
            answer[2] = char(address <= 0xFFFF ? 0x40 | part.size() : 0xC1);
            expected << ind(answer);
            writes.append({address, part});
        }
    }
    for (const quint8 object : {1, 2, 3, 5, 4}) {
        requests << loadEvent(object, 2);
        expected << loadStateAnswer(object, 1);
    }
    // Has no counterpart in expected, as a restart is not answered.
    requests << req("01 03 80");

    QCOMPARE(answersTo(model, requests), expected);
    QCOMPARE(model.memoryWrites(), writes);
    // Load states, addresses and memory must outlast the restart, which has already taken place
    // here; the communication mode must not.
    for (quint8 object = 1; object <= 5; ++object) {
        QCOMPARE(int(model.loadState(object)), 1);
        QCOMPARE(model.baseAddress(object), bases.at(object - 1));
        QCOMPARE(model.memory(bases.at(object - 1), lengths.value(object)), image(lengths.value(object), object));
    }
    QVERIFY(model.restarted());
    QVERIFY(model.restartRequested());
    QVERIFY(!model.commModeOn());
    // Also holds the memory writes and the restart, in the order sent.
    QCOMPARE(model.requests(), requests);
}

void BauUnitModelTest::peerPlaysTheUnit()
{
    QTcpServer server;
    // Port 0 lets the system choose a free one, so runs side by side do not collide; the peer gets
    // the number from serverPort().
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    BauUnitModel model;
    BauTestPeer peer;
    peer.setUnitModel(&model);
    const QByteArray record = BauTestPeer::systemRecord();
    peer.setStartupRecords({{3, record}});
    // The connection is completed by the system while it waits in the listen queue, so the peer
    // can connect before the server side accepts it.
    QVERIFY(peer.boConnect(server.serverPort()));
    QVERIFY(server.waitForNewConnection(10000));
    QTcpSocket* pDisplay = server.nextPendingConnection();
    QVERIFY(pDisplay);

    // The display program's own decoder takes the stream apart, so the peer's framing is checked
    // against the real receiver. TCP may split or join frames, which is why it is fed with
    // whatever has arrived.
    LuTCP_PDUDecoder decoder(nullptr);
    Frames received;
    connect(&decoder, &LuTCP_PDUDecoder::sigEmpfange, [&received](const QByteArray& f) { received.append(f); });
    connect(pDisplay, &QTcpSocket::readyRead, [&] { decoder.slotEmpfange(pDisplay->readAll()); });
    // Sends as the display program would: with its address as the source and the frame stuffed for
    // the wire.
    const auto send = [pDisplay](quint8 destination, quint8 service, const QByteArray& payload) {
        pDisplay->write(
            BauTestPeer::stuff(BauTestPeer::frame(destination, BauTestPeer::s_ucDisplayAddress, service, payload)));
    };
    const quint8 bau = BauTestPeer::s_ucBauAddress;

    // The system request is answered by the peer itself with a Hello; the two KNX frames after it
    // go to the model, and its answers come back wrapped in KNX frames.
    send(0, BauTestPeer::enServiceDataSystem, hex("30 00 00"));
    send(bau, BauTestPeer::enServiceKnx, cCommModeOn);
    send(bau, BauTestPeer::enServiceKnx, req("01 03 00"));
    const Frames answers = {BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType),
                            BauTestPeer::knxFrame(hex("F5 00 08 01 34 10 01")),
                            BauTestPeer::knxFrame(ind("03 03 40 07 B0"))};
    // Peer and display share this thread, so the wait has to run the event loop for either of them
    // to make progress.
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), answers.size(), 10000);
    QCOMPARE(received, answers);
    // Answers from the unit carry the Bau address with the lowest bit set as their source.
    QCOMPARE(BauTestPeer::u8Source(received.last()), quint8(bau | 1));

    received.clear();
    send(bau, BauTestPeer::enServiceKnx, req("01 03 80"));
    // After the restart the peer plays the start-up again: Restart, Hello, Clear, the one record
    // stored before connecting, Run with the number of records, 1, and the knob's Hello.
    const Frames restart = {BauTestPeer::restartFrame(), BauTestPeer::helloFrame(BauTestPeer::s_u32BauDeviceType),
                            BauTestPeer::clearFrame(),   BauTestPeer::configFrame(3, record),
                            BauTestPeer::runFrame(1),    BauTestPeer::knobHelloFrame()};
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), restart.size(), 10000);
    QCOMPARE(received, restart);
    QVERIFY(model.restarted());
    // The peer has dealt with the request and reset it; restarted() stays set as the record of
    // what happened.
    QVERIFY(!model.restartRequested());
    // The four frames the display side sent: three before the restart request, and the request
    // itself.
    QCOMPARE(peer.frames().size(), 4);
}

// No window system is needed, but the sockets do need the event loop of a core application.
QTEST_GUILESS_MAIN(BauUnitModelTest)
#include "tst_bauunitmodel.moc"

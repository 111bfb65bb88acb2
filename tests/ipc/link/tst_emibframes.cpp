/*
 * Checks the byte level of the EMIB link: the frame CRC, the frames the encoder builds, the tests
 * a received frame must pass and the events made from it. A frame is destination, source, service,
 * two length bytes, payload and two CRC bytes, high bytes first. Expected frames come from hex
 * text and helpers with their own CRC, so the program is not measured against itself. Encoder
 * tests compare the built bytes and the log; receiving tests feed bytes in and read back the
 * signal, or the events that Collector owns and describe turns into text.
 */
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

#include "ipc/events/LuDataPointEvents.h"
#include "ipc/events/LuGuiEvents.h"
#include "ipc/events/LuLinkEvents.h"
#include "ipc/events/LuMngEvents.h"
#include "ipc/link/LuEMIBEncoder.h"
#include "ipc/link/LuEMIBFrameInterpreter.h"
#include "ipc/link/LuEMIBFramePruefer.h"
#include "support/LogCapture.h"

// Lets QTest carry the builders as a table column. The macro has to stand at global scope and
// before the first use of the type as a column; Builder_t below is only another name for the same
// type.
Q_DECLARE_METATYPE(std::function<bool(const QLuEMIBEncoder&, QByteArray&)>)

namespace {
// Builds one frame into the byte array and returns whether the encoder accepted the request.
typedef std::function<bool(const QLuEMIBEncoder&, QByteArray&)> Builder_t;

// Addresses are given with bit 0 clear. The encoder is expected to send 0xB2 as source byte 0xB3,
// and a data-system frame from 0x21 is reported as coming from 0x20.
constexpr u8_t s_ucOwn = 0xB2;
constexpr u8_t s_ucBAU = 0x20;
constexpr u8_t s_ucKnob = 0xBE;
// Senders set bit 0 of their address in the source byte.
constexpr int s_iBAUSrc = s_ucBAU | 1;
constexpr int s_iKnobSrc = s_ucKnob | 1;

// The bitwise form, most significant bit first: an independent reference for the
// byte-wise register the program uses.
u16_t referenceCrc(const QByteArray& bytes)
{
    u16_t crc = 0x1D0F;
    for (const char byte : bytes) {
        // The cast to quint8 keeps bytes from 0x80 upwards from being shifted as negative numbers.
        crc ^= u16_t(quint8(byte) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? u16_t((crc << 1) ^ 0x1021) : u16_t(crc << 1);
    }
    return crc;
}

// Works on its own copy of the bytes. The high byte must come first: only then does the CRC over
// data and CRC together end at 0, which several tests rely on.
QByteArray withCrc(QByteArray bytes)
{
    const u16_t crc = referenceCrc(bytes);
    bytes.append(char(crc >> 8));
    bytes.append(char(crc & 0xFF));
    return bytes;
}

// The spaces only help the reader: "00 B3" becomes two bytes.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A sound frame: header with the payload's length, payload, CRC.
QByteArray frame(int destination, int source, int service, const QByteArray& payload)
{
    QByteArray bytes;
    bytes.append(char(destination));
    bytes.append(char(source));
    bytes.append(char(service));
    // The length counts the payload alone, without header and CRC. A payload of 300 bytes gives 01
    // 2C and a frame of 307 bytes. With two length bytes, 0xFFFF is the largest payload this can
    // describe.
    bytes.append(char(payload.size() >> 8));
    bytes.append(char(payload.size() & 0xFF));
    bytes.append(payload);
    return withCrc(bytes);
}

// Has the same form as the dumps in the log records, so the result can be put straight into an
// expected text.
QString upperHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// The type and the fields of an event the interpreter made, in one line.
QString describe(const QLuEvent* pEvent)
{
    // The first cast that fits decides the text. A type without a branch, such as the menu press,
    // shows as its bare number, "1607".
    const QString type = QString::number(int(pEvent->type()));
    if (auto p = dynamic_cast<const QLuMngDataSystemHelloEvent*>(pEvent))
        return QStringLiteral("%1 a=%2 t=%3 v=%4")
            .arg(type)
            .arg(p->u8GetAddress(), 2, 16, QLatin1Char('0'))
            .arg(p->u32GetDeviceType(), 8, 16, QLatin1Char('0'))
            .arg(p->u16GetVersion(), 4, 16, QLatin1Char('0'));
    if (auto p = dynamic_cast<const QLuMngDataSystemClearEvent*>(pEvent))
        return QStringLiteral("%1 a=%2 arg=%3")
            .arg(type)
            .arg(p->u8GetAddress(), 2, 16, QLatin1Char('0'))
            .arg(p->u8GetClearArg());
    if (auto p = dynamic_cast<const QLuMngDataSystemPingEvent*>(pEvent))
        return QStringLiteral("%1 a=%2 info=%3")
            .arg(type)
            .arg(p->u8GetAddress(), 2, 16, QLatin1Char('0'))
            .arg(p->u16GetPingValue());
    if (auto p = dynamic_cast<const QLuMngDataSystemRunEvent*>(pEvent))
        return QStringLiteral("%1 a=%2 fc=%3")
            .arg(type)
            .arg(p->u8GetAddress(), 2, 16, QLatin1Char('0'))
            .arg(p->getFrameCounter());
    // Stands behind the four more special types, so that an event that is also one of those keeps
    // its extra fields. A restart ends up here as "1503 a=20".
    if (auto p = dynamic_cast<const QLuMngDataSystemEvent*>(pEvent))
        return QStringLiteral("%1 a=%2").arg(type).arg(p->u8GetAddress(), 2, 16, QLatin1Char('0'));
    // Shows the number of bytes instead of the bytes, so a long frame still fits on one line.
    if (auto p = dynamic_cast<const QLuKNXEvent*>(pEvent))
        return QStringLiteral("%1 a=%2 n=%3")
            .arg(type)
            .arg(p->u8GetAddress(), 2, 16, QLatin1Char('0'))
            .arg(p->getFrame().size());
    if (auto p = dynamic_cast<const QGUIDataPointEvent*>(pEvent))
        return QStringLiteral("%1 ch=%2 idx=%3 s=%4 v=%5")
            .arg(type)
            .arg(p->u8GetChannel())
            .arg(p->u8GetDptIndex())
            .arg(p->getService(), 2, 16, QLatin1Char('0'))
            .arg(QString::fromLatin1(p->rGetValue().toHex()));
    if (auto p = dynamic_cast<const QLuGuiTurnRightEvent*>(pEvent))
        return QStringLiteral("%1 steps=%2").arg(type).arg(p->u8GetSteps());
    if (auto p = dynamic_cast<const QLuGuiTurnLeftEvent*>(pEvent))
        return QStringLiteral("%1 steps=%2").arg(type).arg(p->u8GetSteps());
    return type;
}

// Every event the interpreter hands over, owned here.
struct Collector
{
    explicit Collector(QLuEMIBFrameInterpreter& interpreter)
    {
        // The lambda holds this, and no context object ends the connection. The collector must
        // therefore stay at its place in memory and live as long as the interpreter may still
        // emit.
        QObject::connect(&interpreter, &QLuEMIBFrameInterpreter::sigPostEvent,
                         [this](QLuEvent* pEvent) { events.emplace_back(pEvent); });
    }
    QStringList descriptions() const
    {
        QStringList list;
        for (const auto& p : events)
            list.append(describe(p.get()));
        return list;
    }
    std::vector<std::unique_ptr<QLuEvent>> events;
};

// Which sender addresses the interpreter is told before it gets the frame. The values are bits: 1
// for the bus access unit, 2 for the knob, 3 for both.
enum enKnown_t { enKnownNone = 0, enKnownBAU = 1, enKnownKnob = 2, enKnownBoth = 3 };
}

class EmibFramesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QTest calls the slot with the _data ending first and then runs the test of the same name
    // once for each row.
    void crc_data();
    void crc();
    void crcMatchesBitwiseForm();
    void builtFrames_data();
    void builtFrames();
    void dataIOBroadcastIsRefused_data();
    void dataIOBroadcastIsRefused();
    void writeBuilderRefusesOtherEventTypes();
    void debugTextOf300Bytes();
    void checker_data();
    void checker();
    void pinNeverInDumps();
    void interpreter_data();
    void interpreter();
    void turnDecoding_data();
    void turnDecoding();
    void laterAddressReplacesEarlier();
};

void EmibFramesTest::initTestCase()
{
    // Installed once for the whole run. A test takes a mark before it acts and looks only at the
    // records after it.
    LogCapture::install();
}

void EmibFramesTest::crc_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("crc");
    // Fixed results catch a mistake that calcFrameCRC and referenceCrc might have in common.
    QTest::newRow("check string") << QByteArray("123456789") << 0xE5CC;
    QTest::newRow("abc") << QByteArray("abc") << 0x8CDA;
    QTest::newRow("empty is the start value") << QByteArray() << 0x1D0F;
}

void EmibFramesTest::crc()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, crc);
    QCOMPARE(int(calcFrameCRC(bytes)), crc);
    // Data followed by its own CRC must give 0. For the empty row the bytes are 1D 0F: the first
    // turns the start value 1D0F into 000F, eight shifts make 0F00, and the second byte clears it.
    QCOMPARE(int(calcFrameCRC(withCrc(bytes))), 0);
}

void EmibFramesTest::crcMatchesBitwiseForm()
{
    QByteArray bytes;
    for (int i = 0; i < 600; ++i) {
        // As 73 is odd, the sequence 11, 84, 157 and so on passes through all 256 byte values
        // before it repeats. The comparison after each byte covers every length from 1 to 600.
        bytes.append(char((i * 73 + 11) & 0xFF));
        QCOMPARE(calcFrameCRC(bytes), referenceCrc(bytes));
    }
}

// A row holds the builder, the whole frame it must give and the log record it must leave, with %1
// in place of the frame's dump. An empty record means that the builder itself logs nothing.
void EmibFramesTest::builtFrames_data()
{
    QTest::addColumn<Builder_t>("build");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("record");

    // These set the first payload byte of the DataIO rows: none gives 00, write 10, read together
    // with write 11, and the confirmed flag raises that to 31.
    const EMIB::EMIBServicePrimitives none;
    const EMIB::EMIBServicePrimitives write(EMIB::EMIB_PRIMITIVE_WRITE);
    const EMIB::EMIBServicePrimitives read(EMIB::EMIB_PRIMITIVE_READ | EMIB::EMIB_PRIMITIVE_WRITE);
    const EMIB::EMIBServicePrimitives readConfirmed = read | EMIB::EMIB_PRIMITIVE_CONFIRMED;

    // The CRC is written out here and in the clear and colour rows, so these frames depend on no
    // helper's calculation. The length 3 covers the sub-service 30 and two info bytes.
    QTest::newRow("ping") << Builder_t([](const QLuEMIBEncoder& e, QByteArray& f) {
        return e.createDataSystemPingFrame(QLuI2CDataSystemPingEvent(0, 0), f);
    }) << hex("00 B3 F0 00 03 30 00 00 04 0A")
                          << QStringLiteral(" Erstellter EMIB-Frame (Ping): %1");
    QTest::newRow("ping with info") << Builder_t([](const QLuEMIBEncoder& e, QByteArray& f) {
        return e.createDataSystemPingFrame(QLuI2CDataSystemPingEvent(0x21, 0x1234), f);
    }) << withCrc(hex("20 B3 F0 00 03 30 12 34"))
                                    << QStringLiteral(" Erstellter EMIB-Frame (Ping): %1");
    QTest::newRow("clear") << Builder_t([](const QLuEMIBEncoder& e, QByteArray& f) {
        return e.createDataSystemClearFrame(QLuI2CDataSystemClearEvent(0, 0), f);
    }) << hex("00 B3 F0 00 02 20 00 7A EE")
                           << QStringLiteral(" Erstellter EMIB-Frame (Clear): %1");
    // Address 0x21 goes out as 20. The length is 9: one byte sub-service, four bytes device type,
    // two bytes version and the two extra bytes AA BB.
    QTest::newRow("hello, destination bit 0 cleared") << Builder_t([](const QLuEMIBEncoder& e, QByteArray& f) {
        return e.createDataSystemHelloFrame(QLuI2CDataSystemHelloEvent(0x21, 0x61200001, 0x0102, hex("AA BB")), f);
    }) << withCrc(hex("20 B3 F0 00 09 10 61 20 00 01 01 02 AA BB"))
                                                      << QStringLiteral(" Erstellter EMIB-Frame (Hello): %1");
    QTest::newRow("read request") << Builder_t([=](const QLuEMIBEncoder& e, QByteArray& f) {
        return e.createDataIOFrame(0x20, read, QI2CDPT_ReadRequest(3, 7, {}), f);
    }) << withCrc(hex("20 B3 F5 00 03 11 03 07"))
                                  << QStringLiteral(" Erstellter EMIB-Frame (read request): %1");
    QTest::newRow("confirmed read request") << Builder_t([=](const QLuEMIBEncoder& e, QByteArray& f) {
        return e.createDataIOFrame(0x20, readConfirmed, QI2CDPT_ReadRequest(3, 7, {}), f);
    }) << withCrc(hex("20 B3 F5 00 03 31 03 07"))
                                            << QStringLiteral(" Erstellter EMIB-Frame (read request): %1");
    // The u16 value takes two bytes, high byte first, so the length is 3 + 2 = 5. The u8 value in
    // the next row takes one byte and gives 4.
    QTest::newRow("write of two bytes") << Builder_t([=](const QLuEMIBEncoder& e, QByteArray& f) {
        return e.createDataIOFrame(
            0x20, write, QI2CDPT_WriteResponse(0x1234, eDPT_u16_t, 5, 2, QLuEvent::EV_I2C_SERVICE_WRITE, {}), f);
    }) << withCrc(hex("20 B3 F5 00 05 10 05 02 12 34"))
                                        << QStringLiteral("DPT-EMIB-Frame (write): %1");
    QTest::newRow("response, primitive as given") << Builder_t([=](const QLuEMIBEncoder& e, QByteArray& f) {
        return e.createDataIOFrame(0x20, none,
                                   QI2CDPT_WriteResponse(7, eDPT_u8_t, 5, 3, QLuEvent::EV_I2C_SERVICE_RESPONSE, {}), f);
    }) << withCrc(hex("20 B3 F5 00 04 00 05 03 07"))
                                                  << QStringLiteral("DPT-EMIB-Frame (response): %1");
    // Only one byte of the value is sent: 0x1234 goes out as 34.
    QTest::newRow("buzzer, low byte") << Builder_t([=](const QLuEMIBEncoder& e, QByteArray& f) {
        return e.createDataIOFrame(s_ucKnob, none, QLuI2CSetBuzzerDrehDrueckEvent(0x1234, 0, 5), f);
    }) << withCrc(hex("BE B3 F5 00 04 00 00 05 34"))
                                      << QStringLiteral(" Erstellter EMIB-Frame: %1");
    QTest::newRow("colour") << Builder_t([=](const QLuEMIBEncoder& e, QByteArray& f) {
        return e.createDataIOFrame(s_ucKnob, none, QLuI2CSetColorDrehDrueckEvent(3, 0, 1), f);
    }) << hex("BE B3 F5 00 04 00 00 01 03 43 8B")
                            << QStringLiteral("Erstellter EMIB-Frame (Dreh-Drueck Color): %1");
    // 130 is sent as 82, followed by the last argument, 01.
    QTest::newRow("knob configuration") << Builder_t([=](const QLuEMIBEncoder& e, QByteArray& f) {
        return e.createDataIOFrame(s_ucKnob, none, QLuI2CConfigDrehDrueckEvent(0, 0, 130, 1), f);
    }) << withCrc(hex("BE B3 F5 00 06 00 00 00 00 82 01"))
                                        << QStringLiteral(" Erstellter EMIB-Frame (Dreh-Drueck Config): %1");
    QTest::newRow("knx, destination bit 0 cleared") << Builder_t([](const QLuEMIBEncoder& e, QByteArray& f) {
        e.createDataKNXFrame(QLuKNXEvent(0x21, hex("29 00 BC E0")), f);
        return true;
    }) << withCrc(hex("20 B3 F4 00 04 29 00 BC E0")) << QStringLiteral(" Erstellter EMIB-Frame (KNX data): %1");
    // The call takes no destination; the frame must start with 00, the broadcast address.
    QTest::newRow("debug text to broadcast") << Builder_t([](const QLuEMIBEncoder& e, QByteArray& f) {
        e.createDataDebugFrame("hi", f);
        return true;
    }) << withCrc(hex("00 B3 F6 00 02 68 69"))
                                             << QString();
}

void EmibFramesTest::builtFrames()
{
    QFETCH(Builder_t, build);
    QFETCH(QByteArray, expected);
    QFETCH(QString, record);

    // Bit 0 of the own address is set whatever the caller gives.
    QLuEMIBEncoder encoder(nullptr, s_ucOwn);
    // The builder must replace what is in the buffer. If it appended, these bytes would show up in
    // the comparison.
    QByteArray out("left over");
    const qint64 mark = LogCapture::mark();
    QVERIFY(build(encoder, out));
    QCOMPARE(upperHex(out), upperHex(expected));
    QCOMPARE(int(calcFrameCRC(out)), 0);
    QVERIFY(QLuEMIBFramePruefer::boCheckFrame(out));
    if (record.isEmpty())
        QCOMPARE(LogCapture::since(mark).size(), 1); // only the checker's "Frame okay"
    else
        QCOMPARE(LogCapture::count(mark, enLogItemCom, enLogModeVerbose, record.arg(upperHex(expected))), 1);
}

// One row for each of the five event types that createDataIOFrame is given here. Destination 0 is
// broadcast: ping, clear and debug frames may go there, DataIO frames may not.
void EmibFramesTest::dataIOBroadcastIsRefused_data()
{
    QTest::addColumn<Builder_t>("build");
    const EMIB::EMIBServicePrimitives write(EMIB::EMIB_PRIMITIVE_WRITE);
    QTest::newRow("read") << Builder_t([=](const QLuEMIBEncoder& e, QByteArray& f) {
        return e.createDataIOFrame(0, write, QI2CDPT_ReadRequest(3, 7, {}), f);
    });
    QTest::newRow("write") << Builder_t([=](const QLuEMIBEncoder& e, QByteArray& f) {
        return e.createDataIOFrame(0, write,
                                   QI2CDPT_WriteResponse(1, eDPT_u8_t, 5, 2, QLuEvent::EV_I2C_SERVICE_WRITE, {}), f);
    });
    QTest::newRow("buzzer") << Builder_t([=](const QLuEMIBEncoder& e, QByteArray& f) {
        return e.createDataIOFrame(0, write, QLuI2CSetBuzzerDrehDrueckEvent(1, 0, 5), f);
    });
    QTest::newRow("colour") << Builder_t([=](const QLuEMIBEncoder& e, QByteArray& f) {
        return e.createDataIOFrame(0, write, QLuI2CSetColorDrehDrueckEvent(1, 0, 1), f);
    });
    QTest::newRow("configuration") << Builder_t([=](const QLuEMIBEncoder& e, QByteArray& f) {
        return e.createDataIOFrame(0, write, QLuI2CConfigDrehDrueckEvent(0, 0, 130, 1), f);
    });
}

void EmibFramesTest::dataIOBroadcastIsRefused()
{
    QFETCH(Builder_t, build);
    QLuEMIBEncoder encoder(nullptr, s_ucOwn);
    QByteArray out("left over");
    const qint64 mark = LogCapture::mark();
    QVERIFY(!build(encoder, out));
    // A refusal also empties the buffer, so a caller that overlooks the result finds no older
    // frame in it.
    QVERIFY(out.isEmpty());
    QCOMPARE(LogCapture::count(mark, enLogItemCom, enLogModeWarning,
                               QStringLiteral("Broadcast DataIO wird nicht unterstuetzt")),
             1);
}

void EmibFramesTest::writeBuilderRefusesOtherEventTypes()
{
    QLuEMIBEncoder encoder(nullptr, s_ucOwn);
    // The event says READ, which is neither a write nor a response. Destination 0x20 is valid, so
    // the type alone must cause the refusal, and no record of a built frame may appear.
    const QI2CDPT_WriteResponse event(1, eDPT_u8_t, 5, 2, QLuEvent::EV_I2C_SERVICE_READ, {});
    QByteArray out("left over");
    const qint64 mark = LogCapture::mark();
    QVERIFY(!encoder.createDataIOFrame(0x20, EMIB::EMIB_PRIMITIVE_WRITE, event, out));
    QVERIFY(out.isEmpty());
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemCom, enLogModeVerbose, QStringLiteral("DPT-EMIB-Frame")), 0);
}

void EmibFramesTest::debugTextOf300Bytes()
{
    QLuEMIBEncoder encoder(nullptr, s_ucOwn);
    QByteArray out;
    encoder.createDataDebugFrame(QByteArray(300, 'x'), out);
    // 5 header bytes, 300 of text and 2 of CRC make 307. The length 300 is 0x012C, the one built
    // frame in these tests that needs the high length byte.
    QCOMPARE(out.size(), 307);
    QCOMPARE(upperHex(out.left(5)), QStringLiteral("00 B3 F6 01 2C"));
    QCOMPARE(int(calcFrameCRC(out)), 0);
}

void EmibFramesTest::checker_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    const QByteArray ping = frame(0xB2, s_iBAUSrc, 0xF0, hex("30 00 01"));
    QByteArray badCrc = ping;
    // A single flipped bit has to be enough for the CRC test to fail.
    badCrc[badCrc.size() - 1] = char(badCrc.at(badCrc.size() - 1) ^ 0x01);
    QByteArray longer = frame(0xB2, s_iBAUSrc, 0xF5, hex("00 01 02 03 04"));
    // The length is changed after the CRC was made, so both are now wrong. The error expected
    // below is the one for the length, which therefore has to be tested before the CRC.
    longer[4] = 4;

    // Five header and two CRC bytes are the least a frame can have; the row with six bytes falls
    // just below that.
    QTest::newRow("seven bytes, no payload") << frame(0xB2, s_iBAUSrc, 0xF0, QByteArray()) << QString();
    QTest::newRow("ping") << ping << QString();
    // 0xFFFF payload bytes plus 7 make 0x10006 bytes in all. The row with 0x10007 is one byte
    // above this limit and must be refused as too long.
    QTest::newRow("largest length") << frame(0xB2, s_iBAUSrc, 0xF4, QByteArray(0xFFFF, '\x11')) << QString();
    QTest::newRow("six bytes") << hex("B2 21 F0 00 00 00")
                               << QStringLiteral("ERROR: Rx wrong I2C message (to short to be valid) %1");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("ERROR: Rx wrong I2C message (to short to be valid) %1");
    QTest::newRow("beyond the largest length")
        << QByteArray(0x10007, '\0') << QStringLiteral("ERROR: Rx wrong I2C message (to long to be valid) %1");
    QTest::newRow("length says 4, frame has 12 bytes")
        << longer << QStringLiteral("ERROR: Rx wrong I2C message (length check failed) %1");
    // The ping has 5 + 3 + 2 = 10 bytes, so left(9) drops only the last CRC byte. That already
    // counts as a length error, not a CRC error.
    QTest::newRow("frame shorter than its length")
        << ping.left(9) << QStringLiteral("ERROR: Rx wrong I2C message (length check failed) %1");
    QTest::newRow("wrong CRC") << badCrc << QStringLiteral("ERROR: Rx wrong I2C message (CRC check failed) %1");
}

void EmibFramesTest::checker()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QLuEMIBFramePruefer pruefer;
    QSignalSpy spy(&pruefer, &QLuEMIBFramePruefer::sigEmpfange);
    const qint64 mark = LogCapture::mark();
    // A good frame must come out of sigEmpfange unchanged. A bad one must be stopped here and
    // leave nothing but its error record, which ends with a dump of the bytes.
    pruefer.slotEmpfange(bytes);
    if (error.isEmpty()) {
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toByteArray(), bytes);
        QCOMPARE(LogCapture::count(mark, enLogItemCom, enLogModeVerbose, QStringLiteral("Frame okay")), 1);
        return;
    }
    QCOMPARE(spy.count(), 0);
    QCOMPARE(LogCapture::count(mark, enLogItemCom, enLogModeError, error.arg(upperHex(bytes))), 1);
    // One fault, one record.
    QCOMPARE(LogCapture::since(mark).size(), 1);
}

void EmibFramesTest::pinNeverInDumps()
{
    // The PIN-code record (AppId C004, PIN 1234) as a configuration frame with a broken CRC,
    // and the same frame intact and sent to broadcast.
    QByteArray pinFrame = frame(0xB2, s_iBAUSrc, 0xF5, hex("00 07 00 C0 04 12 34 01"));
    QByteArray broken = pinFrame;
    // Only the CRC is spoilt, so the PIN is still complete in the frame that the checker refuses
    // and dumps.
    broken[broken.size() - 1] = char(broken.at(broken.size() - 1) ^ 0xFF);
    QByteArray broadcast = frame(0x00, s_iBAUSrc, 0xF5, hex("00 07 00 C0 04 12 34 01"));

    QLuEMIBFrameInterpreter interpreter(nullptr, s_ucOwn);
    // Without this address the sender would count as unknown and the intact frame would be dropped
    // before it became an event.
    interpreter.setBAUAddress(s_ucBAU);
    Collector collector(interpreter);
    const qint64 mark = LogCapture::mark();
    // Each frame takes another way into the log: one is refused by the checker, one is refused as
    // broadcast, and one is accepted.
    QVERIFY(!QLuEMIBFramePruefer::boCheckFrame(broken));
    interpreter.slotEmpfange(broadcast);
    interpreter.slotEmpfange(pinFrame);
    // The event must still carry the PIN, since its receiver needs the value; only the log hides
    // it. The broadcast frame adds no event.
    QCOMPARE(collector.descriptions(),
             QStringList{QStringLiteral("1706 ch=7 idx=0 s=00 v=c0041234"
                                        "01")});

    int dumps = 0;
    // Looking for the digits alone would also pass if nothing had been dumped. Counting the
    // records with the masked ending shows that the dumps were there and were masked.
    for (const QLuBasicLogger& record : LogCapture::since(mark)) {
        QVERIFY2(!record.text().contains(QLatin1String("12 34")), qPrintable(record.text()));
        // The CRC behind the record would give the PIN back: it is hidden with it.
        if (record.text().endsWith(QLatin1String("C0 04 ** ** 01 ** **")))
            ++dumps;
    }
    // The checker's refusal, two receipt records and the broadcast refusal.
    QCOMPARE(dumps, 4);
}

void EmibFramesTest::interpreter_data()
{
    // known is a set of enKnown_t bits, and events holds the describe() lines in the order of
    // arrival. In record the first two numbers are log item and mode, the rest is the text; %CRC
    // stands for the dump of the frame's last two bytes.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("known");
    QTest::addColumn<QStringList>("events");
    // A record the frame must leave: "item mode text".
    QTest::addColumn<QString>("record");

    const int ds = 0xF0;
    const int io = 0xF5;
    const QString none;

    // Data system, from any sender.
    QTest::newRow("restart") << frame(0xB2, s_iBAUSrc, ds, hex("00")) << int(enKnownNone) << QStringList{"1503 a=20"}
                             << "7 4 schicke QLuMngDataSystemRestartEvent";
    // A hello needs 5 header bytes, 7 of content and 2 of CRC, 14 in all. With 13 the version is
    // incomplete and no event may come.
    QTest::newRow("hello of 14 bytes")
        << frame(0xB2, s_iBAUSrc, ds, hex("10 61 20 00 01 01 02")) << int(enKnownNone)
        << QStringList{"1502 a=20 t=61200001 v=0102"}
        << "12 4 QLuMngDataSystemHelloEvent fuer: 0xb2 von: 0x20 Devicetyp: 0x61200001, Version: 0x0102 ";
    QTest::newRow("hello of 13 bytes") << frame(0xB2, s_iBAUSrc, ds, hex("10 61 20 00 01 01")) << int(enKnownNone)
                                       << QStringList() << none;
    // 5 + 7 + 57 + 2 = 71 bytes is the longest hello accepted; one byte more and the frame yields
    // no event.
    QTest::newRow("hello of 71 bytes") << frame(0xB2, s_iKnobSrc, ds,
                                                hex("10 63 43 00 00 00 01") + QByteArray(57, '\0'))
                                       << int(enKnownNone) << QStringList{"1502 a=be t=63430000 v=0001"} << none;
    QTest::newRow("hello of 72 bytes") << frame(0xB2, s_iKnobSrc, ds,
                                                hex("10 63 43 00 00 00 01") + QByteArray(58, '\0'))
                                       << int(enKnownNone) << QStringList() << none;
    // The argument may be missing and then counts as 0; the CRC byte that stands in its place must
    // not be read as one.
    QTest::newRow("clear of 8 bytes") << frame(0xB2, s_iBAUSrc, ds, hex("20")) << int(enKnownNone)
                                      << QStringList{"1504 a=20 arg=0"} << "12 4 schicke QLuMngDataSystemClearEvent";
    QTest::newRow("clear with argument") << frame(0xB2, s_iBAUSrc, ds, hex("20 05")) << int(enKnownNone)
                                         << QStringList{"1504 a=20 arg=5"} << none;
    QTest::newRow("ping of 8 bytes") << frame(0xB2, s_iBAUSrc, ds, hex("30")) << int(enKnownNone)
                                     << QStringList{"1501 a=20 info=0"} << none;
    // One info byte is not enough for the 16-bit value, so it counts as 0. With both bytes, 01 02
    // gives 0x0102 = 258.
    QTest::newRow("ping of 9 bytes") << frame(0xB2, s_iBAUSrc, ds, hex("30 01")) << int(enKnownNone)
                                     << QStringList{"1501 a=20 info=0"} << none;
    QTest::newRow("ping with info") << frame(0xB3, s_iBAUSrc, ds, hex("30 01 02")) << int(enKnownNone)
                                    << QStringList{"1501 a=20 info=258"}
                                    << "12 4 Ping fuer: 0xb2 von: 0x20 mit Info: 258";
    // Only state 1 reports the recovery. The states 0 and 2 both give the power save event, and a
    // frame without a state gives none.
    QTest::newRow("power recovery") << frame(0xB2, s_iBAUSrc, ds, hex("40 01")) << int(enKnownNone)
                                    << QStringList{"1507 a=20"} << none;
    QTest::newRow("power save 0") << frame(0xB2, s_iBAUSrc, ds, hex("40 00")) << int(enKnownNone)
                                  << QStringList{"1508 a=20"} << none;
    QTest::newRow("power save 2") << frame(0xB2, s_iBAUSrc, ds, hex("40 02")) << int(enKnownNone)
                                  << QStringList{"1508 a=20"} << none;
    QTest::newRow("energy without state")
        << frame(0xB2, s_iBAUSrc, ds, hex("40")) << int(enKnownNone) << QStringList() << none;
    // Behind the 50 come entries of three bytes, an address and a 16-bit counter. Here B4 has 5
    // and the own address B2 has 7, so 7 is reported; without an own entry the counter is 0.
    QTest::newRow("run with own entry") << frame(0x00, s_iBAUSrc, ds, hex("50 B4 00 05 B2 00 07")) << int(enKnownNone)
                                        << QStringList{"1505 a=20 fc=7"} << "12 4 Run mit FrameCounter 7";
    QTest::newRow("run without own entry")
        << frame(0x00, s_iBAUSrc, ds, hex("50 B4 00 05")) << int(enKnownNone) << QStringList{"1505 a=20 fc=0"} << none;
    // Entries are compared with all eight bits, unlike the frame's destination: B3 does not match
    // the own B2, though a ping sent to B3 is accepted.
    QTest::newRow("run entry needs bit 0 as well")
        << frame(0x00, s_iBAUSrc, ds, hex("50 B3 00 05")) << int(enKnownNone) << QStringList{"1505 a=20 fc=0"} << none;
    // The payload ends right behind the address B2. The two CRC bytes that follow must not be
    // taken for its counter.
    QTest::newRow("run, CRC is no entry") << frame(0x00, s_iBAUSrc, ds, hex("50 B4 00 05 B2")) << int(enKnownNone)
                                          << QStringList{"1505 a=20 fc=0"} << none;
    QTest::newRow("run without entries") << frame(0x00, s_iBAUSrc, ds, hex("50")) << int(enKnownNone)
                                         << QStringList{"1505 a=20 fc=0"} << none;
    QTest::newRow("unknown sub-service") << frame(0xB2, s_iBAUSrc, ds, hex("60")) << int(enKnownNone) << QStringList()
                                         << "12 4 default";

    // Other services.
    QTest::newRow("data update") << frame(0xB2, s_iBAUSrc, 0xF2, hex("00")) << int(enKnownBoth) << QStringList()
                                 << "12 5 EMIB_I_DATAUPDATE";
    QTest::newRow("debug") << frame(0xB2, s_iBAUSrc, 0xF6, hex("41")) << int(enKnownBoth) << QStringList()
                           << "12 5 EMIB_I_DATADEBUG";
    QTest::newRow("unknown service") << frame(0xB2, s_iBAUSrc, 0xF7, hex("00 01 02 03")) << int(enKnownBoth)
                                     << QStringList() << "12 5 unbekannt";
    // The sender is reported as 21, where the data-system rows give 20 for the same source byte.
    // No address has to be known for this service, and 300 bytes need both length bytes.
    QTest::newRow("knx keeps bit 0") << frame(0xB2, s_iBAUSrc, 0xF4, QByteArray(300, '\x29')) << int(enKnownNone)
                                     << QStringList{"1713 a=21 n=300"} << none;
    QTest::newRow("too short") << hex("B2 21 F0 00") << int(enKnownBoth) << QStringList() << "12 1 Frame zu klein";

    // The knob module.
    QTest::newRow("menu click") << frame(0xB2, s_iKnobSrc, io, hex("00 00 04 01")) << int(enKnownKnob)
                                << QStringList{"1607"} << none;
    QTest::newRow("menu release") << frame(0xB2, s_iKnobSrc, io, hex("00 00 04 00")) << int(enKnownKnob)
                                  << QStringList{"1608"} << none;
    // The value 5 counts as a click as well; 0 is the release.
    QTest::newRow("knob click") << frame(0xB2, s_iKnobSrc, io, hex("00 00 02 05")) << int(enKnownKnob)
                                << QStringList{"1610"} << none;
    QTest::newRow("knob release") << frame(0xB2, s_iKnobSrc, io, hex("00 00 02 00")) << int(enKnownKnob)
                                  << QStringList{"1611"} << none;
    // 0x75 differs from 0xF5 only in the top bit, and the frame must be understood in the same
    // way.
    QTest::newRow("repeated link bits") << frame(0xB2, s_iKnobSrc, 0x75, hex("00 00 04 01")) << int(enKnownKnob)
                                        << QStringList{"1607"} << none;
    // This row and the next three each change one thing in a menu click that works: index,
    // primitive, channel or length. None of them may give an event.
    QTest::newRow("knob, other index") << frame(0xB2, s_iKnobSrc, io, hex("00 00 05 01")) << int(enKnownKnob)
                                       << QStringList() << none;
    QTest::newRow("knob, primitive 0x10")
        << frame(0xB2, s_iKnobSrc, io, hex("10 00 04 01")) << int(enKnownKnob) << QStringList() << none;
    QTest::newRow("knob, channel 1") << frame(0xB2, s_iKnobSrc, io, hex("00 01 04 01")) << int(enKnownKnob)
                                     << QStringList() << none;
    QTest::newRow("knob, length 5") << frame(0xB2, s_iKnobSrc, io, hex("00 00 04 01 00")) << int(enKnownKnob)
                                    << QStringList() << none;
    // Both addresses are known here. The payload has the form of a data point value, but it comes
    // from the knob's address and must not be turned into one.
    QTest::newRow("knob never read as the bus access unit")
        << frame(0xB2, s_iKnobSrc, io, hex("00 02 01 05")) << int(enKnownBoth) << QStringList() << none;
    QTest::newRow("knob not known yet")
        << frame(0xB2, s_iKnobSrc, io, hex("00 00 04 01")) << int(enKnownBAU) << QStringList()
        << "12 2 WARN: Unbekannter Absender 0xbe; Frame kann nicht ausgewertet werden und wird verworfen";

    // The bus access unit.
    QTest::newRow("value") << frame(0xB2, s_iBAUSrc, io, hex("00 02 01 01")) << int(enKnownBAU)
                           << QStringList{"1704 ch=2 idx=1 s=00 v=01"} << "7 5 schicke QGUIDataPointEvent";
    // Primitive 14 gives the same event type as 00 and 18, and the byte is passed on as s. The row
    // with primitive 10 further down must end in an error record.
    QTest::newRow("confirmation") << frame(0xB2, s_iBAUSrc, io, hex("14 02 01 01 02")) << int(enKnownBoth)
                                  << QStringList{"1704 ch=2 idx=1 s=14 v=0102"} << none;
    QTest::newRow("indication") << frame(0xB2, s_iBAUSrc, io, hex("18 02 01 01")) << int(enKnownBAU)
                                << QStringList{"1704 ch=2 idx=1 s=18 v=01"} << none;
    // Primitive, channel and index are the least a data point needs; the value may be empty. With
    // only two bytes there is no index, and the frame is dropped.
    QTest::newRow("no value bytes") << frame(0xB2, s_iBAUSrc, io, hex("00 02 01")) << int(enKnownBAU)
                                    << QStringList{"1704 ch=2 idx=1 s=00 v="} << none;
    QTest::newRow("length 2") << frame(0xB2, s_iBAUSrc, io, hex("00 02")) << int(enKnownBAU) << QStringList() << none;
    // The eight value bytes come out under type 1705 instead of 1704, with channel, index and
    // value shown in the same way.
    QTest::newRow("date and time") << frame(0xB2, s_iBAUSrc, io, hex("00 04 03 01 02 03 04 05 06 07 08"))
                                   << int(enKnownBAU) << QStringList{"1705 ch=4 idx=3 s=00 v=0102030405060708"}
                                   << "7 5 schicke QGUIDateTimeDataPointEvent";
    QTest::newRow("configuration record") << frame(0xB2, s_iBAUSrc, io, hex("00 09 00 C0 01 02")) << int(enKnownBAU)
                                          << QStringList{"1706 ch=9 idx=0 s=00 v=c00102"}
                                          << "12 4 schicke QGUIDataPointEvent EV_GUI_SERVICE_DATAIO_WRITE_CONFIG";
    // The same record as above, sent to address 00. It must give a warning with the dump and no
    // event, although the sender is known.
    QTest::newRow("configuration record to broadcast")
        << frame(0x00, s_iBAUSrc, io, hex("00 09 00 C0 01 02")) << int(enKnownBAU) << QStringList()
        << "12 2 Broadcast Config ist nicht zugelassen: 00 21 F5 00 06 00 09 00 C0 01 02 %CRC";
    QTest::newRow("unknown primitive") << frame(0xB2, s_iBAUSrc, io, hex("10 02 01 01")) << int(enKnownBAU)
                                       << QStringList()
                                       << "12 1 Unbekannter Service-Typ Rx I2C Msg B2 21 F5 00 04 10 02 01 01 %CRC";
    QTest::newRow("bus access unit not known yet")
        << frame(0xB2, s_iBAUSrc, io, hex("00 02 01 01")) << int(enKnownKnob) << QStringList()
        << "12 2 WARN: Unbekannter Absender 0x20; Frame kann nicht ausgewertet werden und wird verworfen";

    // Frames no checker has seen (the length field larger than the frame).
    QTest::newRow("unchecked: data io of 8 bytes")
        << withCrc(hex("B2 21 F5 00 04 00")) << int(enKnownBAU) << QStringList() << "12 1 Frame zu klein";
    // The length promises four bytes and two are there. Index and value would then be read from
    // the CRC, so the frame has to be refused by its real size.
    QTest::newRow("unchecked: knob frame cut short")
        << withCrc(hex("B2 BF F5 00 04 00 00")) << int(enKnownKnob) << QStringList() << "12 1 Frame zu klein";
    // The length field says 0x0100 = 256, while the payload has two bytes.
    QTest::newRow("unchecked: knx longer than the frame")
        << withCrc(hex("B2 21 F4 01 00 29 00")) << int(enKnownBAU) << QStringList() << "12 1 Frame zu klein";
}

void EmibFramesTest::interpreter()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, known);
    QFETCH(QStringList, events);
    QFETCH(QString, record);

    QLuEMIBFrameInterpreter interpreter(nullptr, s_ucOwn);
    // Given with bit 0 set: the interpreter compares without it.
    if (known & enKnownBAU)
        interpreter.setBAUAddress(s_ucBAU | 1);
    if (known & enKnownKnob)
        interpreter.setDrehDrueckAddress(s_ucKnob);
    Collector collector(interpreter);
    const qint64 mark = LogCapture::mark();
    // Called directly, without the checker in between, so that the rows with a wrong length field
    // reach the interpreter.
    interpreter.processFrame(bytes);
    QCOMPARE(collector.descriptions(), events);
    // Every frame must leave this record once, also one that is dropped afterwards.
    QCOMPARE(LogCapture::count(mark, enLogItemThread, enLogModeSpare,
                               QStringLiteral("%1 Daten Empfangen: %2").arg(bytes.size()).arg(upperHex(bytes))),
             1);
    if (record.isEmpty())
        return;
    const QStringList parts = record.split(QLatin1Char(' '));
    QString text = record.section(QLatin1Char(' '), 2);
    // The CRC is worked out when the row is made, so its dump can only be filled in here, from the
    // frame itself.
    text.replace(QLatin1String("%CRC"), upperHex(bytes.right(2)));
    QCOMPARE(LogCapture::count(mark, parts.at(0).toInt(), parts.at(1).toInt(), text), 1);
}

// The byte reads as a signed number with one exception. From 0x81 on it means 256 minus the value
// to the left, so 0xFE = 254 gives 2 steps; 0x80 still counts as 128 to the right.
void EmibFramesTest::turnDecoding_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("count");
    QTest::newRow("0 stops") << 0x00 << int(QLuEvent::EV_GuiOperationRotateStop) << 1;
    QTest::newRow("1 right") << 0x01 << int(QLuEvent::EV_GuiOperationRotateRight) << 1;
    QTest::newRow("2 right") << 0x02 << int(QLuEvent::EV_GuiOperationRotateRight) << 2;
    QTest::newRow("127 right") << 0x7F << int(QLuEvent::EV_GuiOperationRotateRight) << 127;
    QTest::newRow("128 is right") << 0x80 << int(QLuEvent::EV_GuiOperationRotateRight) << 128;
    QTest::newRow("129 is 127 left") << 0x81 << int(QLuEvent::EV_GuiOperationRotateLeft) << 127;
    QTest::newRow("254 is 2 left") << 0xFE << int(QLuEvent::EV_GuiOperationRotateLeft) << 2;
    QTest::newRow("255 is 1 left") << 0xFF << int(QLuEvent::EV_GuiOperationRotateLeft) << 1;
}

void EmibFramesTest::turnDecoding()
{
    QFETCH(int, value);
    QFETCH(int, type);
    QFETCH(int, count);
    QLuEMIBFrameInterpreter interpreter(nullptr, s_ucOwn);
    interpreter.setDrehDrueckAddress(s_ucKnob);
    Collector collector(interpreter);
    // Index 3 is the one for turning; the value byte is added below.
    QByteArray payload = hex("00 00 03");
    payload.append(char(value));
    interpreter.slotEmpfange(frame(0xB2, s_iKnobSrc, 0xF5, payload));
    // Each step is an event of its own with steps=1, so 0x7F gives 127 events and not one event
    // with 127 steps. The value 0 gives a single stop, which has no steps to check.
    QCOMPARE(int(collector.events.size()), count);
    for (const auto& p : collector.events) {
        QCOMPARE(int(p->type()), type);
        if (type != QLuEvent::EV_GuiOperationRotateStop)
            QVERIFY(describe(p.get()).endsWith(QLatin1String(" steps=1")));
    }
}

void EmibFramesTest::laterAddressReplacesEarlier()
{
    QLuEMIBFrameInterpreter interpreter(nullptr, s_ucOwn);
    Collector collector(interpreter);
    // The first frame comes from 0x31, the address that has been replaced, and must be dropped.
    // Two events would mean that the second call had added an address instead of replacing it.
    interpreter.setBAUAddress(0x30);
    interpreter.setBAUAddress(s_ucBAU);
    interpreter.slotEmpfange(frame(0xB2, 0x31, 0xF5, hex("00 02 01 01")));
    interpreter.slotEmpfange(frame(0xB2, s_iBAUSrc, 0xF5, hex("00 02 01 01")));
    QCOMPARE(collector.descriptions(), QStringList{QStringLiteral("1704 ch=2 idx=1 s=00 v=01")});
}

QTEST_GUILESS_MAIN(EmibFramesTest)
#include "tst_emibframes.moc"

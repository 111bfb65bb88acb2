/*
 * Checks which bytes a QI2CDPT_WriteResponse makes of a QVariant for a given data point type, and
 * what it logs on the way. Each test builds events directly and then reads their getters; where
 * log records matter, it takes a LogCapture mark first and counts what was written since. A table
 * of rows drives the conversion check, while two smaller tests cover the plain fields and the
 * record for an unsupported type. There is no main here: the area's main installs LogCapture,
 * calls runWriteResponseTests and adds the result to its exit code.
 */
#include <QTest>

#include <limits>

#include "core/LuObject.h"
#include "ipc/events/LuDataPointEvents.h"
#include "support/LogCapture.h"

namespace {
// Takes int, not char, so that rows can write 0xFF: in a braced list of signed char that would be
// a narrowing error.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Expected image of a text value: Latin-1 bytes filled up with zeros to 14, so "abc" gives 61 62
// 63 and eleven zeros. leftJustified does not shorten here, which is why the rows for cut texts
// spell out their 14 bytes themselves.
QByteArray textBytes(const char* latin1)
{
    return QByteArray(latin1).leftJustified(14, '\0');
}
}

class WriteResponseTest : public QObject
{
    Q_OBJECT

private slots:
    void conversion_data();
    void conversion();
    void fieldsAndFlags();
    void wrongTypeIsLogged();
};

// Each row is one run of conversion(). The type held in the QVariant is part of the case: the u8
// rows alone pass unsigned, signed, text, bool and double.
void WriteResponseTest::conversion_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("dptTyp");
    QTest::addColumn<QByteArray>("expected");
    // A row with ok false expects an empty array, because a failed conversion must leave no data
    // behind.
    QTest::addColumn<bool>("ok");
    // True where an integer type moves the value to its nearest limit and a warning is due; ok
    // stays true there. Texts that are cut and floats that hit their limit expect no warning, so
    // they carry false.
    QTest::addColumn<bool>("bounded");

    QTest::newRow("u8 0") << QVariant(0u) << int(eDPT_u8_t) << bytes({0x00}) << true << false;
    QTest::newRow("u8 255") << QVariant(255u) << int(eDPT_u8_t) << bytes({0xFF}) << true << false;
    // Limited, not truncated: keeping only the low byte of 300 would give 44 (0x2C) instead of
    // 255.
    QTest::newRow("u8 300 bounded") << QVariant(300) << int(eDPT_u8_t) << bytes({0xFF}) << true << true;
    QTest::newRow("u8 -1 bounded") << QVariant(-1) << int(eDPT_u8_t) << bytes({0x00}) << true << true;
    QTest::newRow("u8 text number") << QVariant(QStringLiteral("42")) << int(eDPT_u8_t) << bytes({0x2A}) << true
                                    << false;
    QTest::newRow("u8 text") << QVariant(QStringLiteral("x")) << int(eDPT_u8_t) << QByteArray() << false << false;
    QTest::newRow("u8 bool") << QVariant(true) << int(eDPT_u8_t) << bytes({0x01}) << true << false;
    QTest::newRow("u8 double rounded") << QVariant(2.6) << int(eDPT_u8_t) << bytes({0x03}) << true << false;
    // 1e30 fits no 64-bit integer, and converting such a double to one is undefined in C++, so the
    // limit has to be applied while the value is still a double.
    QTest::newRow("u8 huge double bounded") << QVariant(1e30) << int(eDPT_u8_t) << bytes({0xFF}) << true << true;
    // NaN compares false with both limits, so there is no nearest one to move to and the
    // conversion has to fail.
    QTest::newRow("u8 NaN") << QVariant(qQNaN()) << int(eDPT_u8_t) << QByteArray() << false << false;
    QTest::newRow("i8 huge negative double bounded")
        << QVariant(-1e30) << int(eDPT_i8_t) << bytes({0x80}) << true << true;
    // Read as a signed 64-bit number this value would be -1 and end at 0; the expected FF FF shows
    // that it stays unsigned until it is limited.
    QTest::newRow("u16 unsigned 64-bit max bounded")
        << QVariant(quint64(18446744073709551615ULL)) << int(eDPT_u16_t) << bytes({0xFF, 0xFF}) << true << true;
    // The raw byte passes unchanged, with no conversion from or to percent.
    QTest::newRow("scaling 128") << QVariant(128u) << int(eDPT_Scaling) << bytes({0x80}) << true << false;
    // The top bit must survive next to the number in the low bits: 0x85 stays 0x85. The limit is
    // therefore the full byte, as the 300 in the next row shows.
    QTest::newRow("scene learn bit") << QVariant(0x85u) << int(eDPT_Scene_Control) << bytes({0x85}) << true << false;
    QTest::newRow("scene 300 bounded") << QVariant(300) << int(eDPT_Scene_Control) << bytes({0xFF}) << true << true;
    QTest::newRow("i8 -1") << QVariant(-1) << int(eDPT_i8_t) << bytes({0xFF}) << true << false;
    QTest::newRow("i8 -128") << QVariant(-128) << int(eDPT_i8_t) << bytes({0x80}) << true << false;
    QTest::newRow("i8 127") << QVariant(127) << int(eDPT_i8_t) << bytes({0x7F}) << true << false;
    QTest::newRow("i8 200 bounded") << QVariant(200) << int(eDPT_i8_t) << bytes({0x7F}) << true << true;
    QTest::newRow("i8 -129 bounded") << QVariant(-129) << int(eDPT_i8_t) << bytes({0x80}) << true << true;
    // High byte first: 258 = 1 * 256 + 2 gives 01 02.
    QTest::newRow("u16 258") << QVariant(258u) << int(eDPT_u16_t) << bytes({0x01, 0x02}) << true << false;
    QTest::newRow("u16 65535") << QVariant(65535u) << int(eDPT_u16_t) << bytes({0xFF, 0xFF}) << true << false;
    QTest::newRow("u16 70000 bounded") << QVariant(70000u) << int(eDPT_u16_t) << bytes({0xFF, 0xFF}) << true << true;
    QTest::newRow("u16 text") << QVariant(QStringLiteral("x")) << int(eDPT_u16_t) << QByteArray() << false << false;
    QTest::newRow("i16 -2") << QVariant(-2) << int(eDPT_i16_t) << bytes({0xFF, 0xFE}) << true << false;
    QTest::newRow("i16 -32768") << QVariant(-32768) << int(eDPT_i16_t) << bytes({0x80, 0x00}) << true << false;
    QTest::newRow("i16 40000 bounded") << QVariant(40000) << int(eDPT_i16_t) << bytes({0x7F, 0xFF}) << true << true;
    QTest::newRow("i16 -40000 bounded") << QVariant(-40000) << int(eDPT_i16_t) << bytes({0x80, 0x00}) << true << true;
    QTest::newRow("u32 max") << QVariant(4294967295u) << int(eDPT_u32_t) << bytes({0xFF, 0xFF, 0xFF, 0xFF}) << true
                             << false;
    QTest::newRow("u32 -5 bounded") << QVariant(-5) << int(eDPT_u32_t) << bytes({0x00, 0x00, 0x00, 0x00}) << true
                                    << true;
    QTest::newRow("u32 5e9 bounded") << QVariant(qlonglong(5000000000LL)) << int(eDPT_u32_t)
                                     << bytes({0xFF, 0xFF, 0xFF, 0xFF}) << true << true;
    // The text exceeds 2^64 - 1, so it yields no integer that could be limited, and the conversion
    // fails. The text in the next row is exactly 2^64 - 1, still readable as unsigned, and ends at
    // the 32-bit maximum with a warning.
    QTest::newRow("u32 beyond 64 bits") << QVariant(QStringLiteral("99999999999999999999")) << int(eDPT_u32_t)
                                        << QByteArray() << false << false;
    QTest::newRow("u32 text beyond signed 64 bits")
        << QVariant(QStringLiteral("18446744073709551615")) << int(eDPT_u32_t) << bytes({0xFF, 0xFF, 0xFF, 0xFF})
        << true << true;
    QTest::newRow("i32 -2") << QVariant(-2) << int(eDPT_i32_t) << bytes({0xFF, 0xFF, 0xFF, 0xFE}) << true << false;
    QTest::newRow("i32 min") << QVariant(std::numeric_limits<qint32>::min()) << int(eDPT_i32_t)
                             << bytes({0x80, 0x00, 0x00, 0x00}) << true << false;
    QTest::newRow("i32 3e9 bounded") << QVariant(qlonglong(3000000000LL)) << int(eDPT_i32_t)
                                     << bytes({0x7F, 0xFF, 0xFF, 0xFF}) << true << true;
    QTest::newRow("switch true") << QVariant(true) << int(eDPT_Switch) << bytes({0x01}) << true << false;
    QTest::newRow("switch false") << QVariant(false) << int(eDPT_Switch) << bytes({0x00}) << true << false;
    // A nonzero number counts as on. 7 becomes 1 without a warning, as this is no limiting.
    QTest::newRow("switch 7") << QVariant(7) << int(eDPT_Switch) << bytes({0x01}) << true << false;
    QTest::newRow("text abc") << QVariant(QStringLiteral("abc")) << int(eDPT_Text) << textBytes("abc") << true << false;
    QTest::newRow("text empty") << QVariant(QString()) << int(eDPT_Text) << textBytes("") << true << false;
    QTest::newRow("text 20 characters cut") << QVariant(QStringLiteral("ABCDEFGHIJKLMNOPQRST")) << int(eDPT_Text)
                                            << QByteArray("ABCDEFGHIJKLMN") << true << false;
    QTest::newRow("text latin-1") << QVariant(QStringLiteral("\u00E9")) << int(eDPT_Text) << textBytes("\xE9") << true
                                  << false;
    // The euro sign has no Latin-1 code and turns into '?', yet the conversion still succeeds.
    QTest::newRow("text unmappable") << QVariant(QStringLiteral("\u20AC")) << int(eDPT_Text) << textBytes("?") << true
                                     << false;
    // Fifteen characters, but 22 bytes in UTF-8: the cut must count characters, or fewer than 14
    // would remain. The expected literal is split because the escape \xDF would otherwise swallow
    // the hex digits "abcdef" after it.
    QTest::newRow("text cut by characters")
        << QVariant(QStringLiteral("\u00E4\u00F6\u00FC\u00C4\u00D6\u00DC\u00DFabcdefgh")) << int(eDPT_Text)
        << QByteArray("\xE4\xF6\xFC\xC4\xD6\xDC\xDF"
                      "abcdefg")
        << true << false;
    // The two bytes hold a sign bit, a 4-bit exponent E and an 11-bit mantissa M, with the value
    // 0.01 * M * 2^E. 0C 1A has E = 1 and M = 1050, so 0.01 * 1050 * 2 = 21.
    QTest::newRow("knx float 21") << QVariant(21.0) << int(eDPT_KNX_Float) << bytes({0x0C, 0x1A}) << true << false;
    // The mantissa is two's complement together with the sign bit: 0x79C = 1948, minus 2048 gives
    // -100, which is -1.00 at E = 0.
    QTest::newRow("knx float -1") << QVariant(-1.0) << int(eDPT_KNX_Float) << bytes({0x87, 0x9C}) << true << false;
    QTest::newRow("knx float int 100") << QVariant(100) << int(eDPT_KNX_Float) << bytes({0x1C, 0xE2}) << true << false;
    // Ends at the largest encodable value, 0.01 * 2047 * 2^15 = 670760.96, which the next row
    // passes in exactly. The negative end is 0.01 * -2048 * 2^15 = -671088.64.
    QTest::newRow("knx float 1e9") << QVariant(1e9) << int(eDPT_KNX_Float) << bytes({0x7F, 0xFF}) << true << false;
    QTest::newRow("knx float 670760.96") << QVariant(670760.96) << int(eDPT_KNX_Float) << bytes({0x7F, 0xFF}) << true
                                         << false;
    QTest::newRow("knx float -1e9") << QVariant(-1e9) << int(eDPT_KNX_Float) << bytes({0xF8, 0x00}) << true << false;
    QTest::newRow("knx float NaN") << QVariant(qQNaN()) << int(eDPT_KNX_Float) << QByteArray() << false << false;
    QTest::newRow("knx float text") << QVariant(QStringLiteral("x")) << int(eDPT_KNX_Float) << QByteArray() << false
                                    << false;
    QTest::newRow("float 1.5") << QVariant(1.5) << int(eDPT_Float) << bytes({0x3F, 0xC0, 0x00, 0x00}) << true << false;
    QTest::newRow("float -2") << QVariant(-2.0) << int(eDPT_Float) << bytes({0xC0, 0x00, 0x00, 0x00}) << true << false;
    QTest::newRow("float 0.1 rounded") << QVariant(0.1) << int(eDPT_Float) << bytes({0x3D, 0xCC, 0xCC, 0xCD}) << true
                                       << false;
    // Ends at the largest finite single value; a plain cast could give infinity.
    QTest::newRow("float beyond single range")
        << QVariant(1e39) << int(eDPT_Float) << bytes({0x7F, 0x7F, 0xFF, 0xFF}) << true << false;
    QTest::newRow("time invalid") << QVariant(QDateTime()) << int(eDPT_Time) << QByteArray() << false << false;
    QTest::newRow("date invalid") << QVariant(QDate()) << int(eDPT_Date) << QByteArray() << false << false;
    QTest::newRow("datetime text") << QVariant(QStringLiteral("x")) << int(eDPT_DateTime) << QByteArray() << false
                                   << false;
    QTest::newRow("float NaN") << QVariant(qQNaN()) << int(eDPT_Float) << QByteArray() << false << false;
    // The first byte packs the weekday into the upper three bits and the hour into the lower five.
    // 28 February 2024 is a Wednesday: 3 * 32 + 13 = 0x6D.
    QTest::newRow("time") << QVariant(QDateTime(QDate(2024, 2, 28), QTime(13, 45, 30))) << int(eDPT_Time)
                          << bytes({0x6D, 0x2D, 0x1E}) << true << false;
    // Day, month and two-digit year: 2024 becomes 24 (0x18), and 1999 in the next row 99 (0x63).
    QTest::newRow("date leap day") << QVariant(QDate(2024, 2, 29)) << int(eDPT_Date) << bytes({0x1D, 0x02, 0x18})
                                   << true << false;
    QTest::newRow("date 1999") << QVariant(QDate(1999, 12, 31)) << int(eDPT_Date) << bytes({0x1F, 0x0C, 0x63}) << true
                               << false;
    // The year counts from 1900 here: 2024 - 1900 = 124 = 0x7C. The hour byte is plain 13, without
    // the weekday that eDPT_Time adds.
    QTest::newRow("datetime") << QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 30))) << int(eDPT_DateTime)
                              << bytes({0x7C, 0x02, 0x1D, 0x0D, 0x2D, 0x1E, 0x24, 0x00}) << true << false;
    // 5 converts for the integer types, so in this row and the next the failure comes from the
    // type alone.
    QTest::newRow("control dimming") << QVariant(5u) << int(eDPT_Control_Dimming) << QByteArray() << false << false;
    QTest::newRow("type 15") << QVariant(5u) << 15 << QByteArray() << false << false;
}

void WriteResponseTest::conversion()
{
    QFETCH(QVariant, value);
    QFETCH(int, dptTyp);
    QFETCH(QByteArray, expected);
    QFETCH(bool, ok);
    QFETCH(bool, bounded);

    // Taken before the event is built, so that records of earlier rows do not count.
    const qint64 markNumber = LogCapture::mark();
    const QI2CDPT_WriteResponse event(value, DPTTyp_t(dptTyp), 4, 7, QLuEvent::EV_I2C_SERVICE_WRITE,
                                      EMIB::eDptOpFlagWrite);
    QCOMPARE(event.getData(), expected);
    QCOMPARE(event.boIsOk(), ok);

    QString dumpText;
    // The record shows the value as passed in, not as limited: for 300 as u8 it says '300' with
    // the dump of FF. arg() with several strings replaces in one pass, so a percent sign inside
    // the value does no harm.
    const QString record = QStringLiteral("QI2CDPT_WriteResponse: Dpt-Event %1: Ch: 4, Idx: 7, Typ: %2, Wert: '%3' "
                                          "(Dump: %4)")
                               .arg(ok ? QStringLiteral("created") : QStringLiteral("creating failed"),
                                    DPTTypToName(DPTTyp_t(dptTyp)), value.toString(), hexDump(dumpText, expected));
    QCOMPARE(LogCapture::count(markNumber, enLogItemDpt, ok ? enLogModeNormal : enLogModeError, record), 1);
    // Only the start of the warning is compared, which leaves its remaining wording free. Rows
    // that are not bounded must have none.
    QCOMPARE(LogCapture::countStartingWith(markNumber, enLogItemDpt, enLogModeWarning,
                                           QStringLiteral("QI2CDPT_WriteResponse: value ")),
             bounded ? 1 : 0);
}

void WriteResponseTest::fieldsAndFlags()
{
    const EMIB::DPTOperationFlags flags = EMIB::eDptOpFlagWrite | EMIB::eDptOpFlagExtra;
    const QI2CDPT_WriteResponse event(QVariant(21.0), eDPT_KNX_Float, 200, 255, QLuEvent::EV_I2C_SERVICE_RESPONSE,
                                      flags);
    // 200 and 255 lie above 127 and would come back negative from a signed byte.
    QCOMPARE(event.u8GetChannel(), u8_t(200));
    QCOMPARE(event.u8GetDptIndex(), u8_t(255));
    QCOMPARE(int(event.type()), 1605);
    QCOMPARE(event.getDptTyp(), eDPT_KNX_Float);
    QCOMPARE(event.getFlags(), flags);
    QVERIFY(event.getFlags().testFlag(EMIB::eDptOpFlagExtra));
    QVERIFY(!event.getFlags().testFlag(EMIB::eDptOpFlagConfirmed));
    // Not passed to the constructor, so this is the event's default.
    QCOMPARE(event.getHopeCounter(), u8_t(2));
    QCOMPARE(event.name(), QStringLiteral("QI2CDPT_WriteResponse"));
    // The numbers are pinned as separate bits, so that flags can be combined and tested one by
    // one.
    QCOMPARE(int(EMIB::eDptOpFlagWrite), 1);
    QCOMPARE(int(EMIB::eDptOpFlagTransmit), 2);
    QCOMPARE(int(EMIB::eDptOpFlagConfirmed), 4);
    QCOMPARE(int(EMIB::eDptOpFlagExtra), 8);
}

// An unsupported type gets an extra error under enLogItemEvent, besides the record under
// enLogItemDpt that conversion() checks.
void WriteResponseTest::wrongTypeIsLogged()
{
    const qint64 markNumber = LogCapture::mark();
    const QI2CDPT_WriteResponse event(QVariant(5u), eDPT_Control_Dimming, 1, 2, QLuEvent::EV_I2C_SERVICE_WRITE, {});
    QVERIFY(!event.boIsOk());
    QCOMPARE(LogCapture::count(markNumber, enLogItemEvent, enLogModeError,
                               QStringLiteral("QI2CDPT_WriteResponse: wrong DPTTyp 29")),
             1);
    // A failed conversion is no wrong type.
    const qint64 secondMark = LogCapture::mark();
    // u16 is supported and only the text is unusable, so the wrong-type record must stay away.
    const QI2CDPT_WriteResponse failed(QVariant(QStringLiteral("x")), eDPT_u16_t, 1, 2, QLuEvent::EV_I2C_SERVICE_WRITE,
                                       {});
    QCOMPARE(LogCapture::countStartingWith(secondMark, enLogItemEvent, enLogModeError,
                                           QStringLiteral("QI2CDPT_WriteResponse: wrong DPTTyp")),
             0);
}

// qExec returns the number of failed tests, which lets main add up the areas.
int runWriteResponseTests(int argc, char** argv)
{
    WriteResponseTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_writeresponse.moc"

/*
 * Pins down the exact bits that the codec's free functions produce for KNX data points: 16-bit
 * floats, values held in variants, and the byte forms of times and dates. Float rows compare raw
 * words in both directions, so rounding and saturation are fixed along with plain values. The date
 * and time rows compare whole byte arrays, and a last test checks that old buffer content is
 * dropped. The tests share no state, so each can run alone.
 */
#include <QTest>

#include "ipc/value/LuDPTCodec.h"

// Qt Test runs a slot once per row of the slot with the same name plus "_data", or once if there
// is none. Renaming one of a pair alone cuts the test off from its rows.
class DptCodecTest : public QObject
{
    Q_OBJECT

private slots:
    void knxFloatFromDouble_data();
    void knxFloatFromDouble();
    void encodeKnxFloatRefusesNaN();
    void encodeKnxFloatMantissa_data();
    void encodeKnxFloatMantissa();
    void decodeKnxFloat_data();
    void decodeKnxFloat();
    void roundToDecimals_data();
    void roundToDecimals();
    void variantFromU16ByType();
    void u16FromVariantByType_data();
    void u16FromVariantByType();
    void encodeKnxTime_data();
    void encodeKnxTime();
    void encodeKnxDate_data();
    void encodeKnxDate();
    void encodeKnxDateTime_data();
    void encodeKnxDateTime();
    void encodersReplaceOldContent();
};

void DptCodecTest::knxFloatFromDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("raw");
    QTest::newRow("0") << 0.0 << 0x0000;
    QTest::newRow("0.01") << 0.01 << 0x0001;
    QTest::newRow("-0.01") << -0.01 << 0x87FF;
    QTest::newRow("1") << 1.0 << 0x0064;
    QTest::newRow("-1") << -1.0 << 0x879C;
    QTest::newRow("20.47") << 20.47 << 0x07FF;
    QTest::newRow("20.48") << 20.48 << 0x0C00;
    QTest::newRow("-20.48") << -20.48 << 0x8000;
    QTest::newRow("-20.49") << -20.49 << 0x8BFF;
    // The raw word holds a sign bit, four exponent bits and eleven mantissa bits, counting
    // hundredths. 21.0 is 2100, too big for the mantissa's 2047, so it is halved to 1050 (0x41A)
    // with exponent 1: 0x0C1A.
    QTest::newRow("21") << 21.0 << 0x0C1A;
    QTest::newRow("100") << 100.0 << 0x1CE2;
    QTest::newRow("-100") << -100.0 << 0x9B1E;
    QTest::newRow("25.5") << 25.5 << 0x0CFB;
    // 4097 halved once is 2048, still one too many, so a second halving gives 1024 with exponent
    // 2. This reads back as 40.96.
    QTest::newRow("40.97") << 40.97 << 0x1400;
    QTest::newRow("0.005 truncated") << 0.005 << 0x0000;
    QTest::newRow("0.019 truncated") << 0.019 << 0x0001;
    // The cut to whole hundredths goes toward zero, here to -1, unlike the later halving, which
    // rounds down.
    QTest::newRow("-0.019 truncated") << -0.019 << 0x87FF;
    // Decimal hundredths that binary doubles hold a hair low are not cut.
    QTest::newRow("1.15") << 1.15 << 0x0073;
    QTest::newRow("-1.15") << -1.15 << 0x878D;
    // -27300 over 16 is -1706.25 and becomes -1707, read back as -273.12. The positive twin
    // becomes 1706, read back as 272.96.
    QTest::newRow("-273 away from zero") << -273.0 << 0xA155;
    QTest::newRow("273 toward zero") << 273.0 << 0x26AA;
    // The top of the range and everything above it is 0x7FFF, "no value" to the receivers.
    QTest::newRow("670433.28") << 670433.28 << 0x7FFE;
    QTest::newRow("670760.96") << 670760.96 << 0x7FFF;
    QTest::newRow("1e9") << 1e9 << 0x7FFF;
    QTest::newRow("infinity") << qInf() << 0x7FFF;
    QTest::newRow("-671088.64") << -671088.64 << 0xF800;
    QTest::newRow("-1e9") << -1e9 << 0xF800;
    QTest::newRow("NaN as minimum") << qQNaN() << 0xF800;
}

void DptCodecTest::knxFloatFromDouble()
{
    QFETCH(double, value);
    QFETCH(int, raw);
    // The leading :: is needed because the slot has the same name as the function and would hide
    // it.
    QCOMPARE(int(::knxFloatFromDouble(value)), raw);
}

void DptCodecTest::encodeKnxFloatRefusesNaN()
{
    const double nan = qQNaN();
    // A recognisable start value shows that a refused NaN leaves the output untouched.
    // knxFloatFromDouble instead turns NaN into 0xF800.
    u16_t result = 0x1234;
    QCOMPARE(encodeKnxFloat(&nan, &result), 1);
    QCOMPARE(result, u16_t(0x1234));
    const double value = 21.0;
    QCOMPARE(encodeKnxFloat(&value, &result), 0);
    QCOMPARE(result, u16_t(0x0C1A));
}

void DptCodecTest::encodeKnxFloatMantissa_data()
{
    QTest::addColumn<int>("hundredths");
    QTest::addColumn<int>("raw");
    QTest::newRow("2047") << 2047 << 0x07FF;
    QTest::newRow("2048") << 2048 << 0x0C00;
    QTest::newRow("-2048") << -2048 << 0x8000;
    QTest::newRow("-2049") << -2049 << 0x8BFF;
    QTest::newRow("-1") << -1 << 0x87FF;
    // Both limits use exponent 15, a factor of 32768. Mantissa 2047 is left out here since it
    // would give 0x7FFF.
    QTest::newRow("largest") << 2046 * 32768 << 0x7FFE;
    QTest::newRow("smallest") << -2048 * 32768 << 0xF800;
}

void DptCodecTest::encodeKnxFloatMantissa()
{
    QFETCH(int, hundredths);
    QFETCH(int, raw);
    QCOMPARE(int(::encodeKnxFloatMantissa(hundredths)), raw);
}

void DptCodecTest::decodeKnxFloat_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<double>("value");
    QTest::newRow("0x0C1A") << 0x0C1A << 21.0;
    QTest::newRow("0x879C") << 0x879C << -1.0;
    QTest::newRow("0xF800") << 0xF800 << -671088.64;
    QTest::newRow("0x8BFF") << 0x8BFF << -20.5;
    QTest::newRow("0x1400") << 0x1400 << 40.96;
    QTest::newRow("0xA155") << 0xA155 << -273.12;
    QTest::newRow("0x26AA") << 0x26AA << 272.96;
    QTest::newRow("0x7FFE") << 0x7FFE << 670433.28;
    // The decoder gives 0x7FFF no special treatment: 2047 * 32768 hundredths comes out as an
    // ordinary number.
    QTest::newRow("0x7FFF plain") << 0x7FFF << 670760.96;
    QTest::newRow("0x0001") << 0x0001 << 0.01;
}

void DptCodecTest::decodeKnxFloat()
{
    QFETCH(int, raw);
    QFETCH(double, value);
    // QCOMPARE compares doubles with a relative tolerance, so binary rounding noise does not fail
    // a row.
    QCOMPARE(::decodeKnxFloat(u16_t(raw)), value);
}

void DptCodecTest::roundToDecimals_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("expected");
    QTest::newRow("3.14159 2") << 3.14159 << 2 << 3.14;
    QTest::newRow("half up") << 2.5 << 0 << 3.0;
    // Ties go up toward positive infinity, not away from zero, so -2.5 becomes -2.
    QTest::newRow("negative half up") << -2.5 << 0 << -2.0;
    QTest::newRow("3.145 1") << 3.16 << 1 << 3.2;
    QTest::newRow("0 decimals") << 7.4 << 0 << 7.0;
}

void DptCodecTest::roundToDecimals()
{
    QFETCH(double, x);
    QFETCH(int, n);
    QFETCH(double, expected);
    QCOMPARE(::roundToDecimals(x, n), expected);
}

void DptCodecTest::variantFromU16ByType()
{
    const QVariant knx = ::variantFromU16ByType(eDPT_KNX_Float, 0x013A, 2);
    QCOMPARE(knx.typeId(), int(QMetaType::Double));
    QCOMPARE(knx.toDouble(), 3.14);
    const QVariant on = ::variantFromU16ByType(eDPT_Switch, 5, 2);
    QCOMPARE(on.typeId(), int(QMetaType::Bool));
    QCOMPARE(on.toBool(), true);
    QCOMPARE(::variantFromU16ByType(eDPT_Switch, 0, 2).toBool(), false);
    const QVariant number = ::variantFromU16ByType(eDPT_u16_t, 0x0102, 2);
    QCOMPARE(number.typeId(), int(QMetaType::UInt));
    QCOMPARE(number.toUInt(), 258u);
}

void DptCodecTest::u16FromVariantByType_data()
{
    QTest::addColumn<int>("dptTyp");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("raw");
    // Only the low 16 bits remain: 70000 - 65536 = 4464. The u8 row below is not cut to eight
    // bits.
    QTest::newRow("u16 70000 low bits") << int(eDPT_u16_t) << QVariant(70000u) << 4464;
    QTest::newRow("u8 258") << int(eDPT_u8_t) << QVariant(258u) << 258;
    QTest::newRow("knx 21") << int(eDPT_KNX_Float) << QVariant(21.0) << 0x0C1A;
    QTest::newRow("knx 1e9") << int(eDPT_KNX_Float) << QVariant(1e9) << 0x7FFF;
    QTest::newRow("switch true") << int(eDPT_Switch) << QVariant(true) << 1;
    QTest::newRow("switch 0") << int(eDPT_Switch) << QVariant(0) << 0;
}

void DptCodecTest::u16FromVariantByType()
{
    QFETCH(int, dptTyp);
    QFETCH(QVariant, value);
    QFETCH(int, raw);
    QCOMPARE(int(::u16FromVariantByType(DPTTyp_t(dptTyp), value)), raw);
}

void DptCodecTest::encodeKnxTime_data()
{
    QTest::addColumn<QDateTime>("dt");
    QTest::addColumn<QByteArray>("expected");
    // The first byte carries the weekday, Monday 1 to Sunday 7, above five hour bits: 3 * 32 + 13
    // = 0x6D.
    QTest::newRow("Wednesday 13:45:30") << QDateTime(QDate(2024, 2, 28), QTime(13, 45, 30))
                                        << QByteArray("\x6D\x2D\x1E");
    QTest::newRow("Sunday 23:59:59") << QDateTime(QDate(2024, 3, 3), QTime(23, 59, 59)) << QByteArray("\xF7\x3B\x3B");
    // The explicit length keeps the zero bytes, at which the array would otherwise end.
    QTest::newRow("Monday midnight") << QDateTime(QDate(2024, 3, 4), QTime(0, 0, 0)) << QByteArray("\x20\x00\x00", 3);
}

void DptCodecTest::encodeKnxTime()
{
    QFETCH(QDateTime, dt);
    QFETCH(QByteArray, expected);
    QByteArray out;
    ::encodeKnxTime(out, dt);
    QCOMPARE(out, expected);
}

void DptCodecTest::encodeKnxDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("2024-02-29") << QDate(2024, 2, 29) << QByteArray("\x1D\x02\x18");
    QTest::newRow("1999-12-31") << QDate(1999, 12, 31) << QByteArray("\x1F\x0C\x63");
    QTest::newRow("2000-01-01") << QDate(2000, 1, 1) << QByteArray("\x01\x01\x00", 3);
    // Years are limited to 1990 to 2089 before the last two digits are taken, so 1985 gives 90
    // (0x5A). Day and month stay as they are.
    QTest::newRow("1985 as 1990") << QDate(1985, 6, 15) << QByteArray("\x0F\x06\x5A");
    QTest::newRow("2100 as 2089") << QDate(2100, 1, 1) << QByteArray("\x01\x01\x59");
}

void DptCodecTest::encodeKnxDate()
{
    QFETCH(QDate, date);
    QFETCH(QByteArray, expected);
    QByteArray out;
    ::encodeKnxDate(out, date);
    QCOMPARE(out, expected);
}

void DptCodecTest::encodeKnxDateTime_data()
{
    QTest::addColumn<QDateTime>("dt");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("2024-02-29 13:45:30") << QDateTime(QDate(2024, 2, 29), QTime(13, 45, 30))
                                         << QByteArray("\x7C\x02\x1D\x0D\x2D\x1E\x24\x00", 8);
    // The year byte counts from 1900 and wraps: 2156 gives 256, stored as 0. The hour byte has no
    // weekday bits here, unlike in encodeKnxTime.
    QTest::newRow("2156 modulo 256") << QDateTime(QDate(2156, 1, 2), QTime(3, 4, 5))
                                     << QByteArray("\x00\x01\x02\x03\x04\x05\x24\x00", 8);
    QTest::newRow("1900") << QDateTime(QDate(1900, 12, 31), QTime(0, 0, 0))
                          << QByteArray("\x00\x0C\x1F\x00\x00\x00\x24\x00", 8);
}

void DptCodecTest::encodeKnxDateTime()
{
    QFETCH(QDateTime, dt);
    QFETCH(QByteArray, expected);
    QByteArray out;
    ::encodeKnxDateTime(out, dt);
    QCOMPARE(out, expected);
}

void DptCodecTest::encodersReplaceOldContent()
{
    // Ten old bytes are longer than any result, so both appending and overwriting only the front
    // would show in the size. The buffer is refilled before each encoder.
    QByteArray out("0123456789");
    ::encodeKnxTime(out, QDateTime(QDate(2024, 2, 28), QTime(13, 45, 30)));
    QCOMPARE(out.size(), 3);
    out = "0123456789";
    ::encodeKnxDate(out, QDate(2024, 2, 29));
    QCOMPARE(out.size(), 3);
    out = "0123456789";
    ::encodeKnxDateTime(out, QDateTime(QDate(2024, 2, 29), QTime(13, 45, 30)));
    QCOMPARE(out.size(), 8);
}

// Starts without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(DptCodecTest)

#include "tst_dptcodec.moc"

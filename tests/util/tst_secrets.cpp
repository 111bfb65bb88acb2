// The masking of the two secrets in dumps: the PIN of the PIN-code record and the key of an
// A_Authorize_Request, each at the offset where the bytes carry its record or frame, and with
// either the checksum that ends the bytes, which was computed from it.
#include <QtTest>

#include "util/LuSecrets.h"

namespace {
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// A_Authorize_Request of the key 12345678 as the display sends it.
const QByteArray cAuthorize = hex("41000000000000000603D10012345678");
// A DataIO frame with the PIN-code record (PIN 1234) behind primitive, channel and index.
const QByteArray cPinFrame = hex("BC21F5000A000800C004123403010200ABCD");
}

class TestSecrets : public QObject
{
    Q_OBJECT
private slots:
    void maskSecrets_data();
    void maskSecrets();
    void maskedHex_data();
    void maskedHex();
    void hiddenHex();
};

void TestSecrets::maskSecrets_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("cemi");
    QTest::addColumn<int>("checksum");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("authorisation") << cAuthorize << -1 << 0 << 0 << hex("41000000000000000603D100FFFFFFFF");
    QTest::newRow("authorisation received")
        << hex("89000000000000000603D10012345678") << -1 << 0 << 0 << hex("89000000000000000603D100FFFFFFFF");
    QTest::newRow("authorisation behind a frame header") << hex("2011F40010") + cAuthorize
            + hex("ABCD") << -1 << 5 << 0 << hex("2011F40010") + hex("41000000000000000603D100FFFFFFFF") + hex("ABCD");
    QTest::newRow("authorisation at another offset than told") << cAuthorize << -1 << 5 << 0 << cAuthorize;
    QTest::newRow("no cEMI frame told") << cAuthorize << 0 << -1 << 0 << cAuthorize;
    QTest::newRow("cut after two key bytes")
        << cAuthorize.left(14) << -1 << 0 << 0 << hex("41000000000000000603D100FFFF");
    QTest::newRow("cut in the APCI") << cAuthorize.left(10) << -1 << 0 << 0 << cAuthorize.left(10);
    QTest::newRow("authorisation response")
        << hex("89000000000000000203D203") << -1 << 0 << 0 << hex("89000000000000000203D203");
    QTest::newRow("property write") << hex("41000000000000000603D70012345678") << -1 << 0 << 0
                                    << hex("41000000000000000603D70012345678");
    QTest::newRow("pin record and frame offsets")
        << hex("2011100102c0041234") << 5 << 0 << 0 << hex("2011100102c004ffff");
    QTest::newRow("pin record in a frame: the CRC hidden")
        << cPinFrame << 8 << 5 << 2 << hex("BC21F5000A000800C004FFFF03010200FFFF");
    QTest::newRow("authorisation in a frame: the CRC hidden") << hex("20BDF40010") + cAuthorize
            + hex("ABCD") << 8 << 5 << 2 << hex("20BDF40010") + hex("41000000000000000603D100FFFFFFFF") + hex("FFFF");
    QTest::newRow("frame without a secret: the CRC shown")
        << hex("BC21F5000A000800C007123403010200ABCD") << 8 << 5 << 2 << hex("BC21F5000A000800C007123403010200ABCD");
    QTest::newRow("empty") << QByteArray() << 0 << 0 << 0 << QByteArray();
}

void TestSecrets::maskSecrets()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, record);
    QFETCH(int, cemi);
    QFETCH(int, checksum);
    QFETCH(QByteArray, expected);
    QCOMPARE(::maskSecrets(bytes, sSecretOffsets_t(record, cemi, checksum)), expected);
    // The dump and the masked copy hide the same bytes.
    QCOMPARE(hiddenBytes(bytes, sSecretOffsets_t(record, cemi, checksum)).count(true),
             int(strMaskedHex(bytes, sSecretOffsets_t(record, cemi, checksum)).count(QStringLiteral("**"))));
}

void TestSecrets::maskedHex_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("cemi");
    QTest::addColumn<int>("maxCount");
    QTest::addColumn<QString>("expected");

    QTest::newRow("authorisation") << cAuthorize << -1 << 0 << 0
                                   << QStringLiteral("41 00 00 00 00 00 00 00 06 03 D1 00 ** ** ** **");
    QTest::newRow("cut in the key") << cAuthorize << -1 << 0 << 13
                                    << QStringLiteral("41 00 00 00 00 00 00 00 06 03 D1 00 **...");
    QTest::newRow("pin") << hex("c004123405") << 0 << -1 << 0 << QStringLiteral("C0 04 ** ** 05");
}

// A frame dumped in another form (stuffed for TCP) shows the hidden bytes it is told.
void TestSecrets::hiddenHex()
{
    QBitArray hidden(4);
    hidden.setBit(1);
    hidden.setBit(2);
    QCOMPARE(strHiddenHex(hex("021B0203"), hidden, true), QStringLiteral("02 ** ** 03"));
    QCOMPARE(strHiddenHex(hex("021B0203"), hidden, false, 2), QStringLiteral("02 **..."));
    QCOMPARE(strHiddenHex(hex("0AFF"), QBitArray(), true), QStringLiteral("0A FF"));
}

void TestSecrets::maskedHex()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, record);
    QFETCH(int, cemi);
    QFETCH(int, maxCount);
    QFETCH(QString, expected);
    QCOMPARE(strMaskedHex(bytes, sSecretOffsets_t(record, cemi), true, maxCount), expected);
}

QTEST_GUILESS_MAIN(TestSecrets)
#include "tst_secrets.moc"

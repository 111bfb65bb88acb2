// The masking of the two secrets in dumps: the PIN of the PIN-code record and the key of an
// A_Authorize_Request, each at the offset where the bytes carry its record or frame.
#include <QtTest>

#include "util/LuSecrets.h"

namespace {
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// A_Authorize_Request of the key 12345678 as the display sends it.
const QByteArray cAuthorize = hex("41000000000000000603D10012345678");
}

class TestSecrets : public QObject
{
    Q_OBJECT
private slots:
    void maskSecrets_data();
    void maskSecrets();
    void maskedHex_data();
    void maskedHex();
};

void TestSecrets::maskSecrets_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("cemi");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("authorisation") << cAuthorize << -1 << 0 << hex("41000000000000000603D100FFFFFFFF");
    QTest::newRow("authorisation received")
        << hex("89000000000000000603D10012345678") << -1 << 0 << hex("89000000000000000603D100FFFFFFFF");
    QTest::newRow("authorisation behind a frame header") << hex("2011F40010") + cAuthorize
            + hex("ABCD") << -1 << 5 << hex("2011F40010") + hex("41000000000000000603D100FFFFFFFF") + hex("ABCD");
    QTest::newRow("authorisation at another offset than told") << cAuthorize << -1 << 5 << cAuthorize;
    QTest::newRow("no cEMI frame told") << cAuthorize << 0 << -1 << cAuthorize;
    QTest::newRow("cut after two key bytes") << cAuthorize.left(14) << -1 << 0 << hex("41000000000000000603D100FFFF");
    QTest::newRow("cut in the APCI") << cAuthorize.left(10) << -1 << 0 << cAuthorize.left(10);
    QTest::newRow("authorisation response")
        << hex("89000000000000000203D203") << -1 << 0 << hex("89000000000000000203D203");
    QTest::newRow("property write") << hex("41000000000000000603D70012345678") << -1 << 0
                                    << hex("41000000000000000603D70012345678");
    QTest::newRow("pin record and frame offsets") << hex("2011100102c0041234") << 5 << 0 << hex("2011100102c004ffff");
    QTest::newRow("empty") << QByteArray() << 0 << 0 << QByteArray();
}

void TestSecrets::maskSecrets()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, record);
    QFETCH(int, cemi);
    QFETCH(QByteArray, expected);
    QCOMPARE(::maskSecrets(bytes, sSecretOffsets_t(record, cemi)), expected);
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

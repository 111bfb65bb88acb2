/*
 * Checks how QLuConfigBuilder lays out texts for a configuration block: the bytes it writes, the
 * offset at which each text starts, and the log entry that can go with a write. An offset is the
 * sum of the sizes of the texts written earlier, so the offset tests and the write tests rest on
 * one size rule: an optional two-byte mark, two bytes per UTF-16 unit and two zero bytes. The test
 * class keeps no state, so the tests do not depend on their order.
 */
#include <QDataStream>
#include <QTest>

#include "util/LuConfigBuilder.h"
#include "util/LuLog.h"

namespace {
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Returns the stream it was given, so it can wrap the argument of a write call. The stream is big
// endian for every mode, which means the low-byte-first output expected in modes 1 and 3 has to
// come from the builder.
QDataStream& openStream(QDataStream& stream)
{
    stream.setByteOrder(QDataStream::BigEndian);
    return stream;
}
}

// Qt Test runs the private slots in declaration order. A slot whose name adds _data fills a table,
// and its partner then runs once per row, reading the columns by name with QFETCH.
class TestConfigBuilder : public QObject
{
    Q_OBJECT
private slots:
    void properties_data();
    void properties();
    void writeTxt_data();
    void writeTxt();
    void twoTextsOffsets_data();
    void twoTextsOffsets();
    void fourTextForm();
    void reverseOrder();
    void slotOrderOffsetsIgnoreCount();
    void offsetForms();
    void twentyTexts();
    void calcTxtOffsetList_data();
    void calcTxtOffsetList();
    void getTextOffsetAndDevCfgSize();
    void writeTxtLog_data();
    void writeTxtLog();
    void writeTxtsLog();
    void writeTxtListLogReverse();
};

void TestConfigBuilder::properties_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("little");
    QTest::addColumn<bool>("bom");
    // The mode packs two choices: odd modes are little endian, and modes 0 and 1 put a byte order
    // mark before a text.
    QTest::newRow("0") << 0 << false << true;
    QTest::newRow("1") << 1 << true << true;
    QTest::newRow("2") << 2 << false << false;
    QTest::newRow("3") << 3 << true << false;
}

void TestConfigBuilder::properties()
{
    QFETCH(int, mode);
    QFETCH(bool, little);
    QFETCH(bool, bom);
    const QLuConfigBuilder builder(mode, 0, 5);
    QCOMPARE(builder.boLittleEndian(), little);
    QCOMPARE(builder.boWithBom(), bom);
    QVERIFY(!builder.boReverseOrder());
    QVERIFY(QLuConfigBuilder(mode, 1, 5).boReverseOrder());
}

void TestConfigBuilder::writeTxt_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // Two bytes of mark, two per character and two of zero terminator: "ab" takes 2 + 4 + 2 = 8
    // bytes in mode 0 and 6 in mode 2. An empty text still writes its terminator, so it takes up 4
    // or 2 bytes.
    QTest::newRow("mode 0 ab") << 0 << "ab" << hex("FE FF 00 61 00 62 00 00");
    QTest::newRow("mode 1 ab") << 1 << "ab" << hex("FF FE 61 00 62 00 00 00");
    QTest::newRow("mode 2 ab") << 2 << "ab" << hex("00 61 00 62 00 00");
    QTest::newRow("mode 3 ab") << 3 << "ab" << hex("61 00 62 00 00 00");
    QTest::newRow("mode 0 empty") << 0 << "" << hex("FE FF 00 00");
    QTest::newRow("mode 2 empty") << 2 << "" << hex("00 00");
    QTest::newRow("mode 0 umlaut") << 0 << QString::fromUtf8("ä") << hex("FE FF 00 E4 00 00");
    // A text that begins with a mark keeps it as the mark, or loses it without marks.
    QTest::newRow("mode 0 own mark") << 0 << QString(QChar(0xFEFF)) + "a" << hex("FE FF 00 61 00 00");
    QTest::newRow("mode 2 own mark") << 2 << QString(QChar(0xFEFF)) + "a" << hex("00 61 00 00");
}

void TestConfigBuilder::writeTxt()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    QLuConfigBuilder(mode, 0, 5).writeTxt(openStream(stream), text);
    QCOMPARE(out.toHex(' '), bytes.toHex(' '));
}

void TestConfigBuilder::twoTextsOffsets_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("second");
    QTest::addColumn<QByteArray>("block");
    QTest::newRow("mode 0") << 0 << 8 << hex("FE FF 00 61 00 62 00 00 FE FF 00 00");
    QTest::newRow("mode 2") << 2 << 6 << hex("00 61 00 62 00 00 00 00");
}

void TestConfigBuilder::twoTextsOffsets()
{
    QFETCH(int, mode);
    QFETCH(int, second);
    QFETCH(QByteArray, block);
    const QLuConfigBuilder builder(mode, 0, 5);
    // Starting at 99 shows that the call really stores 0 for the first text, as the offsets are
    // output parameters.
    u16_t o1 = 99;
    u16_t o2 = 99;
    builder.calcTxtOffsets(o1, QStringLiteral("ab"), o2, QString());
    QCOMPARE(o1, u16_t(0));
    QCOMPARE(o2, u16_t(second));
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    // A null QString counts as an empty text: it adds 4 bytes in mode 0 and 2 in mode 2, so the
    // block is 12 or 8 bytes long.
    builder.writeTxts(openStream(stream), QStringLiteral("ab"), QString());
    QCOMPARE(out.toHex(' '), block.toHex(' '));
    QCOMPARE(int(out.size()), second + (mode == 0 ? 4 : 2));
}

void TestConfigBuilder::fourTextForm()
{
    const QLuConfigBuilder builder(0, 0, 5);
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    builder.writeTxts(openStream(stream), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                      QStringLiteral("d"));
    QCOMPARE(out.toHex(' '), hex("FE FF 00 61 00 00 FE FF 00 62 00 00 FE FF 00 63 00 00 FE FF 00 64 00 00").toHex(' '));
}

void TestConfigBuilder::reverseOrder()
{
    const QLuConfigBuilder builder(0, 1, 5);
    u16_t o1 = 99;
    u16_t o2 = 99;
    u16_t o3 = 99;
    // In reverse order the last text is written first, yet each offset variable still belongs to
    // the text beside it: "c" lands at 0, "b" at 6 and "a" at 12.
    builder.calcTxtOffsets(o1, QStringLiteral("a"), o2, QStringLiteral("b"), o3, QStringLiteral("c"));
    QCOMPARE(o3, u16_t(0));
    QCOMPARE(o2, u16_t(6));
    QCOMPARE(o1, u16_t(12));
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    builder.writeTxts(openStream(stream), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
    QCOMPARE(out.toHex(' '), hex("FE FF 00 63 00 00 FE FF 00 62 00 00 FE FF 00 61 00 00").toHex(' '));
    // Each offset points at its own text.
    QCOMPARE(out.mid(o1 + 2, 2), hex("00 61"));
    QCOMPARE(out.mid(o2 + 2, 2), hex("00 62"));
}

void TestConfigBuilder::slotOrderOffsetsIgnoreCount()
{
    const QLuConfigBuilder builder(2, 0, 5);
    u16_t o[10];
    const QString t[10] = {"a", "bb", "", "c", "d", "e", "f", "g", "h", "i"};
    // Without marks "a" takes 4 bytes, "bb" 6 and "" 2. The trailing count of 2 does not cut the
    // result short in slot order: the offsets run on through all ten texts.
    builder.calcTxtOffsets(o[0], t[0], o[1], t[1], o[2], t[2], o[3], t[3], o[4], t[4], o[5], t[5], o[6], t[6], o[7],
                           t[7], o[8], t[8], o[9], t[9], 2);
    const u16_t expected[10] = {0, 4, 10, 12, 16, 20, 24, 28, 32, 36};
    for (int i = 0; i < 10; ++i)
        QCOMPARE(o[i], expected[i]);

    const QLuConfigBuilder reverse(2, 1, 5);
    // In reverse order the count decides which text comes first. With 3 the empty third text gets
    // 0, "bb" gets 2 and "a" gets 2 + 6 = 8. The later slots still hold 12 to 36 from the call
    // above, so the expected zeros prove that they are written too.
    reverse.calcTxtOffsets(o[0], t[0], o[1], t[1], o[2], t[2], o[3], t[3], o[4], t[4], o[5], t[5], o[6], t[6], o[7],
                           t[7], o[8], t[8], o[9], t[9], 3);
    const u16_t expectedReverse[10] = {8, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i)
        QCOMPARE(o[i], expectedReverse[i]);
}

void TestConfigBuilder::offsetForms()
{
    const QLuConfigBuilder builder(0, 0, 5);
    u16_t o[7];
    const QString t[7] = {"a", "bc", "def", "", "g", "hi", "j"};
    // The sizes in mode 0 are 6, 8, 10, 4, 6, 8 and 6 bytes, and each offset adds up those before
    // it, for example 6 + 8 + 10 = 24 for the empty text.
    builder.calcTxtOffsets(o[0], t[0], o[1], t[1], o[2], t[2], o[3], t[3], o[4], t[4], o[5], t[5], o[6], t[6]);
    const u16_t expected7[7] = {0, 6, 14, 24, 28, 34, 42};
    for (int i = 0; i < 7; ++i)
        QCOMPARE(o[i], expected7[i]);
    // In slot order an offset depends only on the texts in front of it, so the six- and four-text
    // forms give the same leading values as the seven-text form.
    builder.calcTxtOffsets(o[0], t[0], o[1], t[1], o[2], t[2], o[3], t[3], o[4], t[4], o[5], t[5]);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(o[i], expected7[i]);
    builder.calcTxtOffsets(o[0], t[0], o[1], t[1], o[2], t[2], o[3], t[3]);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(o[i], expected7[i]);

    const QLuConfigBuilder reverse(0, 1, 5);
    reverse.calcTxtOffsets(o[0], t[0], o[1], t[1], o[2], t[2], o[3], t[3], o[4], t[4], o[5], t[5], o[6], t[6]);
    const u16_t expectedReverse[7] = {42, 34, 24, 20, 14, 6, 0};
    for (int i = 0; i < 7; ++i)
        QCOMPARE(o[i], expectedReverse[i]);
}

void TestConfigBuilder::twentyTexts()
{
    const QLuConfigBuilder builder(0, 0, 5);
    u16_t o[20];
    const QString t = QStringLiteral("xy");
    builder.calcTxtOffsets(o[0], t, o[1], t, o[2], t, o[3], t, o[4], t, o[5], t, o[6], t, o[7], t, o[8], t, o[9], t,
                           o[10], t, o[11], t, o[12], t, o[13], t, o[14], t, o[15], t, o[16], t, o[17], t, o[18], t,
                           o[19], t, 20);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(o[i], u16_t(8 * i));
}

void TestConfigBuilder::calcTxtOffsetList_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("reverse");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<u16_t>>("offsets");
    const QStringList three = {"a", "bc", ""};
    QTest::newRow("slot order") << 0 << 0 << three << QList<u16_t>{0, 6, 14};
    QTest::newRow("reverse") << 0 << 1 << three << QList<u16_t>{12, 4, 0};
    QTest::newRow("no marks") << 2 << 0 << three << QList<u16_t>{0, 4, 10};
    QTest::newRow("empty list") << 0 << 1 << QStringList() << QList<u16_t>();
}

void TestConfigBuilder::calcTxtOffsetList()
{
    QFETCH(int, mode);
    QFETCH(int, reverse);
    QFETCH(QStringList, texts);
    QFETCH(QList<u16_t>, offsets);
    // The list starts with five stale entries, more than any row needs, so a match proves that the
    // call replaces the contents and fits the length to the number of texts.
    QList<u16_t> result{7, 7, 7, 7, 7};
    QLuConfigBuilder(mode, u8_t(reverse), 5).calcTxtOffsetList(result, texts);
    QCOMPARE(result, offsets);
}

void TestConfigBuilder::getTextOffsetAndDevCfgSize()
{
    QLuConfigBuilder builder(0, 0, 5);
    u16_t offset = 1234;
    builder.getTextOffset(offset);
    QCOMPARE(offset, u16_t(0));
    QCOMPARE(builder.u16GetDevCfgSize(), u16_t(5));
    builder.setDevCfgSize(2);
    QCOMPARE(builder.u16GetDevCfgSize(), u16_t(2));
    builder.setDevCfgSize(5);
    QCOMPARE(builder.u16GetDevCfgSize(), u16_t(5));
}

void TestConfigBuilder::writeTxtLog_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("log");
    // addedBOM means the builder put the mark in itself; neither that mark nor the terminator is
    // part of the logged data, so "ab" counts 4 bytes. Without a mark the entry starts straight
    // with a comma.
    QTest::newRow("mode 0") << 0 << "ab"
                            << " addedBOM, data: 00 61 00 62 (4 bytes);";
    QTest::newRow("mode 1") << 1 << "ab"
                            << " addedBOM, data: 61 00 62 00 (4 bytes);";
    QTest::newRow("mode 2") << 2 << "ab"
                            << ", data: 00 61 00 62 (4 bytes);";
    QTest::newRow("mode 2 empty") << 2 << ""
                                  << ", data: (0 bytes);";
    QTest::newRow("mode 0 own mark") << 0 << QString(QChar(0xFEFF)) + "a"
                                     << " hasBOM, data: fe ff 00 61 (4 bytes);";
    // hasBOM reports that the text brought a mark, even in a mode that drops it from the bytes:
    // mode 0 logs 4 bytes with fe ff in them, mode 3 only the 2 bytes of "a".
    QTest::newRow("mode 3 own mark") << 3 << QString(QChar(0xFEFF)) + "a"
                                     << " hasBOM, data: 61 00 (2 bytes);";
}

void TestConfigBuilder::writeTxtLog()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QString, log);
    QByteArray logged;
    QByteArray plain;
    {
        // The same text goes through the logging and the plain call, each with its own array,
        // since logging must not change what is written.
        QDataStream stream(&logged, QIODevice::WriteOnly);
        QDataStream plainStream(&plain, QIODevice::WriteOnly);
        const QLuConfigBuilder builder(mode, 0, 5);
        QLuLogger record(LU_POS, enLogItemConfig, enLogModeVerbose);
        builder.writeTxtLog(record, openStream(stream), text);
        builder.writeTxt(openStream(plainStream), text);
        QCOMPARE(record.text(), log);
    }
    QCOMPARE(logged, plain);
}

void TestConfigBuilder::writeTxtsLog()
{
    const QLuConfigBuilder builder(0, 0, 5);
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    QLuLogger record(LU_POS, enLogItemConfig, enLogModeVerbose);
    record.addText(QStringLiteral("create Model:X"));
    // The final 2 limits the write to the first two of ten text slots, so the eight null texts add
    // neither bytes nor log entries.
    builder.writeTxtsLog(record, openStream(stream), QStringLiteral("a"), QStringLiteral("b"), QString(), QString(),
                         QString(), QString(), QString(), QString(), QString(), QString(), 2);
    QCOMPARE(record.text(),
             QStringLiteral("create Model:X Txt(s): addedBOM, data: 00 61 (2 bytes);"
                            " addedBOM, data: 00 62 (2 bytes);"));
    QCOMPARE(out.toHex(' '), hex("FE FF 00 61 00 00 FE FF 00 62 00 00").toHex(' '));
}

void TestConfigBuilder::writeTxtListLogReverse()
{
    const QLuConfigBuilder builder(2, 1, 5);
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    QLuLogger record(LU_POS, enLogItemConfig, enLogModeVerbose);
    builder.writeTxtListLog(record, openStream(stream), {QStringLiteral("a"), QStringLiteral("b")});
    // Entries follow the write order, so the second text is logged first.
    QCOMPARE(record.text(), QStringLiteral("Txt(s):, data: 00 62 (2 bytes);, data: 00 61 (2 bytes);"));
    QCOMPARE(out.toHex(' '), hex("00 62 00 00 00 61 00 00").toHex(' '));
}

QTEST_GUILESS_MAIN(TestConfigBuilder)
#include "tst_configbuilder.moc"

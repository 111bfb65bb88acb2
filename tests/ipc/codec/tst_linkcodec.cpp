/*
 * Checks the framing of a byte stream, encoder and stepwise decoder, and the wording of socket
 * errors. On the wire a frame stands between 02 and 03, and these two values and the escape 1B
 * travel inside it as two-byte pairs. The tables hold bytes as hex text; feed() pushes them
 * through a decoder one by one and gathers completed frames and overflows for comparison. The
 * decoder keeps its state and a pending escape between calls, while the frame buffer belongs to
 * the caller, who empties it after a completed frame.
 */
#include <QtTest>

#include "ipc/codec/LuByteStuffing.h"
#include "ipc/codec/LuSocketErrorText.h"

// Lets addColumn() and QFETCH carry lists of byte arrays, which decode_data() uses for the reads
// and the expected frames.
Q_DECLARE_METATYPE(QList<QByteArray>)

namespace {
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

struct Decoded
{
    QList<QByteArray> frames;
    // Counts dropped frames, not surplus bytes: with a limit of 2, 02 41 42 43 overflows at 43,
    // and a following 44 03 is skipped as lying outside any frame.
    int overflows = 0;
};

// Feeds the chunks as reads of one connection: the frame being collected lives across them.
Decoded feed(LuStuffingDecoder& decoder, const QList<QByteArray>& chunks)
{
    Decoded result;
    QByteArray frame;
    for (const QByteArray& chunk : chunks) {
        for (const char b : chunk) {
            const LuStuffingDecoder::enStep_t step = decoder.step(b, frame);
            if (step == LuStuffingDecoder::enCompleted) {
                result.frames.append(frame);
                // Emptied here so that the next frame does not depend on what the decoder does
                // with bytes left in the buffer.
                frame.clear();
            } else if (step == LuStuffingDecoder::enOverflow) {
                ++result.overflows;
            }
        }
    }
    return result;
}

QByteArray encoded(const QByteArray& frame)
{
    QByteArray out;
    LuByteStuffing::encode(frame, out);
    return out;
}
}

// Qt Test runs the private slots in the order of their declaration and calls a slot once per row
// of the _data slot of the same name.
class TestLinkCodec : public QObject
{
    Q_OBJECT
private slots:
    void encode_data();
    void encode();
    void encodeAppends();
    void roundTripEveryByte();
    void decode_data();
    void decode();
    void stepsOfOneRead();
    void resetDropsHalfFrame();
    void socketErrorText_data();
    void socketErrorText();
};

// Each control value becomes 1B and a code byte: 02 gives 1B F1, 03 gives 1B F2 and 1B gives 1B
// F3. A code byte has a meaning only after 1B, so F1 to F3 need no escape of their own.
void TestLinkCodec::encode_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("wire");
    QTest::newRow("empty") << QByteArray() << hex("02 03");
    QTest::newRow("plain") << hex("00 B3 F0") << hex("02 00 B3 F0 03");
    QTest::newRow("the three control values") << hex("02 03 1B") << hex("02 1B F1 1B F2 1B F3 03");
    QTest::newRow("code bytes travel plain") << hex("F1 F2 F3") << hex("02 F1 F2 F3 03");
}

void TestLinkCodec::encode()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, wire);
    // Compared as spaced hex text so that a failure prints readable octets.
    QCOMPARE(encoded(frame).toHex(' '), wire.toHex(' '));
}

// The encoder must keep what the buffer already holds, so several frames can be collected in one
// buffer: AA stays in front of 02 01 03.
void TestLinkCodec::encodeAppends()
{
    QByteArray out = hex("AA");
    LuByteStuffing::encode(hex("01"), out);
    QCOMPARE(out, hex("AA 02 01 03"));
}

void TestLinkCodec::roundTripEveryByte()
{
    QByteArray frame;
    for (int i = 0; i < 256; ++i)
        frame.append(char(i));
    // The limit equals the frame's 256 octets, although the wire form has 261: two delimiters and
    // one extra byte for each of the three escaped values.
    LuStuffingDecoder decoder(256);
    // The second frame (00 01 02) follows in the same read, which shows that the decoder is ready
    // for it without a reset().
    const Decoded d = feed(decoder, {encoded(frame) + encoded(frame.left(3))});
    QCOMPARE(d.frames, (QList<QByteArray>{frame, frame.left(3)}));
    QCOMPARE(d.overflows, 0);
    QCOMPARE(decoder.state(), LuStuffingDecoder::enLookStx);
}

void TestLinkCodec::decode_data()
{
    QTest::addColumn<int>("maxSize");
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QList<QByteArray>>("frames");
    QTest::addColumn<int>("overflows");
    QTest::addColumn<int>("state");

    const int stx = LuStuffingDecoder::enLookStx;
    const int etx = LuStuffingDecoder::enLookEtx;
    using L = QList<QByteArray>;
    QTest::newRow("one frame") << 16 << L{hex("02 00 05 00 03")} << L{hex("00 05 00")} << 0 << stx;
    QTest::newRow("empty frame") << 16 << L{hex("02 03")} << L{QByteArray()} << 0 << stx;
    // An escape outside a frame is skipped like other garbage and does not affect the 41 that
    // follows the start byte.
    QTest::newRow("garbage before the start byte") << 16 << L{hex("AA 03 1B F1 02 41 03")} << L{hex("41")} << 0 << stx;
    QTest::newRow("garbage after the end byte waits") << 16 << L{hex("02 41 03 AA 1B")} << L{hex("41")} << 0 << stx;
    QTest::newRow("second start byte restarts") << 16 << L{hex("02 01 02 00 07 03")} << L{hex("00 07")} << 0 << stx;
    // 1B before a byte that is no code is dropped and the byte kept, so 1B 41 gives 41.
    QTest::newRow("escape before a plain byte") << 16 << L{hex("02 1B 41 03")} << L{hex("41")} << 0 << stx;
    // The second 1B replaces the first instead of cancelling it, so the F2 after it still decodes
    // to 03.
    QTest::newRow("second escape renews the first") << 16 << L{hex("02 1B 1B F2 03")} << L{hex("03")} << 0 << stx;
    // The end byte wins over the pending escape and completes an empty frame; the F2 of the next
    // frame is then plain data, not a code.
    QTest::newRow("escape ends at the end byte")
        << 16 << L{hex("02 1B 03 02 F2 03")} << L{QByteArray(), hex("F2")} << 0 << stx;
    QTest::newRow("escape ends at a start byte") << 16 << L{hex("02 1B 02 F2 03")} << L{hex("F2")} << 0 << stx;
    QTest::newRow("frame not ended") << 16 << L{hex("02 00 05")} << L{} << 0 << etx;
    QTest::newRow("split over two reads") << 16 << L{hex("02 01 00"), hex("01 03")} << L{hex("01 00 01")} << 0 << stx;
    // The pending escape has to survive the gap between the reads, or F2 would arrive as itself
    // instead of as 03.
    QTest::newRow("split inside an escape pair")
        << 16 << L{hex("02 1B"), hex("F2 05 00 03")} << L{hex("03 05 00")} << 0 << stx;
    QTest::newRow("end of one frame joined to the next")
        << 16 << L{hex("02 1B F2 05"), hex("00 03 02 01"), hex("00 00 03")} << L{hex("03 05 00"), hex("01 00 00")} << 0
        << stx;
    L oneByteEach;
    for (const char b : hex("02 1B F2 1B F1 00 03"))
        oneByteEach.append(QByteArray(1, b));
    QTest::newRow("one byte per read") << 16 << oneByteEach << L{hex("03 02 00")} << 0 << stx;
    QTest::newRow("largest frame") << 16 << L{encoded(QByteArray(16, 'A'))} << L{QByteArray(16, 'A')} << 0 << stx;
    // The limit of 16 is inclusive; the 17th octet drops the frame, and its end byte is then
    // skipped rather than completing an empty frame.
    QTest::newRow("one byte more resets, the next frame counts")
        << 16 << L{encoded(QByteArray(17, 'A')), encoded(hex("41"))} << L{hex("41")} << 1 << stx;
    // The limit applies to decoded octets: four escaped 1B take eight wire bytes and still fit a
    // limit of 4.
    QTest::newRow("escapes count once against the limit")
        << 4 << L{encoded(hex("1B 1B 1B 1B"))} << L{hex("1B 1B 1B 1B")} << 0 << stx;
    QTest::newRow("overflow waits for the next start byte")
        << 2 << L{hex("02 41 42 43 44 03 45 03 02 46 03")} << L{hex("46")} << 1 << stx;
}

void TestLinkCodec::decode()
{
    QFETCH(int, maxSize);
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<QByteArray>, frames);
    QFETCH(int, overflows);
    QFETCH(int, state);

    LuStuffingDecoder decoder(maxSize);
    const Decoded d = feed(decoder, chunks);
    QCOMPARE(d.frames, frames);
    QCOMPARE(d.overflows, overflows);
    QCOMPARE(int(decoder.state()), state);
    // Holds for the unfinished frame too, as none of the rows stops between an escape and its code
    // byte.
    QVERIFY(!decoder.escapePending());
}

// With a limit of 2, the bytes show that an escape reports enCollected although it adds nothing
// yet, and that its code byte reports it again.
void TestLinkCodec::stepsOfOneRead()
{
    // The links log by these steps, so each kind of byte must say what it did.
    LuStuffingDecoder decoder(2);
    QByteArray frame;
    QList<int> steps;
    for (const char b : hex("AA 02 41 02 1B F1 03 02 41 42 43")) {
        steps.append(decoder.step(b, frame));
        if (steps.last() == LuStuffingDecoder::enCompleted) {
            // The 41 was dropped by the second start byte; only the decoded 1B F1 is left.
            QCOMPARE(frame, hex("02"));
            frame.clear();
        }
    }
    const QList<int> expected{
        LuStuffingDecoder::enSkipped,   LuStuffingDecoder::enStarted,   LuStuffingDecoder::enCollected,
        LuStuffingDecoder::enRestarted, LuStuffingDecoder::enCollected, LuStuffingDecoder::enCollected,
        LuStuffingDecoder::enCompleted, LuStuffingDecoder::enStarted,   LuStuffingDecoder::enCollected,
        LuStuffingDecoder::enCollected, LuStuffingDecoder::enOverflow};
    QCOMPARE(steps, expected);
    // The decoder itself empties the caller's buffer on overflow, since the loop above clears it
    // only after a completed frame.
    QVERIFY(frame.isEmpty());
}

void TestLinkCodec::resetDropsHalfFrame()
{
    LuStuffingDecoder decoder(16);
    QByteArray frame;
    for (const char b : hex("02 00 1B"))
        decoder.step(b, frame);
    QVERIFY(decoder.escapePending());
    QCOMPARE(decoder.state(), LuStuffingDecoder::enLookEtx);

    decoder.reset();
    QVERIFY(!decoder.escapePending());
    // reset() cannot reach the caller's buffer, which is why the check below goes through feed()
    // with a buffer of its own.
    QCOMPARE(decoder.state(), LuStuffingDecoder::enLookStx);
    // The code byte of the dropped escape is garbage now, outside any frame.
    QCOMPARE(feed(decoder, {hex("F2 03 02 41 F2 03")}).frames, QList<QByteArray>{hex("41 F2")});
}

// The last two codes have no text in the function, so the fallback handed in by the caller comes
// back.
void TestLinkCodec::socketErrorText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("unknown") << int(QAbstractSocket::UnknownSocketError)
                             << QStringLiteral("An unidentified error occurred.");
    QTest::newRow("refused") << int(QAbstractSocket::ConnectionRefusedError)
                             << QStringLiteral("The connection was refused by the peer (or timed out).");
    QTest::newRow("proxy") << int(QAbstractSocket::ProxyAuthenticationRequiredError)
                           << QStringLiteral("The socket is using a proxy, and the proxy requires authentication.");
    QTest::newRow("no text of its own") << int(QAbstractSocket::UnfinishedSocketOperationError)
                                        << QStringLiteral("other");
    QTest::newRow("newer code") << int(QAbstractSocket::OperationError) << QStringLiteral("other");
}

void TestLinkCodec::socketErrorText()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(strSocketErrorText(QAbstractSocket::SocketError(code), QStringLiteral("other")), text);
}

QTEST_GUILESS_MAIN(TestLinkCodec)
#include "tst_linkcodec.moc"

/*
 * Checks the frame codec, the PDU parser and the log records in one process, without sockets. A
 * frame is 02, the PDU and 03; inside it the values 02, 03 and 1B travel as 1B F1, 1B F2 and 1B
 * F3. The decoder tests watch the two arrays that the caller passes by reference, since the
 * decoder takes bytes from one and adds to the other. The parser tests read its fields, the events
 * it posts to its parent and the messages it writes. Events arrive only through
 * sendPostedEvents(), and a MessageCapture has to exist before the call whose messages count.
 */
#include "cpducoder.h"
#include "cpduparser.h"
#include "cstatemachine.h"
#include "ombrelbase.h"
#include "supervisor/MessageCapture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRegularExpression>
#include <QtTest>

namespace {

// fromHex() skips characters that are not hex digits, so the tables may put spaces between bytes.
QByteArray hex(const char* pText)
{
    return QByteArray::fromHex(pText);
}

// Receives what the parser posts to its parent.
class EventSink : public QObject
{
public:
    // Event types in the order of their delivery. Posting alone adds nothing here; a test has to
    // call sendPostedEvents() first.
    QList<int> m_lstEvents;

protected:
    // Qt calls this for event types from QEvent::User upwards, so other events do not get into the
    // list.
    void customEvent(QEvent* pEvent) override { m_lstEvents << pEvent->type(); }
};

// Feeds chunks the way the server does: the PDU array lives across reads and every
// frame of a read is taken.
QList<QByteArray> decodeChunks(CPDUDecoder& decoder, const QList<QByteArray>& lstChunks)
{
    QList<QByteArray> lstPdus;
    // Lives outside the loop over the chunks because the decoder keeps no PDU bytes of its own.
    // With the chunks 02 01 00 and 01 03 the first leaves 01 00 here and the second completes it
    // to 01 00 01.
    QByteArray baPdu;
    // A copy, because the decoder removes the bytes of a finished frame from it.
    for (QByteArray baChunk : lstChunks) {
        // The check for empty comes first since the decoder warns about empty input. A false
        // result ends the chunk: its bytes are already used, even though they still stand in
        // baChunk.
        while (!baChunk.isEmpty() && decoder.decoder(baChunk, baPdu)) {
            lstPdus << baPdu;
            // The decoder appends, so without this the next PDU would start with the bytes of this
            // one.
            baPdu.clear();
        }
    }
    return lstPdus;
}

} // namespace

// The tests share no members; each builds its own decoder, encoder or parser, so they can run
// alone or in any order. A slot whose name ends in _data fills the table of the slot of the same
// name.
class TestOmbrelCodec : public QObject
{
    Q_OBJECT

private slots:
    void decoderCall_data();
    void decoderCall();
    void decoderKeepsCallersPdu();
    void decoderEmptyInput();
    void decodeStream_data();
    void decodeStream();
    void decoderResetDropsHalfFrame();
    void encode_data();
    void encode();
    void encodeAppends();
    void roundTrip();
    void parse_data();
    void parse();
    void parserRecords_data();
    void parserRecords();
    void invokeIdWraps();
    void requestAppends();
    void recordFormat();
};

void TestOmbrelCodec::decoderCall_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QByteArray>("pdu");
    // What data still holds after the call: the bytes behind a finished frame, or the whole input
    // if no frame ended.
    QTest::addColumn<QByteArray>("rest");
    QTest::addColumn<int>("state");

    const int stx = CPDUDecoder::PDU_LOOK_STX;
    const int etx = CPDUDecoder::PDU_LOOK_ETX;
    QTest::newRow("one frame") << hex("0200050003") << true << hex("000500") << QByteArray() << stx;
    // AA and the lone 03 come before the start byte and are dropped. 02 00 behind the end byte
    // stays for the next call.
    QTest::newRow("noise before, rest kept")
        << hex("AA03020005000302 00") << true << hex("000500") << hex("0200") << stx;
    QTest::newRow("escaped end byte") << hex("02001BF20703") << true << hex("000307") << QByteArray() << stx;
    QTest::newRow("all three escapes") << hex("021BF11BF21BF303") << true << hex("02031B") << QByteArray() << stx;
    // F1, F2 and F3 have a special meaning only straight after 1B.
    QTest::newRow("code bytes travel plain") << hex("02F1F2F303") << true << hex("F1F2F3") << QByteArray() << stx;
    // A start byte cannot occur unescaped inside a frame, so the second 02 drops the 01 read so
    // far and the PDU is 00 07.
    QTest::newRow("second start byte restarts") << hex("020102000703") << true << hex("0007") << QByteArray() << stx;
    // 1B before a byte other than F1, F2 or F3 vanishes, and that byte is taken as it is.
    QTest::newRow("escape before plain byte") << hex("021B4103") << true << hex("41") << QByteArray() << stx;
    QTest::newRow("second escape renews the first") << hex("021B1BF203") << true << hex("03") << QByteArray() << stx;
    // A frame without content still returns true, so callers have to cope with an empty PDU.
    QTest::newRow("empty frame") << hex("0203") << true << QByteArray() << QByteArray() << stx;
    QTest::newRow("live-signal request id 5") << hex("0200050003") << true << hex("000500") << QByteArray() << stx;
    QTest::newRow("acknowledge id 5") << hex("021BF2050003") << true << hex("030500") << QByteArray() << stx;
    QTest::newRow("request id 2") << hex("02001BF10003") << true << hex("000200") << QByteArray() << stx;
    QTest::newRow("acknowledge id 2") << hex("021BF21BF10003") << true << hex("030200") << QByteArray() << stx;
    QTest::newRow("applicationReady") << hex("0201000003") << true << hex("010000") << QByteArray() << stx;
    QTest::newRow("applicationShutDown") << hex("0201000103") << true << hex("010001") << QByteArray() << stx;
    // The input comes back untouched although 00 05 is already in the PDU. A caller that passed
    // these bytes in again would read them twice.
    QTest::newRow("frame not ended") << hex("020005") << false << hex("0005") << hex("020005") << etx;
    // Without a start byte the state does not change, and here too the input is left as it was.
    QTest::newRow("no start byte") << hex("0341031B") << false << QByteArray() << hex("0341031B") << stx;
}

void TestOmbrelCodec::decoderCall()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, result);
    QFETCH(QByteArray, pdu);
    QFETCH(QByteArray, rest);
    QFETCH(int, state);

    CPDUDecoder decoder;
    QByteArray baPdu;
    // Changes the fetched data in place, which is why data itself is compared with rest
    // afterwards.
    QCOMPARE(decoder.decoder(data, baPdu), result);
    QCOMPARE(baPdu.toHex(' '), pdu.toHex(' '));
    QCOMPARE(data.toHex(' '), rest.toHex(' '));
    QCOMPARE(int(decoder.state()), state);
}

void TestOmbrelCodec::decoderKeepsCallersPdu()
{
    CPDUDecoder decoder;
    QByteArray baData = hex("020005");
    QByteArray baPdu;
    // Leaves 00 05 in baPdu and the decoder waiting for the end byte.
    QVERIFY(!decoder.decoder(baData, baPdu));

    // Copying the half-way decoder lets both cases below go on from the same point.
    CPDUDecoder sameArray = decoder;
    QByteArray baSame = baPdu;
    QByteArray baTail = hex("0003");
    QVERIFY(sameArray.decoder(baTail, baSame));
    QCOMPARE(baSame, hex("000500"));

    QByteArray baFresh;
    baTail = hex("0003");
    QVERIFY(decoder.decoder(baTail, baFresh));
    // The first two bytes are missing because they were in the other array. A caller has to pass
    // the same array until the frame ends.
    QCOMPARE(baFresh, hex("00"));
}

void TestOmbrelCodec::decoderEmptyInput()
{
    MessageCapture capture;
    CPDUDecoder decoder;
    QByteArray baData;
    QByteArray baPdu;
    QVERIFY(!decoder.decoder(baData, baPdu));
    // Compares the whole list, so a second warning would fail the test as well.
    QCOMPARE(capture.texts(QtWarningMsg), QStringList{QStringLiteral("decoder: pdu data to small")});
    QCOMPARE(int(decoder.state()), int(CPDUDecoder::PDU_LOOK_STX));
}

void TestOmbrelCodec::decodeStream_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QList<QByteArray>>("pdus");
    // Whether the warning about too many data has to appear among the messages.
    QTest::addColumn<bool>("overflow");

    QTest::newRow("two frames in one read")
        << QList<QByteArray>{hex("02010000030201000103")} << QList<QByteArray>{hex("010000"), hex("010001")} << false;
    QTest::newRow("frame split over two reads")
        << QList<QByteArray>{hex("020100"), hex("0103")} << QList<QByteArray>{hex("010001")} << false;
    // The pending escape outlasts the read: 1B ends the first chunk and F2 at the start of the
    // second still becomes 03.
    QTest::newRow("split inside an escape pair")
        << QList<QByteArray>{hex("021B"), hex("F2050003")} << QList<QByteArray>{hex("030500")} << false;
    // The second read ends one PDU and begins another, so the decoder has to be called twice for
    // it.
    QTest::newRow("end of one frame joined to the next")
        << QList<QByteArray>{hex("021BF205"), hex("00030201"), hex("000003")}
        << QList<QByteArray>{hex("030500"), hex("010000")} << false;
    QByteArray baAck = hex("021BF21BF10003");
    QList<QByteArray> lstBytes;
    for (const char b : baAck)
        lstBytes << QByteArray(1, b);
    // Seven reads for one frame: the first six calls return false and the seventh yields 03 02 00.
    QTest::newRow("one byte per read") << lstBytes << QList<QByteArray>{hex("030200")} << false;
    // The end byte counts even straight after 1B and gives an empty PDU. It also ends the escape,
    // otherwise F2 in the next frame would turn into 03.
    QTest::newRow("escape ends at the end byte")
        << QList<QByteArray>{hex("021B03"), hex("02F203")} << QList<QByteArray>{QByteArray(), hex("F2")} << false;
    QTest::newRow("escape ends at a start byte")
        << QList<QByteArray>{hex("021B02F203")} << QList<QByteArray>{hex("F2")} << false;
    // 1B outside a frame must have no effect on the F2 that follows the next start byte.
    QTest::newRow("escape ends at the start byte of the next frame")
        << QList<QByteArray>{hex("031B"), hex("02F203")} << QList<QByteArray>{hex("F2")} << false;
    QTest::newRow("sixteen bytes are a PDU") << QList<QByteArray>{hex("02") + QByteArray(16, 'A') + hex("03")}
                                             << QList<QByteArray>{QByteArray(16, 'A')} << false;
    // One byte above the limit of sixteen. Nothing of the long frame may show up, neither as a PDU
    // of its own nor in front of 01 00 00.
    QTest::newRow("seventeen bytes reset, the next frame counts")
        << QList<QByteArray>{hex("02") + QByteArray(17, 'A') + hex("0300"), hex("0201000003")}
        << QList<QByteArray>{hex("010000")} << true;
    // These are 25 bytes in one read, more than the limit of sixteen, which holds for a single PDU
    // and not for a read.
    QTest::newRow("a long read of many frames")
        << QList<QByteArray>{hex("0201000003").repeated(5)} << QList<QByteArray>(5, hex("010000")) << false;
}

void TestOmbrelCodec::decodeStream()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<QByteArray>, pdus);
    QFETCH(bool, overflow);

    MessageCapture capture;
    CPDUDecoder decoder;
    QCOMPARE(decodeChunks(decoder, chunks), pdus);
    QCOMPARE(capture.texts(QtWarningMsg).contains(QStringLiteral("too many data. decoder reset")), overflow);
}

void TestOmbrelCodec::decoderResetDropsHalfFrame()
{
    CPDUDecoder decoder;
    // Stops at the worst place: inside a frame and with an escape pending.
    QByteArray baData = hex("02001B");
    QByteArray baPdu;
    QVERIFY(!decoder.decoder(baData, baPdu));
    QVERIFY(decoder.escapePending());

    decoder.reset();
    QVERIFY(!decoder.escapePending());
    QCOMPARE(int(decoder.state()), int(CPDUDecoder::PDU_LOOK_STX));
    // After the reset F2 and 03 are noise before the start byte. Had the old state survived, 1B F2
    // would have become 03 and the 03 would have ended a first PDU.
    QCOMPARE(decodeChunks(decoder, {hex("F2030241F203")}), QList<QByteArray>{hex("41F2")});
}

void TestOmbrelCodec::encode_data()
{
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<QByteArray>("frame");

    QTest::newRow("empty") << QByteArray() << hex("0203");
    // The worst case for length: each of the three bytes doubles, which makes a frame of eight
    // bytes.
    QTest::newRow("the three control values") << hex("02031B") << hex("021BF11BF21BF303");
    QTest::newRow("code byte plain") << hex("F1") << hex("02F103");
    QTest::newRow("first live-signal request") << hex("000100") << hex("0200010003");
    QTest::newRow("request id 2") << hex("000200") << hex("02001BF10003");
    QTest::newRow("complex acknowledge") << hex("030500") << hex("021BF2050003");
    QTest::newRow("escape in the middle") << hex("001B00") << hex("02001BF30003");
}

void TestOmbrelCodec::encode()
{
    QFETCH(QByteArray, pdu);
    QFETCH(QByteArray, frame);
    // The encoder must not change its input, since a caller may still need the PDU after sending
    // it.
    const QByteArray baPduBefore = pdu;
    QByteArray baFrame;
    CPDUEncoder().encode(pdu, baFrame);
    QCOMPARE(baFrame.toHex(' '), frame.toHex(' '));
    QCOMPARE(pdu, baPduBefore);
}

void TestOmbrelCodec::encodeAppends()
{
    QByteArray baFrame = hex("AA");
    CPDUEncoder().encode(hex("01"), baFrame);
    // What stood in the array stays in front, so a caller that reuses a frame array has to clear
    // it.
    QCOMPARE(baFrame, hex("AA020103"));
}

void TestOmbrelCodec::roundTrip()
{
    // One decoder takes all 256 frames, so each frame has to leave it ready for the next.
    CPDUDecoder decoder;
    CPDUEncoder encoder;
    for (int i = 0; i < 256; ++i) {
        // Puts every byte value at the start, in the middle and at the end of a PDU. For i = 2 it
        // is 02 FD 02, sent as 02 1B F1 FD 1B F1 03.
        const QByteArray baPdu = QByteArray(1, char(i)) + QByteArray(1, char(255 - i)) + QByteArray(1, char(i));
        QByteArray baFrame;
        encoder.encode(baPdu, baFrame);
        QCOMPARE(decodeChunks(decoder, {baFrame}), QList<QByteArray>{baPdu});
    }
}

void TestOmbrelCodec::parse_data()
{
    // The number of requests built beforehand. The ids start at 1, so this is also the id of the
    // last request.
    QTest::addColumn<int>("requests");
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<QList<int>>("events");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<int>("pduType");
    QTest::addColumn<int>("invokeId");
    QTest::addColumn<int>("eventType");

    const int ready = CStateMachine::MSG_EVENT_APP_READY;
    const int shutdown = CStateMachine::MSG_EVENT_APP_SHUTDOWN;
    const int ack = CStateMachine::MSG_EVENT_APP_REC_LIVESIGNAL;
    const int error = CStateMachine::MSG_EVENT_ERROR;
    const QList<int> none;

    // All fields are 0 although parse() reads a shut-down report first, so an empty PDU clears
    // them too.
    QTest::newRow("empty") << 0 << QByteArray() << none << QString() << 0 << 0 << 0;
    QTest::newRow("applicationReady") << 0 << hex("010000") << QList<int>{ready} << QString() << 1 << 0 << 0;
    QTest::newRow("applicationShutDown") << 0 << hex("010001") << QList<int>{shutdown} << QString() << 1 << 0 << 1;
    QTest::newRow("trailing byte ignored") << 0 << hex("010000FF") << QList<int>{ready} << QString() << 1 << 0 << 0;
    // An event type that is not known is reported in the warning but not kept: the field stays 0.
    QTest::newRow("unknown event type") << 0 << hex("010002") << none
                                        << "unconfirmed_service_request_pdu unknown eventtyp 0x02" << 1 << 0 << 0;
    QTest::newRow("unknown unconfirmed service")
        << 0 << hex("010700") << none << "unconfirmed_service_request_pdu unknown service 0x07" << 1 << 0 << 0;
    QTest::newRow("unconfirmed, kind only") << 0 << hex("01") << none << QString() << 1 << 0 << 0;
    QTest::newRow("unconfirmed, no event type") << 0 << hex("0100") << none << QString() << 1 << 0 << 0;
    QTest::newRow("acknowledge of the last request")
        << 3 << hex("030300") << QList<int>{ack} << QString() << 3 << 3 << 0;
    // Only the last request counts. After three requests id 2 is late and gives an error event
    // instead of an acknowledge.
    QTest::newRow("acknowledge of an earlier request")
        << 3 << hex("030200") << QList<int>{error} << QString() << 3 << 2 << 0;
    // Before the first request the last id is 0, so an acknowledge of id 0 passes as a match.
    QTest::newRow("acknowledge before any request")
        << 0 << hex("030000") << QList<int>{ack} << QString() << 3 << 0 << 0;
    QTest::newRow("acknowledge of an unknown service")
        << 0 << hex("030105") << none << "compex_ack_pdu unknown service 0x05" << 3 << 0 << 0;
    QTest::newRow("acknowledge without service byte")
        << 1 << hex("0301") << QList<int>{ack} << QString() << 3 << 1 << 0;
    // A missing id reads as 0. That matches while no request was made and is a mismatch after the
    // first one, as the next row shows.
    QTest::newRow("acknowledge of kind only, no request yet")
        << 0 << hex("03") << QList<int>{ack} << QString() << 3 << 0 << 0;
    QTest::newRow("acknowledge of kind only after a request")
        << 1 << hex("03") << QList<int>{error} << QString() << 3 << 0 << 0;
    // Hex 2A is 42. The id is kept only when the service is known; the next row has the same id
    // and leaves 0.
    QTest::newRow("confirmed request from the peer") << 0 << hex("002A00") << none << QString() << 0 << 42 << 0;
    QTest::newRow("confirmed request, unknown service") << 0 << hex("002A05") << none << QString() << 0 << 0 << 0;
    QTest::newRow("confirmed request too short") << 0 << hex("002A") << none << QString() << 0 << 0 << 0;
    QTest::newRow("simple acknowledge") << 0 << hex("02") << none << QString() << 2 << 0 << 0;
    QTest::newRow("error pdu") << 0 << hex("04") << none << QString() << 4 << 0 << 0;
    QTest::newRow("unknown kind") << 0 << hex("09") << none << "parse unknown pdu_typ 0x09" << 0 << 0 << 0;
}

void TestOmbrelCodec::parse()
{
    QFETCH(int, requests);
    QFETCH(QByteArray, pdu);
    QFETCH(QList<int>, events);
    QFETCH(QString, warning);
    QFETCH(int, pduType);
    QFETCH(int, invokeId);
    QFETCH(int, eventType);

    EventSink sink;
    CPDUParser parser(&sink);
    // Called for its effect on the id counter; the requests themselves are thrown away.
    for (int i = 0; i < requests; ++i) {
        QByteArray baRequest;
        parser.snd_confirmed_service_request_pdu(CPDUParser::enLiveSignal, baRequest);
    }
    // A field left over from an earlier PDU must not survive the next parse.
    parser.parse(hex("010001"));
    // Delivers the event of the preparing PDU, so that clearing the list removes it. Still
    // pending, it would be counted with the events under test.
    QCoreApplication::sendPostedEvents(&sink);
    sink.m_lstEvents.clear();

    // Created only now, so that messages from the preparation are not counted.
    MessageCapture capture;
    parser.parse(pdu);
    QCoreApplication::sendPostedEvents(&sink);
    QCOMPARE(sink.m_lstEvents, events);
    QCOMPARE(capture.texts(QtWarningMsg), warning.isEmpty() ? QStringList() : QStringList{warning});
    // At the level a new parser starts with, none of these PDUs leaves a debug record.
    QCOMPARE(capture.texts(QtDebugMsg), QStringList());
    QCOMPARE(int(parser.getLUPDUType()), pduType);
    QCOMPARE(int(parser.getInvokeID()), invokeId);
    QCOMPARE(int(parser.getLUEventTyp()), eventType);
}

void TestOmbrelCodec::parserRecords_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<QStringList>("texts");

    const QStringList none;
    QTest::newRow("empty, level 1") << 1 << QByteArray() << none;
    QTest::newRow("empty, level 2") << 2 << QByteArray() << QStringList{"parser: pdu to small"};
    QTest::newRow("simple acknowledge") << 2 << hex("02") << QStringList{"simple_ack_pdu not implemented"};
    QTest::newRow("error pdu") << 2 << hex("04") << QStringList{"error_pdu not implemented"};
    QTest::newRow("mismatch") << 2 << hex("030700") << QStringList{"CPDUParser::compex_ack_pdu MSG_EVENT_ERROR"};
    // The number is padded with spaces to a width of 16, here 15 spaces and one digit.
    QTest::newRow("unknown confirmed service")
        << 2 << hex("002A05") << QStringList{"confirmed_service_request_pdu unknown service " + QString(15, ' ') + "5"};
    QTest::newRow("confirmed too short") << 2 << hex("002A")
                                         << QStringList{"parser: confirmed service request pdu to small"};
    QTest::newRow("unconfirmed too short")
        << 2 << hex("01") << QStringList{"parser: unconfirmed service request pdu to small"};
    // The same PDU at levels 3 and 4 fixes the step at which these records begin.
    QTest::newRow("ready, level 3") << 3 << hex("010000") << none;
    QTest::newRow("ready, level 4") << 4 << hex("010000") << QStringList{"eventNotification", "applicationReady"};
    QTest::newRow("shutdown, level 4") << 4 << hex("010001") << QStringList{"eventNotification", "applicationShutDown"};
}

void TestOmbrelCodec::parserRecords()
{
    QFETCH(int, level);
    QFETCH(QByteArray, pdu);
    QFETCH(QStringList, texts);

    EventSink sink;
    CPDUParser parser(&sink);
    parser.setLogLevel(quint8(level));
    MessageCapture capture;
    parser.parse(pdu);
    QCoreApplication::sendPostedEvents(&sink);

    const QStringList lstRecords = capture.texts(QtDebugMsg);
    // Stops the test if the counts differ, so the loop below cannot read past the end of either
    // list.
    QCOMPARE(lstRecords.size(), texts.size());
    // The signature is the compiler's: g++ writes "const QByteArray&", clang "const QByteArray &".
    static const QRegularExpression s_record(
        QStringLiteral(R"(^cpduparser\(\d+\) void CPDUParser::\w+\(const QByteArray ?&\) (.*) $)"));
    for (int i = 0; i < texts.size(); ++i) {
        const QRegularExpressionMatch match = s_record.match(lstRecords.at(i));
        QVERIFY2(match.hasMatch(), qPrintable(lstRecords.at(i)));
        // Compares the text between the signature and the one space that ends each record.
        QCOMPARE(match.captured(1), texts.at(i));
    }
}

void TestOmbrelCodec::invokeIdWraps()
{
    EventSink sink;
    CPDUParser parser(&sink);
    QByteArray baRequest;
    // The id is one byte: request 255 carries FF, request 256 carries 00 and request 257 carries
    // 01 again. Zero is thus a regular id after the wrap.
    for (int i = 1; i <= 257; ++i) {
        // The request is appended to the array, so without this the comparisons would see all
        // earlier requests too.
        baRequest.clear();
        parser.snd_confirmed_service_request_pdu(CPDUParser::enLiveSignal, baRequest);
        if (i == 1)
            QCOMPARE(baRequest, hex("000100"));
        if (i == 255)
            QCOMPARE(baRequest, hex("00FF00"));
        if (i == 256)
            QCOMPARE(baRequest, hex("000000"));
    }
    QCOMPARE(baRequest, hex("000100"));
}

void TestOmbrelCodec::requestAppends()
{
    EventSink sink;
    CPDUParser parser(&sink);
    QByteArray baRequest = hex("AA");
    parser.snd_confirmed_service_request_pdu(CPDUParser::enLiveSignal, baRequest);
    // The bytes already in the array stay in front of the request, as with the encoder.
    QCOMPARE(baRequest, hex("AA000100"));
}

void TestOmbrelCodec::recordFormat()
{
    MessageCapture capture;
    // Writes a record with an empty text, which leaves two spaces at its end: one before the text
    // and one after it.
    OMBREL_ENTRY(6);
    OMBREL_LOG(5, 5, QStringLiteral("never"));
    // The text goes out as it is. A %1 in it must not be taken for a place to fill in, or messages
    // that contain one would change.
    OMBREL_LOG(3, 2, QStringLiteral("text %1 stays"));
    const QStringList lst = capture.texts(QtDebugMsg);
    // The entry and the last call leave a record; the call with 5 and 5 leaves none.
    QCOMPARE(lst.size(), 2);
    QVERIFY2(QRegularExpression(QStringLiteral(R"(^tst_ombrel_codec\(\d+\) void TestOmbrelCodec::recordFormat\(\)  $)"))
                 .match(lst.at(0))
                 .hasMatch(),
             qPrintable(lst.at(0)));
    QVERIFY2(lst.at(1).endsWith(QStringLiteral("recordFormat() text %1 stays ")), qPrintable(lst.at(1)));
}

QTEST_GUILESS_MAIN(TestOmbrelCodec)
#include "tst_ombrel_codec.moc"

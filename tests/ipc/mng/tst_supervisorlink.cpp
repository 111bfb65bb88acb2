/*
 * Checks the TCP link to the supervisor, from the byte framing up to the management scenario that
 * uses it. Some tests feed bytes straight into the encoder, decoder and parser. Others put a
 * client on a loopback socket, where received bytes pass through the decoder to the parser and a
 * live signal request comes back as an encoded acknowledgement with the same invoke id. The port
 * lives in settings shared by the whole process, so each socket test sets its own before it
 * creates a client. Socket results arrive through the event loop and are therefore polled with a
 * time limit.
 */
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "ipc/link/LuTCP_Connection.h"
#include "ipc/mng/LuMngLiveSignalScenario.h"
#include "ipc/mng/LuSupervisorLink.h"
#include "support/LogCapture.h"
#include "support/ReservedPort.h"
#include "util/LuSettings.h"

namespace {
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Runs the chunks through one decoder, so its state carries over from chunk to chunk, as with TCP
// reads that cut a frame anywhere. The lambda runs directly inside slotEmpfange, so the list is
// complete on return.
QList<QByteArray> decode(const QList<QByteArray>& chunks)
{
    LuTCP_PDUDecoder decoder(nullptr, s_iSupervisorMaxPduSize);
    QList<QByteArray> pdus;
    QObject::connect(&decoder, &LuTCP_PDUDecoder::sigEmpfange, [&pdus](const QByteArray& p) { pdus.append(p); });
    for (const QByteArray& c : chunks)
        decoder.slotEmpfange(c);
    return pdus;
}

// The port that the client's settings name.
void setSupervisorPort(quint16 u16Port)
{
    // readSettings has to follow the write, because the client class holds the port in a static
    // configuration; a test without this call would inherit the port of an earlier one.
    pGetIniSettings()->setValue(QStringLiteral("LuTCP_ClientOmbrelConnection/u16TcpPort"), u16Port);
    LuTCP_ClientOmbrelConnection::readSettings();
}
}

class TestSupervisorLink : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { LogCapture::install(); }

    // A frame is 02, the PDU, 03. Inside it the bytes 02, 03 and 1B are sent as 1B followed by F1,
    // F2 or F3, so a raw 02 or 03 on the wire marks a frame boundary. For example, the PDU 03 02
    // 00 becomes 02 1B F2 1B F1 00 03.
    void encode_data()
    {
        QTest::addColumn<QByteArray>("pdu");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("ack 5") << hex("03 05 00") << hex("02 1B F2 05 00 03");
        QTest::newRow("escape") << hex("00 1B 00") << hex("02 00 1B F3 00 03");
        QTest::newRow("request 2") << hex("00 02 00") << hex("02 00 1B F1 00 03");
        QTest::newRow("ack 2") << hex("03 02 00") << hex("02 1B F2 1B F1 00 03");
        QTest::newRow("ready") << hex("01 00 00") << hex("02 01 00 00 03");
        QTest::newRow("shutdown") << hex("01 00 01") << hex("02 01 00 01 03");
        // F1 to F3 have a meaning only after 1B, so on their own they pass unchanged.
        QTest::newRow("plain F1") << hex("F1 F2 F3") << hex("02 F1 F2 F3 03");
    }
    void encode()
    {
        QFETCH(QByteArray, pdu);
        QFETCH(QByteArray, frame);
        LuTCP_PDUEncoder encoder(nullptr);
        QByteArray out;
        encoder.encode(pdu, out);
        QCOMPARE(out, frame);
        QCOMPARE(decode({out}), QList<QByteArray>{pdu});
    }

    void decodeChunks_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QList<QByteArray>>("pdus");
        QTest::newRow("empty pdu") << QList<QByteArray>{hex("02 03")} << QList<QByteArray>{QByteArray()};
        QTest::newRow("two in one") << QList<QByteArray>{hex("02 00 05 00 03 02 00 06 00 03")}
                                    << QList<QByteArray>{hex("00 05 00"), hex("00 06 00")};
        QTest::newRow("split") << QList<QByteArray>{hex("02 00 05"), hex("00 03")}
                               << QList<QByteArray>{hex("00 05 00")};
        // The escape has to survive the chunk boundary: 1B ends the first chunk, F2 opens the
        // second, and together they give 03.
        QTest::newRow("split escape") << QList<QByteArray>{hex("02 1B"), hex("F2 05 00 03")}
                                      << QList<QByteArray>{hex("03 05 00")};
        QTest::newRow("leading bytes") << QList<QByteArray>{hex("41 42 02 01 00 00 03")}
                                       << QList<QByteArray>{hex("01 00 00")};
        // A new 02 discards the 41 collected so far, which brings the receiver back in step after
        // a frame that lost its end.
        QTest::newRow("stx restarts") << QList<QByteArray>{hex("02 41 02 01 00 01 03")}
                                      << QList<QByteArray>{hex("01 00 01")};
        // After 1B an unknown code is kept as it is; just the 1B is dropped.
        QTest::newRow("unknown escape") << QList<QByteArray>{hex("02 1B 41 03")} << QList<QByteArray>{hex("41")};
        // The second 1B leaves the escape pending, so the F2 after it still gives 03.
        QTest::newRow("double escape") << QList<QByteArray>{hex("02 1B 1B F2 03")} << QList<QByteArray>{hex("03")};
        // A malformed frame must not leave its escape to the next one.
        QTest::newRow("escape before etx")
            << QList<QByteArray>{hex("02 1B 03 02 F2 03")} << QList<QByteArray>{QByteArray(), hex("F2")};
        QTest::newRow("escape before stx") << QList<QByteArray>{hex("02 1B 02 F1 03")} << QList<QByteArray>{hex("F1")};
        QTest::newRow("255 bytes") << QList<QByteArray>{hex("02") + QByteArray(255, 'A') + hex("03")}
                                   << QList<QByteArray>{QByteArray(255, 'A')};
        // The 256th byte discards the frame. The 41 and 03 after it are ignored until the next 02,
        // so no truncated PDU is delivered.
        QTest::newRow("256 bytes") << QList<QByteArray>{hex("02") + QByteArray(256, 'A') + hex("03 41 03")}
                                   << QList<QByteArray>{};
        // The pair 1B F2 stands for one byte, the 256th, and causes the overflow; the 02 behind it
        // starts a fresh frame.
        QTest::newRow("after overflow") << QList<QByteArray>{hex("02") + QByteArray(255, 'A') + hex("1B F2 02 05 03")}
                                        << QList<QByteArray>{hex("05")};
    }
    void decodeChunks()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QList<QByteArray>, pdus);
        QCOMPARE(decode(chunks), pdus);
    }

    // Without the second argument the decoder has to pass PDUs far longer than 255 bytes, so the
    // supervisor's tighter limit must stay an explicit argument and not become the default.
    void busLinkKeepsItsBound()
    {
        LuTCP_PDUDecoder decoder(nullptr);
        QSignalSpy spy(&decoder, &LuTCP_PDUDecoder::sigEmpfange);
        decoder.slotEmpfange(hex("02") + QByteArray(1000, 'A') + hex("03"));
        QCOMPARE(spy.count(), 1);
    }

    // The octets are kind, invoke id and service. A request raises the signal when it is complete
    // and names a known service. An acknowledgement just stores its id, and a rejected PDU leaves
    // the id at 0.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("pdu");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("invokeId");
        QTest::newRow("request 7") << hex("00 07 00") << 1 << 7;
        // C8 is above 127, so the id must stay unsigned to come out as 200 and not as -56.
        QTest::newRow("request 200") << hex("00 C8 00") << 1 << 200;
        QTest::newRow("unknown service") << hex("00 07 01") << 0 << 0;
        QTest::newRow("short request") << hex("00 07") << 0 << 0;
        QTest::newRow("unknown kind") << hex("05 00 00") << 0 << 0;
        QTest::newRow("empty") << QByteArray() << 0 << 0;
        QTest::newRow("ack") << hex("03 09 00") << 0 << 9;
        QTest::newRow("ready") << hex("01 00 00") << 0 << 0;
    }
    void parse()
    {
        QFETCH(QByteArray, pdu);
        QFETCH(int, requests);
        QFETCH(int, invokeId);
        LuTCP_OmbrelPDUParser parser(nullptr);
        QSignalSpy spy(&parser, &LuTCP_OmbrelPDUParser::sigGetLiveSignalRequest);
        parser.slotEmpfange(pdu);
        QCOMPARE(spy.count(), requests);
        if (requests)
            QCOMPARE(int(spy.at(0).at(0).value<unsigned char>()), invokeId);
        QCOMPARE(int(parser.getInvokeID()), invokeId);
    }

    void builders()
    {
        LuTCP_OmbrelPDUParser parser(nullptr);
        QByteArray a, b, c;
        parser.snd_complex_ack_pdu(enLiveSignal, 5, a);
        parser.snd_confirmed_service_request_pdu(enLiveSignal, 5, b);
        parser.snd_unconfirmed_service_request_pdu(eventNotification, applicationShutDown, c);
        QCOMPARE(a, hex("03 05 00"));
        QCOMPARE(b, hex("00 05 00"));
        QCOMPARE(c, hex("01 00 01"));
    }

    // A refused connection has a fixed text that replaces the caller's, while for code 11 the
    // caller's own text comes back.
    void errorTexts()
    {
        QCOMPARE(LuTCP_ClientOmbrelConnection::strErrorText(QAbstractSocket::ConnectionRefusedError, "x"),
                 QStringLiteral("The connection was refused by the peer (or timed out)."));
        QCOMPARE(LuTCP_ClientOmbrelConnection::strErrorText(QAbstractSocket::SocketError(11), "own"),
                 QStringLiteral("own"));
    }

    // With the group removed, readSettings falls back to port 1754 and also writes that value and
    // a comment entry into the settings.
    void settingsWrittenBack()
    {
        QSettings& s = *pGetIniSettings();
        s.remove(QStringLiteral("LuTCP_ClientOmbrelConnection"));
        LuTCP_ClientOmbrelConnection::readSettings();
        QCOMPARE(LuTCP_ClientOmbrelConnection::config().u16TcpPort, u16_t(1754));
        QCOMPARE(s.value(QStringLiteral("LuTCP_ClientOmbrelConnection/u16TcpPort")).toInt(), 1754);
        QVERIFY(s.contains(QStringLiteral("LuTCP_ClientOmbrelConnection/u16TcpPort-comment")));
    }

    // The client against a stand-in supervisor on the loopback port.
    void clientAnswersRequests()
    {
        QTcpServer server;
        // Port 0 lets the system choose a free port. The number is known only after listen, so the
        // client's setting is written afterwards.
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        setSupervisorPort(server.serverPort());
        QObject owner;
        LuTCP_PDUDecoder decoder(nullptr, s_iSupervisorMaxPduSize);
        LuTCP_PDUEncoder encoder(nullptr);
        LuTCP_OmbrelPDUParser parser(nullptr);
        auto* client = new LuTCP_ClientOmbrelConnection(&owner, decoder, encoder, parser);
        // Before the link is up a send fails with -1 and is not queued: the peer later receives
        // just the one ready frame sent after connecting.
        QCOMPARE(client->SendUnConfirmedServiceRequest(eventNotification, applicationReady), -1);
        client->connectLUApp();
        QVERIFY(server.waitForNewConnection(10000));
        QTcpSocket* peer = server.nextPendingConnection();
        QTRY_COMPARE_WITH_TIMEOUT(client->state(), QAbstractSocket::ConnectedState, 10000);
        QCOMPARE(client->SendUnConfirmedServiceRequest(eventNotification, applicationReady), 0);
        QByteArray got;
        // TCP may deliver a frame in pieces, so each poll appends what has arrived.
        QTRY_VERIFY_WITH_TIMEOUT((got += peer->readAll()).size() >= 5, 10000);
        QCOMPARE(got, hex("02 01 00 00 03"));
        // Two requests in one write, a third split, then a long burst of both.
        QByteArray burst;
        for (int i = 0; i < 60; ++i)
            burst += hex("02 00 05 00 03");
        // Holds requests 5 and 2 complete, the 2 escaped as 1B F1, and the first two bytes of
        // request 7.
        peer->write(hex("02 00 05 00 03 02 00 1B F1 00 03 02 00"));
        peer->flush();
        // Gives the client time to read the first part; without the pause both writes could arrive
        // as one and the split would go untested.
        QTest::qWait(50);
        peer->write(hex("07 00 03") + burst);
        // The answers must keep the order of the requests: 6 bytes for id 5, 7 for id 2, 6 for id
        // 7, then 60 times 6, in all 379.
        QByteArray expected = hex("02 1B F2 05 00 03 02 1B F2 1B F1 00 03 02 1B F2 07 00 03");
        for (int i = 0; i < 60; ++i)
            expected += hex("02 1B F2 05 00 03");
        got.clear();
        QTRY_VERIFY_WITH_TIMEOUT((got += peer->readAll()).size() >= expected.size(), 10000);
        QCOMPARE(got, expected);
        QSignalSpy errors(client, &LuTCP_ClientOmbrelConnection::sigError);
        peer->close();
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 10000);
    }

    void clientWithoutSupervisor()
    {
        const ReservedPort port;
        setSupervisorPort(port.u16Port());
        QObject owner;
        LuTCP_PDUDecoder decoder(nullptr, s_iSupervisorMaxPduSize);
        LuTCP_PDUEncoder encoder(nullptr);
        LuTCP_OmbrelPDUParser parser(nullptr);
        auto* client = new LuTCP_ClientOmbrelConnection(&owner, decoder, encoder, parser);
        QSignalSpy errors(client, &LuTCP_ClientOmbrelConnection::sigError);
        client->connectLUApp();
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 10000);
        QCOMPARE(client->error(), QAbstractSocket::ConnectionRefusedError);
        // The extra wait shows that one failed attempt is not reported a second time.
        QTest::qWait(100);
        QCOMPARE(errors.count(), 1);
    }

    void scenarioWithoutSupervisor()
    {
        const ReservedPort port;
        setSupervisorPort(port.u16Port());
        QLuMngLiveSignalSzenario scenario(nullptr, QStringLiteral("LiveSignalSzenario"));
        QLuEvent init(QLuEvent::EV_MNG_INIT);
        QCoreApplication::sendEvent(&scenario, &init);
        QVERIFY(scenario.pGetClient());
        // The init event creates the client, so the spy can be attached only now. The refusal is
        // signalled later, from the event loop, and is not missed.
        QSignalSpy errors(scenario.pGetClient(), &LuTCP_ClientOmbrelConnection::sigError);
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 10000);
        QTest::qWait(50);
        QCOMPARE(int(scenario.u8GetCurrentState()), 0);
    }

    // Takes the scenario through its states: the connection brings state 1 and the ready frame, a
    // request starts the watch, and the timeout event brings state 2. The timeout is sent by hand,
    // so the test need not wait for the real one.
    void scenarioEndsOnLinkFailure()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        setSupervisorPort(server.serverPort());
        QLuMngLiveSignalSzenario scenario(nullptr, QStringLiteral("LiveSignalSzenario"));
        QLuEvent init(QLuEvent::EV_MNG_INIT);
        QCoreApplication::sendEvent(&scenario, &init);
        QVERIFY(server.waitForNewConnection(10000));
        QTcpSocket* peer = server.nextPendingConnection();
        QTRY_COMPARE_WITH_TIMEOUT(int(scenario.u8GetCurrentState()), 1, 10000);
        QByteArray got;
        QTRY_VERIFY_WITH_TIMEOUT((got += peer->readAll()).size() >= 5, 10000);
        QCOMPARE(got, hex("02 01 00 00 03"));
        // The management hands the request on; here it is delivered directly.
        QLuEvent request(QLuEvent::EV_MNG_REC_LIVSIGNALREQUEST);
        QCoreApplication::sendEvent(&scenario, &request);
        QVERIFY(scenario.boWatchRunning());
        QLuEvent timeout(QLuEvent::EV_MNG_LIVESIGNALREQUEST_TIMEOUT);
        QCoreApplication::sendEvent(&scenario, &timeout);
        QCOMPARE(int(scenario.u8GetCurrentState()), 2);
        QVERIFY(!scenario.boWatchRunning());
        // Clears the ready frame, so that the next five bytes can be compared alone. The shutdown
        // frame still arrives because the peer has not closed the connection.
        got.clear();
        QTRY_VERIFY_WITH_TIMEOUT((got += peer->readAll()).size() >= 5, 10000);
        QCOMPARE(got, hex("02 01 00 01 03"));
    }
};

QTEST_GUILESS_MAIN(TestSupervisorLink)
#include "tst_supervisorlink.moc"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/TaveroRun.h"
#include "support/BauTestPeer.h"

#include <sys/socket.h>

// The real display program under a stand-in supervisor that listens on the run's supervisor
// port. The stand-in builds and reads its frames itself, so that a fault in the program's
// coder cannot hide behind the same fault here.
class TestAppSupervisor : public QObject, protected AppFixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void reportsReadyOnConnect();
    void answersEveryRequest_data();
    void answersEveryRequest();
    void endsWhenLinkFails_data();
    void endsWhenLinkFails();
    void endsWhenRequestsStop();
    void runsOnWithoutSupervisor();

private:
    static QByteArray wire(const QByteArray& pdu);
    static QByteArray request(quint8 invokeId) { return wire(QByteArray("\x00", 1) + char(invokeId) + '\x00'); }
    static QByteArray ack(quint8 invokeId) { return wire(QByteArray("\x03", 1) + char(invokeId) + '\x00'); }
    // Starts the program with a bus peer; with the stand-in listening, waits for the program's
    // connection.
    void startProgram();
    // The program has done all it had to (the bus peer's Ping), and the stand-in holds what the
    // program sent it on the way.
    bool boSettledAll();
    bool boWaitForReceived(int size, int timeoutMs = 30000);
    bool boWaitForLog(const QString& text, int timeoutMs = 30000) const
    {
        return m_run->boWaitForLog(text, 1, timeoutMs);
    }
    // The records appear in this order in the log.
    bool boLogInOrder(const QStringList& texts) const;
    // The program ended by itself with exit code 0.
    bool boEndedCleanly(int timeoutMs);

    QScopedPointer<QTcpServer> m_server;
    QTcpSocket* m_pLink = nullptr;
    QByteArray m_baReceived;
};

namespace {
const QByteArray cReady = QByteArray::fromHex("0201000003");
const QByteArray cShutDown = QByteArray::fromHex("0201000103");
const QString cErrorReported = QStringLiteral("Es wurde ein Fehler auf Kommunikationsebene gemeldet");
const QString cEnding = QStringLiteral("Application wird beendet");
const QString cGuiStopped = QStringLiteral("GUI stopped");
}

QByteArray TestAppSupervisor::wire(const QByteArray& pdu)
{
    QByteArray out(1, '\x02');
    for (const char b : pdu) {
        if (b == '\x02' || b == '\x03' || b == '\x1B')
            out.append('\x1B').append(char(b == '\x02' ? 0xF1 : b == '\x03' ? 0xF2 : 0xF3));
        else
            out.append(b);
    }
    return out.append('\x03');
}

void TestAppSupervisor::initTestCase()
{
    // The stand-in's own coder against the frames of the protocol's examples.
    QCOMPARE(request(5), QByteArray::fromHex("0200050003"));
    QCOMPARE(ack(5), QByteArray::fromHex("021bf2050003"));
    QCOMPARE(request(2), QByteArray::fromHex("02001bf10003"));
    QCOMPARE(ack(2), QByteArray::fromHex("021bf21bf10003"));
}

void TestAppSupervisor::init()
{
    m_baReceived.clear();
    m_pLink = nullptr;
    // The bus link over TCP on a port of its own keeps the program off the I2C device.
    QVERIFY(boInitRun());
    if (qstrcmp(QTest::currentTestFunction(), "runsOnWithoutSupervisor") != 0) {
        m_server.reset(new QTcpServer);
        QVERIFY(m_server->listen(QHostAddress::LocalHost, m_run->u16SupervisorPort()));
    }
}

void TestAppSupervisor::cleanup()
{
    cleanupRun(8000);
    m_server.reset();
}

void TestAppSupervisor::startProgram()
{
    QVERIFY(m_run->boStart());
    QVERIFY(boConnectPeer());
    if (!m_server)
        return;
    // Nobody but the program knows the port.
    QVERIFY(boWaitFor([this] { return m_server->hasPendingConnections(); }, 30000));
    m_pLink = m_server->nextPendingConnection();
    m_baReceived += m_pLink->readAll();
    connect(m_pLink, &QTcpSocket::readyRead, this, [this] { m_baReceived += m_pLink->readAll(); });
}

bool TestAppSupervisor::boSettledAll()
{
    if (!boSettled())
        return false;
    // What the program wrote before its answer to the Ping lies in the socket already.
    if (m_pLink)
        (void)m_pLink->waitForReadyRead(0);
    return true;
}

bool TestAppSupervisor::boWaitForReceived(int size, int timeoutMs)
{
    return boWaitFor([&] { return m_baReceived.size() >= size; }, timeoutMs);
}

bool TestAppSupervisor::boLogInOrder(const QStringList& texts) const
{
    const QString log = m_run->log();
    qsizetype from = 0;
    for (const QString& text : texts) {
        from = log.indexOf(text, from);
        if (from < 0) {
            qWarning("not found in order: %s", qPrintable(text));
            return false;
        }
        from += text.size();
    }
    return true;
}

bool TestAppSupervisor::boEndedCleanly(int timeoutMs)
{
    QProcess* pProcess = m_run->process();
    if (!boWaitFor([pProcess] { return pProcess->state() == QProcess::NotRunning; }, timeoutMs))
        return false;
    if (pProcess->exitStatus() != QProcess::NormalExit || pProcess->exitCode() != 0) {
        qWarning("exit status %d, exit code %d", int(pProcess->exitStatus()), pProcess->exitCode());
        return false;
    }
    return true;
}

void TestAppSupervisor::reportsReadyOnConnect()
{
    startProgram();
    QVERIFY(boWaitForReceived(cReady.size()));
    // Nothing asked for yet: the ready report is all the program sent.
    QVERIFY(boSettledAll());
    QCOMPARE(m_baReceived, cReady);
    QVERIFY(boWaitForLog(QStringLiteral("mit Host: 127.0.0.1 Port: %1 verbunden").arg(m_run->u16SupervisorPort())));
    // One connection of the program's.
    QVERIFY(!m_server->hasPendingConnections());
    QCOMPARE(m_run->process()->state(), QProcess::Running);
}

void TestAppSupervisor::answersEveryRequest_data()
{
    QTest::addColumn<QList<QByteArray>>("writes");
    QTest::addColumn<QByteArray>("invokeIds");

    QTest::newRow("one request") << QList<QByteArray>{request(5)} << QByteArray("\x05", 1);

    // Ids that are frame bytes themselves go out escaped in both directions.
    const QByteArray special("\x02\x03\x1B\x00\xFF\xF1", 6);
    QList<QByteArray> separate;
    for (const char id : special)
        separate << request(quint8(id));
    QTest::newRow("escaped ids, one write each") << separate << special;

    QList<QByteArray> bytes;
    for (const char id : special) {
        for (const char b : request(quint8(id)))
            bytes << QByteArray(1, b);
    }
    QTest::newRow("byte by byte") << bytes << special;

    QByteArray joined;
    QByteArray ids;
    for (int id = 1; id <= 40; ++id) {
        joined += request(quint8(id));
        ids += char(id);
    }
    QTest::newRow("forty in one write") << QList<QByteArray>{joined} << ids;
    // More than one read's worth: the requests piled up are still each answered.
    for (int id = 41; id <= 70; ++id) {
        joined += request(quint8(id));
        ids += char(id);
    }
    QTest::newRow("seventy in one write") << QList<QByteArray>{joined} << ids;

    // Writes that end inside a frame and between an escape and its partner.
    const QByteArray three = request(2) + request(3) + request(4);
    const int escape = int(three.indexOf('\x1B', 7));
    QTest::newRow("cut inside frames") << QList<QByteArray>{three.left(escape + 1), three.mid(escape + 1, 3),
                                                            three.mid(escape + 4)}
                                       << QByteArray("\x02\x03\x04", 3);

    // Bytes outside frames, a frame broken off by a new start, and PDUs that are no request.
    QByteArray noise = QByteArray("AB") + wire(QByteArray("\x05\x00\x00", 3)) + wire(QByteArray("\x00\x07\x01", 3))
        + wire(QByteArray("\x00\x07", 2)) + wire(QByteArray()) + wire(QByteArray("\x03\x09\x00", 3))
        + QByteArray("\x02\x41", 2) + request(8);
    QTest::newRow("noise and foreign pdus") << QList<QByteArray>{noise} << QByteArray("\x08", 1);
}

void TestAppSupervisor::answersEveryRequest()
{
    QFETCH(QList<QByteArray>, writes);
    QFETCH(QByteArray, invokeIds);

    startProgram();
    QVERIFY(boWaitForReceived(cReady.size()));
    for (const QByteArray& bytes : writes) {
        m_pLink->write(bytes);
        QVERIFY(m_pLink->waitForBytesWritten(5000));
        // The program gets a read of its own for each write: a pause, not a wait for an event,
        // since nothing the program does shows that it has read these bytes and no more.
        QTest::qWait(20);
    }
    QByteArray expected = cReady;
    for (const char id : invokeIds)
        expected += ack(quint8(id));
    QVERIFY2(boWaitForReceived(expected.size()), m_baReceived.toHex(' ').constData());
    // No answer more than requests.
    QVERIFY(boSettledAll());
    QCOMPARE(m_baReceived.toHex(' '), expected.toHex(' '));
    QCOMPARE(m_run->process()->state(), QProcess::Running);
    QCOMPARE(m_run->log().count(QStringLiteral("LiveSignalRequest eingetroffen InvokeId = ")), invokeIds.size());
}

void TestAppSupervisor::endsWhenLinkFails_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("errorText");
    QTest::newRow("closed") << 0
                            << QStringLiteral("The remote host closed the connection. Note that the client socket "
                                              "(i.e., this socket) will be closed after the remote close "
                                              "notification has been sent.");
    QTest::newRow("half closed") << 1
                                 << QStringLiteral("The remote host closed the connection. Note that the client "
                                                   "socket (i.e., this socket) will be closed after the remote "
                                                   "close notification has been sent.");
    // A reset instead of an orderly close.
    QTest::newRow("aborted") << 2 << QString();
}

void TestAppSupervisor::endsWhenLinkFails()
{
    QFETCH(int, how);
    QFETCH(QString, errorText);

    startProgram();
    QVERIFY(boWaitForReceived(cReady.size()));
    m_pLink->write(request(9));
    QVERIFY(boWaitForReceived(cReady.size() + ack(9).size()));

    if (how == 0) {
        m_pLink->close();
    } else if (how == 1) {
        // The stand-in stops sending but still reads what the program has to say.
        QVERIFY(::shutdown(int(m_pLink->socketDescriptor()), SHUT_WR) == 0);
    } else {
        const linger reset = {1, 0};
        QVERIFY(::setsockopt(int(m_pLink->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset) == 0);
        m_pLink->abort();
    }
    QVERIFY(boEndedCleanly(30000));
    QStringList order;
    if (!errorText.isEmpty())
        order << errorText;
    order << cErrorReported << cEnding << cGuiStopped;
    QVERIFY(boLogInOrder(order));
    // The shut-down report finds no connection to go out on.
    QCOMPARE(m_baReceived, cReady + ack(9));
}

void TestAppSupervisor::endsWhenRequestsStop()
{
    startProgram();
    QVERIFY(boWaitForReceived(cReady.size()));
    m_pLink->write(request(200));
    QVERIFY(boWaitForReceived(cReady.size() + ack(200).size()));
    QSignalSpy closed(m_pLink, &QTcpSocket::disconnected);

    // The watch runs 60 s from the last request; what the program takes to get to the
    // clock's move shortens it, so 2 s of it are left out.
    QVERIFY(m_run->boMoveClock(58000));
    QVERIFY(boSettledAll());
    QCOMPARE(m_run->process()->state(), QProcess::Running);
    // A request restarts the whole watch.
    m_pLink->write(request(201));
    QVERIFY(boWaitForReceived(cReady.size() + ack(200).size() + ack(201).size()));
    QVERIFY(m_run->boMoveClock(58000));
    QVERIFY(boSettledAll());
    QCOMPARE(m_run->process()->state(), QProcess::Running);
    QCOMPARE(m_baReceived.toHex(' '), (cReady + ack(200) + ack(201)).toHex(' '));
    // The program may end before it tells of the move.
    m_run->boMoveClock(2000);
    const QByteArray expected = cReady + ack(200) + ack(201) + cShutDown;
    QVERIFY(boWaitForReceived(int(expected.size())));
    QVERIFY(boEndedCleanly(30000));
    QCOMPARE(m_baReceived.toHex(' '), expected.toHex(' '));
    QVERIFY(boWaitFor([&] { return closed.count() == 1; }, 10000));
    QVERIFY(boLogInOrder({QStringLiteral("LiveSignalRequest-Timeout Keine Anfrage auf ein Live-Signal erhalten"),
                          QStringLiteral("Sende an Ombrel 02 01 00 01 03"), cEnding, cGuiStopped}));
    QCOMPARE(m_run->log().count(cErrorReported), 0);
}

void TestAppSupervisor::runsOnWithoutSupervisor()
{
    startProgram();
    QVERIFY(boWaitForLog(QStringLiteral("The connection was refused by the peer (or timed out).")));
    QVERIFY(boWaitForLog(cErrorReported));

    // A supervisor that comes later is not tried again, and the program goes on.
    QTcpServer late;
    QVERIFY(late.listen(QHostAddress::LocalHost, m_run->u16SupervisorPort()));
    // Beyond the live-signal watch as well.
    QVERIFY(m_run->boMoveClock(70000));
    QVERIFY(boSettled());
    QVERIFY(!late.waitForNewConnection(0));
    QCOMPARE(m_run->process()->state(), QProcess::Running);
    QCOMPARE(m_run->log().count(cEnding), 0);
    QCOMPARE(m_run->log().count(QStringLiteral("Sende an Ombrel")), 0);
}

QTEST_GUILESS_MAIN(TestAppSupervisor)
#include "tst_appsupervisor.moc"

/*
 * Runs the I2C receive and send threads against local Unix sockets that take the place of the
 * board's devices. On the receive side the test writes whole frames into the socket and waits for
 * them to arrive as events at a sink object; on the send side a worker thread records what comes
 * in and answers with scripted bytes. Socket paths reach the threads through the ini settings
 * written before the first test. Much of what is checked is only visible in the log, so tests take
 * a log mark first and count the lines after it. A thread under test has to end before its sink or
 * adapter does.
 */
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWaitCondition>
#include <QtTest>

#include <cstring>
#include <memory>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "ipc/events/LuEvent.h"
#include "ipc/events/LuLinkEvents.h"
#include "ipc/link/LuEMIBEncoder.h"
#include "ipc/link/LuI2CSendThread.h"
#include "ipc/link/LuI2cRcvThread.h"
#include "ipc/link/LuKro1Devices.h"
#include "support/LogCapture.h"
#include "util/LuSettings.h"

namespace {
// Long enough for a loaded machine; a wait that runs out is a hang, not a slow pass.
constexpr int s_iHangGuardMs = 30000;

// A listening message socket at a path: what the device layer takes for a board device.
class SeqPacketServer
{
public:
    // Binds and listens at once, so a client can connect as soon as the constructor returns, even
    // before accept() is called: the connection waits in the backlog. The path must not exist yet,
    // because bind creates it.
    explicit SeqPacketServer(const QString& path)
        : m_path(QFile::encodeName(path))
    {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // The copy leaves out the terminating null, which the zeroed structure supplies; the path
        // has to be shorter than sun_path.
        std::memcpy(addr.sun_path, m_path.constData(), size_t(m_path.size()));
        // SOCK_SEQPACKET keeps message boundaries, so one send is one recv at the other end, and
        // it is connected, so a closed peer shows up as a recv of 0.
        m_iListen = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (::bind(m_iListen, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0
            || ::listen(m_iListen, 4) != 0)
            qFatal("stand-in socket %s: %s", m_path.constData(), strerror(errno));
    }
    // Closing the socket does not remove its file. The unlink lets the next test bind the same
    // path, and lets the tests for a missing device find nothing there.
    ~SeqPacketServer()
    {
        ::close(m_iListen);
        ::unlink(m_path.constData());
    }
    // Blocks until a client has connected. The caller owns the returned descriptor and closes it.
    int accept() { return ::accept4(m_iListen, nullptr, nullptr, SOCK_CLOEXEC); }

private:
    QByteArray m_path;
    int m_iListen = -1;
};

// Stands for the control layer: the receive thread's parent gets all it posts.
class RcvSink : public QObject
{
public:
    // Runs in the thread the sink lives in, once that thread's event loop turns, so the members
    // need no lock. The waiting QTRY macros keep the loop turning.
    bool event(QEvent* e) override
    {
        // The type decides the cast: only the data event carries a frame. Qt deletes a posted
        // event after delivery, so the bytes are taken here.
        if (int(e->type()) == QLuEvent::EV_I2CRCVTHREAD_DATA)
            frames.append(static_cast<QLuRcvThreadData*>(e)->getData());
        else if (int(e->type()) == QLuEvent::EV_I2CRCVTHREAD_LIVESIGNAL)
            ++liveSignals;
        // Other events are swallowed as well; the base class handler is never called.
        return true;
    }
    QList<QByteArray> frames;
    int liveSignals = 0;
};

// Plays the I2C adapter with the units behind it: records every transfer and answers each
// addressed one with the next byte of its script (0x2F once the script is used up). An
// answer can be held back until the test releases it. Made before the send thread that
// connects to it, so that the thread (which ends the connection) goes first.
class AdapterStandIn
{
public:
    struct Transfer
    {
        // The seven-bit address, without the lowest bit of the frame's destination byte: 0xB0
        // arrives as 0x58.
        u8_t address7;
        // 2 for a write followed by reading an answer, 1 for a write alone, as a broadcast makes.
        int messages;
        QByteArray bytes;
    };

    // The worker starts here and blocks in accept until the send thread connects. It uses the
    // server by reference, so the server has to be declared before this object.
    AdapterStandIn(SeqPacketServer& server, const QByteArray& script, bool boHoldFirstAnswer = false)
        : m_script(script)
        , m_boHold(boHoldFirstAnswer)
    {
        m_worker = std::thread([this, &server] { serve(server.accept()); });
    }
    // The join waits for serve() to return, which normally happens when the send thread closes its
    // end. An adapter made with a held answer also needs release() before this point, or the
    // worker stays in its wait.
    ~AdapterStandIn() { m_worker.join(); }

    // Returns true once at least count transfers are recorded, false when a wait runs out. A
    // transfer counts as soon as it has arrived, possibly before its answer has gone out.
    bool boWaitForTransfers(int count)
    {
        QMutexLocker lock(&m_mutex);
        // The condition is also signalled by release(), so the count is looked at again after each
        // wake-up.
        while (m_transfers.size() < count) {
            if (!m_changed.wait(&m_mutex, s_iHangGuardMs))
                return false;
        }
        return true;
    }
    // Hands out a copy made under the lock, so a test can walk through it while the worker still
    // appends.
    QList<Transfer> transfers()
    {
        QMutexLocker lock(&m_mutex);
        return m_transfers;
    }
    void release()
    {
        QMutexLocker lock(&m_mutex);
        // The hold is lifted for good: later transfers are answered without waiting.
        m_boHold = false;
        m_changed.wakeAll();
    }

private:
    void serve(int fd)
    {
        // A message is two leading bytes, address and message count, followed by the frame without
        // its destination. The two extra bytes leave room for that prefix.
        std::vector<char> buffer(size_t(EMIB::iFrameMaxSize) + 2);
        for (;;) {
            // Gives 0 when the peer has closed and -1 on an error; both end the loop, as does a
            // message too short for its prefix.
            const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (n < 2)
                break;
            const Transfer transfer{u8_t(buffer[0]), buffer[1], QByteArray(buffer.data() + 2, int(n - 2))};
            char answer = char(QLuI2cSendThread::eI_ACK);
            {
                QMutexLocker lock(&m_mutex);
                // Recorded before the hold, so that a test can wait for the transfer and act while
                // the sender still lacks its answer.
                m_transfers.append(transfer);
                m_changed.wakeAll();
                // Waiting gives up the mutex, so transfers(), boWaitForTransfers() and release()
                // can get in meanwhile.
                while (m_boHold)
                    m_changed.wait(&m_mutex);
                // Only a transfer that reads an answer uses up a script byte; a single-message one
                // leaves the script as it is.
                if (transfer.messages == 2 && !m_script.isEmpty()) {
                    answer = m_script.at(0);
                    m_script.remove(0, 1);
                }
            }
            // The lock is already released here. MSG_NOSIGNAL turns a vanished peer into an error
            // return; otherwise SIGPIPE would end the test program.
            if (transfer.messages == 2 && ::send(fd, &answer, 1, MSG_NOSIGNAL) != 1)
                break;
        }
        ::close(fd);
    }

    QMutex m_mutex;
    QWaitCondition m_changed;
    QList<Transfer> m_transfers;
    QByteArray m_script;
    bool m_boHold;
    // Started in the constructor body, when the mutex, script and hold flag it uses are already
    // initialised.
    std::thread m_worker;
};

// A frame as the encoder builds it: destination, own address, service byte, length,
// payload, CRC.
QByteArray frameTo(u8_t destination, const QByteArray& payload)
{
    // Payload 10 05 01 44 to 0xB0 gives B0 B3 F5 00 04 10 05 01 44 and two CRC bytes, 11 in all.
    // An empty payload gives 7 bytes, the shortest frame this can build.
    QByteArray frame;
    frame.append(char(destination)).append(char(0xB3)).append(char(0xF5));
    frame.append(char(payload.size() >> 8)).append(char(payload.size() & 0xFF)).append(payload);
    // Covers the bytes from the destination to the end of the payload and is appended high byte
    // first. Running the same function over the complete frame then gives 0, which sendAttempts()
    // relies on.
    const u16_t crc = calcFrameCRC(frame);
    frame.append(char(crc >> 8)).append(char(crc & 0xFF));
    return frame;
}

// Counts upwards from first and wraps at 256: with first = 1, index 254 holds 0xFF and index 255
// holds 0x00. Lost or shifted bytes therefore show up in a comparison.
QByteArray filled(int size, char first)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(first + i);
    return bytes;
}
}

// Qt Test runs the private slots in the order of declaration, with initTestCase() before the
// others and cleanup() after each test or data row. The device paths exist only while a test keeps
// a SeqPacketServer on them, and the two tests for missing devices depend on that.
class TestI2cThreads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void framesReadInOrder();
    void stopWhileBlockedInSelect();
    void missingReceiveDevice();

    void sendAttempts_data();
    void sendAttempts();
    void frameSizeLimit();
    void clearEndsRepetition();
    void stopWhileWaiting();
    void stopSendsWhatWasQueued();
    void missingAdapter();

private:
    QString rcvPath() const { return m_dir.filePath(QStringLiteral("kro1_i2c")); }
    QString adapterPath() const { return m_dir.filePath(QStringLiteral("i2c-0")); }

    QTemporaryDir m_dir;
    // A member rather than a local, so that it outlives the receive thread that has it as parent;
    // cleanup() drops it after the test function has returned.
    std::unique_ptr<RcvSink> m_pSink;
};

void TestI2cThreads::initTestCase()
{
    // Has to come before the first mark, since the tests count captured lines.
    LogCapture::install();
    QVERIFY(m_dir.isValid());
    QSettings& s = *pGetIniSettings();
    s.beginGroup(QStringLiteral("Kro1Devices"));
    s.setValue(QStringLiteral("strRcvDevice"), rcvPath());
    s.setValue(QStringLiteral("strI2cAdapter"), adapterPath());
    s.endGroup();
    // Reads the values back through the configuration the threads use. The position file is not
    // set here, so the last comparison expects its default.
    QCOMPARE(QLuKro1Devices::config().strRcvDevice, rcvPath());
    QCOMPARE(QLuKro1Devices::config().strI2cAdapter, adapterPath());
    QCOMPARE(QLuKro1Devices::config().strPositionFile, QStringLiteral("/proc/kro1_position"));
}

void TestI2cThreads::cleanup()
{
    m_pSink.reset();
}

void TestI2cThreads::framesReadInOrder()
{
    m_pSink = std::make_unique<RcvSink>();
    SeqPacketServer server(rcvPath());
    // Taken before the thread object is made, because its constructor already writes log lines.
    const qint64 mark = LogCapture::mark();
    auto pThread = std::make_unique<QLuI2cRcvThread>(m_pSink.get());
    QVERIFY(pThread->boIsOpen());
    // The stand-in knows neither buffer-clearing request: said once, and no error record.
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemCom, enLogModeWarning, rcvPath() + " kennt ioctl 0x7800"), 1);
    // The shorter prefix would match a line for any request number, so a count of 1 means that the
    // second request was not reported separately.
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemCom, enLogModeWarning, rcvPath() + " kennt ioctl"), 1);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemCom, enLogModeError, "I2C_IOC_CLEAR_BUFFER Fehler"), 0);

    const int peer = server.accept();
    QVERIFY(peer >= 0);
    // The largest frame the length field allows, a short one and one whose length field
    // claims more than it carries: each read is one whole message, whatever it says.
    const QList<QByteArray> sent = {frameTo(0xB2, filled(0xFFFF, 1)), frameTo(0xB2, QByteArray(3, '\x07')),
                                    QByteArray::fromHex("b2bdf5ffff00000102")};
    // Nobody reads yet, so the frames have to fit into the socket buffer, or send would block
    // here. The thread then finds them waiting together and has to keep them apart and in order.
    for (const QByteArray& frame : sent)
        QCOMPARE(::send(peer, frame.constData(), size_t(frame.size()), 0), ssize_t(frame.size()));
    pThread->start();
    QTRY_COMPARE_WITH_TIMEOUT(m_pSink->frames.size(), sent.size(), s_iHangGuardMs);
    // 0xFFFF payload bytes, 5 before them and 2 for the CRC make 65542.
    QCOMPARE(m_pSink->frames.at(0).size(), EMIB::iFrameMaxSize);
    QCOMPARE(m_pSink->frames, sent);
    // Only a lower bound, since the number of live signals depends on timing.
    QTRY_VERIFY_WITH_TIMEOUT(m_pSink->liveSignals >= 1, s_iHangGuardMs);

    // A frame that comes later is read too.
    const QByteArray late = frameTo(0xB2, QByteArray::fromHex("000302"));
    QCOMPARE(::send(peer, late.constData(), size_t(late.size()), 0), ssize_t(late.size()));
    QTRY_COMPARE_WITH_TIMEOUT(m_pSink->frames.size(), sent.size() + 1, s_iHangGuardMs);
    QCOMPARE(m_pSink->frames.last(), late);

    // The thread ends before the peer closes, so it does not meet the end of the connection and
    // log something about it.
    pThread.reset();
    ::close(peer);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemThread, enLogModeError, "Fehler select-Befehl"), 0);
}

void TestI2cThreads::stopWhileBlockedInSelect()
{
    m_pSink = std::make_unique<RcvSink>();
    SeqPacketServer server(rcvPath());
    const qint64 mark = LogCapture::mark();
    auto pThread = std::make_unique<QLuI2cRcvThread>(m_pSink.get());
    const int peer = server.accept();
    pThread->start();
    // This line shows that the thread has come to its select. Nothing is ever sent to it, so only
    // the stop or the ten-second time-out can wake it.
    QTRY_COMPARE_WITH_TIMEOUT(LogCapture::count(mark, enLogItemThread, enLogModeVerbose,
                                                "select start timeout 10 Sekunden und 0 Millisekunden"),
                              1, s_iHangGuardMs);
    // Returns only when the thread has ended; a hang here fails the test by its time-out.
    pThread.reset();
    QCOMPARE(LogCapture::count(mark, enLogItemThread, enLogModeNormal, "stop"), 1);
    QVERIFY(m_pSink->frames.isEmpty());
    ::close(peer);
}

void TestI2cThreads::missingReceiveDevice()
{
    m_pSink = std::make_unique<RcvSink>();
    const qint64 mark = LogCapture::mark();
    // No server exists at the path, so opening fails with ENOENT. The failed handle is -1, which
    // the log shows as 0xffffffff.
    QLuI2cRcvThread thread(m_pSink.get());
    QVERIFY(!thread.boIsOpen());
    QCOMPARE(LogCapture::count(mark, enLogItemCom, enLogModeError,
                               QStringLiteral("i2c-0 konnte nicht geöffnet werden: %1 ").arg(strerror(ENOENT))),
             1);
    QCOMPARE(LogCapture::count(mark, enLogItemThread, enLogModeNormal, "i2c-handle 0xffffffff"), 1);
    thread.start();
    // Without a device the thread ends by itself instead of spinning on a bad handle.
    QVERIFY(thread.wait(s_iHangGuardMs));
    QCOMPARE(LogCapture::count(mark, enLogItemThread, enLogModeError,
                               "Kein Empfangsgeraet offen, der Empfangs-Thread endet"),
             1);
    // Neither select nor the buffer clearing may have been tried with the bad handle.
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemThread, enLogModeError, "Fehler select-Befehl"), 0);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemCom, enLogModeError, "I2C_IOC_CLEAR_BUFFER"), 0);
}

void TestI2cThreads::sendAttempts_data()
{
    // The answers column has one byte for each attempt, serviceBytes the service byte expected in
    // each. The column errors counts sigError, and dropped says whether the frame is given up
    // after its fourth attempt.
    QTest::addColumn<u8_t>("destination");
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<QByteArray>("serviceBytes");
    QTest::addColumn<int>("errors");
    QTest::addColumn<bool>("dropped");

    QTest::newRow("accepted at once") << u8_t(0xB0) << QByteArray::fromHex("2f") << QByteArray::fromHex("f5") << 0
                                      << false;
    // The top two bits of the service byte count down the repetitions left, while the lower six
    // stay: F5 (3), B5 (2), 75 (1), 35 (0). Three busy answers 2D are thus still followed by a
    // last attempt.
    QTest::newRow("busy three times, then accepted")
        << u8_t(0xB0) << QByteArray::fromHex("2d2d2d2f") << QByteArray::fromHex("f5b57535") << 0 << false;
    QTest::newRow("refused, then accepted")
        << u8_t(0xBE) << QByteArray::fromHex("2e2f") << QByteArray::fromHex("f5b5") << 0 << false;
    QTest::newRow("refused four times") << u8_t(0xB0) << QByteArray::fromHex("2e2e2e2e")
                                        << QByteArray::fromHex("f5b57535") << 0 << true;
    // 00 and 55 are not among the known answers and raise an error each; 2D and 2E are valid
    // refusals, so the count is 2. All four use up an attempt.
    QTest::newRow("no valid answer") << u8_t(0xB0) << QByteArray::fromHex("00552d2e") << QByteArray::fromHex("f5b57535")
                                     << 2 << true;
    // Address 0 reads no answer, so there is nothing to script and nothing to repeat.
    QTest::newRow("broadcast") << u8_t(0x00) << QByteArray() << QByteArray::fromHex("f5") << 0 << false;
}

void TestI2cThreads::sendAttempts()
{
    QFETCH(u8_t, destination);
    QFETCH(QByteArray, answers);
    QFETCH(QByteArray, serviceBytes);
    QFETCH(int, errors);
    QFETCH(bool, dropped);

    SeqPacketServer server(adapterPath());
    const qint64 mark = LogCapture::mark();
    // Declared before the thread, so that on an early return the thread goes first and ends the
    // connection the worker is reading.
    AdapterStandIn adapter(server, answers);
    auto pThread = std::make_unique<QLuI2cSendThread>(nullptr);
    QVERIFY(pThread->boIsOpen());
    QList<int> posted;
    // The receiver takes over the event and has to delete it.
    connect(pThread.get(), &QLuI2cSendThread::sigPostEvent, this, [&posted](QLuEvent* pEvent) {
        posted.append(pEvent->type());
        delete pEvent;
    });
    QSignalSpy errorSpy(pThread.get(), &QLuI2cSendThread::sigError);
    pThread->start();
    // The link is reported exactly once, before a frame has been queued.
    QTRY_COMPARE_WITH_TIMEOUT(posted, QList<int>({QLuEvent::EV_MNG_CONNECTION_ESTABLISHED}), s_iHangGuardMs);

    const QByteArray frame = frameTo(destination, QByteArray::fromHex("10050144"));
    const QByteArray next = frameTo(0xB0, QByteArray::fromHex("10060101"));
    pThread->slotSende(frame);
    pThread->slotSende(next);
    // The attempts for the first frame and one for the next: the row with three busy answers waits
    // for 4 + 1 = 5. By then the script is used up, so the next frame is accepted at once.
    QVERIFY(adapter.boWaitForTransfers(serviceBytes.size() + 1));
    // Ending the thread makes the record final, so the exact count below would also catch a
    // surplus attempt.
    pThread.reset();

    const QList<AdapterStandIn::Transfer> transfers = adapter.transfers();
    QCOMPARE(transfers.size(), serviceBytes.size() + 1);
    for (int i = 0; i < serviceBytes.size(); ++i) {
        const AdapterStandIn::Transfer& t = transfers.at(i);
        QCOMPARE(t.address7, u8_t(destination >> 1));
        QCOMPARE(t.messages, destination == 0 ? 1 : 2);
        // The frame without its destination byte, with its own repetition count and CRC.
        QCOMPARE(t.bytes.size(), frame.size() - 1);
        QCOMPARE(u8_t(t.bytes.at(1)), u8_t(serviceBytes.at(i)));
        // Length field and payload have to be unchanged. With the 11-byte frame these are 6 bytes,
        // at offset 3 in the frame and at offset 2 in the transfer, which lacks the destination.
        QCOMPARE(t.bytes.mid(2, frame.size() - 5), frame.mid(3, frame.size() - 5));
        // A CRC left over from the first attempt would not give 0 here, because the service byte
        // has changed since.
        QCOMPARE(calcFrameCRC(char(destination) + t.bytes), u16_t(0));
    }
    // The next frame follows in order, with attempts of its own.
    QCOMPARE(char(transfers.last().address7 << 1) + transfers.last().bytes, next);
    QCOMPARE(errorSpy.count(), errors);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemThread, enLogModeError, "Frame nach 4 Versuchen verworfen"),
             dropped ? 1 : 0);
    if (dropped) {
        // The log shows the last answer as two hex digits and the frame as sent in the fourth
        // attempt, with service byte 35, not as it was queued.
        QCOMPARE(
            LogCapture::countStartingWith(mark, enLogItemThread, enLogModeError,
                                          QStringLiteral("Frame nach 4 Versuchen verworfen, letzte Antwort %1: %2")
                                              .arg(QString::number(u8_t(answers.back()), 16).rightJustified(2, '0'))
                                              .arg(strFrameHex(char(destination) + transfers.at(3).bytes))),
            1);
    }
}

void TestI2cThreads::frameSizeLimit()
{
    SeqPacketServer server(adapterPath());
    const qint64 mark = LogCapture::mark();
    AdapterStandIn adapter(server, QByteArray());
    auto pThread = std::make_unique<QLuI2cSendThread>(nullptr);
    connect(pThread.get(), &QLuI2cSendThread::sigPostEvent, this, [](QLuEvent* pEvent) { delete pEvent; });
    pThread->start();
    const QByteArray seven = frameTo(0xB0, QByteArray());
    // One byte below the smallest frame. It is queued first, so if it were sent it would be the
    // first transfer recorded.
    pThread->slotSende(seven.left(6));
    pThread->slotSende(seven);
    QVERIFY(adapter.boWaitForTransfers(1));
    pThread.reset();
    QCOMPARE(LogCapture::count(mark, enLogItemThread, enLogModeWarning, "Frame ist zu kleine und wird nicht gesendet"),
             1);
    QCOMPARE(adapter.transfers().size(), 1);
    QCOMPARE(adapter.transfers().at(0).bytes, seven.mid(1));
}

void TestI2cThreads::clearEndsRepetition()
{
    SeqPacketServer server(adapterPath());
    const qint64 mark = LogCapture::mark();
    // The answer is busy, which would normally lead to a repetition. It is held back so that
    // clear() surely comes before the thread sees it.
    AdapterStandIn adapter(server, QByteArray::fromHex("2d"), true);
    auto pThread = std::make_unique<QLuI2cSendThread>(nullptr);
    connect(pThread.get(), &QLuI2cSendThread::sigPostEvent, this, [](QLuEvent* pEvent) { delete pEvent; });
    pThread->start();
    const QByteArray frame = frameTo(0xB0, QByteArray::fromHex("10050144"));
    pThread->slotSende(frame);
    // The second copy stays in the queue while the first is in transfer; it is the one frame the
    // log reports as deleted.
    pThread->slotSende(frame);
    // The first attempt waits for its answer: clear now, then let the unit say busy.
    QVERIFY(adapter.boWaitForTransfers(1));
    // Has to come before release(): the other way round the second attempt could already be out.
    pThread->clear();
    adapter.release();
    pThread.reset();
    // Neither the repetition nor the queued copy was sent.
    QCOMPARE(adapter.transfers().size(), 1);
    QCOMPARE(LogCapture::count(mark, enLogItemThread, enLogModeNormal, "Es werden 1 zu sendende  Frames gelöscht"), 1);
    QCOMPARE(LogCapture::count(mark, enLogItemThread, enLogModeWarning, "Repetition wird abgebrochen"), 1);
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemThread, enLogModeError, "Frame nach"), 0);
}

void TestI2cThreads::stopWhileWaiting()
{
    SeqPacketServer server(adapterPath());
    const qint64 mark = LogCapture::mark();
    {
        AdapterStandIn adapter(server, QByteArray());
        QLuI2cSendThread thread(nullptr);
        thread.start();
        // The line about the empty queue tells that the thread has nothing to send and is going to
        // wait.
        QTRY_VERIFY_WITH_TIMEOUT(LogCapture::count(mark, enLogItemThread, enLogModeVerbose, "QUE ist leer ") >= 1,
                                 s_iHangGuardMs);
        // The destructor returns only once the thread has ended.
    }
    // A stop that comes while the thread is on its way to the wait is not lost.
    for (int i = 0; i < 20; ++i) {
        // Each round stops its thread right after the start, so over the rounds the stop can meet
        // it at different points. Locals go in reverse order: first the thread, then the adapter
        // that joins its worker.
        AdapterStandIn adapter(server, QByteArray());
        QLuI2cSendThread thread(nullptr);
        thread.start();
    }
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemThread, enLogModeError, "Fehler beim Oeffnen"), 0);
}

// A stop that comes while frames wait lets them go out first: at the end of the program the
// last of them may stop the knob's buzzer. The first frame's answer is held until the stop has
// been given, so that the second still waits in the queue then.
void TestI2cThreads::stopSendsWhatWasQueued()
{
    SeqPacketServer server(adapterPath());
    const qint64 mark = LogCapture::mark();
    AdapterStandIn adapter(server, QByteArray(), true);
    auto pThread = std::make_unique<QLuI2cSendThread>(nullptr);
    connect(pThread.get(), &QLuI2cSendThread::sigPostEvent, this, [](QLuEvent* pEvent) { delete pEvent; });
    pThread->start();
    const QByteArray sound = frameTo(0xB0, QByteArray::fromHex("10000503"));
    const QByteArray stop = frameTo(0xB0, QByteArray::fromHex("10000500"));
    pThread->slotSende(sound);
    pThread->slotSende(stop);
    QVERIFY(adapter.boWaitForTransfers(1));
    // pThread.reset() blocks this thread until the send thread has ended, and that one is waiting
    // for the held answer. The release therefore has to come from a helper thread, which watches
    // the log for the stop.
    std::thread answer([&] {
        const QString stopping = QStringLiteral("Thread wird beendet; 1 Frames in der QUE werden noch gesendet");
        QElapsedTimer guard;
        guard.start();
        // If the line never appears, the answer is released anyway when the guard runs out, so
        // that the test fails instead of hanging.
        while (LogCapture::count(mark, enLogItemThread, enLogModeVerbose, stopping) == 0
               && guard.elapsed() < s_iHangGuardMs)
            QThread::msleep(1);
        adapter.release();
    });
    // Returns once the thread has ended.
    pThread.reset();
    // The helper uses the adapter and the mark by reference, so it has to be finished before they
    // go out of scope.
    answer.join();
    const QList<AdapterStandIn::Transfer> transfers = adapter.transfers();
    QCOMPARE(transfers.size(), 2);
    QCOMPARE(char(transfers.at(0).address7 << 1) + transfers.at(0).bytes, sound);
    QCOMPARE(char(transfers.at(1).address7 << 1) + transfers.at(1).bytes, stop);
}

void TestI2cThreads::missingAdapter()
{
    const qint64 mark = LogCapture::mark();
    // There is no server at the adapter path, so the constructor fails to open it and logs the
    // reason; the object can still be started.
    QLuI2cSendThread thread(nullptr);
    QVERIFY(!thread.boIsOpen());
    QCOMPARE(LogCapture::count(mark, enLogItemThread, enLogModeError,
                               QStringLiteral("Fehler beim Oeffnen der I2C-Schnittstelle: i2c-handle 0xffffffff %1")
                                   .arg(strerror(ENOENT))),
             1);
    QList<int> posted;
    // Connected before the start, so that a wrongly reported link would be caught.
    connect(&thread, &QLuI2cSendThread::sigPostEvent, this, [&posted](QLuEvent* pEvent) {
        posted.append(pEvent->type());
        delete pEvent;
    });
    thread.start();
    // The link is not reported: the started slot says why and posts nothing.
    QTRY_COMPARE_WITH_TIMEOUT(
        LogCapture::count(mark, enLogItemThread, enLogModeError,
                          "I2C-Schnittstelle nicht offen: die Verbindung zur BAU wird nicht gemeldet"),
        1, s_iHangGuardMs);
    QVERIFY(posted.isEmpty());
}

// Creates a QCoreApplication without a GUI, which gives the tests the event loop for posted events
// and queued signals.
QTEST_GUILESS_MAIN(TestI2cThreads)
#include "tst_i2cthreads.moc"

// The supervisor against what would take the display program out of its hands: its own
// end by a signal, another local process on its port, and a display program that hangs
// and ignores the terminate request. It runs with the board's time-outs on its test
// clock, which the test moves; a stand-in plays the display program and a plain file the
// watchdog.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include "supervisor/OmbrelClock.h"
#include "supervisor/StandinLog.h"
#include "support/ReservedPort.h"

#include <climits>
#include <csignal>
#include <unistd.h>

namespace {

// The board's time-outs.
constexpr qint64 s_i64WatchDogMs = 10000;
constexpr qint64 s_i64LiveSignalMs = 20000;
constexpr qint64 s_i64StopWaitMs = 10000;

// A zombie has ended too; only its parent's reaping is missing.
bool processGone(qint64 i64Pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(i64Pid));
    return !status.open(QIODevice::ReadOnly) || status.readAll().contains("State:\tZ");
}

bool holdsFile(qint64 i64Pid, const QString& strPath)
{
    const QString strFds = QStringLiteral("/proc/%1/fd").arg(i64Pid);
    const QString strWanted = QFileInfo(strPath).canonicalFilePath();
    for (const QString& strFd : QDir(strFds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char acTarget[PATH_MAX];
        const ssize_t iLength =
            ::readlink(QFile::encodeName(strFds + '/' + strFd).constData(), acTarget, sizeof(acTarget));
        if (iLength > 0 && QFile::decodeName(QByteArray(acTarget, int(iLength))) == strWanted)
            return true;
    }
    return false;
}

} // namespace

class TestOmbrelHardening : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void endsOnSignalWithoutChild_data();
    void endsOnSignalWithoutChild();
    void onlyTheDisplayProgramIsClient_data();
    void onlyTheDisplayProgramIsClient();
    void watchdogFedThroughStopOfHungProgram();

private:
    void startOmbrel(const QString& strPlan, const QString& strProgram = QStringLiteral(OMBREL_STANDIN_PATH));
    // Moves the supervisor's clock to i64Ms after its start; true once it says so, and with
    // it everything that fell due on the way is done.
    bool moveClockTo(qint64 i64Ms);
    // Moves the clock to just before i64Ms and then to it: true when the watchdog got its
    // next byte with the second move and not before.
    bool fedAt(qint64 i64Ms);
    QString path(const QString& strName) const { return QDir(m_dir.path()).filePath(strName); }
    QList<qint64> startedPids() const;
    int acksOfLastStart() const { return StandinLog::acksOfLastStart(m_dir.path()); }
    bool logHas(const QByteArray& baLine) const { return StandinLog::lines(m_dir.path()).contains(baLine); }
    qint64 watchdogBytes() const { return QFileInfo(path(QStringLiteral("wd"))).size(); }
    bool ombrelRunning() const { return m_ombrel.state() != QProcess::NotRunning; }

    QTemporaryDir m_dir;
    // The supervisor's port, given to it and its stand-ins by OMBREL_PORT.
    ReservedPort m_port;
    QProcess m_ombrel;
    QByteArray m_baOutput;
    QScopedPointer<OmbrelClock> m_clock;
    qint64 m_i64Fed = 0;
};

void TestOmbrelHardening::init()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_port.u16Port() != 0);
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.path()));
    m_baOutput.clear();
    m_clock.reset(new OmbrelClock(path(QStringLiteral("clock"))));
    m_i64Fed = 0;
    QFile watchdog(path(QStringLiteral("wd")));
    QVERIFY(watchdog.open(QIODevice::WriteOnly));
}

void TestOmbrelHardening::cleanup()
{
    if (QTest::currentTestFailed())
        qWarning("supervisor output:\n%s", m_baOutput.right(6000).constData());
    if (ombrelRunning()) {
        m_ombrel.kill();
        m_ombrel.waitForFinished(10000);
    }
    m_ombrel.disconnect(this);
    // A stand-in ends when its link goes; one that ignores the terminate request does not.
    for (const qint64 i64Pid : startedPids()) {
        if (!QTest::qWaitFor([i64Pid] { return processGone(i64Pid); }, 20000))
            ::kill(pid_t(i64Pid), SIGKILL);
    }
}

void TestOmbrelHardening::startOmbrel(const QString& strPlan, const QString& strProgram)
{
    QFile plan(path(QStringLiteral("plan")));
    QVERIFY(plan.open(QIODevice::WriteOnly | QIODevice::Text));
    plan.write(strPlan.toUtf8());
    plan.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OMBREL_STANDIN_DIR"), m_dir.path());
    env.insert(QStringLiteral("OMBREL_PORT"), QString::number(m_port.u16Port()));
    env.insert(QStringLiteral("OMBREL_WATCHDOG_DEVICE"), path(QStringLiteral("wd")));
    env.insert(QStringLiteral("OMBREL_TEST_CLOCK_FILE"), m_clock->path());
    m_ombrel.setProcessEnvironment(env);
    m_ombrel.setProcessChannelMode(QProcess::MergedChannels);
    connect(&m_ombrel, &QProcess::readyRead, this, [this] { m_baOutput += m_ombrel.readAll(); });
    // Level 4: the dispatch names each event.
    m_ombrel.start(QStringLiteral(OMBREL_PATH), {strProgram, QStringLiteral("4")});
    QVERIFY(m_ombrel.waitForStarted(10000));
}

bool TestOmbrelHardening::moveClockTo(qint64 i64Ms)
{
    return m_clock->boMoveTo(i64Ms, m_baOutput);
}

bool TestOmbrelHardening::fedAt(qint64 i64Ms)
{
    if (!moveClockTo(i64Ms - 1) || watchdogBytes() != m_i64Fed)
        return false;
    if (!moveClockTo(i64Ms) || watchdogBytes() != m_i64Fed + 1)
        return false;
    ++m_i64Fed;
    return true;
}

QList<qint64> TestOmbrelHardening::startedPids() const
{
    QList<qint64> lstPids;
    for (const QByteArray& baPid : StandinLog::startedPids(m_dir.path()))
        lstPids << baPid.toLongLong();
    return lstPids;
}

void TestOmbrelHardening::endsOnSignalWithoutChild_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QByteArray>("record");

    QTest::newRow("SIGTERM") << int(SIGTERM) << "normal" << QByteArray("received signal SIGTERM");
    QTest::newRow("SIGINT") << int(SIGINT) << "normal" << QByteArray("received signal SIGINT");
    // The program stays until the stop wait is over, then it is killed.
    QTest::newRow("SIGTERM, program ignores the terminate request")
        << int(SIGTERM) << "stuck" << QByteArray("received signal SIGTERM");
}

void TestOmbrelHardening::endsOnSignalWithoutChild()
{
    QFETCH(int, signal);
    QFETCH(QString, mode);
    QFETCH(QByteArray, record);

    startOmbrel(mode);
    QTRY_VERIFY_WITH_TIMEOUT(acksOfLastStart() >= 1, 30000);
    const qint64 i64Child = startedPids().value(0);
    QVERIFY(holdsFile(m_ombrel.processId(), path(QStringLiteral("wd"))));

    QCOMPARE(::kill(pid_t(m_ombrel.processId()), signal), 0);
    if (mode == QLatin1String("stuck")) {
        QTRY_VERIFY_WITH_TIMEOUT(logHas("term"), 20000);
        QVERIFY(moveClockTo(s_i64StopWaitMs - 1));
        QVERIFY(ombrelRunning());
        QVERIFY(!processGone(i64Child));
        // Given up on: the watchdog is closed at once, not fed while the program is stopped.
        QVERIFY(!holdsFile(m_ombrel.processId(), path(QStringLiteral("wd"))));
        QVERIFY(moveClockTo(s_i64StopWaitMs));
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_ombrel.state(), QProcess::NotRunning, 20000);
    m_baOutput += m_ombrel.readAll();
    QCOMPARE(m_ombrel.exitStatus(), QProcess::NormalExit);
    QVERIFY(processGone(i64Child));
    QVERIFY2(m_baOutput.contains(record), m_baOutput.constData());
    QVERIFY(m_baOutput.contains("ombrel end"));
    QCOMPARE(startedPids().size(), 1);
    QCOMPARE(watchdogBytes(), 0);
}

void TestOmbrelHardening::onlyTheDisplayProgramIsClient_data()
{
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("program started directly") << false;
    // A shell that does not make way: the program is a grandchild of the supervisor.
    QTest::newRow("program started by a wrapper") << true;
}

void TestOmbrelHardening::onlyTheDisplayProgramIsClient()
{
    QFETCH(bool, wrapped);
    QString strProgram = QStringLiteral(OMBREL_STANDIN_PATH);
    if (wrapped) {
        strProgram = path(QStringLiteral("wrapper.sh"));
        QFile script(strProgram);
        QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Text));
        script.write(QStringLiteral("#!/bin/sh\n'%1'\nexit $?\n").arg(QStringLiteral(OMBREL_STANDIN_PATH)).toUtf8());
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // The display program connects only when the test lets it.
    startOmbrel(QStringLiteral("late"), strProgram);
    QTRY_COMPARE_WITH_TIMEOUT(startedPids().size(), 1, 20000);

    // The supervisor listens before it starts its program; the squatter comes first and
    // plays the display program in full.
    QTcpSocket squatter;
    squatter.connectToHost(QHostAddress::LocalHost, m_port.u16Port());
    QVERIFY(squatter.waitForConnected(10000));
    squatter.write(QByteArray::fromHex("0201000003"));
    QTRY_COMPARE_WITH_TIMEOUT(squatter.state(), QAbstractSocket::UnconnectedState, 20000);
    QVERIFY2(m_baOutput.contains("client refused, not the display program: \"127.0.0.1\""), m_baOutput.constData());
    QVERIFY(!m_baOutput.contains("MSG_EVENT_ESTABLISHED"));

    QFile go(path(QStringLiteral("go")));
    QVERIFY(go.open(QIODevice::WriteOnly));
    go.close();
    // Accepted: its ready report is taken, and the live-signal request that follows it answered.
    QTRY_VERIFY_WITH_TIMEOUT(acksOfLastStart() >= 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_baOutput.count("MSG_EVENT_APP_READY"), 1, 20000);
    QCOMPARE(m_baOutput.count("MSG_EVENT_ESTABLISHED"), 1);
    QVERIFY(moveClockTo(s_i64LiveSignalMs));
    QTRY_COMPARE_WITH_TIMEOUT(acksOfLastStart(), 2, 20000);
    QVERIFY(ombrelRunning());
    QCOMPARE(startedPids().size(), 1);
}

// The watchdog is fed every period from the first ready report on, through the whole stop
// of a program that stops answering and ignores the terminate request, and after its
// restart on in the same rhythm.
void TestOmbrelHardening::watchdogFedThroughStopOfHungProgram()
{
    startOmbrel(QStringLiteral("stuck\nnormal"));
    QTRY_VERIFY_WITH_TIMEOUT(acksOfLastStart() >= 1, 30000);
    const qint64 i64First = startedPids().value(0);

    const auto fed = [this](qint64 i64Ms) {
        return QStringLiteral("at +%1 ms the watchdog holds %2 bytes, %3 before")
            .arg(i64Ms)
            .arg(watchdogBytes())
            .arg(m_i64Fed)
            .toLatin1();
    };
    // The second request goes out 20 s after the first answer and gets none.
    for (qint64 i64Ms = s_i64WatchDogMs; i64Ms < 2 * s_i64LiveSignalMs; i64Ms += s_i64WatchDogMs)
        QVERIFY2(fedAt(i64Ms), fed(i64Ms).constData());
    QVERIFY(!m_baOutput.contains("MSG_EVENT_APP_SHUTDOWN"));
    const qint64 i64StopAt = 2 * s_i64LiveSignalMs;
    QVERIFY2(fedAt(i64StopAt), fed(i64StopAt).constData());
    QVERIFY(m_baOutput.contains("MSG_EVENT_APP_SHUTDOWN"));
    QTRY_VERIFY_WITH_TIMEOUT(logHas("term"), 20000);

    // The stop wait: fed on, the program still there and not yet started again.
    for (qint64 i64Ms = i64StopAt + s_i64WatchDogMs; i64Ms < i64StopAt + s_i64StopWaitMs; i64Ms += s_i64WatchDogMs)
        QVERIFY2(fedAt(i64Ms), fed(i64Ms).constData());
    const qint64 i64KillAt = i64StopAt + s_i64StopWaitMs;
    QVERIFY(moveClockTo(i64KillAt - 1));
    QCOMPARE(watchdogBytes(), m_i64Fed);
    QVERIFY(!processGone(i64First));
    QCOMPARE(startedPids().size(), 1);
    QVERIFY(moveClockTo(i64KillAt));
    QCOMPARE(watchdogBytes(), ++m_i64Fed);
    QTRY_VERIFY_WITH_TIMEOUT(processGone(i64First), 20000);

    QTRY_VERIFY_WITH_TIMEOUT(startedPids().size() == 2 && acksOfLastStart() >= 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(m_baOutput.contains("Watchdog laeuft bereits"), 20000);
    for (const qint64 i64Ms : {i64KillAt + s_i64WatchDogMs, i64KillAt + 2 * s_i64WatchDogMs})
        QVERIFY2(fedAt(i64Ms), fed(i64Ms).constData());
    QVERIFY(ombrelRunning());
    QFile watchdog(path(QStringLiteral("wd")));
    QVERIFY(watchdog.open(QIODevice::ReadOnly));
    QCOMPARE(watchdog.readAll(), QByteArray(int(m_i64Fed), '\0'));
}

QTEST_GUILESS_MAIN(TestOmbrelHardening)
#include "tst_ombrelhardening.moc"

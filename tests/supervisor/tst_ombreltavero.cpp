// The supervisor with the real display program: both as they run on the board, apart from
// a plain file as watchdog, the offscreen platform, the display program's folders in a
// temporary directory and the test clocks of both, which the test moves instead of waiting.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QtTest>

#include "app/TaveroRun.h"
#include "supervisor/OmbrelClock.h"

#include <csignal>

namespace {

// The live children of a process; a zombie has ended and only waits for its parent.
QList<qint64> childPids(qint64 i64Parent)
{
    QList<qint64> lstPids;
    const QStringList lstEntries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& strEntry : lstEntries) {
        bool boNumber = false;
        const qint64 i64Pid = strEntry.toLongLong(&boNumber);
        if (!boNumber)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(strEntry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (comm) state ppid ...; the name may hold blanks and brackets.
        const QByteArray baStat = stat.readAll();
        const QList<QByteArray> lstFields = baStat.mid(baStat.lastIndexOf(')') + 2).split(' ');
        if (lstFields.size() > 1 && lstFields.at(0) != "Z" && lstFields.at(1).toLongLong() == i64Parent)
            lstPids << i64Pid;
    }
    return lstPids;
}

bool processGone(qint64 i64Pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(i64Pid));
    return !status.open(QIODevice::ReadOnly) || status.readAll().contains("State:\tZ");
}

} // namespace

class TestOmbrelTavero : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void restartedOnce_data();
    void restartedOnce();

private:
    void startOmbrel();
    // Waits for the n-th start's first live-signal request and has the supervisor send more
    // until that start has answered iCount: the next request is due 20 s after an answer.
    bool requestsAnswered(int n, int iCount);
    // True when moving the supervisor's clock by one watchdog period writes one byte.
    bool fedOnce();
    // Moves the display program's clock past its watch of 60 s, the supervisor's standing
    // still: true when the watch runs out then and not 5 s before.
    bool watchRunsOut();
    qint64 watchdogBytes() const { return QFileInfo(m_run->path("wd")).size(); }
    // The display program's records from its n-th start on (counting from 1).
    QString logOfStart(int n) const;
    // The supervisor's records of a ready report.
    int countReady() const;
    // The one display program that the supervisor runs, 0 while there is none or more.
    qint64 taveroPid() const;

    QScopedPointer<TaveroRun> m_run;
    QScopedPointer<OmbrelClock> m_clock;
    QProcess m_ombrel;
    QByteArray m_baOutput;
    QList<qint64> m_lstSeenPids;
};

void TestOmbrelTavero::init()
{
    m_baOutput.clear();
    m_lstSeenPids.clear();
    m_run.reset(new TaveroRun(5));
    QVERIFY(m_run->boValid());
    m_clock.reset(new OmbrelClock(m_run->path("ombrelclock")));
    {
        // The bus link over TCP on a port of its own keeps the program off the I2C device.
        QSettings ini(m_run->path("Tavero.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Application/boUseI2c"), false);
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        ini.setValue(QStringLiteral("CServerConnection/u16TcpPort"), probe.serverPort());
    }
    QFile watchdog(m_run->path("wd"));
    QVERIFY(watchdog.open(QIODevice::WriteOnly));
    watchdog.close();

    // The supervisor starts its program without arguments; the settings folder comes from
    // the command line, so a script hands it over and makes way for the program itself.
    // Each start begins on a clock of its own: only the first one's is moved.
    QFile script(m_run->path("tavero.sh"));
    QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Text));
    script.write(QStringLiteral("#!/bin/sh\nrm -f '%3'\nexec '%1' '-P%2'\n")
                     .arg(QStringLiteral(TAVERO_BINARY), QFileInfo(m_run->path("wd")).path(), m_run->path("clock"))
                     .toUtf8());
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void TestOmbrelTavero::cleanup()
{
    if (QTest::currentTestFailed()) {
        qWarning("supervisor output:\n%s", m_baOutput.right(6000).constData());
        if (m_run)
            qWarning("display program log:\n%s", qPrintable(m_run->log().right(6000)));
    }
    if (m_ombrel.state() != QProcess::NotRunning) {
        m_ombrel.terminate();
        if (!m_ombrel.waitForFinished(10000)) {
            m_ombrel.kill();
            m_ombrel.waitForFinished(10000);
        }
    }
    m_ombrel.disconnect(this);
    // A display program left behind loses its link and ends by itself; none may outlive the test.
    for (const qint64 i64Pid : std::as_const(m_lstSeenPids)) {
        if (!QTest::qWaitFor([i64Pid] { return processGone(i64Pid); }, 30000))
            ::kill(pid_t(i64Pid), SIGKILL);
    }
    m_run.reset();
}

void TestOmbrelTavero::startOmbrel()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("OMBREL_WATCHDOG_DEVICE"), m_run->path("wd"));
    // The supervisor listens where the display program's settings send it.
    env.insert(QStringLiteral("OMBREL_PORT"), QString::number(m_run->u16SupervisorPort()));
    // The supervisor's time stands still but for the test's moves: a program built with the
    // sanitizers may take its time to come up.
    env.insert(QStringLiteral("OMBREL_TEST_CLOCK_FILE"), m_clock->path());
    env.insert(QStringLiteral("TAVERO_TEST_CLOCK_FILE"), m_run->path("clock"));
    env.insert(QStringLiteral("TAVERO_TEST_CLOCK_STILL"), QStringLiteral("1"));
    m_ombrel.setProcessEnvironment(env);
    m_ombrel.setProcessChannelMode(QProcess::MergedChannels);
    connect(&m_ombrel, &QProcess::readyRead, this, [this] { m_baOutput += m_ombrel.readAll(); });
    m_ombrel.start(QStringLiteral(OMBREL_PATH), {m_run->path("tavero.sh"), QStringLiteral("4")});
    QVERIFY(m_ombrel.waitForStarted(10000));
}

QString TestOmbrelTavero::logOfStart(int n) const
{
    static const QString started = QStringLiteral("GUI started (thread: 0x");
    const QString log = m_run->log();
    qsizetype from = -1;
    for (int i = 0; i < n; ++i) {
        from = log.indexOf(started, from + 1);
        if (from < 0)
            return QString();
    }
    return log.mid(from);
}

int TestOmbrelTavero::countReady() const
{
    static const QRegularExpression ready(QStringLiteral("cpduparser\\(\\d+\\) [^\\n]* applicationReady"));
    return int(QString::fromLocal8Bit(m_baOutput).count(ready));
}

qint64 TestOmbrelTavero::taveroPid() const
{
    const QList<qint64> lstPids = childPids(m_ombrel.processId());
    if (lstPids.size() != 1)
        return 0;
    // The script has made way: the child is the display program itself.
    if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(lstPids.first())).symLinkTarget()
        != QFileInfo(QStringLiteral(TAVERO_BINARY)).canonicalFilePath())
        return 0;
    return lstPids.first();
}

bool TestOmbrelTavero::requestsAnswered(int n, int iCount)
{
    static const QString request = QStringLiteral("LiveSignalRequest eingetroffen InvokeId = ");
    const auto answered = [&] { return int(logOfStart(n).count(request)); };
    if (!QTest::qWaitFor([&] { return answered() >= 1; }, 90000))
        return false;
    while (answered() < iCount) {
        const int iAnswered = answered();
        // The next request's timer starts when the supervisor has the answer.
        if (!QTest::qWaitFor(
                [&] { return m_baOutput.count("= MSG_EVENT_APP_REC_LIVESIGNAL") >= m_run->log().count(request); },
                30000)
            || !m_clock->boMoveBy(20000, m_baOutput) || !QTest::qWaitFor([&] { return answered() > iAnswered; }, 30000))
            return false;
    }
    return true;
}

bool TestOmbrelTavero::fedOnce()
{
    const qint64 i64Fed = watchdogBytes();
    return m_clock->boMoveBy(10000, m_baOutput) && watchdogBytes() == i64Fed + 1;
}

bool TestOmbrelTavero::watchRunsOut()
{
    static const QString timeout = QStringLiteral("LiveSignalRequest-Timeout");
    return m_run->boMoveClock(55000) && !m_run->log().contains(timeout) && m_run->boMoveClock(5000)
        && m_run->log().contains(timeout);
}

void TestOmbrelTavero::restartedOnce_data()
{
    QTest::addColumn<bool>("kill");
    QTest::addColumn<int>("requestsBefore");
    QTest::addColumn<int>("requestsAfter");
    // Killed outright: a process error and a socket error, and still one restart.
    QTest::newRow("killed") << true << 3 << 5;
    // The supervisor's clock stands still while the display program's moves past its watch
    // of 60 s: the program reports its shut-down and ends, and the supervisor starts it again.
    QTest::newRow("requests too rare") << false << 2 << 1;
}

void TestOmbrelTavero::restartedOnce()
{
    QFETCH(bool, kill);
    QFETCH(int, requestsBefore);
    QFETCH(int, requestsAfter);
    startOmbrel();

    // Up, reported ready, answering the live signal, and the watchdog fed.
    QVERIFY(requestsAnswered(1, requestsBefore));
    QVERIFY(fedOnce());
    QCOMPARE(countReady(), 1);
    qint64 first = 0;
    QVERIFY(QTest::qWaitFor([&] { return (first = taveroPid()) != 0; }, 10000));
    m_lstSeenPids << first;

    if (kill)
        QVERIFY(::kill(pid_t(first), SIGKILL) == 0);
    else
        QVERIFY(watchRunsOut());

    // One new program, which reports ready and answers the live signal again.
    qint64 second = 0;
    QVERIFY(QTest::qWaitFor([&] { return (second = taveroPid()) != 0 && second != first; }, 120000));
    m_lstSeenPids << second;
    QVERIFY(requestsAnswered(2, requestsAfter));
    QVERIFY(processGone(first));
    QVERIFY(fedOnce());
    QCOMPARE(m_ombrel.state(), QProcess::Running);
    QCOMPARE(taveroPid(), second);
    QCOMPARE(countReady(), 2);
    QCOMPARE(m_baOutput.count("Neustart der Applikation"), 2);
    QVERIFY(m_baOutput.contains("Watchdog laeuft bereits"));
    QVERIFY(!m_baOutput.contains("ombrel end"));
    QVERIFY(logOfStart(3).isEmpty());
    if (!kill) {
        // The first program ended in order, with its report.
        const QString firstRun = logOfStart(1).left(logOfStart(1).size() - logOfStart(2).size());
        QVERIFY(
            firstRun.contains(QStringLiteral("LiveSignalRequest-Timeout Keine Anfrage auf ein Live-Signal erhalten")));
        QVERIFY(firstRun.contains(QStringLiteral("Sende an Ombrel 02 01 00 01 03")));
        QVERIFY(firstRun.contains(QStringLiteral("GUI stopped")));
        QVERIFY(QString::fromLocal8Bit(m_baOutput)
                    .contains(QRegularExpression(QStringLiteral("cpduparser\\(\\d+\\) [^\\n]* applicationShutDown"))));
    }
    QFile watchdog(m_run->path("wd"));
    QVERIFY(watchdog.open(QIODevice::ReadOnly));
    const QByteArray baFed = watchdog.readAll();
    QCOMPARE(baFed, QByteArray(baFed.size(), '\0'));
}

QTEST_GUILESS_MAIN(TestOmbrelTavero)
#include "tst_ombreltavero.moc"

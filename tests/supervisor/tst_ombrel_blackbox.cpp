// Runs the supervisor as it runs on the board, with a stand-in display program whose
// behaviour per start is written into its folder, and a plain file as watchdog.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include "supervisor/OmbrelClock.h"
#include "supervisor/StandinLog.h"
#include "support/ReservedPort.h"

namespace {

// A zombie has ended too; only its parent's reaping is missing.
bool processGone(const QByteArray& baPid)
{
    // A reaped process has no /proc entry left, so a file that cannot be opened counts as gone.
    // The State line alone would miss that case.
    QFile status(QStringLiteral("/proc/%1/status").arg(QString::fromLatin1(baPid)));
    return !status.open(QIODevice::ReadOnly) || status.readAll().contains("State:\tZ");
}

} // namespace

class TestOmbrelBlackBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void givesUpAtOnce_data();
    void givesUpAtOnce();
    void feedsWatchdogFromFirstReady();
    void noReadyReportEndsWithoutRestart();
    void restarts_data();
    void restarts();
    void givesUpAfterFourthStart();
    void watchdogThatCannotBeOpened();
    void secondClientIsRefused();
    void busyPortEndsBeforeStart();
    void recordsNameFileAndSignature();

private:
    void startOmbrel(const QString& strPlan, const QStringList& lstArguments = {});
    QString path(const QString& strName) const { return QDir(m_dir.path()).filePath(strName); }
    QList<QByteArray> logLines() const { return StandinLog::lines(m_dir.path()); }
    int starts() const { return int(StandinLog::startedPids(m_dir.path()).size()); }
    int acksOfLastStart() const { return StandinLog::acksOfLastStart(m_dir.path()); }
    // A missing file gives 0 as well, so 0 alone does not prove that the file exists.
    qint64 watchdogBytes() const { return QFileInfo(path(QStringLiteral("wd"))).size(); }
    bool ombrelRunning() const { return m_ombrel.state() != QProcess::NotRunning; }

    QTemporaryDir m_dir;
    // The supervisor's port, given to it and its stand-ins by OMBREL_PORT.
    ReservedPort m_port;
    // One object serves all tests in turn, so cleanup() has to end the process and cut its
    // connections before the next start.
    QProcess m_ombrel;
    // Standard output and error together. It grows only while events are processed, as in the QTRY
    // waits.
    QByteArray m_baOutput;
    QProcessEnvironment m_env;
};

void TestOmbrelBlackBox::init()
{
    // Has to come before the removal: a temporary directory that could not be created has an empty
    // path, and QDir takes an empty path for the working directory.
    QVERIFY(m_dir.isValid());
    QVERIFY(m_port.u16Port() != 0);
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.path()));
    m_baOutput.clear();

    // Created empty, so that watchdogBytes() counts from 0 in each test.
    QFile watchdog(path(QStringLiteral("wd")));
    QVERIFY(watchdog.open(QIODevice::WriteOnly));
    // Built anew each time, so that a variable changed by one test does not reach the next.
    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert(QStringLiteral("OMBREL_STANDIN_DIR"), m_dir.path());
    m_env.insert(QStringLiteral("OMBREL_PORT"), QString::number(m_port.u16Port()));
    m_env.insert(QStringLiteral("OMBREL_WATCHDOG_DEVICE"), path(QStringLiteral("wd")));
    // noReadyReportEndsWithoutRestart() moves its clock by this same 15000; the two have to change
    // together.
    m_env.insert(QStringLiteral("OMBREL_APP_READY_MS"), QStringLiteral("15000"));
    m_env.insert(QStringLiteral("OMBREL_LIVESIGNAL_MS"), QStringLiteral("1500"));
    m_env.insert(QStringLiteral("OMBREL_NEXT_LIVESIGNAL_MS"), QStringLiteral("100"));
    m_env.insert(QStringLiteral("OMBREL_WATCHDOG_MS"), QStringLiteral("100"));
    m_env.insert(QStringLiteral("OMBREL_STOP_WAIT_MS"), QStringLiteral("5000"));
}

void TestOmbrelBlackBox::cleanup()
{
    // Tests that await the supervisor's end arrive here with nothing to stop. The others ask it to
    // end first and kill it only after 10 seconds.
    if (ombrelRunning()) {
        m_ombrel.terminate();
        if (!m_ombrel.waitForFinished(10000)) {
            m_ombrel.kill();
            m_ombrel.waitForFinished(10000);
        }
    }
    // A connection left over would move later output into m_baOutput by itself. givesUpAtOnce(),
    // which assigns the result of its own readAll(), would then lose that part.
    m_ombrel.disconnect(this);
    // A stand-in ends when its link goes; none may be left for the next test.
    for (const QByteArray& baLine : logLines()) {
        // Covers every start of the test, not just the last. It has to happen here, because the
        // next init() deletes the log that holds the process numbers.
        if (baLine.startsWith("start "))
            QTRY_VERIFY_WITH_TIMEOUT(processGone(baLine.split(' ').value(1)), 20000);
    }
}

// A failed QVERIFY leaves only this function. The calling test runs on, already marked as failed,
// which is one reason why the waits there have limits.
void TestOmbrelBlackBox::startOmbrel(const QString& strPlan, const QStringList& lstArguments)
{
    QFile plan(path(QStringLiteral("plan")));
    QVERIFY(plan.open(QIODevice::WriteOnly | QIODevice::Text));
    plan.write(strPlan.toUtf8());
    plan.close();

    // The process takes its environment at the start, so tests change m_env before they call this
    // function.
    m_ombrel.setProcessEnvironment(m_env);
    m_ombrel.setProcessChannelMode(QProcess::MergedChannels);
    connect(&m_ombrel, &QProcess::readyRead, this, [this] { m_baOutput += m_ombrel.readAll(); });
    m_ombrel.start(QStringLiteral(OMBREL_PATH),
                   lstArguments.isEmpty() ? QStringList{QStringLiteral(OMBREL_STANDIN_PATH), QStringLiteral("3")}
                                          : lstArguments);
    QVERIFY(m_ombrel.waitForStarted(10000));
}

void TestOmbrelBlackBox::givesUpAtOnce_data()
{
    // An empty list is passed on as it is; the argument "plan" is replaced by the path of a real
    // file in the test's folder.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("text");

    QTest::newRow("no program") << QStringList() << "Datei nicht vorhanden";
    QTest::newRow("program missing") << QStringList{QStringLiteral("/nonexistent/Tavero"), QStringLiteral("3")}
                                     << "Datei nicht vorhanden";
    // The file exists but is created without execute permission, so the row asks for the closing
    // text and not for the one about a missing file.
    QTest::newRow("program not executable") << QStringList{QStringLiteral("plan"), QStringLiteral("3")} << "ombrel end";
}

void TestOmbrelBlackBox::givesUpAtOnce()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, text);

    // An empty argument list would mean the stand-in; "plan" stands for a file that exists.
    if (arguments.value(0) == QLatin1String("plan"))
        arguments[0] = path(QStringLiteral("plan"));
    QFile plan(path(QStringLiteral("plan")));
    QVERIFY(plan.open(QIODevice::WriteOnly));
    plan.close();

    m_ombrel.setProcessEnvironment(m_env);
    m_ombrel.setProcessChannelMode(QProcess::MergedChannels);
    m_ombrel.start(QStringLiteral(OMBREL_PATH), arguments);
    QVERIFY(m_ombrel.waitForFinished(30000));
    // Nothing is connected to readyRead in this test, so the whole output still waits in the
    // process object.
    m_baOutput = m_ombrel.readAll();
    QCOMPARE(m_ombrel.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_ombrel.exitCode(), 1);
    QVERIFY2(m_baOutput.contains(text.toUtf8()), m_baOutput.constData());
    QVERIFY(m_baOutput.contains("ombrel version 0.0.0.2 vom "));
    QCOMPARE(watchdogBytes(), 0);
}

void TestOmbrelBlackBox::feedsWatchdogFromFirstReady()
{
    startOmbrel(QStringLiteral("normal"));
    // Waiting for three answers and three bytes shows repeated feeding; a single byte could come
    // from the ready report alone.
    QTRY_VERIFY_WITH_TIMEOUT(acksOfLastStart() >= 3, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(watchdogBytes() >= 3, 30000);
    QFile watchdog(path(QStringLiteral("wd")));
    QVERIFY(watchdog.open(QIODevice::ReadOnly));
    const QByteArray baFed = watchdog.readAll();
    // Compares with as many zero bytes as were read. An empty file would pass too, which the wait
    // for three bytes rules out.
    QCOMPARE(baFed, QByteArray(baFed.size(), '\0'));
    QVERIFY(ombrelRunning());
    QCOMPARE(starts(), 1);
    // The text is written for the first start as well, so one start without any restart gives 1.
    QCOMPARE(m_baOutput.count("Neustart der Applikation"), 1);
}

void TestOmbrelBlackBox::noReadyReportEndsWithoutRestart()
{
    // On the supervisor's test clock the ready time runs out only once the program is up,
    // however long its start takes.
    OmbrelClock clock(path(QStringLiteral("clock")));
    m_env.insert(QStringLiteral("OMBREL_TEST_CLOCK_FILE"), clock.path());
    // The second mode is there to be noticed: a wrong restart would run as normal, raise starts()
    // to 2 and feed the watchdog.
    startOmbrel(QStringLiteral("silent\nnormal"));
    // The clock may move only after this; until then the supervisor's time stands still at 0.
    QTRY_COMPARE_WITH_TIMEOUT(starts(), 1, 30000);
    QVERIFY(clock.boMoveTo(15000, m_baOutput));
    // It may have ended while the clock's move was awaited, and a process that has ended
    // is not waited for (waitForFinished would say false): its state is awaited instead.
    QTRY_COMPARE_WITH_TIMEOUT(m_ombrel.state(), QProcess::NotRunning, 60000);
    QCOMPARE(m_ombrel.exitCode(), 1);
    QCOMPARE(starts(), 1);
    QCOMPARE(watchdogBytes(), 0);
}

void TestOmbrelBlackBox::restarts_data()
{
    QTest::addColumn<QString>("firstRun");
    // Killed outright: the process error and the socket error of one crash must give
    // one restart, not the end of the supervisor.
    QTest::newRow("crash") << "crash";
    QTest::newRow("answers stop") << "hang";
    QTest::newRow("shut-down report") << "exit";
}

void TestOmbrelBlackBox::restarts()
{
    QFETCH(QString, firstRun);
    startOmbrel(firstRun + QStringLiteral("\nnormal\nnormal"));
    // The answers are counted from the last start line on, and each first mode answers one request
    // at most. Five answers after two starts therefore come from the second run.
    QTRY_VERIFY_WITH_TIMEOUT(starts() == 2 && acksOfLastStart() >= 5, 60000);
    // A byte count above 0 could stem from the first run, so the file has to grow beyond this
    // value to show that feeding goes on after the restart.
    const qint64 i64Fed = watchdogBytes();
    QVERIFY(i64Fed > 0);
    QTRY_VERIFY_WITH_TIMEOUT(watchdogBytes() > i64Fed, 30000);
    QVERIFY(ombrelRunning());
    QCOMPARE(starts(), 2);
    QVERIFY2(m_baOutput.contains("Watchdog laeuft bereits"), m_baOutput.constData());
    QVERIFY(!m_baOutput.contains("MSG_EVENT_ERROR"));
}

void TestOmbrelBlackBox::givesUpAfterFourthStart()
{
    // Four runs that fail in different ways use up the allowed starts. A fifth would run as normal
    // and keep the supervisor alive, so that the wait below would time out.
    startOmbrel(QStringLiteral("crash\nhang\nexit\ncrash\nnormal"));
    QVERIFY(m_ombrel.waitForFinished(120000));
    m_baOutput += m_ombrel.readAll();
    QCOMPARE(m_ombrel.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_ombrel.exitCode(), 1);
    QCOMPARE(starts(), 4);
    QVERIFY(watchdogBytes() > 0);
    QVERIFY2(m_baOutput.contains("Die Applikation wurde bereits 4 mal neugestartet"), m_baOutput.constData());
    QVERIFY(m_baOutput.contains("ombrel end"));
}

void TestOmbrelBlackBox::watchdogThatCannotBeOpened()
{
    // The folder "missing" does not exist, so the file cannot be created on opening either.
    m_env.insert(QStringLiteral("OMBREL_WATCHDOG_DEVICE"), path(QStringLiteral("missing/wd")));
    startOmbrel(QStringLiteral("normal"));
    QVERIFY(m_ombrel.waitForFinished(120000));
    m_baOutput += m_ombrel.readAll();
    QCOMPARE(m_ombrel.exitCode(), 1);
    QCOMPARE(starts(), 4);
    QCOMPARE(m_baOutput.count("open watchdog"), 4);
}

void TestOmbrelBlackBox::secondClientIsRefused()
{
    startOmbrel(QStringLiteral("normal"));
    QTRY_VERIFY_WITH_TIMEOUT(acksOfLastStart() >= 2, 30000);

    // The bytes written below are two frames: 02 01 00 01 03, and 02 1B F2 07 00 03, which
    // unescapes to 03 07 00, an acknowledge of id 7.
    QTcpSocket intruder;
    intruder.connectToHost(QHostAddress::LocalHost, m_port.u16Port());
    QVERIFY(intruder.waitForConnected(10000));
    // A shut-down report and a foreign acknowledge that must reach nothing.
    intruder.write(QByteArray::fromHex("0201000103021BF2070003"));
    QTRY_COMPARE_WITH_TIMEOUT(intruder.state(), QAbstractSocket::UnconnectedState, 30000);

    // Taken after the intruder was dropped, so three more answers show that the first link still
    // works.
    const int iAcks = acksOfLastStart();
    QTRY_VERIFY_WITH_TIMEOUT(acksOfLastStart() >= iAcks + 3, 30000);
    QVERIFY(ombrelRunning());
    QCOMPARE(starts(), 1);
    QVERIFY2(m_baOutput.contains("further client refused"), m_baOutput.constData());
}

void TestOmbrelBlackBox::busyPortEndsBeforeStart()
{
    QTcpServer holder;
    // The port has to be taken before the supervisor starts, and stays taken until holder goes at
    // the end of the test.
    QVERIFY(holder.listen(QHostAddress::LocalHost, m_port.u16Port()));
    startOmbrel(QStringLiteral("normal"));
    QVERIFY(m_ombrel.waitForFinished(60000));
    QCOMPARE(m_ombrel.exitCode(), 1);
    QCOMPARE(starts(), 0);
}

void TestOmbrelBlackBox::recordsNameFileAndSignature()
{
    // Uses 6 where startOmbrel() would pass 3; the constructor's entry record checked below is
    // expected with this value.
    startOmbrel(QStringLiteral("normal"), {QStringLiteral(OMBREL_STANDIN_PATH), QStringLiteral("6")});
    // By the time this text appears, records from all three source files checked below are
    // expected in the output.
    QTRY_VERIFY_WITH_TIMEOUT(m_baOutput.contains("Aktiviere Watchdog"), 30000);
    const QList<QByteArray> lstLines = m_baOutput.split('\n');
    QVERIFY2(
        QRegularExpression(QStringLiteral(R"(^ombrel\(\d+\) int main\(int, char\*\*\) ombrel version 0\.0\.0\.2 vom )"))
            .match(QString::fromLatin1(lstLines.value(0)))
            .hasMatch(),
        m_baOutput.constData());
    // The constructor's entry record comes next, its text empty.
    QVERIFY2(QRegularExpression(
                 QStringLiteral(R"(^cstatemachine\(\d+\) CStateMachine::CStateMachine\(QString, quint8\)  $)"))
                 .match(QString::fromLatin1(lstLines.value(1)))
                 .hasMatch(),
             m_baOutput.constData());
    for (const char* pName : {"cstatemachine(", "cconnection(", "cprocess("})
        QVERIFY2(m_baOutput.contains(pName), pName);
    // Records carry the file name without its extension, as in "cprocess(" and a line number.
    QVERIFY2(!m_baOutput.contains(".cpp("), m_baOutput.constData());
}

QTEST_GUILESS_MAIN(TestOmbrelBlackBox)
#include "tst_ombrel_blackbox.moc"

// The knob desk program with the real display program that it starts beside itself, on the
// full demonstration configuration: keys on the desk's input operate the panel, the desk prints
// what the panel writes, and its end is the panel's end, also on SIGTERM and SIGHUP, which give
// the terminal back as it was. A panel that the desk did not start stays when the desk ends.
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include "app/TaveroRun.h"
#include "support/BauTestPeer.h"

namespace {
const QString cPrimary = QStringLiteral("SetFocus of: QLuJalousieModel 'Jalousie rechts', Id: 5");
const QString cHome = QStringLiteral("SetFocus of: QLuGenericListModel 'System', Id: 30");
const QString cList = QStringLiteral("SetFocus of: QLuListMenuModel 'Raumsteuerung1', Id: 1");
const QString cTurnStopped = QStringLiteral("processed event of type 1008 (QLuGuiTurnStopEvent)");
const QString cLight = QStringLiteral("SetFocus of: QLuAbsDimmSwitchModel 'Hauptlicht', Id: 156");
} // namespace

class TestKnobDeskPanel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void switchesALightFromTheKeyboard();
    void endOfInputEndsBoth();
    void signalEndsBoth_data();
    void signalEndsBoth();
    void panelNotStartedStays();

private:
    // Starts the desk, with the panel unless the test started it; stdinFile, when given, is the
    // desk's input. True once both units are known to the panel.
    bool boStart(bool boWithPanel = true, const QString& stdinFile = QString());
    // Writes keys to the desk; true once the log holds the text once more than before.
    bool boKeys(const QByteArray& keys, const QString& logText);
    bool boWaitForOutput(const QString& line);
    // The desk ended with the exit code, and the panel with it, on the signal it was sent.
    bool boEndedBoth(int exitCode);

    QScopedPointer<TaveroRun> m_run;
    QScopedPointer<QProcess> m_desk;
    QString m_out;
};

void TestKnobDeskPanel::init()
{
    m_run.reset(new TaveroRun(5));
    QVERIFY(m_run->boValid());
    m_run->setSetting(QStringLiteral("Application/boStaticConfig"), true);
    m_run->setSetting(QStringLiteral("Application/u8ConfigNo"), 1);
    m_run->setSetting(QStringLiteral("Application/boUseI2c"), false);
    m_out.clear();
}

void TestKnobDeskPanel::cleanup()
{
    if (m_desk && m_desk->state() != QProcess::NotRunning) {
        m_desk->kill();
        m_desk->waitForFinished(30000);
    }
    if (QTest::currentTestFailed())
        qWarning("desk output:\n%s\n%s", qPrintable(m_out), qPrintable(m_run->failureReport(20000)));
    m_desk.reset();
    m_run.reset();
}

bool TestKnobDeskPanel::boStart(bool boWithPanel, const QString& stdinFile)
{
    const quint16 port = BauTestPeer::u16FreePort();
    m_run->setSetting(QStringLiteral("CServerConnection/u16TcpPort"), port);
    if (!boWithPanel && !m_run->boStart())
        return false;
    m_desk.reset(new QProcess);
    if (!stdinFile.isEmpty())
        m_desk->setStandardInputFile(stdinFile);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_desk->setProcessEnvironment(env);
    m_desk->setWorkingDirectory(m_run->path(""));
    connect(m_desk.data(), &QProcess::readyReadStandardOutput, this,
            [this] { m_out += QString::fromLocal8Bit(m_desk->readAllStandardOutput()); });
    QStringList args{QStringLiteral("--port=%1").arg(port)};
    if (boWithPanel)
        args << QStringLiteral("--") << QStringLiteral(TAVERO_BINARY) << QStringLiteral("-P") + m_run->path("");
    m_desk->start(QStringLiteral(KNOB_DESK_BINARY), args);
    // The handshake: the panel's Hello, and its configuration of the module it learnt of.
    return m_desk->waitForStarted(30000)
        && boWaitForOutput(QStringLiteral("<- panel: Hello to all (device type 0x63440000, version 70)"))
        && boWaitForOutput(QStringLiteral("<- panel: knob module configuration 130, 1"));
}

bool TestKnobDeskPanel::boWaitForOutput(const QString& line)
{
    if (m_run->boWaitFor([&] { return m_out.contains(line + QLatin1Char('\n')); }, 60000))
        return true;
    qWarning("'%s' not in the desk's output", qPrintable(line));
    return false;
}

bool TestKnobDeskPanel::boKeys(const QByteArray& keys, const QString& logText)
{
    const int before = int(m_run->log().count(logText));
    m_desk->write(keys);
    return m_run->boWaitForLog(logText, before + 1);
}

bool TestKnobDeskPanel::boEndedBoth(int exitCode)
{
    if (!QTest::qWaitFor([&] { return m_desk->state() == QProcess::NotRunning; }, 60000))
        return false;
    // The panel answers the desk's SIGTERM with exit code 1: the desk tells it as the normal end.
    if (m_out.contains(QStringLiteral("the panel ended with exit code"))) {
        qWarning("the desk tells its own end of the panel as a failure");
        return false;
    }
    return m_desk->exitStatus() == QProcess::NormalExit && m_desk->exitCode() == exitCode
        && boWaitForOutput(QStringLiteral("the panel has ended"))
        && m_run->log().contains(QStringLiteral("received signal SIGTERM"));
}

void TestKnobDeskPanel::switchesALightFromTheKeyboard()
{
    QVERIFY(boStart());
    QVERIFY(m_run->boWaitForLog(cPrimary));
    // The menu key leaves the primary blinds for home, the system menu in the main menu; a
    // right turn, which the module ends with its stop, selects "Raumsteuerung1", and Enter
    // opens it on its first light.
    QVERIFY(boKeys("m", cHome));
    QVERIFY(boKeys("\x1b[C", cTurnStopped));
    QVERIFY(boKeys("\n", cLight));
    QVERIFY(m_run->log().contains(cList));
    // Enter on the light's switch icon switches it on, and again off: the panel writes its
    // switch object.
    m_desk->write("\n");
    QVERIFY(boWaitForOutput(QStringLiteral("<- panel writes channel 155, index 2: 01")));
    m_desk->write("\n");
    QVERIFY(boWaitForOutput(QStringLiteral("<- panel writes channel 155, index 2: 00")));

    m_desk->write("q");
    QVERIFY(boEndedBoth(0));
}

void TestKnobDeskPanel::endOfInputEndsBoth()
{
    QVERIFY(boStart());
    m_desk->closeWriteChannel();
    QVERIFY(boEndedBoth(0));
}

void TestKnobDeskPanel::signalEndsBoth_data()
{
    QTest::addColumn<int>("sig");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// On a terminal, as a person runs it: the signal ends the desk and the panel it started, and
// the terminal takes lines and echoes again.
void TestKnobDeskPanel::signalEndsBoth()
{
    QFETCH(int, sig);
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    const auto closeMaster = qScopeGuard([master] { ::close(master); });
    QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
    const QString slavePath = QString::fromLocal8Bit(ptsname(master));
    const int slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
    QVERIFY(slave >= 0);
    const auto closeSlave = qScopeGuard([slave] { ::close(slave); });
    termios before = {};
    QCOMPARE(tcgetattr(slave, &before), 0);
    QVERIFY((before.c_lflag & (ICANON | ECHO | ISIG)) == (ICANON | ECHO | ISIG));

    QVERIFY(boStart(true, slavePath));
    termios now = {};
    QVERIFY(QTest::qWaitFor([&] { return tcgetattr(slave, &now) == 0 && (now.c_lflag & ICANON) == 0; }, 30000));
    QCOMPARE(::kill(pid_t(m_desk->processId()), sig), 0);
    QVERIFY(boEndedBoth(128 + sig));
    QCOMPARE(tcgetattr(slave, &now), 0);
    QCOMPARE(now.c_lflag & (ICANON | ECHO | ISIG), before.c_lflag & (ICANON | ECHO | ISIG));
}

// At a panel the desk did not start: 'q' ends the desk alone, cleanly (the sanitizer build
// reports nothing), and the panel goes on.
void TestKnobDeskPanel::panelNotStartedStays()
{
    QVERIFY(boStart(false));
    m_desk->write("q");
    QVERIFY(QTest::qWaitFor([&] { return m_desk->state() == QProcess::NotRunning; }, 60000));
    const QByteArray errors = m_desk->readAllStandardError();
    QVERIFY2(!errors.contains("AddressSanitizer"), errors.constData());
    QCOMPARE(m_desk->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_desk->exitCode(), 0);
    QVERIFY(!m_out.contains(QStringLiteral("the panel has ended")));
    QCOMPARE(m_run->process()->state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestKnobDeskPanel)
#include "tst_knobdeskpanel.moc"

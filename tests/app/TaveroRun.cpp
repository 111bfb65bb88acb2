#include "app/TaveroRun.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QTest>

#include <csignal>

namespace {
// How long a wait looks at the program before it moves the still clock on by a step.
const int cLookMs = 20;
}

TaveroRun::TaveroRun(int logMode)
{
    QSettings ini(path("Tavero.ini"), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Application/strPresistentPath"), m_dir.path());
    ini.setValue(QStringLiteral("Application/strProgressBarFile"), path("progressbar"));
    ini.setValue(QStringLiteral("LogHandler/u8LogChannels"), 1);
    ini.setValue(QStringLiteral("LogHandler/i8LogMode"), logMode);
    ini.setValue(QStringLiteral("LogHandler/strLogFileName"), path("log.lst"));
    // One file for the whole run: a record that a full file took along into its older copy between
    // two reads of the test would never be found (a long run at mode 5 writes megabytes).
    ini.setValue(QStringLiteral("LogHandler/u32MaxLogFileSize"), 64 * 1024 * 1024);
    // Only the program clock moves: the machine's clocks are never set by a test.
    ini.setValue(QStringLiteral("DateTime/boSetSystemClock"), false);
    ini.setValue(QStringLiteral("LuTCP_ClientOmbrelConnection/u16TcpPort"), u16SupervisorPort());
    // A knob event waits as long as a loaded test machine makes it wait, and is then taken: no
    // test is about an event growing stale on its way, and a dropped one would fail the test.
    ini.setValue(QStringLiteral("ModelHandler/u32EventLiveTime"), 3600000);
}

TaveroRun::~TaveroRun()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(30000);
    }
}

QString TaveroRun::path(const char* name) const
{
    return m_dir.path() + QLatin1Char('/') + QLatin1String(name);
}

QString TaveroRun::log() const
{
    QFile f(path("log.lst"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void TaveroRun::setSetting(const QString& key, const QVariant& value)
{
    QSettings ini(path("Tavero.ini"), QSettings::IniFormat);
    ini.setValue(key, value);
}

bool TaveroRun::boWaitFor(const std::function<bool()>& done, int programMs)
{
    if (!m_boClockStill)
        return QTest::qWaitFor(done, programMs);
    // Each step waits for the program to take it, so a busy program's clock moves no faster than
    // it gets round to its events.
    const int steps = qMin<int>(programMs, cStillStepMs);
    for (int moved = 0;; ++moved) {
        // A program that has ended moves no clock any more, but what it sent before may still be
        // on its way to the test's sockets.
        if (!m_process || m_process->state() != QProcess::Running)
            return QTest::qWaitFor(done, programMs);
        const bool boLooked = m_settle ? m_settle() : QTest::qWaitFor(done, cLookMs);
        if (done())
            return true;
        if (!boLooked && m_settle)
            return false;
        if (moved >= steps || !boMoveClock(1))
            return done();
    }
}

bool TaveroRun::boWaitForLog(const QString& text, int n, int programMs)
{
    if (boWaitFor([&] { return log().count(text) >= n; }, programMs))
        return true;
    qWarning("'%s' not %d times in the log", qPrintable(text), n);
    return false;
}

bool TaveroRun::boWaitForLog(const QRegularExpression& pattern, int n, int programMs)
{
    if (boWaitFor([&] { return log().count(pattern) >= n; }, programMs))
        return true;
    qWarning("'%s' not %d times in the log", qPrintable(pattern.pattern()), n);
    return false;
}

QString TaveroRun::faultRecords(int maxLines) const
{
    QStringList faults;
    for (const QString& line : log().split(QLatin1Char('\n'))) {
        if (faults.size() < maxLines
            && (line.contains(QLatin1String("Mode:WARNING")) || line.contains(QLatin1String("Mode:ERROR"))))
            faults << line.left(300);
    }
    return faults.join(QLatin1Char('\n'));
}

QString TaveroRun::failureReport(int tailChars) const
{
    return QStringLiteral("program warnings and errors:\n%1\nprogram log:\n%2")
        .arg(faultRecords(), log().right(tailChars));
}

bool TaveroRun::boStart()
{
    static const QString started = QStringLiteral("GUI started (thread: 0x");
    // The log file grows from start to start.
    const int before = int(log().count(started));
    // A program started again starts with its clock unmoved.
    QFile::remove(path("clock"));
    QFile::remove(path("clock.moved"));
    m_i64ClockMoved = 0;
    m_process.reset(new QProcess);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TAVERO_TEST_CLOCK_FILE"), path("clock"));
    if (m_boClockStill)
        env.insert(QStringLiteral("TAVERO_TEST_CLOCK_STILL"),
                   m_stillStart.isValid() ? m_stillStart.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                                          : QStringLiteral("1"));
    env.insert(m_environment);
    m_process->setProcessEnvironment(env);
    // What the program writes beside itself (its screen grabs) stays in its folder.
    m_process->setWorkingDirectory(m_dir.path());
    m_process->start(QStringLiteral(TAVERO_BINARY),
                     {QStringLiteral("-P") + (m_strSettingsFolder.isEmpty() ? m_dir.path() : m_strSettingsFolder)});
    if (!m_process->waitForStarted(30000))
        return false;
    QDeadlineTimer deadline(60000);
    while (int(log().count(started)) <= before) {
        if (deadline.hasExpired() || m_process->state() == QProcess::NotRunning) {
            qWarning("program output:\n%s", m_process->readAllStandardError().constData());
            return false;
        }
        QTest::qWait(20);
    }
    return true;
}

bool TaveroRun::boStopWith(int sig)
{
    if (!m_process || m_process->state() != QProcess::Running)
        return false;
    if (::kill(pid_t(m_process->processId()), sig) != 0 || !m_process->waitForFinished(30000))
        return false;
    return m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 1;
}

bool TaveroRun::boMoveClock(qint64 ms)
{
    m_i64ClockMoved += ms;
    // Written beside and renamed over, so that the program's poll never reads half a number.
    QSaveFile clock(path("clock"));
    if (!clock.open(QIODevice::WriteOnly) || clock.write(QByteArray::number(m_i64ClockMoved)) < 0 || !clock.commit())
        return false;
    // The program answers in the file beside once its timers on the way have fallen due. A long
    // move carries every timer on the way (a minute: some six hundred of the status line alone),
    // which a busy machine takes its time over.
    const QString answer = path("clock.moved");
    const bool boMoved = QTest::qWaitFor(
        [&] {
            QFile f(answer);
            return f.open(QIODevice::ReadOnly) && f.readAll().toLongLong() >= m_i64ClockMoved;
        },
        120000);
    if (!boMoved)
        qWarning("the program did not move its clock to +%lld ms", m_i64ClockMoved);
    return boMoved;
}

#include "app/TaveroRun.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSettings>
#include <QTest>

#include <csignal>

TaveroRun::TaveroRun(int logMode)
{
    QSettings ini(path("Tavero.ini"), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Application/strPresistentPath"), m_dir.path());
    ini.setValue(QStringLiteral("Application/strProgressBarFile"), path("progressbar"));
    ini.setValue(QStringLiteral("LogHandler/u8LogChannels"), 1);
    ini.setValue(QStringLiteral("LogHandler/i8LogMode"), logMode);
    ini.setValue(QStringLiteral("LogHandler/strLogFileName"), path("log.lst"));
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

bool TaveroRun::boStart()
{
    static const QString started = QStringLiteral("GUI started (thread: 0x");
    // The log file grows from start to start.
    const int before = int(log().count(started));
    m_process.reset(new QProcess);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_process->setProcessEnvironment(env);
    m_process->start(QStringLiteral(TAVERO_BINARY), {QStringLiteral("-P") + m_dir.path()});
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

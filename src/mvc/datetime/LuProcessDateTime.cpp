/*
 * Runs the hardware-clock tool asynchronously, one run at a time. slotWriteHwClock() either starts
 * a run or, while m_boBusy is set, notes the request in m_boPending. The process signals lead to
 * runEnded(), which clears the busy state or schedules one further run. The remaining slots only
 * log.
 */
#include "mvc/datetime/LuProcessDateTime.h"

#include <QMutex>
#include <QMutexLocker>
#include <QTimer>

#include "util/LuLog.h"

namespace {
QMutex s_instanceMutex;
QLuProcessDateTime* s_pInstance = nullptr;

const char* pszErrorText(QProcess::ProcessError error)
{
    switch (error) {
    case QProcess::FailedToStart:
        return "The process failed to start. Either the invoked program is missing, or you may have insufficient "
               "permissions to invoke the program.";
    case QProcess::Crashed:
        return "The process crashed some time after starting successfully.";
    case QProcess::Timedout:
        return "The last waitFor...() function timed out. The state of QProcess is unchanged, and you can try calling "
               "waitFor...() again.";
    case QProcess::ReadError:
        return "An error occurred when attempting to read from the process. For example, the process may not be "
               "running.";
    case QProcess::WriteError:
        return "An error occurred when attempting to write to the process. For example, the process may not be "
               "running, or it may have closed its input channel.";
    case QProcess::UnknownError:
    default:
        return "An unknown error occurred. This is the default return value of error().";
    }
}
}

QLuProcessDateTime* QLuProcessDateTime::instance()
{
    // Keeps two threads from each creating an instance.
    QMutexLocker lock(&s_instanceMutex);
    if (!s_pInstance)
        s_pInstance = new QLuProcessDateTime;
    return s_pInstance;
}

void QLuProcessDateTime::deleteInstance()
{
    // The destructor may wait up to a second for a killed tool with this mutex held, so instance()
    // calls from other threads wait as well.
    QMutexLocker lock(&s_instanceMutex);
    delete s_pInstance;
    s_pInstance = nullptr;
}

QLuProcessDateTime::QLuProcessDateTime()
    : QObject(nullptr)
    , m_pProcess(new QProcess(this))
    , m_strToolPath(QStringLiteral("/sbin/hwclock"))
    , m_boBusy(false)
    , m_boPending(false)
{
    connect(m_pProcess, &QProcess::errorOccurred, this, &QLuProcessDateTime::slotProcessError);
    connect(m_pProcess, &QProcess::finished, this, &QLuProcessDateTime::slotProcessFinished);
    connect(m_pProcess, &QProcess::started, this, &QLuProcessDateTime::slotProcessStarted);
    connect(m_pProcess, &QProcess::stateChanged, this, &QLuProcessDateTime::slotProcessStateChanged);
}

QLuProcessDateTime::~QLuProcessDateTime()
{
    // A run still under way must not report to an object that is gone.
    m_pProcess->disconnect(this);
    if (m_pProcess->state() != QProcess::NotRunning) {
        m_pProcess->kill();
        m_pProcess->waitForFinished(1000);
    }
    // Deleting a child takes it out of its parent's list, so QObject's destructor does not delete
    // it again.
    delete m_pProcess;
}

void QLuProcessDateTime::slotWriteHwClock()
{
    LU_LOG(enLogItemController, enLogModeExtraVerbose, QStringLiteral("QLuProcessDateTime::slotWriteHwClock()"));
    if (m_boBusy) {
        LU_LOG(enLogItemController, enLogModeWarning, QStringLiteral("HWClock wird gerade beschrieben"));
        // A flag, not a counter: three requests during one run lead to a single further run, which
        // is enough because it writes the time current at that point.
        m_boPending = true;
        return;
    }
    // Set before the start, so that a failure reported from within start() finds the flag set and
    // runEnded() can clear it. In the other order it would stay set and later requests would only
    // be kept.
    m_boBusy = true;
    startRun();
}

void QLuProcessDateTime::startRun()
{
    // The system clock holds the wall time as if it were UTC, so --utc makes the tool store that
    // value without a zone shift. --noadjfile keeps it from using its adjustment file.
    m_pProcess->start(m_strToolPath,
                      {QStringLiteral("--utc"), QStringLiteral("--noadjfile"), QStringLiteral("--systohc")},
                      QIODevice::ReadWrite);
}

// While a kept request waits for its start, m_boBusy stays true. A request arriving in that gap is
// kept as well instead of starting a second run on the same process object.
void QLuProcessDateTime::runEnded()
{
    if (!m_boPending) {
        m_boBusy = false;
        return;
    }
    m_boPending = false;
    // Started from the event loop, busy all the while: the process object still finishes the
    // ended run after its signal (after a failed start it waits for a child), and a start from
    // inside that signal would never report.
    QTimer::singleShot(0, this, &QLuProcessDateTime::startRun);
}

void QLuProcessDateTime::slotProcessError(QProcess::ProcessError error)
{
    LU_LOG(enLogItemController, enLogModeExtraVerbose,
           QStringLiteral("QLuProcessDateTime::slotProcessError(%1)").arg(int(error)));
    LU_LOG(enLogItemController, enLogModeSpare, QString::fromLatin1(pszErrorText(error)));
    // A tool that did not start reports no finish.
    if (error == QProcess::FailedToStart)
        runEnded();
}

// A crash arrives both as an error and as a finish, and ends the run only here; ending it in
// slotProcessError() too would count one run twice. A failing exit code is logged and not retried.
void QLuProcessDateTime::slotProcessFinished(int exitCode, QProcess::ExitStatus status)
{
    LU_LOG(enLogItemController, enLogModeExtraVerbose,
           QStringLiteral("QLuProcessDateTime::slotProcessFinished(%1, %2)").arg(exitCode).arg(int(status)));
    LU_LOG(enLogItemController, enLogModeSpare,
           status == QProcess::NormalExit ? QStringLiteral("The process exited normally.")
                                          : QStringLiteral("The process crashed."));
    runEnded();
}

void QLuProcessDateTime::slotProcessStarted()
{
    LU_LOG(enLogItemController, enLogModeSpare, QStringLiteral("QLuProcessDateTime::slotProcessStarted()"));
}

void QLuProcessDateTime::slotProcessStateChanged(QProcess::ProcessState state)
{
    LU_LOG(enLogItemController, enLogModeExtraVerbose,
           QStringLiteral("QLuProcessDateTime::slotProcessStateChanged(%1)").arg(int(state)));
    switch (state) {
    case QProcess::NotRunning:
        LU_LOG(enLogItemController, enLogModeVerbose, QStringLiteral("The process is not running."));
        break;
    case QProcess::Starting:
        LU_LOG(enLogItemController, enLogModeVerbose,
               QStringLiteral("The process is starting, but the program has not yet been invoked."));
        break;
    case QProcess::Running:
        LU_LOG(enLogItemController, enLogModeVerbose,
               QStringLiteral("The process is running and is ready for reading and writing."));
        break;
    }
}

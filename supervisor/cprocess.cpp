/*
 * Starts the child program and ends it either gently with a deadline or at once. end() returns
 * immediately: it asks the child to terminate and arms m_StopWaitTimer, whose timeout kills a
 * child that is still there, and the finished slot then emits sigEnded. kill() blocks until the
 * child is gone or its wait runs out. Both detach the error slot first, so an intended end does
 * not raise sigError.
 */
#include "cprocess.h"

namespace {
constexpr int s_iStartWaitMs = 3000;
}

CProcess::CProcess(QObject* pParent, QString strProgramPath, quint8 u8LogLevel, qint32 i32StopWaitMs)
    : QProcess(pParent)
    , m_strProgramPath(strProgramPath)
    , m_u8LogLevel(u8LogLevel)
    , m_i32StopWaitMs(i32StopWaitMs)
{
    OMBREL_ENTRY(m_u8LogLevel);
    connect(this, &QProcess::errorOccurred, this, &CProcess::slotProcessError);
    connect(this, &QProcess::finished, this, &CProcess::slotProcessFinished);
    connect(this, &QProcess::started, this, &CProcess::slotProcessStarted);
    m_StopWaitTimer.setSingleShot(true);
    connect(&m_StopWaitTimer, &CTimer::timeout, this, &CProcess::slotStopWaitOut);
}

returntyp_t CProcess::start()
{
    OMBREL_ENTRY(m_u8LogLevel);
    OMBREL_LOG(m_u8LogLevel, 5, workingDirectory());
    setEnvironment(QProcess::systemEnvironment());
    setProcessChannelMode(QProcess::ForwardedChannels);
    QProcess::start(m_strProgramPath, m_lstArguments, QIODevice::ReadWrite);
    // Blocks for up to 3000 ms. A program that cannot be started also raises sigError through
    // slotProcessError, in addition to the -1 returned here.
    return waitForStarted(s_iStartWaitMs) ? 0 : -1;
}

bool CProcess::isStartingOrRunning() const
{
    return state() == QProcess::Starting || state() == QProcess::Running;
}

void CProcess::stopReportingErrors()
{
    // QProcess reports a child ended by a signal as crashed, which would look like a failure when
    // the end was wanted. start() does not connect the slot again.
    disconnect(this, &QProcess::errorOccurred, this, &CProcess::slotProcessError);
}

void CProcess::end()
{
    OMBREL_ENTRY(m_u8LogLevel);
    stopReportingErrors();
    // A second call neither extends the deadline nor queues another sigEnded.
    if (m_boEnding)
        return;
    m_boEnding = true;
    if (!isStartingOrRunning()) {
        // Queued so that sigEnded arrives after end() has returned, as it does for a child that is
        // still running.
        QMetaObject::invokeMethod(this, &CProcess::sigEnded, Qt::QueuedConnection);
        return;
    }
    // This is only a request, which the child may ignore; the timer covers that case.
    terminate();
    m_StopWaitTimer.start(m_i32StopWaitMs);
}

void CProcess::slotStopWaitOut()
{
    OMBREL_ENTRY(m_u8LogLevel);
    // The end is reported by the finished notification, as for a child that obeyed.
    QProcess::kill();
}

void CProcess::kill()
{
    OMBREL_ENTRY(m_u8LogLevel);
    stopReportingErrors();
    if (!isStartingOrRunning())
        return;
    QProcess::kill();
    // Reaped here rather than in the destructor, which would warn about a running child.
    waitForFinished(s_iStartWaitMs);
}

void CProcess::slotProcessError(QProcess::ProcessError error)
{
    OMBREL_ENTRY(m_u8LogLevel);
    const char* pText = nullptr;
    switch (error) {
    case QProcess::FailedToStart:
        pText = "The process failed to start. Either the invoked program is missing, or you may have "
                "insufficient permissions to invoke the program.";
        break;
    case QProcess::Crashed:
        pText = "The process crashed some time after starting successfully.";
        break;
    case QProcess::Timedout:
        pText = "The last waitFor...() function timed out. The state of QProcess is unchanged, and you "
                "can try calling waitFor...() again.";
        break;
    case QProcess::ReadError:
        pText = "An error occurred when attempting to read from the process. For example, the process "
                "may not be running.";
        break;
    case QProcess::WriteError:
        pText = "An error occurred when attempting to write to the process. For example, the process may "
                "not be running, or it may have closed its input channel.";
        break;
    case QProcess::UnknownError:
        pText = "An unknown error occurred. This is the default return value of error().";
        break;
    }
    if (pText)
        OMBREL_LOG(m_u8LogLevel, 1, QString::fromLatin1(pText));
    emit sigError();
}

void CProcess::slotProcessFinished(int iExitCode, QProcess::ExitStatus exitStatus)
{
    Q_UNUSED(iExitCode);
    OMBREL_ENTRY(m_u8LogLevel);
    if (exitStatus == QProcess::NormalExit)
        OMBREL_LOG(m_u8LogLevel, 3, QStringLiteral("The process exited normally."));
    else if (exitStatus == QProcess::CrashExit)
        OMBREL_LOG(m_u8LogLevel, 3, QStringLiteral("The process crashed."));
    // A child that exits without end() having been called is only logged here. Stopping the timer
    // keeps the timeout from firing after the child has gone.
    if (m_boEnding) {
        m_StopWaitTimer.stop();
        emit sigEnded();
    }
}

void CProcess::slotProcessStarted()
{
    OMBREL_ENTRY(m_u8LogLevel);
}

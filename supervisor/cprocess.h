#ifndef CPROCESS_H
#define CPROCESS_H

#include "ctimer.h"
#include "ombrelbase.h"

#include <QProcess>
#include <QStringList>

// One run of the display program.
class CProcess : public QProcess
{
    Q_OBJECT
public:
    CProcess(QObject* pParent, QString strProgramPath, quint8 u8LogLevel, qint32 i32StopWaitMs);

    returntyp_t start();
    // Terminate request; a child that has not ended within the stop wait is killed. The
    // wait runs in the event loop, so that the watchdog is still fed meanwhile. sigEnded
    // reports the end, from the event loop also for a child that was not running; a
    // second call joins the stop under way.
    void end();
    // Kills at once and reaps the child: for when no event loop is left to wait in.
    void kill();

signals:
    void sigError();
    void sigEnded();

private slots:
    void slotProcessError(QProcess::ProcessError error);
    void slotProcessFinished(int iExitCode, QProcess::ExitStatus exitStatus);
    void slotProcessStarted();
    void slotStopWaitOut();

private:
    // A child that is being stopped on purpose is no failure to report.
    void stopReportingErrors();
    bool isStartingOrRunning() const;

    QString m_strProgramPath;
    QStringList m_lstArguments;
    quint8 m_u8LogLevel;
    qint32 m_i32StopWaitMs;
    CTimer m_StopWaitTimer;
    bool m_boEnding = false;
};

#endif

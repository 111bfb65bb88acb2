#ifndef CPROCESS_H
#define CPROCESS_H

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
    // Terminate request and a bounded wait: 0 ended or not running, -1 still running.
    returntyp_t end();
    void kill();

signals:
    void sigError();

private slots:
    void slotProcessError(QProcess::ProcessError error);
    void slotProcessFinished(int iExitCode, QProcess::ExitStatus exitStatus);
    void slotProcessStarted();

private:
    // A child that is being stopped on purpose is no failure to report.
    void stopReportingErrors();
    bool isStartingOrRunning() const;

    QString m_strProgramPath;
    QStringList m_lstArguments;
    quint8 m_u8LogLevel;
    qint32 m_i32StopWaitMs;
};

#endif

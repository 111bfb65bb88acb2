#ifndef LUPROCESSDATETIME_H
#define LUPROCESSDATETIME_H

#include <QObject>
#include <QProcess>
#include <QString>

// Writes the system time into the hardware clock by running the hardware-clock tool, one run
// at a time. A request during a run is kept and served by one more run of the then current
// time when the running one ends.
class QLuProcessDateTime : public QObject
{
    Q_OBJECT
public:
    static QLuProcessDateTime* instance();
    // The next instance() makes a new one.
    static void deleteInstance();
    ~QLuProcessDateTime() override;

    void setToolPath(const QString& path) { m_strToolPath = path; }
    const QString& strToolPath() const { return m_strToolPath; }
    bool boBusy() const { return m_boBusy; }
    bool boPending() const { return m_boPending; }

public slots:
    void slotWriteHwClock();
    void slotProcessError(QProcess::ProcessError error);
    void slotProcessFinished(int exitCode, QProcess::ExitStatus status);
    void slotProcessStarted();
    void slotProcessStateChanged(QProcess::ProcessState state);

private:
    QLuProcessDateTime();
    void startRun();
    // The run is over: a request that came during it gets its run now.
    void runEnded();

    QProcess* m_pProcess;
    QString m_strToolPath;
    bool m_boBusy;
    bool m_boPending;
};

#endif

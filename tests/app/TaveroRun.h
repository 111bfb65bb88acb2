#ifndef TAVERORUN_H
#define TAVERORUN_H

#include <QDateTime>
#include <QProcess>
#include <QScopedPointer>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>

#include "support/ReservedPort.h"

class QRegularExpression;

// The real display program on the offscreen platform, in a folder of its own whose
// settings file keeps it off the machine's own folders and sends its log to a file.
class TaveroRun
{
public:
    // Writes the settings file that the program starts with; i8LogMode is the log level.
    explicit TaveroRun(int logMode);
    ~TaveroRun();

    bool boValid() const { return m_dir.isValid() && u16SupervisorPort() != 0; }
    // The supervisor port of the settings file: the run's own, so that the program finds
    // nobody there, and no other test's supervisor, unless the test listens on it itself.
    quint16 u16SupervisorPort() const { return m_supervisorPort.u16Port(); }
    QString path(const char* name) const;
    QString log() const;
    // Writes one setting into the settings file the program starts with.
    void setSetting(const QString& key, const QVariant& value);
    // The settings folder ("-P") from the program's next start on, in place of the run's own; the
    // test puts the settings file there.
    void setSettingsFolder(const QString& dir) { m_strSettingsFolder = dir; }
    // An environment variable of the program from its next start on (the machine's zone TZ).
    void setEnvironment(const QString& name, const QString& value) { m_environment.insert(name, value); }
    // The log's warning and error records, each cut to 300 characters, at most maxLines of them:
    // what a failed test shows first, since a program that ends early logs much on its way out.
    QString faultRecords(int maxLines = 60) const;
    // What a failed test shows of the program: its warning and error records, then the log's
    // last tailChars characters.
    QString failureReport(int tailChars) const;
    QProcess* process() { return m_process.data(); }
    // What a wait for the program lets pass of the program's time by default.
    enum : int { cWaitMs = 40000 };
    // Waits, the event loop running, until done() holds; every wait for the program goes through
    // here. On the still clock the program's time keeps going meanwhile, a millisecond at a time:
    // the program may finish its work only after a timer of its own (a minimum display time a
    // millisecond ahead), and a loaded machine must not leave it waiting for a move the test
    // never makes. Before each look the program settles (see setSettle), so the clock moves only
    // as far as the program's own timers need, however slow the machine, and the log reads the
    // same in every run. The clock then stands a little further than the test moved it
    // (i64ClockMoved). programMs bounds the program's time that the wait lets pass: on the still
    // clock at most cStillStepMs of it (longer times are the test's to move), with the clock
    // running with the machine that much of the machine's time.
    enum : int { cStillStepMs = 2000 };
    bool boWaitFor(const std::function<bool()>& done, int programMs = cWaitMs);
    // How a wait on the still clock makes sure the program has done all it can without the
    // clock moving on (the bus peer's Ping, AppFixture); without it the wait looks for a moment.
    void setSettle(const std::function<bool()>& settle) { m_settle = settle; }
    // Waits so until the log holds the text n times; a warning names the text when it does not
    // come in time.
    bool boWaitForLog(const QString& text, int n = 1, int programMs = cWaitMs);
    bool boWaitForLog(const QRegularExpression& pattern, int n = 1, int programMs = cWaitMs);

    // Starts the program; true once it logged one more "GUI started" than before.
    bool boStart();
    // Sends the signal; true when the program then ended with exit code 1.
    bool boStopWith(int sig);
    // Moves the program's clock on by ms (the program's test clock hook), its timers
    // falling due on the way; true once the program has done so.
    bool boMoveClock(qint64 ms);
    // How far the test has moved the program's clock since its start, waits included.
    qint64 i64ClockMoved() const { return m_i64ClockMoved; }
    // Called before boStart: the program's clock moves only by boMoveClock, no longer with the
    // machine's time too, so that nothing falls due while a slow machine works on the test's
    // last step and the time stamps of the log are exact. (The calendar functions that still
    // plan on machine timers, such as the alarm clock and the weekly time switch, need the
    // clock running.)
    void standClockStill() { m_boClockStill = true; }
    // The same, the clock standing at start (a screen then shows that time at every run).
    void standClockStill(const QDateTime& start)
    {
        m_boClockStill = true;
        m_stillStart = start;
    }

private:
    QTemporaryDir m_dir;
    ReservedPort m_supervisorPort;
    QScopedPointer<QProcess> m_process;
    QProcessEnvironment m_environment;
    QString m_strSettingsFolder;
    qint64 m_i64ClockMoved = 0;
    bool m_boClockStill = false;
    QDateTime m_stillStart;
    std::function<bool()> m_settle;
};

#endif

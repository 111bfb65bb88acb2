#ifndef LUSIGNALPIPE_H
#define LUSIGNALPIPE_H

#include <QObject>

class QSocketNotifier;

// Signal handling of the display program. A signal handler may do almost nothing
// safely, so the terminating signals (SIGTERM, SIGINT, SIGHUP) only write their number
// into a pipe; the GUI thread reads it, writes the log record and ends the event loop
// with result 1, after which the application shuts down in order. The fatal signals
// write a short record and the call stack to stderr with async-signal-safe calls only
// and end the process at once.
class QLuSignalPipe : public QObject
{
    Q_OBJECT
public:
    // Opens the pipe and installs the handler for the nine signals; before anything else
    // in main. False when the pipe cannot be made (the handler is installed anyway:
    // a terminating signal then ends the process like a fatal one).
    static bool boInstall();

    // Starts reading the pipe on the current (GUI) thread; a signal that arrived
    // earlier is read as soon as the event loop runs.
    explicit QLuSignalPipe(QObject* parent);
    ~QLuSignalPipe() override;

    // "received signal SIGTERM; " and the like, null for a signal not handled here.
    static const char* pszSignalText(int sig);
    // The system's error text of an errno value, for the fatal signals' record, where
    // strerror may not be called; null for a value the system has no text for.
    static const char* pszErrnoText(int err);

private slots:
    void readSignals();

private:
    QSocketNotifier* m_pNotifier;
};

#endif

#ifndef CSIGNALPIPE_H
#define CSIGNALPIPE_H

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGINT must not end the supervisor at once: the display program would run
// on unsupervised. Their handler only writes the signal's number into a pipe; the event
// loop reads it and reports it by sigTerminate.
class CSignalPipe : public QObject
{
    Q_OBJECT
public:
    // Opens the pipe and installs the handler, before the first child exists. False when
    // the pipe cannot be made: the signals then keep their default action.
    static bool boInstall();

    // Reads the pipe in the event loop; a signal that came earlier is read once it runs.
    explicit CSignalPipe(QObject* pParent);

signals:
    void sigTerminate(int iSignal);

private:
    void readSignals();

    QSocketNotifier* m_pNotifier = nullptr;
};

#endif

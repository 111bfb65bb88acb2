#ifndef LURELEASABLETHREAD_H
#define LURELEASABLETHREAD_H

#include <QThread>

// A worker thread whose owner may go away while it still works (the models are rebuilt
// while a picture decodes): the owner releases it instead of deleting it, and it deletes
// itself once its run has ended. Destroying a running QThread would abort the program, and
// waiting for a decoder in the GUI thread would freeze the knob.
class QLuReleasableThread : public QThread
{
    Q_OBJECT
public:
    // The logger prints the name as the thread's name.
    explicit QLuReleasableThread(const char* threadName);

    // The owner lets go: the thread is asked to stop, sends no more signals, and is deleted
    // at once when it does not run, else as soon as its run has ended. Null is allowed.
    static void release(QLuReleasableThread* pThread);
    // Program end, after the owners are gone: waits at most ms in all for released threads
    // that still run and deletes those that have ended. False when one still runs; it is
    // left to the end of the process.
    static bool boWaitForReleased(int ms);

protected:
    ~QLuReleasableThread() override;
    // Called by release in the owner's thread: make run() end soon (abort flag, wake-up).
    virtual void requestStop() = 0;

private:
    void releasedRunEnded();
};

#endif

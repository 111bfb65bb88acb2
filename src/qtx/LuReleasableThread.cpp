#include "qtx/LuReleasableThread.h"

#include <QDeadlineTimer>
#include <QSet>

#include "util/LuLog.h"

namespace {
enum : int { cReleasedWaitMs = 5000 };

// Released threads not yet deleted; touched in the GUI thread only.
QSet<QLuReleasableThread*>& released()
{
    static QSet<QLuReleasableThread*> s_released;
    return s_released;
}
}

QLuReleasableThread::QLuReleasableThread(const char* threadName)
    : QThread(nullptr)
{
    setProperty("ThreadName", QString::fromLatin1(threadName));
}

QLuReleasableThread::~QLuReleasableThread()
{
    released().remove(this);
}

void QLuReleasableThread::release(QLuReleasableThread* pThread)
{
    if (!pThread)
        return;
    // No result of the abandoned work reaches anybody.
    pThread->disconnect();
    pThread->requestStop();
    // Connected before the test of isRunning, so that an end in between is not missed; a
    // queued call for a thread deleted here is dropped with it.
    connect(pThread, &QThread::finished, pThread, &QLuReleasableThread::releasedRunEnded);
    if (!pThread->isRunning()) {
        delete pThread;
        return;
    }
    released().insert(pThread);
}

void QLuReleasableThread::releasedRunEnded()
{
    // finished() comes just before the thread's end: the wait is short. The thread stays
    // in the set until it is deleted, so that boWaitForReleased deletes it when the event
    // loop has ended before the deferred delete came.
    if (wait(QDeadlineTimer(cReleasedWaitMs)))
        deleteLater();
}

bool QLuReleasableThread::boWaitForReleased(int ms)
{
    const QDeadlineTimer deadline(ms);
    const QSet<QLuReleasableThread*> threads = released();
    bool boAllEnded = true;
    for (QLuReleasableThread* pThread : threads) {
        if (pThread->wait(deadline)) {
            delete pThread;
        } else {
            boAllEnded = false;
            LU_LOG(enLogItemDevError, enLogModeError,
                   QStringLiteral("thread '%1' still runs at program end")
                       .arg(pThread->property("ThreadName").toString()));
        }
    }
    return boAllEnded;
}

// A worker thread that its owner lets go of while it may still run: deleted at once when it
// never ran, after its run otherwise, never while it runs, and at program end also when the
// event loop no longer delivers the deferred delete.
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <atomic>

#include "qtx/LuReleasableThread.h"
#include "support/LogCapture.h"

namespace {
// Its run waits until it is let go; with m_boObeyStop false a stop request does not end it.
class HeldThread : public QLuReleasableThread
{
    Q_OBJECT
public:
    explicit HeldThread(bool boObeyStop)
        : QLuReleasableThread("Held")
        , m_boObeyStop(boObeyStop)
    { }

    void letGo() { m_Go.release(); }

    std::atomic<bool> m_boStopRequested{false};

signals:
    void sigDone();

protected:
    ~HeldThread() override = default;
    void run() override
    {
        m_Go.acquire();
        emit sigDone();
    }
    void requestStop() override
    {
        m_boStopRequested = true;
        if (m_boObeyStop)
            letGo();
    }

private:
    const bool m_boObeyStop;
    QSemaphore m_Go;
};

// Ends as soon as it starts.
class ShortThread : public QLuReleasableThread
{
    Q_OBJECT
public:
    ShortThread()
        : QLuReleasableThread("Short")
    { }

protected:
    ~ShortThread() override = default;
    void run() override { }
    void requestStop() override { }
};
}

class TstReleasableThread : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { LogCapture::install(); }

    void neverStartedIsDeletedAtOnce()
    {
        QPointer<HeldThread> p = new HeldThread(true);
        QLuReleasableThread::release(p);
        QVERIFY(p.isNull());
        QLuReleasableThread::release(nullptr);
    }

    // Kept while it runs, its signals go nowhere, and it goes once its run has ended.
    void runningIsDeletedAfterItsRun()
    {
        HeldThread* pThread = new HeldThread(false);
        QPointer<HeldThread> p = pThread;
        QSignalSpy done(pThread, &HeldThread::sigDone);
        pThread->start();
        QLuReleasableThread::release(pThread);
        QVERIFY(pThread->m_boStopRequested);
        QVERIFY(!p.isNull());
        pThread->letGo();
        QTRY_VERIFY_WITH_TIMEOUT(p.isNull(), 10000);
        QCOMPARE(done.count(), 0);
    }

    // The run has ended and the deferred delete is posted, but the event loop is over: the
    // wait at program end deletes it.
    void endedThreadDeletedAtProgramEnd()
    {
        HeldThread* pThread = new HeldThread(true);
        QPointer<HeldThread> p = pThread;
        pThread->start();
        QLuReleasableThread::release(pThread);
        QVERIFY(pThread->wait(10000));
        QCoreApplication::sendPostedEvents(pThread, QEvent::MetaCall);
        QVERIFY(!p.isNull());
        QVERIFY(QLuReleasableThread::boWaitForReleased(5000));
        QVERIFY(p.isNull());
    }

    // A run that outlasts the bound: reported and left; it still goes once it ends.
    void stillRunningAtProgramEnd()
    {
        HeldThread* pThread = new HeldThread(false);
        QPointer<HeldThread> p = pThread;
        pThread->start();
        QLuReleasableThread::release(pThread);
        const qint64 mark = LogCapture::mark();
        QVERIFY(!QLuReleasableThread::boWaitForReleased(20));
        QCOMPARE(LogCapture::count(mark, enLogItemDevError, enLogModeError,
                                   QStringLiteral("thread 'Held' still runs at program end")),
                 1);
        QVERIFY(!p.isNull());
        pThread->letGo();
        QTRY_VERIFY_WITH_TIMEOUT(p.isNull(), 10000);
    }

    // Released at every moment around the end of its run: none is destroyed while it runs
    // (which would abort the program), none is left behind.
    void releasedAroundTheEndOfItsRun()
    {
        QList<QPointer<ShortThread>> threads;
        for (int i = 0; i < 200; ++i) {
            ShortThread* pThread = new ShortThread;
            threads.append(pThread);
            pThread->start();
            for (int spin = 0; spin < i * 20; ++spin)
                pThread->isRunning();
            QLuReleasableThread::release(pThread);
        }
        QVERIFY(QLuReleasableThread::boWaitForReleased(10000));
        for (const QPointer<ShortThread>& p : threads)
            QVERIFY(p.isNull());
    }
};

QTEST_GUILESS_MAIN(TstReleasableThread)
#include "tst_releasablethread.moc"

#ifndef BUSYSPIN_H
#define BUSYSPIN_H

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

// Runs the event loop without sleeping until done says so; false when timeoutMs passed first.
// For figures in microseconds, where the naps of QTest::qWaitFor would be the figure.
inline bool boBusySpin(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

#endif

/*
 * Turns SIGTERM and SIGINT into events of the Qt loop by way of a pipe. The handler writes one
 * byte, the notifier wakes readSignals, and that emits sigTerminate. The pipe is shared by the
 * whole process, so boInstall has to run before an object is constructed.
 */
#include "csignalpipe.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int s_aiPipe[2] = {-1, -1};

void handler(int iSignal)
{
    // write may change errno, which the interrupted code could be about to read.
    const int iSavedErrno = errno;
    const unsigned char ucSignal = static_cast<unsigned char>(iSignal);
    // A full pipe already holds a request to end; nothing is lost.
    const ssize_t iWritten = ::write(s_aiPipe[1], &ucSignal, 1);
    (void)iWritten;
    errno = iSavedErrno;
}
} // namespace

bool CSignalPipe::boInstall()
{
    // Close-on-exec: the display program must not inherit the pipe.
    if (::pipe2(s_aiPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    return true;
}

CSignalPipe::CSignalPipe(QObject* pParent)
    : QObject(pParent)
{
    if (s_aiPipe[0] < 0)
        return;
    m_pNotifier = new QSocketNotifier(s_aiPipe[0], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CSignalPipe::readSignals);
}

void CSignalPipe::readSignals()
{
    unsigned char ucSignal = 0;
    // Empties the pipe; O_NONBLOCK lets the last read fail instead of blocking the event loop.
    while (::read(s_aiPipe[0], &ucSignal, 1) == 1)
        emit sigTerminate(ucSignal);
}

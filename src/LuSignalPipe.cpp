#include "LuSignalPipe.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include "util/LuLog.h"

namespace {
int s_aiPipe[2] = {-1, -1};

// What the handler hands over: the signal and errno as they were when it ran.
struct sSignalRecord_t
{
    int iSignal;
    int iErrno;
};

bool boIsTerminating(int sig)
{
    return sig == SIGTERM || sig == SIGINT || sig == SIGHUP;
}

void writeStdErr(const char* text)
{
    // Nothing can be done about a failed write to stderr inside a signal handler.
    const ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
    (void)written;
}

// A number in decimal without the formatting functions, which are not async-signal-safe.
void writeStdErrNumber(int value)
{
    char buffer[16];
    char* p = buffer + sizeof(buffer);
    *--p = '\0';
    unsigned int rest = value < 0 ? 0u - unsigned(value) : unsigned(value);
    do {
        *--p = char('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0)
        *--p = '-';
    writeStdErr(p);
}

void termination_handler(int sig)
{
    const int savedErrno = errno;
    if (boIsTerminating(sig) && s_aiPipe[1] >= 0) {
        const sSignalRecord_t record = {sig, savedErrno};
        // Smaller than PIPE_BUF: written whole or not at all.
        if (write(s_aiPipe[1], &record, sizeof(record)) == ssize_t(sizeof(record))) {
            errno = savedErrno;
            return;
        }
    }
    const char* pszText = QLuSignalPipe::pszSignalText(sig);
    writeStdErr("APPL ERROR: ");
    writeStdErr(pszText ? pszText : "received unknown signal ");
    if (!pszText)
        writeStdErrNumber(sig);
    writeStdErr(pszText ? "errno " : "; errno ");
    const char* pszErrno = QLuSignalPipe::pszErrnoText(savedErrno);
    if (pszErrno) {
        writeStdErr(pszErrno);
    } else {
        // As strerror words a value it has no text for.
        writeStdErr("Unknown error ");
        writeStdErrNumber(savedErrno);
    }
    writeStdErr("\n");
    void* addresses[64];
    const int count = backtrace(addresses, 64);
    backtrace_symbols_fd(addresses, count, STDERR_FILENO);
    // What the log file's fast mode still holds would die with the process.
    QLuLogHandler::writeBufferedLinesOnFatalSignal();
    _exit(1);
}
}

bool QLuSignalPipe::boInstall()
{
    bool boPipe = pipe2(s_aiPipe, O_CLOEXEC | O_NONBLOCK) == 0;
    if (!boPipe)
        s_aiPipe[0] = s_aiPipe[1] = -1;
    // The first backtrace call loads the unwinder; the handler must not be the one to do it.
    void* warmUp[1];
    backtrace(warmUp, 1);

    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = termination_handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (int sig : {SIGSEGV, SIGFPE, SIGILL, SIGBUS, SIGABRT, SIGSYS, SIGINT, SIGHUP, SIGTERM})
        sigaction(sig, &action, nullptr);
    return boPipe;
}

QLuSignalPipe::QLuSignalPipe(QObject* parent)
    : QObject(parent)
    , m_pNotifier(nullptr)
{
    if (s_aiPipe[0] < 0)
        return;
    m_pNotifier = new QSocketNotifier(s_aiPipe[0], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &QLuSignalPipe::readSignals);
}

QLuSignalPipe::~QLuSignalPipe() = default;

const char* QLuSignalPipe::pszSignalText(int sig)
{
    switch (sig) {
    case SIGHUP:
        return "received signal SIGHUP; ";
    case SIGINT:
        return "received signal SIGINT; ";
    case SIGILL:
        return "received signal SIGILL; ";
    case SIGABRT:
        return "received signal SIGABRT; ";
    case SIGBUS:
        return "received signal SIGBUS; ";
    case SIGFPE:
        return "received signal SIGFPE; ";
    case SIGSEGV:
        return "received signal SIGSEGV; ";
    case SIGTERM:
        return "received signal SIGTERM; ";
    case SIGSYS:
        return "received signal SIGSYS; ";
    default:
        return nullptr;
    }
}

const char* QLuSignalPipe::pszErrnoText(int err)
{
    // glibc's own table: a lookup without locale or allocation, unlike strerror.
    return strerrordesc_np(err);
}

void QLuSignalPipe::readSignals()
{
    sSignalRecord_t record;
    while (read(s_aiPipe[0], &record, sizeof(record)) == ssize_t(sizeof(record))) {
        if (QLuLogHandler::boLogEnabled(enLogItemAppl, enLogModeError)) {
            QLuLogger rec(LU_POS, enLogItemAppl, enLogModeError);
            rec.addText(QString::fromLatin1(pszSignalText(record.iSignal)), ',');
            rec.addBacktrace();
            rec.addText(QStringLiteral(" errno %1").arg(QString::fromLocal8Bit(std::strerror(record.iErrno))), ',');
        }
        // exec() returns 1 and stopLuApp shuts down in order: settings synced, handlers deleted.
        QCoreApplication::exit(1);
    }
}

#ifndef TST_LOGGER_SUPPORT_H
#define TST_LOGGER_SUPPORT_H

#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

#include "util/LuLog.h"
#include "util/LuSettings.h"

// Redirects a standard stream's descriptor into a temporary file until take().
class StdCapture
{
public:
    explicit StdCapture(int fd = STDERR_FILENO)
        : m_fd(fd)
    {
        std::fflush(stdout);
        std::fflush(stderr);
        m_file.open();
        m_saved = ::dup(fd);
        ::dup2(m_file.handle(), fd);
    }
    ~StdCapture() { take(); }

    QByteArray take()
    {
        if (m_saved >= 0) {
            std::fflush(stdout);
            std::fflush(stderr);
            ::dup2(m_saved, m_fd);
            ::close(m_saved);
            m_saved = -1;
        }
        QFile file(m_file.fileName());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

private:
    int m_fd;
    int m_saved = -1;
    QTemporaryFile m_file;
};

// A record with every field chosen by the test.
class TestRecord : public QLuBasicLogger
{
public:
    TestRecord(int item, int mode, const QString& text, u32_t number = 7, bool timed = false, int duration = 0)
        : QLuBasicLogger("src/f.cpp", 42, "void f(int)", item, mode, timed, QStringLiteral("GUI"))
    {
        m_strText = text;
        m_u32Number = number;
        setDuration(duration);
    }
};

// Makes handlers the way the application does, but as often as the tests need, each
// from the settings file as it stands.
struct QLuLogHandlerTestHook
{
    static QLuLogHandler* create()
    {
        QLuLogHandler::setLogHandler(nullptr);
        resetIniSettings();
        QLuLogHandler::s_boSettingsRead = false;
        QLuLogHandler* pHandler = new QLuLogHandler();
        QLuLogHandler::installQtMessageHandler();
        QLuLogHandler::setLogHandler(pHandler);
        return pHandler;
    }
    static QMutex& lock(QLuLogHandler* pHandler) { return pHandler->m_lock; }
    static bool boWriting() { return QLuLogHandler::s_boWriting.load(); }
    // What the flush timer does at its time-out.
    static void flush(QLuLogHandler* pHandler) { pHandler->doFlush(); }
    static int flushInterval(QLuLogHandler* pHandler)
    {
        return pHandler->m_pFlushTimer ? pHandler->m_pFlushTimer->interval() : -1;
    }
};

// A settings folder of its own for each test function, with the log file in it; the
// handler a test makes there is deleted after it.
class LogFolderFixture
{
protected:
    bool boInitFolder()
    {
        m_pDir = new QTemporaryDir;
        setIniPath(m_pDir->path());
        resetIniSettings();
        return m_pDir->isValid();
    }
    void cleanupFolder()
    {
        delete m_pHandler;
        m_pHandler = nullptr;
        QLuLogHandler::setLogHandler(nullptr);
        resetIniSettings();
        delete m_pDir;
        m_pDir = nullptr;
    }
    QString logFile() const { return m_pDir->path() + QStringLiteral("/log.lst"); }
    QByteArray logFileBytes() const
    {
        QFile file(logFile());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    QTemporaryDir* m_pDir = nullptr;
    QLuLogHandler* m_pHandler = nullptr;
};

#endif

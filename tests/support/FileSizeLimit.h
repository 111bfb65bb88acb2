#ifndef FILESIZELIMIT_H
#define FILESIZELIMIT_H

#include <csignal>

#include <sys/resource.h>

// While it lives, every file this process writes ends at the limit: a write beyond it fails
// ("File too large") as one on a full file system does, and its signal is ignored. Nothing
// that needs to write files (a failed check's message to a file) may run meanwhile.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
        : m_pOldHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        if (getrlimit(RLIMIT_FSIZE, &m_old) == 0) {
            rlimit limit = m_old;
            limit.rlim_cur = bytes;
            m_boSet = setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
    }
    ~FileSizeLimit()
    {
        if (m_boSet)
            setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_pOldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool boSet() const { return m_boSet; }

private:
    void (*m_pOldHandler)(int);
    rlimit m_old{};
    bool m_boSet = false;
};

#endif

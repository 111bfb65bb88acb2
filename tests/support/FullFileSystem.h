#ifndef FULLFILESYSTEM_H
#define FULLFILESYSTEM_H

#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

// A small file system of the test's own on a folder, that the test fills to the last byte: a
// tmpfs in a mount namespace of the test process, so that the machine and the other tests never
// see it, the programs the test starts do, and it goes with the process at the latest. It needs
// the right to mount; where that is refused, strError() says why and the test skips.
class FullFileSystem
{
public:
    explicit FullFileSystem(const QString& folder, int kBytes = 256)
        : m_strFolder(folder)
    {
        if (!QDir().mkpath(folder)) {
            m_strError = QStringLiteral("cannot make '%1'").arg(folder);
            return;
        }
        if (const QString error = strOwnNamespace(); !error.isEmpty()) {
            m_strError = QStringLiteral("no mount namespace of its own: %1").arg(error);
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(kBytes) + "k";
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0) {
            m_strError = QStringLiteral("cannot mount a tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_boMounted = true;
    }
    ~FullFileSystem()
    {
        if (m_boMounted)
            ::umount2(QFile::encodeName(m_strFolder).constData(), MNT_DETACH);
    }
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    // Empty once the file system is there.
    const QString& strError() const { return m_strError; }
    QString strFiller() const { return m_strFolder + QStringLiteral("/filler"); }

    // Takes every free byte into a file of its own; true when the next write found no room.
    bool boFill() const
    {
        const int fd =
            ::open(QFile::encodeName(strFiller()).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        static const char block[4096] = {};
        for (size_t size = sizeof(block); size > 0;) {
            if (::write(fd, block, size) < 0) {
                if (errno != ENOSPC)
                    break;
                // The last pages may take less than a block.
                size /= 2;
            }
        }
        const bool boFull = errno == ENOSPC && ::write(fd, block, 1) < 0 && errno == ENOSPC;
        ::close(fd);
        return boFull;
    }
    // Gives the space back.
    bool boFree() const { return QFile::remove(strFiller()); }

private:
    // Once per process: the mounts of the new namespace private, so that none reaches the
    // machine's. Empty when done, else why not.
    static QString strOwnNamespace()
    {
        static const QString s_strError = [] {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return QString::fromLocal8Bit(std::strerror(errno));
            return QString();
        }();
        return s_strError;
    }

    QString m_strFolder;
    QString m_strError;
    bool m_boMounted = false;
};

#endif

/*
 * Supplies the device paths from the settings and wraps one device handle for opening, waiting,
 * reading and combined I2C transfers. A path may name a device file or a Unix socket; open() finds
 * out which, and m_boSocket then steers rewinding and transfers. Each wait also watches a wake
 * pipe, through which another thread can end it early. Failing calls leave their reason in errno
 * for the caller to log, so helpers that run in between save and restore it.
 */
#include "ipc/link/LuKro1Devices.h"

#include <QFile>
#include <QSettings>

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "util/LuLog.h"
#include "util/LuSettings.h"

// ------------------------------------------------------------------ settings

const QLuKro1Devices::sStaticConfig_t QLuKro1Devices::s_sStaticConfigDefault = {
    QStringLiteral("/dev/kro1_i2c"),
    QStringLiteral("/dev/i2c-0"),
    QStringLiteral("/proc/kro1_position"),
};
QLuKro1Devices::sStaticConfig_t QLuKro1Devices::s_sStaticConfig;
bool QLuKro1Devices::s_boConfigRead = false;

void QLuKro1Devices::readSettingsOnce()
{
    if (s_boConfigRead)
        return;
    // Set before the reading, so a config() call made during it returns the current values instead
    // of starting over. The defaults are copied first, so each field holds a usable path when
    // readSettings() handles it.
    s_boConfigRead = true;
    s_sStaticConfig = s_sStaticConfigDefault;
    readSettings();
}

const QLuKro1Devices::sStaticConfig_t& QLuKro1Devices::config()
{
    readSettingsOnce();
    return s_sStaticConfig;
}

void QLuKro1Devices::readSettings()
{
    QSettings& s = *pGetIniSettings();
    sStaticConfig_t& c = s_sStaticConfig;
    s.beginGroup(QStringLiteral("Kro1Devices"));
    writeSettingComment(s, "strRcvDevice", "Empfangsgeraet fuer Frames der BAU (I2C)");
    readSetting(s, "strRcvDevice", c.strRcvDevice);
    writeSettingComment(s, "strI2cAdapter", "I2C-Adapter fuer Frames an die BAU");
    readSetting(s, "strI2cAdapter", c.strI2cAdapter);
    writeSettingComment(s, "strPositionFile", "Datei mit der Einbauposition (eigene Adresse)");
    readSetting(s, "strPositionFile", c.strPositionFile);
    // Closes the group again; otherwise later keys on the same settings object would be looked up
    // below Kro1Devices.
    s.endGroup();
}

// ------------------------------------------------------------------ device

namespace {
// The combined transfer of the Linux i2c-dev interface, as the adapter expects it.
constexpr unsigned long I2C_RDWR = 0x0707;
constexpr u16_t I2C_M_RD = 0x0001;

// The kernel reads this structure and the next through ioctl, so the order and types of their
// fields must stay as i2c-dev defines them.
struct sI2cMsg_t
{
    u16_t addr;
    u16_t flags;
    u16_t len;
    u8_t* buf;
};

struct sI2cRdwrData_t
{
    sI2cMsg_t* msgs;
    u32_t nmsgs;
};

// A blocking connect, then the flags the caller asked for.
int connectSocket(const QByteArray& path, int flags)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path must leave room for its terminating zero, which the zeroed addr supplies. With the
    // 108 bytes Linux has in sun_path, the longest path is 107 bytes.
    if (size_t(path.size()) >= sizeof(addr.sun_path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    // SOCK_SEQPACKET keeps message boundaries, so one read returns the bytes of one message, as
    // one frame.
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0
        || ((flags & O_NONBLOCK) && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0)) {
        // close() may change errno, and the caller needs the reason for the failed connection.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}
}

QLuKro1Device::QLuKro1Device()
{
    // Without the pipe the waits still work; they just cannot be cut short.
    if (::pipe2(m_aiWakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        LU_LOGF(enLogItemCom, enLogModeError, "Weck-Pipe konnte nicht angelegt werden: %s", strerror(errno));
        m_aiWakePipe[0] = m_aiWakePipe[1] = -1;
    }
}

QLuKro1Device::~QLuKro1Device()
{
    close();
    // The pipe lasts as long as the object, not the handle, so it survives close() and a later
    // open().
    for (int fd : m_aiWakePipe) {
        if (fd >= 0)
            ::close(fd);
    }
}

// Closes a handle still open before taking the new one and allows the notice about unsupported
// requests once more. Returns a negative value with errno set on failure.
int QLuKro1Device::open(const QString& path, int flags)
{
    close();
    m_strPath = path;
    m_boUnsupportedLogged = false;
    const QByteArray native = QFile::encodeName(path);
    struct stat info
    { };
    // If stat fails, for example on a missing path, the ordinary open below is tried and sets
    // errno.
    m_boSocket = ::stat(native.constData(), &info) == 0 && S_ISSOCK(info.st_mode);
    m_iHandle = m_boSocket ? connectSocket(native, flags) : ::open(native.constData(), flags | O_CLOEXEC);
    return m_iHandle;
}

void QLuKro1Device::close()
{
    if (m_iHandle >= 0)
        ::close(m_iHandle);
    m_iHandle = -1;
}

bool QLuKro1Device::boRequest(unsigned long request)
{
    if (::ioctl(m_iHandle, request) == 0)
        return true;
    noteFailedRequest(request);
    return false;
}

// Warns once for each opened device, so a request repeated with every frame does not fill the log.
// errno is put back at the end because logging may change it and callers test it afterwards.
void QLuKro1Device::noteFailedRequest(unsigned long request)
{
    const int error = errno;
    if (boIsUnsupported(error) && !m_boUnsupportedLogged) {
        m_boUnsupportedLogged = true;
        LU_LOG(enLogItemCom, enLogModeWarning,
               QLuString("%1 kennt ioctl 0x%2 nicht, es geht ohne weiter: %3")
                   .arg(m_strPath)
                   .arg(QString::number(request, 16).rightJustified(4, QLatin1Char('0')))
                   .arg(QString::fromLocal8Bit(strerror(error))));
    }
    errno = error;
}

// A socket has no read position, so there is nothing to do and it counts as success.
bool QLuKro1Device::boRewind()
{
    return m_boSocket || ::lseek(m_iHandle, 0, SEEK_SET) >= 0;
}

ssize_t QLuKro1Device::readFrame(char* buffer, size_t maxSize)
{
    return ::read(m_iHandle, buffer, maxSize);
}

QLuKro1Device::enWait_t QLuKro1Device::waitReadable(int timeoutMs)
{
    // Needed because waitFor() takes a negative descriptor as a plain pause, and a closed device
    // would look like a timeout.
    if (m_iHandle < 0) {
        errno = EBADF;
        return enWaitError;
    }
    return waitFor(m_iHandle, timeoutMs);
}

void QLuKro1Device::pause(int timeoutMs)
{
    // With no device descriptor only the wake pipe is watched, so this is a sleep that wake() can
    // end.
    waitFor(-1, timeoutMs);
}

void QLuKro1Device::wake()
{
    if (m_aiWakePipe[1] < 0)
        return;
    const char c = 1;
    // A full pipe already holds a wake-up, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t n = ::write(m_aiWakePipe[1], &c, 1);
}

QLuKro1Device::enWait_t QLuKro1Device::waitFor(int fd, int timeoutMs)
{
    const int wakeFd = m_aiWakePipe[0];
    // An fd_set has room only for descriptors below FD_SETSIZE; FD_SET with a larger one would
    // write outside it.
    if (fd >= FD_SETSIZE || wakeFd >= FD_SETSIZE) {
        errno = EBADF;
        return enWaitError;
    }
    fd_set readSet;
    FD_ZERO(&readSet);
    if (fd >= 0)
        FD_SET(fd, &readSet);
    if (wakeFd >= 0)
        FD_SET(wakeFd, &readSet);
    // Split into seconds and microseconds: 1500 ms becomes 1 s and 500000 us.
    timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    // select wants the highest descriptor plus one. With neither descriptor present that is 0, and
    // the call just sleeps for the timeout.
    const int result = ::select(std::max(fd, wakeFd) + 1, &readSet, nullptr, nullptr, &timeout);
    // A signal that interrupts the wait is reported as a wake-up, so the caller simply goes round
    // its loop again.
    if (result < 0)
        return errno == EINTR ? enWaitWoken : enWaitError;
    if (result == 0)
        return enWaitTimeout;
    // The wake-up wins over waiting data. Nothing is lost by that, since the data stays readable
    // for the next wait.
    if (wakeFd >= 0 && FD_ISSET(wakeFd, &readSet)) {
        drainWake();
        return enWaitWoken;
    }
    return enWaitReady;
}

void QLuKro1Device::drainWake()
{
    char buffer[64];
    // Empties the pipe, so several wake-ups count as one. The loop ends because the pipe is
    // non-blocking and an empty one returns an error instead of waiting.
    while (::read(m_aiWakePipe[0], buffer, sizeof(buffer)) > 0) { }
}

// Writes the bytes to the address and, if asked, reads a one-byte answer. Returns false if either
// part fails; answer has a meaning only after true with boReadAnswer set.
bool QLuKro1Device::boTransfer(u8_t address7, const QByteArray& bytes, bool boReadAnswer, u8_t& answer)
{
    const u32_t messages = boReadAnswer ? 2 : 1;
    if (m_boSocket) {
        QByteArray message;
        message.reserve(bytes.size() + 2);
        // The socket form puts the address and the number of messages before the data: address
        // 0x15 with an answer wanted and data 01 C5 goes out as 15 02 01 C5.
        message.append(char(address7)).append(char(messages)).append(bytes);
        if (::send(m_iHandle, message.constData(), size_t(message.size()), MSG_NOSIGNAL) != message.size())
            return false;
        if (!boReadAnswer)
            return true;
        char c = 0;
        const ssize_t n = ::recv(m_iHandle, &c, 1, 0);
        if (n != 1) {
            // A closed peer yields 0 without setting errno, so a reason is supplied for the
            // caller's log.
            if (n == 0)
                errno = ECONNRESET;
            return false;
        }
        answer = u8_t(c);
        return true;
    }
    // The message structure needs a writable pointer, so it points into a local copy that lives
    // until the ioctl returns.
    QByteArray writeBytes = bytes;
    sI2cMsg_t msg[2] = {
        {address7, 0, u16_t(writeBytes.size()), reinterpret_cast<u8_t*>(writeBytes.data())},
        {address7, I2C_M_RD, 1, &answer},
    };
    // With messages at 1 the kernel sees only the write; the read entry in msg[1] is ignored and
    // answer stays unchanged.
    sI2cRdwrData_t workQueue{msg, messages};
    if (::ioctl(m_iHandle, I2C_RDWR, &workQueue) >= 0)
        return true;
    noteFailedRequest(I2C_RDWR);
    return false;
}

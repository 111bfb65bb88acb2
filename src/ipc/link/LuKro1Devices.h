#ifndef LUKRO1DEVICES_H
#define LUKRO1DEVICES_H

#include <QByteArray>
#include <QString>

#include <cerrno>

#include <sys/types.h>

#include "util/LuBasicTypes.h"

// Where the board's devices are: the group [Kro1Devices] of the settings file.
class QLuKro1Devices
{
public:
    struct sStaticConfig_t
    {
        QString strRcvDevice; // the bus access unit's receive character device
        QString strI2cAdapter; // the I2C adapter that frames are sent through
        QString strPositionFile; // the board position file that gives the own address
    };

    // Reads the group on the first call only; a changed file takes effect at the next start.
    static void readSettingsOnce();
    static const sStaticConfig_t& config();

private:
    static void readSettings();

    static const sStaticConfig_t s_sStaticConfigDefault;
    static sStaticConfig_t s_sStaticConfig;
    static bool s_boConfigRead;
};

// Requests of the board's receive device, neither takes an argument; each clears one of
// the driver's receive buffers.
constexpr unsigned long I2C_IOC_CLEAR_BUFFER_0 = 0x7800;
constexpr unsigned long I2C_IOC_CLEAR_BUFFER_1 = 0x7801;

// One of the board's devices, opened by path. A path that names a local socket stands
// for the device (tests, a workstation without the board): the device layer connects to
// it as a message socket, so that each message is one frame (receive side) or one
// transfer (adapter side).
class QLuKro1Device
{
public:
    enum enWait_t {
        enWaitReady, // a frame waits
        enWaitTimeout,
        enWaitWoken, // wake() was called
        enWaitError // errno tells why
    };

    QLuKro1Device();
    ~QLuKro1Device();
    QLuKro1Device(const QLuKro1Device&) = delete;
    QLuKro1Device& operator=(const QLuKro1Device&) = delete;

    // Returns the handle, negative with errno set when the device cannot be opened.
    int open(const QString& path, int flags);
    void close();
    bool boIsOpen() const { return m_iHandle >= 0; }
    int iHandle() const { return m_iHandle; }

    // A request without argument. False with errno set when it failed; a request the
    // device does not know (ENOTTY) is logged once per device and is not the caller's
    // to log again.
    bool boRequest(unsigned long request);
    static bool boIsUnsupported(int error) { return error == ENOTTY; }

    // Rewinds the device to offset 0; a socket stand-in has nothing to rewind.
    bool boRewind();
    // One whole frame, at most maxSize bytes; 0 or less when none waits.
    ssize_t readFrame(char* buffer, size_t maxSize);

    // Waits until a frame waits, the time runs out or wake() is called.
    enWait_t waitReadable(int timeoutMs);
    // Waits the time, or less when wake() is called.
    void pause(int timeoutMs);
    // Callable from any thread: ends a waitReadable or pause now or the next one.
    void wake();

    // The combined transfer of the I2C adapter: the bytes written to the 7-bit address,
    // then, when boReadAnswer, one byte read back from it into answer. To a socket
    // stand-in it is one message (the address, the number of transfer messages, the
    // bytes) and, when boReadAnswer, the one-byte message that answers it.
    bool boTransfer(u8_t address7, const QByteArray& bytes, bool boReadAnswer, u8_t& answer);

private:
    // Logs the first request the device does not know; errno stays as it was.
    void noteFailedRequest(unsigned long request);
    enWait_t waitFor(int fd, int timeoutMs);
    void drainWake();

    int m_iHandle = -1;
    bool m_boSocket = false;
    bool m_boUnsupportedLogged = false;
    QString m_strPath;
    int m_aiWakePipe[2] = {-1, -1};
};

#endif

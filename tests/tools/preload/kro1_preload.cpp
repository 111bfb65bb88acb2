// Loaded with LD_PRELOAD into a board tool under test, this library plays the drivers
// the tools talk to: for the file named by KRO1_PRELOAD_DEVICE (a plain file or a FIFO
// standing in for the character device) it answers the spidev requests, the bus access
// unit's clear-buffer request and lseek, and writes one line per call to the file named
// by KRO1_PRELOAD_RECORD. Every other descriptor goes to the next library unchanged.
//
// The settings read back are the ones last written, as a driver that accepts them
// would give; KRO1_PRELOAD_SPI_ANSWER = "mode bits speed" plays a driver that settles
// on those values instead.
//
// The library is built without sanitizers, so that it loads into plain and sanitized
// tools alike, and it allocates nothing.

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/spi/spidev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr unsigned long clearBufferRequest = 0x7801;

using OpenFn = int (*)(const char*, int, ...);
using IoctlFn = int (*)(int, unsigned long, ...);
using LseekFn = off_t (*)(int, off_t, int);
using Lseek64Fn = off64_t (*)(int, off64_t, int);
using CloseFn = int (*)(int);

template <typename Fn> Fn next(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

OpenFn realOpen()
{
    static const OpenFn fn = next<OpenFn>("open");
    return fn;
}

CloseFn realClose()
{
    static const CloseFn fn = next<CloseFn>("close");
    return fn;
}

// The same file as the stand-in device, whatever path or link it was opened through.
bool isDevice(int fd)
{
    const char* device = std::getenv("KRO1_PRELOAD_DEVICE");
    if (device == nullptr || device[0] == '\0' || fd < 0)
        return false;
    struct stat opened;
    struct stat named;
    return fstat(fd, &opened) == 0 && stat(device, &named) == 0 && opened.st_dev == named.st_dev
        && opened.st_ino == named.st_ino;
}

// One line per call, written at once, so that the test sees every call even when the
// tool ends through abort.
__attribute__((format(printf, 1, 2))) void record(const char* format, ...)
{
    const char* path = std::getenv("KRO1_PRELOAD_RECORD");
    if (path == nullptr || path[0] == '\0')
        return;
    char line[256];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    if (length < 0)
        return;
    if (length > int(sizeof line) - 2)
        length = int(sizeof line) - 2;
    line[length++] = '\n';
    const int fd = realOpen()(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "kro1_preload: cannot write %s\n", path);
        return;
    }
    if (write(fd, line, size_t(length)) != length)
        std::fprintf(stderr, "kro1_preload: cannot write %s\n", path);
    realClose()(fd);
}

struct SpiSettings
{
    bool fixed = false;
    std::uint8_t mode = 0;
    std::uint8_t bits = 0;
    std::uint32_t speed = 0;
};

SpiSettings& spiSettings()
{
    static SpiSettings settings = [] {
        SpiSettings s;
        const char* answer = std::getenv("KRO1_PRELOAD_SPI_ANSWER");
        unsigned mode = 0;
        unsigned bits = 0;
        unsigned long speed = 0;
        s.fixed = answer != nullptr && std::sscanf(answer, "%u %u %lu", &mode, &bits, &speed) == 3;
        if (s.fixed) {
            s.mode = std::uint8_t(mode);
            s.bits = std::uint8_t(bits);
            s.speed = std::uint32_t(speed);
        }
        return s;
    }();
    return settings;
}

template <typename T> void writeSetting(const char* name, const void* arg, T& kept)
{
    const T value = *static_cast<const T*>(arg);
    record("%s %lu", name, static_cast<unsigned long>(value));
    if (!spiSettings().fixed)
        kept = value;
}

template <typename T> void readSetting(const char* name, void* arg, T kept)
{
    *static_cast<T*>(arg) = kept;
    record("%s %lu", name, static_cast<unsigned long>(kept));
}

int transfer(const spi_ioc_transfer& t)
{
    const std::uint8_t* tx = reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(t.tx_buf));
    char bytes[3 * 8 + 1] = "-";
    if (tx != nullptr && t.len > 0) {
        const unsigned shown = t.len < 8 ? t.len : 8;
        for (unsigned i = 0; i < shown; ++i)
            std::snprintf(bytes + 3 * i, 4, "%02x ", unsigned(tx[i]));
        bytes[3 * shown - 1] = '\0';
    }
    const bool othersZero = t.tx_nbits == 0 && t.rx_nbits == 0 && t.word_delay_usecs == 0 && t.pad == 0;
    record("SPI_IOC_MESSAGE(1) tx=%s rx=%s len=%u speed_hz=%u delay_usecs=%u bits_per_word=%u cs_change=%u "
           "others=%s",
           bytes, t.rx_buf == 0 ? "none" : "set", unsigned(t.len), unsigned(t.speed_hz), unsigned(t.delay_usecs),
           unsigned(t.bits_per_word), unsigned(t.cs_change), othersZero ? "0" : "set");
    return int(t.len);
}

int deviceIoctl(unsigned long request, void* arg)
{
    SpiSettings& s = spiSettings();
    switch (request) {
    case SPI_IOC_WR_MODE:
        writeSetting("SPI_IOC_WR_MODE", arg, s.mode);
        return 0;
    case SPI_IOC_RD_MODE:
        readSetting("SPI_IOC_RD_MODE", arg, s.mode);
        return 0;
    case SPI_IOC_WR_BITS_PER_WORD:
        writeSetting("SPI_IOC_WR_BITS_PER_WORD", arg, s.bits);
        return 0;
    case SPI_IOC_RD_BITS_PER_WORD:
        readSetting("SPI_IOC_RD_BITS_PER_WORD", arg, s.bits);
        return 0;
    case SPI_IOC_WR_MAX_SPEED_HZ:
        writeSetting("SPI_IOC_WR_MAX_SPEED_HZ", arg, s.speed);
        return 0;
    case SPI_IOC_RD_MAX_SPEED_HZ:
        readSetting("SPI_IOC_RD_MAX_SPEED_HZ", arg, s.speed);
        return 0;
    case SPI_IOC_MESSAGE(1):
        return transfer(*static_cast<const spi_ioc_transfer*>(arg));
    case clearBufferRequest:
        record("ioctl 0x%lx", request);
        return 0;
    default:
        record("unknown request 0x%lx", request);
        errno = ENOTTY;
        return -1;
    }
}

template <typename Off> Off deviceLseek(Off offset, int whence)
{
    record("lseek %lld %d", static_cast<long long>(offset), whence);
    if (whence != SEEK_SET || offset < 0) {
        errno = EINVAL;
        return -1;
    }
    return offset;
}

int openedDevice(const char* path, int fd)
{
    if (isDevice(fd))
        record("open %s", path);
    return fd;
}

mode_t createMode(int flags, va_list args)
{
    const bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    return creates ? mode_t(va_arg(args, unsigned)) : 0;
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = createMode(flags, args);
    va_end(args);
    return openedDevice(path, realOpen()(path, flags, mode));
}

int open64(const char* path, int flags, ...)
{
    static const OpenFn real64 = next<OpenFn>("open64");
    va_list args;
    va_start(args, flags);
    const mode_t mode = createMode(flags, args);
    va_end(args);
    return openedDevice(path, real64(path, flags, mode));
}

int ioctl(int fd, unsigned long request, ...) noexcept
{
    // The requests' argument, when they have one, is a pointer.
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    if (isDevice(fd))
        return deviceIoctl(request, arg);
    static const IoctlFn real = next<IoctlFn>("ioctl");
    return real(fd, request, arg);
}

off_t lseek(int fd, off_t offset, int whence) noexcept
{
    if (isDevice(fd))
        return deviceLseek(offset, whence);
    static const LseekFn real = next<LseekFn>("lseek");
    return real(fd, offset, whence);
}

off64_t lseek64(int fd, off64_t offset, int whence) noexcept
{
    if (isDevice(fd))
        return deviceLseek(offset, whence);
    static const Lseek64Fn real = next<Lseek64Fn>("lseek64");
    return real(fd, offset, whence);
}

int close(int fd)
{
    if (isDevice(fd))
        record("close");
    return realClose()(fd);
}

} // extern "C"

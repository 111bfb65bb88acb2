// Shows whether the bus access unit delivers data: waits on its character device and
// prints every chunk it reads in hexadecimal.

#include "kro1_platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <unistd.h>

namespace {

constexpr unsigned long clearBufferRequest = 0x7801;
constexpr long waitMicroseconds = 5000000;
// After a failure that would come back at once, so that the tool does not spin.
constexpr unsigned long pauseMicroseconds = 1000000;

} // namespace

int main()
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const char* ac_devName = kro1Path("KRO1_I2C_DEVICE", "/dev/kro1_i2c");

    const int fd = open(ac_devName, O_RDONLY);
    if (fd < 0) {
        std::printf("unable to open device: %s\n", ac_devName);
        std::exit(-1);
    }
    if (ioctl(fd, clearBufferRequest) != 0)
        std::printf("unable to clear buffer: %s\n", ac_devName);

    unsigned char buffer[32];
    for (;;) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        const long wait = waitMicroseconds / kro1TimeDivisor();
        timeval timeout = {wait / 1000000, wait % 1000000};
        const int ready = select(fd + 1, &readable, nullptr, nullptr, &timeout);
        if (ready <= 0) {
            std::puts("no data within 5 seconds\n");
            if (ready < 0) {
                std::fprintf(stderr, "select failed: %s\n", std::strerror(errno));
                kro1Sleep(pauseMicroseconds);
            }
            continue;
        }

        std::puts("data is available now\n");
        // A device that cannot seek fails here at every wake-up: the next wait begins without
        // a word, the wake-up's line above says enough.
        if (lseek(fd, 0, SEEK_SET) < 0) {
            kro1Sleep(pauseMicroseconds);
            continue;
        }

        const ssize_t length = read(fd, buffer, sizeof buffer);
        std::printf("read returns length %ld\n", static_cast<long>(length));
        if (length > 0) {
            std::printf("data = ");
            for (ssize_t i = 0; i < length; ++i)
                std::printf("%02x ", unsigned(buffer[i]));
            std::printf("\n");
        } else {
            if (length < 0)
                std::fprintf(stderr, "read failed: %s\n", std::strerror(errno));
            lseek(fd, 0, SEEK_SET);
            kro1Sleep(pauseMicroseconds);
        }
    }
}

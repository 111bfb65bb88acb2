// Brings up the display controller over SPI from the display initialisation file and
// brings it up again whenever the backlight returns, and about once a minute.

#include "display_ini.h"
#include "kro1_platform.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <linux/spi/spidev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

const char* device = "/dev/spidev3.0";
const char* inifile = "/cfg/display/display.ini";
const char* backlight = "/sys/devices/platform/pxa2xx-fb/backlight/kro1-bl/actual_brightness";
DisplayIni ini;

[[noreturn]] void pabort(const char* s)
{
    std::perror(s);
    std::abort();
}

int read_init()
{
    std::FILE* fp = std::fopen(inifile, "r");
    if (fp == nullptr)
        pabort("failed to open file!");
    readDisplayIni(fp, inifile, ini, stdout, stderr);
    std::fclose(fp);
    return 0;
}

void transfer_index(int fd)
{
    for (int row = 0; row <= ini.count; ++row) {
        spi_ioc_transfer tr = {};
        tr.tx_buf = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(ini.tx[row]));
        tr.len = 3;
        tr.speed_hz = ini.speed;
        tr.delay_usecs = ini.delay;
        tr.bits_per_word = ini.bits;
        if (ioctl(fd, SPI_IOC_MESSAGE(1), &tr) < 0)
            pabort("can't send spi message");
    }
}

void lcd_init()
{
    const int fd = open(device, O_RDWR);
    if (fd < 0)
        pabort("can't open device");

    // The driver may settle on other values than asked for; the transfers use its.
    if (ioctl(fd, SPI_IOC_WR_MODE, &ini.mode) == -1)
        pabort("can't set spi mode");
    if (ioctl(fd, SPI_IOC_RD_MODE, &ini.mode) == -1)
        pabort("can't get spi mode");
    if (ioctl(fd, SPI_IOC_WR_BITS_PER_WORD, &ini.bits) == -1)
        pabort("can't set bits per word");
    if (ioctl(fd, SPI_IOC_RD_BITS_PER_WORD, &ini.bits) == -1)
        pabort("can't get bits per word");
    if (ioctl(fd, SPI_IOC_WR_MAX_SPEED_HZ, &ini.speed) == -1)
        pabort("can't set max speed hz");
    if (ioctl(fd, SPI_IOC_RD_MAX_SPEED_HZ, &ini.speed) == -1)
        pabort("can't get max speed hz");

    transfer_index(fd);
    close(fd);
}

int checkbacklight()
{
    std::FILE* fp = std::fopen(backlight, "r");
    if (fp == nullptr) {
        // Without an answer the display is kept as it is: re-initialising a display that
        // may be dark, or stopping the watch, would both be worse.
        static bool told = false;
        if (!told)
            std::fprintf(stderr, "%s: %s; the backlight counts as on\n", backlight, std::strerror(errno));
        told = true;
        return 1;
    }
    const int c = std::fgetc(fp);
    std::fclose(fp);
    return c == '0' ? 0 : 1;
}

// On the board the watch never ends; a test ends it after KRO1_LCD_ROUNDS passes of
// the 2-second check or when the file KRO1_LCD_STOPFILE appears.
class WatchEnd
{
public:
    WatchEnd()
        : m_rounds(kro1EnvNumber("KRO1_LCD_ROUNDS", -1))
        , m_stopFile(std::getenv("KRO1_LCD_STOPFILE"))
    { }

    bool reached()
    {
        if (m_rounds >= 0 && m_passes >= m_rounds)
            return true;
        ++m_passes;
        return m_stopFile != nullptr && m_stopFile[0] != '\0' && access(m_stopFile, F_OK) == 0;
    }

private:
    long m_rounds;
    long m_passes = 0;
    const char* m_stopFile;
};

} // namespace

int main()
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    device = kro1Path("KRO1_LCD_DEVICE", device);
    inifile = kro1Path("KRO1_LCD_INIFILE", inifile);
    backlight = kro1Path("KRO1_LCD_BACKLIGHT", backlight);
    WatchEnd watchEnd;

    read_init();
    lcd_init();

    float timer = 0.0f;
    for (;;) {
        while (timer <= 60.0) {
            if (watchEnd.reached())
                return 0;
            if (checkbacklight() == 0) {
                bool off = true;
                do {
                    kro1Sleep(100000);
                    off = checkbacklight() == 0;
                    timer = static_cast<float>(timer + 0.1);
                } while (off && timer <= 60.0);
                lcd_init();
                timer = 0.0f;
            }
            kro1Sleep(2000000);
            timer += 2.0f;
        }
        lcd_init();
        timer = 0.0f;
    }
}

#ifndef DISPLAY_INI_H
#define DISPLAY_INI_H

#include <cstdint>
#include <cstdio>

// What the display initialisation file gives the tool: the SPI settings and the
// controller's register triples.
struct DisplayIni
{
    static constexpr int maxRows = 70;
    static constexpr int wordSize = 20; // a word holds at most 19 characters

    std::uint8_t mode = 0;
    std::uint8_t bits = 0;
    std::uint32_t speed = 0;
    std::uint16_t delay = 0;
    std::uint32_t tmode = 0;
    std::uint32_t tbits = 0;
    std::uint32_t tspeed = 0;
    std::uint32_t tdelay = 0;
    std::uint32_t ttable[maxRows][3] = {};
    std::uint8_t tx[maxRows][3] = {};
    std::int32_t count = 0;
};

// Reads the file's items by position into ini, printing the display type and the
// register heading on out. The register list ends at the end of input, after
// DisplayIni::maxRows rows, or at the first item that is not a hexadecimal number;
// the last two, over-long words and unreadable numbers are told on err, named by name.
void readDisplayIni(std::FILE* in, const char* name, DisplayIni& ini, std::FILE* out, std::FILE* err);

#endif

// The display initialisation file as any bytes: the reader must stay inside its word
// buffer and register table and always come to an end.

#include "display_ini.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::FILE* sink = std::fopen("/dev/null", "w");
    if (size == 0 || sink == nullptr)
        return 0;
    std::FILE* in = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    if (in == nullptr)
        return 0;
    DisplayIni ini;
    readDisplayIni(in, "display.ini", ini, sink, sink);
    std::fclose(in);
    if (ini.count < -1 || ini.count >= DisplayIni::maxRows)
        std::abort();
    for (int row = 0; row <= ini.count; ++row)
        for (int i = 0; i < 3; ++i)
            if (ini.tx[row][i] != static_cast<std::uint8_t>(ini.ttable[row][i]))
                std::abort();
    return 0;
}

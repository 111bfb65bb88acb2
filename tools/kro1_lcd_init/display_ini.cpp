#include "display_ini.h"

#include <cctype>
#include <cstdlib>

namespace {

struct Word
{
    char text[DisplayIni::wordSize] = {};
    bool cut = false;
};

// The next whitespace-separated item; false at the end of input. An item longer than
// the buffer keeps its first characters and its rest is skipped, so that the items
// after it stay in their places.
bool readWord(std::FILE* in, Word& word)
{
    int c = std::fgetc(in);
    while (c != EOF && std::isspace(c))
        c = std::fgetc(in);
    word.text[0] = '\0';
    word.cut = false;
    if (c == EOF)
        return false;
    int n = 0;
    while (c != EOF && !std::isspace(c)) {
        if (n < DisplayIni::wordSize - 1)
            word.text[n++] = static_cast<char>(c);
        else
            word.cut = true;
        c = std::fgetc(in);
    }
    word.text[n] = '\0';
    return true;
}

bool readLabel(std::FILE* in, const char* name, Word& word, std::FILE* err)
{
    const bool found = readWord(in, word);
    if (word.cut)
        std::fprintf(err, "%s: \"%s...\" is longer than %d characters and was cut\n", name, word.text,
                     DisplayIni::wordSize - 1);
    return found;
}

bool parseNumber(const Word& word, int base, std::uint32_t& value)
{
    if (word.cut || word.text[0] == '\0')
        return false;
    char* end = nullptr;
    const unsigned long number = std::strtoul(word.text, &end, base);
    if (*end != '\0')
        return false;
    value = static_cast<std::uint32_t>(number);
    return true;
}

// A label and an unsigned decimal number; a number that cannot be read keeps value.
void readSetting(std::FILE* in, const char* name, std::uint32_t& value, std::FILE* err)
{
    Word word;
    readLabel(in, name, word, err);
    if (readWord(in, word) && !parseNumber(word, 10, value))
        std::fprintf(err, "%s: \"%s%s\" is not a decimal number, %u is used\n", name, word.text, word.cut ? "..." : "",
                     unsigned(value));
}

void readRegisters(std::FILE* in, const char* name, DisplayIni& ini, std::FILE* err)
{
    int rows = 0;
    bool more = true;
    while (more) {
        int found = 0;
        for (; found < 3; ++found) {
            Word word;
            if (!readWord(in, word)) {
                more = false;
                break;
            }
            if (rows == DisplayIni::maxRows) {
                std::fprintf(err, "%s: more than %d register rows, the rest is not used\n", name, DisplayIni::maxRows);
                more = false;
                break;
            }
            if (!parseNumber(word, 16, ini.ttable[rows][found])) {
                // A row cut short by a bad item is not sent: half a register write could
                // leave the controller worse off than none.
                std::fprintf(err, "%s: \"%s%s\" is not a hexadecimal number, register values end after %d rows\n", name,
                             word.text, word.cut ? "..." : "", rows);
                more = false;
                found = 0;
                break;
            }
        }
        if (found == 0)
            break;
        for (int i = 0; i < 3; ++i)
            ini.tx[rows][i] = static_cast<std::uint8_t>(ini.ttable[rows][i]);
        ++rows;
    }
    ini.count = rows - 1;
}

} // namespace

void readDisplayIni(std::FILE* in, const char* name, DisplayIni& ini, std::FILE* out, std::FILE* err)
{
    Word word;
    readLabel(in, name, word, err);
    readLabel(in, name, word, err);
    std::fprintf(out, "Display Type: %s \n", word.text);
    readLabel(in, name, word, err);

    readSetting(in, name, ini.tmode, err);
    ini.mode = static_cast<std::uint8_t>(ini.tmode);
    readSetting(in, name, ini.tbits, err);
    ini.bits = static_cast<std::uint8_t>(ini.tbits);
    readSetting(in, name, ini.tspeed, err);
    ini.speed = ini.tspeed;
    readSetting(in, name, ini.tdelay, err);
    ini.delay = static_cast<std::uint16_t>(ini.tdelay);

    readLabel(in, name, word, err);
    std::fprintf(out, "Register Values:\n");
    readRegisters(in, name, ini, err);
}

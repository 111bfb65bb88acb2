// A PID file as the user picks it: the header, every search the download makes, reads at and
// beyond the end, the completeness check and the walk through the generic applications.
#include <QByteArray>
#include <QString>

#include "FuzzSupport.h"
#include "ipc/download/LuPIDFileParser.h"

namespace {
u16_t u16At(const uint8_t* data, size_t size, size_t pos)
{
    return pos + 1 < size ? u16_t((data[pos] << 8) | data[pos + 1]) : 0;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    initFuzzFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QLuPIDFileParser parser;
    if (!parser.PID_InitFromData(reinterpret_cast<const char*>(data), u32_t(size)))
        return 0;

    QString reason;
    parser.boCheckComplete(reason);

    // The ids the download asks for, and one pair from the input's last bytes so that records
    // of the file itself are found too.
    const u16_t tailObject = size >= 4 ? u16At(data, size, size - 4) : 0;
    const u16_t tailProperty = size >= 4 ? u16At(data, size, size - 2) : 0;
    const u16_t pairs[][2] = {{0, 12}, {0, 13}, {0, 15}, {0, 25}, {tailObject, tailProperty}};
    QByteArray bytes;
    for (const auto& pair : pairs) {
        for (u16_t maxLength : {u16_t(0), u16_t(1), u16_t(0xFFFF)}) {
            const QLuPIDFileParser::PidPropertyValue* pValue =
                parser.PID_SearchPropertyValue(pair[0], pair[1], maxLength, bytes);
            if (pValue && maxLength == 0)
                parser.PID_GetUserData(pValue->usLength, bytes);
        }
    }
    for (u32_t type = 1; type <= 6; ++type) {
        const QLuPIDFileParser::PidMemoryResource* pResource = parser.PID_SearchMemRessource(type);
        if (pResource)
            parser.PID_GetUserData(u16_t(qMin<u32_t>(pResource->ulDataLength, 0xFFFF)), bytes);
    }
    parser.PID_GetData(u32_t(size), 1, bytes);
    parser.PID_GetData(u32_t(size / 2), 0xFFFF, bytes);
    parser.PID_GetUserData(1, bytes);

    // Entries beyond the input's bytes all read as zeros: walking more of them adds no coverage,
    // only time.
    if (parser.PID_GetCountGenericApps() > 0) {
        u16_t count = 0, remaining = 0;
        size_t walked = 0;
        do {
            QByteArray params;
            parser.GetNextGenericApp(params, count, remaining);
        } while (remaining != 0 && ++walked <= size / 6 + 1);
    }
    parser.PID_Close();
    return 0;
}

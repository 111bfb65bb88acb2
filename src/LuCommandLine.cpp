#include "LuCommandLine.h"

#include <QString>

#include <cstring>

#include "util/LuSettings.h"

std::vector<char*> vecCompleteArguments(int argc, char** argv)
{
    static char s_qws[] = "-qws";
    static char s_noMouse[] = "-nomouse";

    std::vector<char*> args(argv, argv + argc);
    args.reserve(argc + 3);

    bool boQws = false;
    bool boNoMouse = false;
    // Backwards, so that the first "-P" of the command line is the last one applied.
    for (int i = argc - 1; i >= 0; --i) {
        if (argv[i][0] == '-' && argv[i][1] == 'P')
            setIniPath(QString::fromLocal8Bit(argv[i] + 2));
        else if (std::strcmp(argv[i], s_qws) == 0)
            boQws = true;
        else if (std::strcmp(argv[i], s_noMouse) == 0)
            boNoMouse = true;
    }

    // Qt 6 ignores both; they stay in the list for whoever reads the command line.
    if (!boQws)
        args.push_back(s_qws);
    if (!boNoMouse)
        args.push_back(s_noMouse);
    args.push_back(nullptr);
    return args;
}

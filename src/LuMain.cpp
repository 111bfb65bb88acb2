#include "LuApplication.h"
#include "LuCommandLine.h"
#include "LuSignalPipe.h"
#include "util/LuLog.h"

int main(int argc, char** argv)
{
    // Records made before the log handler exists take the last-resort road to stderr.
    QLuLogHandler::setLogHandler(nullptr);
    if (!QLuSignalPipe::boInstall())
        LU_LOG(enLogItemAppl, enLogModeSysError,
               QStringLiteral("no signal pipe: a terminating signal ends the program without shut-down"));
    // Lives until the application object is gone: the framework keeps pointers into it.
    std::vector<char*> args = vecCompleteArguments(argc, argv);
    return QLuApplication::runLuApp(int(args.size()) - 1, args.data());
}

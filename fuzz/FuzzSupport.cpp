#include "FuzzSupport.h"

#include <QTemporaryDir>

#include "util/LuLog.h"
#include "util/LuSettings.h"

void initFuzzLogging()
{
    static QTemporaryDir dir;
    setIniPath(dir.path());
    QLuLogHandler::pInstance();
}

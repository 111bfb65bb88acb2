#include "FuzzSupport.h"

#include <QTemporaryDir>

#include "LuLog.h"
#include "LuSettings.h"

void initFuzzLogging()
{
    static QTemporaryDir dir;
    setIniPath(dir.path());
    QLuLogHandler::pInstance();
}

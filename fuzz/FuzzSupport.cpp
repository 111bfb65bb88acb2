#include "FuzzSupport.h"

#include <QTemporaryDir>

#include "LuLog.h"
#include "LuSettings.h"

void initFuzzLogging()
{
    static QTemporaryDir dir;
    setSettingsDirectory(dir.path());
    QLuLogHandler::pInstance();
}

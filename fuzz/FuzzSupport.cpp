/*
 * Points settings and persistent data at one temporary folder, then creates the log handler.
 */
#include "FuzzSupport.h"

#include <QTemporaryDir>

#include "util/LuLog.h"
#include "util/LuSettings.h"

void initFuzzFiles()
{
    static QTemporaryDir dir;
    setIniPath(dir.path());
    setPersistentFolder(dir.path());
    QLuLogHandler::pInstance();
}

/*
 * Logs an error for static configuration 0 and falls back to the standard one.
 */
#include "mvc/handler/LuModelHandler.h"

#include "util/LuLog.h"

void QLuModelHandler::staticConfig0()
{
    LU_LOG(enLogItemConfig, enLogModeError,
           QStringLiteral("static configuration 0 is not available yet; defining the standard configuration"));
    defineStdConfig();
}

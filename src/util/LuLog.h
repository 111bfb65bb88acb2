#ifndef LULOG_H
#define LULOG_H

// What every component includes to log: records, the handler's gate and the call macros.
#include "util/LuLogHandler.h"
#include "util/LuLogger.h"

// Source position of the logging call: file, line and full function signature.
#define LU_POS __FILE__, __LINE__, Q_FUNC_INFO

// The text is only built when the handler wants the record.
#define LU_LOG(item, mode, text)                                                                                       \
    do {                                                                                                               \
        if (QLuLogHandler::boLogEnabled((item), (mode)))                                                               \
            QLuLogger::log(LU_POS, (item), (mode), QLuString(text));                                                   \
    } while (0)

// A record of a secret input about itself, which passes while the log holds the routine
// records back (QLuLogHandler::setSecretInput); the text never names what is entered.
#define LU_LOG_SECRET_SAFE(item, mode, text)                                                                           \
    do {                                                                                                               \
        if (QLuLogHandler::boLogEnabled((item), (mode))) {                                                             \
            QLuLogger luSecretSafeRecord(LU_POS, (item), (mode));                                                      \
            luSecretSafeRecord.setSecretSafe();                                                                        \
            luSecretSafeRecord.addText(QLuString(text));                                                               \
        }                                                                                                              \
    } while (0)

#define LU_LOGF(item, mode, ...)                                                                                       \
    do {                                                                                                               \
        if (QLuLogHandler::boLogEnabled((item), (mode)))                                                               \
            QLuLogger::logPrintf(LU_POS, (item), (mode), __VA_ARGS__);                                                 \
    } while (0)

#endif

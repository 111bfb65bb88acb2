#ifndef OMBRELBASE_H
#define OMBRELBASE_H

#include <QString>
#include <QtGlobal>

// Result of the state machine's actions and of the process and server operations.
typedef int returntyp_t;

// Exit status of a supervisor that gives up (missing program, restart limit,
// failed start or listen); an init system or a shell can then tell it apart.
constexpr int OMBREL_EXIT_GIVEN_UP = 1;

// The name a record gives its source file: the file name without folder and extension.
QString strOmbrelSourceName(const char* pFile);

// Writes one supervisor record: "file(line) signature text " on the framework's
// message output as one debug message. Built by hand because QDebug drops the
// trailing blank of the line.
void ombrelRecord(const char* pFile, int iLine, const char* pFunction, const QString& strText);

// A record is written when the level is above the threshold; the signature is the one
// given, for a function whose compiler signature is not the one the log readers know.
#define OMBREL_LOG_AS(level, threshold, signature, text)                                                               \
    do {                                                                                                               \
        if ((level) > (threshold))                                                                                     \
            ombrelRecord(__FILE__, __LINE__, (signature), (text));                                                     \
    } while (0)

#define OMBREL_LOG(level, threshold, text) OMBREL_LOG_AS(level, threshold, Q_FUNC_INFO, text)

// The entry record every operation of the state machine, server and process writes.
#define OMBREL_ENTRY(level) OMBREL_LOG(level, 5, QString())

// The board's device path, time-outs and port of the link, each of which can be
// overridden from the environment so that a desktop or a test never touches the real
// watchdog, does not wait tens of seconds and runs beside other supervisors.
struct sOmbrelSettings_t
{
    QString strWatchDogDevice = QStringLiteral("/dev/watchdog");
    qint32 i32AppReadyTimerMs = 20000;
    qint32 i32LiveSignalTimerMs = 20000;
    qint32 i32NextLiveSignalTimerMs = 20000;
    qint32 i32WatchDogTimerMs = 10000;
    qint32 i32StopWaitMs = 10000;
    // The port on 127.0.0.1 that the display program's settings name as well.
    quint16 u16Port = 1754;

    // OMBREL_WATCHDOG_DEVICE, OMBREL_APP_READY_MS, OMBREL_LIVESIGNAL_MS,
    // OMBREL_NEXT_LIVESIGNAL_MS, OMBREL_WATCHDOG_MS, OMBREL_STOP_WAIT_MS, OMBREL_PORT.
    static sOmbrelSettings_t fromEnvironment();
};

#endif

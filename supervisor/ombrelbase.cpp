/*
 * Holds what the supervisor's parts share: the log record format and the settings. fromEnvironment
 * starts from the defaults in the struct and replaces only those values whose variable is set and
 * valid.
 */
#include "ombrelbase.h"

#include <QFileInfo>
#include <QMessageLogContext>

#include <climits>

QString strOmbrelSourceName(const char* pFile)
{
    // baseName cuts at the first dot: "supervisor/ctimer.cpp" becomes "ctimer".
    return QFileInfo(QString::fromLocal8Bit(pFile)).baseName();
}

void ombrelRecord(const char* pFile, int iLine, const char* pFunction, const QString& strText)
{
    // One arg call with all four strings replaces them in a single pass, so a "%1" inside the text
    // stays as it is.
    const QString strLine =
        QStringLiteral("%1(%2) %3 %4 ")
            .arg(strOmbrelSourceName(pFile), QString::number(iLine), QString::fromLatin1(pFunction), strText);
    const QMessageLogContext context(pFile, iLine, pFunction, "default");
    // The way through Latin-1 replaces characters outside that set.
    qt_message_output(QtDebugMsg, context, QString::fromLatin1(strLine.toLatin1()));
}

namespace {

// A variable that is not a number from 1 to iMax leaves the value as it was; pWhat names
// what it should have been in the warning.
int iReadNumber(const char* pName, const char* pWhat, int iMax, int iValue)
{
    const QByteArray baValue = qgetenv(pName);
    if (baValue.isEmpty())
        return iValue;
    bool boOk = false;
    const int iRead = baValue.toInt(&boOk);
    // OMBREL_PORT=70000 is above 65535, so it brings the warning and 1754 is kept.
    if (!boOk || iRead <= 0 || iRead > iMax) {
        qWarning("%s: not %s, %d kept", pName, pWhat, iValue);
        return iValue;
    }
    return iRead;
}

void readMs(const char* pName, qint32& i32Value)
{
    i32Value = iReadNumber(pName, "a positive number of milliseconds", INT_MAX, i32Value);
}

} // namespace

sOmbrelSettings_t sOmbrelSettings_t::fromEnvironment()
{
    sOmbrelSettings_t settings;
    const QString strDevice = qEnvironmentVariable("OMBREL_WATCHDOG_DEVICE");
    if (!strDevice.isEmpty())
        settings.strWatchDogDevice = strDevice;
    readMs("OMBREL_APP_READY_MS", settings.i32AppReadyTimerMs);
    readMs("OMBREL_LIVESIGNAL_MS", settings.i32LiveSignalTimerMs);
    readMs("OMBREL_NEXT_LIVESIGNAL_MS", settings.i32NextLiveSignalTimerMs);
    readMs("OMBREL_WATCHDOG_MS", settings.i32WatchDogTimerMs);
    readMs("OMBREL_STOP_WAIT_MS", settings.i32StopWaitMs);
    // The upper limit makes the cast to quint16 lossless.
    settings.u16Port = quint16(iReadNumber("OMBREL_PORT", "a port from 1 to 65535", 65535, settings.u16Port));
    return settings;
}

#include "ombrelbase.h"

#include <QFileInfo>
#include <QMessageLogContext>

QString strOmbrelSourceName(const char* pFile)
{
    return QFileInfo(QString::fromLocal8Bit(pFile)).baseName();
}

void ombrelRecord(const char* pFile, int iLine, const char* pFunction, const QString& strText)
{
    const QString strLine =
        QStringLiteral("%1(%2) %3 %4 ")
            .arg(strOmbrelSourceName(pFile), QString::number(iLine), QString::fromLatin1(pFunction), strText);
    const QMessageLogContext context(pFile, iLine, pFunction, "default");
    qt_message_output(QtDebugMsg, context, QString::fromLatin1(strLine.toLatin1()));
}

namespace {

void readMs(const char* pName, qint32& i32Value)
{
    const QByteArray baValue = qgetenv(pName);
    if (baValue.isEmpty())
        return;
    bool boOk = false;
    const int iValue = baValue.toInt(&boOk);
    if (!boOk || iValue <= 0) {
        qWarning("%s: not a positive number of milliseconds, %d kept", pName, i32Value);
        return;
    }
    i32Value = iValue;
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
    return settings;
}

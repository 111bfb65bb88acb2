#ifndef INPROCESSAPP_H
#define INPROCESSAPP_H

#include <QSettings>
#include <QString>
#include <QtTest>

#include "LuApplication.h"
#include "support/ReservedPort.h"
#include "util/LuLogHandler.h"
#include "util/LuSettings.h"

// The supervisor port of the application in this process: one of the test process's own,
// so that the application finds nobody there at once, never a test's or the machine's
// supervisor.
inline quint16 u16InProcessSupervisorPort()
{
    static const ReservedPort s_port;
    return s_port.u16Port();
}

// The settings of an application in this process: settings file and persistent data in dir,
// logging at logMode into the in-memory queue, the bus link over TCP on port, the supervisor
// link on u16InProcessSupervisorPort().
inline void writeBusLinkAppSettings(const QString& dir, u16_t port, int logMode)
{
    {
        QSettings ini(dir + QStringLiteral("/Tavero.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("LogHandler/i8LogMode"), logMode);
        ini.setValue(QStringLiteral("LogHandler/u8LogChannels"), int(enLogChannelLocal));
        ini.setValue(QStringLiteral("LogHandler/iMaxLogQueueSize"), 20000);
        ini.setValue(QStringLiteral("Application/strPresistentPath"), dir);
        ini.setValue(QStringLiteral("Application/strProgressBarFile"), dir + QStringLiteral("/progressbar"));
        ini.setValue(QStringLiteral("Application/boUseI2c"), false);
        ini.setValue(QStringLiteral("DateTime/boSetSystemClock"), false);
        ini.setValue(QStringLiteral("CServerConnection/u16TcpPort"), port);
        ini.setValue(QStringLiteral("LuTCP_ClientOmbrelConnection/u16TcpPort"), u16InProcessSupervisorPort());
        // A knob event waits as long as a loaded test machine makes it wait, and is then taken:
        // one dropped as stale would move a list's cursor one row short of where the test looks.
        ini.setValue(QStringLiteral("ModelHandler/u32EventLiveTime"), 3600000);
    }
    setIniPath(dir);
}

// Runs the test class against the application in this process with full logging.
template <class TestClass> int iRunWithBusLinkApp(int argc, char** argv, const QString& dir, u16_t port)
{
    writeBusLinkAppSettings(dir, port, 6);
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    QLuApplication::createLuApp(appArgc, appArgv);
    TestClass t;
    const int failures = QTest::qExec(&t, argc, argv);
    QLuApplication::stopLuApp();
    return failures;
}

#endif

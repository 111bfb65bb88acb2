/*
 * Sets the machine's real-time clock to the wall time and then has the hardware clock written from
 * it. The settings decide whether this setter is installed as the current QLuClockSetter;
 * s_pBoardSetter owns the one instance between installFromSettings() and uninstall().
 */
#include "mvc/datetime/LuBoardClockSetter.h"

#include <QSettings>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "mvc/datetime/LuProcessDateTime.h"
#include "util/LuClock.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"

namespace {
QLuBoardClockSetter* s_pBoardSetter = nullptr;
}

bool QLuBoardClockSetter::boSetClock(const QDateTime& local)
{
    // The wall value itself: the board's system clock keeps no zone, and the program reads it
    // as it stands (LuClock), whatever zone the board's image sets.
    const QDateTime wall = LuClock::wallOf(local);
    timespec ts{};
    ts.tv_sec = time_t(wall.toSecsSinceEpoch());
    ts.tv_nsec = 0;
    LU_LOG(enLogItemController, enLogModeSpare,
           QStringLiteral("Die Uhr soll auf %1 gestellt werden. tv.sec = %2 tv.nsec = %3")
               .arg(wall.toString(QStringLiteral("dd:MM:yyyy hh:mm:ss")))
               .arg(qint64(ts.tv_sec))
               .arg(qint64(ts.tv_nsec)));
    if (clock_settime(CLOCK_REALTIME, &ts) != 0) {
        LU_LOG(enLogItemTime, enLogModeError,
               QStringLiteral("Datum/Uhrzeit konnte nicht gestellt werden: ") + QString::fromLocal8Bit(strerror(errno)));
        // The program's clock offset is left as it was, so a refused setting does not move the
        // program's time.
        return false;
    }
    tzset();
    // The machine's clock now reads the wall time itself.
    LuClock::setOffsetMSecs(0);
    // Must follow clock_settime(), because the tool copies whatever the system clock holds when it
    // runs.
    QLuProcessDateTime::instance()->slotWriteHwClock();
    return true;
}

QLuBoardClockSetter::sSettings_t QLuBoardClockSetter::readSettings()
{
    QSettings& s = *pGetIniSettings();
    s.beginGroup(QStringLiteral("DateTime"));
    sSettings_t settings{true, QStringLiteral("/sbin/hwclock")};
    readSetting(s, "boSetSystemClock", settings.boSetSystemClock);
    writeSettingComment(s, "boSetSystemClock",
                        "true: Datum/Uhrzeit stellen die Systemuhr und die Hardware-Uhr; false: nur die Uhr des "
                        "Programms");
    readSetting(s, "strHwClockTool", settings.strHwClockTool);
    writeSettingComment(s, "strHwClockTool", "Programm, das die Systemzeit in die Hardware-Uhr schreibt");
    s.endGroup();
    return settings;
}

void QLuBoardClockSetter::installFromSettings()
{
    const sSettings_t settings = readSettings();
    // Leaves the clock setter that is in place untouched and does not create the process object.
    if (!settings.boSetSystemClock)
        return;
    QLuProcessDateTime::instance()->setToolPath(settings.strHwClockTool);
    if (!s_pBoardSetter)
        s_pBoardSetter = new QLuBoardClockSetter;
    QLuClockSetter::set(s_pBoardSetter);
}

void QLuBoardClockSetter::uninstall()
{
    // Another setter installed in the meantime stays in place. Ours has to be withdrawn before the
    // delete, or QLuClockSetter would keep a dangling pointer.
    if (QLuClockSetter::pGet() == s_pBoardSetter)
        QLuClockSetter::set(nullptr);
    delete s_pBoardSetter;
    s_pBoardSetter = nullptr;
    QLuProcessDateTime::deleteInstance();
}

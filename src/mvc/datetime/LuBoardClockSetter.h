#ifndef LUBOARDCLOCKSETTER_H
#define LUBOARDCLOCKSETTER_H

#include <QString>

#include "mvc/system/LuDateTimeSetup.h"

// The board's clock: the system clock holds the panel's wall time (the board runs without a
// time-zone offset), and the hardware clock is written from it after every setting.
class QLuBoardClockSetter : public QLuClockSetter
{
public:
    bool boSetClock(const QDateTime& local) override;

    // Group "DateTime" of the settings file: with boSetSystemClock (default true) the board's
    // clock is installed, and strHwClockTool names the hardware-clock tool. A developer
    // machine and the tests write false, so that only the program clock moves.
    struct sSettings_t
    {
        bool boSetSystemClock;
        QString strHwClockTool;
    };
    // Reads the group and writes it back.
    static sSettings_t readSettings();
    static void installFromSettings();
    static void uninstall();
};

#endif

#ifndef SETTINGSFOLDER_H
#define SETTINGSFOLDER_H

#include <QString>

#include "util/LuSettings.h"

// Settings file and persistent-data file in a test folder, opened anew on next use, so
// that a test never touches /tmp/Tavero.ini or the board's /cfg.
inline void useSettingsFolder(const QString& dir)
{
    setIniPath(dir);
    resetIniSettings();
    setPersistentFolder(dir);
    resetPersistentSettings();
}

#endif

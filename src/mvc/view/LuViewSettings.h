#ifndef LUVIEWSETTINGS_H
#define LUVIEWSETTINGS_H

#include <QSettings>

#include <cstddef>

#include "util/LuBasicTypes.h"
#include "util/LuSettings.h"

// A key of a view settings group: an unsigned pixel value at stretch factor 1, 8 bits
// unless the group says otherwise. A value without a key (null) keeps its default; the
// file cannot change it.
template <typename Config, typename T = u8_t> struct sViewSettingKey_t
{
    const char* pszKey;
    T Config::*pField;
    T tDefault;
};

// View groups are read once, from the built-in defaults, write every key straight back
// and carry no "-comment" keys.
template <typename Config, typename T, std::size_t N>
void setViewSettingDefaults(Config& config, const sViewSettingKey_t<Config, T> (&keys)[N])
{
    for (const sViewSettingKey_t<Config, T>& k : keys)
        config.*k.pField = k.tDefault;
}

// On the first call only: the defaults, then the group over them.
template <typename Config, typename T, std::size_t N>
void readViewSettingsOnce(bool& boRead, void (*readSettings)(), Config& config,
                          const sViewSettingKey_t<Config, T> (&keys)[N])
{
    if (boRead)
        return;
    boRead = true;
    setViewSettingDefaults(config, keys);
    readSettings();
}

template <typename Config, typename T, std::size_t N>
void readViewSettings(const char* group, Config& config, const sViewSettingKey_t<Config, T> (&keys)[N])
{
    QSettings& s = *pGetIniSettings();
    s.beginGroup(QLatin1String(group));
    for (const sViewSettingKey_t<Config, T>& k : keys)
        if (k.pszKey)
            readSetting(s, k.pszKey, config.*k.pField);
    s.endGroup();
}

#endif

#ifndef LUVIEWSETTINGS_H
#define LUVIEWSETTINGS_H

#include <QSettings>

#include <cstddef>

#include "util/LuBasicTypes.h"
#include "util/LuSettings.h"

// A key of a view settings group: an unsigned 8-bit pixel value at stretch factor 1.
// A value without a key (null) keeps its default; the file cannot change it.
template <typename Config> struct sViewSettingKey_t
{
    const char* pszKey;
    u8_t Config::*pField;
    u8_t u8Default;
};

// View groups are read once, from the built-in defaults, write every key straight back
// and carry no "-comment" keys.
template <typename Config, std::size_t N>
void setViewSettingDefaults(Config& config, const sViewSettingKey_t<Config> (&keys)[N])
{
    for (const sViewSettingKey_t<Config>& k : keys)
        config.*k.pField = k.u8Default;
}

// On the first call only: the defaults, then the group over them.
template <typename Config, std::size_t N>
void readViewSettingsOnce(bool& boRead, void (*readSettings)(), Config& config,
                          const sViewSettingKey_t<Config> (&keys)[N])
{
    if (boRead)
        return;
    boRead = true;
    setViewSettingDefaults(config, keys);
    readSettings();
}

template <typename Config, std::size_t N>
void readViewSettings(const char* group, Config& config, const sViewSettingKey_t<Config> (&keys)[N])
{
    QSettings& s = *pGetIniSettings();
    s.beginGroup(QLatin1String(group));
    for (const sViewSettingKey_t<Config>& k : keys)
        if (k.pszKey)
            readSetting(s, k.pszKey, config.*k.pField);
    s.endGroup();
}

#endif

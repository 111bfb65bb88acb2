/*
 * Supplies the identity, an empty paint and the RootView settings of the top-level window. The
 * settings are static, so the first constructor or explicit call of readSettingsOnce() fills them
 * for all instances and later ones return early.
 */
#include "mvc/handler/LuRootView.h"

#include <QSettings>

#include "util/LuSettings.h"

QLuRootView::sStaticConfig_t QLuRootView::s_sStaticConfig = {0, 0};
const QLuRootView::sStaticConfig_t QLuRootView::s_sStaticConfigDefault = {0, 0};
bool QLuRootView::s_boConfigRead = false;

QLuRootView::QLuRootView(QWidget* parent, Qt::WindowFlags flags)
    : QLuBackgroundView(parent, flags)
{
    setContentsMargins(0, 0, 0, 0);
    readSettingsOnce();
}

QLuRootView::~QLuRootView() = default;

enView_t QLuRootView::enGetView() const
{
    return enViewRoot;
}

const char* QLuRootView::pszGetViewName() const
{
    return "Root";
}

void QLuRootView::doPaint() { }

void QLuRootView::readSettingsOnce()
{
    if (s_boConfigRead)
        return;
    s_boConfigRead = true;
    // The defaults go in here and not in readSettings(), so a direct call of that method starts
    // from the current values.
    s_sStaticConfig = s_sStaticConfigDefault;
    readSettings();
}

void QLuRootView::readSettings()
{
    QSettings& s = *pGetIniSettings();
    s.beginGroup(QStringLiteral("RootView"));
    readSetting(s, "u16WindowPos_x", s_sStaticConfig.u16WindowPos_x);
    readSetting(s, "u16WindowPos_y", s_sStaticConfig.u16WindowPos_y);
    s.endGroup();
}

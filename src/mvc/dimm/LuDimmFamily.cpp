/*
 * Registers the factories and record sizes of the absolute (0xC007) and relative (0xC003) dimmers,
 * so that configuration records can become models, and the media volume view that the relative
 * dimmer shows.
 */
#include "mvc/dimm/LuDimmFamily.h"

#include "mvc/dimm/LuDimmSwitchMVC.h"
#include "mvc/dimm/LuMediaVolumeView.h"
#include "mvc/handler/LuFamilyRegistry.h"

void registerDimmFamily()
{
    QLuFamilyRegistry::addCreator(0xC007, &QLuAbsDimmSwitchModel::pGetInstance, QLuAbsDimmSwitchModel::GetConfigSize());
    QLuFamilyRegistry::addCreator(0xC003, &QLuRelDimmSwitchModel::pGetInstance, QLuRelDimmSwitchModel::GetConfigSize());
    QLuFamilyRegistry::addView(enViewMediaVolume,
                               [](QWidget* pParent, enView_t) -> QWidget* { return new QLuMediaVolumeView(pParent); });
}

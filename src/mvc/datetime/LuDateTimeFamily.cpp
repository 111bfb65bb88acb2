/*
 * Puts the date/time model into the device-settings list by registering a factory for position 3;
 * a model is made when that factory is called.
 */
#include "mvc/datetime/LuDateTimeFamily.h"

#include "mvc/datetime/LuDateTimeMVC.h"
#include "mvc/handler/LuFamilyRegistry.h"

namespace {
// Its place in the device-settings list.
const u8_t cDeviceSettingPos = 3;
}

void registerDateTimeFamily()
{
    QLuFamilyRegistry::setStdEntry(
        QLuFamilyRegistry::enStdListDeviceSettings, cDeviceSettingPos,
        [](QObject* pParent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos) -> QLuBasicModel* {
            return new QLuDateTimeModel(pParent, guiId, parentGuiId, pos);
        });
}

#include "mvc/media/LuMediaFamily.h"

#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/media/LuMediaControlView.h"
#include "mvc/media/LuMuteMVC.h"
#include "mvc/media/LuRadioMVC.h"

namespace {
// The sound mute's place in the device-settings list.
const u8_t cMuteDeviceSettingPos = 2;
}

void registerMediaFamily()
{
    registerMediaControlView();
    QLuFamilyRegistry::addCreator(QLuMediaRadioModel::enAppId, &QLuMediaRadioModel::pGetInstance,
                                  QLuMediaRadioModel::GetConfigSize());
    QLuFamilyRegistry::setDeviceSetting(
        cMuteDeviceSettingPos, [](QObject* pParent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos) -> QLuBasicModel* {
            return new QLuMuteModel(pParent, guiId, parentGuiId, pos);
        });
}

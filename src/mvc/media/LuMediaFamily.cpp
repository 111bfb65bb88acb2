/*
 * Makes the media functions known to the family registry. The boxes and the radio are entered with
 * their application id, the function that creates the model and a configuration size, whereas the
 * sound mute takes no record and gets a fixed place among the device settings.
 */
#include "mvc/media/LuMediaFamily.h"

#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/media/LuMediaBoxCDMVC.h"
#include "mvc/media/LuMediaBoxVideoMVC.h"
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
    // Id, creator and size must come from the same model class; mixed up, a record would be built
    // as another function.
    QLuFamilyRegistry::addCreator(QLuMediaBoxCDModel::enAppId, &QLuMediaBoxCDModel::pGetInstance,
                                  QLuMediaBoxCDModel::GetConfigSize());
    QLuFamilyRegistry::addCreator(QLuMediaBoxVideoModel::enAppId, &QLuMediaBoxVideoModel::pGetInstance,
                                  QLuMediaBoxVideoModel::GetConfigSize());
    QLuFamilyRegistry::addCreator(QLuMediaRadioModel::enAppId, &QLuMediaRadioModel::pGetInstance,
                                  QLuMediaRadioModel::GetConfigSize());
    QLuFamilyRegistry::setStdEntry(
        QLuFamilyRegistry::enStdListDeviceSettings, cMuteDeviceSettingPos,
        [](QObject* pParent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos) -> QLuBasicModel* {
            return new QLuMuteModel(pParent, guiId, parentGuiId, pos);
        });
}

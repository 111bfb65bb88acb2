/*
 * Enters one view and two list entries in the family registry. Nothing is built here: the registry
 * receives functions that create the view or the model when they are called.
 */
#include "mvc/service/LuServiceFamily.h"

#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/service/LuInbetriebnahmeMVC.h"
#include "mvc/service/LuVersionListView.h"
#include "mvc/service/LuVersionMVC.h"

namespace {
// The commissioning's place in the system menu and the version list's in the device settings.
const u8_t cInbetriebnahmeSystemMenuPos = 1;
// A position within its own list, independent of the number above, which counts in the system
// menu.
const u8_t cVersionDeviceSettingPos = 4;
} // namespace

void registerServiceFamily()
{
    QLuFamilyRegistry::addView(enViewVersionList,
                               [](QWidget* pParent, enView_t) -> QWidget* { return new QLuVersionListView(pParent); });
    // The list, position and ids reach the model through the factory's arguments, so the lambda
    // captures nothing.
    QLuFamilyRegistry::setStdEntry(
        QLuFamilyRegistry::enStdListSystemMenu, cInbetriebnahmeSystemMenuPos,
        [](QObject* pParent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos) -> QLuBasicModel* {
            return new QLuInbetriebnahmeModel(pParent, guiId, parentGuiId, pos);
        });
    QLuFamilyRegistry::setStdEntry(
        QLuFamilyRegistry::enStdListDeviceSettings, cVersionDeviceSettingPos,
        [](QObject* pParent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos) -> QLuBasicModel* {
            return new QLuVersionModel(pParent, guiId, parentGuiId, pos);
        });
}

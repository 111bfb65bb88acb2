/*
 * Hooks the screen saver views and two settings models into the family registry. The registry
 * receives factory functions instead of objects, so a view or model comes into being only when its
 * factory is called, with the parent handed over at that moment.
 */
#include "mvc/system/LuSystemFamily.h"

#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/system/LuHelligkeitMVC.h"
#include "mvc/system/LuScreenSaverClockViews.h"
#include "mvc/system/LuScreenSaverPicView.h"
#include "mvc/system/LuScreensaverMVC.h"

void registerSystemFamily()
{
    QLuFamilyRegistry::addView(enViewScreenSaverPic, [](QWidget* pParent, enView_t) -> QWidget* {
        return new QLuScreenSaverPicView(pParent);
    });
    QLuFamilyRegistry::addView(enViewScreenSaverAnalogClock, [](QWidget* pParent, enView_t) -> QWidget* {
        return new QLuScreenSaverAnalogClockView(pParent);
    });
    QLuFamilyRegistry::addView(enViewScreenSaverDigitalClock, [](QWidget* pParent, enView_t) -> QWidget* {
        return new QLuScreenSaverDigitalClockView(pParent);
    });
    // Entry 0 of the device settings is the screen saver model and entry 1 the brightness model;
    // both take their ids and position from the caller.
    QLuFamilyRegistry::setStdEntry(
        QLuFamilyRegistry::enStdListDeviceSettings, 0,
        [](QObject* pParent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos) -> QLuBasicModel* {
            return new QLuScreensaverModel(pParent, guiId, parentGuiId, pos);
        });
    QLuFamilyRegistry::setStdEntry(
        QLuFamilyRegistry::enStdListDeviceSettings, 1,
        [](QObject* pParent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos) -> QLuBasicModel* {
            return new QLuHelligkeitModel(pParent, guiId, parentGuiId, pos);
        });
}

#include "mvc/system/LuSystemFamily.h"

#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/system/LuScreenSaverClockViews.h"

void registerSystemFamily()
{
    QLuFamilyRegistry::addView(enViewScreenSaverAnalogClock, [](QWidget* pParent, enView_t) -> QWidget* {
        return new QLuScreenSaverAnalogClockView(pParent);
    });
    QLuFamilyRegistry::addView(enViewScreenSaverDigitalClock, [](QWidget* pParent, enView_t) -> QWidget* {
        return new QLuScreenSaverDigitalClockView(pParent);
    });
}

#include "mvc/system/LuSystemFamily.h"

#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/system/LuScreenSaverPicView.h"

void registerSystemFamily()
{
    QLuFamilyRegistry::addView(enViewScreenSaverPic, [](QWidget* pParent, enView_t) -> QWidget* {
        return new QLuScreenSaverPicView(pParent);
    });
}

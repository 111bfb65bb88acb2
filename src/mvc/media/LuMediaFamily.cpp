#include "mvc/media/LuMediaFamily.h"

#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/media/LuMediaBoxCDMVC.h"
#include "mvc/media/LuMediaBoxVideoMVC.h"
#include "mvc/media/LuMediaControlView.h"

void registerMediaFamily()
{
    registerMediaControlView();
    QLuFamilyRegistry::addCreator(QLuMediaBoxCDModel::enAppId, &QLuMediaBoxCDModel::pGetInstance,
                                  QLuMediaBoxCDModel::GetConfigSize());
    QLuFamilyRegistry::addCreator(QLuMediaBoxVideoModel::enAppId, &QLuMediaBoxVideoModel::pGetInstance,
                                  QLuMediaBoxVideoModel::GetConfigSize());
}

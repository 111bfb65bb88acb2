#include "mvc/media/LuMediaFamily.h"

#include "mvc/handler/LuFamilyRegistry.h"
#include "mvc/media/LuMediaControlView.h"

void registerMediaFamily()
{
    registerMediaControlView();
}

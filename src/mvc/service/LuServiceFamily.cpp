#include "mvc/service/LuServiceFamily.h"

#include "mvc/handler/LuFamilyRegistry.h"

void registerServiceFamily()
{
}

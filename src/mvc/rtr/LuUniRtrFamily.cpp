#include "mvc/rtr/LuUniRtrFamily.h"

#include "mvc/handler/LuFamilyRegistry.h"

void registerUniRtrFamily()
{
}

#include "mvc/system/LuSystemFamily.h"

#include "mvc/handler/LuFamilyRegistry.h"

void registerSystemFamily() { }
